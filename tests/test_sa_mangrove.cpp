// Mangrove planting: spots opening, seedling drag and drop onto the hovered spot, crop taps,
// the typhoon drain, and a whole hard mission.
#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>
#include <variant>
#include <vector>

#include "mission_util.h"
#include "missions/game_object.h"

using namespace eco;
using eco::test::enter_mission;
using eco::test::Harness;

namespace {

// A spot's entry is one number with three meanings: -1 while it is still empty, NONE once it is
// open for a seedling, and otherwise the id of the crop standing there.
constexpr double kEmpty = -1, kOpen = NONE;
constexpr double kPileX = 196, kPileY = 900;
// The index into this table is also the index into the mission's spot list, so the two orders must
// match.
constexpr Vec2 kSpots[12] = {{200, 330}, {410, 300}, {620, 300}, {820, 340}, {200, 500}, {440, 485},
                             {680, 480}, {240, 675}, {470, 670}, {700, 660}, {500, 870}, {740, 860}};

// std::get throws if openVariableA holds another type, so the mission must have been entered
// before this is called.
std::vector<double>& spots(Harness& h) { return std::get<std::vector<double>>(h.c().openVariableA); }
double& spot(Harness& h, int i) { return spots(h)[static_cast<std::size_t>(i)]; }

// Mission index of difficulty d: 0, 3, 6.
void enter(Harness& h, int d, int status = 1) { enter_mission(h, 2, 3 * d, status); }

// Takes twelve entries, one per spot. The opening counter goes back to 0 so that no spot opens by
// itself in the frames right after; a test that wants an opening sets counterA after this call.
void set_spots(Harness& h, std::vector<double> s) {
    spots(h) = std::move(s);
    h.c().counterA = 0;
}

// A crop planted by the fixture, as the mission would plant it.
double plant(Harness& h, int i, int clicks) {
    oGame& g = create_game_object(h.c(), kSpots[i].x, kSpots[i].y, oGame::TYPE_CROP);
    g.clicks = clicks;
    // Taps needed follow the mission index: 3 + 0 / 3 = 3, 3 + 3 / 3 = 4 and 3 + 6 / 3 = 5 for the
    // three difficulties.
    g.clicksMax = 3 + h.c().stage_selected / 3;
    // Storing the id is what turns the spot from open to planted; g.clicks then counts the taps
    // still missing, and 0 means grown.
    spot(h, i) = g.id;
    return g.id;
}

oGame* crop(Harness& h, int i) { return h.c().world.find_as<oGame>(static_cast<int>(spot(h, i))); }

// A point on the crop's picture: its anchor sits at the foot of the plant.
Vec2 on_crop(Harness& h, const oGame& g) {
    // Walks up from the foot in steps of 4 and asks the game's own hit test, so the returned point
    // is one where a press really goes to this crop and not to another one overlapping it.
    for (double dy = 0; dy < 220; dy += 4)
        if (game_object_at(h.c(), g.x, g.y - dy) == &g) return {g.x, g.y - dy};
    ADD_FAILURE() << "no point on the crop";
    return {g.x, g.y};
}

// Press, drag and release each get a frame of their own, so the press is handled on the pile
// before the pointer leaves it.
void drop_seed_at(Harness& h, double x, double y) {
    h.move(kPileX, kPileY);
    h.down();
    h.step();
    h.move(x, y);
    h.step();
    h.up();
    h.step();
}

int count_of(Harness& h, double state) { return static_cast<int>(std::count(spots(h).begin(), spots(h).end(), state)); }

}  // namespace

TEST(SaMangrove, SpotsOpenOnTheDifficultyInterval) {
    const int interval[3] = {120, 108, 96};
    for (int d = 0; d < 3; ++d) {
        Harness h(4);
        enter(h, d);
        EXPECT_EQ(count_of(h, kEmpty), 12);
        h.steps(interval[d] - 1);  // counted from the entry frame
        EXPECT_EQ(count_of(h, kOpen), 0) << d;
        h.step();
        EXPECT_EQ(count_of(h, kOpen), 1) << d;
        // The counter reads 1 and not 0 because it restarts when the spot opens and is still
        // counted up in the same frame.
        EXPECT_EQ(h.c().counterA, 1);
    }
}

TEST(SaMangrove, WithEverySpotTakenAPickComesEveryFrame) {
    Harness h(4);
    enter(h, 0);
    set_spots(h, std::vector<double>(12, kOpen));
    // 120 is the easy interval, so a pick is due in the very first step. With nothing left to open
    // the counter neither restarts at 0 nor runs on to 123; it stays due.
    h.c().counterA = 120;
    h.steps(3);
    EXPECT_EQ(h.c().counterA, 120);
    EXPECT_EQ(count_of(h, kOpen), 12);
}

TEST(SaMangrove, DrainByBadSpotsIsNotClamped) {
    // One frame costs 0.01 for each open or growing spot plus 0.01 times the difficulty. The last
    // case loses 4 x 0.01 + 0.02 = 0.06, which takes 0.01 to -0.05.
    struct Case {
        int d;
        int open, growing, grown;
        double life, expected;
    } cases[] = {
        {0, 0, 0, 3, 80, 80},       // grown crops are fine
        {0, 2, 0, 0, 80, 79.98},    // open spots
        {1, 1, 1, 1, 80, 79.97},    // 2 x 0.01 + 0.01
        {2, 0, 3, 0, 80, 79.95},    // 3 x 0.01 + 0.02
        {2, 4, 0, 0, 0.01, -0.05},  // below 0: the loss test catches it
    };
    for (const Case& k : cases) {
        Harness h(4);
        enter(h, k.d);
        set_spots(h, std::vector<double>(12, kEmpty));
        // The index runs on through all three loops, so open, growing and grown spots take
        // different places.
        int i = 0;
        for (int n = 0; n < k.open; ++n) spot(h, i++) = kOpen;
        for (int n = 0; n < k.growing; ++n) plant(h, i++, 2);
        for (int n = 0; n < k.grown; ++n) plant(h, i++, 0);
        // set_spots left the counter at 0, so no extra spot opens in the single frame measured and
        // the drain comes from the fixture alone.
        h.c().stage_life = k.life;
        h.step();
        EXPECT_NEAR(h.c().stage_life, k.expected, 1e-9) << "d " << k.d << " open " << k.open;
    }
}

TEST(SaMangrove, PausedNothingOpensNorDrains) {
    Harness h(4);
    enter(h, 2);
    set_spots(h, {kOpen, kEmpty, kEmpty, kEmpty, kEmpty, kEmpty, kEmpty, kEmpty, kEmpty, kEmpty, kEmpty, kEmpty});
    // 500 is far past the hard interval of 96, and the open spot would drain life, so a running
    // mission would change both values in this one step.
    h.c().counterA = 500;
    h.c().stage_life = 60;
    h.c().paused = true;
    h.step();
    EXPECT_EQ(h.c().stage_life, 60);
    EXPECT_EQ(count_of(h, kOpen), 1);
}

TEST(SaMangrove, DropPlantsOnlyInTheHoveredOpenSpot) {
    // Halfway between spots 0 and 1 both circles hold the pointer; the higher spot is the hovered one.
    const double x = (kSpots[0].x + kSpots[1].x) / 2, y = (kSpots[0].y + kSpots[1].y) / 2;
    enum S { E, O, P };  // empty, open, planted
    // The point is (305, 315), about 106 from both centres, and spot 1 is the higher one. If spot
    // 1 is planted it still takes the hover, so the open spot 0 below gets nothing; if it is
    // merely empty, spot 0 is hovered instead.
    struct Case {
        const char* what;
        S s0, s1;
        int planted_in;  // -1: nothing
    } cases[] = {
        {"open under a planted spot", O, P, -1},
        {"open over a planted spot", P, O, 1},
        {"open under an empty spot", O, E, 0},
        {"both open", O, O, 1},
        {"nothing open", E, E, -1},
    };
    for (const Case& k : cases) {
        Harness h(4);
        enter(h, 1);
        set_spots(h, std::vector<double>(12, kEmpty));
        const S s[2] = {k.s0, k.s1};
        for (int i = 0; i < 2; ++i) {
            if (s[i] == O) spot(h, i) = kOpen;
            if (s[i] == P) plant(h, i, 4);
        }
        const int crops = h.c().world.count(Kind::oGame);
        const std::vector<double> before = spots(h);
        // Silenced first, so that a playing sound afterwards can only come from this drop.
        h.c().audio.audio_stop(snd_game_plant);
        drop_seed_at(h, x, y);
        EXPECT_FALSE(h.c().holdA) << k.what;
        EXPECT_EQ(h.c().world.count(Kind::oGame), crops + (k.planted_in >= 0 ? 1 : 0)) << k.what;
        EXPECT_EQ(h.playing(snd_game_plant), k.planted_in >= 0) << k.what;
        if (k.planted_in >= 0) {
            const oGame* g = crop(h, k.planted_in);
            ASSERT_NE(g, nullptr) << k.what;
            EXPECT_EQ(g->x, kSpots[k.planted_in].x);
            EXPECT_EQ(g->y, kSpots[k.planted_in].y);
            EXPECT_EQ(g->clicks, 4);
            EXPECT_EQ(g->clicksMax, 4);
        }
        // The spot that was not planted must keep its exact value, whether that is a state or the
        // id of an existing crop.
        for (int i = 0; i < 2; ++i) {
            if (i != k.planted_in) {
                EXPECT_EQ(spot(h, i), before[static_cast<std::size_t>(i)]) << k.what;
            }
        }
    }
}

TEST(SaMangrove, OverlayDuringTheDragPlantsNothing) {
    // The round without an overlay is the control: the same gesture must plant there, or the other
    // round would prove nothing.
    for (bool overlay_opens : {false, true}) {
        Harness h(4);
        enter(h, 0);
        set_spots(h, std::vector<double>(12, kEmpty));
        spot(h, 5) = kOpen;
        h.move(kPileX, kPileY);
        h.down();
        h.step();
        ASSERT_TRUE(h.c().holdA);
        if (overlay_opens) {
            h.c().paused = true;
            h.c().screenB = overlay::pause;
        }
        h.move(kSpots[5].x, kSpots[5].y);
        h.step();
        h.up();
        h.step();
        EXPECT_FALSE(h.c().holdA);
        EXPECT_EQ(spot(h, 5) == kOpen, overlay_opens);
        EXPECT_EQ(h.c().world.count(Kind::oGame), overlay_opens ? 0 : 1);
    }
}

TEST(SaMangrove, CropGrowsWithTapsAndTheLastOneScores) {
    for (int d = 0; d < 3; ++d) {
        Harness h(4);
        enter(h, d);
        set_spots(h, std::vector<double>(12, kEmpty));
        spot(h, 9) = kOpen;
        drop_seed_at(h, kSpots[9].x, kSpots[9].y);
        oGame* g = crop(h, 9);
        ASSERT_NE(g, nullptr);
        const int taps = 3 + d;
        EXPECT_EQ(g->clicks, taps);
        for (int t = 1; t <= taps; ++t) {
            h.c().audio.audio_stop(snd_game_plant);
            h.c().audio.audio_stop(snd_game_planted);
            // Looked up anew for each tap, so the test does not rely on the picture staying the
            // same while the crop grows.
            const Vec2 p = on_crop(h, *g);
            h.tap(p.x, p.y);
            const bool last = t == taps;
            EXPECT_EQ(g->clicks, taps - t);
            EXPECT_EQ(h.c().stage_score, last ? 1 : 0);
            EXPECT_EQ(h.playing(snd_game_plant), !last) << "d " << d << " tap " << t;
            EXPECT_EQ(h.playing(snd_game_planted), last) << "d " << d << " tap " << t;
        }
        // A grown crop takes no more taps.
        h.c().audio.audio_stop(snd_game_plant);
        const Vec2 p = on_crop(h, *g);
        h.tap(p.x, p.y);
        EXPECT_EQ(g->clicks, 0);
        EXPECT_EQ(h.c().stage_score, 1);
        EXPECT_FALSE(h.playing(snd_game_plant));
    }
}

TEST(SaMangrove, CropOverThePileTakesThePress) {
    Harness h(4);
    enter(h, 0);
    set_spots(h, std::vector<double>(12, kEmpty));
    // The foot stands 100 below the pile's centre, so the plant's picture reaches up over the
    // pile.
    oGame& g = create_game_object(h.c(), kPileX, kPileY + 100, oGame::TYPE_CROP);
    g.clicks = g.clicksMax = 3;
    spot(h, 10) = g.id;
    const Vec2 p = on_crop(h, g);
    // The press must also be near enough to the pile to pick up a seedling, otherwise there would
    // be no contest between the two.
    ASSERT_LT(std::hypot(p.x - kPileX, p.y - kPileY), 110);
    h.move(p.x, p.y);
    h.down();
    h.step();
    EXPECT_FALSE(h.c().holdA);
    EXPECT_EQ(g.clicks, 2);
}

TEST(SaMangrove, HardMissionNeedsAllTwelveSpots) {
    Harness h(8);
    enter(h, 2);
    EXPECT_EQ(h.c().stage_score_max, 12);
    int frames = 0;
    auto step = [&] {
        h.step();
        ++frames;
    };
    // One opening every 96 frames makes at least 12 x 96 = 1152 frames before the last spot opens;
    // the limit only stops a mission that never ends.
    while (h.c().screenB == NONE && frames < 30 * FPS) {
        // Plays one action per round: tap a crop that still needs taps, else plant in the first
        // open spot, else wait a frame. Growing crops go first, since they drain life just as open
        // spots do.
        const oGame* growing = nullptr;
        h.c().world.each<oGame>([&](oGame& g) {
            if (!growing && g.clicks > 0) growing = &g;
        });
        const auto open = std::find(spots(h).begin(), spots(h).end(), kOpen);
        if (growing) {
            const Vec2 p = on_crop(h, *growing);
            h.move(p.x, p.y);
            h.down();
            step();
            h.up();
            step();
        } else if (open != spots(h).end()) {
            const Vec2 p = kSpots[open - spots(h).begin()];
            h.move(kPileX, kPileY);
            h.down();
            step();
            // Move and release fall in the same frame here, so the drop has to use the pointer's
            // newest position.
            h.move(p.x, p.y);
            h.up();
            step();
        } else {
            step();
        }
    }
    EXPECT_TRUE(h.c().screenB == overlay::mission_fact || h.c().screenB == overlay::complete) << h.c().screenB;
    EXPECT_EQ(h.c().stage_score, 12);
    EXPECT_EQ(count_of(h, kEmpty) + count_of(h, kOpen), 0);
    EXPECT_EQ(h.c().world.count(Kind::oGame), 12);
    h.c().world.each<oGame>([&](oGame& g) { EXPECT_EQ(g.clicks, 0); });
}
