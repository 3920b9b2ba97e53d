// Animal rescue: animals ringed by fires; an animal is safe once every fire around it is gone.
// Put-out fires around trapped animals flare up again, one every two seconds.
#include <algorithm>
#include <variant>
#include <vector>

#include "core/control.h"
#include "campaign/campaign.h"
#include "missions/fire.h"
#include "missions/mission.h"

namespace eco {

namespace {

constexpr int kSpots = 5;
constexpr Vec2 kSpotPoints[kSpots] = {{1150, 620}, {1560, 630}, {1220, 870}, {320, 820}, {790, 880}};
constexpr int kFlareInterval = 2 * FPS;

constexpr double kNoAnimal = -1;
constexpr double kTrapped = NONE;
constexpr double kRescued = 1;

// Fires lie in a band 320 wide from the animal down to 128 below it.
int place_fire(oControl& c, int spot) {
    const Vec2 p = kSpotPoints[spot];
    const double x = p.x + static_cast<double>(c.rng.irandom_range(-160, 160));
    const double y = p.y + static_cast<double>(c.rng.irandom_range(0, 128));
    return create_fire(c, x, y).id;
}

void set_up(oControl& c, int d) {
    std::vector<double> states(kSpots, kNoAnimal);
    std::vector<IdList> slots(kSpots);
    for (int placed = 0; placed < std::min(3 + d, kSpots);) {
        const auto i = static_cast<int>(c.rng.irandom_range(0, kSpots - 1));
        auto& s = states[static_cast<std::size_t>(i)];
        if (s != kNoAnimal) continue;
        s = kTrapped;
        const auto f = static_cast<int>(c.rng.irandom_range(3, 4 + d));
        for (int k = 0; k < f; ++k) slots[static_cast<std::size_t>(i)].v.push_back(place_fire(c, i));
        ++placed;
    }
    c.openVariableA = std::move(states);
    c.openVariableC = std::move(slots);
}

// The lowest trapped animal with an empty fire slot gets its lowest empty slot refilled.
bool flare_up(oControl& c, const std::vector<double>& states, std::vector<IdList>& slots) {
    for (int i = 0; i < kSpots; ++i) {
        if (states[static_cast<std::size_t>(i)] != kTrapped) continue;
        for (int& id : slots[static_cast<std::size_t>(i)].v) {
            if (id != NONE) continue;
            id = place_fire(c, i);
            return true;
        }
    }
    return false;
}

}  // namespace

void mission_sa_rescue(oControl& c) {
    const int d = stage_difficulty(c.stage_selected);
    if (c.entry_frame()) set_up(c, d);

    auto* states = std::get_if<std::vector<double>>(&c.openVariableA);
    auto* slots = std::get_if<std::vector<IdList>>(&c.openVariableC);
    // Only between a reset and the next entry frame are the lists missing.
    const bool ready = states && slots && states->size() == kSpots && slots->size() == kSpots;

    if (ready) {
        for (int i = 0; i < kSpots; ++i) {
            const double s = (*states)[static_cast<std::size_t>(i)];
            if (s == kNoAnimal) continue;
            const Vec2 p = kSpotPoints[i];
            c.gfx.sprite(spr_animal, i, p.x, p.y);
            if (s == kRescued) c.gfx.sprite_ext(spr_progress_icon, 1, p.x, p.y, 2, 2, 0, c_white, 1);
        }
    }
    c.world.each<oFire>([&](oFire& f) { f.draw(c); });
    if (!ready) return;

    if (!c.paused) {
        // The flare-up comes first, so it can refill a slot whose fire went out this very frame.
        if (c.counterA >= kFlareInterval)
            c.counterA = flare_up(c, *states, *slots) ? 0 : kFlareInterval - 10;

        for (int i = 0; i < kSpots; ++i) {
            double& s = (*states)[static_cast<std::size_t>(i)];
            if (s == kNoAnimal) continue;
            bool all_gone = true;
            for (int& id : (*slots)[static_cast<std::size_t>(i)].v) {
                if (id != NONE && !c.world.exists(id)) id = NONE;
                if (id != NONE) all_gone = false;
            }
            if (all_gone && s == kTrapped) {
                s = kRescued;
                c.stage_score += 1;
                c.audio.audio_restart(snd_game_planted);
            }
        }
        // A fast rescue is worth more stars: the life becomes the share of time left.
        if (c.stage_score >= c.stage_score_max) c.stage_life = c.stage_timer / c.stage_timer_max * c.stage_life_max;
    }

    c.world.each<oFire>([&](oFire& f) {
        if (f.life > 0) offer_instance(c, TargetKind::Fire, f);
    });
    if (c.pressed() && c.screenB == NONE) {
        if (auto* f = static_cast<oFire*>(c.world.at_point(Kind::oFire, c.mx(), c.my()))) {
            douse_fire(*f);
            c.audio.audio_restart(snd_firesplash);
        }
    }
}

}  // namespace eco
