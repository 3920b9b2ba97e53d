#pragma once

namespace eco {

class oControl;

// Fills the speech-box layout for a step and draws it; nothing for a step without dialogue.
void draw_tutorial(oControl& c, int step);
void tutorial_fill_info(oControl& c, int step);

}  // namespace eco
