/*
 * Runs the developer keys, keeps the typing and frame-rate figures for the debug panels, and saves
 * screenshots. keycontrols updates those figures first and then carries out at most one key
 * action. A screenshot is only requested there, through a flag on the controller, and
 * dev_frame_end takes it later. dev_hooks bundles these two with the drawing function so the game
 * can reach them through one table.
 */
#include "dev/devmode.h"

#include <cstdlib>
#include <filesystem>

#include "campaign/save.h"
#include "core/branches.h"
#include "core/control.h"
#include "core/utf8.h"

namespace eco {

namespace {

bool key(const oControl& c, Key k) { return c.in().key_pressed[static_cast<std::size_t>(k)]; }

// Remembers the last key and typed character for the panel; cheap unless something changed.
void note_typing(oControl& c) {
    // When several keys go down in one frame, the one latest in the enum is kept.
    for (int k = 0; k < static_cast<int>(Key::Count); ++k)
        if (c.in().key_pressed[static_cast<std::size_t>(k)]) c.dev_last_key = k;
    const std::string& s = c.platform.keyboard_string();
    // Only growth counts as typing, so deleting leaves the last character on show. The copy starts
    // where the last character begins, as it may be several bytes long.
    if (s.size() > c.dev_typed_len && !s.empty()) {
        c.dev_last_char.assign(s, utf8::last_start(s), std::string::npos);
    }
    // Updated on shrinking too: after "ab" is cut to "a", typing "c" is noticed because 2 is more
    // than 1.
    c.dev_typed_len = s.size();
}

void measure_fps(oControl& c) {
    const double now = c.time_since_start_ms();
    // A negative start means no window has begun yet.
    if (c.fps_window_start < 0) c.fps_window_start = now;
    ++c.fps_window_frames;
    const double span = now - c.fps_window_start;
    if (span >= 1000) {
        // Divides by the real span, as a window rarely ends at exactly 1000 ms: 50 frames in 1250
        // ms give 40.
        c.fps_measured = c.fps_window_frames * 1000.0 / span;
        c.fps_window_start = now;
        c.fps_window_frames = 0;
    }
}

}  // namespace

void keycontrols(oControl& c) {
    if (!c.devmode) return;
    c.key_left = c.in().key_held[static_cast<std::size_t>(Key::Left)];
    c.key_right = c.in().key_held[static_cast<std::size_t>(Key::Right)];
    c.key_left_pressed = key(c, Key::Left);
    c.key_right_pressed = key(c, Key::Right);
    note_typing(c);
    measure_fps(c);

    // one action per frame, the first that applies
    if (key(c, Key::Home)) {
        c.platform.request_restart();
    } else if (key(c, Key::Escape)) {
        c.platform.request_end();
    } else if (key(c, Key::F1)) {
        c.debug = !c.debug;
    } else if (key(c, Key::F12)) {
        c.screenshot_pending = true;
    } else if (c.key_left_pressed || c.key_right_pressed) {
        // Left and right together cancel out to no change, yet still use up the frame's one
        // action.
        c.screenA_to += (c.key_right_pressed ? 1 : 0) - (c.key_left_pressed ? 1 : 0);
    } else if (key(c, Key::Delete)) {
        game_delete_file(c);
    }
}

const DevHooks& dev_hooks() {
    static const DevHooks hooks{keycontrols, draw_debug, dev_frame_end};
    return hooks;
}

void dev_frame_end(oControl& c) {
    if (!c.screenshot_pending) return;
    // Cleared before the attempt, so a failed screenshot isn't tried again every frame.
    c.screenshot_pending = false;
    take_screenshot(c);
}

std::string screenshot_path(const std::string& folder, const std::string& base,
                            const std::function<bool(const std::string&)>& exists) {
    constexpr int limit = 100000;
    // Takes the lowest free number: if _0 and _1 exist, the result ends in _2.png. An empty string
    // means all were taken.
    for (int n = 0; n < limit; ++n) {
        std::string p = folder + base + "_" + std::to_string(n) + ".png";
        if (!exists(p)) return p;
    }
    return {};
}

std::string screenshot_folder(const char* userprofile) {
    if (!userprofile || !*userprofile) return {};
    // The closing slash matters, because screenshot_path joins folder and name directly.
    return std::string(userprofile) + "/Desktop/screenshots/" + GAME_PROJECT_NAME + "/";
}

bool take_screenshot(oControl& c, const std::string& base) {
    if (c.platform.os() != Os::Windows) return false;
    const std::string folder = screenshot_folder(std::getenv("userprofile"));
    if (folder.empty()) return false;
    namespace fs = std::filesystem;
    std::error_code ec;
    fs::create_directories(fs::path(folder), ec);
    const std::string path = screenshot_path(folder, base, [](const std::string& p) {
        std::error_code e;
        return fs::exists(fs::path(p), e);
    });
    if (path.empty() || !c.platform.screenshot(path)) return false;
    c.log("Screenshot save at: " + path);
    return true;
}

}  // namespace eco
