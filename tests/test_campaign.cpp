// Mission parameters, stars and the completion bookkeeping.
#include <gtest/gtest.h>

#include "campaign/campaign.h"
#include "missions/mission.h"
#include "harness.h"

using namespace eco;
using eco::test::Harness;

// One Harness serves all the rows, so each stage_fill_info call must overwrite everything the
// mission before it left behind.
TEST(Campaign, FillInfoLoadsTheTables) {
    struct Case {
        int continent, index;
        // The timer is given here in seconds, while stage_timer counts frames, so the checks
        // multiply by FPS: at 60 frames a second, 45 s becomes 2700.
        double timer_s, life, target;
    };
    // The last row asks for continent 5, which is outside 0 to 2, and expects the same numbers as
    // the first Asian mission.
    const Case cases[] = {{0, 0, 60, 100, 8}, {0, 1, 9999, 3, 10}, {0, 8, 9999, 3, 20}, {1, 5, 45, 100, 10},
                          {1, 8, 35, 100, 15}, {2, 6, 30, 100, 12}, {2, 8, 40, 100, 5},  {5, 0, 60, 100, 8}};
    Harness h;
    for (const Case& k : cases) {
        h.c().continent = k.continent;
        h.c().stage_selected = k.index;
        // A leftover score, so that the check for 0 below proves a reset and not just an untouched
        // field.
        h.c().stage_score = 7;
        stage_fill_info(h.c());
        EXPECT_EQ(h.c().stage_timer, k.timer_s * FPS) << k.continent << "/" << k.index;
        EXPECT_EQ(h.c().stage_timer_max, k.timer_s * FPS);
        EXPECT_EQ(h.c().stage_life, k.life);
        EXPECT_EQ(h.c().stage_life_max, k.life);
        EXPECT_EQ(h.c().stage_score, 0);
        EXPECT_EQ(h.c().stage_score_max, k.target);
    }
}

// The table agrees with three times life / max, rounded up and never below 0: 33.4 of 100 gives
// 1.002 and so 2 stars, while 0.01 still earns one. Exactly 1 of 3 or 2 of 3 must stay at 1 and 2
// stars, so a rounding error at the thirds would show here.
TEST(Campaign, StarsFollowTheLifeLeft) {
    struct Case {
        double life, max;
        int stars;
    };
    const Case cases[] = {{0, 100, 0},  {-3, 100, 0}, {0.01, 100, 1}, {30, 100, 1}, {33.4, 100, 2},
                          {50, 100, 2}, {66.6, 100, 2}, {70, 100, 3},  {100, 100, 3}, {2, 3, 2}, {1, 3, 1}, {3, 3, 3}};
    Harness h;
    for (const Case& k : cases) {
        h.c().stage_life = k.life;
        h.c().stage_life_max = k.max;
        EXPECT_EQ(calculate_star(h.c()), k.stars) << k.life << "/" << k.max;
    }
}

TEST(Campaign, CompletionBookkeeping) {
    struct Case {
        const char* what;
        int continent, index;
        // In a status list 0 is locked, 1 is open and 2 is completed. Empty braces stand for nine
        // zeros.
        StageList status_before, stars_before;
        double life, life_max;
        StageList status_after, stars_after;
        int next_continent_first_after;  // -1: not checked
    };
    const Case cases[] = {
        {"first win unlocks the next", 0, 0, {1, 0, 0, 0, 0, 0, 0, 0, 0}, {}, 70, 100,
         {2, 1, 0, 0, 0, 0, 0, 0, 0}, {3, 0, 0, 0, 0, 0, 0, 0, 0}, 0},
        {"fewer stars keep the best", 0, 0, {2, 1, 0, 0, 0, 0, 0, 0, 0}, {3, 0, 0, 0, 0, 0, 0, 0, 0}, 30, 100,
         {2, 1, 0, 0, 0, 0, 0, 0, 0}, {3, 0, 0, 0, 0, 0, 0, 0, 0}, -1},
        {"more stars raise it", 0, 1, {2, 2, 1, 0, 0, 0, 0, 0, 0}, {3, 1, 0, 0, 0, 0, 0, 0, 0}, 3, 3,
         {2, 2, 1, 0, 0, 0, 0, 0, 0}, {3, 3, 0, 0, 0, 0, 0, 0, 0}, -1},
        {"completed successor stays completed", 0, 2, {2, 2, 2, 2, 1, 0, 0, 0, 0}, {}, 100, 100,
         {2, 2, 2, 2, 1, 0, 0, 0, 0}, {0, 0, 3, 0, 0, 0, 0, 0, 0}, -1},
        {"win as life reaches 0: completed, next unlocked, no stars", 0, 3, {2, 2, 2, 1, 0, 0, 0, 0, 0}, {}, 0, 100,
         {2, 2, 2, 2, 1, 0, 0, 0, 0}, {}, -1},
        {"Asia 9 opens North America", 0, 8, {2, 2, 2, 2, 2, 2, 2, 2, 1}, {}, 50, 100,
         {2, 2, 2, 2, 2, 2, 2, 2, 2}, {0, 0, 0, 0, 0, 0, 0, 0, 2}, 1},
        {"North America 9 opens South America", 1, 8, {2, 2, 2, 2, 2, 2, 2, 2, 1}, {}, 100, 100,
         {2, 2, 2, 2, 2, 2, 2, 2, 2}, {0, 0, 0, 0, 0, 0, 0, 0, 3}, 1},
    };
    for (const Case& k : cases) {
        // A new Harness for each row: saves_written is expected to be exactly 1, and a shared one
        // would carry its count and its unlocked continents into the next row.
        Harness h;
        h.c().continent = k.continent;
        h.c().stage_selected = k.index;
        h.c().status_list(k.continent) = k.status_before;
        h.c().star_list(k.continent) = k.stars_before;
        // Life decides the stars that stage_complete awards, so it has to be set before the call.
        // In the second row 30 of 100 is worth one star, and the three already stored must
        // survive.
        h.c().stage_life = k.life;
        h.c().stage_life_max = k.life_max;
        stage_complete(h.c());
        EXPECT_EQ(h.c().status_list(k.continent), k.status_after) << k.what;
        EXPECT_EQ(h.c().star_list(k.continent), k.stars_after) << k.what;
        // South America has no continent after it, so the list at continent + 1 is only read for
        // the first two.
        if (k.next_continent_first_after >= 0 && k.continent < 2) {
            EXPECT_EQ(h.c().status_list(k.continent + 1)[0], k.next_continent_first_after) << k.what;
        }
        EXPECT_EQ(h.c().saves_written, 1) << k.what;
    }
}

TEST(Campaign, FinishingSouthAmericaChangesNoOtherList) {
    Harness h;
    h.c().continent = 2;
    h.c().stage_selected = 8;
    h.c().stage_status_sa = {2, 2, 2, 2, 2, 2, 2, 2, 1};
    h.c().stage_life = h.c().stage_life_max = 100;
    // These are copies taken before the call. References would follow a wrong change and compare
    // equal to it.
    const StageList asia = h.c().stage_status_asia, na = h.c().stage_status_na;
    stage_complete(h.c());
    EXPECT_EQ(h.c().stage_status_sa[8], 2);
    EXPECT_EQ(h.c().stage_status_asia, asia);
    EXPECT_EQ(h.c().stage_status_na, na);
}

TEST(Campaign, NewGameOpensOnlyAsiaMissionOne) {
    Harness h;
    EXPECT_EQ(h.c().stage_status_asia, (StageList{1, 0, 0, 0, 0, 0, 0, 0, 0}));
    EXPECT_EQ(h.c().stage_status_na, StageList{});
    EXPECT_EQ(h.c().stage_status_sa, StageList{});
    // Built with true as its second argument, the game starts with every mission open, though none
    // completed.
    Harness dev(1, true);
    for (int c = 0; c < 3; ++c) EXPECT_EQ(dev.c().status_list(c), (StageList{1, 1, 1, 1, 1, 1, 1, 1, 1}));
}

TEST(Campaign, WaitsShortenPerDifficultyAsEachKindWasTuned) {
    struct Case {
        const char* kind;
        int frames;
        double cut;
        int easy, medium, hard;
    };
    const Case cases[] = {
        {"fires, factory smoke", 2 * FPS, 0.2, 120, 96, 72},
        {"appliances", 2 * FPS, 0.3, 120, 84, 48},
        {"barricade gaps", 2 * FPS, 0.05, 120, 114, 108},
        {"mangrove spots", 2 * FPS, 0.1, 120, 108, 96},
        {"trash", 90, 0.2, 90, 72, 54},
        {"reef boats, a drawn wait", 5 * FPS, 0.1, 300, 270, 240},
        // 4.5 frames off rounds to 4 (half to even), not 5
        {"a half frame rounds to even", 45, 0.1, 45, 41, 36},
    };
    for (const Case& k : cases) {
        EXPECT_EQ(shorter_per_difficulty(k.frames, 0, k.cut), k.easy) << k.kind;
        EXPECT_EQ(shorter_per_difficulty(k.frames, 1, k.cut), k.medium) << k.kind;
        EXPECT_EQ(shorter_per_difficulty(k.frames, 2, k.cut), k.hard) << k.kind;
    }
    // no mission selected (stage_selected NONE) reads as the easy wait
    EXPECT_EQ(shorter_per_difficulty(120, stage_difficulty(NONE), 0.2), 120);
}

TEST(Campaign, ContinentTablesReadAnythingUnknownAsAsia) {
    struct Case {
        int continent;
        int row;
        const char* first_goal;
    };
    const Case cases[] = {{0, 0, "EXTINGUISH"}, {1, 1, "SAVE"}, {2, 2, "PLANT"}, {NONE, 0, "EXTINGUISH"}, {3, 0, "EXTINGUISH"}};
    for (const Case& k : cases) {
        EXPECT_EQ(continent_row(k.continent), k.row) << k.continent;
        static const char* const kTags[] = {"asia", "na", "sa"};
        EXPECT_STREQ(continent_info(k.continent).tag, kTags[k.row]) << k.continent;
        // Compared with the map of the row expected, so NONE and 3 must give Asia's map as well as
        // its tag and goal word.
        EXPECT_EQ(continent_info(k.continent).map, continent_info(k.row).map) << k.continent;
        EXPECT_STREQ(goal_word(k.continent, 0), k.first_goal) << k.continent;
    }
    EXPECT_STREQ(goal_word(1, 2), "EXTINGUISH");  // North America's fires
    EXPECT_STREQ(goal_word(2, 2), "RESCUE");
}
