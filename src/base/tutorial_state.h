#pragma once
#include <string>

#include "base/types.h"

namespace eco {

struct TutorialState {
    int tutorial_progress = NONE;
    int tutorial_progress_last = NONE;

    // Speech-box layout of the step drawn last; refilled every time a step is drawn.
    std::string tut_actor;  // empty: none
    int tut_actor_sprite = NONE;
    double tut_actor_sprite_xscale = -1;  // -1 guide at the left, text right of it; 1 guide at the right
    double tut_xx = 960, tut_yy = 540;
    double tut_xscale = 1, tut_yscale = 1;
    std::string tut_text;  // empty: nothing to show
    int tut_bg = NONE;
    double tut_btn_xx = NONE, tut_btn_yy = NONE;  // NEXT box centre
    int tutorial_button = NONE;                   // instance id of READY / COOL

    // The message as last broken into lines, kept so the breaking runs only when it changes.
    std::string tut_wrap_src, tut_wrap_actor, tut_wrap_out;
    double tut_wrap_width = -1;
    double tut_line_h = 0, tut_actor_h = 0;

    int trivia_question_spr = NONE;
    int trivia_answer_spr = NONE;
    int trivia_answer_correct = NONE;
    int answerChosen = NONE;
};

}  // namespace eco
