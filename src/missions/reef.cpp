/*
 * Runs the reef mission: corals and ships drift in from the right, ships drop bombs on corals, and
 * the player taps corals to save them and ships to drive them off. The entities refer to each
 * other by id and look the id up again before use, because the other one may have left the world.
 * A coral's shotBy names the ship that claimed it and then the bomb in flight, which keeps a
 * second ship from choosing it. Saved corals raise the score; a coral that fades to death or a
 * bomb that lands takes a heart. The mission function draws, spawns and handles taps, while
 * movement is in the update methods.
 */
#include "missions/reef.h"

#include <cmath>
#include <nlohmann/json.hpp>

#include "campaign/campaign.h"
#include "core/catalog.h"
#include "core/control.h"
#include "core/helpers.h"
#include "core/debug_text.h"
#include "missions/mission.h"

namespace eco {

namespace {

constexpr double kSpawnX = 2112;
constexpr double kCoralY = 1080;
constexpr double kShipY = 248.4;
constexpr double kDeathZoneX = 640;
constexpr double kGroundY = 918;

int random_frame(oControl& c, int spr) {
    // The range includes both ends, hence the minus one: five frames give 0 to 4.
    return static_cast<int>(c.rng.irandom_range(0, Catalog::global().sprite(spr).frames - 1));
}

void lose_heart(oControl& c) {
    c.stage_life -= 1;
    c.audio.audio_restart(snd_losehealth);
}

// Harder missions take a tenth or a fifth off the drawn wait.
int shorten(int frames, int d) { return shorter_per_difficulty(frames, d, 0.1); }

int coral_threshold(oControl& c, int d) {
    // One to six seconds before the cut; a draw of 4 seconds at difficulty 2 becomes 3.2.
    return shorten(static_cast<int>(std::floor(FPS * c.rng.random_range(1, 6))), d);
}

// Whole seconds from 4 to 9; a draw of 5 at difficulty 1 becomes 4.5.
int boat_interval(oControl& c, int d) { return shorten(FPS * static_cast<int>(c.rng.irandom_range(4, 9)), d); }

}  // namespace

oCoral::oCoral(oControl& c) : counter(FPS) {
    sprite_index = spr_a3_corals_alive;
    image_index = random_frame(c, spr_a3_corals_alive);
}

oShip::oShip(oControl& c) {
    sprite_index = spr_a3_ships;
    image_index = random_frame(c, spr_a3_ships);
    target_x = static_cast<double>(c.rng.irandom_range(768, 1728));
}

oBullet::oBullet(oControl& c) {
    sprite_index = spr_a3_bombnet;
    image_index = random_frame(c, spr_a3_bombnet);
}

oCoral& create_coral(oControl& c, double x, double y) {
    oCoral& k = c.world.create<oCoral>(c);
    k.x = x;
    k.y = y;
    return k;
}

oShip& create_ship(oControl& c, double x, double y) {
    oShip& s = c.world.create<oShip>(c);
    s.x = x;
    s.y = y;
    return s;
}

// The bomb starts at the ship's position. Direction is in degrees, and the sideways drift is left
// for the caller to set.
oBullet& create_bullet(oControl& c, const oShip& from, double speed, double direction, int target) {
    oBullet& b = c.world.create<oBullet>(c);
    b.x = from.x;
    b.y = from.y;
    b.spd = speed;
    b.dir = direction;
    b.target = target;
    return b;
}

void oCoral::update(oControl& c) {
    if (c.paused) return;
    // Frees the coral for another ship once the ship or bomb that claimed it is gone.
    if (shotBy != NONE && !c.world.exists(shotBy)) shotBy = NONE;
    // The countdown from FPS waits until the coral's x is inside the canvas, so a coral still off
    // screen does not become endangered.
    if (x < CANVAS_W) counter = static_cast<int>(approach(counter, 0));
    if (counter == 0 && state == fresh) state = endangered;
    if (state == endangered) {
        // The fade starts left of x 640 and death comes at 0.9. Leaving the endangered state ends
        // this branch, so the fade takes its heart once.
        if (x < kDeathZoneX) alphaDead = ease_toward(alphaDead, 1, 0.02);
        if (alphaDead >= 0.9) {
            lose_heart(c);
            state = dead;
        }
    }
    if (bbox().right < 0) {
        c.world.destroy(*this);
        return;
    }
    x += hsp;
}

void oCoral::draw(oControl& c) {
    // Live and dead pictures share one frame number, so the coral keeps its shape as the dead one
    // is blended over it.
    const int f = frame();
    switch (state) {
        case saved:
            c.gfx.sprite(spr_a3_corals_alive, f, x, y);
            c.gfx.sprite(spr_btn_saved, 0, x, y - 128);
            break;
        case dead:
            c.gfx.sprite_ext(spr_a3_corals_dead, f, x, y, 1, 1, 0, c_white, 0.5);
            c.gfx.sprite_ext(spr_tick_wrong, 0, x, y - 128, 1.5, 1.5, 0, c_white, 1);
            break;
        default:
            c.gfx.sprite(spr_a3_corals_alive, f, x, y);
            c.gfx.sprite_ext(spr_a3_corals_dead, f, x, y, 1, 1, 0, c_white, alphaDead);
            break;
    }
}

void oCoral::debug_text(std::string& out) const {
    debug_line(out, "id", id);
    debug_line(out, "state", state);
    debug_line(out, "death fade", alphaDead);
    debug_line(out, "shot by", shotBy);
}

void oCoral::dump(nlohmann::json& j) const {
    j["state"] = state;
    j["counter"] = counter;
    j["alphaDead"] = alphaDead;
    j["hsp"] = hsp;
    j["shotBy"] = shotBy;
}

void oShip::update(oControl& c) {
    if (c.paused) return;
    if (state == 1) {
        // A ship looks for a coral while it has its bomb and no target, its left edge is on the
        // canvas and it has passed its own random target_x. If no coral is picked, it tries again
        // on the next frame.
        if (target == NONE && bullet > 0 && bbox().left > 0 && x < target_x) {
            // Each coral on the canvas gets its own coin, in creation order; the first eligible heads wins.
            bool picked = false;
            c.world.each<oCoral>([&](oCoral& k) {
                if (picked || !k.overlaps_rect(0, 0, CANVAS_W, CANVAS_H)) return;
                // The coin is tossed before the other conditions are checked, so ineligible corals
                // on the canvas use up a random number too. Reordering this changes the later
                // random sequence.
                const bool heads = c.rng.irandom_range(0, 1) == 1;
                if (heads && k.shotBy == NONE && k.alphaDead == 0 && k.state == oCoral::endangered) {
                    target = k.id;
                    k.shotBy = id;
                    picked = true;
                }
            });
        }
        // Runs in the same update as the pick, so a ship normally fires at once. A coral that is
        // gone, mostly faded, dead or saved is dropped instead, and the bomb is kept for another.
        if (target != NONE) {
            oCoral* k = c.world.find_as<oCoral>(target);
            if (!k) {
                target = NONE;
            } else if (k->alphaDead > 0.5 || k->state == oCoral::dead || k->state == oCoral::saved) {
                k->shotBy = NONE;
                target = NONE;
            } else if (bullet > 0) {
                oBullet& b = create_bullet(c, *this, 10, point_direction(x, y, k->x, k->y - 64), k->id);
                // The bomb takes over the ship's drift. Corals and ships are given the same drift
                // at creation, so an aim taken once still meets the moving coral.
                b.hsp = hsp;
                // The claim passes from ship to bomb, so it holds even if the ship leaves before
                // the bomb lands.
                k->shotBy = b.id;
                bullet = 0;
                target = NONE;
            }
        }
    } else {
        if (alpha > 0) {
            alpha -= 0.1;
        } else {
            c.world.destroy(*this);
            return;
        }
        // With a drift of -3 this adds 6 and the common step takes 3 away, a net 3 to the right.
        x -= 2 * hsp;  // with the common step below: backs away to the right as it fades
    }
    if (bbox().right < 0) {
        c.world.destroy(*this);
        return;
    }
    x += hsp;
}

void oShip::draw(oControl& c) {
    c.gfx.sprite_ext(spr_a3_ships, frame(), x, y, 1, 1, 0, c_white, alpha);
    // blinks by real time, every half second, and is hidden while paused
    if (!c.paused && static_cast<long long>(c.time_since_start_ms() / 500) % 2 == 0)
        c.gfx.sprite(spr_progress_icon, 0, x + 80, y - 64);
}

void oShip::debug_text(std::string& out) const {
    debug_line(out, "state", state);
    debug_line(out, "drift", hsp);
    debug_line(out, "bombs", bullet);
    debug_line(out, "target", target);
    debug_line(out, "target x", target_x);
}

void oShip::dump(nlohmann::json& j) const {
    j["state"] = state;
    j["hsp"] = hsp;
    j["alpha"] = alpha;
    j["bullet"] = bullet;
    j["target"] = target;
    j["target_x"] = target_x;
}

void oBullet::update(oControl& c) {
    if (c.paused) return;
    scale = ease_toward(scale, 1, 0.05);
    // Setting the coral to dead here bypasses its own fade, so its update does not charge another
    // heart for it.
    if (y > kGroundY) {
        // whatever became of the coral meanwhile, a bomb that lands costs a heart
        if (oCoral* k = c.world.find_as<oCoral>(target)) k->state = oCoral::dead;
        lose_heart(c);
        c.world.destroy(*this);
        return;
    }
    x += spd * std::cos(degtorad(dir)) + hsp;
    // Screen y grows downward, hence the minus: direction 270 at speed 10 adds 10 to y. Falling
    // straight from 248.4, a bomb passes 918 after 67 steps.
    y -= spd * std::sin(degtorad(dir));
}

void oBullet::draw(oControl& c) {
    c.gfx.sprite_ext(spr_a3_bombnet, frame(), x, y, scale, scale, dir + 45, c_white, 1);
}

void oBullet::debug_text(std::string& out) const {
    debug_line(out, "drift", hsp);
    debug_line(out, "target", target);
}

void oBullet::dump(nlohmann::json& j) const {
    j["spd"] = spd;
    j["dir"] = dir;
    j["hsp"] = hsp;
    j["target"] = target;
    j["scale"] = scale;
}

void mission_asia_reef(oControl& c) {
    const int d = stage_difficulty(c.stage_selected);
    const double pan = mission_pan_speed(c);

    const double t = static_cast<double>(c.current_step) / FPS;
    const bool still = reduced_motion(c);  // the bobbing submarine only decorates
    const double w = still ? 0 : sine_between(t, 2, -1, 1);
    const double a = still ? 0 : sine_between(t, 3, -1, 1);
    c.gfx.sprite_ext(spr_a3_submarine, 0, 384 + 8 * w, 648 - 16 * w, 1, 1, 4 * a, c_white, 1);

    c.world.each<oCoral>([&](oCoral& k) { k.draw(c); });
    c.world.each<oShip>([&](oShip& s) { s.draw(c); });
    c.world.each<oBullet>([&](oBullet& b) { b.draw(c); });

    if (!c.paused) {
        // drawn afresh every frame, so the chance of a coral grows the longer none came
        const int threshold = coral_threshold(c, d);
        // The area around the spawn point must be empty, which keeps new corals from piling up.
        // counterA goes on rising while it is blocked, so the next coral may come as soon as there
        // is room.
        if (!c.world.any_in_rect(Kind::oCoral, kSpawnX - 150, kCoralY - 200, kSpawnX + 150, kCoralY) &&
            c.counterA >= threshold) {
            create_coral(c, kSpawnX, kCoralY).hsp = -pan;
            c.counterA = 0;
        }
        // The mission frame runs counterC down to 0; a new ship then sets the wait for the next
        // one.
        if (c.counterC == 0) {
            create_ship(c, kSpawnX, kShipY).hsp = -pan;
            c.counterC = boat_interval(c, d);
        }
    }

    c.world.each<oCoral>([&](oCoral& k) {
        if (k.can_be_saved() && k.x < CANVAS_W - 60) offer_instance(c, TargetKind::Coral, k, c.paused ? 0 : k.hsp);
    });
    c.world.each<oShip>([&](oShip& s) {
        if (s.state == 1 && s.x < CANVAS_W - 60) offer_instance(c, TargetKind::Ship, s, c.paused ? 0 : s.hsp);
    });
    if (mission_tap(c)) {
        // One of each kind at most: the one drawn on top (the newest).
        auto* k = static_cast<oCoral*>(c.world.at_point(Kind::oCoral, c.mx(), c.my()));
        // A coral under the pointer uses up the tap even if it cannot be saved, so a ship behind
        // it is not hit.
        if (k) {
            if (k->can_be_saved()) {
                k->state = oCoral::saved;
                c.stage_score += 1;
                c.audio.audio_restart(snd_waterclick);
            }
        } else if (auto* s = static_cast<oShip*>(c.world.at_point(Kind::oShip, c.mx(), c.my())); s && s->state == 1) {
            // State 0 makes the ship fade and back away in its update, and further taps on it do
            // nothing. A bomb it has already dropped falls on.
            s->state = 0;
            c.audio.audio_restart(snd_game_dmg);
        }
    }
}

}  // namespace eco
