// The factory mission: spawning clouds and water, the six cloud slots, taps on clouds and chutes,
// drain and regain, the paused easing and the end.
#include <gtest/gtest.h>

#include <cstdlib>
#include <fstream>
#include <nlohmann/json.hpp>
#include <set>
#include <string>
#include <variant>
#include <vector>

#include "mission_util.h"
#include "missions/game_object.h"
#include "na_util.h"

using namespace eco;
using eco::test::enter_mission;
using eco::test::has;
using eco::test::Harness;
using eco::test::started;

namespace {

// The drawn water level of each chute, which eases towards the on/off flag in chutes() instead of
// jumping with it.
std::vector<double>& water(Harness& h) { return std::get<std::vector<double>>(h.c().openVariableA); }
// One flag per chute, non-zero while it runs. Drain and taps go by this flag, not by the eased
// level in water().
std::vector<double>& chutes(Harness& h) { return std::get<std::vector<double>>(h.c().openVariableB); }
// Each entry holds the id of the cloud in that slot, or NONE when the slot is free.
std::vector<int>& slots(Harness& h) { return std::get<IdList>(h.c().openVariableC).v; }

// Settled on the factory with the spawn clock held far back, so only the test adds pollution.
void quiet_factory(Harness& h, int index = 1, int status = 1) {
    enter_mission(h, 1, index, status);
    h.settle();
    // The counter climbs by one a frame, so no spawn comes within a test's length. Clearing a
    // cloud or a chute sets it to 0, and from then on the normal interval counts again.
    h.c().counterA = -100000;
}

// A settled cloud in a slot, placed where the test wants it.
oGame& cloud_in_slot(Harness& h, int slot, double x, double y, int clicks) {
    // A new cloud's target is the point it is made at, so it stays put unless the test changes xTo
    // or yTo.
    oGame& g = create_game_object(h.c(), x, y, oGame::TYPE_CLOUD);
    g.clicks = clicks;
    // Scale and alpha start at their resting values, which spares the tests the growing and fading
    // of a fresh cloud.
    g.scale = 1;
    g.alpha = (clicks > 0 ? clicks : 1) / 3.0;  // no taps left: just after the last one
    // Registers the cloud as the mission's own spawn does. Without this the slot would count as
    // free while its cloud is in the world.
    slots(h)[static_cast<std::size_t>(slot)] = g.id;
    return g;
}

}  // namespace

TEST(NaPollution, EntryFrameClearsChutesAndSlots) {
    Harness h;
    enter_mission(h, 1, 1);
    EXPECT_EQ(water(h), std::vector<double>(3, 0.0));
    EXPECT_EQ(chutes(h), std::vector<double>(3, 0.0));
    EXPECT_EQ(slots(h), std::vector<int>(6, NONE));
}

TEST(NaPollution, SpawnPaceAndDrainByDifficulty) {
    struct Case {
        // Index 7, for example, spawns every 72 frames and pays 0.02 for the one polluter plus
        // 0.02 extra, 0.04 a frame.
        int index, interval;
        double extra;
    } cases[] = {{1, 120, 0}, {4, 96, 0.01}, {7, 72, 0.02}};
    for (const Case& k : cases) {
        Harness h(4);
        enter_mission(h, 1, k.index);
        // A spawn is either a cloud or a running chute, depending on the seed, so both are counted
        // together.
        auto polluters = [&] {
            int n = h.c().world.count(Kind::oGame);
            for (double r : chutes(h)) n += r != 0 ? 1 : 0;
            return n;
        };
        h.steps(k.interval - 1);
        EXPECT_EQ(polluters(), 0) << k.index;
        h.step();
        EXPECT_EQ(polluters(), 1) << k.index;
        EXPECT_EQ(h.c().stage_life, 100) << "counted before the spawn";
        // The drain is worked out before the spawn within a frame, so a new polluter costs nothing
        // until this next one.
        h.step();
        EXPECT_DOUBLE_EQ(h.c().stage_life, 100 - 0.02 - k.extra) << k.index;
    }
}

TEST(NaPollution, AtMostSixCloudsEachFromTheFactoryToItsSlot) {
    Harness h(17);
    enter_mission(h, 1, 7);
    h.c().stage_life = 1e9;  // long enough to fill the sky
    h.c().stage_timer = 1e9;
    std::set<int> seen;
    // At an interval of 72 this leaves room for about 41 spawns, against nine places to fill: six
    // slots and three chutes.
    for (int f = 0; f < 3000; ++f) {
        h.step();
        ASSERT_LE(h.c().world.count(Kind::oGame), 6);
        std::set<int> distinct;
        for (int s = 0; s < 6; ++s) {
            const int id = slots(h)[static_cast<std::size_t>(s)];
            if (id == NONE) continue;
            distinct.insert(id);
            oGame* g = h.c().world.find_as<oGame>(id);
            ASSERT_NE(g, nullptr);
            // The target column belongs to the slot, not to the order of spawning.
            EXPECT_EQ(g->xTo, std::vector<double>({190, 480, 800, 1080, 1400, 1700})[static_cast<std::size_t>(s)]);
            // The insert succeeds only the first time an id turns up, so the block runs once per
            // cloud, on the frame it appears.
            if (seen.insert(id).second) {
                // made this frame, not yet stepped
                EXPECT_EQ(g->y, 540);
                // The start is spread over 192 units either side of the canvas centre, 960.
                EXPECT_GE(g->x, 768);
                EXPECT_LE(g->x, 1152);
                EXPECT_EQ(g->scale, 0);
            }
        }
        // The sizes differ if two slots share an id or if a cloud has no slot, so this one check
        // covers both.
        ASSERT_EQ(distinct.size(), static_cast<std::size_t>(h.c().world.count(Kind::oGame)));
    }
    EXPECT_EQ(h.c().world.count(Kind::oGame), 6);
    EXPECT_EQ(chutes(h), std::vector<double>(3, 1.0));
}

TEST(NaPollution, LastTapFadesForSixUpdatesStillBlockingItsSlot) {
    Harness h;
    quiet_factory(h);
    oGame& g = cloud_in_slot(h, 2, 800, 300, 1);
    // Copied now because g refers to a destroyed object once the fade is over.
    const int id = g.id;
    h.steps(100);  // settle at 1/3
    started(h);
    h.move(800, 300);
    h.down();
    h.step();
    h.up();
    EXPECT_EQ(g.clicks, 0);
    // The last tap resets the counter from far below zero to 0 and the frame adds 1. The spawn
    // clock runs again, but the few frames left are far short of 120.
    EXPECT_EQ(h.c().counterA, 1);
    EXPECT_TRUE(has(started(h), "snd_game_planted"));
    // The press frame is not one of the six updates: the cloud outlives five more steps and goes
    // on the next.
    for (int i = 1; i <= 5; ++i) {
        const double life = h.c().stage_life;
        h.step();
        ASSERT_TRUE(h.c().world.exists(id)) << i;
        EXPECT_EQ(slots(h)[2], id);
        EXPECT_NEAR(h.c().stage_life, life - 0.02, 1e-9) << "a fading cloud still pollutes";
    }
    h.step();
    EXPECT_FALSE(h.c().world.exists(id));
    // The slot is freed in the same step in which the cloud disappears.
    EXPECT_EQ(slots(h)[2], NONE);
}

TEST(NaPollution, TapsOnCloudsAndChutes) {
    struct Case {
        const char* what;
        int clicks;          // of a cloud over chute 0's point; 0: none there
        bool fading;         // the cloud has no taps left
        double x, y;         // the press
        int clicks_after;
        bool chute_runs;
        // 51 means the counter merely ran on from 50; 1 means it was reset to 0 and then counted.
        // A tap that leaves the cloud with taps to go does not reset it.
        int counter_after;   // counterA 50 before the press frame
        const char* sound;   // "" none
    } cases[] = {
        {"cloud over the chute takes the tap", 3, false, 310, 900, 2, true, 51, "snd_game_smokedamage"},
        {"last tap restarts the interval", 1, false, 310, 900, 0, true, 1, "snd_game_planted"},
        {"a fading cloud still shields the chute", 0, true, 310, 900, 0, true, 51, ""},
        {"running chute stops", 0, false, 310 + 190, 900, 0, false, 1, "snd_game_planted"},
        {"beyond the chute's circle", 0, false, 310 + 200, 900, 0, true, 51, ""},
    };
    for (const Case& k : cases) {
        Harness h;
        quiet_factory(h);
        chutes(h)[0] = 1;
        // Keeps the id, not the reference, so the cloud can be looked up again after the step. A
        // fading cloud is still there, as one update does not finish the fade.
        const int id = (k.clicks > 0 || k.fading) ? cloud_in_slot(h, 0, 310, 900, k.clicks).id : NONE;
        h.c().counterA = 50;
        started(h);
        h.move(k.x, k.y);
        h.down();
        h.step();
        h.up();
        if (id != NONE) {
            oGame* g = h.c().world.find_as<oGame>(id);
            ASSERT_NE(g, nullptr) << k.what;
            EXPECT_EQ(g->clicks, k.clicks_after) << k.what;
        }
        EXPECT_EQ(chutes(h)[0] != 0, k.chute_runs) << k.what;
        EXPECT_EQ(h.c().counterA, k.counter_after) << k.what;
        const auto s = started(h);
        // An empty string stands for a press that must stay silent.
        if (*k.sound) {
            EXPECT_TRUE(has(s, k.sound)) << k.what;
        }
        // Checked both ways, so a stray tap sound fails the silent cases too.
        EXPECT_EQ(has(s, "snd_game_planted") || has(s, "snd_game_smokedamage"), *k.sound != 0) << k.what;
    }
}

TEST(NaPollution, RegainOnlyWhenClean) {
    struct Case {
        // A clean sky adds 0.02 a frame below 100 and nothing at 100. A bar above 100 comes down
        // by the same step, 100.01 to 99.99, and is not cut to exactly 100.
        double life;
        bool chute;
        double after;
    } cases[] = {
        {50, false, 50.02},
        {100, false, 100},
        {100.01, false, 99.99},
        {50, true, 49.98},  // polluted: drain, no regain
    };
    for (const Case& k : cases) {
        Harness h;
        quiet_factory(h);
        chutes(h)[1] = k.chute ? 1 : 0;
        h.c().stage_life = k.life;
        h.step();
        EXPECT_NEAR(h.c().stage_life, k.after, 1e-9) << k.life << (k.chute ? " polluted" : " clean");
    }
}

TEST(NaPollution, CloudsAndWaterEaseUnderThePause) {
    Harness h;
    quiet_factory(h);
    oGame& g = cloud_in_slot(h, 5, 900, 540, 1);
    // A target away from the cloud's place gives it a distance to glide, so movement under the
    // pause can be seen.
    g.xTo = 1700;
    g.yTo = 400;
    chutes(h)[2] = 1;
    h.tap(1770, 150);
    ASSERT_EQ(h.c().screenB, overlay::pause);
    ASSERT_TRUE(h.c().paused);
    // Taken after the pause has opened, as the frames of the tap may still have counted.
    const double timer = h.c().stage_timer, life = h.c().stage_life, counter = h.c().counterA;
    const double x0 = g.x, w0 = water(h)[2];
    h.step();
    // Each update covers a tenth of the distance left, paused or not.
    EXPECT_NEAR(g.x, x0 + (1700 - x0) * 0.1, 1e-9);
    EXPECT_NEAR(water(h)[2], w0 + (1 - w0) * 0.1, 1e-9);
    // A cloud cleared just before the pause fades out and goes, freeing nothing until play resumes.
    g.clicks = 0;
    const int id = g.id;
    h.steps(40);
    EXPECT_FALSE(h.c().world.exists(id));
    // The slot still names a cloud that is gone. Code that looks up slot ids during a pause must
    // expect to find nothing.
    EXPECT_EQ(slots(h)[5], id);
    h.tap(1110, 900);  // the running chute, while paused
    EXPECT_EQ(chutes(h)[2], 1);
    EXPECT_EQ(h.c().stage_timer, timer);
    EXPECT_EQ(h.c().stage_life, life);
    EXPECT_EQ(h.c().counterA, counter);
}

TEST(NaPollution, EmptyBarOnTheLastFrameStillWins) {
    struct Case {
        double life;
        int overlay;
    } cases[] = {{0.05, overlay::complete}, {0.03, overlay::failed}};
    for (const Case& k : cases) {
        Harness h;
        quiet_factory(h, 1, 2);
        // One running chute drains 0.02 a frame and keeps the sky from counting as clean, so 0.05
        // lasts until the time-up frame and 0.03 falls one frame short.
        chutes(h)[0] = 1;
        h.c().stage_timer = 2;
        h.c().stage_life = k.life;
        h.steps(3);
        EXPECT_EQ(h.c().screenB, k.overlay) << k.life;
    }
}

// A whole hard mission: a player who keeps clearing the sky and the water wins and opens the
// next mission; one who never taps loses.
TEST(NaPollution, WholeMissionPlayedOrLeftAlone) {
    for (const bool plays : {true, false}) {
        Harness h(41);
        enter_mission(h, 1, 7, 2);
        h.settle();
        // Cleared first, so the 1 expected after a win must have been set by that win.
        h.c().stage_status_na[8] = 0;
        int f = 0;
        for (; f < 50 * FPS && h.c().screenB == NONE; ++f) {
            bool pressed = false;
            if (plays && f % 8 == 0) {
                // The visit goes through all clouds, so the flag is what limits it to one press.
                // Clouds without taps left are passed over, since pressing them does nothing.
                h.c().world.each<oGame>([&](oGame& g) {
                    if (!pressed && g.clicks > 0) {
                        h.move(g.x, g.y);
                        pressed = true;
                    }
                });
                // Chutes get their turn only when no cloud can be tapped; they lie 400 apart, at x
                // 310, 710 and 1110.
                for (int k = 0; k < 3 && !pressed; ++k)
                    if (chutes(h)[static_cast<std::size_t>(k)] != 0) {
                        h.move(310 + 400 * k, 900);
                        pressed = true;
                    }
            }
            if (pressed) {
                h.down();
            } else {
                h.up();
            }
            h.step();
        }
        h.steps(5);
        if (plays) {
            EXPECT_EQ(h.c().screenB, overlay::complete);
            EXPECT_GE(f, 40 * FPS - 60);
            EXPECT_EQ(h.c().stage_status_na[8], 1);
            EXPECT_GE(h.c().star_progress_na[7], 2);
        } else {
            EXPECT_EQ(h.c().screenB, overlay::failed);
        }
    }
}

// The real binary, from the title to the factory: the state dump carries the three working lists
// and the clouds' own fields.
TEST(NaPollution, RunnerDumpShowsTheListsAndClouds) {
    eco::test::TempDir dir;
    // The save must be in place before the program starts. It has the second North America mission
    // already open, so the script can go straight to it.
    std::filesystem::create_directories(dir.path / "save");
    std::ofstream(dir.path / "save" / "savedata.json")
        << R"({"play_name":"ANA","tut_last_check":56,"stage_stat_asia":[2,2,2,2,2,2,2,2,2],)"
           R"("stage_stat_na":[2,1,0,0,0,0,0,0,0]})";
    // Each line is a frame number and an action. The gaps leave time for screens to change, and
    // the long wait before the dump lets clouds gather.
    const std::string script =
        "30 tap 960 723.6\n"    // title: play
        "70 tap 1556 930\n"     // lobby: globe
        "110 tap 1344 842.4\n"  // the card right of Asia
        "200 tap 960 842.4\n"   // enter North America
        "300 tap 820 255\n"     // mission 2
        "320 tap 1478.4 831.6\n"  // play
        "900 dump\n";
    const std::string s = (dir.path / "script.txt").string(), d = (dir.path / "dump.jsonl").string();
    std::ofstream(s) << script;
    // The dummy driver lets SDL run without a sound device. Leak detection is off because a leak
    // report would change the exit code, which is checked below.
    const std::string cmd = std::string("SDL_AUDIODRIVER=dummy ASAN_OPTIONS=detect_leaks=0 ") + ECO_GAME_BINARY +
                            " --headless --frames 901 --seed 3 --script " + s + " --dump " + d + " --save-dir " +
                            (dir.path / "save").string() + " 2>/dev/null";
    ASSERT_EQ(std::system(cmd.c_str()), 0);
    std::ifstream in(d);
    std::string line;
    ASSERT_TRUE(std::getline(in, line));
    const nlohmann::json j = nlohmann::json::parse(line);
    // Stops here if a tap missed its button, since the checks below mean nothing on another
    // screen.
    ASSERT_EQ(j["screenA"], screen::mission);
    ASSERT_EQ(j["stage_selected"], 1);
    EXPECT_EQ(j["openVariableA"].size(), 3u);
    EXPECT_EQ(j["openVariableB"].size(), 3u);
    ASSERT_EQ(j["openVariableC"].size(), 6u);
    const auto& clouds = j["instances"]["oGame"];
    // Without at least one cloud the loop below would pass without checking anything.
    ASSERT_GT(clouds.size(), 0u);
    std::set<int> in_slots;
    for (const auto& id : j["openVariableC"])
        if (id != NONE) in_slots.insert(id.get<int>());
    for (const auto& g : clouds) {
        EXPECT_EQ(g["type"], 0);
        // The script taps nothing once the mission runs, so no cloud can have used up its taps.
        EXPECT_GE(g["clicks"].get<int>(), 1);
        EXPECT_EQ(g["clicksMax"], 3);
        EXPECT_TRUE(g.contains("xTo") && g.contains("alpha") && g.contains("scale"));
        EXPECT_TRUE(in_slots.count(g["id"].get<int>())) << "every cloud holds a slot";
    }
}
