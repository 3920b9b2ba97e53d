#pragma once
#include <string>
#include <string_view>

namespace eco {

class oControl;
class Platform;

// Fills the speech-box layout for a step and draws it; nothing for a step without dialogue.
void draw_tutorial(oControl& c, int step);
void tutorial_fill_info(oControl& c, int step);
// (tutorial_init and tutorial_checker are declared with the other frame services in core/branches.h.)

// The full picture a step shows behind its speech box, or NONE.
int tutorial_picture(int step);
// Whether the step has a speech box.
bool tutorial_has_dialogue(int step);

// Breaks a message into lines no wider than width in the font: at spaces, and inside a word
// that is wider than the whole line on its own (a long name, say).
std::string tutorial_wrap(Platform& p, int font, std::string_view text, double width);

}  // namespace eco
