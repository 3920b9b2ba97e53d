#pragma once
// What every backend shares: the input snapshot, typed text, the save area on disk,
// diagnostics, and sounds tracked by frame count where no audio device plays them.
#include <array>
#include <map>
#include <string>
#include <vector>

#include "core/audio.h"
#include "core/text_engine.h"
#include "base/platform.h"
#include "platform/draw_list.h"

namespace eco {

class PlatformBase : public ToolHost {
public:
    explicit PlatformBase(std::string save_dir);

    // --- frame bookkeeping (called by the runner) ---
    // Clears the per-frame edges; held state carries over.
    void begin_input_frame() override;
    InputState& mutable_input() override { return input_; }
    void set_frame(long long f) override { frame_ = f; }
    long long frame() const { return frame_; }
    void advance_logical_sounds() override;  // end of a frame: sounds past their length stop

    const InputState& input() const override { return input_; }
    std::string& keyboard_string() override { return kb_string_; }
    // Typed text enters here, repaired, so it is valid UTF-8 wherever it goes next.
    // What was wrong with the fonts when they were loaded; empty when all of them were usable.
    const std::string& font_error() const { return font_error_; }
    // Adds typed text, valid UTF-8, up to kTypedMax bytes in all.
    void type_text(std::string_view s) override;
    static constexpr std::size_t kTypedMax = 1024;
    static constexpr std::size_t kSoundNotesMax = 512;
    void virtual_keyboard_show() override { vk_visible_ = true; }
    void virtual_keyboard_hide() override { vk_visible_ = false; }
    bool virtual_keyboard_visible() const { return vk_visible_; }

    // Text is measured and broken into lines by the one engine, the same in every backend.
    double text_width(int font, std::string_view text) override { return text_.width(font, text); }
    double text_height(int font, std::string_view text, double sep, double width) override;
    const std::vector<std::string>& text_lines(int font, std::string_view text, double width) override {
        return text_.lines(font, text, width);
    }
    bool font_has_glyph(int font, std::uint32_t cp) override { return text_.has_glyph(font, cp); }

    double time_ms() const override;
    void log(std::string_view line) override;
    void request_end() override { end_requested_ = true; }
    void request_restart() override { restart_requested_ = true; }
    bool end_requested() const override { return end_requested_; }
    bool take_restart_request() override {
        const bool r = restart_requested_;
        restart_requested_ = false;
        return r;
    }
    Os os() const override;

    bool file_exists(const std::string& name) override;
    ReadStatus file_read(const std::string& name, std::string& out, std::size_t max_bytes) override;
    bool file_write(const std::string& name, std::string_view data) override;
    bool file_delete(const std::string& name) override;
    bool file_rename(const std::string& from, const std::string& to) override;
    std::string file_set_aside(const std::string& name, bool move) override;
    const std::string& save_dir() const { return save_dir_; }

    // logical sounds
    void sound_play(int sound, bool loop) override;
    void sound_stop(int sound) override;
    bool sound_is_playing(int sound) override;
    void sound_set_gain(int sound, double gain) override;
    // The voice, tracked by clip length like the sounds; no speech synthesiser here.
    void voice_play(std::string_view clip) override;
    bool voice_speak(std::string_view) override { return false; }
    void voice_stop() override;
    bool voice_is_playing() override { return voice_playing_; }
    void voice_set_gain(double gain) override { voice_gain_ = gain; }
    double voice_gain() const { return voice_gain_; }
    double sound_gain(int sound) const { return valid(sound) ? tracks_[static_cast<std::size_t>(sound)].gain : 0; }

    // For the state dump: what started and stopped since the last take, and log lines.
    std::vector<std::string> take_started() override;
    std::vector<std::string> take_stopped() override;
    std::vector<std::string> take_log() override;
    // Sounds, then the voice clip, by name.
    std::vector<std::string> playing_sounds() const override;
    bool echo_log = true;  // write diagnostics to standard error as well
    bool real_clock = false;

    // --- drawing: the game's draws become one list (draw_list.h), the same in every backend ---
    void draw_sprite(int sprite, int frame, double x, double y, double xs, double ys, double angle, Color tint,
                     double alpha) final;
    void draw_sprite_part(int sprite, int frame, double left, double top, double w, double h, double x, double y,
                          double xs, double ys, Color tint, double alpha) final;
    void draw_rect(double x1, double y1, double x2, double y2, Color c, double alpha, bool outline) final;
    void draw_roundrect(double x1, double y1, double x2, double y2, double radius, Color c, double alpha,
                        bool outline) final;
    void draw_circle(double x, double y, double r, Color c, double alpha, bool outline) final;
    void draw_triangle_fan(const Vec2* pts, int count, Color c, double alpha) final;
    void draw_text(const TextStyle& style, double x, double y, std::string_view text, double xs, double ys,
                   double angle, double sep, double width) final;
    // The calls of this frame as the game made them, kept while record is set (for tests), and
    // how many there were.
    bool record = false;
    const std::vector<DrawCall>& calls() const { return calls_; }
    int draw_calls() const { return draw_calls_; }
    const DrawList& draw_list() const { return list_; }

    // The window's size in pixels and where the canvas sits in it (the same black bars everywhere).
    void canvas_in_window(double& x, double& y, double& w, double& h) const override;
    void window_size(double& w, double& h) const override {
        w = window_w_;
        h = window_h_;
    }

protected:
    // The canvas fitted into a window of w x h pixels.
    void fit_to_window(double w, double h);
    double window_w_ = CANVAS_W, window_h_ = CANVAS_H;
    double scale_ = 1, off_x_ = 0, off_y_ = 0;
    // A frame's list starts empty.
    void start_list();
    // The box on the target of the list's command i (text is laid out for it).
    Box measure(std::size_t i);
    // What the list is drawn into; while lists_ is off only the calls are counted.
    DrawTarget target_;
    bool lists_ = false;
    bool render_ = true;  // off: frames skipped in a catch-up record nothing
    DrawList list_;
    // The picture a frame is drawn from, as the backend holds it; false if it has none.
    virtual bool picture_source(int, int, PictureSource&) { return false; }
    // A black rectangle hid the whole canvas: the turn of a fade, nothing else to draw.
    virtual void covered_by_black() {}
    static bool valid(int s) { return s >= 0 && s < SOUND_COUNT; }
    // Length of each sound in frames, from the index the build writes beside the sounds.
    void load_sound_lengths(const std::string& asset_dir);
    // The voice clips' lengths alone (voice/voice.json), for a platform that lists sounds its own way.
    void load_voice_lengths(const std::string& asset_dir);
    // Hands the catalogue's font files to the text engine; false, with what is missing, if any fails.
    bool load_fonts(const std::string& asset_dir, std::string& error);
    std::string font_error_;

    TextEngine text_;

    InputState input_;
    std::string kb_string_;
    bool vk_visible_ = false;
    long long frame_ = 0;
    bool end_requested_ = false;
    bool restart_requested_ = false;

    struct Track {
        bool playing = false;
        bool loop = false;
        long long end_frame = 0;
        double gain = 1;
    };
    std::array<Track, SOUND_COUNT> tracks_{};
    std::array<long long, SOUND_COUNT> length_frames_{};
    std::map<std::string, long long> voice_frames_;
    std::string voice_clip_;
    bool voice_playing_ = false;
    long long voice_end_frame_ = 0;
    double voice_gain_ = 1;
    std::vector<std::string> started_, stopped_, log_;
    void note_sound(std::vector<std::string>& list, int sound);

private:
    template <class Fill>
    void note_call(DrawCall::Type type, Fill&& fill);
    // A picture command's frame and source; false if the backend has nothing to draw it from.
    bool start_picture(DrawCmd& cmd, int sprite, int frame, Color tint, double alpha);
    void add_picture(DrawCmd& cmd, LookWriter& look, bool whole_frame, bool clip_shifts);
    void add_shape(DrawCmd::Kind kind, std::vector<Vec2> pts, Color c, double alpha);
    int draw_calls_ = 0;
    std::vector<DrawCall> calls_;
    std::vector<PlacedGlyph> measure_glyphs_;
    std::vector<QuadCorners> rect_quads_;
    std::string path(const std::string& name) const;
    std::string save_dir_;
    double start_ms_ = 0;
};

// Reads a regular file of at most max_bytes without blocking: a pipe, a device or a folder of
// that name is Unreadable. Used before a platform exists, too.
ReadStatus read_regular_file(const std::string& path, std::string& out, std::size_t max_bytes);
// Removes temporary save files that a crashed or killed game left in dir.
void remove_stale_temps(const std::string& dir);
// The n-th name (from 1) a damaged file is kept under: name.bad, name.bad2, ... The backends try
// them in order, up to kAsideNames, and take the first that holds nothing.
std::string aside_name(const std::string& name, int n);
inline constexpr int kAsideNames = 999;

// The compressed file of a sound.
std::string sound_file(const std::string& asset_dir, int sound);
std::string voice_file(const std::string& asset_dir, std::string_view clip);

// The canvas scaled to fit a window of w x h pixels, centred: the same black bars everywhere.
struct CanvasFit {
    double scale, x, y;
};
CanvasFit fit_canvas(double w, double h);
// The window's inside, as large as the canvas at most and of its shape, so that it and its frame
// (title bar, borders) fit the usable part of the screen (without panels and docks).
struct WindowFit {
    int w, h;
};
WindowFit window_that_fits(int usable_w, int usable_h, int frame_w, int frame_h);
// Where a pointer at (x, y) in window points lands on the canvas, for a window of points_w x
// points_h points drawn with pixels_w x pixels_h pixels (more than points on a high-DPI screen):
// the same fit as the drawing, so a press lands on what is drawn under it.
Vec2 pointer_on_canvas(double x, double y, double points_w, double points_h, double pixels_w, double pixels_h);

// Watches the size a window is drawn at (what SDL believes) against its real size (what the
// display system says). They part when a window manager ignores or refuses a fullscreen request;
// a request it carries out, or a window that is still growing, brings them together soon.
class WindowSizeWatch {
public:
    static constexpr double kSettleMs = 500;
    // True once they have disagreed, the real size steady, for kSettleMs: time to believe the
    // real size. Starts watching afresh after saying so.
    bool parted(int believed_w, int believed_h, int real_w, int real_h, double now_ms);

private:
    double since_ = -1;
    int real_w_ = 0, real_h_ = 0;
};
// Frames each sound of an index (sounds.json) lasts at the game's frame rate; empty if unreadable.
std::map<std::string, long long> read_sound_index(const std::string& path);
// The same from the file's text; entries whose samples or rate are not whole numbers in range
// are left out, never thrown on.
std::map<std::string, long long> read_sound_index_text(std::string_view text);

}  // namespace eco
