#pragma once
#include <array>
#include <string>

#include "base/types.h"

namespace eco {

class oControl;

// Frame of the continent's fact picture for each mission index, NONE where a mission has no fact.
using TriviaFacts = std::array<std::array<int, 9>, 3>;
const TriviaFacts& get_trivia_fact();

// Fills trivia_question_spr, trivia_answer_spr and trivia_answer_correct for the current continent
// and selected mission (all NONE when the mission has no quiz).
void get_trivia_question(oControl& c);
// The quiz's question picture and its answers' picture for a mission, NONE where it has no quiz.
int quiz_question_sprite(int continent, int index);
int quiz_answer_sprite(int continent, int index);

// Where quiz answer k sits and the box a press must land in.
struct QuizCell {
    double x = 0, y = 0, half_w = 0, half_h = 0;
    bool contains(double px, double py) const {
        return px >= x - half_w && px <= x + half_w && py >= y - half_h && py <= y + half_h;
    }
};
QuizCell quiz_cell(int answer_sprite, int k);
int quiz_answer_count(int answer_sprite);

// Reads a fact aloud while its picture (continent 0..2, frame of its fact picture) is shown.
void voice_fact(oControl& c, int continent, int frame);
// Clip ids of the recorded lines: a fact's headline and body, a quiz's question, its answer k.
std::string fact_clip(int continent, int frame);
std::string quiz_clip(int question_sprite, int answer = -1);

}  // namespace eco
