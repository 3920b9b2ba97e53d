#include <array>
#include <variant>
#include <vector>

#include "core/catalog.h"
#include "campaign/campaign.h"
#include "core/control.h"
#include "core/helpers.h"
#include "missions/mission.h"

// Appliances switch themselves on; the player switches them off before the electricity runs out.
namespace eco {

namespace {

constexpr int kCount = 5;
constexpr double kHitRadius = 160;

struct Appliance {
    int sprite;
    double x, y;
};

const std::array<Appliance, kCount> kAppliances = {{
    {spr_appliance_fan, 250, 730},
    {spr_appliance_lightA, 625, 360},
    {spr_appliance_aircon, 1100, 200},
    {spr_appliance_tv, 1160, 530},
    {spr_appliance_lightB, 1730, 560},
}};

int switch_on_interval(int d) { return shorter_per_difficulty(2 * FPS, d, 0.3); }

}  // namespace

void mission_na_appliance(oControl& c) {
    const int d = stage_difficulty(c.stage_selected);
    auto* states = std::get_if<std::vector<double>>(&c.openVariableA);
    // A restart clears the list before its entry frame comes round; build it whenever it is missing.
    if (c.entry_frame() || !states || states->size() != kCount) {
        c.openVariableA = std::vector<double>(kCount, 0.0);
        states = std::get_if<std::vector<double>>(&c.openVariableA);
    }
    std::vector<double>& on = *states;

    int hovered = NONE;
    for (int i = 0; i < kCount; ++i) {
        const Appliance& a = kAppliances[static_cast<std::size_t>(i)];
        const bool running = on[static_cast<std::size_t>(i)] != 0;
        c.gfx.sprite(a.sprite, running ? 1 : 0, a.x, a.y);
        if (running) {
            const double half_w = Catalog::global().sprite(a.sprite).width / 2;
            c.gfx.sprite(spr_icon_electricity, 0, a.x + half_w, a.y - 64);
        }
        if (point_distance(c.mx(), c.my(), a.x, a.y) <= kHitRadius) hovered = i;
        if (running) offer_target(c, TargetKind::Appliance, i, a.x, a.y, kHitRadius);
    }
    draw_levelbar_corner(c, spr_levelbar_electricity);

    if (!c.paused) {
        const int interval = switch_on_interval(d);
        if (c.counterA >= interval) {
            const auto pick = static_cast<std::size_t>(c.rng.irandom_range(0, kCount - 1));
            if (on[pick] != 0) {
                // Already on: look again a moment later, quietly.
                c.counterA = interval - 5;
            } else {
                c.counterA = 0;
                c.audio.audio_restart(snd_game_switch);
            }
            on[pick] = 1;
        }
        int running = 0;
        for (double s : on) running += s != 0 ? 1 : 0;
        // Nothing comes back while the room is dark: the bar only ever drains.
        c.stage_life -= running * 0.02 + (running >= 1 ? d * 0.01 : 0);
        if (c.stage_timer <= 0) c.stage_score = c.stage_score_max;
    }

    if (mission_tap(c) && hovered != NONE && on[static_cast<std::size_t>(hovered)] != 0) {
        on[static_cast<std::size_t>(hovered)] = 0;
        c.counterA = 0;
        c.audio.audio_restart(snd_game_planted);
    }
}

}  // namespace eco
