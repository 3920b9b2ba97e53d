// Fire missions: spawning, the drain and regrowth of life, taps on fires.
#include <gtest/gtest.h>

#include "mission_util.h"
#include "missions/fire.h"

using namespace eco;
using eco::test::enter_mission;
using eco::test::Harness;

namespace {

// A fire mission with the spawn clock held far back, so only the fires a test makes exist.
void quiet_fire_mission(Harness& h, int index = 0, int continent = 0) {
    enter_mission(h, continent, index);
    h.settle();
    h.c().world.destroy_all(Kind::oFire);
    h.c().counterA = -1e9;
}

oFire* only_fire(Harness& h) {
    oFire* f = nullptr;
    h.c().world.each<oFire>([&](oFire& x) { f = &x; });
    return f;
}

}  // namespace

TEST(MissionFire, FirstSpawnAfterOneIntervalPerDifficulty) {
    struct Case {
        int continent, index, interval;
    } cases[] = {{0, 0, 2 * FPS}, {0, 3, 96}, {0, 6, 72}, {1, 2, 2 * FPS}, {1, 8, 72}};
    for (const Case& k : cases) {
        Harness h(7);
        enter_mission(h, k.continent, k.index);  // the entry frame has run: counterA went 0 -> 1
        h.steps(k.interval - 1);
        EXPECT_EQ(h.c().world.count(Kind::oFire), 0) << k.index;
        h.step();
        ASSERT_EQ(h.c().world.count(Kind::oFire), 1) << k.index;
        EXPECT_EQ(h.c().counterA, 1);
        const oFire* f = only_fire(h);
        EXPECT_EQ(f->life, 3);
        EXPECT_EQ(f->scale, 0);
    }
}

TEST(MissionFire, PlacementStaysInTheStripAndOutOfTheTimerCorner) {
    Harness h(11);
    quiet_fire_mission(h);
    oControl& c = h.c();
    // a few fires to place around, then many spawns
    for (double x : {400.0, 900.0, 1400.0}) create_fire(c, x, 700);
    for (int i = 0; i < 400; ++i) {
        c.counterA = 1e9;
        c.stage_life = 100;
        const int before = c.world.next_id();
        h.step();
        c.world.each<oFire>([&](oFire& f) {
            if (f.id < before) return;
            EXPECT_GE(f.x, 128);
            EXPECT_LE(f.x, 1792);
            EXPECT_GE(f.y, 648);
            EXPECT_LE(f.y, f.x > 1344 ? 810 : 972);
            // no earlier fire's box within 16 of the spot
            c.world.each<oFire>([&](oFire& g) {
                if (g.id < f.id) {
                    EXPECT_FALSE(g.overlaps_circle(f.x, f.y, 16));
                }
            });
            c.world.destroy(f);
        });
    }
}

TEST(MissionFire, CapOfElevenFires) {
    Harness h;
    quiet_fire_mission(h);
    oControl& c = h.c();
    for (int i = 0; i < 11; ++i) create_fire(c, 150 + 150 * i, 700 + (i % 2) * 200);
    c.counterA = 1e6;
    h.steps(5);
    EXPECT_EQ(c.world.count(Kind::oFire), 11);
    c.world.destroy(*only_fire(h));
    h.step();
    EXPECT_EQ(c.world.count(Kind::oFire), 11);
    EXPECT_EQ(c.counterA, 1);
}

TEST(MissionFire, DrainByFiresAndRegrowthWithout) {
    struct Case {
        int index, fires;
        double start, change;
    } cases[] = {
        {0, 0, 50, 0.25},  {0, 1, 50, -0.05}, {3, 3, 50, -0.17}, {6, 2, 50, -0.14},
        {0, 0, 99.9, 0.1},  // clamped at full life
        {6, 11, 0.1, -0.1},  // and at 0
    };
    for (const Case& k : cases) {
        Harness h;
        quiet_fire_mission(h, k.index);
        for (int i = 0; i < k.fires; ++i) create_fire(h.c(), 150 + 150 * i, 700);
        h.c().stage_life = k.start;
        h.step();
        EXPECT_NEAR(h.c().stage_life, k.start + k.change, 1e-9) << k.index << " with " << k.fires;
    }
}

TEST(MissionFire, ThreeTapsPutAFireOutAndATapOnADyingFireScoresAgain) {
    Harness h;
    quiet_fire_mission(h);
    oControl& c = h.c();
    oFire& f = create_fire(c, 600, 800);
    const int id = f.id;
    // a fresh, still tiny fire is hit anywhere on its full-size picture
    h.tap(600 - 60, 800 + 90);
    EXPECT_EQ(f.life, 2);
    EXPECT_TRUE(h.playing(snd_firesplash));
    h.tap(600, 800);
    EXPECT_EQ(f.life, 1);
    EXPECT_EQ(c.stage_score, 0);
    h.tap(600, 800);
    EXPECT_EQ(f.life, 0);
    EXPECT_EQ(c.stage_score, 1);
    ASSERT_TRUE(c.world.exists(id));  // still shrinking
    h.tap(600, 800);
    EXPECT_EQ(f.life, 0);
    EXPECT_EQ(c.stage_score, 2);
    h.steps(20);
    EXPECT_FALSE(c.world.exists(id));
    // a press on empty ground does nothing
    h.tap(600, 800);
    EXPECT_EQ(c.stage_score, 2);
}

TEST(MissionFire, LifeGrowsBackTwoSecondsAfterTheLastTap) {
    Harness h;
    quiet_fire_mission(h);
    oFire& f = create_fire(h.c(), 600, 800);
    h.steps(10);
    h.tap(600, 800);  // press on one frame, release on the next
    ASSERT_EQ(f.life, 2);
    ASSERT_EQ(f.lifespan_counter, 1);
    h.steps(2 * FPS - 2);
    EXPECT_EQ(f.life, 2);
    h.step();
    EXPECT_EQ(f.life, 3);
    EXPECT_EQ(f.lifespan_counter, 0);
    // already full: the count runs on without passing the maximum
    h.steps(2 * FPS);
    EXPECT_EQ(f.life, 3);
}

TEST(MissionFire, OverlappingFiresOnlyOneIsDoused) {
    Harness h;
    quiet_fire_mission(h);
    oFire& a = create_fire(h.c(), 600, 800);
    oFire& b = create_fire(h.c(), 620, 800);
    h.tap(610, 800);
    EXPECT_EQ(a.life + b.life, 5);
    EXPECT_EQ(b.life, 2);  // the newer, drawn on top
}

TEST(MissionFire, WonOnTheTargetWhileLifeRemains) {
    Harness h;
    quiet_fire_mission(h);
    oControl& c = h.c();
    c.status_list(0)[0] = 2;
    c.stage_score = c.stage_score_max - 1;
    create_fire(c, 600, 800);
    for (int i = 0; i < 3; ++i) h.tap(600, 800);
    EXPECT_EQ(c.screenB, overlay::complete);
}
