// The overlay machinery: set-up frame, entry countdown, the first frame a button reacts, and
// the clean-up after closing.
#include <gtest/gtest.h>

#include "harness.h"

using namespace eco;
using eco::test::Harness;

namespace {

// RESUME of the pause overlay: the plainest overlay button there is.
constexpr double kResumeX = 960;

double resume_y(Harness& h) { return h.button(0)->y; }

}  // namespace

TEST(OverlayCycle, SetUpRunsOnTheOpeningFrame) {
    Harness h;
    h.settle();
    h.c().screenB = overlay::pause;
    h.step();
    EXPECT_EQ(h.c().counterB, h.c().cMax - 1);
    ASSERT_NE(h.button(0), nullptr);
    EXPECT_EQ(h.button(0)->screenLevel, overlay::pause);
    EXPECT_EQ(h.button(0)->txt, "RESUME");
}

TEST(OverlayCycle, ButtonsFirstReactOnTheFrameAfterTheCountdownEnds) {
    // Counting the opening frame as 1, a press is ignored on frames 1 .. cMax and taken on cMax + 1.
    const int cmax = FPS / 4;
    int first_taken = -1;
    for (int n = 1; n <= cmax + 3 && first_taken < 0; ++n) {
        Harness h;
        h.settle();
        h.c().screenB = overlay::pause;
        h.c().paused = true;
        h.step();  // frame 1
        h.move(kResumeX, resume_y(h));
        h.steps(n - 1);  // frames run so far: n; the press lands on frame n + 1
        h.down();
        h.step();
        if (h.c().screenB == NONE) first_taken = n + 1;
        else EXPECT_EQ(h.button(0)->state, 1) << "no pulse before the countdown ends, frame " << n + 1;
    }
    EXPECT_EQ(first_taken, cmax + 1);
}

TEST(OverlayCycle, ClosedOverlayKeepsItsButtonsForThatFrameOnly) {
    Harness h;
    h.settle();
    h.c().screenB = overlay::pause;
    h.c().paused = true;
    h.steps(h.c().cMax + 1);
    h.move(kResumeX, resume_y(h));
    h.down();
    h.step();
    ASSERT_EQ(h.c().screenB, NONE);
    EXPECT_FALSE(h.c().paused);
    EXPECT_NE(h.button(0), nullptr) << "still there on the closing frame";
    h.up();
    h.step();
    EXPECT_EQ(h.button(0), nullptr);
    EXPECT_EQ(h.c().counterB, h.c().cMax) << "held at cMax while no overlay is open";
}

TEST(OverlayCycle, HandOverRunsTheNewSetUpOnTheNextFrame) {
    Harness h;
    h.settle();
    h.c().screenB = overlay::pause;
    h.steps(h.c().cMax + 2);
    // hand over to the same kind of overlay: set-up again on the next frame
    h.c().world.destroy_all(Kind::oButton);
    h.c().counterB = h.c().cMax;
    h.step();
    EXPECT_EQ(h.c().counterB, h.c().cMax - 1);
    EXPECT_NE(h.button(0), nullptr);
}

TEST(OverlayCycle, ScreenSwitchClosesTheOverlay) {
    Harness h;
    h.settle();
    h.c().screenB = overlay::pause;
    h.step();
    h.c().screenA_to = screen::lobby;
    h.c().player_name = "KAI";
    h.steps(h.c().fadeMax);
    EXPECT_EQ(h.c().screenA, screen::lobby);
    EXPECT_EQ(h.c().screenB, NONE);
    h.step();
    EXPECT_EQ(h.button(0)->screenLevel, screen::lobby) << "only the lobby's own buttons remain";
}
