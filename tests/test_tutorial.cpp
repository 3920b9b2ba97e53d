// The guide's lessons: when a step moves on, when the speech box opens, how it takes presses,
// how it is laid out and what it says.
#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>
#include <cstdlib>
#include <fstream>
#include <iterator>
#include <nlohmann/json.hpp>
#include <sstream>
#include <string>
#include <vector>

#include "core/branches.h"
#include "harness.h"
#include "tutorial/tutorial.h"

using namespace eco;
using eco::test::Harness;
using eco::test::TempDir;

namespace {

// Puts the game on a screen with no fade, no overlay and the checker about to run.
void place(oControl& c, int screen, int continent, int stage) {
    // With the current and the target screen equal no screen change is pending, so a direct call
    // to the checker sees the game already arrived.
    c.screenA = c.screenA_to = screen;
    c.loading = 0;
    c.screenB = NONE;
    // Two numberings meet here: the map counts 3, 2, 1 where the continent index counts 0, 1, 2.
    // Asia, index 0, becomes 3 and North America, index 1, becomes 2. Setting from and to alike
    // means the map is not moving between continents.
    c.continent_from = c.continent_to = 3 - continent;
    c.continent = continent;
    c.stage_selected = stage;
}

// Missions are numbered from 1 as the player sees them and the list from 0, so mission 1 lands in
// entry 0. The value 2 is what a win leaves behind. Nothing else is touched: the tutorial step
// stays and no save is written.
void complete_missions(oControl& c, int continent, std::initializer_list<int> missions) {
    for (int m : missions) c.status_list(continent)[static_cast<std::size_t>(m - 1)] = 2;
}

// The copies keep the drawing order, so back() is the picture drawn last and lies on top of the
// others. Callers switch recording on first, or there would be nothing to find.
std::vector<DrawCall> sprites_of(const HeadlessPlatform& p, int sprite) {
    std::vector<DrawCall> out;
    for (const DrawCall& d : p.calls())
        if (d.type == DrawCall::Type::Sprite && d.sprite == sprite) out.push_back(d);
    return out;
}

// A search from the end that may start at position 0 only is a test of the beginning of the text.
// The result points into the platform's own list, so it has to be used before another frame is
// recorded; null means no such text was drawn.
const DrawCall* text_call(const HeadlessPlatform& p, const std::string& starts_with) {
    for (const DrawCall& d : p.calls())
        if (d.type == DrawCall::Type::Text && d.text.rfind(starts_with, 0) == 0) return &d;
    return nullptr;
}

// Counts instances rather than looking one up, because a lookup by id would not show that a second
// button with the same id exists.
int buttons_with_id(oControl& c, int id) {
    int n = 0;
    c.world.each<oButton>([&](oButton& b) { n += b.button == id; });
    return n;
}

// A file that cannot be opened gives an empty string, so a test searching it for a key fails on
// the search instead of needing a check of its own.
std::string read_save(const TempDir& d) {
    std::ifstream in(d.path / "savedata.json");
    std::stringstream ss;
    ss << in.rdbuf();
    return ss.str();
}

}  // namespace

// ---------------------------------------------------------------------------------------------
// The checker, one frame at a time.
// ---------------------------------------------------------------------------------------------

struct CheckerCase {
    const char* what;
    // The stage counts missions from 0 while the done list counts them from 1. In "Asia fire won"
    // mission 1 is won and stage 1, the second mission, is being played.
    int screen, continent, stage, step;
    int done_continent;  // -1: nothing completed
    std::vector<int> done;
    int want_step;
    bool want_open;
};

// The checker is called directly and once per row, in a fresh game, so a row shows what a single
// pass does. Moving on and opening a lesson take two passes: step 7 with the fire mission won
// becomes 8 with no overlay, and it is the row starting at 8 on a trash mission that opens the
// box.
TEST(TutorialChecker, RulesPerScreen) {
    const int L = screen::lobby, C = screen::continent, S = screen::stageselect, M = screen::mission;
    const std::vector<CheckerCase> cases = {
        {"lobby opens the introduction", L, 0, 0, 1, -1, {}, 1, true},
        {"lobby leaves the waiting step", L, 0, 0, 2, -1, {}, 2, false},
        {"continent screen ends the introduction", C, 0, 0, 2, -1, {}, 101, false},
        {"continent hint stays", C, 0, 0, 101, -1, {}, 101, false},
        {"database has no rule", screen::database, 0, 0, 4, -1, {}, 4, false},
        {"title has no rule", screen::title, 0, 0, 1, -1, {}, 1, false},

        {"select: hint done", S, 0, 0, 101, -1, {}, 4, false},
        {"select: fire left unwon", S, 0, 0, 7, -1, {}, 4, false},
        {"select: trash left unwon", S, 0, 1, 12, 0, {1}, 8, false},
        {"select: reef left unwon", S, 0, 2, 17, 0, {1, 2}, 13, false},
        {"select: Asia done opens COOL", S, 0, 8, 18, 0, {1, 2, 3, 4, 5, 6, 7, 8, 9}, 18, true},
        {"select: Asia not done waits", S, 0, 3, 18, 0, {1, 2, 3}, 18, false},
        {"select: on to North America", S, 1, 0, 19, -1, {}, 20, false},
        {"select: appliances unwon", S, 1, 0, 24, -1, {}, 20, false},
        {"select: pollution unwon", S, 1, 1, 30, 1, {1}, 25, false},
        {"select: NA fire unwon", S, 1, 2, 34, 1, {1, 2}, 31, false},
        {"select: NA done opens COOL", S, 1, 8, 35, 1, {1, 2, 3, 4, 5, 6, 7, 8, 9}, 35, true},
        {"select: NA not done waits", S, 1, 8, 35, 1, {1, 2, 3, 4, 5, 6, 7, 8}, 35, false},
        {"select: on to South America", S, 2, 0, 36, -1, {}, 37, false},
        {"select: mangrove unwon", S, 2, 0, 42, -1, {}, 37, false},
        {"select: barricade unwon", S, 2, 1, 48, 2, {1}, 43, false},
        {"select: rescue unwon", S, 2, 2, 53, 2, {1, 2}, 49, false},
        {"select: SA done opens COOL", S, 2, 8, 54, 2, {1, 2, 3, 4, 5, 6, 7, 8, 9}, 54, true},
        {"select: the end", S, 2, 8, 55, -1, {}, 56, false},
        {"select: over for good", S, 2, 8, 56, -1, {}, 56, false},
        // Once the lesson's mission is won the step waits for the next mission instead of
        // sending the player back through a lesson already passed (a restart after a win).
        {"select: fire won, no rewind", S, 0, 0, 7, 0, {1}, 7, false},
        {"select: pollution won, no rewind", S, 1, 1, 30, 1, {1, 2}, 30, false},

        {"Asia fire lesson", M, 0, 0, 4, -1, {}, 4, true},
        {"Asia fire lesson not on a trash mission", M, 0, 1, 4, -1, {}, 4, false},
        {"Asia fire won", M, 0, 1, 7, 0, {1}, 8, false},
        {"Asia fire not won", M, 0, 0, 7, -1, {}, 7, false},
        {"Asia fire won elsewhere only", M, 0, 0, 7, 1, {1}, 7, false},
        {"Asia trash lesson", M, 0, 1, 8, 0, {1}, 8, true},
        {"Asia trash lesson waits for a trash mission", M, 0, 0, 8, 0, {1}, 8, false},
        {"Asia trash won", M, 0, 2, 12, 0, {1, 2}, 13, false},
        {"Asia reef lesson", M, 0, 2, 13, 0, {1, 2}, 13, true},
        {"Asia reef won", M, 0, 3, 17, 0, {1, 2, 3}, 18, false},
        {"Asia step on a North American mission", M, 1, 0, 4, -1, {}, 4, false},
        {"NA appliance lesson", M, 1, 0, 20, -1, {}, 20, true},
        {"NA appliance won", M, 1, 1, 24, 1, {1}, 25, false},
        {"NA pollution lesson", M, 1, 1, 25, 1, {1}, 25, true},
        {"NA pollution won", M, 1, 2, 30, 1, {1, 2}, 31, false},
        {"NA fire lesson", M, 1, 2, 31, 1, {1, 2}, 31, true},
        {"NA fire won", M, 1, 3, 34, 1, {1, 2, 3}, 35, false},
        {"SA mangrove lesson", M, 2, 0, 37, -1, {}, 37, true},
        {"SA mangrove won", M, 2, 1, 42, 2, {1}, 43, false},
        {"SA barricade lesson", M, 2, 1, 43, 2, {1}, 43, true},
        {"SA barricade won", M, 2, 2, 48, 2, {1, 2}, 49, false},
        {"SA rescue lesson", M, 2, 2, 49, 2, {1, 2}, 49, true},
        {"SA rescue won", M, 2, 3, 53, 2, {1, 2, 3}, 54, false},
        {"SA step on an Asian mission", M, 0, 0, 37, -1, {}, 37, false},
    };
    for (const CheckerCase& k : cases) {
        SCOPED_TRACE(k.what);
        Harness h;
        oControl& c = h.c();
        place(c, k.screen, k.continent, k.stage);
        c.player_name = "ANA";
        // The wins may belong to another continent than the one on screen, which is how the row
        // with a North American win shows that it does not count for the Asian lesson.
        if (k.done_continent >= 0)
            for (int m : k.done) c.status_list(k.done_continent)[static_cast<std::size_t>(m - 1)] = 2;
        // Both copies of the step start equal, so neither a restore nor a late recording is due
        // and a save counted below comes from a rule that changed the step.
        c.tutorial_progress = c.tutorial_progress_last = k.step;
        const int saves = c.saves_written;
        tutorial_checker(c);
        EXPECT_EQ(c.tutorial_progress, k.want_step);
        // The overlay was NONE before the call, so an open tutorial here was opened by this one
        // pass.
        EXPECT_EQ(c.screenB, k.want_open ? overlay::tutorial : NONE);
        // a changed step is recorded and saved at once
        EXPECT_EQ(c.tutorial_progress_last, k.want_step);
        EXPECT_EQ(c.saves_written, saves + (k.want_step != k.step ? 1 : 0));
    }
}

// A step of NONE stands for one not yet taken over from the recorded value. The same call is made
// with and without an overlay, so the overlay is the one thing that differs between waiting and
// restoring.
TEST(TutorialChecker, RestoresTheRecordedStepButNotUnderAnOverlay) {
    Harness h;
    oControl& c = h.c();
    // The database screen has no rule of its own, so whatever happens to the step here is the
    // restoring alone.
    place(c, screen::database, 0, 0);
    c.tutorial_progress = NONE;
    c.tutorial_progress_last = 20;
    c.screenB = overlay::settings;
    tutorial_checker(c);
    EXPECT_EQ(c.tutorial_progress, NONE);

    c.screenB = NONE;
    tutorial_checker(c);
    EXPECT_EQ(c.tutorial_progress, 20);

    // an overlay also holds back the screen's own rules
    place(c, screen::continent, 0, 0);
    // Without the overlay, step 2 on the continent screen would become 101, so staying at 2 shows
    // that the rule was held back.
    c.tutorial_progress = c.tutorial_progress_last = 2;
    c.screenB = overlay::settings;
    tutorial_checker(c);
    EXPECT_EQ(c.tutorial_progress, 2);
}

TEST(TutorialChecker, ASaveAtTwentySkipsAsiaAndOpensTheApplianceLesson) {
    Harness h;
    // The save is written before the game starts so that the start can read it. North America's
    // first mission has status 1, not the 2 of a win, so its lesson is still to come.
    Harness::write_save(h.dir, R"({"play_name":"ANA","tut_last_check":20,"stage_stat_na":[1,0,0,0,0,0,0,0,0]})");
    h.start();
    oControl& c = h.c();
    h.step();
    EXPECT_EQ(c.tutorial_progress, 20);

    // the lobby shows no introduction, an Asian mission no lesson
    c.screenA_to = screen::lobby;
    h.settle();
    h.steps(5);
    EXPECT_EQ(c.screenB, NONE);
    // Step 20 belongs to North America. On an Asian mission it matches no lesson, so the five
    // frames that follow must leave the screen without an overlay and the step where it was.
    c.continent_from = c.continent_to = 3;
    c.stage_selected = 0;
    c.screenA_to = screen::mission;
    h.settle();
    h.steps(5);
    EXPECT_EQ(c.screenB, NONE);
    EXPECT_EQ(c.tutorial_progress, 20);

    c.continent_from = c.continent_to = 2;  // North America
    c.screenA_to = screen::stageselect;
    h.settle();
    c.screenA_to = screen::mission;
    h.settle();
    // One frame on the mission is enough here: the step is already 20, so no pass is spent moving
    // on before the lesson opens.
    h.step();
    EXPECT_EQ(c.continent, 1);
    EXPECT_EQ(c.screenB, overlay::tutorial);
    EXPECT_EQ(c.tutorial_progress, 20);
}

// Follows the way back through a lesson: a mission left unwon turns step 7 into 4 at the stage
// select, and step 4 opens the fire lesson when the mission is entered again.
TEST(TutorialChecker, QuittingTheFirstMissionShowsTheFireLessonAgain) {
    Harness h;
    oControl& c = h.c();
    c.player_name = "ANA";
    c.tutorial_progress = c.tutorial_progress_last = 7;  // lesson seen, mission running
    c.continent_from = c.continent_to = 3;
    c.stage_selected = 0;
    c.screenA_to = screen::mission;
    h.settle();
    h.steps(30);
    ASSERT_EQ(c.screenA, screen::mission);
    EXPECT_EQ(c.screenB, NONE);

    // pause, then QUIT
    c.paused = true;
    c.screenB = overlay::pause;
    // The panel gets half a second to appear, since the QUIT button must exist before its position
    // can be read for the tap.
    h.steps(FPS / 2);
    ASSERT_NE(h.button(2), nullptr);
    h.tap(h.button(2)->x, h.button(2)->y);
    h.settle();
    h.step();
    ASSERT_EQ(c.screenA, screen::stageselect);
    EXPECT_EQ(c.tutorial_progress, 4);
    // The step must reach the disk as well as memory, so that a game closed at the stage select
    // and started again still offers the lesson.
    EXPECT_NE(read_save(h.dir).find("\"tut_last_check\":4"), std::string::npos);

    c.screenA_to = screen::mission;
    h.settle();
    EXPECT_EQ(c.screenB, overlay::tutorial);
    EXPECT_EQ(c.tutorial_progress, 4);
}

// The win, the next mission and the next lesson fall on separate frames. The panel books the win
// while step 7 stands, the first frame without an overlay moves the step to 8, and the frame after
// that opens the trash lesson.
TEST(TutorialChecker, FurtherFromTheFirstWinOpensTheTrashLessonAFrameLater) {
    Harness h;
    oControl& c = h.c();
    c.player_name = "ANA";
    c.tutorial_progress = c.tutorial_progress_last = 7;
    c.continent_from = c.continent_to = 3;
    c.stage_selected = 0;
    c.screenA_to = screen::mission;
    h.settle();
    // won: the result panel books the win while it is open, so the checker does not see it yet
    c.paused = true;
    c.screenB = overlay::complete;
    h.steps(FPS / 2);
    ASSERT_NE(h.button(0), nullptr);
    ASSERT_EQ(c.stage_status_asia[0], 2);
    EXPECT_EQ(c.tutorial_progress, 7);

    // The press is spelled out instead of using tap so that exactly one frame runs between it and
    // the checks; the frame-by-frame expectations below depend on that count.
    h.move(h.button(0)->x, h.button(0)->y);
    h.down();
    h.step();  // further: mission 2 starts on the next frame
    h.up();
    ASSERT_EQ(c.stage_selected, 1);
    h.step();  // its entry frame, the first without an overlay
    EXPECT_EQ(c.screenA, screen::mission);
    EXPECT_EQ(c.tutorial_progress, 8);
    EXPECT_EQ(c.screenB, NONE);
    EXPECT_EQ(c.tutorial_progress_last, 8);
    h.step();
    EXPECT_EQ(c.tutorial_progress, 8);
    EXPECT_EQ(c.screenB, overlay::tutorial);
}

// The earlier win moves step 7 on to 8 as soon as the checker runs, but the lesson of step 8 needs
// a trash mission and this is still stage 0, the fire mission.
TEST(TutorialChecker, ReplayingAWonFireMissionOpensNothing) {
    Harness h;
    oControl& c = h.c();
    c.tutorial_progress = c.tutorial_progress_last = 7;
    complete_missions(c, 0, {1});
    c.continent_from = c.continent_to = 3;
    c.stage_selected = 0;
    c.screenA_to = screen::mission;
    h.settle();
    h.steps(10);
    EXPECT_EQ(c.tutorial_progress, 8);
    EXPECT_EQ(c.screenB, NONE);
}

// The hand needs both conditions. At step 2 without a name there is none, and with a name at step
// 4 there is none either.
TEST(TutorialChecker, LobbyHandOnlyAtStepTwoWithAName) {
    struct Case {
        int step;
        const char* name;
        bool hand;
    };
    for (const Case k : {Case{2, "ANA", true}, Case{2, "", false}, Case{4, "ANA", false}}) {
        SCOPED_TRACE(k.step);
        Harness h;
        oControl& c = h.c();
        place(c, screen::lobby, 0, 0);
        c.player_name = k.name;
        c.tutorial_progress = c.tutorial_progress_last = k.step;
        h.platform->record = true;
        // The checker draws the hand itself, so a fresh frame is begun by hand before the direct
        // call and the list then holds this call's drawing alone.
        h.platform->begin_draw_frame();
        tutorial_checker(c);
        const auto hands = sprites_of(*h.platform, spr_hand_point);
        ASSERT_EQ(hands.size(), k.hand ? 1u : 0u);
        if (k.hand) {
            // The hand swings sideways by up to 24 pixels while its height stays fixed, so x is
            // checked as a range and y as an exact value.
            EXPECT_GE(hands[0].x, 1728);
            EXPECT_LE(hands[0].x, 1728 + 24);
            EXPECT_EQ(hands[0].y, 972);
            EXPECT_DOUBLE_EQ(hands[0].xscale, 0.7);
        }
    }
}

// Where the hand picture's fingertip lies in the picture (assets/art/ui.py, HAND_TIP). The game
// draws the hand at fixed points; the picture's origin decides where the fingertip lands.
constexpr double kHandTipX = 30, kHandTipY = 48;

namespace {

// Undoes the drawing to get from a screen point to a pixel of the picture: take off the position,
// divide by the scale, add the origin. For a target drawn at x 1000 with scale 0.5 and origin 50,
// the point 1010 gives 10 / 0.5 + 50 = 70. The scale must not be zero, and rotation is not
// considered. Shapes other than a circle are tested as a box with its edges included.
bool inside(const DrawCall& target, double x, double y) {
    const SpriteInfo& s = Catalog::global().sprite(target.sprite);
    const double px = (x - target.x) / target.xscale + s.xorig;
    const double py = (y - target.y) / target.yscale + s.yorig;
    const Collision& k = s.collision;
    if (k.shape == Collision::Shape::Circle) return std::hypot(px - k.cx, py - k.cy) <= k.r;
    return px >= k.left && px <= k.right && py >= k.top && py <= k.bottom;
}

}  // namespace

// In every place the guide points, the fingertip touches the thing he talks about, all along
// the hand's swing.
TEST(TutorialHand, FingertipTouchesWhatTheGuideTalksAbout) {
    struct Use {
        const char* what;
        int target;
    };
    const Use uses[] = {
        {"lobby: the globe that leads on", spr_btn_globe},
        {"continent hint: the play sign", spr_play_overlay},
        {"fire lesson: the fire", spr_fire},
        {"coral lesson: the coral", spr_a3_corals_alive},
    };
    const SpriteInfo& hand = Catalog::global().sprite(spr_hand_point);
    ASSERT_TRUE(hand.known);
    for (std::size_t u = 0; u < std::size(uses); ++u) {
        SCOPED_TRACE(uses[u].what);
        Harness h;
        oControl& c = h.c();
        c.player_name = "ANA";
        // The first two uses run on their real screens from step 2; on the continent screen the
        // checker turns that into 101, the step with the play sign.
        if (u == 0 || u == 1) {
            c.tutorial_progress = c.tutorial_progress_last = 2;
            c.screenA_to = u == 0 ? screen::lobby : screen::continent;
            h.settle();
            h.steps(FPS);  // the lobby's characters slide in first
        } else {
            // The lesson pictures are tried over the database screen, whose lack of rules keeps
            // the step set here from being changed. The step is set after the screen has settled,
            // with 5 for the fire and 13 for the coral.
            c.screenA_to = screen::database;
            h.settle();
            c.tutorial_progress = c.tutorial_progress_last = u == 2 ? 5 : 13;
            c.screenB = overlay::tutorial;
            h.steps(FPS / 4 + 1);
        }
        // Recording starts only now, so the frames of the screen change and the slide-in are not
        // among those measured.
        h.platform->record = true;
        for (int f = 0; f < FPS / 2; ++f) {  // one whole swing
            h.step();
            const auto hands = sprites_of(*h.platform, spr_hand_point);
            const auto targets = sprites_of(*h.platform, uses[u].target);
            ASSERT_EQ(hands.size(), 1u);
            ASSERT_FALSE(targets.empty());
            const DrawCall& d = hands[0];
            // The fingertip lies away from the drawing position by its distance from the origin,
            // times the scale. If the origin were at x 10, a scale of 0.7 would put it (30 - 10) *
            // 0.7 = 14 pixels to the right of the hand's x.
            const double tx = d.x + (kHandTipX - hand.xorig) * d.xscale;
            const double ty = d.y + (kHandTipY - hand.yorig) * d.yscale;
            // the one drawn last lies under the hand (the continent screen has its own play sign too)
            EXPECT_TRUE(inside(targets.back(), tx, ty)) << "fingertip at " << tx << ", " << ty << " on frame " << f;
        }
    }
}

// ---------------------------------------------------------------------------------------------
// The tutorial overlay.
// ---------------------------------------------------------------------------------------------

namespace {

// Opens the overlay at a step and checks its entry countdown has run out.
void open_at(Harness& h, int step) {
    h.open_lesson(step);
    // While this countdown runs the overlay ignores presses, so a tap made before it ends would be
    // lost and a test of the press rules would prove nothing.
    ASSERT_EQ(h.c().counterB, 0);
}

}  // namespace

// A step takes presses in one of three ways: anywhere when it has neither NEXT nor a button,
// inside the NEXT box when it has one, and through its button alone on a closing step.
TEST(TutorialOverlay, PressRules) {
    struct Case {
        const char* what;
        int step;
        double x, y;
        int want_step;
    };
    // The two cases at the edge bracket the NEXT box around x 1728: 124 pixels to the side, x
    // 1852, still hits and 130 pixels, x 1858, misses. A change to the size of the box has to keep
    // between them or move them.
    const std::vector<Case> cases = {
        {"no NEXT and no button: anywhere advances", 1, 100, 100, 2},
        {"NEXT box hit", 4, 1728, 972, 5},
        {"NEXT box corner", 4, 1728 + 124, 972 - 49, 5},
        {"outside the NEXT box", 4, 1728 + 130, 972, 4},
        {"NEXT box placed per step", 9, 1728, 594, 10},
        {"step 9 away from its NEXT box", 9, 1728, 972, 9},
        {"closing step, press off the button", 6, 200, 200, 6},
        {"closing step, press on the NEXT place", 6, 1728, 972, 6},
    };
    for (const Case& k : cases) {
        SCOPED_TRACE(k.what);
        Harness h;
        open_at(h, k.step);
        h.tap(k.x, k.y);
        EXPECT_EQ(h.c().tutorial_progress, k.want_step);
        // advanced onto a waiting step, the overlay has closed itself
        EXPECT_EQ(h.c().screenB, tutorial_has_dialogue(k.want_step) ? overlay::tutorial : NONE);
        // Going on by a press does not end the pause, even from step 1 to 2, where the overlay
        // closes itself. The closing button does end it.
        EXPECT_TRUE(h.c().paused);
    }
}

TEST(TutorialOverlay, PressesInTheFirstQuarterSecondAreIgnored) {
    Harness h;
    oControl& c = h.c();
    // The overlay is opened by hand here because open_at returns after the countdown has run out,
    // which is the very stretch under test.
    c.screenA_to = screen::database;
    h.settle();
    c.tutorial_progress = c.tutorial_progress_last = 1;
    c.screenB = overlay::tutorial;
    // a fresh press on each of the overlay's first frames; the quarter second's last frame takes it
    for (int frame = 1; frame <= FPS / 4; ++frame) {
        // The release after each frame makes the next one a new press; a button simply held down
        // would be pressed once and would not try the later frames.
        h.move(100, 100);
        h.down();
        h.step();
        h.up();
        // At 60 frames a second the quarter is 15 frames: presses on frames 1 to 14 leave step 1
        // alone and the one on frame 15 moves to 2.
        ASSERT_EQ(c.tutorial_progress, frame < FPS / 4 ? 1 : 2) << "frame " << frame;
    }
}

// Ninety frames on the closing step give the overlay plenty of chances to make the button again,
// and the count must still be one.
TEST(TutorialOverlay, ReadyButtonIsMadeOnceAndClosesTheLesson) {
    Harness h;
    open_at(h, 6);
    oControl& c = h.c();
    h.steps(90);
    ASSERT_EQ(buttons_with_id(c, 10), 1);
    oButton* ready = h.button(10);
    ASSERT_NE(ready, nullptr);
    // The control keeps the id of the button instance, which is not the 10 that says what kind of
    // button it is.
    EXPECT_EQ(c.tutorial_button, ready->id);
    EXPECT_EQ(ready->sprite_index, spr_btn_ready);
    EXPECT_EQ(ready->x, 960);
    EXPECT_EQ(ready->y, 756);
    EXPECT_GE(ready->screenLevel, 9);

    h.tap(ready->x, ready->y);
    // The press ends everything together: the step moves on, the overlay closes, the pause is
    // lifted, the button goes and the control forgets its id.
    EXPECT_EQ(c.tutorial_progress, 7);
    EXPECT_EQ(c.screenB, NONE);
    EXPECT_FALSE(c.paused);
    EXPECT_EQ(c.tutorial_button, NONE);
    EXPECT_EQ(buttons_with_id(c, 10), 0);
    EXPECT_EQ(c.tutorial_progress_last, 7);  // saved on the first frame after the overlay
}

TEST(TutorialOverlay, CoolButtonSitsLower) {
    Harness h;
    open_at(h, 18);
    oButton* cool = h.button(10);
    ASSERT_NE(cool, nullptr);
    EXPECT_EQ(cool->sprite_index, spr_btn_cool);
    // COOL stands at 810 where READY stands at 756, so the height depends on the step and a test
    // has to read it from the button instead of assuming it.
    EXPECT_EQ(cool->y, 810);
    h.tap(cool->x, cool->y);
    EXPECT_EQ(h.c().tutorial_progress, 19);
}

TEST(TutorialOverlay, AWaitingStepClosesItselfAndLeavesThePauseSet) {
    Harness h;
    open_at(h, 5);
    oControl& c = h.c();
    h.tap(1728, 972);  // 5 -> 6 (READY)
    h.tap(960, 756);   // READY -> 7
    ASSERT_EQ(c.tutorial_progress, 7);
    // READY has just lifted the pause, so it is set again to show that an overlay closing itself
    // on a waiting step leaves it alone.
    c.paused = true;
    c.screenB = overlay::tutorial;  // opened on a step with nothing to say
    h.step();
    EXPECT_EQ(c.screenB, NONE);
    EXPECT_TRUE(c.paused);
    EXPECT_TRUE(c.tut_text.empty());
}

// The lobby's first run, on the real binary: title, lobby, introduction, press, avatar screen.
TEST(TutorialOverlay, FirstRunFromTitleToAvatarScreen) {
    TempDir dir;
    const std::string s = (dir.path / "script.txt").string();
    const std::string d = (dir.path / "dump.jsonl").string();
    // A script line is a frame number and an action. The first dump shows the lobby with its
    // introduction, the second comes two frames after the tap that ends it, and the third once the
    // avatar screen has been reached.
    std::ofstream(s) << "30 tap 960 723.6\n"
                        "60 dump\n"
                        "64 tap 300 900\n"
                        "66 dump\n"
                        "120 dump\n";
    // The save folder lies in the new temporary folder, so the game starts without a save, as on a
    // first run. The seed is fixed to make the run repeatable, and the error output is dropped,
    // leaving the exit status to tell whether it worked.
    const std::string cmd = std::string("SDL_AUDIODRIVER=dummy ASAN_OPTIONS=detect_leaks=0 ") + ECO_GAME_BINARY +
                            " --headless --script " + s + " --dump " + d + " --save-dir " +
                            (dir.path / "save").string() + " --seed 3 2>/dev/null";
    ASSERT_EQ(std::system(cmd.c_str()), 0);
    std::vector<nlohmann::json> r;
    std::ifstream in(d);
    for (std::string line; std::getline(in, line);) r.push_back(nlohmann::json::parse(line));
    // The dumps are read by index below, so too few lines must end the test here.
    ASSERT_GE(r.size(), 3u);
    EXPECT_EQ(r[0]["screenA"], screen::lobby);
    EXPECT_EQ(r[0]["screenB"], overlay::tutorial);
    EXPECT_EQ(r[0]["tutorial_progress"], 1);
    EXPECT_EQ(r[0]["paused"], true);
    EXPECT_EQ(r[1]["tutorial_progress"], 2);
    EXPECT_EQ(r[1]["screenB"], NONE);
    // Two frames after the tap the step, its recorded copy and the target screen have changed
    // already, while the avatar screen itself is looked for only in the third dump.
    EXPECT_EQ(r[1]["screenA_to"], screen::avatar);
    EXPECT_EQ(r[1]["tutorial_progress_last"], 2);
    EXPECT_EQ(r[2]["screenA"], screen::avatar);
    EXPECT_EQ(r[2]["paused"], false);
    std::ifstream save(dir.path / "save" / "savedata.json");
    std::string text((std::istreambuf_iterator<char>(save)), std::istreambuf_iterator<char>());
    EXPECT_NE(text.find("\"tut_last_check\":2"), std::string::npos);
}

// ---------------------------------------------------------------------------------------------
// Speech boxes: layout and words.
// ---------------------------------------------------------------------------------------------

TEST(TutorialSteps, WaitingStepsHaveNoDialogueAndCloseTheOverlay) {
    Harness h;
    oControl& c = h.c();
    // The list mixes the pauses between lessons with numbers that lie outside them, such as NONE,
    // 57 and 102; all of them must be handled as having nothing to say.
    for (int step : {NONE, 2, 3, 7, 12, 17, 19, 24, 30, 34, 36, 42, 48, 53, 55, 56, 57, 100, 102}) {
        SCOPED_TRACE(step);
        EXPECT_FALSE(tutorial_has_dialogue(step));
        c.screenB = overlay::tutorial;
        // Old text is planted so that an empty text afterwards proves it was cleared, not that it
        // was never filled.
        c.tut_text = "left over";
        tutorial_fill_info(c, step);
        EXPECT_EQ(c.screenB, NONE);
        EXPECT_TRUE(c.tut_text.empty());
        // The layout goes back to its resting values too: no place for NEXT and 960 for x, so
        // nothing of an earlier step's layout stays behind.
        EXPECT_EQ(c.tut_btn_xx, NONE);
        EXPECT_EQ(c.tut_xx, 960);
    }
}

TEST(TutorialSteps, LetterCaseAndNameEndings) {
    Harness h;
    oControl& c = h.c();
    c.player_name = "Ana";
    // These steps speak in mixed case and the others in capitals throughout, the name included:
    // "Ana" is expected as "ANA" at the end of a named line.
    const std::vector<int> mixed = {0, 1, 101, 18, 35, 54};
    const std::vector<int> named = {6, 11, 16, 23, 29, 33};
    int shown = 0;
    for (int step = 0; step <= 101; ++step) {
        if (!tutorial_has_dialogue(step)) continue;
        SCOPED_TRACE(step);
        ++shown;
        tutorial_fill_info(c, step);
        const std::string& t = c.tut_text;
        ASSERT_FALSE(t.empty());
        EXPECT_EQ(c.tut_actor, "RU.ZEVUV");
        const bool is_mixed = std::find(mixed.begin(), mixed.end(), step) != mixed.end();
        const bool has_lower = std::any_of(t.begin(), t.end(), [](char ch) { return ch >= 'a' && ch <= 'z'; });
        EXPECT_EQ(has_lower, is_mixed);
        const bool is_named = std::find(named.begin(), named.end(), step) != named.end();
        EXPECT_EQ(t.ends_with(" CAPTAIN ANA!"), is_named) << t;
    }
    // Steps without dialogue are skipped in the loop, so one that lost its words would go
    // unnoticed if the steps shown were not counted.
    EXPECT_EQ(shown, 43);  // every step of the step table

    tutorial_fill_info(c, 0);
    // Without a line break this would take the whole text, which is why the break itself is
    // checked separately below.
    const std::string first_line = c.tut_text.substr(0, c.tut_text.find('\n'));
    EXPECT_TRUE(first_line.ends_with(" captain Ana!")) << c.tut_text;
    EXPECT_NE(c.tut_text.find('\n'), std::string::npos);
    tutorial_fill_info(c, 1);
    EXPECT_NE(c.tut_text.find("RU.ZEVUV"), std::string::npos);
    EXPECT_NE(c.tut_text.find('\n'), std::string::npos);
    // lines that speak to the captain without the name
    for (int step : {41, 47, 52}) {
        tutorial_fill_info(c, step);
        EXPECT_EQ(c.tut_text.find("ANA"), std::string::npos);
    }
    // the same words where the table repeats a line
    for (auto [a, b] : {std::pair{4, 31}, {4, 51}, {5, 32}, {6, 33}, {16, 23}, {16, 29}, {18, 35}}) {
        tutorial_fill_info(c, a);
        // The text is copied because filling in the second step overwrites the same field.
        const std::string ta = c.tut_text;
        tutorial_fill_info(c, b);
        EXPECT_EQ(ta, c.tut_text) << a << " and " << b;
    }
}

// The last continent's cheer ends the journey; afterwards the lobby asks a captain who has done it.
TEST(TutorialSteps, TheJourneysEndHasWordsOfItsOwn) {
    Harness h;
    oControl& c = h.c();
    c.player_name = "Ana";
    tutorial_fill_info(c, 18);
    const std::string continent_cheer = c.tut_text;
    tutorial_fill_info(c, 54);
    EXPECT_NE(c.tut_text, continent_cheer);
    EXPECT_NE(c.tut_text.find("three continents"), std::string::npos) << c.tut_text;

    tutorial_fill_info(c, 0);
    const std::string first_day = c.tut_text;
    // two continents finished is not yet the journey
    c.stage_status_asia.fill(2);
    c.stage_status_na.fill(2);
    tutorial_fill_info(c, 0);
    // With Asia and North America won the greeting must be word for word the first one; only the
    // third continent changes it.
    EXPECT_EQ(c.tut_text, first_day);
    c.stage_status_sa.fill(2);
    tutorial_fill_info(c, 0);
    EXPECT_NE(c.tut_text, first_day);
    // The line with the captain's name is the same before and after the journey, so the difference
    // has to lie in what follows it.
    EXPECT_EQ(c.tut_text.substr(0, c.tut_text.find('\n')), first_day.substr(0, first_day.find('\n')));
    EXPECT_NE(c.tut_text.find("three continents"), std::string::npos) << c.tut_text;
    EXPECT_NE(c.tut_text.find('?'), std::string::npos) << "the greeting still asks for help";
}

TEST(TutorialSteps, GuideSideMovesTheText) {
    struct Case {
        int step;
        // Measured from the centre of the box: half of 1100 less half a margin is 518 to the side,
        // and half of 420 less a margin is 146 up. A guide on the left pushes the text in by his
        // 260 plus half a margin, 292. Step 4 at scale 0.75 gives x 576 - 388.5 + 219 = 406.5 and
        // y 756 - 109.5 = 646.5.
        double label_x, label_y;   // where the speaker label lands
        bool guide;
        // The guide's middle lies half his width inside the 518, so 518 - 130 = 388 from the
        // centre of the box. At step 4 that is 576 - 388 * 0.75 = 285.
        double guide_x, scale;
    };
    // box 1100 x 420, margin 64, guide 260 wide
    const std::vector<Case> cases = {
        {4, 576 - 518 * 0.75 + 292 * 0.75, 756 - 146 * 0.75, true, 576 - 388 * 0.75, 0.75},  // guide left
        {101, 1248 - 518, 356.4 - 146, true, 1248 + 388, 1},                                // guide right
        {0, 1228.8 - 518 * 0.8, 378 - 146 * 0.8, false, 0, 0.8},                            // no guide
        {47, 960 - 518 * 0.8, 378 - 146 * 0.8, true, 960 + 388 * 0.8, 0.8},                 // a short message
    };
    for (const Case& k : cases) {
        SCOPED_TRACE(k.step);
        Harness h;
        oControl& c = h.c();
        c.player_name = "ANA";
        h.platform->record = true;
        h.platform->begin_draw_frame();
        draw_tutorial(c, k.step);
        const DrawCall* label = text_call(*h.platform, "RU.ZEVUV");
        ASSERT_NE(label, nullptr);
        EXPECT_NEAR(label->x, k.label_x, 1e-6);
        EXPECT_NEAR(label->y, k.label_y, 1e-6);
        EXPECT_DOUBLE_EQ(label->xscale, k.scale);
        const auto guides = sprites_of(*h.platform, spr_tutorial_drsunny);
        ASSERT_EQ(guides.size(), k.guide ? 1u : 0u);
        if (k.guide) {
            EXPECT_NEAR(guides[0].x, k.guide_x, 1e-6);
            EXPECT_DOUBLE_EQ(guides[0].xscale, k.scale);
        }
        // the message starts on the label's left edge, half a margin below it, however short
        const DrawCall* msg = nullptr;
        // The label is told apart by its address in the list, not by its words, since a message
        // may contain the guide's name as well. This holds because nothing has been drawn since
        // the label was found.
        for (const DrawCall& d : h.platform->calls())
            if (d.type == DrawCall::Type::Text && &d != label && d.text != "NEXT") msg = &d;
        ASSERT_NE(msg, nullptr);
        EXPECT_NEAR(msg->x, k.label_x, 1e-6);
        // Heights are measured in the current font, so the speech font is selected before the
        // label's height is asked for.
        c.gfx.draw_set_text(3, 0, 0, c_white);
        EXPECT_NEAR(msg->y, k.label_y + (c.gfx.string_height("RU.ZEVUV") + 32) * k.scale, 1e-6);
    }
}

TEST(TutorialSteps, ExtrasAndNextBox) {
    Harness h;
    oControl& c = h.c();
    h.platform->record = true;

    h.platform->begin_draw_frame();
    draw_tutorial(c, 5);
    ASSERT_EQ(sprites_of(*h.platform, spr_fire).size(), 1u);
    EXPECT_EQ(sprites_of(*h.platform, spr_hand_point).size(), 1u);
    const DrawCall* next = text_call(*h.platform, "NEXT");
    ASSERT_NE(next, nullptr);
    // NEXT is drawn at the centre of the box that takes its press, as the press cases show; moving
    // one without the other would leave the word outside its own target.
    EXPECT_EQ(next->x, 1728);
    EXPECT_EQ(next->y, 972);

    h.platform->begin_draw_frame();
    draw_tutorial(c, 101);
    EXPECT_EQ(sprites_of(*h.platform, spr_map_selection_unlocked).size(), 1u);
    EXPECT_EQ(sprites_of(*h.platform, spr_play_overlay).size(), 1u);
    // The hint on the continent screen has no NEXT: the player goes on by pressing the play sign
    // it shows.
    EXPECT_EQ(text_call(*h.platform, "NEXT"), nullptr);

    h.platform->begin_draw_frame();
    draw_tutorial(c, 9);
    ASSERT_EQ(sprites_of(*h.platform, spr_tutorial_09).size(), 1u);
    EXPECT_EQ(sprites_of(*h.platform, spr_tutorial_09)[0].x, 0);
    // Step 9 has its NEXT higher up, at 594, and the press cases expect the same height.
    EXPECT_EQ(text_call(*h.platform, "NEXT")->y, 594);

    h.platform->begin_draw_frame();
    draw_tutorial(c, 12);  // nothing to say: nothing drawn
    EXPECT_TRUE(h.platform->calls().empty());
}

// Every message, with the widest name the name screen accepts, stays inside its box.
TEST(TutorialSteps, EveryMessageFitsItsBoxWithTheLongestName) {
    Harness h;
    oControl& c = h.c();
    HeadlessPlatform& p = *h.platform;
    // Letters are added as long as one more keeps the name within 600 pixels in font 5, so this is
    // the longest row of W that still fits the limit.
    std::string widest;
    while (p.text_width(5, widest + "W") <= 600) widest += "W";
    ASSERT_GT(widest.size(), 3u);

    const SpriteInfo& box = Catalog::global().sprite(spr_tutorial_bg);
    p.record = true;
    for (const bool journey_done : {false, true})
    for (const std::string& name : {widest, std::string("Ana Maria de la Cruz Santos"), std::string("Ana")}) {
        c.player_name = name;
        // The last mission of all three continents is switched together, and set back to 0 for the
        // other round, so that the lobby greeting is measured in both settings.
        c.stage_status_sa[8] = journey_done ? 2 : 0;
        c.stage_status_na[8] = c.stage_status_asia[8] = c.stage_status_sa[8];
        for (int step = 0; step <= 101; ++step) {
            if (!tutorial_has_dialogue(step)) continue;
            SCOPED_TRACE(std::to_string(step) + " " + name + (journey_done ? " after the journey" : ""));
            p.begin_draw_frame();
            draw_tutorial(c, step);
            // Position, scale and wrap width are read after the drawing because they belong to the
            // step just drawn; read earlier they would describe the one before.
            const double sx = c.tut_xscale, sy = c.tut_yscale;
            // The text may reach to half a margin from the right edge. For step 0, centred on
            // 1228.8 at scale 0.8, that is 1228.8 + (550 - 32) * 0.8 = 1643.2.
            const double right = c.tut_xx + (box.width / 2 - 32) * sx;
            const double bottom = c.tut_yy + box.height / 2 * sy;
            const DrawCall* msg = nullptr;
            for (const DrawCall& d : p.calls())
                if (d.type == DrawCall::Type::Text && d.text != "RU.ZEVUV" && d.text != "NEXT") msg = &d;
            ASSERT_NE(msg, nullptr);
            // the text as the platform would break it at the width draw_tutorial passed
            const double w = c.tut_wrap_width;
            int lines = 0;
            std::stringstream ss(msg->text);
            for (std::string line; std::getline(ss, line);) {
                // The lines are counted from the breaks already in the drawn text, and their
                // number times the height of one line gives the bottom of the message.
                ++lines;
                EXPECT_LE(p.text_width(3, line), w) << line;
                EXPECT_LE(msg->x + p.text_width(3, line) * sx, right + 1e-6) << line;
            }
            c.gfx.set_font(3);
            const double s = c.gfx.string_height("H");
            EXPECT_LE(msg->y + lines * s * sx, bottom) << msg->text;
        }
    }
}

// Sixty letters without a space cannot fit in 400 pixels, so wrapping at spaces alone is not
// enough and the word itself has to be cut.
TEST(TutorialSteps, WrapCutsAWordWiderThanTheLine) {
    Harness h;
    Platform& p = *h.platform;
    const std::string word(60, 'M');
    const std::string out = tutorial_wrap(p, 3, "HELLO CAPTAIN " + word + "!", 400);
    std::stringstream ss(out);
    std::string joined;
    int lines = 0;
    for (std::string line; std::getline(ss, line);) {
        ++lines;
        EXPECT_LE(p.text_width(3, line), 400) << line;
        // A space where a line is broken may disappear, so spaces are left out of the comparison
        // and the other characters must all come back in order.
        for (char ch : line)
            if (ch != ' ') joined += ch;
    }
    EXPECT_GE(lines, 3);
    // nothing lost, nothing doubled
    EXPECT_EQ(joined, "HELLOCAPTAIN" + word + "!");
    // ordinary text wraps only at spaces and keeps its own line breaks
    EXPECT_EQ(tutorial_wrap(p, 3, "A B\nC", 1000), "A B\nC");
    // An empty text stays empty, without a line break being added.
    EXPECT_EQ(tutorial_wrap(p, 3, "", 1000), "");
}
