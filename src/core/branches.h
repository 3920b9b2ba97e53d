#pragma once
// The per-frame branches the controller runs, by screen, overlay and subsystem. Each returns
// whether it has a branch; a screen or overlay without one draws only the common layers.

#include <vector>

namespace eco {

class oControl;

// Pictures of the first screen, decoded while the window opens.
std::vector<int> title_sprites();

// main screens
bool screen_title(oControl&);
bool screen_lobby(oControl&);
bool screen_avatar(oControl&);
bool screen_name(oControl&);
bool screen_continent(oControl&);
bool screen_stageselect(oControl&);
bool screen_database(oControl&);
bool screen_mission(oControl&);

// overlays
bool overlay_fact(oControl&);
bool overlay_settings(oControl&);
bool overlay_pause(oControl&);
bool overlay_tutorial(oControl&);
bool overlay_mission_fact(oControl&);
bool overlay_quiz(oControl&);
bool overlay_failed(oControl&);
bool overlay_complete(oControl&);

// start-up of subsystems, called by the create
void tutorial_init(oControl&);
void init_scrolling(oControl&);
void init_typing(oControl&);
// The loaded name as the name screen could have made it.
void fit_loaded_name(oControl&);

// per-frame services
void tutorial_checker(oControl&);
void step_scrolling(oControl&);
void keyboard_notification(oControl&, double height);
// The save's notice (a save failed, or is not made), over the finished picture while it lasts.
void draw_save_notice(oControl&);

}  // namespace eco
