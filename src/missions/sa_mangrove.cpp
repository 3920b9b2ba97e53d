// Mangrove planting: planting spots open on the island; a seedling dragged from the pile onto an
// open spot becomes a crop, tapped until it is a grown mangrove.
#include <variant>
#include <vector>

#include "core/control.h"
#include "campaign/campaign.h"
#include "core/helpers.h"
#include "missions/game_object.h"
#include "missions/mission.h"

namespace eco {

namespace {

constexpr int kSpots = 12;
constexpr Vec2 kSpotPoints[kSpots] = {{200, 330}, {410, 300}, {620, 300}, {820, 340}, {200, 500}, {440, 485},
                                      {680, 480}, {240, 675}, {470, 670}, {700, 660}, {500, 870}, {740, 860}};
// Neighbouring circles can overlap: spots 0 and 1 are about 212 apart, less than two radii.
constexpr double kSpotRadius = 110;
constexpr double kPileX = 196, kPileY = 900, kPileRadius = 110;

// Spot states; a planted spot holds its crop's instance id.
constexpr double kEmpty = -1;
// Has to be negative and differ from kEmpty, because planted() takes every value from 0 up as a
// crop id.
constexpr double kOpen = NONE;

bool planted(double s) { return s >= 0; }

int open_interval(int d) { return shorter_per_difficulty(2 * FPS, d, 0.1); }

// Spots keep an id rather than a pointer, so the crop is looked up anew on each call. The result
// is null for a spot without a crop, and the caller tests for that.
oGame* crop_of(oControl& c, double state) {
    return planted(state) ? c.world.find_as<oGame>(static_cast<int>(state)) : nullptr;
}

}  // namespace

void mission_sa_mangrove(oControl& c) {
    const int d = stage_difficulty(c.stage_selected);
    if (c.entry_frame()) c.openVariableA = std::vector<double>(kSpots, kEmpty);

    auto* spots = std::get_if<std::vector<double>>(&c.openVariableA);
    // Only between a reset and the next entry frame is the list missing.
    const bool ready = spots && spots->size() == kSpots;

    int hovered = NONE;
    c.gfx.sprite(spr_bg_sa_g1, 0, 0, 0);
    if (ready) {
        for (int i = 0; i < kSpots; ++i) {
            // Unopened spots can't be hovered but planted ones can, so the drop below still checks
            // for kOpen.
            if ((*spots)[static_cast<std::size_t>(i)] == kEmpty) continue;
            const Vec2 p = kSpotPoints[i];
            c.gfx.sprite(spr_indicatorA, 0, p.x, p.y);
            // Later spots overlap earlier ones and win.
            if (point_distance(c.mx(), c.my(), p.x, p.y) <= kSpotRadius) hovered = i;
        }
    }
    c.world.each<oGame>([&](oGame& g) { g.draw(c); });
    c.gfx.sprite(spr_seed, 0, kPileX, kPileY);
    draw_levelbar_corner(c, spr_levelbar_typhoon);
    if (c.holdA) c.gfx.sprite(spr_seed_crop, 0, c.mx(), c.my());

    if (!ready) {
        if (!c.held()) c.holdA = false;
        return;
    }

    if (!c.paused) {
        const int interval = open_interval(d);
        if (c.counterA >= interval) {
            auto& s = (*spots)[static_cast<std::size_t>(c.rng.irandom_range(0, kSpots - 1))];
            if (s == kEmpty) {
                s = kOpen;
                c.counterA = 0;
            } else {
                // An occupied spot was drawn; one short of the interval, the counter brings the
                // next random try almost at once.
                c.counterA = interval - 1;
            }
        }
        // Open spots and crops with clicks left both count. Two of them at d = 1 take 0.02 + 0.01
        // = 0.03 life in a frame. A grown crop costs nothing, and its spot keeps the id, so it
        // isn't opened a second time.
        int bad = 0;
        for (double s : *spots) {
            if (s == kOpen) ++bad;
            if (const oGame* g = crop_of(c, s); g && g->clicks != 0) ++bad;
        }
        // No floor here: the loss test reads life <= 0.
        c.stage_life -= bad * 0.01 + (bad >= 1 ? d * 0.01 : 0);
    }

    if (c.holdA) {
        for (int i = 0; i < kSpots; ++i)
            if ((*spots)[static_cast<std::size_t>(i)] == kOpen)
                offer_target(c, TargetKind::Spot, i, kSpotPoints[i].x, kSpotPoints[i].y, kSpotRadius);
    } else {
        offer_target(c, TargetKind::Pile, 0, kPileX, kPileY, kPileRadius);
        c.world.each<oGame>([&](oGame& g) {
            if (g.type == oGame::TYPE_CROP && g.clicks > 0) offer_instance(c, TargetKind::Crop, g);
        });
    }
    if (c.screenB == NONE) {
        if (c.pressed()) {
            // Objects come before the pile: a press that hits one, even a crop with no clicks
            // left, doesn't start a drag.
            if (oGame* g = game_object_at(c, c.mx(), c.my())) {
                if (g->type == oGame::TYPE_CROP && g->clicks > 0) {
                    // Tested before the subtraction below, so the point is given once, on the
                    // click that takes clicks from 1 to 0.
                    if (g->clicks == 1) {
                        c.stage_score += 1;
                        c.audio.audio_restart(snd_game_planted);
                    } else {
                        c.audio.audio_restart(snd_game_plant);
                    }
                    g->clicks -= 1;
                }
            } else if (point_distance(c.mx(), c.my(), kPileX, kPileY) <= kPileRadius) {
                c.holdA = true;
            }
        } else if (c.released()) {
            if (c.holdA && hovered != NONE && (*spots)[static_cast<std::size_t>(hovered)] == kOpen) {
                const Vec2 p = kSpotPoints[hovered];
                oGame& crop = create_game_object(c, p.x, p.y, oGame::TYPE_CROP);
                // At d = 1 a crop needs four clicks. Storing its id in the spot next closes that
                // spot to further seedlings.
                crop.clicks = crop.clicksMax = 3 + d;
                (*spots)[static_cast<std::size_t>(hovered)] = crop.id;
                c.audio.audio_restart(snd_game_plant);
            }
            c.holdA = false;
        }
    }
    // Ends the drag also when the button came up while screenB was set and the block above was
    // passed over.
    if (!c.held()) c.holdA = false;
}

}  // namespace eco
