#include "tutorial/trivia.h"

#include "core/branches.h"
#include "core/catalog.h"
#include "core/control.h"

namespace eco {

const TriviaFacts& get_trivia_fact() {
    // South America has six fact pictures for nine missions.
    static constexpr TriviaFacts facts{{
        {0, 1, 2, 3, 4, 5, 6, 7, 8},
        {0, 1, 2, 3, 4, 5, 6, 7, 8},
        {0, 1, NONE, 2, 3, NONE, 4, 5, NONE},
    }};
    return facts;
}

namespace {

struct Quiz {
    int continent, index, question, answers, correct;
};

constexpr Quiz kQuizzes[] = {
    {0, 3, spr_quiz_asia_4, spr_quiz_asia_answer_4, 1}, {0, 5, spr_quiz_asia_6, spr_quiz_asia_answer_6, 1},
    {0, 7, spr_quiz_asia_8, spr_quiz_asia_answer_8, 0}, {0, 8, spr_quiz_asia_9, spr_quiz_asia_answer_9, 0},
    {1, 4, spr_quiz_na_5, spr_quiz_na_answer_5, 0},     {1, 6, spr_quiz_na_7, spr_quiz_na_answer_7, 2},
    {1, 7, spr_quiz_na_8, spr_quiz_na_answer_8, 0},     {2, 7, spr_quiz_sa_8, spr_quiz_sa_answer_8, 0},
};

}  // namespace

void get_trivia_question(oControl& c) {
    c.trivia_question_spr = NONE;
    c.trivia_answer_spr = NONE;
    c.trivia_answer_correct = NONE;
    for (const Quiz& q : kQuizzes) {
        if (q.continent == c.continent && q.index == c.stage_selected) {
            c.trivia_question_spr = q.question;
            c.trivia_answer_spr = q.answers;
            c.trivia_answer_correct = q.correct;
        }
    }
}

bool overlay_mission_fact(oControl&) { return false; }
bool overlay_quiz(oControl&) { return false; }

}  // namespace eco
