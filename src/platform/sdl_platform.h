#pragma once
// The real renderer: a resizable window (accelerated, software as the fallback) or, offscreen,
// a 1920 x 1080 surface without a window for screenshots. Its sound is SdlAudio's.
#include <cstdint>
#include <list>
#include <memory>
#include <map>
#include <string>
#include <unordered_map>
#include <utility>
#include <vector>

#include "platform/damage.h"
#include "platform/drawing.h"
#include "platform/frame_plan.h"
#include "platform/picture_budget.h"
#include "platform/platform_base.h"
#include "platform/sdl_audio.h"

struct SDL_Window;
struct SDL_Renderer;
struct SDL_Texture;
struct SDL_Rect;
struct SDL_Surface;
struct SDL_Vertex;

namespace eco {

struct Decoded;

class SdlPlatform : public PlatformBase {
public:
    enum class Mode { Window, Offscreen };
    // Pictures kept as textures, by the rule every backend shares (picture_budget.h); those on
    // show or asked for lately stay, even if that means going over for a while.
    static constexpr std::size_t kPictureBudget = desktop_picture_budget().budget;
    // Never more than this while any picture not on show could go.
    static constexpr std::size_t kPictureCeiling = desktop_picture_budget().ceiling;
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
    void finish_loading();
    // Waits for the sounds and the guide's lines asked for and takes them, as the next frame
    // would (tests want a settled state).
    void finish_sound_loading();
    // Waits until the pictures asked for ahead are decoded, and leaves their upload to the
    // frames as usual (tests that watch the uploads).
    void wait_decoded();
    // Waits for these pictures and uploads them: what the first frame shows, ready before it is
    // drawn, so the game's first moments run at their pace.
    void load_now(const std::vector<int>& sprites);
    // At most this long for uploads in a frame (0: a single band), for tests; below zero, no cap.
    void set_upload_cap(double ms) { upload_cap_ms_ = ms; }
    int textures_loaded() const { return static_cast<int>(textures_.size()); }
    int glyph_textures() const;  // glyph pages held as textures
    // Memory of the textures held now: pictures and glyph pages, 4 bytes a pixel.
    std::size_t texture_bytes() const;
    std::size_t picture_bytes() const { return picture_bytes_; }
    // Pictures decoded on the drawing thread because nobody asked for them in time, and
    // pictures released to stay in budget.
    long long pictures_loaded_late() const { return loaded_late_; }
    long long pictures_released() const { return released_; }
    // bytes of pictures uploaded into textures so far
    long long bytes_uploaded() const { return uploaded_; }
    const std::vector<std::string>& pictures_loaded_late_names() const { return late_names_; }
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
    // A picture frame on the card: only its visible box, placed inside the frame.
    // Its use, in draw frames, as the budget's rule reads it.
    struct Tex : PictureUse {
        SDL_Texture* t = nullptr;
        bool opaque = false;       // drawn without blending unless faded
        double kx = 1, ky = 1;     // file pixels per canvas unit
        double cl = 0, ct = 0, cw = 0, ch = 0;  // visible box within the frame, canvas units
        std::size_t bytes = 0;
        int sx = 0, sy = 0, sw = 0, sh = 0;  // the frame's pixels in an atlas page (sw 0: the whole texture)
        bool page = false;         // an atlas page: held for the whole run
    };
    void set_filter(SDL_Texture* t, bool exact);
    SDL_Texture* forget_binding_ = nullptr;
    // made: the texture already holding d's pixels (uploaded a band at a time), else made here.
    Tex& store(long long key, Decoded& d, SDL_Texture* made = nullptr);
    // Releases the pictures drawn least lately until the pictures fit the budget, with room
    // for this many bytes more.
    void make_room(std::size_t coming = 0);
    void release_until(std::size_t limit, bool held_too);
    // Uploads what the workers decoded ahead for about this long (at least one band).
    void upload_ahead(double ms);
    // A big picture goes into its texture a band of rows at a time, over as many frames as it
    // takes, so no frame pays for a whole full-screen copy.
    struct Upload;
    std::unique_ptr<Upload> upload_;
    void finish_upload();
    // What the last frame drew, to judge how much time this one has for uploads.
    long long seen_whole_ = 0, seen_dimmed_ = 0, seen_part_ = 0, seen_part_px_ = 0;
    double upload_cap_ms_ = -1;
    // A released texture taken over by the picture going up next, when they match.
    SDL_Texture* spare_ = nullptr;
    std::uint32_t reuse_format_ = 0;
    int reuse_w_ = 0, reuse_h_ = 0;
    const Tex* texture(int sprite, int frame);
    // An atlas page's texture, decoded now if nobody asked for it in time.
    const Tex* page_texture(int page, int sprite, int frame);
    void start_page(int page);
    std::unordered_map<long long, Tex> atlas_frames_;  // frames on pages: their part of the page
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
    double tx(double x) const { return org_x_ + x * scale_; }
    double ty(double y) const { return org_y_ + y * scale_; }
    bool picture_source(int sprite, int frame, PictureSource& out) override;
    void covered_by_black() override;
    // The list's commands through the renderer.
    void run(const DrawCmd& c);
    void run_all(const DrawList& list);
    void draw_glyphs(const TextDraw& text);
    std::vector<SDL_Vertex> shape_verts_;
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
    // the scene), one copy instead of the scene and a blended layer drawn again.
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
    long long frames_whole_ = 0, frames_part_ = 0, frames_same_ = 0, pixels_part_ = 0;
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
    std::unordered_map<long long, Tex> textures_;
    std::size_t picture_bytes_ = 0, text_bytes_ = 0, peak_picture_bytes_ = 0;
    long long draw_frame_ = 0;
    long long loaded_late_ = 0, released_ = 0, uploaded_ = 0;
    std::vector<std::string> late_names_;
    // asked for, not yet uploaded: until when it is held, and when it was asked for
    std::unordered_map<long long, std::pair<long long, long long>> holds_;
    long long asks_ = 0;  // pictures asked for ahead so far
    void set_texture_look(SDL_Texture* t, const PictureSource& src, Color tint, double alpha);
    std::vector<bool> missing_logged_;

    // One texture per glyph page of the text engine, uploaded again when the page changes.
    struct GlyphTex {
        SDL_Texture* tex = nullptr;
        int w = 0, h = 0;
        std::uint32_t version = 0;
    };
    std::vector<GlyphTex> glyph_tex_;
    SDL_Texture* glyph_page(int page);
    std::vector<PlacedGlyph> glyphs_;
    std::vector<SDL_Vertex> text_verts_;
    std::vector<int> text_index_;
    void warm_up();

    SdlAudio audio_;
};

}  // namespace eco
