// One-switch play: the bot presses a single key when the scanning ring rests where it wants.
#include <gtest/gtest.h>

#include <cstdio>
#include <iostream>

#include "dev/bot.h"
#include "mission_util.h"

using namespace eco;

namespace {

struct Result {
    bool won = false;
    double score = 0, target = 0;
};

// One attempt at a mission, from its start to its result, through the given hands.
Result attempt(BotHands hands, int continent, int index, double pace, std::uint64_t seed) {
    test::Harness h(seed);
    test::enter_mission(h, continent, index);
    AccessOptions a;
    a.scan_seconds = hands == BotHands::Switch ? pace : 0;
    h.c().keyptr.set_options(a);
    BotOptions o;
    o.hands = hands;
    Bot bot(o);
    oControl& c = h.c();
    for (int f = 0; f < 130 * FPS && (c.screenB == NONE || c.screenB == overlay::pause); ++f) {
        bot.before_frame(c, *h.platform);
        h.step();
    }
    return {c.screenB == overlay::mission_fact || c.screenB == overlay::complete, c.stage_score, c.stage_score_max};
}

}  // namespace

TEST(SwitchPlay, TheSwitchAloneWinsEveryKindOfMissionAtEasy) {
    for (int continent = 0; continent < 3; ++continent) {
        for (int kind = 0; kind < 3; ++kind) {
            const Result r = attempt(BotHands::Switch, continent, kind, AccessOptions::kScanMin, 77);
            EXPECT_TRUE(r.won) << "continent " << continent << " kind " << kind << ": " << r.score << "/" << r.target;
        }
    }
}

// The measurement behind the docs' table: which missions one switch wins, per pace.
// build/test/ecotests --gtest_also_run_disabled_tests --gtest_filter='SwitchPlay.DISABLED_*'
TEST(SwitchPlay, DISABLED_WinsPerMissionAndPace) {
    const char* names[3] = {"Asia", "North America", "South America"};
    for (double pace : {0.8, 1.5, 3.0}) {
        std::printf("pace %.1f s\n", pace);
        for (int k = 0; k < 3; ++k) {
            std::printf("  %-14s", names[k]);
            for (int i = 0; i < 9; ++i) {
                int wins = 0;
                for (std::uint64_t seed : {77u, 78u, 79u}) wins += attempt(BotHands::Switch, k, i, pace, seed).won ? 1 : 0;
                std::printf(" %d:%d/3", i + 1, wins);
            }
            std::printf("\n");
        }
    }
}
