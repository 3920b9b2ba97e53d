/*
 * Runs one frame of a mission in which clouds and running chutes drain the life bar until the
 * player taps them away. Chute opacity, chute on/off flags and the cloud ids per sky slot live in
 * three variant fields of oControl, so they last between frames and must be built before use. A
 * frame draws first, then, unless paused, frees slots, spawns pollution and changes life, and at
 * the end handles the tap. Clouds are world entities: this code lowers their clicks and waits for
 * them to leave the world. Lasting until the timer ends wins.
 */
#include <array>
#include <variant>
#include <vector>

#include "core/catalog.h"
#include "campaign/campaign.h"
#include "core/control.h"
#include "core/helpers.h"
#include "missions/game_object.h"
#include "missions/mission.h"

// The factory sends up clouds that settle in the sky and lets polluted water run from its chutes;
// tapping clears them, and a clean sky and river slowly bring the bar back.
namespace eco {

namespace {

constexpr int kChutes = 3;
constexpr int kSlots = 6;
constexpr int kMaxClouds = 6;
// Chute centres are 400 apart and two radii make 392, so the hit circles do not overlap and a
// point is within one chute at most.
constexpr double kChuteRadius = 196;
constexpr double kChuteY = 900;

const std::array<Vec2, kSlots> kCloudSlots = {{
    {190, 320}, {480, 330}, {800, 300}, {1080, 200}, {1400, 265}, {1700, 400},
}};

double chute_x(int i) { return 310 + 400.0 * i; }

// Two seconds at the easy level; difficulty 2 takes 40 percent off, leaving 1.2 seconds.
int spawn_interval(int d) { return shorter_per_difficulty(2 * FPS, d, 0.2); }

// get_if yields null when a field holds another type, so this covers both a wrong type and a wrong
// size. The std::get calls in the mission would throw without it.
bool lists_ready(const oControl& c) {
    const auto* alpha = std::get_if<std::vector<double>>(&c.openVariableA);
    const auto* running = std::get_if<std::vector<double>>(&c.openVariableB);
    const auto* slots = std::get_if<IdList>(&c.openVariableC);
    return alpha && alpha->size() == kChutes && running && running->size() == kChutes && slots &&
           slots->v.size() == kSlots;
}

}  // namespace

void mission_na_pollution(oControl& c) {
    const int d = stage_difficulty(c.stage_selected);
    // A restart clears the lists before its entry frame comes round; build them whenever missing.
    if (c.entry_frame() || !lists_ready(c)) {
        c.openVariableA = std::vector<double>(kChutes, 0.0);
        c.openVariableB = std::vector<double>(kChutes, 0.0);
        c.openVariableC = IdList{std::vector<int>(kSlots, NONE)};
    }
    // These refer to the lists inside oControl, so writes below carry into the next frame.
    // Assigning a new value to the fields while the references are in use would break them.
    std::vector<double>& water = std::get<std::vector<double>>(c.openVariableA);
    std::vector<double>& running = std::get<std::vector<double>>(c.openVariableB);
    std::vector<int>& slots = std::get<IdList>(c.openVariableC).v;

    c.gfx.sprite(spr_bg_na_g3, 0, 0, 0);
    c.world.each<oGame>([&](oGame& g) { g.draw(c); });

    int hovered = NONE;
    for (int i = 0; i < kChutes; ++i) {
        const auto k = static_cast<std::size_t>(i);
        const double x = chute_x(i);
        c.gfx.sprite(spr_polluted_water_chute, 0, x, kChuteY);
        c.gfx.sprite_ext(spr_polluted_water, i, x, kChuteY, 1, 1, 0, c_white, water[k]);
        c.gfx.sprite_ext(spr_polluted_water_bubble, i, x, kChuteY, 1, 1, 0, c_white, water[k]);
        // Eases under the pause overlay too, like the clouds.
        water[k] = ease_toward(water[k], running[k], 0.1);
        if (point_distance(c.mx(), c.my(), x, kChuteY) <= kChuteRadius) hovered = i;
    }
    draw_levelbar_corner(c, spr_levelbar_pollution);

    if (!c.paused) {
        // A slot stays taken until its cloud has faded away completely.
        for (int& id : slots)
            if (id != NONE && !c.world.exists(id)) id = NONE;

        // A tapped-out cloud still counts until it leaves the world. Both counts are taken before
        // the spawn, so new pollution starts to drain on the next frame.
        const int clouds = c.world.count(Kind::oGame);
        int pollution = clouds;
        for (double r : running) pollution += r != 0 ? 1 : 0;

        const int interval = spawn_interval(d);
        if (c.counterA >= interval) {
            if (c.rng.irandom_range(0, 1) == 0) {
                const auto s = static_cast<std::size_t>(c.rng.irandom_range(0, kSlots - 1));
                if (slots[s] != NONE) {
                    // The slot is taken: counterA gains one per frame, so the next try, with a new
                    // coin toss, comes ten frames later.
                    c.counterA = interval - 10;
                } else {
                    c.counterA = 0;
                    if (clouds < kMaxClouds) {
                        const double x = static_cast<double>(c.rng.irandom_range(768, 1152));
                        oGame& g = create_game_object(c, x, 540, oGame::TYPE_CLOUD);
                        g.xTo = kCloudSlots[s].x;
                        g.yTo = kCloudSlots[s].y;
                        // The id reserves the slot from the moment of creation, while the cloud is
                        // still gliding there.
                        slots[s] = g.id;
                    }
                }
            } else {
                const auto k = static_cast<std::size_t>(c.rng.irandom_range(0, kChutes - 1));
                if (running[k] != 0) {
                    c.counterA = interval - 10;
                } else {
                    c.counterA = 0;
                    c.audio.audio_restart(snd_game_oilspawn);
                }
                running[k] = 1;
            }
        }

        // Two clouds and one running chute at difficulty 1 cost 3 * 0.02 + 0.01 = 0.07 a frame.
        c.stage_life -= pollution * 0.02 + (pollution >= 1 ? d * 0.01 : 0);
        if (pollution == 0) {
            if (c.stage_life < c.stage_life_max) c.stage_life += 0.02;
            else if (c.stage_life > c.stage_life_max) c.stage_life -= 0.02;
        }
        // The timer ticks after the win test, so this line sees 0 before that test does and turns
        // the end of time into a win.
        if (c.stage_timer <= 0) c.stage_score = c.stage_score_max;
    }

    c.world.each<oGame>([&](oGame& g) {
        if (g.type == oGame::TYPE_CLOUD && g.clicks > 0) offer_instance(c, TargetKind::Cloud, g, (g.xTo - g.x) * 0.1, (g.yTo - g.y) * 0.1);
    });
    // A chute whose centre lies under a cloud is not offered, since a tap there would go to the
    // cloud.
    for (int i = 0; i < kChutes; ++i)
        if (running[static_cast<std::size_t>(i)] != 0 && !game_object_at(c, chute_x(i), kChuteY))
            offer_target(c, TargetKind::Chute, i, chute_x(i), kChuteY, kChuteRadius / 2);
    if (mission_tap(c)) {
        // A cloud in front of a chute takes the tap, even one that is already fading out.
        if (oGame* g = game_object_at(c, c.mx(), c.my())) {
            if (g->type == oGame::TYPE_CLOUD && g->clicks > 0) {
                // The last tap also restarts the spawn wait, which earlier taps on the cloud leave
                // alone.
                if (g->clicks == 1) {
                    c.counterA = 0;
                    c.audio.audio_restart(snd_game_planted);
                } else {
                    c.audio.audio_restart(snd_game_smokedamage);
                }
                g->clicks -= 1;
            }
        } else if (hovered != NONE && running[static_cast<std::size_t>(hovered)] != 0) {
            // Clears the flag alone; the water picture then fades out through the easing above.
            running[static_cast<std::size_t>(hovered)] = 0;
            c.counterA = 0;
            c.audio.audio_restart(snd_game_planted);
        }
    }
}

}  // namespace eco
