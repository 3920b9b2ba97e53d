// Facts and quizzes after a first win: the tables, the fact page and the quiz.
#include <gtest/gtest.h>

#include <vector>

#include "core/branches.h"
#include "core/catalog.h"
#include "harness.h"
#include "mission_util.h"
#include "tutorial/trivia.h"

using namespace eco;
using eco::test::Harness;

namespace {

// The code plays a simulated game through what follows a first win: a picture with a fact, for
// some missions a quiz, then the result panel. A helper enters a mission and lifts its score to
// the maximum, so the next stepped frame starts that chain. From there the tests step frames,
// inject presses and compare the overlay id, the counters and the recorded draw calls. Recording
// has to be switched on before the frame that is examined, because the picture checks read the
// platform's call list. The table test plays nothing: it sets continent and mission and reads back
// the three trivia fields.
std::vector<DrawCall> sprites_of(const HeadlessPlatform& p, int sprite) {
    std::vector<DrawCall> out;
    for (const DrawCall& d : p.calls())
        if (d.type == DrawCall::Type::Sprite && d.sprite == sprite) out.push_back(d);
    return out;
}

// A first clear: the mission is running, still unwon, and reaches its target on the next frame.
void open_fact(Harness& h, int continent, int index) {
    test::enter_mission(h, continent, index);
    h.platform->record = true;
    // Nothing is stepped here, so the caller's next step() is the frame that sees the win.
    h.c().stage_score = h.c().stage_score_max;
}

// Runs exactly one frame, with the button down; the release is queued but not stepped. Callers
// therefore see the state right after the press was handled, and can count a press as one frame.
void press(Harness& h, double x, double y) {
    h.move(x, y);
    h.down();
    h.step();
    h.up();
}

}  // namespace

TEST(TriviaTables, FactsAndQuizzes) {
    const TriviaFacts& f = get_trivia_fact();
    for (int i = 0; i < 9; ++i) {
        EXPECT_EQ(f[0][static_cast<std::size_t>(i)], i);
        EXPECT_EQ(f[1][static_cast<std::size_t>(i)], i);
    }
    // NONE marks a mission without a fact. The others number the picture's frames without gaps, so
    // index 3 shows frame 2 and index 7 shows frame 5.
    const std::array<int, 9> sa{0, 1, NONE, 2, 3, NONE, 4, 5, NONE};
    EXPECT_EQ(f[2], sa);

    struct Case {
        int continent, index, question, answers, correct;
    };
    // The last four rows have a fact but no quiz, so all three results are NONE. Elsewhere correct
    // is a zero-based answer: 2 for {1, 6} is the third one.
    const std::vector<Case> cases = {
        {0, 3, spr_quiz_asia_4, spr_quiz_asia_answer_4, 1}, {0, 5, spr_quiz_asia_6, spr_quiz_asia_answer_6, 1},
        {0, 7, spr_quiz_asia_8, spr_quiz_asia_answer_8, 0}, {0, 8, spr_quiz_asia_9, spr_quiz_asia_answer_9, 0},
        {1, 4, spr_quiz_na_5, spr_quiz_na_answer_5, 0},     {1, 6, spr_quiz_na_7, spr_quiz_na_answer_7, 2},
        {1, 7, spr_quiz_na_8, spr_quiz_na_answer_8, 0},     {2, 7, spr_quiz_sa_8, spr_quiz_sa_answer_8, 0},
        {0, 0, NONE, NONE, NONE},                           {0, 4, NONE, NONE, NONE},
        {1, 3, NONE, NONE, NONE},                           {2, 6, NONE, NONE, NONE},
    };
    Harness h;
    oControl& c = h.c();
    for (const Case& k : cases) {
        SCOPED_TRACE(std::to_string(k.continent) + "/" + std::to_string(k.index));
        c.continent = k.continent;
        c.stage_selected = k.index;
        // 99 is no real result, so a row passes only if the call writes all three fields; one
        // control object serves every row.
        c.trivia_question_spr = c.trivia_answer_spr = c.trivia_answer_correct = 99;
        get_trivia_question(c);
        EXPECT_EQ(c.trivia_question_spr, k.question);
        EXPECT_EQ(c.trivia_answer_spr, k.answers);
        EXPECT_EQ(c.trivia_answer_correct, k.correct);
        // a quiz only ever follows a fact
        if (k.question != NONE) {
            EXPECT_NE(f[static_cast<std::size_t>(k.continent)][static_cast<std::size_t>(k.index)], NONE);
        }
        // the right answer is one of those offered
        if (k.answers != NONE) {
            EXPECT_LT(k.correct, quiz_answer_count(k.answers));
        }
    }
}

TEST(TriviaFact, FadesInHoldsASecondThenGoesToTheResult) {
    Harness h;
    open_fact(h, 0, 0);
    oControl& c = h.c();
    h.step();
    EXPECT_TRUE(c.paused);
    EXPECT_EQ(c.trivia_question_spr, NONE);
    double last_alpha = -1;
    // The picture is checked before each step, and its alpha must rise strictly. Starting from -1
    // lets a first frame with alpha 0 pass.
    for (int i = 0; i < FPS / 4; ++i) {
        const auto shown = sprites_of(*h.platform, spr_trivia_bg_asia_fact);
        ASSERT_EQ(shown.size(), 1u);
        EXPECT_EQ(shown[0].frame, 0);
        EXPECT_GT(shown[0].alpha, last_alpha);
        last_alpha = shown[0].alpha;
        h.step();
    }
    EXPECT_DOUBLE_EQ(last_alpha, 1);

    // presses during the first second do nothing
    while (c.loadingB < FPS - 1) {
        press(h, 960, 540);
        ASSERT_EQ(c.screenB, overlay::mission_fact) << c.loadingB;
    }
    // loadingB has reached FPS - 1, so the frame run by this press completes the second and is the
    // first to accept one.
    press(h, 960, 540);
    EXPECT_EQ(c.screenB, overlay::complete);
    EXPECT_EQ(c.counterB, c.cMax);
    h.step();  // the result panel's set-up books the win
    EXPECT_EQ(c.stage_status_asia[0], 2);
}

TEST(TriviaFact, PicturePerContinentAndMission) {
    struct Case {
        int continent, index, sprite, frame;
    };
    for (const Case k : {Case{0, 3, spr_trivia_bg_asia_fact, 3}, Case{1, 8, spr_trivia_bg_na_fact, 8},
                         Case{2, 3, spr_trivia_bg_sa_fact, 2}, Case{2, 7, spr_trivia_bg_sa_fact, 5}}) {
        SCOPED_TRACE(k.index);
        Harness h;
        open_fact(h, k.continent, k.index);
        h.steps(3);
        const auto shown = sprites_of(*h.platform, k.sprite);
        ASSERT_EQ(shown.size(), 1u);
        EXPECT_EQ(shown[0].frame, k.frame);
        EXPECT_EQ(shown[0].x, 0);
        EXPECT_EQ(shown[0].y, 0);
    }
}

TEST(TriviaFact, MissionsWithoutAFactGoStraightToTheResult) {
    for (int index : {2, 5, 8}) {
        SCOPED_TRACE(index);
        Harness h;
        open_fact(h, 2, index);
        oControl& c = h.c();
        // The frame that would have opened a fact opens the result panel instead; the panel's own
        // first frame then books the win.
        h.step();
        EXPECT_EQ(c.screenB, overlay::complete);
        EXPECT_EQ(c.counterB, c.cMax);
        EXPECT_TRUE(sprites_of(*h.platform, spr_trivia_bg_sa_fact).empty());
        h.step();
        EXPECT_EQ(c.stage_status_sa[static_cast<std::size_t>(index)], 2);
    }
}

namespace {

// Asia mission 4: its fact, then its quiz, left on the quiz's first active frame.
void to_quiz(Harness& h, int fact_frames = FPS) {
    open_fact(h, 0, 3);
    oControl& c = h.c();
    h.steps(fact_frames);
    press(h, 960, 540);
    // A failed ASSERT returns from this helper only; the calling test carries on.
    ASSERT_EQ(c.screenB, overlay::quiz);
    ASSERT_EQ(c.loadingB, 0);
    while (c.counterB != 0) h.step();
}

}  // namespace

TEST(TriviaQuiz, AnswerBoxes) {
    // answers 560 x 220: cells 592 x 252, two columns
    struct Case {
        double x, y;
        int want;
    };
    // The hit box is smaller than the picture: 0.4 * 592 = 236.8 across and 0.35 * 252 = 88.2 down
    // from the centre still hit. At 240 across or 90 down the press misses, although the picture
    // reaches 280 and 110.
    const std::vector<Case> cases = {
        {664, 540, 0},
        {1256, 540, 1},
        {664 + 236.8, 540 + 88.2, 0},       // the box corner
        {664 + 240, 540, NONE},             // just beyond the box
        {664, 540 + 90, NONE},
        {960, 540, NONE},                   // between the columns
        {664, 792, NONE},                   // a third row this quiz does not have
    };
    for (const Case& k : cases) {
        SCOPED_TRACE(std::to_string(k.x) + "," + std::to_string(k.y));
        // A new game for each point, because a choice once made cannot be changed.
        Harness h;
        to_quiz(h);
        press(h, k.x, k.y);
        EXPECT_EQ(h.c().answerChosen, k.want);
    }
    // Index 2 wraps to the first column of the second row: 540 + 252 = 792.
    const QuizCell third = quiz_cell(spr_quiz_na_answer_7, 2);  // three answers: a second row
    EXPECT_EQ(third.x, 664);
    EXPECT_EQ(third.y, 792);
    EXPECT_EQ(quiz_answer_count(spr_quiz_na_answer_7), 3);
}

TEST(TriviaQuiz, HighlightFollowsTheHeldPointerWithoutChoosing) {
    Harness h;
    open_fact(h, 0, 3);
    oControl& c = h.c();
    // to_quiz is not used here, because it runs out the countdown that this test needs to press
    // into.
    h.steps(FPS);
    press(h, 960, 540);
    ASSERT_EQ(c.screenB, overlay::quiz);
    // held from inside the entry countdown: no press is taken, but the highlight shows
    h.move(1256, 540);
    h.down();
    h.step();
    for (int i = 0; i < FPS; ++i) h.step();
    EXPECT_EQ(c.answerChosen, NONE);
    // Answer k is offered as frame 2k, so frames 0 and 2 are the first two answers; alpha 0.5
    // picks out the highlight draws.
    auto faint = [&](int frame) {
        std::vector<DrawCall> out;
        for (const DrawCall& d : sprites_of(*h.platform, spr_quiz_asia_answer_4))
            if (d.alpha == 0.5 && d.frame == frame) out.push_back(d);
        return out;
    };
    ASSERT_EQ(faint(0).size(), 1u);
    ASSERT_EQ(faint(2).size(), 1u);
    EXPECT_EQ(faint(0)[0].color, c_white);
    EXPECT_EQ(faint(2)[0].color, rgb(0x00FFFF));  // answer 1, under the finger

    h.move(664, 540);
    h.step();
    EXPECT_EQ(faint(0)[0].color, rgb(0x00FFFF));
    EXPECT_EQ(faint(2)[0].color, c_white);

    h.up();
    h.step();
    EXPECT_TRUE(faint(0).empty());
    EXPECT_TRUE(faint(2).empty());
    EXPECT_EQ(c.answerChosen, NONE);
}

TEST(TriviaQuiz, RevealsChosenAndRightAnswersThenTheResultAfterThreeSeconds) {
    struct Case {
        const char* what;
        double x;
        int chosen;
        std::vector<int> revealed;  // frames 2k + 1
    };
    // The right answer is 1. Choosing 0 reveals frames 1 and 3, the choice and the right one;
    // choosing 1 reveals frame 3 alone.
    for (const Case& k : {Case{"wrong", 664, 0, {1, 3}}, Case{"right", 1256, 1, {3}}}) {
        SCOPED_TRACE(k.what);
        Harness h;
        to_quiz(h, 10 * FPS);  // however long the fact stayed, the countdown waits for the choice
        oControl& c = h.c();
        h.steps(2 * FPS);
        EXPECT_EQ(c.loadingB, 0);
        press(h, k.x, 540);
        ASSERT_EQ(c.answerChosen, k.chosen);
        h.step();
        std::vector<int> revealed;
        for (const DrawCall& d : sprites_of(*h.platform, spr_quiz_asia_answer_4))
            if (d.frame % 2 == 1) revealed.push_back(d.frame);
        EXPECT_EQ(revealed, k.revealed);

        // a later press changes nothing
        press(h, 1256 + 664 - k.x, 540);
        // The second press went to the other column: 1256 + 664 - 664 = 1256.
        EXPECT_EQ(c.answerChosen, k.chosen);

        int frames = 3;  // the choice and the two after it
        // The upper bound ends the loop if the quiz stays open, so the test fails instead of
        // hanging.
        while (c.screenB == overlay::quiz && frames < 10 * FPS) {
            h.step();
            ++frames;
        }
        EXPECT_EQ(frames, 3 * FPS);
        EXPECT_EQ(c.screenB, overlay::complete);
        EXPECT_EQ(c.answerChosen, NONE);
        EXPECT_EQ(c.counterB, c.cMax);
        EXPECT_EQ(c.loadingB, 0);
        // the answer changes no score or stars
        h.step();
        EXPECT_EQ(c.stage_status_asia[3], 2);
    }
}

TEST(TriviaQuiz, DrawsItsPictures) {
    Harness h;
    to_quiz(h);
    h.step();
    const auto bg = sprites_of(*h.platform, spr_trivia_bg_asia_quiz);
    ASSERT_EQ(bg.size(), 1u);
    // mission index 3 mod the background's frame count
    EXPECT_EQ(bg[0].frame, 3 % Catalog::global().sprite(spr_trivia_bg_asia_quiz).frames);
    const auto q = sprites_of(*h.platform, spr_quiz_asia_4);
    ASSERT_EQ(q.size(), 1u);
    EXPECT_DOUBLE_EQ(q[0].x, 988.8);
    EXPECT_DOUBLE_EQ(q[0].y, 183.6);
    std::vector<int> offered;
    for (const DrawCall& d : sprites_of(*h.platform, spr_quiz_asia_answer_4)) offered.push_back(d.frame);
    EXPECT_EQ(offered, (std::vector<int>{0, 2}));
}
