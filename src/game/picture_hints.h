#pragma once
// Which pictures the game will soon show, told to the platform ahead of time so it can decode
// them on its workers while the current screen or the fade is on show.

namespace eco {

class oControl;

// The big pictures of a screen about to be faded to (and of what it leads to next).
void hint_screen_pictures(oControl& c, int screen);
// The current mission's own pictures, its result panels, its fact and its quiz.
void hint_mission_pictures(oControl& c);

}  // namespace eco
