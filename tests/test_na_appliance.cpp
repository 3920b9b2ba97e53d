// The appliance mission: switch-on pace, drain, switching off, the hit circles, pause and the end.
#include <gtest/gtest.h>

#include <variant>
#include <vector>

#include "campaign/campaign.h"
#include "mission_util.h"
#include "na_util.h"

using namespace eco;
using eco::test::enter_mission;
using eco::test::has;
using eco::test::Harness;
using eco::test::started;

namespace {

// The reference goes straight into the mission's own list, so writing to it sets up a situation
// the next frame acts on. std::get throws if the variant holds another type, so the mission must
// have run its entry frame first.
std::vector<double>& states(Harness& h) { return std::get<std::vector<double>>(h.c().openVariableA); }
// Every non-zero entry counts as on.
int running(Harness& h) {
    int n = 0;
    for (double s : states(h)) n += s != 0 ? 1 : 0;
    return n;
}

void appliance_mission(Harness& h, int index = 0, int status = 1) {
    enter_mission(h, 1, index, status);
    h.settle();
}

}  // namespace

TEST(NaAppliance, EntryFrameSwitchesEverythingOff) {
    Harness h;
    // No settling here: the checks read what the entry frame itself leaves behind.
    enter_mission(h, 1, 0);
    EXPECT_EQ(states(h), std::vector<double>(5, 0.0));
    EXPECT_EQ(h.c().stage_life, 100);
    EXPECT_EQ(h.c().stage_score_max, 3);
}

TEST(NaAppliance, SwitchOnPaceAndDrainByDifficulty) {
    struct Case {
        // The interval is in frames. The extra is a drain charged once a frame while something
        // runs, not once per appliance. With three running at index 6 a frame costs 3 * 0.02 +
        // 0.02 = 0.08.
        int index, interval;
        double extra;
    } cases[] = {{0, 120, 0}, {3, 84, 0.01}, {6, 48, 0.02}};
    for (const Case& k : cases) {
        Harness h(3);
        enter_mission(h, 1, k.index);
        // The result is dropped: the call is there so that the later check sees only sounds
        // started from here on.
        started(h);
        // The block saw counterA 0 on the entry frame, so the n-th frame after it sees n.
        h.steps(k.interval - 1);
        EXPECT_EQ(running(h), 0) << k.index;
        EXPECT_EQ(h.c().stage_life, 100) << "nothing runs, nothing drains";
        h.step();
        EXPECT_EQ(running(h), 1) << k.index;
        EXPECT_TRUE(has(started(h), "snd_game_switch"));
        // The drain comes after the switch-on within a frame, so the new appliance is charged at
        // once: at index 6 the bar reads 100 - 0.02 - 0.02 = 99.96.
        EXPECT_DOUBLE_EQ(h.c().stage_life, 100 - 0.02 - k.extra) << k.index;
        // Three running at once separates the cost per appliance from the flat extra, which a
        // single one cannot do.
        states(h) = {1, 1, 1, 0, 0};
        const double before = h.c().stage_life;
        h.step();
        EXPECT_NEAR(h.c().stage_life, before - 3 * 0.02 - k.extra, 1e-9) << k.index;
    }
}

TEST(NaAppliance, AllRunningPicksRepeatEveryFiveFramesSilently) {
    Harness h(11);
    appliance_mission(h);
    states(h) = std::vector<double>(5, 1.0);
    // The counter starts at the full interval for index 0, so the first step already makes a pick.
    h.c().counterA = 120;
    started(h);
    const double life0 = h.c().stage_life;
    // Thirty frames hold six picks. Each lands on an appliance that is already on, so it plays no
    // sound and puts the counter back only five frames, not to 0.
    for (int f = 0; f < 30; ++f) {
        h.step();
        // a pick sets 115, the frame adds 1; then four quiet frames
        EXPECT_EQ(h.c().counterA, 116 + f % 5) << "frame " << f;
    }
    EXPECT_FALSE(has(started(h), "snd_game_switch"));
    EXPECT_EQ(states(h), std::vector<double>(5, 1.0));
    EXPECT_NEAR(h.c().stage_life, life0 - 30 * 5 * 0.02, 1e-9);
}

TEST(NaAppliance, SwitchingOffRestartsTheInterval) {
    Harness h(5);
    appliance_mission(h);
    states(h) = {0, 0, 1, 0, 0};
    // Close to the interval of 120: if the tap did not reset the counter, the next switch-on would
    // come within some 20 frames and the check after 119 would fail.
    h.c().counterA = 100;
    started(h);
    h.move(1100, 200);
    h.down();
    h.step();
    EXPECT_EQ(states(h), std::vector<double>(5, 0.0));
    // The tap sets the counter to 0 and the same frame then adds 1.
    EXPECT_EQ(h.c().counterA, 1);
    EXPECT_TRUE(has(started(h), "snd_game_planted"));
    h.up();
    // These frames see the counter at 1 to 119, one short of the interval; the step after them
    // sees 120 and switches something on.
    h.steps(119);
    EXPECT_EQ(running(h), 0);
    h.step();
    EXPECT_EQ(running(h), 1) << "a full interval after the tap";
}

TEST(NaAppliance, TapsCountWithinTheHitCircleOnly) {
    // Points just inside and just outside pin the radius at about 160, sideways on one appliance
    // and downwards on another.
    struct Case {
        double x, y;
        bool hits;
    } cases[] = {
        {1100 + 150, 200, true},   // beside the air conditioner's picture, still in its circle
        {1100 + 161, 200, false},
        {250, 730 + 159, true},
        {250, 730 + 161, false},
        {960, 900, false},  // empty floor
    };
    for (const Case& k : cases) {
        Harness h;
        appliance_mission(h);
        states(h) = std::vector<double>(5, 1.0);
        // Well below the interval, so no switch-on can disturb the count of running appliances.
        h.c().counterA = 50;
        h.tap(k.x, k.y);
        EXPECT_EQ(running(h), k.hits ? 4 : 5) << k.x << "," << k.y;
        // A tap takes two frames. A miss counts 50 to 52; a hit resets to 0 on the press and
        // counts to 2.
        EXPECT_EQ(h.c().counterA, k.hits ? 2 : 52) << k.x << "," << k.y;
    }
    // A press on an appliance that is off changes nothing.
    Harness h;
    appliance_mission(h);
    h.c().counterA = 50;
    started(h);
    h.tap(1160, 530);
    EXPECT_EQ(running(h), 0);
    EXPECT_EQ(h.c().counterA, 52);
    EXPECT_FALSE(has(started(h), "snd_game_planted"));
}

TEST(NaAppliance, ElectricityNeverRises) {
    Harness h(21);
    appliance_mission(h, 6);
    // Points and list entries share their order: xs[i], ys[i] lies on the appliance of
    // states(h)[i].
    const double xs[] = {250, 625, 1100, 1160, 1730}, ys[] = {730, 360, 200, 530, 560};
    double last = h.c().stage_life;
    for (int f = 0; f < 40 * FPS && h.c().screenB == NONE; ++f) {
        // One press every 29 frames, going round the five appliances in turn. The release on the
        // frames between makes each one a new press.
        if (f % 29 == 0) {
            const int i = (f / 29) % 5;
            h.move(xs[i], ys[i]);
            h.down();
        } else {
            h.up();
        }
        h.step();
        // Equality is allowed, since the bar stands still while everything is off.
        ASSERT_LE(h.c().stage_life, last) << "frame " << f;
        last = h.c().stage_life;
    }
}

TEST(NaAppliance, EmptyBarOnTheLastFrameStillWins) {
    struct Case {
        double life;
        int overlay;
    } cases[] = {
        {0.05, overlay::complete},  // runs out on the time-up frame: the score comes first
        {0.03, overlay::failed},    // runs out a frame before
    };
    for (const Case& k : cases) {
        Harness h;
        appliance_mission(h, 0, 2);
        states(h) = {1, 0, 0, 0, 0};
        // Keeps a second appliance from switching on within the three frames, which would drain
        // the bar faster than the cases reckon with.
        h.c().counterA = 0;
        h.c().stage_timer = 2;
        // One appliance costs 0.02 a frame. From 0.05 the bar reads 0.03, then 0.01, and runs out
        // on the third frame; from 0.03 it runs out on the second.
        h.c().stage_life = k.life;
        h.steps(3);
        EXPECT_EQ(h.c().screenB, k.overlay) << k.life;
        EXPECT_LE(h.c().stage_life, 0.01);
    }
}

TEST(NaAppliance, PauseFreezesSwitchingDrainAndTaps) {
    Harness h(9);
    appliance_mission(h);
    states(h) = {0, 1, 0, 0, 0};
    h.c().counterA = 0;
    h.tap(1770, 150);
    ASSERT_EQ(h.c().screenB, overlay::pause);
    // Read only once the pause is open, because the frames of the tap itself may still drain the
    // bar and run the timer.
    const double life = h.c().stage_life;
    const double timer = h.c().stage_timer;
    // Far past the interval, so a switching step that still ran under the pause would show on the
    // very next frame.
    h.c().counterA = 500;
    started(h);
    h.steps(30);
    // This appliance is on, so outside the pause the tap would switch it off.
    h.tap(625, 360);
    EXPECT_EQ(states(h), (std::vector<double>{0, 1, 0, 0, 0}));
    EXPECT_EQ(h.c().stage_life, life);
    EXPECT_EQ(h.c().stage_timer, timer);
    EXPECT_EQ(h.c().counterA, 500);
    EXPECT_FALSE(has(started(h), "snd_game_switch"));
}

TEST(NaAppliance, RestartBuildsTheListAgain) {
    Harness h;
    appliance_mission(h);
    states(h) = std::vector<double>(5, 1.0);
    stage_reset(h.c());
    for (int i = 0; i < 30; ++i) {
        h.step();
        // The type is checked on every frame, since a reader using std::get would throw if the
        // restart left another type there even briefly.
        ASSERT_TRUE(std::holds_alternative<std::vector<double>>(h.c().openVariableA));
    }
    EXPECT_EQ(states(h), std::vector<double>(5, 0.0));
}

// A whole hard mission: a player who keeps switching things off wins and opens the next mission;
// one who never taps runs out of electricity.
TEST(NaAppliance, WholeMissionPlayedOrLeftAlone) {
    const double xs[] = {250, 625, 1100, 1160, 1730}, ys[] = {730, 360, 200, 530, 560};
    for (const bool plays : {true, false}) {
        Harness h(31);
        appliance_mission(h, 6, 2);
        // Closed by hand, so that a 1 here at the end can only come from winning.
        h.c().stage_status_na[7] = 0;
        int f = 0;
        for (; f < 50 * FPS && h.c().screenB == NONE; ++f) {
            int target = NONE;
            // Looks for a target on every tenth frame only. The loop does not stop at the first
            // match, so the running appliance with the highest index is taken.
            for (int i = 0; i < 5 && plays && f % 10 == 0; ++i)
                if (states(h)[static_cast<std::size_t>(i)] != 0) target = i;
            if (target != NONE) {
                h.move(xs[target], ys[target]);
                h.down();
            } else {
                h.up();
            }
            h.step();
        }
        // Gives the outcome a few frames to be recorded after the overlay opens.
        h.steps(5);
        if (plays) {
            EXPECT_EQ(h.c().screenB, overlay::complete);
            // The margin of 60 frames allows for timer already spent while settling.
            EXPECT_GE(f, 40 * FPS - 60) << "won by lasting out the timer";
            EXPECT_EQ(h.c().stage_status_na[7], 1);
            EXPECT_GE(h.c().star_progress_na[6], 2);
        } else {
            EXPECT_EQ(h.c().screenB, overlay::failed);
            EXPECT_EQ(h.c().stage_status_na[7], 0);
        }
    }
}
