#pragma once
#include <array>

#include "core/types.h"

namespace eco {

class oControl;

// Frame of the continent's fact picture for each mission index, NONE where a mission has no fact.
using TriviaFacts = std::array<std::array<int, 9>, 3>;
const TriviaFacts& get_trivia_fact();

// Fills trivia_question_spr, trivia_answer_spr and trivia_answer_correct for the current continent
// and selected mission (all NONE when the mission has no quiz).
void get_trivia_question(oControl& c);

}  // namespace eco
