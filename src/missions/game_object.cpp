/*
 * Gives the tappable clouds and crops their starting values and moves them toward the look their
 * remaining taps call for. Creation makes the object, stores its type and then fills in the
 * per-type values. From then on update derives target opacity, size or picture frame from clicks
 * and eases toward it, so callers change clicks or the target position and leave the drawn values
 * alone.
 */
#include "missions/game_object.h"

#include <string>

#include <nlohmann/json.hpp>

#include "core/catalog.h"
#include "core/control.h"
#include "core/helpers.h"
#include "core/debug_text.h"

namespace eco {

// The target starts at the spawn point, so a cloud stays put until a caller sets xTo or yTo
// elsewhere.
oGame::oGame(double x0, double y0) : xTo(x0), yTo(y0) {
    x = x0;
    y = y0;
}

oGame& create_game_object(oControl& c, double x, double y, int type) {
    oGame& g = c.world.create<oGame>(x, y);
    g.type = type;
    game_object_fill_info(c, &g, type);
    return g;
}

oGame* game_object_fill_info(oControl& c, oGame* target, int type) {
    if (!target) return nullptr;
    switch (type) {
        case oGame::TYPE_CLOUD: {
            target->sprite_index = spr_polluted_cloud;
            const int n = Catalog::global().sprite(spr_polluted_cloud).frames;
            target->image_index = static_cast<double>(c.rng.irandom_range(0, n - 1));
            // A cloud may start with fewer taps left than the maximum, so one that begins at 1 of
            // 3 soon fades to a third of full opacity.
            target->clicks = static_cast<int>(c.rng.irandom_range(1, 3));
            target->clicksMax = 3;
            target->scale = 0;  // grows in
            break;
        }
        // Leaves clicks and clicksMax as they are; a caller that wants another number of taps sets
        // both.
        case oGame::TYPE_CROP:
            target->sprite_index = spr_seed_crop;
            target->image_index = 0;
            target->scale = 0.6;
            break;
        default: break;
    }
    return target;
}

oGame* game_object_at(oControl& c, double x, double y) {
    return static_cast<oGame*>(c.world.at_point(Kind::oGame, x, y));
}

void oGame::update(oControl& c) {
    if (type == TYPE_CLOUD) {
        x = ease_toward(x, xTo, 0.1);
        y = ease_toward(y, yTo, 0.1);
        // One tap left aims at 0.33, well above the 0.1 removal limit below, so a cloud goes away
        // only when clicks reaches 0.
        alphaTo = clicks / 3.0;
        alpha = ease_toward(alpha, alphaTo, 0.2);
        scaleTo = 1;
        scale = ease_toward(scale, scaleTo, 0.1);
        // Gone only once faded: until then it still blocks its slot and still pollutes.
        if (alpha <= 0.1) c.world.destroy(*this);
    } else if (type == TYPE_CROP) {
        // Whole numbers, so a crop at 2 of 4 taps lands exactly on the middle frame.
        const int done = clicksMax > 0 ? static_cast<int>(clamp(clicksMax - clicks, 0, clicksMax)) : 1;
        // With clicksMax at 0, done and total are both 1: the crop counts as fully grown and
        // nothing divides by zero.
        const int total = clicksMax > 0 ? clicksMax : 1;
        scaleTo = 0.6 + 0.4 * done / total;
        scale = ease_toward(scale, scaleTo, 0.1);
        const int n = Catalog::global().sprite(spr_seed_crop).frames;
        // Multiplying before the whole-number division matters. With 5 frames and 1 of 3 taps
        // done, 4 * 1 / 3 gives frame 1, while dividing first would hold frame 0 until the last
        // tap.
        image_index = static_cast<double>((n - 1) * done / total);
    }
}

void oGame::draw(oControl& c) {
    if (sprite_index < 0) return;
    c.gfx.sprite_ext(sprite_index, frame(), x, y, scale, scale, 0, c_white, alpha);
}

void oGame::debug_text(std::string& out) const {
    debug_line(out, "type", type);
    debug_line(out, "taps left", clicks, clicksMax);
    debug_line(out, "scale", scale);
    debug_line(out, "at", x, y);
    debug_line(out, "to", xTo, yTo);
}

void oGame::dump(nlohmann::json& j) const {
    j["type"] = type;
    j["clicks"] = clicks;
    j["clicksMax"] = clicksMax;
    j["xTo"] = xTo;
    j["yTo"] = yTo;
    j["scale"] = scale;
    j["scaleTo"] = scaleTo;
    j["alpha"] = alpha;
    j["alphaTo"] = alphaTo;
}

}  // namespace eco
