#pragma once
// The one interface between game code and the machine. Only src/platform knows SDL; the game and
// its developer tools see the machine through these classes alone.
#include <array>
#include <cstdint>
#include <string>
#include <string_view>
#include <vector>

#include "base/types.h"

namespace eco {

enum class Os { Linux, Windows, MacOs, Android, Ios, Web };

// What reading a file of the save area found.
enum class ReadStatus {
    Ok,
    Missing,     // nothing of that name
    Unreadable,  // there, but not a regular file or not ours to read: leave it alone
    TooBig,
};

enum class Key : int {
    Enter, Backspace, Escape, Home, Delete, F1, F12, Left, Right, Up, Down,
    // for play without a pointer: Tab and Shift+Tab as two keys, so no modifier state is needed;
    // Alt+Enter arrives as F11
    Tab, TabBack, Space, F11, W, A, S, D,
    // a gamepad's buttons (SDL's game controller, the browser's standard mapping)
    PadA, PadB, PadX, PadY, PadBack, PadStart, PadLeftShoulder, PadRightShoulder, PadUp, PadDown, PadLeft,
    PadRight,
    Count
};

// What the pointer and keyboard did since the previous frame.
struct InputState {
    double mouse_x = 0, mouse_y = 0;  // canvas units
    // index 0 main button (mouse left or first touch), 1 and 2 the two side buttons
    std::array<bool, 3> held{};
    std::array<bool, 3> pressed{};
    std::array<bool, 3> released{};
    std::array<bool, static_cast<int>(Key::Count)> key_held{};
    std::array<bool, static_cast<int>(Key::Count)> key_pressed{};
    double stick_x = 0, stick_y = 0;  // a gamepad's left stick, -1 to 1 each
    bool pointer_moved = false;       // the mouse or a finger moved or pressed since the last frame
};

struct TextStyle {
    int font = 4;
    int halign = 0;  // 0 left, 1 centre, 2 right
    int valign = 0;  // 0 top, 1 middle, 2 bottom
    Color color = c_white;
    double alpha = 1;
};

class Platform {
public:
    virtual ~Platform() = default;

    // --- drawing, all in canvas units ---
    virtual void draw_sprite(int sprite, int frame, double x, double y, double xscale, double yscale,
                             double angle_deg, Color tint, double alpha) = 0;
    // A rectangle (left, top, w, h) of a frame, its top-left placed at (x, y).
    virtual void draw_sprite_part(int sprite, int frame, double left, double top, double w, double h, double x,
                                  double y, double xscale, double yscale, Color tint, double alpha) = 0;
    virtual void draw_rect(double x1, double y1, double x2, double y2, Color c, double alpha, bool outline) = 0;
    virtual void draw_roundrect(double x1, double y1, double x2, double y2, double radius, Color c, double alpha,
                                bool outline) = 0;
    virtual void draw_circle(double x, double y, double r, Color c, double alpha, bool outline) = 0;
    // First vertex is the hub; the rest run round the rim.
    virtual void draw_triangle_fan(const Vec2* pts, int count, Color c, double alpha) = 0;
    // sep < 0: the font's own line height; width < 0: no wrapping.
    virtual void draw_text(const TextStyle& style, double x, double y, std::string_view text, double xscale,
                           double yscale, double angle_deg, double sep, double width) = 0;
    virtual double text_width(int font, std::string_view text) = 0;
    virtual double text_height(int font, std::string_view text, double sep = -1, double width = -1) = 0;
    // The lines the text is drawn in (width < 0: only its own line breaks). Valid until the next call.
    virtual const std::vector<std::string>& text_lines(int font, std::string_view text, double width) = 0;
    // Whether the font draws this code point (so typed text never shows boxes).
    virtual bool font_has_glyph(int font, std::uint32_t codepoint) = 0;
    // A hint: this picture (all its frames, or one) will be shown soon. The platform decodes it
    // ahead, off the drawing thread where it can, and keeps it a while even if not yet drawn.
    virtual void preload_sprite(int sprite, int frame = -1) = 0;

    // --- audio: one channel per sound ---
    virtual void sound_play(int sound, bool loop) = 0;
    virtual void sound_stop(int sound) = 0;
    virtual bool sound_is_playing(int sound) = 0;
    virtual void sound_set_gain(int sound, double gain) = 0;

    // --- the guide's voice: one channel of its own, one line at a time ---
    // Plays a recorded clip (an id of the build's voice index, "voice_..."), stopping any playing.
    virtual void voice_play(std::string_view clip) = 0;
    // Says words with a speech synthesiser at run time (the captain's name); false where there is
    // none, and the game goes on without them.
    virtual bool voice_speak(std::string_view words) = 0;
    virtual void voice_stop() = 0;
    // Whether a clip or spoken words still sound.
    virtual bool voice_is_playing() = 0;
    // For what plays now and later; the game passes the effects' volume.
    virtual void voice_set_gain(double gain) = 0;

    // --- input ---
    virtual const InputState& input() const = 0;
    // The running text of typed characters; the game reads and rewrites it.
    virtual std::string& keyboard_string() = 0;
    virtual void virtual_keyboard_show() = 0;
    virtual void virtual_keyboard_hide() = 0;

    // --- window and system ---
    virtual void set_fullscreen(bool on) = 0;
    virtual bool is_fullscreen() const = 0;
    // Rectangle of the shown canvas inside the window and the window size, in window pixels.
    virtual void canvas_in_window(double& x, double& y, double& w, double& h) const = 0;
    virtual void window_size(double& w, double& h) const = 0;
    virtual Os os() const = 0;
    virtual double time_ms() const = 0;
    virtual void log(std::string_view line) = 0;
    virtual void request_end() = 0;
    virtual void request_restart() = 0;
    // Saves what is on screen as PNG; false where unsupported or on failure.
    virtual bool screenshot(const std::string& path) = 0;

    // --- the save area ---
    virtual bool file_exists(const std::string& name) = 0;
    // Reads a whole regular file of at most max_bytes, never blocking on a pipe or device.
    virtual ReadStatus file_read(const std::string& name, std::string& out, std::size_t max_bytes) = 0;
    // Replaces the file atomically: a crash mid-write leaves the old file or the new one.
    virtual bool file_write(const std::string& name, std::string_view data) = 0;
    virtual bool file_delete(const std::string& name) = 0;
    virtual bool file_rename(const std::string& from, const std::string& to) = 0;
    // Keeps the file's present bytes under a new numbered name (name.bad, name.bad2, ...) that
    // held nothing before; with move, the original name is freed. Returns the new name, or ""
    // when nothing could be kept.
    virtual std::string file_set_aside(const std::string& name, bool move) = 0;
};

// The platform as a host loop drives it around each frame; the game itself never calls these.
class FrameHost : public Platform {
public:
    virtual void set_frame(long long frame) = 0;  // the clock of runs without a real one
    virtual void begin_input_frame() = 0;          // clears the edges the last frame saw
    virtual void begin_draw_frame() {}
    virtual void set_render_enabled(bool) {}       // frames skipped in a catch-up are not drawn
    virtual void advance_logical_sounds() = 0;     // sounds past their length stop
    virtual bool take_restart_request() = 0;
    virtual bool end_requested() const = 0;
};

// The host as the developer tools (scripts, the bot, the state dump) drive and watch it: input
// fed in as if from the player, and a record of what the platform was asked to do.
class ToolHost : public FrameHost {
public:
    virtual InputState& mutable_input() = 0;
    // Typed text as the keyboard would bring it.
    virtual void type_text(std::string_view s) = 0;
    // What started and stopped since the last take, and the log lines.
    virtual std::vector<std::string> take_started() = 0;
    virtual std::vector<std::string> take_stopped() = 0;
    virtual std::vector<std::string> take_log() = 0;
    // Sounds, then the voice clip, by name.
    virtual std::vector<std::string> playing_sounds() const = 0;
};

}  // namespace eco
