#pragma once
// The real renderer: a resizable window (accelerated, software as the fallback) or, offscreen,
// a 1920 x 1080 surface without a window for screenshots. Here: the window, its input and what
// each frame draws again (the kept picture, the copy kept aside). The pictures on the card are
// SdlPictures', each command through the renderer SdlDraw's, the sound SdlAudio's.
#include <cstdint>
#include <memory>
#include <string>
#include <utility>
#include <vector>

#include "platform/damage.h"
#include "platform/drawing.h"
#include "platform/frame_plan.h"
#include "platform/picture_budget.h"
#include "platform/platform_base.h"
#include "platform/sdl_audio.h"
#include "platform/sdl_draw.h"
#include "platform/sdl_pictures.h"

struct SDL_Window;
struct SDL_Renderer;
struct SDL_Texture;
struct SDL_Rect;
struct SDL_Surface;
struct SDL_Vertex;

namespace eco {

// The threads Mesa's software OpenGL should draw with on this many cores, or 0 for its own choice
// (one a core): on a few cores it draws steadier with two a core.
int software_gl_threads(int cores);

class SdlPlatform : public PlatformBase {
public:
    enum class Mode { Window, Offscreen };
    // The pictures' budget and ceiling (sdl_pictures.h).
    static constexpr std::size_t kPictureBudget = SdlPictures::kBudget;
    static constexpr std::size_t kPictureCeiling = SdlPictures::kCeiling;
    SdlPlatform(Mode mode, std::string save_dir, bool start_fullscreen);
    // The save area only: the window opens with open(), once the save file could be asked how.
    SdlPlatform(Mode mode, std::string save_dir);
    void open(bool start_fullscreen);
    ~SdlPlatform() override;
    bool ok() const { return ok_; }
    const std::string& error() const { return error_; }

    // Starts decoding pictures on worker threads, even before a platform exists.
    static void prefetch(const std::vector<int>& sprites);
    // Reads window and input events; false once the window was closed.
    bool poll_events();
    // Whether the window lost focus (or was minimised) since the last call.
    bool take_focus_lost() { return std::exchange(focus_lost_, false); }
    void begin_draw_frame() override;
    void present();
    // A clear and present of an empty frame, the floor frame times are measured against; the
    // game's picture is kept and shown again by the next present.
    void present_bare();
    // Puts the kept picture back into the window after a bare frame, without presenting.
    void restore_window();
    void set_render_enabled(bool on) override { render_ = on; }
    // The game is over: the window disappears and every sound stops now, before the process ends
    // without a teardown.
    void close_window_now();

    void preload_sprite(int sprite, int frame = -1) override;

    void sound_play(int sound, bool loop) override;
    void sound_stop(int sound) override;
    bool sound_is_playing(int sound) override;
    void sound_set_gain(int sound, double gain) override;
    void voice_play(std::string_view clip) override;
    bool voice_speak(std::string_view words) override;
    void voice_stop() override;
    bool voice_is_playing() override;
    void voice_set_gain(double gain) override;

    void set_fullscreen(bool on) override;
    // What the window really is, not what was asked: a window manager may refuse or delay it.
    bool is_fullscreen() const override;
    bool screenshot(const std::string& path) override;
    // The current frame, for tests and the tour; opaque: RGB without the alpha channel.
    bool save_png(const std::string& path, bool with_alpha = true);

    // Waits for every picture asked for ahead and uploads it (tests and tools want a settled state).
    void finish_loading() { pictures_.finish_loading(); }
    // Waits for the sounds and the guide's lines asked for and takes them, as the next frame
    // would (tests want a settled state).
    void finish_sound_loading();
    // Waits until the pictures asked for ahead are decoded, and leaves their upload to the
    // frames as usual (tests that watch the uploads).
    void wait_decoded() { pictures_.wait_decoded(); }
    // Waits for these pictures and uploads them: what the first frame shows, ready before it is
    // drawn, so the game's first moments run at their pace.
    void load_now(const std::vector<int>& sprites) { pictures_.load_now(sprites); }
    // At most this long for uploads in a frame (0: a single band), for tests; below zero, no cap.
    void set_upload_cap(double ms) { pictures_.set_upload_cap(ms); }
    int textures_loaded() const { return pictures_.textures_loaded(); }
    int glyph_textures() const { return pictures_.glyph_textures(); }  // glyph pages held as textures
    // Memory of the textures held now: pictures and glyph pages, 4 bytes a pixel.
    std::size_t texture_bytes() const;
    std::size_t picture_bytes() const { return pictures_.picture_bytes(); }
    // Pictures decoded on the drawing thread because nobody asked for them in time, and
    // pictures released to stay in budget.
    long long pictures_loaded_late() const { return pictures_.loaded_late(); }
    long long pictures_released() const { return pictures_.released(); }
    // bytes of pictures uploaded into textures so far
    long long bytes_uploaded() const { return pictures_.uploaded(); }
    const std::vector<std::string>& pictures_loaded_late_names() const { return pictures_.late_names(); }
    // Draws left out because a later opaque draw hid the whole canvas.
    long long hidden_draws() const { return list_.hidden(); }
    // The window draws into a kept picture and draws again only where this frame's draws differ
    // from the last frame's; offscreen it draws everything unless asked.
    void set_redraw_changes_only(bool on);
    // Presented frames drawn whole, drawn in part, and not drawn at all (nothing changed), and
    // the pixels drawn again in part-drawn frames.
    long long frames_redrawn_whole() const { return frames_whole_; }
    long long frames_redrawn_part() const { return frames_part_; }
    long long frames_unchanged() const { return frames_same_; }
    // frames of a fade or dimming drawn from the scene kept aside
    long long frames_redrawn_dimmed() const { return frames_dimmed_; }
    long long pixels_redrawn_part() const { return pixels_part_; }
    // Pixels of the scene drawn again under a darkened frame (filling the copy: all of them).
    long long pixels_redrawn_scene() const { return pixels_scene_; }
    long long glyph_bytes_uploaded() const { return pictures_.glyph_bytes_uploaded(); }
    const TextEngine::Made& text_made() const { return text_.made(); }
    // Every frame not drawn whole is also drawn whole aside and the two compared, pixel by
    // pixel (slow: for tests and checks of a whole run).
    void set_check_redraw(bool on) { check_ = on; }
    // Off: fades and dimming are drawn over the scene every frame, as before (to compare).
    void set_dim_from_kept_scene(bool on) { planner_.set_dim_aside(on); }
    long long redraw_checks() const { return checks_; }
    long long redraw_mismatches() const { return mismatches_; }
    // Frames drawn from the scene kept aside, checked the same way: a texture rounds some edges
    // a row apart from the window, so these may differ in a few pixels.
    long long dimmed_checks() const { return dimmed_checks_; }
    long long dimmed_mismatches() const { return dimmed_mismatches_; }
    long long dimmed_worst_pixels() const { return dimmed_worst_; }

private:
    // What the last frame drew, to judge how much time this one has for uploads.
    long long seen_whole_ = 0, seen_dimmed_ = 0, seen_part_ = 0, seen_part_px_ = 0;
    void update_transform();
    // Makes a window (not fullscreen) that is too large for the usable screen, its frame counted,
    // fit inside it.
    void fit_window();
    std::uint64_t fit_until_ms_ = 0;  // until then, the frame may still be told: fit again once it is
    // Where SDL's record of the window size and the real one part (a fullscreen request the
    // window manager ignored), sets SDL's record straight, so drawing and pointer agree again.
    void check_window();
    WindowSizeWatch size_watch_;
    std::uint64_t last_window_check_ms_ = 0;
    int mouse_gx_ = -1, mouse_gy_ = -1;  // where the mouse was on the screen at its last motion
    bool picture_source(int sprite, int frame, PictureSource& out) override;
    void covered_by_black() override;
    // The list's commands through the renderer (draw_).
    void run(const DrawCmd& c);
    void run_all(const DrawList& list);
    // True if the window got a new picture.
    bool draw_recorded();
    // The picture kept aside where the window does not keep its own, made (again) at the size
    // the canvas has in the window, and copied whole into it.
    bool ensure_canvas();
    // A texture to draw into, copied into the window unblended and unfiltered.
    SDL_Texture* make_target(int w, int h);
    void copy_canvas_to_window();
    // Whether what was drawn into the window is still there after a present (a copy, not a
    // swap of buffers): then the window itself is the kept picture.
    bool window_keeps_pixels();
    bool window_keeps_ = false;
    // Each box is cleared and gets every one of the first n draws that reaches into it, in
    // order, clipped to it: the same pixels as drawing those draws whole.
    void redraw_boxes(const std::vector<Box>& boxes, std::size_t n);
    // What each frame draws again: whole, by boxes, nothing, or from the scene kept aside.
    FramePlanner planner_;
    // The copy kept aside (frame_plan.h): the window's own pixels, read out of it box by box.
    SDL_Texture* scene_ = nullptr;
    std::vector<std::uint32_t> keep_px_;
    bool copy_failed_ = false;
    bool ensure_copy(const Box& bounds);
    void keep_in_copy(const std::vector<Box>& boxes);
    // Each box takes the copy's pixels, then gets every draw from `from` on that reaches into it.
    void boxes_from_copy(const std::vector<Box>& boxes, std::size_t from);
    // While a fade or an overlay's dimming changes its darkness, every pixel changes each
    // frame: the copy goes into the window darkened (the same sum as the black rectangle over
    // the scene), one copy instead of the scene and a blended layer drawn again. A frame that
    // fills the copy draws the scene and the black layer as drawn whole, the copy taking the scene.
    void draw_dimmed(const FramePlan& plan);
    // Copies the copy in as if black at opacity dim (0 to 255) lay over it.
    void copy_darkened(int dim);
    // The copy's pixels into this box of the window (null: all of it).
    void copy_in(const SDL_Rect* box);
    // OpenGL's own calls for taking the window's pixels into the copy (null elsewhere).
    struct Gl {
        void (*blit)(int, int, int, int, int, int, int, int, unsigned, unsigned) = nullptr;
        void (*bind)(unsigned, unsigned) = nullptr;
        void (*get)(unsigned, int*) = nullptr;
        unsigned char (*is_enabled)(unsigned) = nullptr;
        void (*enable)(unsigned) = nullptr;
        void (*disable)(unsigned) = nullptr;
    } gl_;
    void drop_scene();
    bool black_turn_ = false;  // this frame is all black: the turn of a fade
    long long frames_dimmed_ = 0;
    DrawList last_list_;  // the frame shown last, to draw it again
    bool redraw_changes_ = false;
    bool exact_clip_ = true;  // a clipped draw gives the same pixels as the same draw unclipped
    SDL_Texture* canvas_ = nullptr;
    int canvas_w_ = 0, canvas_h_ = 0;
    bool show_ = true;        // the window lost its picture (exposed, a bare frame): show it again
    // Frames drawn whole after the window is shown, uncovered or resized: a window manager or
    // a compositor may take a few frames to put the window on screen, and what it showed of
    // those frames is not ours to know.
    static constexpr int kWholeFramesAfterShow = 10;
    int whole_left_ = kWholeFramesAfterShow;  // frames still to be drawn whole and shown
    double org_x_ = 0, org_y_ = 0;  // where the canvas starts in what is drawn to
    long long frames_whole_ = 0, frames_part_ = 0, frames_same_ = 0, pixels_part_ = 0, pixels_scene_ = 0;
    bool check_ = false;
    long long checks_ = 0, mismatches_ = 0;
    void check_against_whole(int w, int h, bool dimmed = false);
    long long dimmed_checks_ = 0, dimmed_mismatches_ = 0, dimmed_worst_ = 0;

    Mode mode_;
    bool ok_ = false;
    std::string error_;
    SDL_Window* window_ = nullptr;
    SDL_Renderer* renderer_ = nullptr;
    SDL_Surface* surface_ = nullptr;
    bool fullscreen_ = false;
    bool focus_lost_ = false;
    int win_w_ = CANVAS_W, win_h_ = CANVAS_H;
    void warm_up();

    SdlPictures pictures_;  // the pictures and glyph pages on the card
    SdlDraw draw_;          // one command at a time through SDL's renderer
    SdlAudio audio_;
};

}  // namespace eco
