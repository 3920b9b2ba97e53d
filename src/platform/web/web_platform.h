#pragma once
// The browser: WebGL draws what the game asks for in one vertex buffer per frame, pictures are
// decoded by the browser, sounds play through WebAudio, the save lives in local storage.
// The page's side of all this is eco_web.js.
#include <cstdint>
#include <string>
#include <vector>

#include "platform/damage.h"
#include "platform/frame_plan.h"
#include "platform/drawing.h"
#include "platform/picture_budget.h"
#include "platform/platform_base.h"

namespace eco {

class WebPlatform : public PlatformBase {
public:
    // Files live in local storage under keys that start with prefix.
    explicit WebPlatform(std::string prefix);
    // False if the page has no WebGL: the page then says so.
    bool ok() const { return gl_ != 0; }

    // Reads the page's input and window events gathered since the last call.
    struct Events {
        bool hidden = false;          // the page was hidden or lost focus
        bool fullscreen_left = false;  // the browser left fullscreen by its own gesture
        bool keyboard_changed = false;  // the phone's keyboard came, went or changed its height
        double keyboard_height = 0;     // in device pixels, 0 when away
        bool save_changed = false;     // another tab saved the watched file
    };
    Events poll_events();
    // Another tab's writes of this file are reported by poll_events.
    void watch_file(const std::string& name);
    void begin_draw_frame() override;
    void present();
    void set_render_enabled(bool on) override { render_ = on; }
    // Sounds follow their length in frames, so a bot's game plays out exactly as headless.
    void set_frame_clock(bool on) { real_clock = !on; }

    void preload_sprite(int sprite, int frame) override;
    // Starts loading pictures; ready() tells when all of them arrived.
    void prefetch(const std::vector<int>& sprites);
    bool ready(const std::vector<int>& sprites) const { return ready_part(sprites) >= 1; }
    double ready_part(const std::vector<int>& sprites) const;  // 0..1

    void sound_play(int sound, bool loop) override;
    void sound_stop(int sound) override;
    void sound_set_gain(int sound, double gain) override;
    // The guide's recorded lines play through WebAudio; time is still kept by the shared clock, so
    // the state records match the desktop's. The captain's name is said by the browser's speech
    // where it has one, except in a bot's game.
    void voice_play(std::string_view clip) override;
    bool voice_speak(std::string_view words) override;
    bool voice_is_playing() override;
    void voice_stop() override;
    void voice_set_gain(double gain) override;

    void virtual_keyboard_show() override;
    void virtual_keyboard_hide() override;

    // A phone's browser says it is the phone's system: the game hides what phones do not have.
    Os os() const override { return os_; }

    void set_fullscreen(bool on) override;
    bool is_fullscreen() const override { return fullscreen_; }
    bool screenshot(const std::string&) override { return false; }

    bool file_exists(const std::string& name) override;
    ReadStatus file_read(const std::string& name, std::string& out, std::size_t max_bytes) override;
    bool file_write(const std::string& name, std::string_view data) override;
    bool file_delete(const std::string& name) override;
    bool file_rename(const std::string& from, const std::string& to) override;
    std::string file_set_aside(const std::string& name, bool move) override;
    bool copy_file(const std::string& from, const std::string& to);

    int textures_requested() const;
    int textures_loading() const;
    // Pictures let go over the budget so far, and those asked for again after that.
    int pictures_released() const { return released_; }
    int pictures_reloaded() const { return reloaded_; }
    long long picture_bytes() const;  // what the decoded pictures and atlas pages take, as the budget counts
    long long shown_picture_bytes() const { return shown_bytes_; }  // of them, those the last frame showed
    // Decoded pictures may take this many bytes before the least lately drawn go.
    void set_picture_budget(long long bytes) { budget_ = picture_budget_of(static_cast<std::size_t>(bytes)); }
    // The budget for a device with this much memory, as the browser tells it (0: it does not say).
    void set_device_memory(double gb) { budget_ = browser_picture_budget(gb); }
    long long picture_budget() const { return static_cast<long long>(budget_.budget); }
    // Pictures the game asked to have ready (under a fade) that have not arrived yet.
    bool loading_pictures();

    // The canvas keeps its pixels, so only what changed since the last frame is drawn again.
    // How the frames went so far: drawn whole, in part (and the pixels of those parts), or not at all.
    struct DrawCounts {
        long long whole = 0, part = 0, same = 0, part_pixels = 0;
        long long dimmed = 0;  // darkened over the scene kept aside
        long long built_again = 0;  // frames built twice: a glyph page grew under text laid out before
        long long glyph_pages_replaced = 0;  // uploaded with other glyphs than those drawn from it
    };
    const DrawCounts& draw_counts() const { return counts_; }
    // Every frame drawn in part or not at all is drawn whole as well, from its list built a second
    // time, and the pixels compared (the page counts the frames that differ); slow, for tests.
    void set_damage_check(bool on);
    // Pictures the last frame shown wanted but could not draw yet.
    int pictures_skipped() const { return skipped_; }

private:
    struct Vertex {
        float x, y, u, v;
        std::uint32_t rgba;
    };
    struct Batch {
        int tex, first, count;
    };
    void update_transform();
    // The texture of a frame, asked for on first use; -1 if it failed. One still on its way is
    // skipped by the page until it arrives.
    int texture(int sprite, int frame);
    int tex_id(int sprite, int frame) const;
    void quad(int tex, const Vec2 (&p)[4], float u0, float v0, float u1, float v1, std::uint32_t rgba);
    void triangles(int tex, int n);
    bool picture_source(int sprite, int frame, PictureSource& out) override;
    // The list, executed: its commands as vertices and batches for the page.
    void build_frame();
    void emit(const DrawCmd& c);
    // Command i's vertices, from v0 to the end, and the device pixels they may touch.
    void end_draw(std::size_t i, std::size_t v0);
    std::vector<QuadCorners> quads_;
    // Checked frames: the list built once more, into again_; whether it came out otherwise.
    bool build_again();
    // The canvas against the frame drawn whole from that second build (kind as eco_check's).
    void check(int kind);
    bool texture_ready(int tex) const;
    void runs_into(const std::vector<DrawLook>& looks, const Box& b, std::vector<Batch>& out, std::size_t first_draw = 0,
                   std::size_t upto = static_cast<std::size_t>(-1)) const;
    void keep_copy(const FramePlan& plan);

    int gl_ = 0;  // WebGL version, 0 none
    Os os_ = Os::Web;
    bool fullscreen_ = false;
    double win_w_ = CANVAS_W, win_h_ = CANVAS_H, pixel_ratio_ = 1;
    double pointer_w_ = 0, pointer_h_ = 0;  // the canvas size the pending pointer events were made in
    std::vector<Vertex> verts_;
    std::vector<Batch> batches_;
    // per command of the frame: its vertices
    struct Span {
        std::size_t v0, v1;
    };
    FramePlanner planner_;  // what a frame draws again, as on the desktop
    std::vector<Span> spans_;
    struct Built {
        std::vector<Vertex> verts;
        std::vector<Batch> batches;
        std::vector<Span> spans;
    } again_;
    bool fresh_ = false;      // drawn anew since the last present (else the last frame is shown again)
    bool redraw_all_ = true;  // the canvas holds nothing to keep
    bool check_ = false;
    std::vector<std::uint8_t> ready_shown_;  // per batch of the frame on show: was its texture there
    std::vector<Batch> runs_;                // the batches of each box drawn again
    std::vector<std::int32_t> boxes_;        // x0, y0, x1, y1, first run, runs
    std::vector<Batch> scene_runs_, veil_runs_, over_runs_;  // a darkened frame's scene, dimmer, and over it
    bool kept_ = false;                           // the page holds a copy of the canvas aside
    std::vector<std::int32_t> keep_;              // the boxes the copy takes: x0, y0, x1, y1
    DrawCounts counts_;
    int skipped_ = 0;
    std::vector<int> tex_of_frame_;           // per picture texture (frames, then pages), 0 not yet asked for
    std::vector<std::uint8_t> tex_state_;      // written by the page: 1 loaded, 2 failed
    std::vector<double> event_buf_;
    std::vector<std::int32_t> tex_pixels_;     // written by the page: each picture's size in pixels
    std::vector<long long> last_drawn_;        // display frame each texture was last wanted
    long long presents_ = 0;
    PictureBudget budget_ = browser_picture_budget(0);
    std::vector<long long> hold_until_;  // per texture: asked for ahead, held until this present
    std::vector<long long> asked_at_;    // per texture: when it was last asked for, in asks
    long long asks_ = 0;
    int released_ = 0, reloaded_ = 0;
    long long shown_bytes_ = 0;
    std::vector<bool> was_released_;
    void release_pictures();
    std::vector<bool> missing_logged_;
    // the text engine's glyph pages, as textures after the pictures' ones
    int glyph_tex(int page);
    struct GlyphTex {
        bool uploaded = false;
        GlyphPageMark mark;      // the page as uploaded
        unsigned long long build = 0;  // the last build of a frame that drew from it
    };
    std::vector<GlyphTex> glyph_;
    std::vector<int> glyph_pages_taken_;  // by the frame being built
    unsigned long long builds_ = 0;
    bool pages_moved_ = false;  // under text the frame being built laid out before
    std::vector<std::uint8_t> glyph_upload_;
    std::vector<PlacedGlyph> glyphs_;
    std::string prefix_;
    std::vector<int> preloads_;
    std::vector<int> frame_base_;  // first frame index of each sprite; the last entry ends the pictures' ids
    int page_base_ = 0;            // atlas page p is texture page_base_ + 1 + p, after every frame
    int picture_id(int sprite, int frame) const;  // the frame's texture: its own or its page's
    int load(int id, const std::string& file, int sprite);
    void request(int id);  // asks the page for texture id's picture
    std::vector<std::string> tex_file_;  // per texture: the file it was asked for with
    int restores_ = 0;  // lost contexts given back so far
    void check_restored();
    void context_restored();
};

}  // namespace eco
