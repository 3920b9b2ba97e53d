#pragma once
#include <string>
#include <string_view>
#include <vector>

#include "core/voice.h"

namespace eco {

class oControl;
class Platform;

// Fills the speech-box layout for a step and draws it; nothing for a step without dialogue.
void draw_tutorial(oControl& c, int step);
void tutorial_fill_info(oControl& c, int step);
// (tutorial_init and tutorial_checker are declared with the other frame services in core/branches.h.)

// The full picture a step shows behind its speech box, or NONE.
int tutorial_picture(int step);
// The lesson step mission select moves the guide to when it opens (the step as it is if none).
int stageselect_lesson_step(const oControl& c);
// Asks the platform to decode a lesson's pictures ahead: the step's own, then the next two.
void hint_lesson_pictures(Platform& p, int step);
// The same for the current tutorial step, if any.
void hint_tutorial_pictures(oControl& c);

// A recorded line of the guide: its clip id and the words it says, as the speech box shows them.
struct VoiceLine {
    std::string clip;
    std::string text;
};
// Every recorded line of the lessons, the lobby greeting and the continent hint, each text once.
// A line that ends with the captain's name is recorded up to "captain".
std::vector<VoiceLine> tutorial_voice_lines();
// What to say for a step: its clips, with the captain's name (if any) said between them.
// journey_done: all three continents finished, which changes the lobby greeting.
std::vector<VoicePart> tutorial_voice_parts(int step, const std::string& name, bool journey_done = false);

// Whether the step has a speech box.
bool tutorial_has_dialogue(int step);

// Breaks a message into lines no wider than width in the font: at spaces, and inside a word
// that is wider than the whole line on its own (a long name, say).
std::string tutorial_wrap(Platform& p, int font, std::string_view text, double width);

}  // namespace eco
