/*
 * Holds tutorial and trivia progress, every field starting at NONE.
 */
#pragma once
#include "core/types.h"

namespace eco {

struct TutorialState {
    int tutorial_progress = NONE;
    // Harness::open_lesson sets this and tutorial_progress to the same step.
    int tutorial_progress_last = NONE;

    int trivia_question_spr = NONE;
    int trivia_answer_spr = NONE;
    int trivia_answer_correct = NONE;
    int answerChosen = NONE;
};

}  // namespace eco
