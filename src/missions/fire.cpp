#include "missions/fire.h"

#include <nlohmann/json.hpp>

#include "campaign/campaign.h"
#include "core/catalog.h"
#include "core/control.h"
#include "core/helpers.h"
#include "core/debug_text.h"
#include "missions/mission.h"

namespace eco {

oFire::oFire(oControl& c) {
    sprite_index = spr_fire;
    addTimer = static_cast<int>(c.rng.irandom_range(0, 1000));
}

oFire& create_fire(oControl& c, double x, double y) {
    oFire& f = c.world.create<oFire>(c);
    f.x = x;
    f.y = y;
    return f;
}

void douse_fire(oFire& f) {
    f.life = static_cast<int>(approach(f.life, 0));
    f.lifespan_counter = 0;
}

void oFire::update(oControl& c) {
    if (c.paused) return;
    // The cast avoids integer division: 2 lives of 3 give 0.67, where whole numbers would give 0.
    scale_to = static_cast<double>(life) / life_max;
    scale = ease_toward(scale, scale_to, 0.2);
    ++lifespan_counter;
    if (lifespan_counter >= 2 * FPS) {
        life = static_cast<int>(approach(life, life_max));
        lifespan_counter = 0;
    }
    // Both tests are needed. A new fire starts at scale 0 with full life, so size alone would
    // remove it at birth, and life alone would cut off the shrinking.
    if (life <= 0 && scale <= 0.1) c.world.destroy(*this);
}

void oFire::draw(oControl& c) {
    const double t = static_cast<double>(c.current_step + addTimer) / FPS;
    // the flicker only decorates: at rest for less motion
    const bool still = reduced_motion(c);
    const double sx = still ? 1 : sine_between(t, 0.3, 0.9, 1.1);
    const double sy = still ? 0.95 : sine_between(t, 0.35, 1.1, 0.8);
    const double angle = still ? 0 : sine_between(t, 2, -5, 5);
    c.gfx.sprite_ext(spr_fire, 0, x, y, sx * scale, sy * scale, angle, c_white, 1);
}

void oFire::debug_text(std::string& out) const {
    debug_line(out, "life", life, life_max);
    debug_line(out, "regrowth", lifespan_counter);
}

void oFire::dump(nlohmann::json& j) const {
    j["life"] = life;
    j["life_max"] = life_max;
    j["scale"] = scale;
    j["scale_to"] = scale_to;
    j["lifespan_counter"] = lifespan_counter;
    j["addTimer"] = addTimer;
}

namespace {

// Placement tries per spawn; with at most 10 fires on a wide strip a free spot turns up within a
// handful, and giving up just moves the spawn to the next frame.
constexpr int kPlacementTries = 64;

// Difficulty 1 shortens the wait by 20 percent and difficulty 2 by 40, so a base of 100 frames
// would become 80 or 60.
int spawn_interval(int d) { return shorter_per_difficulty(2 * FPS, d, 0.2); }

}  // namespace

void mission_fire(oControl& c) {
    const int d = stage_difficulty(c.stage_selected);
    c.world.each<oFire>([&](oFire& f) { f.draw(c); });
    draw_levelbar_centre(c);

    if (!c.paused) {
        const int n = c.world.count(Kind::oFire);
        if (c.counterA >= spawn_interval(d) && n < 11) {
            for (int tries = 0; tries < kPlacementTries; ++tries) {
                const double x = static_cast<double>(c.rng.irandom_range(128, 1792));
                double y = static_cast<double>(c.rng.irandom_range(648, 972));
                // keep the corner under the timer free
                if (x > 1344) y = static_cast<double>(c.rng.irandom_range(648, 810));
                if (c.world.any_in_circle(Kind::oFire, x, y, 16)) continue;
                create_fire(c, x, y);
                c.counterA = 0;
                break;
            }
        }
        if (n > 0) c.stage_life -= 0.05 * n + 0.02 * d;
        else c.stage_life += 0.25;
        c.stage_life = clamp(c.stage_life, 0, c.stage_life_max);
    }

    c.world.each<oFire>([&](oFire& f) {
        if (f.life > 0) offer_instance(c, TargetKind::Fire, f);
    });
    if (mission_tap(c)) {
        // Several fires under the pointer: the one drawn on top (the newest) takes the tap.
        if (auto* f = static_cast<oFire*>(c.world.at_point(Kind::oFire, c.mx(), c.my()))) {
            douse_fire(*f);
            if (f->life == 0) c.stage_score += 1;
            c.audio.audio_restart(snd_firesplash);
        }
    }
}

}  // namespace eco
