// The mission screen frame and its overlays: entry frame, header, timer, win and loss, pause,
// restart, and the way on after a win.
#include <gtest/gtest.h>

#include <algorithm>
#include <string>
#include <vector>

#include "campaign/campaign.h"
#include "core/helpers.h"
#include "mission_util.h"
#include "missions/fire.h"
#include "missions/reef.h"
#include "missions/trash.h"
#include "tutorial/trivia.h"

using namespace eco;
using eco::test::enter_mission;
using eco::test::Harness;

namespace {

// Looks through the recorded draw calls for text at exactly this spot. Coordinates are compared
// with ==, so a caller has to build them with the same arithmetic as the drawing code. The first
// match wins, and an empty result means no text was drawn there.
std::string text_at(Harness& h, double x, double y) {
    for (const DrawCall& d : h.platform->calls())
        if (d.type == DrawCall::Type::Text && d.x == x && d.y == y) return d.text;
    return "";
}

// Collects the frame number of each draw of one sprite, in draw order. The size therefore tells
// how often the sprite was drawn, and back() gives the copy drawn last.
std::vector<int> frames_of(Harness& h, int sprite) {
    std::vector<int> out;
    for (const DrawCall& d : h.platform->calls())
        if (d.type == DrawCall::Type::Sprite && d.sprite == sprite) out.push_back(d.frame);
    return out;
}

// Press a button of the open overlay once its entry countdown has run out.
void press_button(Harness& h, int id) {
    // The limit of 60 frames keeps a countdown that does not reach 0 from hanging the test.
    for (int i = 0; i < 60 && h.c().counterB != 0; ++i) h.step();
    h.step();  // the hit test reads counterB at the head of the frame
    oButton* b = h.button(id);
    // An ASSERT in a helper ends just the helper. The calling test runs on after a missing button,
    // and its own checks then fail as well.
    ASSERT_NE(b, nullptr) << "button " << id;
    h.tap(b->x, b->y);
}

// Enters a mission and lets the fade in finish, so that taps on the pause button count. Status 1
// is an open mission not yet won, so a win leads to the fact page first; pass 2 to get the result
// overlay straight away.
void settled_mission(Harness& h, int continent, int index, int status = 1) {
    enter_mission(h, continent, index, status);
    h.settle();
}

}  // namespace

TEST(MissionFrame, EntryFrameStartsTheMission) {
    Harness h;
    h.c().audio.audio_play(music_lobby, true);
    enter_mission(h, 0, 0);
    EXPECT_EQ(h.c().screenA, screen::mission);
    EXPECT_EQ(h.c().stage_life, 100);
    // The entry frame already takes one tick off the 60 seconds and moves counterA from 0 to 1.
    EXPECT_EQ(h.c().stage_timer, 60 * FPS - 1);
    EXPECT_EQ(h.c().stage_score_max, 8);
    EXPECT_EQ(h.c().counterA, 1);
    EXPECT_NE(h.button(9), nullptr);
    EXPECT_TRUE(h.playing(music_gameplay));
    EXPECT_FALSE(h.playing(music_lobby));
}

TEST(MissionFrame, HeaderByContinentAndKind) {
    struct Case {
        int continent, index;
        const char* header;  // "" for no header
    } cases[] = {
        {0, 0, "FIRE EXTINGUISHED : 0/8"}, {0, 1, "TRASH LEFT : 0/10"},  {0, 8, "CORAL COUNTED : 0/20"},
        {1, 2, "FIRE EXTINGUISHED : 0/8"}, {1, 0, ""},                   {1, 1, ""},
        {2, 0, ""},                        {2, 2, "ANIMALS RESCUED : 0/3"},
    };
    for (const Case& k : cases) {
        Harness h;
        enter_mission(h, k.continent, k.index);
        // Recording is switched on after entry, and the step that follows supplies the frame whose
        // draw calls are read.
        h.platform->record = true;
        h.step();
        EXPECT_EQ(text_at(h, 935, 86.4), k.header) << k.continent << "/" << k.index;
        // The banner sprite has to go together with its text: drawn once where a header is
        // expected, and not at all for the missions without one.
        EXPECT_EQ(frames_of(h, spr_header).size(), std::string(k.header).empty() ? 0u : 1u);
    }
}

TEST(MissionFrame, HeartsShowLostOnesFromTheRight) {
    Harness h;
    enter_mission(h, 0, 1);
    h.platform->record = true;
    for (double life : {3.0, 2.0, 0.0, -1.0}) {
        h.c().stage_life = life;
        // Score is held at 0 because a reached target is tested before life and would turn the
        // expected loss into a win.
        h.c().stage_score = 0;
        h.step();
        const std::vector<int> f = frames_of(h, spr_heart);
        ASSERT_EQ(f.size(), 3u);
        // Frame 0 is a heart still held and frame 1 a lost one. With life 2 the frames are 0, 0,
        // 1; with life 0 they are 1, 1, 1, and the same step opens the failed overlay.
        for (int i = 0; i < 3; ++i) EXPECT_EQ(f[static_cast<std::size_t>(i)], i >= life ? 1 : 0) << life;
        if (life <= 0) break;
    }
    EXPECT_EQ(h.c().screenB, overlay::failed);
}

TEST(MissionFrame, TimerReadOut) {
    Harness h;
    enter_mission(h, 0, 0);
    h.platform->record = true;
    struct Case {
        double timer;
        const char* shown;
    } cases[] = {{60.0 * FPS, "01:00"}, {45.0 * FPS, "00:45"}, {FPS / 2.0 + 1, "00:01"}, {FPS / 2.0 - 1, "00:00"}};
    for (const Case& k : cases) {
        h.c().stage_timer = k.timer;
        h.c().stage_life = 100;
        h.step();
        EXPECT_EQ(text_at(h, 1620, 955), k.shown) << k.timer;
    }
    // no read-out where the time is 9999 s
    Harness t;
    enter_mission(t, 0, 1);
    t.platform->record = true;
    t.step();
    EXPECT_TRUE(frames_of(t, spr_timer_bg).empty());
    EXPECT_EQ(text_at(t, 1620, 955), "");
}

TEST(MissionFrame, LostOnTheFrameAfterTimeRunsOut) {
    Harness h;
    settled_mission(h, 0, 0);
    // With no fires left and the spawn clock held far back, life cannot drain, so the loss below
    // can come from the timer alone.
    h.c().world.destroy_all(Kind::oFire);
    h.c().counterA = -1e9;
    h.c().stage_timer = 1;
    h.step();
    // The loss test runs ahead of the countdown within a frame. This step takes the timer from 1
    // to 0 after the test has passed, and the next step is the first to see 0.
    EXPECT_EQ(h.c().stage_timer, 0);
    EXPECT_EQ(h.c().screenB, NONE);
    h.step();
    EXPECT_EQ(h.c().screenB, overlay::failed);
    EXPECT_TRUE(h.c().paused);
    EXPECT_TRUE(h.playing(snd_lose));
    EXPECT_NE(h.button(4), nullptr);
    EXPECT_NE(h.button(1), nullptr);
}

TEST(MissionFrame, ScoreComesBeforeLifeAndFirstClearsGoToTheFacts) {
    // status 2: a repeat win opens the result at once; status 1: a first clear opens the fact page
    struct Case {
        int status, overlay;
    } cases[] = {{2, overlay::complete}, {1, overlay::mission_fact}};
    for (const Case& k : cases) {
        Harness h;
        settled_mission(h, 0, 1, k.status);
        h.c().stage_score = h.c().stage_score_max;
        // Target reached and life gone on the same frame: the win must take precedence, whatever
        // the status.
        h.c().stage_life = 0;
        h.step();
        EXPECT_EQ(h.c().screenB, k.overlay) << k.status;
        EXPECT_TRUE(h.c().paused);
    }
    Harness h;
    settled_mission(h, 0, 1, 2);
    h.c().stage_score = h.c().stage_score_max;
    h.step();
    // A repeat win leaves the mission's own status at 2 and sets the following one to 1, which
    // makes it open to play.
    EXPECT_EQ(h.c().stage_status_asia[1], 2);
    EXPECT_EQ(h.c().stage_status_asia[2], 1);
    EXPECT_TRUE(h.playing(snd_win));
}

TEST(MissionFrame, PauseButtonIgnoredDuringFadeIn) {
    Harness h;
    enter_mission(h, 0, 0);
    ASSERT_GT(h.c().loading, 0);
    // This is the spot of the pause button. The identical tap is made twice, so the fade in is the
    // sole difference between being ignored and being obeyed.
    h.tap(1770, 150);
    EXPECT_EQ(h.c().screenB, NONE);
    h.settle();
    h.tap(1770, 150);
    EXPECT_EQ(h.c().screenB, overlay::pause);
    EXPECT_TRUE(h.c().paused);
    for (int id : {0, 1, 2}) EXPECT_NE(h.button(id), nullptr);
}

// Leaving the window or the page opens the pause overlay where the pause button could, and
// nowhere else: not during the fade in, not over another overlay, not off the mission screen.
TEST(MissionFrame, FocusLostPausesOnlyAMissionInPlay) {
    struct Case {
        const char* where;
        int expect_overlay;
    };
    for (const Case k : {Case{"mission in play", overlay::pause}, Case{"fading in", NONE},
                         Case{"result on show", overlay::complete}, Case{"title", NONE}}) {
        Harness h;
        const std::string where = k.where;
        if (where == "fading in") {
            enter_mission(h, 0, 0);
            ASSERT_GT(h.c().loading, 0);
        } else if (where != "title") {
            settled_mission(h, 0, 0, where == "result on show" ? 2 : 1);  // cleared before: no fact first
            if (where == "result on show") {
                h.c().stage_score = h.c().stage_score_max;
                h.steps(3);
                ASSERT_EQ(h.c().screenB, overlay::complete);
            }
        }
        // The result overlay has already paused the game and the title has not, so the flag is
        // compared with its earlier value instead of a fixed one.
        const bool paused_before = h.c().paused;
        h.c().system_event_focus_lost();
        h.step();
        EXPECT_EQ(h.c().screenB, k.expect_overlay) << k.where;
        if (k.expect_overlay == overlay::pause) {
            EXPECT_TRUE(h.c().paused);
            // and the player comes back to the overlay's own buttons
            for (int id : {0, 1, 2}) EXPECT_NE(h.button(id), nullptr) << id;
        } else {
            EXPECT_EQ(h.c().paused, paused_before) << k.where;
        }
    }
}

TEST(MissionFrame, PauseFreezesEverythingAndResumeContinues) {
    Harness h;
    settled_mission(h, 0, 2);
    oControl& c = h.c();
    // one of every reef entity, mid-flight
    oCoral& coral = create_coral(c, 1000, 1080);
    coral.hsp = -2;
    coral.state = oCoral::endangered;
    oShip& ship = create_ship(c, 1200, 248.4);
    ship.hsp = -2;
    oBullet& bomb = create_bullet(c, ship, 10, 270);
    oFire& fire = create_fire(c, 500, 700);
    oTrash& trash = create_trash(c, 400, 600);
    // A few live frames first, so that the entities are under way when the pause comes.
    h.steps(3);
    h.tap(1770, 150);
    ASSERT_EQ(c.screenB, overlay::pause);

    struct Snap {
        double timer, counterA, counterC;
        long long step;
        double coral_x, ship_x, bomb_y, fire_scale, trash_y;
    };
    // Copies the plain numbers. The references above follow the live entities, so comparing
    // through them would compare each value with itself.
    auto snap = [&] {
        return Snap{c.stage_timer, c.counterA, c.counterC, c.current_step, coral.x, ship.x, bomb.y, fire.scale, trash.y};
    };
    const Snap before = snap();
    h.steps(40);
    const Snap after = snap();
    EXPECT_EQ(before.timer, after.timer);
    EXPECT_EQ(before.counterA, after.counterA);
    EXPECT_EQ(before.counterC, after.counterC);
    EXPECT_EQ(before.step, after.step);
    EXPECT_EQ(before.coral_x, after.coral_x);
    EXPECT_EQ(before.ship_x, after.ship_x);
    EXPECT_EQ(before.bomb_y, after.bomb_y);
    EXPECT_EQ(before.fire_scale, after.fire_scale);
    EXPECT_EQ(before.trash_y, after.trash_y);

    press_button(h, 0);  // RESUME
    EXPECT_EQ(c.screenB, NONE);
    EXPECT_FALSE(c.paused);
    h.step();
    // The coral's hsp is -2, so a smaller x shows that it moves again.
    EXPECT_LT(coral.x, before.coral_x);
    // Three frames count: the press and the release of the tap, then the single step above. The
    // frames press_button spent waiting for the countdown were still paused and add nothing.
    EXPECT_EQ(c.current_step, before.step + 3);  // the RESUME press frame already counts
}

TEST(MissionFrame, RestartGivesAFreshMission) {
    Harness h;
    settled_mission(h, 0, 3);
    oControl& c = h.c();
    // A spawn clock far past its interval brings fires at once, which gives the restart something
    // to clear away.
    c.counterA = 1e9;
    h.steps(100);
    ASSERT_GT(c.world.count(Kind::oFire), 0);
    c.stage_score = 4;
    h.tap(1770, 150);
    // Empties the list of started sounds, so that finding the music in it later proves the restart
    // began it anew.
    h.platform->take_started();
    press_button(h, 1);  // RESTART
    // the frame after the press is the new entry frame
    EXPECT_EQ(c.screenA, screen::mission);
    EXPECT_EQ(c.screenB, NONE);
    EXPECT_EQ(c.stage_timer, 45 * FPS - 1);
    EXPECT_EQ(c.stage_life, 100);
    EXPECT_EQ(c.stage_score, 0);
    EXPECT_EQ(c.world.count(Kind::oFire), 0);
    EXPECT_NE(h.button(9), nullptr);
    // Button 9 belongs to the mission screen and button 0 to the pause overlay, so this pair shows
    // that the overlay's buttons went with it.
    EXPECT_EQ(h.button(0), nullptr);
    EXPECT_FALSE(c.paused);
    const std::vector<std::string> started = h.platform->take_started();
    EXPECT_NE(std::find(started.begin(), started.end(), "music_gameplay"), started.end());  // from its start
}

TEST(MissionFrame, QuitAndMenuLeaveForMissionSelect) {
    {
        Harness h;
        settled_mission(h, 0, 0);
        h.tap(1770, 150);
        press_button(h, 2);  // QUIT
        EXPECT_EQ(h.c().screenA, screen::stageselect);
    }
    {
        Harness h;
        settled_mission(h, 0, 0);
        h.c().stage_timer = 0;
        h.step();
        ASSERT_EQ(h.c().screenB, overlay::failed);
        // Button ids have a meaning per overlay: 1 is RESTART on the pause overlay but leads to
        // the menu here.
        press_button(h, 1);  // menu
        EXPECT_EQ(h.c().screenA, screen::stageselect);
    }
}

TEST(MissionFrame, OverlayPressesWaitForTheEntryCountdown) {
    Harness h;
    settled_mission(h, 0, 0);
    h.c().stage_timer = 0;
    h.step();
    ASSERT_EQ(h.c().screenB, overlay::failed);
    oButton* replay = h.button(4);
    ASSERT_NE(replay, nullptr);
    // The position is copied out because the button may be gone once a tap has taken effect.
    const double x = replay->x, y = replay->y;
    // hammer the replay button through the countdown: nothing until counterB has reached 0
    int frames = 0;
    while (h.c().counterB > 0) {
        h.tap(x, y);
        frames += 2;
        // A tap lasts two frames and the countdown can reach 0 within it, so the overlay is
        // required to stand only while counterB is still above 0.
        if (h.c().counterB > 0) {
            ASSERT_EQ(h.c().screenB, overlay::failed) << frames;
        }
    }
    h.tap(x, y);
    EXPECT_EQ(h.c().screenB, NONE);
    // Full life shows that the tap started the mission afresh and did not merely close the
    // overlay.
    EXPECT_EQ(h.c().stage_life, 100);
}

TEST(MissionFrame, FurtherStartsTheNextMissionOrReturnsAfterTheLast) {
    struct Case {
        int index;
        // Index 3 leads on to index 4. Index 8 is the last of the continent, so the selection
        // stays at 8 and mission select opens.
        int screen_after, selected_after;
    } cases[] = {{3, screen::mission, 4}, {8, screen::stageselect, 8}};
    for (const Case& k : cases) {
        Harness h;
        settled_mission(h, 0, k.index, 2);
        h.c().stage_score = h.c().stage_score_max;
        h.step();
        ASSERT_EQ(h.c().screenB, overlay::complete);
        press_button(h, 0);
        h.settle();
        EXPECT_EQ(h.c().screenA, k.screen_after) << k.index;
        EXPECT_EQ(h.c().stage_selected, k.selected_after);
        if (k.screen_after == screen::mission) {
            EXPECT_EQ(h.c().stage_score_max, 15);  // Asia mission 5's target
            EXPECT_EQ(h.c().stage_life_max, 3);
        }
    }
}

TEST(MissionFrame, CompletionIsBookedOnceWithTheBestStarsShown) {
    Harness h;
    settled_mission(h, 0, 8, 2);
    oControl& c = h.c();
    // Three stars are stored from before, while this win earns one. The stored 3 must survive and
    // is also what the panel shows.
    c.star_progress_asia[8] = 3;
    c.stage_life = 1;  // one heart: one star
    c.stage_score = c.stage_score_max;
    const int saves = c.saves_written;
    h.step();
    EXPECT_EQ(c.saves_written, saves + 1);
    EXPECT_EQ(c.stage_status_na[0], 1);  // the ninth opens the next continent
    h.platform->record = true;
    // The overlay stays open for 30 more frames, and the save count must not rise again during
    // them.
    h.steps(30);
    EXPECT_EQ(c.saves_written, saves + 1);
    EXPECT_EQ(c.star_progress_asia[8], 3);
    EXPECT_EQ(frames_of(h, spr_star_win).back(), 3);
}

TEST(MissionFrame, ResultPanelsPopIn) {
    Harness h;
    settled_mission(h, 0, 0);
    h.c().stage_timer = 0;
    h.platform->record = true;
    h.step();
    const int n = static_cast<int>(0.35 * FPS);
    // The pop-in runs in n equal parts, and the first is already counted on the frame that opens
    // the overlay.
    EXPECT_DOUBLE_EQ(h.c().loadingB, 1.0 / n);
    // panel opaque from the first frame; texts follow the pop-in
    for (const DrawCall& d : h.platform->calls())
        if (d.sprite == spr_overlay_lose) {
            EXPECT_EQ(d.alpha, 1);
        }
    // the win panel, on the contrary, fades in with it
    Harness w;
    settled_mission(w, 0, 0, 2);
    w.c().stage_score = w.c().stage_score_max;
    w.platform->record = true;
    w.step();
    for (const DrawCall& d : w.platform->calls())
        if (d.sprite == spr_overlay_win || d.sprite == spr_star_win) {
            // The alpha follows the easing curve at 1/n, so the panel and its stars start out
            // faint.
            EXPECT_NEAR(d.alpha, ease_out_back(1.0 / n, 0, 1, 1), 1e-12);
            EXPECT_LT(d.alpha, 0.5);
        }
    // One frame has already run, so this makes n + 1 in all; loadingB must stop at 1 and not run
    // past it.
    h.steps(n);
    EXPECT_DOUBLE_EQ(h.c().loadingB, 1);
    // Offsets from the screen centre at 540 are multiplied by the panel's scale, 1.15 for a loss,
    // so the title sits at 540 + 66.7 = 606.7.
    EXPECT_EQ(text_at(h, 960, 540 + 58 * 1.15), "MISSION 1");
}

TEST(MissionFrame, AllOfAsiaCanBeFinishedAndNorthAmericaOpens) {
    Harness h(3);
    enter_mission(h, 0, 0);
    oControl& c = h.c();
    for (int index = 0; index < 9; ++index) {
        h.settle();
        ASSERT_EQ(c.screenA, screen::mission);
        ASSERT_EQ(c.stage_selected, index);
        // Status 1 at this point proves that the win before it opened this mission; nothing in the
        // loop sets it by hand.
        ASSERT_EQ(c.stage_status_asia[static_cast<std::size_t>(index)], 1) << "mission " << index + 1 << " is open";
        c.stage_score = c.stage_score_max;  // won on this frame
        // a first clear shows the fact page, and for some missions the quiz, before the result
        for (int i = 0; i < 20 * FPS && c.screenB != overlay::complete; ++i) {
            if (c.screenB == overlay::mission_fact) {
                h.tap(960, 540);
            } else if (c.screenB == overlay::quiz && c.trivia_answer_spr != NONE && c.answerChosen == NONE) {
                const QuizCell q = quiz_cell(c.trivia_answer_spr, 0);
                h.tap(q.x, q.y);
            } else {
                h.step();
            }
        }
        ASSERT_EQ(c.screenB, overlay::complete) << "mission " << index + 1;
        press_button(h, 0);  // further
    }
    h.settle();
    EXPECT_EQ(c.screenA, screen::stageselect);
    EXPECT_EQ(c.stage_selected, 8);
    for (int s : c.stage_status_asia) EXPECT_EQ(s, 2);
    EXPECT_EQ(c.stage_status_na[0], 1);
}

TEST(MissionFrame, ResultPanelsNameTheMissionGoalAndKind) {
    struct Case {
        int continent, index, overlay;
        const char* word;
        int icon;
    } cases[] = {
        {0, 2, overlay::complete, "SAVE", spr_stage_icon_asia},  {1, 0, overlay::failed, "SAVE", spr_stage_icon_na},
        {2, 1, overlay::failed, "BUILD", spr_stage_icon_sa},     {0, 3, overlay::failed, "EXTINGUISH", spr_stage_icon_asia},
        {1, 7, overlay::complete, "CLEAN", spr_stage_icon_na},   {2, 8, overlay::complete, "RESCUE", spr_stage_icon_sa},
    };
    for (const Case& k : cases) {
        Harness h;
        settled_mission(h, k.continent, k.index, 2);
        h.c().paused = true;  // as the win and loss test leaves it
        // The overlay is opened directly, without playing to a win or loss, so that any mission
        // can be paired with either panel.
        h.c().screenB = k.overlay;
        h.platform->record = true;
        // Enough frames for the panel to finish popping in before its texts and icon are read.
        h.steps(30);
        const double S = k.overlay == overlay::failed ? 1.15 : 1.1;
        EXPECT_EQ(text_at(h, 960, 540 + 145 * S), k.word) << k.continent << "/" << k.index;
        EXPECT_EQ(text_at(h, 960, 540 + (k.overlay == overlay::failed ? 58 : 32) * S),
                  "MISSION " + std::to_string(k.index + 1));
        const std::vector<int> icons = frames_of(h, k.icon);
        ASSERT_EQ(icons.size(), 1u);
        // The icon frame repeats every three missions: index 7 gives frame 1 and index 8 gives
        // frame 2, while the sprite itself depends on the continent.
        EXPECT_EQ(icons[0], k.index % 3);
    }
}
