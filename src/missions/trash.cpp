/*
 * Runs a sorting stage in which pieces ride a belt to the right and are dragged into the bins
 * above it. The mission function creates, carries and scores the pieces, while oTrash::update()
 * moves them and charges for those that fell off the end. Both read c.trash_selected, the id of
 * the piece in hand, so that a carried piece neither drops nor expires. A piece goes from state 1
 * to 0 when it passes the drop-off, and not back.
 */
#include "missions/trash.h"

#include <algorithm>
#include <nlohmann/json.hpp>

#include "campaign/campaign.h"
#include "core/catalog.h"
#include "core/control.h"
#include "core/helpers.h"
#include "core/debug_text.h"
#include "missions/mission.h"

namespace eco {

namespace {

constexpr double kBeltStartX = 211.2;
constexpr double kBeltY = 734.4;
constexpr double kDropOffX = 1747.2;
constexpr double kBinFloor = 1026;
constexpr double kBinRadius = 140;

int spawn_interval(int d) { return shorter_per_difficulty(static_cast<int>(round_half_even(1.5 * FPS)), d, 0.2); }

}  // namespace

oTrash::oTrash(oControl& c) : lifespan(static_cast<int>(0.25 * FPS)) {
    sprite_index = spr_trash;
    // The random picture also decides the right bin, since trash_kind() is worked out from the
    // frame.
    image_index = static_cast<double>(c.rng.irandom_range(0, Catalog::global().sprite(spr_trash).frames - 1));
}

oTrash& create_trash(oControl& c, double x, double y) {
    oTrash& t = c.world.create<oTrash>(c);
    t.x = x;
    t.y = y;
    // With the floor at its own height the piece stays level, as update() adds fall speed only
    // above yFloor.
    t.yFloor = y;
    t.hsp = 2;
    return t;
}

int trash_bin_count() { return Catalog::global().sprite(spr_trashbin).frames; }

Vec2 trash_bin_position(int i) {
    const int n = trash_bin_count();
    const double b = Catalog::global().sprite(spr_trashbin).width + 138;
    // Centres the row on x = 1008: with three bins the offsets are -b, 0 and b.
    return {1008 - b * (n - 1) / 2 + i * b, 383.4};
}

void oTrash::update(oControl& c) {
    if (c.paused) return;
    if (state == 1) {
        scale = ease_toward(scale, 1, 0.2);
    } else {
        hsp = ease_toward(hsp, 0, 0.1);
        if (vsp == 0) lifespan = static_cast<int>(approach(lifespan, 0));
        if (lifespan == 0 && c.trash_selected != id) {
            c.stage_life = approach(c.stage_life, 0);
            c.audio.audio_restart(snd_losehealth);
            c.world.destroy(*this);
            return;
        }
    }
    // stops where it is, without being moved onto the floor
    if (y + vsp < yFloor) {
        if (vsp < 32) vsp += 1;
    } else {
        // Reached when the next step at the current speed would touch the floor, which can be well
        // above it. A fall from 734.4 towards 1026 halts at 1010.4 after 23 frames, then picks up
        // again from speed 0, and rests for good only once y is at or past yFloor.
        vsp = 0;
    }
    x += hsp;
    y += vsp;
}

void oTrash::draw(oControl& c) {
    c.gfx.sprite_ext(spr_trash, frame(), x, y, scale, scale, 0, c_white, 1);
}

void oTrash::debug_text(std::string& out) const {
    debug_line(out, "speed", hsp, vsp);
    debug_line(out, "scale", scale);
    debug_line(out, "state", state);
    debug_line(out, "kind", trash_kind());
    debug_line(out, "lifespan", lifespan);
}

void oTrash::dump(nlohmann::json& j) const {
    j["hsp"] = hsp;
    j["vsp"] = vsp;
    j["state"] = state;
    j["scale"] = scale;
    j["lifespan"] = lifespan;
    j["yFloor"] = yFloor;
}

void mission_asia_trash(oControl& c) {
    const int d = stage_difficulty(c.stage_selected);
    int hovered = NONE;

    const int n = trash_bin_count();
    for (int i = 0; i < n; ++i) {
        const Vec2 p = trash_bin_position(i);
        c.gfx.sprite(spr_trashbin, i, p.x, p.y);
    }
    c.world.each<oTrash>([&](oTrash& t) { t.draw(c); });
    c.gfx.sprite(spr_black_trashbin, 0, 1776, 1080);  // covers the pieces falling into it

    auto* carried = c.world.find_as<oTrash>(c.trash_selected);
    if (!c.paused) {
        if (c.counterA >= spawn_interval(d)) {
            oTrash& t = create_trash(c, kBeltStartX, kBeltY);
            t.yFloor = kBeltY;
            t.hsp = 2 + d;
            c.counterA = 0;
        }
        c.world.each<oTrash>([&](oTrash& t) {
            // The piece in hand is left out, so carrying it beyond the belt's end doesn't drop it.
            // Let go there, it falls on the next unpaused frame.
            if (t.id != c.trash_selected && t.x >= kDropOffX) {
                t.state = 0;
                t.yFloor = kBinFloor;
            }
        });
        // Passed over while paused, so hovered stays NONE and a release then can't sort the piece.
        for (int i = 0; i < n; ++i) {
            const Vec2 p = trash_bin_position(i);
            if (point_distance(c.mx(), c.my(), p.x, p.y) <= kBinRadius) hovered = i;
        }
        if (carried) {
            // The pointer overrides the movement from update(). With vsp cleared, a piece let go
            // above the belt starts its fall from rest.
            carried->vsp = 0;
            carried->x = std::max(c.mx(), kBeltStartX);
            carried->y = std::min(c.my(), kBeltY);
        }
    }

    if (carried) {
        for (int i = 0; i < n; ++i) {
            const Vec2 p = trash_bin_position(i);
            offer_target(c, TargetKind::Bin, i, p.x, p.y, kBinRadius);
        }
    } else {
        c.world.each<oTrash>([&](oTrash& t) {
            if (t.state == 1 && t.x < kDropOffX - 40) offer_instance(c, TargetKind::Trash, t, c.paused ? 0 : t.hsp, 0);
        });
    }
    if (c.screenB == NONE && c.button_last_id == NONE) {
        if (c.pressed()) {
            // Overlapping pieces: the one drawn on top (the newest) is picked up.
            auto* t = static_cast<oTrash*>(c.world.at_point(Kind::oTrash, c.mx(), c.my()));
            if (t && t->state == 1) {
                c.trash_selected = t->id;
                c.audio.audio_restart(snd_trashclick);
            }
        } else if (c.released() && carried && hovered != NONE) {
            if (carried->trash_kind() == hovered) {
                c.stage_score += 1;
                c.audio.audio_restart(snd_trashplace);
            } else {
                c.stage_life -= 1;
                c.audio.audio_restart(snd_losehealth);
            }
            c.world.destroy(*carried);
        }
    }
    // A piece let go away from the bins stays where it was; its yFloor is still the belt's height,
    // so update() lets it sink back there.
    if (!c.held()) c.trash_selected = NONE;
}

}  // namespace eco
