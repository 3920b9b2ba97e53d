// Sea barricade: eight bricks along one line. Gaps open one at a time; a brick dragged from the
// container into a gap is tapped until it is finished.
#include <variant>
#include <vector>

#include "core/control.h"
#include "campaign/campaign.h"
#include "core/helpers.h"
#include "missions/mission.h"

namespace eco {

namespace {

constexpr int kSlots = 8;
// Eight slots of 95 cover 760 of the line's roughly 761.6 units (660 across, 380 down), so moving
// an end point or changing kSlots means working this length out again.
constexpr double kSlotLength = 95;
constexpr double kSlotRadius = 0.65 * kSlotLength;
constexpr double kLineX0 = 450, kLineY0 = 515, kLineX1 = 1110, kLineY1 = 895;
constexpr double kContainerX = 196, kContainerY = 900, kContainerRadius = 128;

// Slot states; a placed brick holds its taps left (1..T).
constexpr double kIdle = -1;
// Has to differ from kIdle and kBuilt and stay below 1, or placed() would take a gap for a brick.
constexpr double kGap = NONE;
constexpr double kBuilt = 0;

bool placed(double s) { return s >= 1; }

int gap_interval(int d) { return shorter_per_difficulty(2 * FPS, d, 0.05); }

// Builds three lists of kSlots entries that share one index: centre, state and marker scale. The
// mission reads them back from the variants by exactly these types.
void lay_out(oControl& c, int d) {
    std::vector<Vec2> points(kSlots);
    const double dir = point_direction(kLineX0, kLineY0, kLineX1, kLineY1);
    for (int i = 0; i < kSlots; ++i) {
        // The half step gives the slot's centre: 47.5 along the line for slot 0, 712.5 for slot 7.
        const double along = (i + 0.5) * kSlotLength;
        points[static_cast<std::size_t>(i)] = {kLineX0 + lengthdir_x(along, dir), kLineY0 + lengthdir_y(along, dir)};
    }
    std::vector<double> states(kSlots, kIdle);
    // Four bricks stand at d = 0, two at d = 1, none from d = 2. A draw that hits a built slot
    // isn't counted and is made again, so the number built is exact.
    for (int built = 0; built < 4 - 2 * d;) {
        auto& s = states[static_cast<std::size_t>(c.rng.irandom_range(0, kSlots - 1))];
        if (s != kBuilt) {
            s = kBuilt;
            ++built;
        }
    }
    c.openVariableA = std::move(points);
    c.openVariableB = std::move(states);
    c.openVariableC = std::vector<double>(kSlots, 0.0);
}

}  // namespace

void mission_sa_barricade(oControl& c) {
    const int d = stage_difficulty(c.stage_selected);
    const int T = 3 + d;
    // Has to come before the pointers below are taken, since it puts new lists into the variants
    // they point into.
    if (c.entry_frame()) lay_out(c, d);

    c.gfx.sprite(spr_bg_game_sa_g2_overlay, 0, 0, 0);

    auto* points = std::get_if<std::vector<Vec2>>(&c.openVariableA);
    auto* states = std::get_if<std::vector<double>>(&c.openVariableB);
    auto* scales = std::get_if<std::vector<double>>(&c.openVariableC);
    // Only between a reset and the next entry frame are the lists missing.
    const bool ready = points && states && scales && points->size() == kSlots && states->size() == kSlots &&
                       scales->size() == kSlots;

    int hovered = NONE;
    if (ready) {
        for (int i = 0; i < kSlots; ++i) {
            const auto k = static_cast<std::size_t>(i);
            const Vec2 p = (*points)[k];
            double& state = (*states)[k];
            double& scale = (*scales)[k];
            if (state == kGap || placed(state)) c.gfx.sprite_ext(spr_brick, 0, p.x, p.y, scale, scale, 0, c_white, 1);
            if (placed(state)) {
                // The brick grows with each tap: with T = 3 it is drawn at 0.5, 0.67 and 0.83 for
                // 3, 2 and 1 taps left, then at full size once built.
                const double s = 0.5 + 0.5 * (1 - state / T);
                c.gfx.sprite_ext(spr_brick, 1, p.x, p.y, s, s, 0, c_white, 1);
            } else if (state == kBuilt) {
                c.gfx.sprite(spr_brick, 1, p.x, p.y);
            }
            // Markers keep popping in under the pause overlay too.
            if (state != kIdle) scale = ease_toward(scale, 1, 0.2);
            // Later slots overlap earlier ones and win.
            if (point_distance(c.mx(), c.my(), p.x, p.y) <= kSlotRadius) hovered = i;
        }
    }

    c.gfx.sprite(spr_bg_game_sa_g2_overlay, 1, 0, 0);
    c.gfx.sprite(spr_brick_container, 0, kContainerX, kContainerY);
    if (c.holdA) c.gfx.sprite(spr_brick, 1, c.mx(), c.my());
    draw_levelbar_corner(c, spr_levelbar_wave);

    if (!ready) {
        if (!c.held()) c.holdA = false;
        return;
    }

    if (!c.paused) {
        const int interval = gap_interval(d);
        if (c.counterA >= interval) {
            auto& s = (*states)[static_cast<std::size_t>(c.rng.irandom_range(0, kSlots - 1))];
            if (s == kIdle) {
                s = kGap;
                c.counterA = 0;
            } else {
                // The slot drawn was already in use. Holding the counter just short of the
                // interval brings the next random try soon instead of after a full wait.
                c.counterA = interval - 5;
            }
        }
        int bad = 0, built = 0;
        for (double s : *states) {
            if (s == kGap || placed(s)) ++bad;
            if (s == kBuilt) ++built;
        }
        // A gap and an unfinished brick cost the same, so placing a brick doesn't stop its loss,
        // finishing it does. The d part is added once, not per slot: three bad slots at d = 1 take
        // 0.06 + 0.01 = 0.07 in a frame.
        c.stage_life -= bad * 0.02 + (bad >= 1 ? d * 0.01 : 0);
        c.stage_life = clamp(c.stage_life, 0, c.stage_life_max);
        // Seen before this frame's taps, so the last brick wins on the next unpaused frame.
        if (built == kSlots) c.stage_score = c.stage_score_max;
    }

    for (int i = 0; i < kSlots; ++i) {
        const double s = (*states)[static_cast<std::size_t>(i)];
        const Vec2 p = (*points)[static_cast<std::size_t>(i)];
        if (c.holdA ? s == kGap : placed(s)) offer_target(c, c.holdA ? TargetKind::Gap : TargetKind::Brick, i, p.x, p.y, kSlotRadius);
    }
    if (!c.holdA) offer_target(c, TargetKind::Pile, 0, kContainerX, kContainerY, kContainerRadius);
    if (c.screenB == NONE) {
        if (c.pressed()) {
            if (point_distance(c.mx(), c.my(), kContainerX, kContainerY) <= kContainerRadius) {
                c.holdA = true;
            } else if (hovered != NONE) {
                double& s = (*states)[static_cast<std::size_t>(hovered)];
                // A brick placed with T = 3 goes 3, 2, 1, built, so it takes exactly T taps.
                if (s == 1) {
                    s = kBuilt;
                    c.audio.audio_restart(snd_game_planted);
                } else if (s > 1) {
                    s -= 1;
                    c.audio.audio_restart(snd_game_build);
                }
            }
        } else if (c.released()) {
            if (c.holdA && hovered != NONE && (*states)[static_cast<std::size_t>(hovered)] == kGap) {
                (*states)[static_cast<std::size_t>(hovered)] = T;
                c.audio.audio_restart(snd_game_build);
            }
        }
    }
    // Has to stay after the release branch, which needs holdA to tell a drop from an ordinary
    // release. A brick let go away from a gap is gone with this line.
    if (!c.held()) c.holdA = false;
}

}  // namespace eco
