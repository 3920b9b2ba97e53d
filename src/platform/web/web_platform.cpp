#include "platform/web/web_platform.h"

#include <algorithm>
#include <cmath>
#include <cstdlib>
#include <cstring>
#include <fstream>
#include <nlohmann/json.hpp>
#include <sstream>

#include "core/catalog.h"
#include "platform/data_index.h"
#include "core/helpers.h"
#include "platform/asset_dir.h"
#include "platform/drawing.h"

extern "C" {
// eco_web.js
int eco_gl_init();
int eco_os();
void eco_canvas_size(double* out);
int eco_poll(double* out, int cap);
char* eco_take_text();
// nboxes 0 draws the whole frame; else boxes holds x0, y0, x1, y1, first batch, batches per box,
// each cleared first, or given the copy kept aside (from_copy)
void eco_draw(const void* verts, int nverts, const void* batches, int nbatches, double scale, double ox, double oy,
              const void* boxes, int nboxes, int from_copy);
// The copy kept aside takes these boxes of the canvas (x0, y0, x1, y1 each).
void eco_keep(const void* boxes, int nboxes);
// A frame darkened over the scene kept aside: the scene's batches (drawn whole when fill, else
// the boxes, which point into runs, drawn again), the boxes the copy then takes, the dimmer's
// batches (black at dim over the whole canvas) and those after it.
void eco_draw_aside(const void* verts, int nverts, const void* scene, int nscene, const void* runs, const void* boxes,
                    int nboxes, const void* keep, int nkeep, const void* veil, int nveil, const void* over, int nover,
                    double scale, double ox, double oy, int fill, int dim);
void eco_kept_free();
int eco_canvas_lost();
int eco_context_restores();
void eco_damage_check(int on);
void eco_present_begin();
// kind 0: a frame not drawn, 1: drawn in part, 2: drawn whole from vertices that a second build
// of the frame gave otherwise; batches are the whole frame's, from that build
void eco_check(const void* verts, int nverts, const void* batches, int nbatches, double scale, double ox, double oy,
               int kind);
void eco_tex_load(int id, const char* url, std::uint8_t* state, std::int32_t* pixels);
void eco_tex_free(int id);
// Rows [y, y + rows) of a w x h glyph page; anew: the texture is (re)made at that size first, empty.
void eco_tex_alpha(int id, int w, int h, int anew, int y, int rows, const std::uint8_t* luminance_alpha);
void eco_sound_init(int id, const char* url);
void eco_sound_play(int id, int loop, double gain);
void eco_sound_stop(int id);
void eco_voice_play(const char* url, double gain);
void eco_voice_stop();
int eco_speak(const char* words, double gain);
int eco_speaking();
void eco_voice_gain(double gain);
void eco_sound_gain(int id, double gain);
void eco_sound_fetch_all();
void eco_keyboard(int show);
void eco_fullscreen(int on);
char* eco_storage_get(const char* key);
int eco_storage_set(const char* key, const char* value);
int eco_storage_copy(const char* from, const char* to);
void eco_storage_watch(const char* key);
void eco_storage_remove(const char* key);
}

namespace eco {

namespace {

// Bytes the page handed over, their count first (malloc'd there), or nothing.
bool take_js_bytes(char* p, std::string& out) {
    if (!p) return false;
    std::uint32_t n = 0;
    std::memcpy(&n, p, sizeof n);
    out.assign(p + sizeof n, n);
    std::free(p);
    return true;
}

// A string the page handed over (malloc'd there), or nothing.
bool take_js_string(char* p, std::string& out) {
    if (!p) return false;
    out = p;
    std::free(p);
    return true;
}

bool plain_name(const std::string& n) {
    return !n.empty() && n.find('/') == std::string::npos && n.find('\\') == std::string::npos && n != "." &&
           n != "..";
}

}  // namespace

WebPlatform::WebPlatform(std::string prefix) : PlatformBase(""), prefix_(std::move(prefix)) {
    lists_ = true;
    gl_ = eco_gl_init();
    const int os = eco_os();
    os_ = os == 1 ? Os::Android : (os == 2 ? Os::Ios : Os::Web);
    const Catalog& cat = load_catalog();
    frame_base_.resize(SPRITE_COUNT + 1);
    int n = 0;
    for (int s = 0; s < SPRITE_COUNT; ++s) {
        frame_base_[static_cast<std::size_t>(s)] = n;
        n += cat.sprite(s).frames;
    }
    // atlas pages after the frames; glyph pages after both
    page_base_ = n;
    n += static_cast<int>(cat.pages().size());
    frame_base_[SPRITE_COUNT] = n;
    tex_of_frame_.assign(static_cast<std::size_t>(n), 0);
    tex_state_.assign(static_cast<std::size_t>(n) + 1, 0);
    tex_pixels_.assign(static_cast<std::size_t>(n) + 1, 0);
    last_drawn_.assign(static_cast<std::size_t>(n) + 1, 0);
    hold_until_.assign(static_cast<std::size_t>(n) + 1, 0);
    asked_at_.assign(static_cast<std::size_t>(n) + 1, 0);
    was_released_.assign(static_cast<std::size_t>(n) + 1, false);
    tex_file_.assign(static_cast<std::size_t>(n) + 1, std::string());
    missing_logged_.assign(SPRITE_COUNT, false);
    event_buf_.resize(4 * 256);

    // Each sound's file and its length in frames, as the web build packed them.
    std::ifstream in(cat.dir() + "/sounds.json", std::ios::binary);
    std::stringstream ss;
    ss << in.rdbuf();
    const auto j = nlohmann::json::parse(ss.str(), nullptr, false);
    for (int s = 0; s < SOUND_COUNT; ++s) {
        const auto it = j.is_object() ? j.find(sound_name(s)) : j.end();
        if (it == j.end() || !it->is_object()) {
            log(std::string("sound missing: ") + sound_name(s));
            continue;
        }
        // A field of the wrong type, or a file outside the data, is a sound missing, not an abort.
        const auto frames = it->find("frames");
        const auto file = it->find("file");
        if (file == it->end() || !file->is_string() || !path_stays_inside(file->get<std::string>())) {
            log(std::string("sound missing: ") + sound_name(s));
            continue;
        }
        length_frames_[static_cast<std::size_t>(s)] =
            frames != it->end() && frames->is_number_integer() && frames->get<long long>() > 0 &&
                    frames->get<long long>() < 24LL * 3600 * FPS
                ? frames->get<long long>()
                : 0;
        eco_sound_init(s, ("assets/" + file->get<std::string>()).c_str());
    }
    // The guide's lines keep time like the desktop's, so the state records agree.
    load_voice_lengths(cat.dir());
    std::string font_error;
    if (!load_fonts(cat.dir(), font_error)) log(font_error);
    update_transform();
}

void WebPlatform::update_transform() {
    double sz[3];
    eco_canvas_size(sz);
    win_w_ = sz[0];
    win_h_ = sz[1];
    pixel_ratio_ = sz[2];
    // the same black bars as the desktop window
    fit_to_window(win_w_, win_h_);
    target_.fit = {scale_, off_x_, off_y_};
    target_.quads = true;
}

WebPlatform::Events WebPlatform::poll_events() {
    Events ev;
    update_transform();
    // pointer places are read in the canvas size they were made in (event 8 says when it changed)
    if (pointer_w_ <= 0) {
        pointer_w_ = win_w_;
        pointer_h_ = win_h_;
    }
    auto to_canvas = [&](double px, double py) {
        const CanvasFit fit = fit_canvas(pointer_w_, pointer_h_);
        input_.mouse_x = (px - fit.x) / fit.scale;
        input_.mouse_y = (py - fit.y) / fit.scale;
    };
    int n = 0;
    while ((n = eco_poll(event_buf_.data(), static_cast<int>(event_buf_.size() / 4))) > 0) {
        for (int i = 0; i < n; ++i) {
            const double* e = &event_buf_[static_cast<std::size_t>(i) * 4];
            const int type = static_cast<int>(e[0]);
            switch (type) {
                case 1:
                    to_canvas(e[2], e[3]);
                    input_.pointer_moved = true;
                    break;
                case 2:
                case 3: {
                    to_canvas(e[2], e[3]);
                    input_.pointer_moved = true;
                    const auto idx = static_cast<std::size_t>(std::clamp(static_cast<int>(e[1]), 0, 2));
                    const bool down = type == 2;
                    if (down && !input_.held[idx]) input_.pressed[idx] = true;
                    if (!down && input_.held[idx]) input_.released[idx] = true;
                    input_.held[idx] = down;
                    break;
                }
                case 4:
                case 5: {
                    const int k = static_cast<int>(e[1]);
                    if (k < 0 || k >= static_cast<int>(Key::Count)) break;
                    const auto ki = static_cast<std::size_t>(k);
                    if (type == 4) {
                        if (e[2] == 0) input_.key_pressed[ki] = true;
                        input_.key_held[ki] = true;
                        if (static_cast<Key>(k) == Key::Backspace) {
                            while (!kb_string_.empty()) {
                                const auto b = static_cast<unsigned char>(kb_string_.back());
                                kb_string_.pop_back();
                                if ((b & 0xC0) != 0x80) break;
                            }
                        }
                    } else {
                        input_.key_held[ki] = false;
                    }
                    break;
                }
                case 6: ev.hidden = true; break;
                case 7:
                    fullscreen_ = false;
                    ev.fullscreen_left = true;
                    break;
                case 9: ev.save_changed = true; break;
                case 10:
                    ev.keyboard_changed = true;
                    ev.keyboard_height = std::max(0.0, e[1]);
                    break;
                case 11:  // a gamepad's left stick
                    input_.stick_x = std::clamp(e[2], -1.0, 1.0);
                    input_.stick_y = std::clamp(e[3], -1.0, 1.0);
                    break;
                case 8:
                    if (e[2] >= 1 && e[3] >= 1) {
                        pointer_w_ = e[2];
                        pointer_h_ = e[3];
                    }
                    break;
                default: break;
            }
        }
    }
    std::string typed;
    if (take_js_string(eco_take_text(), typed) && kb_string_.size() < 1024) kb_string_ += typed;
    return ev;
}

void WebPlatform::begin_draw_frame() {
    if (!render_) return;  // keep the last drawn frame for the page to show again
    // before the draws: they record whether their pictures are there
    check_restored();
    start_list();
    fresh_ = true;
}

void WebPlatform::set_damage_check(bool on) {
    check_ = on;
    eco_damage_check(on ? 1 : 0);
}

bool WebPlatform::texture_ready(int tex) const {
    // the white texel and the glyph pages are there from the start; pictures when they arrived
    if (tex <= 0 || tex >= static_cast<int>(tex_state_.size())) return true;
    return tex_state_[static_cast<std::size_t>(tex)] == 1;
}

// The frame's list as vertices in canvas units (the shader scales them) and batches by texture.
void WebPlatform::build_frame() {
    // Text takes its texels from a glyph page as the page is when the text is laid out. A later
    // text of the frame that grows the page (or has its glyphs given to others) leaves the earlier
    // text pointing at rows of the old page in the texture drawn from, so the frame is built again:
    // that pass finds every glyph placed and changes no page.
    for (int pass = 0; pass < 3; ++pass) {
        ++builds_;
        pages_moved_ = false;
        glyph_pages_taken_.clear();
        verts_.clear();
        batches_.clear();
        spans_.clear();
        for (std::size_t i = 0; i < list_.size(); ++i) {
            const std::size_t v0 = verts_.size();
            emit(list_[i]);
            end_draw(i, v0);
        }
        // a page that took glyphs after the frame last drew from it is not the texture drawn from
        for (const int p : glyph_pages_taken_)
            if (glyph_[static_cast<std::size_t>(p)].mark.version != text_.pages()[static_cast<std::size_t>(p)].version)
                pages_moved_ = true;
        if (!pages_moved_) break;
        ++counts_.built_again;
    }
}

void WebPlatform::emit(const DrawCmd& c) {
    const std::uint32_t rgba = premultiplied(c.color, c.alpha);
    switch (c.kind) {
        case DrawCmd::Kind::Picture: {
            const PictureDraw& p = c.pic;
            const Vec2 q[4] = {{p.qx[0], p.qy[0]}, {p.qx[1], p.qy[1]}, {p.qx[2], p.qy[2]}, {p.qx[3], p.qy[3]}};
            quad(static_cast<int>(p.src.tex), q, p.u0, p.v0, p.u1, p.v1, rgba);
            break;
        }
        case DrawCmd::Kind::Rect:
            rect_quads(c, scale_, quads_);
            for (const QuadCorners& q : quads_) quad(0, q.p, 0, 0, 1, 1, rgba);
            break;
        case DrawCmd::Kind::Fan:
            if (c.pts.size() < 3) break;
            for (std::size_t i = 1; i + 1 < c.pts.size(); ++i)
                for (const Vec2& q : {c.pts[0], c.pts[i], c.pts[i + 1]})
                    verts_.push_back({static_cast<float>(q.x), static_cast<float>(q.y), 0, 0, rgba});
            triangles(0, static_cast<int>(c.pts.size() - 2) * 3);
            break;
        case DrawCmd::Kind::Rim:
            for (std::size_t i = 1; i + 1 < c.pts.size(); ++i) {
                QuadCorners q;
                if (line_quad(c.pts[i], c.pts[i + 1], scale_, q)) quad(0, q.p, 0, 0, 1, 1, rgba);
            }
            break;
        case DrawCmd::Kind::Glyphs:
            // placed in device pixels, drawn in canvas units like every other draw
            lay_out(c.text, text_, target_.fit, glyphs_);
            for (const PlacedGlyph& g : glyphs_) {
                const int tex = glyph_tex(g.page);
                if (tex < 0) continue;
                Vec2 p[4];
                for (int k = 0; k < 4; ++k) p[k] = {(g.x[k] - off_x_) / scale_, (g.y[k] - off_y_) / scale_};
                quad(tex, p, g.u[0], g.v[0], g.u[2], g.v[2], rgba);
            }
            break;
    }
}

// Where a draw's vertices lie and the device pixels they may touch: a pixel belongs to a
// triangle by its centre, and filtering reads no texel outside it, so a little room is enough.
void WebPlatform::end_draw(std::size_t i, std::size_t v0) {
    const std::size_t v1 = verts_.size();
    spans_.push_back({v0, v1});
    double l = 1e30, t = 1e30, r = -1e30, b = -1e30;
    for (std::size_t k = v0; k < v1; ++k) {
        l = std::min(l, static_cast<double>(verts_[k].x));
        r = std::max(r, static_cast<double>(verts_[k].x));
        t = std::min(t, static_cast<double>(verts_[k].y));
        b = std::max(b, static_cast<double>(verts_[k].y));
    }
    list_.looks()[i].box =
        v1 > v0 ? box_around(l * scale_ + off_x_, t * scale_ + off_y_, r * scale_ + off_x_, b * scale_ + off_y_, 2) : Box{};
}

// The copy kept aside takes what the plan says of the canvas, once the frame is drawn.
void WebPlatform::keep_copy(const FramePlan& plan) {
    if (plan.keep.empty()) return;
    eco_keep(keep_.data(), static_cast<int>(plan.keep.size()));
    kept_ = true;
}

// The batches of the draws [first_draw, upto) that reach into b, in order.
void WebPlatform::runs_into(const std::vector<DrawLook>& looks, const Box& b, std::vector<Batch>& out,
                            std::size_t first_draw, std::size_t upto) const {
    std::size_t k = 0;
    bool joined = false;  // the last run may grow: it ends where the next draw starts
    for (std::size_t i = first_draw; i < std::min(upto, looks.size()); ++i) {
        if (!overlaps(looks[i].box, b)) {
            joined = false;
            continue;
        }
        const Span& sp = spans_[i];
        while (k < batches_.size() && static_cast<std::size_t>(batches_[k].first + batches_[k].count) <= sp.v0) ++k;
        for (std::size_t j = k; j < batches_.size() && static_cast<std::size_t>(batches_[j].first) < sp.v1; ++j) {
            const int from = std::max(batches_[j].first, static_cast<int>(sp.v0));
            const int to = std::min(batches_[j].first + batches_[j].count, static_cast<int>(sp.v1));
            if (joined && out.back().tex == batches_[j].tex && out.back().first + out.back().count == from)
                out.back().count += to - from;
            else
                out.push_back({batches_[j].tex, from, to - from});
            joined = true;
        }
    }
}

void WebPlatform::present() {
    if (!gl_) return;
    check_restored();  // a frame held on show meets it here
    if (fresh_) build_frame();
    // Checked, the frame is built once more: drawn from that, it must show the same pixels.
    const bool built_apart = check_ && fresh_ && build_again();
    ++presents_;
    // What is on show counts as drawn, also a frame shown again without being drawn anew (held,
    // or at the end of fast play): the budget must not take its pictures away.
    shown_bytes_ = 0;
    skipped_ = 0;
    for (const Batch& b : batches_) {
        if (!texture_ready(b.tex)) ++skipped_;
        if (b.tex <= 0 || b.tex >= static_cast<int>(last_drawn_.size())) continue;
        const auto i = static_cast<std::size_t>(b.tex);
        if (last_drawn_[i] != presents_ && tex_state_[i] == 1) shown_bytes_ += 4LL * tex_pixels_[i];
        last_drawn_[i] = presents_;
    }
    if (presents_ % FPS == 0) release_pictures();
    if (check_) eco_present_begin();

    // A resize or a lost context leaves nothing of the last picture.
    const bool lost = eco_canvas_lost() != 0;
    if (lost) {
        update_transform();
        redraw_all_ = true;
    }
    const Box bounds{0, 0, static_cast<int>(win_w_), static_cast<int>(win_h_)};
    std::vector<std::uint8_t> ready(batches_.size());
    for (std::size_t i = 0; i < batches_.size(); ++i) ready[i] = texture_ready(batches_[i].tex) ? 1 : 0;
    Damage dmg;
    FramePlan plan;
    if (!fresh_) {  // the last frame shown again: only a picture that arrived (or went) changes it
        dmg.everything = redraw_all_ || ready != ready_shown_;
    } else {
        if (redraw_all_) planner_.redraw_all();
        FramePlanner::Frame frame;
        frame.bounds = bounds;
        frame.kept_copy = true;
        plan = planner_.plan(list_.looks(), frame, [this](std::size_t i) { return list_.looks()[i].box; });
        dmg.everything = plan.kind == FramePlan::Kind::Whole;
        if (plan.kind == FramePlan::Kind::Boxes) dmg.boxes = plan.boxes;
    }
    const bool aside = fresh_ && plan.kind == FramePlan::Kind::Aside;
    if (kept_ && !aside && !planner_.keeps_copy()) {
        eco_kept_free();
        kept_ = false;
    }
    // A frame shown again at a new size keeps the boxes of the old one: the next is drawn whole too.
    redraw_all_ = lost && !fresh_;
    ready_shown_.swap(ready);
    runs_.clear();
    boxes_.clear();
    if (aside) {
        // the batches of the scene, of the dimmer and of what lies over it, cut at the dimmer's vertices
        const Span veil = spans_[plan.split];
        scene_runs_.clear();
        veil_runs_.clear();
        over_runs_.clear();
        const auto cut = [this](std::size_t v0, std::size_t v1, std::vector<Batch>& out) {
            for (const Batch& b : batches_) {
                const std::size_t from = std::max(static_cast<std::size_t>(b.first), v0);
                const std::size_t to = std::min(static_cast<std::size_t>(b.first + b.count), v1);
                if (from < to) out.push_back({b.tex, static_cast<int>(from), static_cast<int>(to - from)});
            }
        };
        cut(0, veil.v0, scene_runs_);
        cut(veil.v0, veil.v1, veil_runs_);
        cut(veil.v1, verts_.size(), over_runs_);
        for (const Box& b : plan.scene_boxes) {
            const std::size_t first = runs_.size();
            runs_into(list_.looks(), b, runs_, 0, plan.split);
            boxes_.insert(boxes_.end(), {b.x0, b.y0, b.x1, b.y1, static_cast<std::int32_t>(first),
                                         static_cast<std::int32_t>(runs_.size() - first)});
        }
    }
    for (const Box& b : dmg.boxes) {
        const std::size_t first = runs_.size();
        runs_into(list_.looks(), b, runs_, plan.from_copy);
        boxes_.insert(boxes_.end(), {b.x0, b.y0, b.x1, b.y1, static_cast<std::int32_t>(first),
                                     static_cast<std::int32_t>(runs_.size() - first)});
        counts_.part_pixels += b.area();
    }
    keep_.clear();
    for (const Box& b : plan.keep) keep_.insert(keep_.end(), {b.x0, b.y0, b.x1, b.y1});
    if (fresh_) {
        planner_.shown(list_.looks());  // the list is not drawn again, only its vertices
        list_.clear();
        fresh_ = false;
    }
    const int nverts = static_cast<int>(verts_.size()), nbatches = static_cast<int>(batches_.size());
    if (aside) {
        ++counts_.dimmed;
        kept_ = true;
        eco_draw_aside(verts_.data(), nverts, scene_runs_.data(), static_cast<int>(scene_runs_.size()), runs_.data(),
                       boxes_.data(), static_cast<int>(plan.scene_boxes.size()), keep_.data(),
                       static_cast<int>(plan.keep.size()), veil_runs_.data(),
                       static_cast<int>(veil_runs_.size()), over_runs_.data(), static_cast<int>(over_runs_.size()),
                       scale_, off_x_, off_y_, plan.fill ? 1 : 0, plan.dim);
        if (check_) check(1);
        return;
    }
    if (dmg.everything) {
        ++counts_.whole;
        eco_draw(verts_.data(), nverts, batches_.data(), nbatches, scale_, off_x_, off_y_, nullptr, 0, 0);
        keep_copy(plan);
        if (built_apart) check(2);  // else drawing it again would give the same pixels by itself
        return;
    }
    if (dmg.boxes.empty()) {
        ++counts_.same;  // and no call that touches the canvas, so the browser has no new picture to show
    } else {
        ++counts_.part;
        eco_draw(verts_.data(), nverts, runs_.data(), static_cast<int>(runs_.size()), scale_, off_x_, off_y_,
                 boxes_.data(), static_cast<int>(dmg.boxes.size()), plan.from_copy > 0 ? 1 : 0);
    }
    keep_copy(plan);
    if (check_) check(dmg.boxes.empty() ? 0 : 1);
}

bool WebPlatform::build_again() {
    verts_.swap(again_.verts);
    batches_.swap(again_.batches);
    spans_.swap(again_.spans);
    build_frame();
    verts_.swap(again_.verts);
    batches_.swap(again_.batches);
    spans_.swap(again_.spans);
    const auto differ = [](const auto& a, const auto& b) {
        return a.size() != b.size() || (!a.empty() && std::memcmp(a.data(), b.data(), a.size() * sizeof a[0]) != 0);
    };
    return differ(verts_, again_.verts) || differ(batches_, again_.batches);
}

void WebPlatform::check(int kind) {
    eco_check(again_.verts.data(), static_cast<int>(again_.verts.size()), again_.batches.data(),
              static_cast<int>(again_.batches.size()), scale_, off_x_, off_y_, kind);
}

int WebPlatform::tex_id(int sprite, int frame) const {
    return frame_base_[static_cast<std::size_t>(sprite)] + frame + 1;
}

int WebPlatform::picture_id(int sprite, int frame) const {
    if (const AtlasFrame* a = Catalog::global().atlas_frame(sprite, frame)) return page_base_ + 1 + a->page;
    return tex_id(sprite, frame);
}

int WebPlatform::texture(int sprite, int frame) {
    if (sprite < 0 || sprite >= SPRITE_COUNT) return -1;
    const AtlasFrame* a = Catalog::global().atlas_frame(sprite, frame);
    const int id = picture_id(sprite, frame);
    return load(id, a ? Catalog::global().page_file(a->page) : Catalog::global().sprite_file(sprite, frame), sprite);
}

void WebPlatform::request(int id) {
    tex_of_frame_[static_cast<std::size_t>(id - 1)] = id;
    // the data file's folder is /assets; the page fetches the same path relative to itself
    std::string url = tex_file_[static_cast<std::size_t>(id)];
    if (!url.empty() && url[0] == '/') url.erase(0, 1);
    eco_tex_load(id, url.c_str(), tex_state_.data(), tex_pixels_.data());
}

int WebPlatform::load(int id, const std::string& file, int sprite) {
    if (!tex_of_frame_[static_cast<std::size_t>(id - 1)]) {
        if (was_released_[static_cast<std::size_t>(id)]) ++reloaded_;
        tex_file_[static_cast<std::size_t>(id)] = file;
        request(id);
    }
    last_drawn_[static_cast<std::size_t>(id)] = presents_;
    if (tex_state_[static_cast<std::size_t>(id)] == 2) {
        if (!missing_logged_[static_cast<std::size_t>(sprite)]) {
            missing_logged_[static_cast<std::size_t>(sprite)] = true;
            log("picture missing: " + Catalog::global().sprite(sprite).name);
        }
        return -1;
    }
    return id;
}

// Every picture decoded at once would take some 700 MB of a phone's memory: beyond the budget the
// rule every backend shares says which go; they come back when drawn again.
void WebPlatform::release_pictures() {
    const auto use = [this](std::size_t id) {
        PictureUse u;
        u.used = u.shown = last_drawn_[id];
        u.hold = hold_until_[id];
        u.asked = asked_at_[id];
        return u;
    };
    long long bytes = picture_bytes();
    for (const bool past_ceiling : {false, true}) {
        const auto limit = static_cast<long long>(past_ceiling ? budget_.ceiling : budget_.budget);
        while (bytes > limit) {
            std::size_t victim = 0;
            for (std::size_t id = 1; id < tex_state_.size(); ++id) {
                if (tex_state_[id] != 1 || !may_release(use(id), presents_, past_ceiling)) continue;
                if (victim == 0 || goes_before(use(id), use(victim), past_ceiling)) victim = id;
            }
            if (victim == 0) break;  // all of it is wanted now: over budget for a while
            bytes -= 4LL * tex_pixels_[victim];
            eco_tex_free(static_cast<int>(victim));
            tex_state_[victim] = 0;
            tex_pixels_[victim] = 0;
            tex_of_frame_[victim - 1] = 0;
            was_released_[victim] = true;
            ++released_;
        }
    }
}

long long WebPlatform::picture_bytes() const {
    long long bytes = 0;
    for (std::size_t id = 1; id < tex_state_.size(); ++id)
        if (tex_state_[id] == 1) bytes += 4LL * tex_pixels_[id];
    return bytes;
}

int WebPlatform::textures_requested() const {
    return static_cast<int>(std::count_if(tex_of_frame_.begin(), tex_of_frame_.end(), [](int t) { return t != 0; }));
}

int WebPlatform::textures_loading() const {
    int n = 0;
    for (std::size_t i = 0; i < tex_of_frame_.size(); ++i)
        if (tex_of_frame_[i] != 0 && tex_state_[i + 1] == 0) ++n;
    return n;
}

bool WebPlatform::loading_pictures() {
    std::erase_if(preloads_, [&](int s) { return ready({s}); });
    return !preloads_.empty();
}

void WebPlatform::prefetch(const std::vector<int>& sprites) {
    for (int s : sprites) {
        if (s < 0 || s >= SPRITE_COUNT) continue;
        for (int f = 0; f < Catalog::global().sprite(s).frames; ++f) texture(s, f);
    }
}

double WebPlatform::ready_part(const std::vector<int>& sprites) const {
    int all = 0, came = 0;
    for (int s : sprites) {
        if (s < 0 || s >= SPRITE_COUNT) continue;
        for (int f = 0; f < Catalog::global().sprite(s).frames; ++f) {
            const auto id = static_cast<std::size_t>(picture_id(s, f));
            ++all;
            if (tex_state_[id] != 0) ++came;  // a failed one will not come either
        }
    }
    return all == 0 ? 1 : static_cast<double>(came) / all;
}

void WebPlatform::preload_sprite(int sprite, int frame) {
    if (sprite < 0 || sprite >= SPRITE_COUNT) return;
    const int frames = Catalog::global().sprite(sprite).frames;
    ++asks_;
    for (int f = frame < 0 ? 0 : frame % frames; f < (frame < 0 ? frames : frame % frames + 1); ++f) {
        const auto id = static_cast<std::size_t>(picture_id(sprite, f));
        hold_until_[id] = presents_ + kPictureHoldFrames;
        asked_at_[id] = asks_;
    }
    if (frame >= 0) {
        texture(sprite, frame % frames);
        return;  // a hint ahead of need: nothing waits for it
    }
    prefetch({sprite});
    if (!ready({sprite})) preloads_.push_back(sprite);
}

void WebPlatform::triangles(int tex, int n) {
    const int first = static_cast<int>(verts_.size()) - n;
    if (!batches_.empty() && batches_.back().tex == tex && batches_.back().first + batches_.back().count == first) {
        batches_.back().count += n;
        return;
    }
    batches_.push_back({tex, first, n});
}

void WebPlatform::quad(int tex, const Vec2 (&p)[4], float u0, float v0, float u1, float v1, std::uint32_t rgba) {
    // p: top-left, top-right, bottom-right, bottom-left, on the grid of 1/256 unit
    auto v = [&](const Vec2& q, float u, float w) { verts_.push_back({on_grid(q.x), on_grid(q.y), u, w, rgba}); };
    v(p[0], u0, v0);
    v(p[1], u1, v0);
    v(p[2], u1, v1);
    v(p[0], u0, v0);
    v(p[2], u1, v1);
    v(p[3], u0, v1);
    triangles(tex, 6);
}

namespace {
// A frame's box in its own units and where that box lies in its texture. On an atlas page only
// the frame's visible box is there, at its place in the frame, one pixel a unit as the build cut it.
struct FrameBox {
    double left, top, w, h;  // in the frame
    double u, v, uw, vh;     // in the texture, 0 to 1
};
FrameBox frame_box(int sprite, int frame, const SpriteInfo& s) {
    const AtlasFrame* af = Catalog::global().atlas_frame(sprite, frame);
    if (!af) return {0, 0, static_cast<double>(s.width), static_cast<double>(s.height), 0, 0, 1, 1};
    const AtlasPage& pg = Catalog::global().pages()[static_cast<std::size_t>(af->page)];
    const double pw = pg.width, ph = pg.height;
    return {static_cast<double>(af->left), static_cast<double>(af->top), static_cast<double>(af->w),
            static_cast<double>(af->h), af->x / pw, af->y / ph, af->w / pw, af->h / ph};
}
}  // namespace

bool WebPlatform::picture_source(int sprite, int frame, PictureSource& out) {
    const int tex = texture(sprite, frame);
    if (tex < 0) return false;
    const FrameBox fb = frame_box(sprite, frame, Catalog::global().sprite(sprite));
    out = {};
    out.tex = tex;
    out.ready = texture_ready(tex);
    out.left = fb.left;
    out.top = fb.top;
    out.w = fb.w;
    out.h = fb.h;
    out.u = fb.u;
    out.v = fb.v;
    out.uw = fb.uw;
    out.vh = fb.vh;
    return true;
}

void WebPlatform::check_restored() {
    const int r = eco_context_restores();
    if (r == restores_) return;
    restores_ = r;
    context_restored();
}

void WebPlatform::context_restored() {
    std::vector<int> held;
    for (std::size_t i = 0; i < tex_of_frame_.size(); ++i)
        if (tex_of_frame_[i] != 0) held.push_back(static_cast<int>(i) + 1);
    std::fill(tex_of_frame_.begin(), tex_of_frame_.end(), 0);
    std::fill(tex_state_.begin(), tex_state_.end(), 0);
    std::fill(tex_pixels_.begin(), tex_pixels_.end(), 0);
    for (const int id : held) request(id);
    for (GlyphTex& g : glyph_) g.uploaded = false;
    for (std::size_t p = 0; p < text_.pages().size(); ++p) glyph_tex(static_cast<int>(p));
    redraw_all_ = true;
    log("the drawing context came back: " + std::to_string(held.size()) + " pictures fetched again");
}

int WebPlatform::glyph_tex(int page) {
    const GlyphPage& pg = text_.pages()[static_cast<std::size_t>(page)];
    if (pg.w <= 0 || pg.h <= 0) return -1;
    if (glyph_.size() < text_.pages().size()) glyph_.resize(text_.pages().size());
    const int id = frame_base_[SPRITE_COUNT] + 1 + page;
    GlyphTex& g = glyph_[static_cast<std::size_t>(page)];
    const PageChange change = g.uploaded ? page_change(g.mark, pg) : PageChange::Replaced;
    if (change != PageChange::None) {
        if (g.uploaded) {
            // A page that took glyphs or grew changes no text drawn before: it grows downwards with
            // its glyphs in place, its sizes are powers of two (the same texels at the new height),
            // each glyph keeps an empty texel round it inside the page (filtering reads nothing of
            // the new rows), and text is laid out afresh at every draw. One whose glyphs went or
            // moved (rare) has everything drawn again.
            if (change == PageChange::Replaced) {
                redraw_all_ = true;
                ++counts_.glyph_pages_replaced;
            }
            // text of this frame laid out on it before takes texels of the page as it was
            if (g.build == builds_ && (change == PageChange::Replaced || g.mark.h != pg.h)) pages_moved_ = true;
        }
        // Only the rows that changed since it went up (all that hold glyphs for a texture made
        // anew); white with the coverage as alpha, premultiplied: both channels carry the coverage.
        const bool same = g.uploaded && g.mark.w == pg.w && g.mark.h == pg.h && g.mark.generation == pg.generation;
        const RowSpan rows = changed_rows(pg, same ? g.mark.version : 0);
        const std::size_t from = static_cast<std::size_t>(rows.y0) * static_cast<std::size_t>(pg.w);
        const std::size_t n = static_cast<std::size_t>(rows.y1 - rows.y0) * static_cast<std::size_t>(pg.w);
        glyph_upload_.resize(n * 2);
        for (std::size_t i = 0; i < n; ++i) glyph_upload_[2 * i] = glyph_upload_[2 * i + 1] = pg.alpha[from + i];
        eco_tex_alpha(id, pg.w, pg.h, same ? 0 : 1, rows.y0, rows.y1 - rows.y0, glyph_upload_.data());
        g.mark = mark_of(pg);
        g.uploaded = true;
    }
    if (g.build != builds_) {
        g.build = builds_;
        glyph_pages_taken_.push_back(page);
    }
    return id;
}

void WebPlatform::sound_play(int s, bool loop) {
    PlatformBase::sound_play(s, loop);
    if (valid(s)) eco_sound_play(s, loop ? 1 : 0, clamp(sound_gain(s), 0, 1));
}

void WebPlatform::voice_play(std::string_view clip) {
    PlatformBase::voice_play(clip);
    eco_voice_play(("assets/voice/" + std::string(clip) + ".mp3").c_str(), clamp(voice_gain(), 0, 1));
}

bool WebPlatform::voice_speak(std::string_view words) {
    // A bot's game keeps the headless run's timing, where nothing speaks.
    if (!real_clock) return false;
    return eco_speak(std::string(words).c_str(), clamp(voice_gain(), 0, 1)) != 0;
}

bool WebPlatform::voice_is_playing() { return eco_speaking() != 0 || PlatformBase::voice_is_playing(); }

void WebPlatform::voice_stop() {
    PlatformBase::voice_stop();
    eco_voice_stop();
}

void WebPlatform::voice_set_gain(double gain) {
    PlatformBase::voice_set_gain(gain);
    eco_voice_gain(clamp(gain, 0, 1));
}

void WebPlatform::sound_stop(int s) {
    PlatformBase::sound_stop(s);
    if (valid(s)) eco_sound_stop(s);
}

void WebPlatform::sound_set_gain(int s, double gain) {
    PlatformBase::sound_set_gain(s, gain);
    if (valid(s)) eco_sound_gain(s, clamp(gain, 0, 1));
}

// Asked every time: a phone closes its keyboard by itself (its own button, a swipe), and the
// game's next request must raise it again.
void WebPlatform::virtual_keyboard_show() {
    eco_keyboard(1);
    PlatformBase::virtual_keyboard_show();
}

void WebPlatform::virtual_keyboard_hide() {
    eco_keyboard(0);
    PlatformBase::virtual_keyboard_hide();
}

void WebPlatform::set_fullscreen(bool on) {
    fullscreen_ = on;
    eco_fullscreen(on ? 1 : 0);
}

// --- the save area: local storage ---
// A file is a pointer key naming one of two slots. A write fills the slot not in use and then
// moves the pointer, so a tab closed mid-save leaves the old save or the new one.

namespace {
struct Keys {
    std::string pointer, a, b;
};
Keys keys_of(const std::string& prefix, const std::string& name) {
    const std::string k = prefix + name;
    return {k, k + "#a", k + "#b"};
}
}  // namespace

bool WebPlatform::file_exists(const std::string& name) {
    std::string s;
    return file_read(name, s, static_cast<std::size_t>(-1)) == ReadStatus::Ok;
}

namespace {
// The key holding the file's bytes: its slot, or the pointer itself when it names no slot
// (written by hand or by something else). Empty when there is nothing.
std::string data_key(const Keys& k) {
    std::string ptr;
    if (!take_js_bytes(eco_storage_get(k.pointer.c_str()), ptr)) return "";
    return ptr == "a" ? k.a : (ptr == "b" ? k.b : k.pointer);
}
}  // namespace

ReadStatus WebPlatform::file_read(const std::string& name, std::string& out, std::size_t max_bytes) {
    if (!plain_name(name)) return ReadStatus::Unreadable;
    const std::string key = data_key(keys_of(prefix_, name));
    std::string data;
    if (key.empty() || !take_js_bytes(eco_storage_get(key.c_str()), data)) return ReadStatus::Missing;
    if (data.size() > max_bytes) return ReadStatus::TooBig;
    out = std::move(data);
    return ReadStatus::Ok;
}

void WebPlatform::watch_file(const std::string& name) { eco_storage_watch(keys_of(prefix_, name).pointer.c_str()); }

bool WebPlatform::file_write(const std::string& name, std::string_view data) {
    if (!plain_name(name)) return false;
    const Keys k = keys_of(prefix_, name);
    std::string ptr;
    take_js_bytes(eco_storage_get(k.pointer.c_str()), ptr);
    const bool to_b = ptr == "a";
    const std::string& slot = to_b ? k.b : k.a;
    if (!eco_storage_set(slot.c_str(), std::string(data).c_str())) return false;
    if (!eco_storage_set(k.pointer.c_str(), to_b ? "b" : "a")) {
        eco_storage_remove(slot.c_str());
        return false;
    }
    eco_storage_remove((to_b ? k.a : k.b).c_str());
    return true;
}

bool WebPlatform::file_delete(const std::string& name) {
    if (!file_exists(name)) return false;
    const Keys k = keys_of(prefix_, name);
    eco_storage_remove(k.pointer.c_str());
    eco_storage_remove(k.a.c_str());
    eco_storage_remove(k.b.c_str());
    return true;
}

// Copies the stored value itself, never through the game's bytes, so nothing in it is lost.
bool WebPlatform::copy_file(const std::string& from, const std::string& to) {
    if (!plain_name(from) || !plain_name(to)) return false;
    const std::string src = data_key(keys_of(prefix_, from));
    const Keys dst = keys_of(prefix_, to);
    if (src.empty() || !eco_storage_copy(src.c_str(), dst.a.c_str())) return false;
    if (!eco_storage_set(dst.pointer.c_str(), "a")) {
        eco_storage_remove(dst.a.c_str());
        return false;
    }
    eco_storage_remove(dst.b.c_str());
    return true;
}

bool WebPlatform::file_rename(const std::string& from, const std::string& to) {
    if (!copy_file(from, to)) return false;
    file_delete(from);
    return true;
}

std::string WebPlatform::file_set_aside(const std::string& name, bool move) {
    if (!file_exists(name)) return "";
    for (int n = 1; n <= kAsideNames; ++n) {
        const std::string aside = aside_name(name, n);
        std::string old;
        if (file_read(aside, old, 0) != ReadStatus::Missing) continue;  // never over an earlier copy
        if (!copy_file(name, aside)) return "";
        if (move) file_delete(name);
        return aside;
    }
    return "";
}

}  // namespace eco
