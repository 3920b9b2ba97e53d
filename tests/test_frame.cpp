// The frame cycle: fades, entry frames, restarts, and the buttons' press rules.
#include <gtest/gtest.h>

#include "campaign/campaign.h"
#include "harness.h"

using namespace eco;
using eco::test::Harness;

namespace {

// Alpha of the full-canvas fade rectangle drawn by the last frame (0 if none).
double fade_alpha(Harness& h) {
    double a = 0;
    for (const DrawCall& d : h.platform->calls())
        if (d.type == DrawCall::Type::Rect && d.x == 0 && d.y == 0 && d.x2 == CANVAS_W && d.y2 == CANVAS_H &&
            d.color == c_black)
            a = d.alpha;
    return a;
}

}  // namespace

TEST(Frame, FirstFrameIsTheTitleEntryFrame) {
    Harness h;
    h.platform->record = true;
    h.step();
    const int F = h.c().fadeMax;
    EXPECT_EQ(F, FPS / 4);
    EXPECT_EQ(h.c().screenA, screen::title);
    EXPECT_NE(h.button(4), nullptr);
    EXPECT_NE(h.button(5), nullptr);
    EXPECT_TRUE(h.playing(music_mainmenu));
    EXPECT_NEAR(fade_alpha(h), static_cast<double>(F - 1) / F, 1e-9);
    // then it fades in, one step a frame, and no rectangle once settled
    for (int k = F - 2; k >= 1; --k) {
        h.step();
        EXPECT_NEAR(fade_alpha(h), static_cast<double>(k) / F, 1e-9);
    }
    h.step();
    EXPECT_EQ(h.c().loading, 0);
    EXPECT_EQ(fade_alpha(h), 0);
}

TEST(Frame, SwitchTakesFadeMaxFramesOutThenAnEntryFrame) {
    Harness h;
    h.settle();
    h.platform->record = true;
    const int F = h.c().fadeMax;
    h.c().screenA_to = screen::lobby;  // requested before the frame, as a press would in the previous one
    for (int k = 1; k <= F; ++k) {
        h.step();
        EXPECT_NEAR(fade_alpha(h), static_cast<double>(k) / F, 1e-9) << "fade-out frame " << k;
        EXPECT_EQ(h.c().screenA, k == F ? screen::lobby : screen::title);
    }
    // entry frame of the lobby: drawn under (F - 1) / F, the title's buttons are gone
    h.step();
    EXPECT_NEAR(fade_alpha(h), static_cast<double>(F - 1) / F, 1e-9);
    EXPECT_EQ(h.button(4), nullptr);
    EXPECT_TRUE(h.playing(music_lobby));
    EXPECT_FALSE(h.playing(music_mainmenu));
}

TEST(Frame, SwitchRequestedOnAnEntryFrameHappensAtItsEnd) {
    // Empty name and a begun tutorial: the lobby's entry frame sends the player on at once.
    Harness h;
    h.c().tutorial_progress = 2;
    h.settle();
    h.c().screenA_to = screen::lobby;
    h.steps(h.c().fadeMax);
    ASSERT_EQ(h.c().screenA, screen::lobby);
    h.platform->record = true;
    h.step();  // the lobby's entry frame
    EXPECT_EQ(h.c().screenA, screen::avatar);
    EXPECT_EQ(h.c().loading, h.c().fadeMax);
    EXPECT_NEAR(fade_alpha(h), 1.0, 1e-9);
    EXPECT_EQ(h.c().world.count(Kind::oButton), 0);
}

TEST(Frame, StageResetRestartsThroughABlackFrame) {
    Harness h;
    h.settle();
    h.c().paused = true;
    h.c().screenB = overlay::pause;
    stage_reset(h.c());
    EXPECT_EQ(h.c().loading, h.c().fadeMax + 1);
    EXPECT_FALSE(h.c().paused);
    EXPECT_EQ(h.c().screenB, NONE);
    EXPECT_EQ(h.c().stage_life, 100);  // parameters of Asia mission 1, loaded again
    h.platform->record = true;
    h.step();
    EXPECT_EQ(h.c().loading, h.c().fadeMax);
    EXPECT_NEAR(fade_alpha(h), 1.0, 1e-9);
    h.step();  // entry frame of the same screen again: its set-up made new buttons
    EXPECT_NE(h.button(4), nullptr);
    EXPECT_EQ(h.c().loading, h.c().fadeMax - 1);
}

TEST(Frame, CurrentStepStandsStillWhilePaused) {
    Harness h;
    h.steps(3);
    EXPECT_EQ(h.c().current_step, 3);
    h.c().paused = true;
    h.steps(5);
    EXPECT_EQ(h.c().current_step, 3);
}

TEST(Buttons, GrowInThenPulseAfterAPress) {
    Harness h;
    h.step();  // made at scale 0 on the entry frame
    EXPECT_EQ(h.button(4)->scale, 0);
    h.step();
    EXPECT_NEAR(h.button(4)->scale, 0.3, 1e-12);
    h.step();
    EXPECT_NEAR(h.button(4)->scale, 0.51, 1e-12);
    h.settle();
    h.steps(60);
    // cancel the switch the press requests, so the pulse can be watched
    h.move(960, 723.6);
    h.down();
    h.step();
    h.c().screenA_to = screen::title;
    EXPECT_EQ(h.button(4)->state, 5);
    EXPECT_TRUE(h.playing(snd_click));
    const double want[] = {1.05, 1.035, 1.0245};
    for (double w : want) {
        h.up();
        h.step();
        EXPECT_NEAR(h.button(4)->scale, w, 1e-9);
        EXPECT_EQ(h.button(4)->state, 1);
    }
}

TEST(Buttons, PressDuringAFadeDoesNothing) {
    Harness h;
    h.steps(2);  // still fading in
    ASSERT_GT(h.c().loading, 0);
    h.move(960, 723.6);
    h.down();
    h.step();
    EXPECT_EQ(h.c().button_last_id, NONE);
    EXPECT_EQ(h.button(4)->state, 1);
    EXPECT_FALSE(h.playing(snd_click));
    EXPECT_EQ(h.c().screenA_to, screen::title);
}

TEST(Buttons, SecondPressWhileTheClickPlaysIsSilentButPulses) {
    Harness h;
    h.settle();
    h.move(1785.6, 129.6);  // exit button: a press ends the game but the frame goes on in tests
    h.down();
    h.step();
    h.up();
    h.step();
    ASSERT_TRUE(h.playing(snd_click));
    h.platform->take_started();
    h.down();
    h.step();
    EXPECT_EQ(h.button(5)->state, 5);
    EXPECT_EQ(h.platform->take_started().size(), 0u);
}

TEST(Buttons, ScreenButtonsCannotBeHitUnderAnOverlay) {
    Harness h;
    h.settle();
    h.c().screenB = overlay::pause;
    h.c().counterB = 0;
    h.move(960, 723.6);
    h.down();
    h.step();
    EXPECT_EQ(h.c().button_last_id, NONE);
    EXPECT_FALSE(h.playing(snd_click));
}

TEST(Buttons, MirroredButtonIsHitOverItsMirroredArea) {
    Harness h;
    h.settle();
    // a picture anchored at its left edge shows the mirror plainly
    const SpriteInfo& s = Catalog::global().sprite(spr_bg_title);
    ASSERT_EQ(s.xorig, 0);
    oButton& plain = create_button(h.c(), 1000, 0, "", 77, spr_bg_title, 1, 1);
    oButton& mirrored = create_button(h.c(), 1000, 0, "", 78, spr_bg_title, 1, -1);
    EXPECT_TRUE(plain.contains(1500, 10));
    EXPECT_FALSE(plain.contains(500, 10));
    EXPECT_TRUE(mirrored.contains(500, 10));
    EXPECT_FALSE(mirrored.contains(1500, 10));
}

TEST(Buttons, HiddenAndDisabledButtonsYieldNone) {
    for (int state : {0, 4}) {
        Harness h;
        h.settle();
        h.button(4)->state = state;
        h.move(960, 723.6);
        h.down();
        h.step();
        EXPECT_EQ(h.c().button_last_id, NONE) << state;
        EXPECT_FALSE(h.playing(snd_click)) << state;
    }
}
