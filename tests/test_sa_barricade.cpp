// The sea barricade: wall layout, gap openings, drag and drop of bricks, taps, drain, and the
// completion that is seen only on the frame after the last brick.
#include <gtest/gtest.h>

#include <algorithm>
#include <variant>
#include <vector>

#include "core/helpers.h"
#include "mission_util.h"

using namespace eco;
using eco::test::enter_mission;
using eco::test::Harness;

namespace {

// A slot of the wall is one number: these three values, or a positive count of the taps a placed
// brick still needs. Built is therefore the count run down to 0.
constexpr double kIdle = -1, kGap = NONE, kBuilt = 0;
constexpr double kContainerX = 196, kContainerY = 900;

// State and position of a slot share one index. Both accessors return references, so a test can
// rewrite the wall in place. std::get throws when the variant holds another type, so call them
// once the mission is entered.
std::vector<double>& states(Harness& h) { return std::get<std::vector<double>>(h.c().openVariableB); }
std::vector<Vec2>& points(Harness& h) { return std::get<std::vector<Vec2>>(h.c().openVariableA); }
Vec2 pt(Harness& h, int i) { return points(h)[static_cast<std::size_t>(i)]; }

// Mission index of difficulty d: 1, 4, 7.
void enter(Harness& h, int d, int status = 1) { enter_mission(h, 2, 1 + 3 * d, status); }

// A fixed wall, with no opening due for a while.
void set_wall(Harness& h, std::vector<double> s) {
    states(h) = std::move(s);
    // The shortest interval is 108 frames, so a test that steps a few frames from here sees no gap
    // open by itself.
    h.c().counterA = 0;
}

// The pointer moves before the button goes down, so the press is seen at the new place, and the
// single step lets the mission handle it.
void press_at(Harness& h, double x, double y) {
    h.move(x, y);
    h.down();
    h.step();
}
// The move and the release fall in the same frame, so the drop counts at the new place.
void release_at(Harness& h, double x, double y) {
    h.move(x, y);
    h.up();
    h.step();
}
// Takes three frames: grab at the container, carry with the button held, let go.
void drag_brick_to(Harness& h, double x, double y) {
    press_at(h, kContainerX, kContainerY);
    h.move(x, y);
    h.step();
    release_at(h, x, y);
}

int interval_of(int d) { return d == 0 ? 120 : (d == 1 ? 114 : 108); }

}  // namespace

TEST(SaBarricade, WallLayoutAndStartingBricks) {
    // The slots run down a slanting line, about 82.33 across and 47.4 down from one to the next.
    const double xs[8] = {491.16, 573.49, 655.82, 738.15, 820.48, 902.81, 985.14, 1067.47};
    const double ys[8] = {538.70, 586.10, 633.50, 680.91, 728.31, 775.71, 823.11, 870.51};
    for (int d = 0; d < 3; ++d) {
        // Several seeds, because which slots start built may vary while their number may not.
        for (std::uint64_t seed : {1u, 2u, 3u, 99u}) {
            Harness h(seed);
            enter(h, d);
            int built = 0;
            for (int i = 0; i < 8; ++i) {
                EXPECT_NEAR(pt(h, i).x, xs[i], 0.01);
                EXPECT_NEAR(pt(h, i).y, ys[i], 0.01);
                const double s = states(h)[static_cast<std::size_t>(i)];
                EXPECT_TRUE(s == kIdle || s == kBuilt) << s;
                built += s == kBuilt;
            }
            // Easy 4, medium 2, hard nothing at all.
            EXPECT_EQ(built, 4 - 2 * d) << "d " << d << " seed " << seed;
            // Bricks that stand from the start do not show in the score yet: on easy four are
            // built and it still reads 0.
            EXPECT_EQ(h.c().stage_score, 0);
        }
    }
}

TEST(SaBarricade, GapsOpenOnTheDifficultyInterval) {
    for (int d = 0; d < 3; ++d) {
        Harness h(5);
        enter(h, d);
        states(h) = std::vector<double>(8, kIdle);  // counterA untouched: counted from the entry frame
        // Stops one frame short of the opening, frame 119 on easy, so the single step after it
        // pins the exact frame.
        h.steps(interval_of(d) - 1);
        EXPECT_EQ(std::count(states(h).begin(), states(h).end(), kGap), 0) << d;
        h.step();
        EXPECT_EQ(std::count(states(h).begin(), states(h).end(), kGap), 1) << d;
        // Already 1 on the frame of the opening: the count starts over and the same frame is added
        // to it.
        EXPECT_EQ(h.c().counterA, 1);
    }
}

TEST(SaBarricade, WithNoIdleSlotAPickComesEveryFiveFrames) {
    Harness h(5);
    enter(h, 1);
    set_wall(h, {kBuilt, kGap, 2, kBuilt, kBuilt, kGap, kBuilt, kBuilt});
    const std::vector<double> before = states(h);
    // 114 is the full interval on medium, so an opening is due in the next step.
    h.c().counterA = 114;
    h.step();
    // The pick finds no idle slot and puts the count back by 5, and the frame adds 1: 110. Four
    // more frames bring it to 114, when the next try is due.
    EXPECT_EQ(h.c().counterA, 114 - 5 + 1);
    h.steps(4);
    EXPECT_EQ(h.c().counterA, 114 - 5 + 5);
    EXPECT_EQ(states(h), before);
}

TEST(SaBarricade, DrainByBadSlots) {
    // The expected losses fit 0.02 for each gap or placed brick plus 0.01 times d; idle and built
    // slots cost nothing. One brick on hard takes 0.02 + 0.02 = 0.04. Eight gaps on hard would
    // take 0.18, more than the 0.05 left, so the life stops at 0.
    struct Case {
        int d;
        std::vector<double> wall;
        double life, expected;
    } cases[] = {
        {0, {kBuilt, kBuilt, kIdle, kIdle, kIdle, kIdle, kIdle, kIdle}, 80, 80},        // nothing bad
        {0, {kGap, kIdle, kIdle, kIdle, kIdle, kIdle, kIdle, kIdle}, 80, 79.98},        // one gap
        {1, {kGap, kGap, kIdle, kIdle, kIdle, kIdle, kIdle, kIdle}, 80, 79.95},         // 2 x 0.02 + 0.01
        {2, {3, kBuilt, kBuilt, kBuilt, kBuilt, kBuilt, kBuilt, kBuilt}, 80, 79.96},    // a placed brick
        {2, {kGap, kGap, kGap, kGap, kGap, kGap, kGap, kGap}, 0.05, 0},                 // never below 0
    };
    for (const Case& k : cases) {
        Harness h(3);
        enter(h, k.d);
        set_wall(h, k.wall);
        h.c().stage_life = k.life;
        h.step();
        EXPECT_NEAR(h.c().stage_life, k.expected, 1e-9) << "d " << k.d << " life " << k.life;
    }
}

TEST(SaBarricade, PausedWallStandsButMarkersPopIn) {
    Harness h(3);
    enter(h, 2);
    set_wall(h, {kGap, kIdle, kIdle, kIdle, kIdle, kIdle, kIdle, kIdle});
    // Far past the 108 frames of hard, so without the pause a second gap would open in this step.
    h.c().counterA = 500;
    h.c().stage_life = 60;
    h.c().paused = true;
    auto& scales = std::get<std::vector<double>>(h.c().openVariableC);
    scales[0] = 0;
    h.step();
    EXPECT_EQ(h.c().stage_life, 60);
    EXPECT_EQ(std::count(states(h).begin(), states(h).end(), kGap), 1);
    // Fetched anew after the step, so the check holds even if the mission replaced the vector.
    EXPECT_NEAR(std::get<std::vector<double>>(h.c().openVariableC)[0], 0.2, 1e-9);
    EXPECT_EQ(std::get<std::vector<double>>(h.c().openVariableC)[1], 0);  // idle stays at 0
}

TEST(SaBarricade, BrickIsPlacedThenTappedToBuilt) {
    Harness h(3);
    enter(h, 1);  // T = 4
    set_wall(h, {kIdle, kIdle, kGap, kIdle, kIdle, kIdle, kIdle, kIdle});
    // Silenced first, so that hearing it afterwards proves the drop played it.
    h.c().audio.audio_stop(snd_game_build);
    drag_brick_to(h, pt(h, 2).x, pt(h, 2).y);
    // The gap turns into the number of taps the brick needs, 4 on medium. Three taps leave 1 and
    // the fourth reaches kBuilt.
    EXPECT_EQ(states(h)[2], 4);
    EXPECT_TRUE(h.playing(snd_game_build));
    EXPECT_FALSE(h.c().holdA);

    for (double left : {3, 2, 1}) {
        h.tap(pt(h, 2).x, pt(h, 2).y);
        EXPECT_EQ(states(h)[2], left);
    }
    h.c().audio.audio_stop(snd_game_planted);
    h.tap(pt(h, 2).x, pt(h, 2).y);
    EXPECT_EQ(states(h)[2], kBuilt);
    EXPECT_TRUE(h.playing(snd_game_planted));
    // A built brick takes no more taps.
    h.c().audio.audio_stop(snd_game_build);
    h.tap(pt(h, 2).x, pt(h, 2).y);
    EXPECT_EQ(states(h)[2], kBuilt);
    EXPECT_FALSE(h.playing(snd_game_build));
}

TEST(SaBarricade, OverlapActsOnTheHigherSlot) {
    // Slots 3 and 4 overlap: halfway between them both circles hold the pointer.
    struct Case {
        const char* what;
        bool drag;  // drop a brick there, or else tap there
        double s3, s4, want3, want4;
        bool sound;
    } cases[] = {
        {"drop on a gap over a built slot", true, kBuilt, kGap, kBuilt, 3, true},
        {"drop where the higher slot is built", true, kGap, kBuilt, kGap, kBuilt, false},
        {"drop where the higher slot is idle", true, kGap, kIdle, kGap, kIdle, false},
        {"tap two placed bricks", false, 2, 2, 2, 1, true},
        {"tap a gap over a placed brick", false, 2, kGap, 2, kGap, false},
    };
    for (const Case& k : cases) {
        Harness h(3);
        enter(h, 0);  // T = 3
        // Slot 7 stays idle so that the wall can never be complete, which would end the mission in
        // the middle of a case.
        set_wall(h, {kBuilt, kBuilt, kBuilt, k.s3, k.s4, kBuilt, kBuilt, kIdle});
        // Neighbouring slots are about 95 apart, so this point is about 47.5 from each centre.
        const double x = (pt(h, 3).x + pt(h, 4).x) / 2, y = (pt(h, 3).y + pt(h, 4).y) / 2;
        h.c().audio.audio_stop(snd_game_build);
        if (k.drag) drag_brick_to(h, x, y);
        else h.tap(x, y);
        // Slot 3 keeps its state in all the cases. When slot 4 cannot take the action, it does not
        // pass down to slot 3, even if that one is a gap.
        EXPECT_EQ(states(h)[3], k.want3) << k.what;
        EXPECT_EQ(states(h)[4], k.want4) << k.what;
        EXPECT_EQ(h.playing(snd_game_build), k.sound) << k.what;
        EXPECT_FALSE(h.c().holdA) << k.what;
    }
}

TEST(SaBarricade, PressNearTheContainerOnlyStartsADrag) {
    Harness h(3);
    enter(h, 0);
    set_wall(h, {kIdle, kIdle, kIdle, 2, kIdle, kIdle, kIdle, kIdle});
    // Put a placed brick right on the container: the press must still only grab a brick.
    points(h)[3] = {kContainerX + 20, kContainerY};
    press_at(h, kContainerX + 20, kContainerY);
    EXPECT_TRUE(h.c().holdA);
    EXPECT_EQ(states(h)[3], 2);
    // Held across frames, dropped anywhere but a gap: nothing, and the drag is over.
    h.move(1500, 300);
    h.step();
    EXPECT_TRUE(h.c().holdA);
    release_at(h, 1500, 300);
    EXPECT_FALSE(h.c().holdA);
    // Seven slots are still idle, so the drop changed none of them.
    EXPECT_EQ(std::count(states(h).begin(), states(h).end(), kIdle), 7);
}

TEST(SaBarricade, LastBrickOnTheFrameTimeRunsOutLoses) {
    // Time left at the tap that finishes the eighth brick.
    struct Case {
        double timer;
        int overlay;
    } cases[] = {{1, overlay::complete}, {0, overlay::failed}};
    for (const Case& k : cases) {
        Harness h(3);
        enter(h, 2, 2);  // already completed: a win opens the result at once
        set_wall(h, {kBuilt, kBuilt, kBuilt, 1, kBuilt, kBuilt, kBuilt, kBuilt});
        // The tap itself works in both cases. With 1 left the next frame finds the wall whole and
        // wins; with 0 the running out of time comes first and the finished wall no longer helps.
        h.c().stage_timer = k.timer;
        press_at(h, pt(h, 3).x, pt(h, 3).y);
        EXPECT_EQ(states(h)[3], kBuilt);
        EXPECT_EQ(h.c().stage_score, 0);  // the completion is seen only on the next frame
        h.up();
        h.step();
        EXPECT_EQ(h.c().screenB, k.overlay) << "timer " << k.timer;
    }
}

TEST(SaBarricade, HardMissionPlayedThroughNeedsEightOpenings) {
    Harness h(11);
    enter(h, 2);
    int frames = 0;
    // Every frame goes through here, so frames is the true length of the mission.
    auto step = [&] {
        h.step();
        ++frames;
    };
    // The limit ends the loop when the mission is never decided, and the checks below then fail
    // instead of the test hanging.
    while (h.c().screenB == NONE && frames < 3000) {
        const auto& s = states(h);
        const auto gap = std::find(s.begin(), s.end(), kGap);
        const auto brick = std::find_if(s.begin(), s.end(), [](double v) { return v >= 1; });
        // A placed brick comes before a new gap, so one slot is finished before the next drag
        // begins.
        if (brick != s.end()) {
            const Vec2 p = pt(h, static_cast<int>(brick - s.begin()));
            h.move(p.x, p.y);
            h.down();
            step();
            h.up();
            step();
        } else if (gap != s.end()) {
            const Vec2 p = pt(h, static_cast<int>(gap - s.begin()));
            // Grabs at the container in one frame and drops on the gap in the next, with no frame
            // of carrying between.
            h.move(kContainerX, kContainerY);
            h.down();
            step();
            h.move(p.x, p.y);
            h.up();
            step();
        } else {
            step();
        }
    }
    // Either overlay stands for a win; the failed one would show that the player was too slow.
    EXPECT_TRUE(h.c().screenB == overlay::mission_fact || h.c().screenB == overlay::complete) << h.c().screenB;
    EXPECT_EQ(h.c().stage_score, 8);
    // Hard starts with nothing built, so all eight bricks need an opening, and openings are 108
    // frames apart: at least 864 frames.
    EXPECT_GE(frames, 8 * 108);
    EXPECT_GT(h.c().stage_life, 0);
}
