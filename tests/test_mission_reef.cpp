// Coral reef: corals saved, fading and bombed; boats picking, firing and chased away; spawns.
#include <gtest/gtest.h>

#include <algorithm>
#include <string>
#include <vector>

#include "mission_util.h"
#include "missions/reef.h"

using namespace eco;
using eco::test::enter_mission;
using eco::test::Harness;

namespace {

// Leaves a running mission with no corals, boats or bombs, so each test places just the pieces it
// needs and its counts start from zero.
void quiet_reef_mission(Harness& h, int index = 2) {
    enter_mission(h, 0, index);
    h.settle();
    oControl& c = h.c();
    for (Kind k : {Kind::oCoral, Kind::oShip, Kind::oBullet}) c.world.destroy_all(k);
    // Corals come due as counterA rises, so -1e9 holds them off for a whole test; a test that
    // wants one at once raises it to 1e6.
    c.counterA = -1e9;
    c.counterC = 1e9;
}

oCoral& coral_at(Harness& h, double x, int state = oCoral::endangered) {
    oCoral& k = create_coral(h.c(), x, 1080);
    k.state = state;
    // A fresh coral carries its grace as a countdown from FPS; the other states start at 0, so an
    // endangered one begins with no fading behind it.
    k.counter = state == oCoral::fresh ? FPS : 0;
    return k;
}

// A point inside the coral's hit area.
void tap_coral(Harness& h, const oCoral& k) {
    const Rect b = k.bbox();
    const double x = (b.left + b.right) / 2, y = (b.top + b.bottom) / 2;
    ASSERT_TRUE(k.contains(x, y));
    h.tap(x, y);
}

// Steps until the boat has fired (it flips a coin per coral each update).
oBullet* wait_for_bomb(Harness& h, int max_steps = 100) {
    // Stays null if no bomb falls within max_steps, so callers assert on the result before using
    // it. The pointer is good only while the bomb is in the world.
    oBullet* found = nullptr;
    for (int i = 0; i < max_steps && !found; ++i) {
        h.step();
        h.c().world.each<oBullet>([&](oBullet& b) { found = &b; });
    }
    return found;
}

}  // namespace

TEST(MissionReef, TappingSavesNewAndEndangeredCoralsOnly) {
    struct Case {
        int state;
        bool marked;
        int state_after;
        double score;
    } cases[] = {
        {oCoral::fresh, false, oCoral::saved, 1},       {oCoral::endangered, false, oCoral::saved, 1},
        {oCoral::endangered, true, oCoral::endangered, 0}, {oCoral::dead, false, oCoral::dead, 0},
        {oCoral::saved, false, oCoral::saved, 0},
    };
    for (const Case& k : cases) {
        Harness h;
        quiet_reef_mission(h);
        oCoral& coral = coral_at(h, 1200, k.state);
        coral.hsp = 0;
        // The mark is the id of an instance. A boat's id serves here, while a real shot stores the
        // bomb's own id.
        if (k.marked) coral.shotBy = create_ship(h.c(), 1500, 248.4).id;
        tap_coral(h, coral);
        EXPECT_EQ(coral.state, k.state_after) << k.state << (k.marked ? " marked" : "");
        EXPECT_EQ(h.c().stage_score, k.score);
    }
}

TEST(MissionReef, NewCoralGetsOneSecondOfGraceOnceOnTheCanvas) {
    Harness h;
    quiet_reef_mission(h);
    oCoral& k = create_coral(h.c(), 1930, 1080);
    k.hsp = -2;
    h.steps(6);  // x 1930 down to 1920: not yet on the canvas, so the grace does not run
    EXPECT_EQ(k.counter, FPS);
    // Each step on the canvas takes one off the counter, so FPS - 1 steps leave it at 1 with the
    // coral still fresh, and the next step ends the grace.
    h.steps(FPS - 1);
    EXPECT_EQ(k.state, oCoral::fresh);
    h.step();
    EXPECT_EQ(k.counter, 0);
    EXPECT_EQ(k.state, oCoral::endangered);
}

TEST(MissionReef, EndangeredCoralDiesAfter114UpdatesInTheDeathZone) {
    Harness h;
    quiet_reef_mission(h);
    oCoral& k = coral_at(h, 600);
    // Standing still at 600 keeps the coral in the death zone for the whole count.
    k.hsp = 0;
    // Checking at 113 and again one step later pins the limit exactly: 113 updates cost nothing,
    // the 114th kills and takes life from 3 to 2.
    h.steps(113);
    EXPECT_EQ(k.state, oCoral::endangered);
    EXPECT_EQ(h.c().stage_life, 3);
    h.step();
    EXPECT_EQ(k.state, oCoral::dead);
    EXPECT_EQ(h.c().stage_life, 2);
    EXPECT_TRUE(h.playing(snd_losehealth));
    h.steps(10);  // dies once
    EXPECT_EQ(h.c().stage_life, 2);
}

TEST(MissionReef, SavedWhileHalfFadedShowsAlive) {
    Harness h;
    quiet_reef_mission(h);
    oCoral& k = coral_at(h, 600);
    k.hsp = 0;
    h.steps(35);
    // Makes sure the dead look was already showing through; otherwise finding none after the tap
    // would prove nothing.
    ASSERT_GT(k.alphaDead, 0.4);
    tap_coral(h, k);
    ASSERT_EQ(k.state, oCoral::saved);
    h.platform->record = true;
    h.step();
    int dead_looks = 0, badges = 0;
    for (const DrawCall& d : h.platform->calls()) {
        dead_looks += d.sprite == spr_a3_corals_dead;
        badges += d.sprite == spr_btn_saved;
    }
    EXPECT_EQ(dead_looks, 0);
    EXPECT_EQ(badges, 1);
    // Well past the 114 updates that kill an endangered coral, so a countdown still running after
    // the save would cost a heart here.
    h.steps(200);
    EXPECT_EQ(h.c().stage_life, 3);
}

TEST(MissionReef, BombedCoralCannotBeSavedAndCostsAHeart) {
    Harness h;
    quiet_reef_mission(h);
    oCoral& k = coral_at(h, 1000);
    k.hsp = 0;
    oShip& s = create_ship(h.c(), 1100, 248.4);
    s.hsp = 0;
    // A boat may fire once it is at or left of target_x. Parked at 1100 with a target of 1500, it
    // can fire from the start.
    s.target_x = 1500;
    oBullet* b = wait_for_bomb(h);
    ASSERT_NE(b, nullptr);
    EXPECT_EQ(s.bullet, 0);
    EXPECT_EQ(b->target, k.id);
    // Bomb and coral point at each other by id; while the coral holds this mark, a tap neither
    // saves it nor scores.
    EXPECT_EQ(k.shotBy, b->id);
    tap_coral(h, k);
    EXPECT_EQ(k.state, oCoral::endangered);
    EXPECT_EQ(h.c().stage_score, 0);
    for (int i = 0; i < 200 && h.c().world.count(Kind::oBullet) > 0; ++i) h.step();
    EXPECT_EQ(k.state, oCoral::dead);
    EXPECT_EQ(h.c().stage_life, 2);
    // The mark outlasts the bomb by a moment: it is cleared on the coral's next update, hence the
    // extra step.
    h.step();
    EXPECT_EQ(k.shotBy, NONE);  // the mark goes with the bomb
    // the boat had one bomb only
    h.steps(100);
    EXPECT_EQ(h.c().world.count(Kind::oBullet), 0);
}

TEST(MissionReef, BombStillCostsAHeartWhenItsCoralIsGone) {
    Harness h;
    quiet_reef_mission(h);
    oCoral& k = coral_at(h, 1000);
    k.hsp = 0;
    oShip& s = create_ship(h.c(), 1100, 248.4);
    s.hsp = 0;
    s.target_x = 1500;
    ASSERT_NE(wait_for_bomb(h), nullptr);
    // The bomb is already falling with this coral's id as its target. The reference k must not be
    // used from here on.
    h.c().world.destroy(k);
    for (int i = 0; i < 200 && h.c().world.count(Kind::oBullet) > 0; ++i) h.step();
    EXPECT_EQ(h.c().world.count(Kind::oBullet), 0);
    EXPECT_EQ(h.c().stage_life, 2);
}

TEST(MissionReef, ChasingABoatBeforeAndAfterItFires) {
    for (bool after : {false, true}) {
        Harness h;
        quiet_reef_mission(h);
        oCoral& k = coral_at(h, 1000);
        k.hsp = 0;
        oShip& s = create_ship(h.c(), 1500, 248.4);
        s.hsp = -2;
        // The boat starts at 1500 moving left: a target of 1600 is already passed, so it fires,
        // while 800 is too far off to reach before the tap.
        s.target_x = after ? 1600 : 800;
        if (after) {
            ASSERT_NE(wait_for_bomb(h), nullptr);
        }
        // The id is copied because the boat is destroyed once faded, and s can't be read after
        // that.
        const int ship = s.id;
        h.tap(s.x, s.y);
        ASSERT_EQ(s.state, 0);
        EXPECT_TRUE(h.playing(snd_game_dmg));
        const double x = s.x;
        h.step();
        EXPECT_GT(s.x, x);  // backs away to the right as it fades
        h.steps(20);
        EXPECT_FALSE(h.c().world.exists(ship));
        for (int i = 0; i < 200 && h.c().world.count(Kind::oBullet) > 0; ++i) h.step();
        // Chasing the boat first saves the heart, but a bomb already dropped still lands: 3 - 1 =
        // 2.
        EXPECT_EQ(h.c().stage_life, after ? 2 : 3) << (after ? "after firing" : "before firing");
    }
}

TEST(MissionReef, TapOnAChasedBoatDoesNothing) {
    Harness h;
    quiet_reef_mission(h);
    oShip& s = create_ship(h.c(), 1500, 248.4);
    s.hsp = 0;
    s.state = 0;
    s.alpha = 0.5;
    // Empties the list of started sounds, so the loop below sees only what the tap sets off.
    h.platform->take_started();
    h.tap(s.x, s.y);
    for (const std::string& snd : h.platform->take_started()) EXPECT_NE(snd, "snd_game_dmg");
}

TEST(MissionReef, NoCoralSpawnsWhileTheSpawnBoxIsTaken) {
    Harness h;
    quiet_reef_mission(h);
    oCoral& k = create_coral(h.c(), 2112, 1080);
    k.hsp = 0;
    // Far past due, yet the coral parked at 2112 blocks the spawn. The wait is not lost: the first
    // step after the box clears brings the new coral, so the count is 1 again.
    h.c().counterA = 1e6;
    h.steps(50);
    EXPECT_EQ(h.c().world.count(Kind::oCoral), 1);
    h.c().world.destroy(k);
    h.step();
    EXPECT_EQ(h.c().world.count(Kind::oCoral), 1);
    EXPECT_EQ(h.c().counterA, 1);
}

TEST(MissionReef, BoatsFromThreeSecondsOnThenEveryFewSeconds) {
    struct Case {
        int index;
        // Both lists are 4 to 9 times a base: 60 frames for index 2 (240 to 540) and 48 for index
        // 8 (192 to 432).
        std::vector<int> gaps;  // the boat intervals allowed
    } cases[] = {{2, {240, 300, 360, 420, 480, 540}}, {8, {192, 240, 288, 336, 384, 432}}};
    for (const Case& k : cases) {
        Harness h(5);
        enter_mission(h, 0, k.index);
        std::vector<int> born;
        int seen = 0;
        for (int f = 1; f <= 3000; ++f) {
            h.step();
            int n = 0;
            // Newer boats have higher ids, so a rise in the highest living id marks a birth, even
            // if an older boat leaves on the same frame.
            h.c().world.each<oShip>([&](oShip& s) { n = std::max(n, s.id); });
            if (n > seen) {
                born.push_back(f);
                seen = n;
            }
            h.c().stage_life = 3;  // keep the mission going
        }
        // Even with the longest gaps, boats come at 180, 720, 1260 and 1800, well inside the 3000
        // frames.
        ASSERT_GE(born.size(), 4u);
        EXPECT_EQ(born[0], 3 * FPS) << k.index;
        for (std::size_t i = 1; i < born.size(); ++i) {
            const int gap = born[i] - born[i - 1];
            EXPECT_NE(std::find(k.gaps.begin(), k.gaps.end(), gap), k.gaps.end()) << gap;
        }
        h.c().world.each<oShip>([&](oShip& s) {
            // Integer division gives the speed step: index 2 yields -2 and index 8 yields -4.
            EXPECT_EQ(s.hsp, -(2 + k.index / 3));
            EXPECT_GE(s.target_x, 768);
            EXPECT_LE(s.target_x, 1728);
        });
    }
}

TEST(MissionReef, SeaAndSubmarineFollowTheFrameCounter) {
    Harness h;
    quiet_reef_mission(h, 5);  // medium: 3 units a frame
    h.platform->record = true;
    auto first_sea_x = [&] {
        for (const DrawCall& d : h.platform->calls())
            if (d.sprite == spr_bg_game_asia) return d.x;
        return 1e9;
    };
    h.step();
    const double x0 = first_sea_x();
    h.step();
    // The sea moves left, so the earlier x is the larger one.
    EXPECT_DOUBLE_EQ(x0 - first_sea_x(), 3);
    h.tap(1770, 150);  // pause
    h.step();
    const double xp = first_sea_x();
    // Five running frames would shift the sea by 15, so an unchanged x shows that the pause holds
    // the frame counter.
    h.steps(5);
    EXPECT_DOUBLE_EQ(first_sea_x(), xp);
}
