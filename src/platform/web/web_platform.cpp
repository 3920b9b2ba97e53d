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
// nboxes 0 draws the whole frame; else boxes holds x0, y0, x1, y1, first batch, batches per box
void eco_draw(const void* verts, int nverts, const void* batches, int nbatches, double scale, double ox, double oy,
              const void* boxes, int nboxes);
// A frame darkened over the scene kept aside: the scene's batches (drawn whole into the copy when
// fill, else the boxes, which point into runs, are drawn again into it), then the batches from
// the dimmer on over it.
void eco_draw_aside(const void* verts, int nverts, const void* scene, int nscene, const void* runs, const void* boxes,
                    int nboxes, const void* above, int nabove, double scale, double ox, double oy, int fill);
void eco_kept_free();
int eco_canvas_lost();
int eco_context_restores();
void eco_damage_check(int on);
void eco_present_begin();
// kind 0: a frame not drawn, 1: drawn in part; batches are the whole frame's
void eco_check(const void* verts, int nverts, const void* batches, int nbatches, double scale, double ox, double oy,
               int kind);
void eco_tex_load(int id, const char* url, std::uint8_t* state, std::int32_t* pixels);
void eco_tex_free(int id);
void eco_tex_alpha(int id, int w, int h, const std::uint8_t* luminance_alpha);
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

std::uint32_t pack(Color c, double alpha) {
    // premultiplied, as the shader and the blending expect
    const double a = clamp(alpha, 0, 1);
    auto ch = [&](std::uint8_t v) { return static_cast<std::uint32_t>(std::lround(v * a)); };
    const auto a8 = static_cast<std::uint32_t>(std::lround(a * 255));
    return ch(c.r) | (ch(c.g) << 8) | (ch(c.b) << 16) | (a8 << 24);
}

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
    const CanvasFit fit = fit_canvas(win_w_, win_h_);
    scale_ = fit.scale;
    off_x_ = fit.x;
    off_y_ = fit.y;
}

void WebPlatform::canvas_in_window(double& x, double& y, double& w, double& h) const {
    x = off_x_;
    y = off_y_;
    w = CANVAS_W * scale_;
    h = CANVAS_H * scale_;
}

void WebPlatform::window_size(double& w, double& h) const {
    w = win_w_;
    h = win_h_;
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
    verts_.clear();
    batches_.clear();
    looks_.clear();
    spans_.clear();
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

namespace {
std::uint64_t look_hash(const std::string& s) {
    // eight bytes at a time: a frame's draws are some hundred kilobytes of vertices
    std::uint64_t h = 1469598103934665603ull;
    std::size_t i = 0;
    for (; i + 8 <= s.size(); i += 8) {
        std::uint64_t w;
        std::memcpy(&w, s.data() + i, 8);
        h = (h ^ w) * 1099511628211ull;
        h ^= h >> 29;
    }
    for (; i < s.size(); ++i) h = (h ^ static_cast<unsigned char>(s[i])) * 1099511628211ull;
    return h;
}
}  // namespace

// A draw looks the same as one of the last frame when its vertices (places, texels, colours),
// its textures and whether they had arrived are the same byte for byte: then its pixels are too.
void WebPlatform::end_draw(std::size_t v0) {
    const std::size_t v1 = verts_.size();
    if (v1 == v0) return;
    std::string bytes;
    bytes.reserve((v1 - v0) * sizeof(Vertex) + 16);
    auto put = [&](const auto& v) { bytes.append(reinterpret_cast<const char*>(&v), sizeof v); };
    std::size_t k = batches_.size();
    while (k > 0 && static_cast<std::size_t>(batches_[k - 1].first) > v0) --k;
    for (k = k > 0 ? k - 1 : 0; k < batches_.size(); ++k) {
        const Batch& b = batches_[k];
        const std::size_t from = std::max<std::size_t>(static_cast<std::size_t>(b.first), v0);
        const std::size_t to = std::min<std::size_t>(static_cast<std::size_t>(b.first + b.count), v1);
        if (to <= from) continue;
        put(b.tex);
        put(static_cast<std::uint8_t>(texture_ready(b.tex)));
        put(static_cast<std::uint32_t>(to - from));
    }
    bytes.append(reinterpret_cast<const char*>(verts_.data() + v0), (v1 - v0) * sizeof(Vertex));
    double l = 1e30, t = 1e30, r = -1e30, b = -1e30;
    for (std::size_t i = v0; i < v1; ++i) {
        l = std::min(l, static_cast<double>(verts_[i].x));
        r = std::max(r, static_cast<double>(verts_[i].x));
        t = std::min(t, static_cast<double>(verts_[i].y));
        b = std::max(b, static_cast<double>(verts_[i].y));
    }
    // a pixel belongs to a triangle by its centre, and filtering reads no texel outside it: a
    // little room is enough
    const Box box = box_around(l * scale_ + off_x_, t * scale_ + off_y_, r * scale_ + off_x_, b * scale_ + off_y_, 2);
    DrawLook look;
    look.hash = look_hash(bytes);
    look.bytes = std::move(bytes);
    look.box = box;
    looks_.push_back(std::move(look));
    spans_.push_back({v0, v1});
}

// The batches of the draws (of the first `upto`) that reach into b, in order.
void WebPlatform::runs_into(const std::vector<DrawLook>& looks, const Box& b, std::vector<Batch>& out,
                            std::size_t upto) const {
    std::size_t k = 0;
    bool joined = false;  // the last run may grow: it ends where the next draw starts
    for (std::size_t i = 0; i < std::min(upto, looks.size()); ++i) {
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
        plan = planner_.plan(looks_, frame, [this](std::size_t i) { return looks_[i].box; });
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
        // the scene's batches and those from the dimmer on, cut at the dimmer's first vertex
        const std::size_t cut = plan.split < spans_.size() ? spans_[plan.split].v0 : verts_.size();
        scene_runs_.clear();
        above_runs_.clear();
        for (const Batch& b : batches_) {
            const std::size_t from = static_cast<std::size_t>(b.first), to = from + static_cast<std::size_t>(b.count);
            if (from < cut) scene_runs_.push_back({b.tex, b.first, static_cast<int>(std::min(to, cut) - from)});
            if (to > cut) {
                const std::size_t at = std::max(from, cut);
                above_runs_.push_back({b.tex, static_cast<int>(at), static_cast<int>(to - at)});
            }
        }
        for (const Box& b : plan.scene_boxes) {
            const std::size_t first = runs_.size();
            runs_into(looks_, b, runs_, plan.split);
            boxes_.insert(boxes_.end(), {b.x0, b.y0, b.x1, b.y1, static_cast<std::int32_t>(first),
                                         static_cast<std::int32_t>(runs_.size() - first)});
        }
    }
    for (const Box& b : dmg.boxes) {
        const std::size_t first = runs_.size();
        runs_into(looks_, b, runs_);
        boxes_.insert(boxes_.end(), {b.x0, b.y0, b.x1, b.y1, static_cast<std::int32_t>(first),
                                     static_cast<std::int32_t>(runs_.size() - first)});
        counts_.part_pixels += b.area();
    }
    if (fresh_) {
        planner_.shown(looks_);
        fresh_ = false;
    }
    const int nverts = static_cast<int>(verts_.size()), nbatches = static_cast<int>(batches_.size());
    if (aside) {
        ++counts_.dimmed;
        kept_ = true;
        eco_draw_aside(verts_.data(), nverts, scene_runs_.data(), static_cast<int>(scene_runs_.size()), runs_.data(),
                       boxes_.data(), static_cast<int>(plan.scene_boxes.size()), above_runs_.data(),
                       static_cast<int>(above_runs_.size()), scale_, off_x_, off_y_, plan.fill ? 1 : 0);
        if (check_) eco_check(verts_.data(), nverts, batches_.data(), nbatches, scale_, off_x_, off_y_, 1);
        return;
    }
    if (dmg.everything) {
        ++counts_.whole;
        eco_draw(verts_.data(), nverts, batches_.data(), nbatches, scale_, off_x_, off_y_, nullptr, 0);
        return;
    }
    if (dmg.boxes.empty()) {
        ++counts_.same;  // and no call at all, so the browser has no new picture to show either
    } else {
        ++counts_.part;
        eco_draw(verts_.data(), nverts, runs_.data(), static_cast<int>(runs_.size()), scale_, off_x_, off_y_,
                 boxes_.data(), static_cast<int>(dmg.boxes.size()));
    }
    if (check_) eco_check(verts_.data(), nverts, batches_.data(), nbatches, scale_, off_x_, off_y_, dmg.boxes.empty() ? 0 : 1);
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
    // p: top-left, top-right, bottom-right, bottom-left
    // On a grid of 1/256 unit: an easing's last invisible creep leaves the draw as it was.
    auto grid = [](double c) { return static_cast<float>(std::round(c * 256) / 256); };
    auto v = [&](const Vec2& q, float u, float w) { verts_.push_back({grid(q.x), grid(q.y), u, w, rgba}); };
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

void WebPlatform::draw_sprite(int sprite, int frame, double x, double y, double xs, double ys, double angle,
                              Color tint, double alpha) {
    if (!render_ || xs == 0 || ys == 0 || alpha <= 0) return;
    const SpriteInfo& s = Catalog::global().sprite(sprite);
    frame = ((frame % s.frames) + s.frames) % s.frames;
    const int tex = texture(sprite, frame);
    if (tex < 0) return;
    const DrawScope scope(*this);
    // Scale about the origin (a negative scale mirrors about it), then turn anticlockwise.
    const double a = degtorad(angle), ca = std::cos(a), sa = std::sin(a);
    auto at = [&](double u, double v) {
        const double dx = (u - s.xorig) * xs, dy = (v - s.yorig) * ys;
        return Vec2{x + dx * ca + dy * sa, y - dx * sa + dy * ca};
    };
    const FrameBox fb = frame_box(sprite, frame, s);
    const double l = fb.left, t = fb.top, r = fb.left + fb.w, b = fb.top + fb.h;
    const Vec2 p[4] = {at(l, t), at(r, t), at(r, b), at(l, b)};
    quad(tex, p, static_cast<float>(fb.u), static_cast<float>(fb.v), static_cast<float>(fb.u + fb.uw),
         static_cast<float>(fb.v + fb.vh), pack(tint, alpha));
}

void WebPlatform::draw_sprite_part(int sprite, int frame, double left, double top, double w, double h, double x,
                                   double y, double xs, double ys, Color tint, double alpha) {
    if (!render_ || w <= 0 || h <= 0 || alpha <= 0) return;
    const SpriteInfo& s = Catalog::global().sprite(sprite);
    frame = ((frame % s.frames) + s.frames) % s.frames;
    const int tex = texture(sprite, frame);
    if (tex < 0) return;
    const DrawScope scope(*this);
    // only what lies inside the frame is drawn
    const FrameBox fb = frame_box(sprite, frame, s);
    const double l = std::max(left, fb.left), r = std::min(left + w, fb.left + fb.w);
    const double t = std::max(top, fb.top), b = std::min(top + h, fb.top + fb.h);
    if (r <= l || b <= t) return;
    const double axs = std::fabs(xs), ays = std::fabs(ys);
    const double x0 = x + (l - left) * axs, y0 = y + (t - top) * ays;
    const double x1 = x0 + (r - l) * axs, y1 = y0 + (b - t) * ays;
    const Vec2 p[4] = {{x0, y0}, {x1, y0}, {x1, y1}, {x0, y1}};
    auto u = [&](double q) { return static_cast<float>(fb.u + (q - fb.left) / fb.w * fb.uw); };
    auto v = [&](double q) { return static_cast<float>(fb.v + (q - fb.top) / fb.h * fb.vh); };
    quad(tex, p, u(l), v(t), u(r), v(b), pack(tint, alpha));
}

void WebPlatform::line(Vec2 a, Vec2 b, std::uint32_t rgba) {
    // one device pixel wide, like the desktop's lines
    const double dx = b.x - a.x, dy = b.y - a.y, len = std::hypot(dx, dy);
    if (len <= 0) return;
    const double half = 0.5 / scale_;
    const double nx = -dy / len * half, ny = dx / len * half;
    const Vec2 p[4] = {{a.x + nx, a.y + ny}, {b.x + nx, b.y + ny}, {b.x - nx, b.y - ny}, {a.x - nx, a.y - ny}};
    quad(0, p, 0, 0, 1, 1, rgba);
}

void WebPlatform::draw_rect(double x1, double y1, double x2, double y2, Color c, double alpha, bool outline) {
    if (!render_ || alpha <= 0) return;
    const DrawScope scope(*this);
    // both end points belong to the rectangle
    const double l = std::min(x1, x2), t = std::min(y1, y2);
    const double r = l + std::fabs(x2 - x1) + 1, b = t + std::fabs(y2 - y1) + 1;
    const std::uint32_t col = pack(c, alpha);
    if (outline) {
        const double k = 0.5 / scale_;
        line({l, t + k}, {r, t + k}, col);
        line({l, b - k}, {r, b - k}, col);
        line({l + k, t}, {l + k, b}, col);
        line({r - k, t}, {r - k, b}, col);
        return;
    }
    const Vec2 p[4] = {{l, t}, {r, t}, {r, b}, {l, b}};
    quad(0, p, 0, 0, 1, 1, col);
}

void WebPlatform::fan(const std::vector<Vec2>& pts, std::uint32_t rgba) {
    if (pts.size() < 3) return;
    for (std::size_t i = 1; i + 1 < pts.size(); ++i)
        for (const Vec2& q : {pts[0], pts[i], pts[i + 1]})
            verts_.push_back({static_cast<float>(q.x), static_cast<float>(q.y), 0, 0, rgba});
    triangles(0, static_cast<int>(pts.size() - 2) * 3);
}

void WebPlatform::rim(const std::vector<Vec2>& pts, std::uint32_t rgba) {
    for (std::size_t i = 1; i + 1 < pts.size(); ++i) line(pts[i], pts[i + 1], rgba);
}

void WebPlatform::draw_roundrect(double x1, double y1, double x2, double y2, double radius, Color c, double alpha,
                                 bool outline) {
    if (!render_ || alpha <= 0) return;
    const DrawScope scope(*this);
    const std::vector<Vec2> pts = roundrect_fan(x1, y1, x2, y2, radius);
    if (outline) rim(pts, pack(c, alpha));
    else fan(pts, pack(c, alpha));
}

void WebPlatform::draw_circle(double x, double y, double r, Color c, double alpha, bool outline) {
    if (!render_ || alpha <= 0) return;
    const DrawScope scope(*this);
    const std::vector<Vec2> pts = circle_fan(x, y, r, scale_);
    if (outline) rim(pts, pack(c, alpha));
    else fan(pts, pack(c, alpha));
}

void WebPlatform::draw_triangle_fan(const Vec2* pts, int count, Color c, double alpha) {
    if (!render_ || count < 3) return;
    const DrawScope scope(*this);
    fan(std::vector<Vec2>(pts, pts + count), pack(c, alpha));
}

// A context given back after it was lost holds nothing: what the page had, or was fetching, is
// fetched again, and the glyph pages go up again, so even a frame held on show comes back whole.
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
    glyph_version_.assign(glyph_version_.size(), 0);
    for (std::size_t p = 0; p < text_.pages().size(); ++p) glyph_tex(static_cast<int>(p));
    redraw_all_ = true;
    log("the drawing context came back: " + std::to_string(held.size()) + " pictures fetched again");
}

int WebPlatform::glyph_tex(int page) {
    const GlyphPage& pg = text_.pages()[static_cast<std::size_t>(page)];
    if (pg.w <= 0 || pg.h <= 0) return -1;
    if (glyph_version_.size() < text_.pages().size()) glyph_version_.resize(text_.pages().size(), 0);
    const int id = frame_base_[SPRITE_COUNT] + 1 + page;
    std::uint32_t& seen = glyph_version_[static_cast<std::size_t>(page)];
    if (seen != pg.version + 1) {
        // A page that grew, or was freed and given to other glyphs, may change what text drawn
        // before samples, though its draws stay the same: rare enough to draw everything again.
        if (seen != 0) redraw_all_ = true;
        // white with the coverage as alpha, premultiplied: both channels carry the coverage
        glyph_upload_.resize(pg.alpha.size() * 2);
        for (std::size_t i = 0; i < pg.alpha.size(); ++i) glyph_upload_[2 * i] = glyph_upload_[2 * i + 1] = pg.alpha[i];
        eco_tex_alpha(id, pg.w, pg.h, glyph_upload_.data());
        seen = pg.version + 1;
    }
    return id;
}

void WebPlatform::draw_text(const TextStyle& st, double x, double y, std::string_view text, double xs, double ys,
                            double angle, double sep, double width) {
    if (!render_ || text.empty() || st.alpha <= 0 || xs == 0 || ys == 0) return;
    const DrawScope scope(*this);
    // placed in device pixels, drawn in canvas units like every other draw
    place_text(text_, {scale_, off_x_, off_y_}, st, x, y, text, xs, ys, angle, sep, width, glyphs_);
    const std::uint32_t col = pack(st.color, st.alpha);
    for (const PlacedGlyph& g : glyphs_) {
        const int tex = glyph_tex(g.page);
        if (tex < 0) continue;
        Vec2 p[4];
        for (int c = 0; c < 4; ++c) p[c] = {(g.x[c] - off_x_) / scale_, (g.y[c] - off_y_) / scale_};
        quad(tex, p, g.u[0], g.v[0], g.u[2], g.v[2], col);
    }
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
