/*
 * Makes, animates, draws and hit-tests the mission icons. An icon holds copies of its mission's
 * state and stars, handed over in create_stage. Each update eases scale toward its goal, and draw
 * multiplies its sizes and offsets by that scale, so the parts grow as one picture.
 */
#include "screens/stage.h"

#include <nlohmann/json.hpp>
#include <string>

#include "campaign/campaign.h"
#include "core/control.h"
#include "core/helpers.h"
#include "core/debug_text.h"

namespace eco {

namespace {

constexpr double kHitR = 64;  // fixed: the hit circle does not grow with the icon
const std::string kNumbers[10] = {"0", "1", "2", "3", "4", "5", "6", "7", "8", "9"};

}  // namespace

int stage_icon_sprite(int continent) {
    return continent_info(continent).stage_icon;
}

void create_stage(oControl& c, double x, double y, int type, int mission, int state, int star) {
    oStage& s = c.world.create<oStage>();
    s.x = x;
    s.y = y;
    s.type = type;
    s.mission = mission;
    s.state = state;
    s.star = star;
    s.sprite_index = stage_icon_sprite(c.continent);
    s.image_xscale = s.image_yscale = s.scale;
}

int get_stage_id(oControl& c) {
    int found = NONE;
    c.world.each<oStage>([&](oStage& s) {
        // Locked icons are passed over, and where two circles overlap the icon visited first wins.
        if (found == NONE && s.state != 0 && point_distance(c.mx(), c.my(), s.x, s.y) <= kHitR) found = s.id;
    });
    return found;
}

void oStage::update(oControl& c) {
    scale_to = id == c.stage_selected_id ? 1.3 : 1;
    scale = ease_toward(scale, scale_to, 0.2);
    image_xscale = image_yscale = scale;  // the debug circle follows it
}

void oStage::draw(oControl& c) {
    const Color col = state == 0 ? rgb(0x404040) : c_white;
    const double s = scale;
    c.gfx.sprite_ext(spr_star_btm, star, x, y + 80 * s, 0.4 * s, 0.4 * s, 0, col, 1);
    // Missions 1 to 3 use frame 0, 4 to 6 frame 1 and 7 to 9 frame 2; mission 5 gives 4 / 3 = 1.
    c.gfx.sprite_ext(spr_difficulty, (mission - 1) / 3, x + 48 * s, y - 48 * s, 0.7 * s, 0.7 * s, 0, col, 1);
    c.gfx.draw_set_text(1, 1, 1, col);
    // A number outside 0 to 9 is drawn as 0, which keeps the index inside the table.
    const std::string& label = (mission >= 0 && mission <= 9) ? kNumbers[mission] : kNumbers[0];
    c.gfx.text_transformed(x + 48 * s, y - 38 * s, label, 0.7 * s, 0.7 * s, 0);
    c.gfx.sprite_ext(stage_icon_sprite(c.continent), type, x, y, 0.7 * s, 0.7 * s, 0, col, 1);
    if (state == 0) c.gfx.sprite_ext(spr_padlock, 0, x, y, 0.8 * s, 0.8 * s, 0, c_white, 1);
}

void oStage::dump(nlohmann::json& j) const {
    j["state"] = state;
    j["type"] = type;
    j["mission"] = mission;
    j["star"] = star;
    j["scale"] = scale;
    j["scale_to"] = scale_to;
}

void oStage::debug_text(std::string& out) const {
    debug_line(out, "type", type);
    debug_line(out, "mission", mission);
    debug_line(out, "state", state);
    debug_line(out, "scale", scale);
    debug_line(out, "id", id);
}

}  // namespace eco
