#pragma once
// oControl: the one controller. It owns every piece of game state and runs every screen,
// overlay and mission kind from its frame; everything else is an entity it creates.
#include <optional>
#include <string>
#include <vector>

#include "base/campaign_state.h"
#include "core/audio.h"
#include "core/draw.h"
#include "core/frame_state.h"
#include "core/instance.h"
#include "core/key_pointer.h"
#include "core/rng.h"
#include "core/dev_state.h"
#include "base/mission_state.h"
#include "base/platform.h"
#include "base/menu_state.h"
#include "base/tutorial_state.h"

namespace eco {

class oControl;

// The developer tools live outside the game; a host that wants them plugs them in here.
struct DevHooks {
    void (*keys)(oControl&) = nullptr;       // head of the update phase
    void (*draw)(oControl&) = nullptr;       // the debug panels, over the finished picture
    void (*frame_end)(oControl&) = nullptr;  // after the whole picture (developer screenshot)
};

struct GameOptions {
    std::uint64_t seed = 0;
    bool seeded = false;  // false: seed from the clock, so every run plays differently
    bool devmode = false;
    std::optional<bool> start_fullscreen;  // --windowed / --fullscreen
    const DevHooks* dev = nullptr;
    std::optional<AccessOptions> access = std::nullopt;  // else read from the options file
};

class oControl : public FrameState,
                 public CampaignState,
                 public MenuState,
                 public MissionState,
                 public TutorialState,
                 public DevState {
public:
    oControl(Platform& platform, const GameOptions& options);
    // Stops every sound, so a restarted game starts from silence.
    ~oControl();
    oControl(const oControl&) = delete;
    oControl& operator=(const oControl&) = delete;

    // One frame: the update phase, then the draw phase that holds the game logic.
    void frame();
    void update_phase();
    void draw_phase();
    // The platform's asynchronous system event (virtual keyboard status).
    void system_event_keyboard(double height);
    // The window lost focus or the page was hidden: a mission in play pauses, so nothing is lost
    // while the player is away.
    void system_event_focus_lost();
    // The system left (or entered) fullscreen by itself; the settings' switch follows.
    void system_event_fullscreen(bool on) { fullscreen = on; }

    // Input of this frame, in canvas units.
    // The platform's, with the keys' pointer, the ring or the switch applied (key_pointer.h).
    const InputState& in() const { return input_view; }
    bool pressed() const { return in().pressed[0]; }
    bool released() const { return in().released[0]; }
    bool held() const { return in().held[0]; }
    double mx() const { return in().mouse_x; }
    double my() const { return in().mouse_y; }
    bool entry_frame() const { return loading == fadeMax; }
    bool overlay_setup_frame() const { return counterB == cMax - 1; }
    // Main screens act on presses only with no overlay and no fade.
    bool screen_input_ok() const { return screenB == NONE && loading == 0; }
    double time_since_start_ms() const { return platform.time_ms(); }

    void log(const std::string& line) { platform.log(line); }

    Platform& platform;
    InputState input_view;
    KeyPointer keyptr;
    Gfx gfx;
    Audio audio;
    Rng rng;
    World world;
    GameOptions options;
    long long frames_run = 0;  // every frame, paused or not (for tools and the debug panel)
    int hinted_screen_ = NONE;  // the screen whose pictures were last asked for ahead
    int hinted_stage_ = NONE;   // and the mission they were asked for
    int hinted_overlay_ = NONE;  // and the overlay then on show
    int saves_written = 0;
    std::vector<std::string> saves_log;  // files written so far

private:
    void entry_cleanup();
    void fade_step();
    void no_overlay_branch();
};

// Decorations that only move to please the eye hold still when the player asks for less motion.
inline bool reduced_motion(const oControl& c) { return c.keyptr.options().reduced_motion; }

// Phones and tablets: no fullscreen choice, the system keyboard for typing.
inline bool os_mobile(const oControl& c) { return c.platform.os() == Os::Android || c.platform.os() == Os::Ios; }

}  // namespace eco
