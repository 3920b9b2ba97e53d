#pragma once
// Developer mode: the keys, the desktop screenshot and the restart they share.
#include <functional>
#include <string>

namespace eco {

class oControl;
struct DevHooks;

// The developer keys, the debug panels and the screenshot, as the game's hooks.
const DevHooks& dev_hooks();
void keycontrols(oControl&);
void draw_debug(oControl&);
void dev_frame_end(oControl&);  // after the whole picture is drawn (developer screenshot)

inline constexpr const char* GAME_DISPLAY_NAME = "Eco Captain";
inline constexpr const char* GAME_PROJECT_NAME = "EcoCaptain";

// "<folder><base>_<n>.png" with the smallest n from 0 up whose file does not exist yet;
// empty if every number up to a sane limit is taken.
std::string screenshot_path(const std::string& folder, const std::string& base,
                            const std::function<bool(const std::string&)>& exists);
// Where desktop screenshots go: <userprofile>/Desktop/screenshots/<project>/; empty without
// the variable.
std::string screenshot_folder(const char* userprofile);
// Saves the screen as it stands (Windows builds only); false elsewhere or on failure.
bool take_screenshot(oControl& c, const std::string& base = "image");

}  // namespace eco
