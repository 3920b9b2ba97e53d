// Build-time picture and font pipeline.
//
// For every manifest entry: rasterise assets/sprites/<name>.svg (a horizontal strip of all
// frames) with rsvg-convert and cut it into <out>/sprites/<name>_<frame>.webp, or draw a labelled
// placeholder when there is no SVG yet. Frames up to 512 x 512 (or 1024 x 200) are packed into atlas
// pages <out>/atlas/<group>_<n>.webp (hundreds of small files cost the browser a request each and
// the renderer a texture each). Writes <out>/catalog.json for the runtime, copies the six fonts
// and lists the remaining placeholders. Pictures whose inputs did not change are skipped.
//
// assetgen --manifest FILE --svg-dir DIR --out DIR --label-font FILE
//          --font FILE SIZE (six times, in font order) [--rsvg PATH] [--jobs N] [--atlas-exact]
//          --atlas-exact: pages hold exactly what each frame's own file would decode to (large;
//          for comparing the drawing with and without pages)
// assetgen --report DIR      prints the placeholder list of a finished build

#include <SDL.h>
#include <SDL_image.h>
#include <spawn.h>
#include <sys/wait.h>
#include <unistd.h>
#include <webp/decode.h>
#include <webp/encode.h>

#include <algorithm>
#include <atomic>
#include <chrono>
#include <condition_variable>
#include <deque>
#include <functional>
#include <memory>
#include <cerrno>
#include <cmath>
#include <cstdio>
#include <filesystem>
#include <fstream>
#include <iterator>
#include <map>
#include <mutex>
#include <numbers>
#include <sstream>
#include <cstring>
#include <string>
#include <thread>
#include <vector>

#include "assetgen_core.hpp"
#include "core/text_engine.h"

// Work is decided up front and drawn in parallel: main compares each sprite's signature with the
// cache and hands stale ones to a thread pool, whose tasks fill in a shared Job per sprite. Only
// after the pool has drained are results cached, leftovers swept and frames packed into pages.
// Pages are built from frame files read back from disk, so skipped and fresh sprites take the same
// path. The catalog comes last because it refers to pages by index and to files that must already
// exist. Most files are written under a temporary name and renamed, so an interrupted run leaves
// no half-written picture that a later run would accept.
extern char** environ;

namespace fs = std::filesystem;
using nlohmann::json;
using assetgen::Sprite;

namespace {

struct Options {
    // rsvg is looked up on PATH unless it contains a slash. An empty svg_dir is allowed and makes
    // every sprite a placeholder.
    std::string manifest, svg_dir, out, label_font, rsvg = "rsvg-convert";
    std::vector<std::pair<std::string, int>> fonts;
    // Zero means one worker per processor; a value given on the command line is raised to at least
    // 1.
    unsigned jobs = 0;
    // Pages hold exactly the pixels the frames' own files would have held (lossless, large):
    // for checking that drawing from pages changes nothing.
    bool atlas_exact = false;
};

// ok tells whether the file could be opened, which is how callers tell a missing file from an
// empty one: both return an empty string.
std::string read_file(const fs::path& p, bool& ok) {
    std::ifstream in(p, std::ios::binary);
    ok = static_cast<bool>(in);
    std::stringstream ss;
    ss << in.rdbuf();
    return ss.str();
}

// Replaces the file only when the content differs, through a rename so readers never see half.
bool write_if_changed(const fs::path& p, const std::string& text) {
    // The ok test matters when text is empty: a missing file also reads as empty, yet it must
    // still be created. This happens with placeholders.txt once every sprite has an SVG. An equal
    // file is left untouched, so its modification time stays as it was.
    bool ok = false;
    if (read_file(p, ok) == text && ok) return true;
    // The temporary file sits in the same folder, so the rename stays within one file system and
    // replaces the target in one step. The inner block closes the stream before the rename.
    const fs::path tmp = p.string() + ".tmp";
    {
        std::ofstream o(tmp, std::ios::binary);
        o << text;
        if (!o.flush()) return false;
    }
    std::error_code ec;
    fs::rename(tmp, p, ec);
    return !ec;
}

// Sixteen digits plus the terminating zero fill the buffer exactly. Leading zeros are kept, so 255
// becomes 00000000000000ff and the text has the same length for any hash.
std::string hex64(std::uint64_t v) {
    char buf[17];
    std::snprintf(buf, sizeof buf, "%016llx", static_cast<unsigned long long>(v));
    return buf;
}

// ---- placeholder drawing ----------------------------------------------------------------

struct Rgb {
    // Components run from 0 to 1 and are not multiplied by alpha.
    double r, g, b;
};

// Hue is in degrees, saturation and value in 0..1. The sector of 60 degrees picks which channel
// gets the full chroma c and which the partial x; m then lifts all three to the wanted value. For
// h = 90, s = 0.55, v = 0.85: c = 0.4675, hp = 1.5, x = 0.23375, m = 0.3825, giving about (0.616,
// 0.85, 0.383).
Rgb hsv(double h, double s, double v) {
    const double c = v * s, hp = std::fmod(h, 360.0) / 60.0, x = c * (1 - std::fabs(std::fmod(hp, 2.0) - 1));
    Rgb o{0, 0, 0};
    if (hp < 1) o = {c, x, 0};
    else if (hp < 2) o = {x, c, 0};
    else if (hp < 3) o = {0, c, x};
    else if (hp < 4) o = {0, x, c};
    else if (hp < 5) o = {x, 0, c};
    else o = {c, 0, x};
    const double m = v - c;
    return {o.r + m, o.g + m, o.b + m};
}

// Source-over of one colour onto an RGBA32 pixel with coverage a (0..1).
void blend(std::uint8_t* px, Rgb c, double a) {
    // Leaving early for zero coverage also keeps oa above zero, which the division in mix relies
    // on.
    if (a <= 0) return;
    a = std::min(a, 1.0);
    // Stored colours are not premultiplied, so the weighted sum is divided by the resulting alpha.
    // White at a = 0.5 over opaque black gives oa = 1 and channels of 128; at 0.62 over a
    // transparent pixel it gives pure white with alpha 158.
    const double da = px[3] / 255.0, oa = a + da * (1 - a);
    auto mix = [&](std::uint8_t& d, double s) {
        const double dv = d / 255.0;
        d = static_cast<std::uint8_t>(std::lround(255.0 * (s * a + dv * da * (1 - a)) / oa));
    };
    mix(px[0], c.r);
    mix(px[1], c.g);
    mix(px[2], c.b);
    px[3] = static_cast<std::uint8_t>(std::lround(255.0 * oa));
}

// Signed distance to a rounded box centred in w x h, inset by `in`.
double rounded_box_distance(double x, double y, double w, double h, double in, double rad) {
    // hx and hy are half the box without its inset and corner radius, so distance is measured to a
    // smaller sharp box and the radius subtracted at the end. The result is negative inside. With
    // w = h = 100, in = 1 and rad = 25, hx is 24: the centre gives -49, and the point (99.5, 50)
    // gives 25.5 - 25 = 0.5, half a pixel outside the edge at 99.
    const double hx = w / 2 - in - rad, hy = h / 2 - in - rad;
    const double qx = std::fabs(x - w / 2) - hx, qy = std::fabs(y - h / 2) - hy;
    const double ox = std::max(qx, 0.0), oy = std::max(qy, 0.0);
    return std::sqrt(ox * ox + oy * oy) + std::min(std::max(qx, qy), 0.0) - rad;
}

// Placeholder labels in the game's own text engine, so the build needs no other font renderer.
class LabelFonts {
public:
    // A font that fails to load is reported here but does not stop the build: ok_ stays false,
    // render and measure refuse, and placeholders come out without text.
    explicit LabelFonts(const std::string& file) {
        std::ifstream in(file, std::ios::binary);
        std::vector<unsigned char> bytes((std::istreambuf_iterator<char>(in)), std::istreambuf_iterator<char>());
        std::string why;
        ok_ = engine_.set_font(0, std::move(bytes), kBase, why);
        if (!ok_) std::fprintf(stderr, "assetgen: label font %s: %s\n", file.c_str(), why.c_str());
    }
    // The engine caches glyphs, so all text work goes through one lock.
    SDL_Surface* render(const std::string& text, int size, SDL_Color c, std::mutex& m) {
        // The lock also covers quads_, a scratch buffer reused between calls. The returned surface
        // belongs to the caller; null means no font or no memory.
        std::lock_guard<std::mutex> lock(m);
        if (!ok_) return nullptr;
        quads_.clear();
        const double adv = engine_.layout(0, size, text, quads_);
        // At least one pixel wide, so that text without any advance still yields a usable surface.
        const int w = std::max(1, static_cast<int>(std::ceil(adv))), h = height(size);
        SDL_Surface* s = SDL_CreateRGBSurfaceWithFormat(0, w, h, 32, SDL_PIXELFORMAT_RGBA32);
        if (!s) return nullptr;
        SDL_FillRect(s, nullptr, 0);
        for (const eco::GlyphQuad& q : quads_) {
            const eco::GlyphPage& pg = engine_.pages()[static_cast<std::size_t>(q.page)];
            for (int v = q.v0; v < q.v1; ++v)
                for (int u = q.u0; u < q.u1; ++u) {
                    // Glyph pixels are copied one to one from the page at whole-pixel positions,
                    // without scaling. Parts that reach past the advance width or the line height
                    // are cut off by the bounds test below.
                    const int x = static_cast<int>(q.x0) + (u - q.u0), y = static_cast<int>(q.y0) + (v - q.v0);
                    if (x < 0 || y < 0 || x >= w || y >= h) continue;
                    const unsigned a = pg.alpha[static_cast<std::size_t>(v) * static_cast<std::size_t>(pg.w) +
                                                static_cast<std::size_t>(u)] * c.a / 255u;
                    auto* px = static_cast<std::uint8_t*>(s->pixels) + y * s->pitch + x * 4;
                    // glyphs that touch (kerning) add their coverage
                    const unsigned old = px[3];
                    // Colour is written even where coverage is zero; only alpha decides what
                    // shows, as the surface is blended later. Coverage combines as old + a - old *
                    // a / 255, so two halves of 128 give 192 and the sum cannot pass 255.
                    px[0] = c.r;
                    px[1] = c.g;
                    px[2] = c.b;
                    px[3] = static_cast<std::uint8_t>(old + a - old * a / 255u);
                }
        }
        return s;
    }
    bool measure(const std::string& text, int size, int& w, int& h, std::mutex& m) {
        std::lock_guard<std::mutex> lock(m);
        if (!ok_) return false;
        // Width is taken at the base size and scaled, so measuring does not lay out glyphs at the
        // requested size. A label 250 wide at the base of 100 counts as 110 at size 44.
        w = static_cast<int>(std::ceil(engine_.width(0, text) * size / kBase));
        h = height(size);
        return true;
    }

private:
    static constexpr int kBase = 100;
    int height(int size) const { return static_cast<int>(std::ceil(engine_.line_height(0) * size / kBase)); }
    eco::TextEngine engine_;
    std::vector<eco::GlyphQuad> quads_;
    bool ok_ = false;
};

// Shared by every worker that draws placeholders, so label text is laid out by one thread at a
// time while the pixel loops run in parallel.
std::mutex g_text_lock;

// Writes `text` centred on (cx, cy), shrunk until it fits max_w; a dark shadow keeps it legible
// on any hue.
void draw_label(SDL_Surface* dst, LabelFonts& fonts, const std::string& text, int size, int cx, int cy, int max_w) {
    int w = 0, h = 0;
    // Sizes under 6 are dropped as unreadable, and a font that did not load ends the label here
    // without an error.
    if (size < 6 || !fonts.measure(text, size, w, h, g_text_lock)) return;
    // Scales the size by the overshoot: 300 wide at size 30 with 200 allowed becomes size 20. The
    // floor of 6 wins over max_w, so a very long name can still be wider, and the blit clips it at
    // the picture's edge.
    if (w > max_w && w > 0) size = std::max(6, static_cast<int>(size * static_cast<double>(max_w) / w));
    // The shadow must go first so the white text covers it. Its offset grows with the size, from 1
    // pixel up to 2 at size 44.
    for (int pass = 0; pass < 2; ++pass) {
        const SDL_Color col = pass == 0 ? SDL_Color{20, 20, 30, 220} : SDL_Color{255, 255, 255, 255};
        SDL_Surface* s = fonts.render(text, size, col, g_text_lock);
        if (!s) return;
        const int off = pass == 0 ? std::max(1, size / 16) : 0;
        SDL_Rect r{cx - s->w / 2 + off, cy - s->h / 2 + off, s->w, s->h};
        SDL_SetSurfaceBlendMode(s, SDL_BLENDMODE_BLEND);
        SDL_BlitSurface(s, nullptr, dst, &r);
        SDL_FreeSurface(s);
    }
}

// Draws one frame as a tinted rounded box with a border, then the hit area, the origin and the
// labels, in that order so later marks stay visible. The caller owns the surface and frees it;
// null means it could not be allocated.
SDL_Surface* draw_placeholder(const Sprite& s, int frame, LabelFonts& fonts) {
    SDL_Surface* surf = SDL_CreateRGBSurfaceWithFormat(0, s.width, s.height, 32, SDL_PIXELFORMAT_RGBA32);
    if (!surf) return nullptr;
    SDL_FillRect(surf, nullptr, 0);
    // The hue comes from a hash of the name, so a sprite keeps its colour from build to build and
    // all its frames share it.
    const double hue = static_cast<double>(assetgen::fnv1a(s.name.data(), s.name.size()) % 360);
    const Rgb fill = hsv(hue, 0.55, 0.85), line = hsv(hue, 0.75, 0.40);
    const double w = s.width, h = s.height, m = std::min(w, h);
    // Corner radius and border follow the shorter side within limits. A side of 100 gives a radius
    // of 25 and a border of about 3.3 pixels.
    const double rad = std::min(28.0, m / 4), thick = std::clamp(m / 30, 2.0, 6.0);
    auto* base = static_cast<std::uint8_t*>(surf->pixels);
    std::uint8_t inner[4] = {0, 0, 0, 0};
    // Computed once through the same blend call that edge pixels use, so the flat fill copied
    // below matches its antialiased surroundings exactly.
    blend(inner, fill, 0.62);
    for (int y = 0; y < s.height; ++y)
        for (int x = 0; x < s.width; ++x) {
            std::uint8_t* px = base + y * surf->pitch + x * 4;
            // Sampled at the pixel's centre. The box is inset by one pixel, which leaves room for
            // the soft edge within the picture.
            const double d = rounded_box_distance(x + 0.5, y + 0.5, w, h, 1, rad);
            if (d > 1) continue;
            // Beyond this depth the fill coverage has reached 1 and the border coverage 0, so the
            // copy equals what the two blends would give, without their cost.
            if (d < -thick - 1) {  // the flat inside: same colour everywhere
                std::memcpy(px, inner, 4);
                continue;
            }
            // Coverage ramps over one pixel around the edge. The border occupies distances from
            // -thick to 0: with thick = 4, d = -2 is fully covered, d = 0 and d = -4 are half
            // covered, and d = -4.5 is not covered.
            blend(px, fill, std::clamp(0.5 - d, 0.0, 1.0) * 0.62);
            blend(px, line, std::clamp(0.5 - std::fabs(d + thick / 2) + thick / 2, 0.0, 1.0));
        }
    // Hit area, dotted, so layouts show where a tap lands.
    const std::string shape = s.collision["shape"].get<std::string>();
    const Rgb white{1, 1, 1};
    // The sum of the coordinates switches every 4 pixels, giving dashes of four on and four off
    // along straight edges. Points outside the picture are dropped, so a hit area may be larger
    // than its sprite.
    auto dot = [&](int x, int y) {
        if (x >= 0 && y >= 0 && x < s.width && y < s.height && ((x + y) / 4) % 2 == 0)
            blend(base + y * surf->pitch + x * 4, white, 0.8);
    };
    if (shape == "rect") {
        const int l = s.collision["left"].get<int>(), t = s.collision["top"].get<int>();
        // right and bottom are exclusive in the manifest data, so one is taken off to mark the
        // last pixel inside.
        const int r = s.collision["right"].get<int>() - 1, b = s.collision["bottom"].get<int>() - 1;
        for (int x = l; x <= r; ++x) dot(x, t), dot(x, b);
        for (int y = t; y <= b; ++y) dot(l, y), dot(r, y);
    } else if (shape == "circle") {
        const double cx = s.collision["x"].get<double>(), cy = s.collision["y"].get<double>(), r = s.collision["r"].get<double>();
        // About one step for each pixel of circumference keeps the outline free of gaps; the extra
        // 8 cover tiny radii.
        const int steps = static_cast<int>(2 * std::numbers::pi * r) + 8;
        for (int i = 0; i < steps; ++i) {
            const double a = 2 * std::numbers::pi * i / steps;
            dot(static_cast<int>(std::lround(cx + r * std::cos(a))), static_cast<int>(std::lround(cy + r * std::sin(a))));
        }
    }
    // Origin cross.
    for (int k = -8; k <= 8; ++k)
        for (int t = -1; t <= 1; ++t) {
            for (auto [x, y] : {std::pair{s.xorig + k, s.yorig + t}, std::pair{s.xorig + t, s.yorig + k}})
                if (x >= 0 && y >= 0 && x < s.width && y < s.height) blend(base + y * surf->pitch + x * 4, line, 1);
        }
    // Text follows the height within limits. At 48 pixels, the smallest height with two lines, the
    // name gets size 8 and the frame number 14; at 400 both are capped, at 44 and 96.
    const int name_size = static_cast<int>(std::clamp(h * 0.16, 8.0, 44.0));
    const int num_size = static_cast<int>(std::clamp(h * 0.30, 10.0, 96.0));
    const std::string label = s.name.rfind("spr_", 0) == 0 ? s.name.substr(4) : s.name;
    const int max_w = std::max(8, s.width - 12);
    if (s.height >= 48) {
        draw_label(surf, fonts, label, name_size, s.width / 2, static_cast<int>(h * 0.30), max_w);
        draw_label(surf, fonts, std::to_string(frame) + "/" + std::to_string(s.frames), num_size, s.width / 2,
                   static_cast<int>(h * 0.64), max_w);
    } else {
        draw_label(surf, fonts, label + " " + std::to_string(frame), static_cast<int>(h * 0.5), s.width / 2,
                   s.height / 2, max_w);
    }
    return surf;
}

// Runs one throwaway blit with the same pixel format and blend mode that draw_label uses, so that
// path is already chosen when the workers start. It must run on the main thread before Pool::run.
void warm_up_blitter() {
    SDL_HasSSE2();
    SDL_Surface* a = SDL_CreateRGBSurfaceWithFormat(0, 4, 4, 32, SDL_PIXELFORMAT_RGBA32);
    SDL_Surface* b = SDL_CreateRGBSurfaceWithFormat(0, 4, 4, 32, SDL_PIXELFORMAT_RGBA32);
    if (a && b) {
        SDL_SetSurfaceBlendMode(a, SDL_BLENDMODE_BLEND);
        SDL_BlitSurface(a, nullptr, b, nullptr);
    }
    SDL_FreeSurface(a);
    SDL_FreeSurface(b);
}

// ---- SVG strips ---------------------------------------------------------------------------

bool run_rsvg(const std::string& rsvg, const std::string& svg, const std::string& png, int w, int h,
              std::string& err) {
    const std::string ws = std::to_string(w), hs = std::to_string(h);
    // argv holds pointers into these strings, so the vector must be complete before the pointers
    // are taken and must live until the spawn. No shell is involved, so spaces or quotes in paths
    // need no escaping.
    std::vector<std::string> args{rsvg, "-w", ws, "-h", hs, "-f", "png", "-o", png, svg};
    std::vector<char*> argv;
    for (auto& a : args) argv.push_back(a.data());
    argv.push_back(nullptr);
    pid_t pid = 0;
    if (posix_spawnp(&pid, rsvg.c_str(), nullptr, nullptr, argv.data(), environ) != 0) {
        err = "cannot start " + rsvg;
        return false;
    }
    int status = 0;
    // Waits for this very child, so several workers can each run their own converter at once. A
    // signal that interrupts the wait is not an error and the wait is repeated.
    while (waitpid(pid, &status, 0) < 0) {
        if (errno != EINTR) {
            err = "lost " + rsvg;
            return false;
        }
    }
    // A process killed by a signal counts as failed too, not just one that returns a nonzero code.
    if (!WIFEXITED(status) || WEXITSTATUS(status) != 0) {
        err = rsvg + " failed on " + svg;
        return false;
    }
    return true;
}

// ---- one picture --------------------------------------------------------------------------

struct Job {
    // Points into main's sprite vector, which must not be resized while jobs exist.
    const Sprite* sprite = nullptr;
    fs::path svg;  // empty: placeholder
    // Describes the inputs of this picture; it is stored in the cache only after the drawing
    // succeeded.
    std::string sig;
    bool redo = false;
    // results, written by several frame tasks
    std::mutex lock;
    bool ok = true;
    std::string error;
    std::vector<json> masks;
    // One char per frame, not vector<bool>: tasks write different elements at the same time, and
    // packed bits would share a byte. For a skipped sprite the values come from the cache instead.
    std::vector<char> lossless;  // per frame: lossless WebP was the smaller (pieces of pages)
    // Null makes run_frame draw a placeholder. It is shared read-only by the frame tasks.
    std::shared_ptr<SDL_Surface> strip;
    std::atomic<int> frames_left{0};
    json collision;

    // Keeps only the first error, since several frames of one sprite often fail for the same
    // reason. May be called from any worker.
    void fail(const std::string& e) {
        std::lock_guard<std::mutex> g(lock);
        if (ok) error = sprite->name + ": " + e;
        ok = false;
    }
};

// Frames packed into atlas pages wait in the cache as exact pixels; the others are shipped.
fs::path frame_path(const fs::path& out, const Sprite& s, int frame) {
    // The sweep in main builds the same names to decide what to keep, so a change here must be
    // made there too, or fresh frames are deleted as stale.
    const std::string file = s.name + "_" + std::to_string(frame) + ".webp";
    return assetgen::packs_into_atlas(s) ? out / ".cache" / "frames" / file : out / "sprites" / file;
}

// WebP at a quality where the art shows no loss (edges and gradients judged in the tour's
// pictures), with the alpha channel kept exact so cut boxes, opacity and masks do not move.
// Small pictures often pack smaller without loss at all; the smaller of the two is kept.
constexpr float kWebpQuality = 88;

// pitch is in bytes and the pixels are RGBA. exact matters only with lossless: it keeps the colour
// of fully transparent pixels, which the encoder is otherwise free to change. On failure out is
// left as it was.
bool webp_encode(const std::uint8_t* px, int w, int h, int pitch, bool lossless, std::string& out, bool exact = false) {
    WebPConfig cfg;
    if (!WebPConfigInit(&cfg)) return false;
    cfg.method = 4;
    if (lossless) {
        cfg.lossless = 1;
        cfg.quality = 70;  // effort, not loss
        cfg.exact = exact ? 1 : 0;
    } else {
        cfg.quality = kWebpQuality;
        cfg.alpha_quality = 100;
        cfg.alpha_compression = 1;
    }
    WebPPicture pic;
    if (!WebPPictureInit(&pic)) return false;
    pic.width = w;
    pic.height = h;
    // Lossless coding works on ARGB data; for lossy output the library converts it itself.
    pic.use_argb = 1;
    WebPMemoryWriter wr;
    WebPMemoryWriterInit(&wr);
    pic.writer = WebPMemoryWrite;
    pic.custom_ptr = &wr;
    bool ok = WebPPictureImportRGBA(&pic, px, pitch) &&
              WebPEncode(&cfg, &pic);
    // The bytes are copied out before the writer's memory is released. Both releases below run on
    // success and failure alike.
    if (ok) out.assign(reinterpret_cast<const char*>(wr.mem), wr.size);
    WebPPictureFree(&pic);
    WebPMemoryWriterClear(&wr);
    return ok;
}

bool webp_encode(const SDL_Surface* rgba, bool lossless, std::string& out) {
    return webp_encode(static_cast<const std::uint8_t*>(rgba->pixels), rgba->w, rgba->h, rgba->pitch, lossless, out);
}

// The smaller of lossy and (for small pictures) lossless.
bool best_webp(const SDL_Surface* rgba, std::string& best, bool& lossless) {
    // lossless reports which encoding won, and a tie goes to lossless. The limit is on area, so a
    // 1024 x 200 picture (204800 pixels) is tried both ways. If the lossless attempt fails, the
    // lossy result stands.
    std::string other;
    lossless = false;
    if (!webp_encode(rgba, false, best)) return false;
    if (static_cast<long>(rgba->w) * rgba->h <= 512L * 512 && webp_encode(rgba, true, other) && other.size() <= best.size()) {
        best.swap(other);
        lossless = true;
    }
    return true;
}

bool write_bytes(const std::string& bytes, const fs::path& p, std::string& err) {
    std::ofstream f(p, std::ios::binary | std::ios::trunc);
    f.write(bytes.data(), static_cast<std::streamsize>(bytes.size()));
    if (!f) err = "cannot write " + p.string();
    return static_cast<bool>(f);
}

// A frame that goes into a page is kept as exact pixels: the page is encoded once, from the
// picture itself (or, checking, from what its own file would have decoded to).
bool save_piece(SDL_Surface* rgba, const fs::path& p, bool exact_of_file, bool& lossless, std::string& err) {
    // Even when these bytes are thrown away, the contest is needed for its verdict: lossless
    // decides later which kind of page the frame goes on.
    std::string best;
    if (!best_webp(rgba, best, lossless)) {
        err = "WebP encoding failed";
        return false;
    }
    std::string raw;
    if (exact_of_file) {
        int w = 0, h = 0;
        std::uint8_t* dec = WebPDecodeRGBA(reinterpret_cast<const std::uint8_t*>(best.data()), best.size(), &w, &h);
        // Both branches store with exact on, so reading the piece back yields the same four
        // channels, including colour under transparent pixels.
        const bool ok = dec && webp_encode(dec, w, h, w * 4, true, raw, true);
        WebPFree(dec);
        if (!ok) {
            err = "WebP round trip failed";
            return false;
        }
    } else if (!webp_encode(static_cast<const std::uint8_t*>(rgba->pixels), rgba->w, rgba->h, rgba->pitch, true, raw, true)) {
        err = "WebP encoding failed";
        return false;
    }
    return write_bytes(raw, p, err);
}

bool save_webp(const SDL_Surface* rgba, const fs::path& p, std::string& err) {
    std::string best;
    bool lossless = false;
    if (!best_webp(rgba, best, lossless)) {
        err = "WebP encoding failed";
        return false;
    }
    std::ofstream f(p, std::ios::binary | std::ios::trunc);
    f.write(best.data(), static_cast<std::streamsize>(best.size()));
    if (!f) err = "cannot write " + p.string();
    return static_cast<bool>(f);
}

// A work queue whose tasks may add tasks: an SVG strip is rasterised once, then its frames are
// cut and saved in parallel, and the strip is freed as soon as its last frame is written.
class Pool {
public:
    // Can be called from inside a running task. Urgent tasks go to the front, so the frames of a
    // decoded strip are handled before another strip is rasterised, which limits how many large
    // strips sit in memory.
    void push(std::function<void()> f, bool urgent = false) {
        std::lock_guard<std::mutex> g(m_);
        if (urgent) q_.push_front(std::move(f));
        else q_.push_back(std::move(f));
        cv_.notify_one();
    }
    // Blocks until the queue is empty and no task is running. What the tasks refer to must
    // therefore only outlive this call.
    void run(unsigned threads) {
        std::vector<std::thread> ts;
        for (unsigned i = 0; i < threads; ++i) ts.emplace_back([this] { work(); });
        for (auto& t : ts) t.join();
    }

private:
    void work() {
        std::unique_lock<std::mutex> g(m_);
        for (;;) {
            // An empty queue alone does not mean the end, since a running task may still add more.
            // A worker leaves only when nothing is queued and nobody is busy.
            cv_.wait(g, [this] { return !q_.empty() || busy_ == 0; });
            if (q_.empty()) {
                cv_.notify_all();
                return;
            }
            auto f = std::move(q_.front());
            q_.pop_front();
            // Counted under the same lock that took the task out, so no other worker can see an
            // empty queue and zero busy in between.
            ++busy_;
            g.unlock();
            f();
            g.lock();
            --busy_;
            // Wakes everyone, because the last task to finish changes the exit condition for all
            // the sleeping workers.
            cv_.notify_all();
        }
    }
    std::mutex m_;
    std::condition_variable cv_;
    std::deque<std::function<void()>> q_;
    int busy_ = 0;
};

// Runs on a worker: obtains the pixels, builds the mask if the sprite needs one, and saves the
// file. It touches only its own slots in the job's vectors; shared fields go through fail or the
// atomic counter.
void run_frame(Job& job, int f, const Options& opt, LabelFonts& fonts) {
    const Sprite& s = *job.sprite;
    SDL_Surface* fr = nullptr;
    if (job.strip) {
        // Frames lie side by side in the strip, so frame 3 of a 64 pixel wide sprite starts 768
        // bytes into each row. Rows are copied one at a time because the two surfaces have
        // different pitches.
        fr = SDL_CreateRGBSurfaceWithFormat(0, s.width, s.height, 32, SDL_PIXELFORMAT_RGBA32);
        if (fr)
            for (int y = 0; y < s.height; ++y)
                std::memcpy(static_cast<std::uint8_t*>(fr->pixels) + y * fr->pitch,
                            static_cast<std::uint8_t*>(job.strip->pixels) + y * job.strip->pitch + f * s.width * 4,
                            static_cast<std::size_t>(s.width) * 4);
    } else {
        fr = draw_placeholder(s, f, fonts);
    }
    if (!fr) return job.fail("out of memory");
    if (s.collision["shape"] == "alpha") {
        const int threshold = s.collision["threshold"].get<int>();
        // Taken from the pixels before encoding. The last argument must stay equal to the cell
        // value that finish writes, or the recorded mask would be read at the wrong scale.
        job.masks[static_cast<std::size_t>(f)] = assetgen::mask_json(
            assetgen::build_mask(static_cast<const std::uint8_t*>(fr->pixels), s.width, s.height, fr->pitch, threshold, 4));
    }
    const fs::path p = frame_path(opt.out, s, f);
    // main treats an existing frame file as finished, so the name must appear only once the
    // content is complete. A temporary file left by an interrupted run matches no wanted name and
    // is swept later.
    const fs::path tmp = p.string() + ".tmp";
    std::string werr;
    bool lossless = false;
    const bool saved = assetgen::packs_into_atlas(s) ? save_piece(fr, tmp, opt.atlas_exact, lossless, werr)
                                                     : save_webp(fr, tmp, werr);
    job.lossless[static_cast<std::size_t>(f)] = lossless;
    if (!saved) {
        job.fail(werr);
    } else {
        std::error_code ec;
        fs::rename(tmp, p, ec);
        if (ec) job.fail("cannot write " + p.string());
    }
    SDL_FreeSurface(fr);
    // The task that brings the counter to zero is the last user of the strip, so it can release it
    // without a lock.
    if (--job.frames_left == 0) job.strip.reset();
}

void queue_frames(Job& job, Pool& pool, const Options& opt, LabelFonts& fonts, bool urgent) {
    // Vectors and counter must be ready before the first push: when called from rasterise the pool
    // is already running, and a frame may finish before this loop does.
    job.masks.assign(static_cast<std::size_t>(job.sprite->frames), json());
    job.lossless.assign(static_cast<std::size_t>(job.sprite->frames), 0);
    job.frames_left = job.sprite->frames;
    for (int f = 0; f < job.sprite->frames; ++f)
        pool.push([&job, f, &opt, &fonts] { run_frame(job, f, opt, fonts); }, urgent);
}

void rasterise(Job& job, Pool& pool, const Options& opt, LabelFonts& fonts) {
    const Sprite& s = *job.sprite;
    // Named after the sprite, so parallel conversions do not overwrite each other. It is removed
    // right after loading, whether or not that worked.
    const fs::path tmp = fs::path(opt.out) / ".cache" / (s.name + ".strip.png");
    std::string err;
    if (!run_rsvg(opt.rsvg, job.svg.string(), tmp.string(), s.width * s.frames, s.height, err)) return job.fail(err);
    SDL_Surface* raw = IMG_Load(tmp.string().c_str());
    std::error_code ec;
    fs::remove(tmp, ec);
    if (!raw) return job.fail(std::string("cannot read the rasterised strip: ") + IMG_GetError());
    // run_frame and the encoder assume four bytes per pixel in RGBA order, which a loaded PNG need
    // not have.
    SDL_Surface* strip = SDL_ConvertSurfaceFormat(raw, SDL_PIXELFORMAT_RGBA32, 0);
    SDL_FreeSurface(raw);
    if (!strip) return job.fail("cannot convert the strip");
    // The frame copies trust these dimensions; a smaller strip would make them read past its end.
    if (strip->w != s.width * s.frames || strip->h != s.height) {
        job.fail("strip is " + std::to_string(strip->w) + "x" + std::to_string(strip->h) + ", expected " +
                 std::to_string(s.width * s.frames) + "x" + std::to_string(s.height));
        SDL_FreeSurface(strip);
        return;
    }
    // Must be set before the frames are queued, since run_frame takes a missing strip to mean a
    // placeholder. The job now owns the surface.
    job.strip.reset(strip, SDL_FreeSurface);
    queue_frames(job, pool, opt, fonts, true);
}

void finish(Job& job) {
    // Called on the main thread after the pool has stopped, so the masks need no lock. A failed
    // job may have gaps in them and gets no collision data.
    if (!job.ok) return;
    const Sprite& s = *job.sprite;
    job.collision = s.collision["shape"] == "alpha"
                        ? json{{"shape", "alpha"}, {"cell", 4}, {"frames", json(job.masks)}}
                        : s.collision;
}

json catalog_entry(const Sprite& s, bool placeholder, const json& collision) {
    return {{"frames", s.frames}, {"width", s.width},         {"height", s.height},      {"xorig", s.xorig},
            {"yorig", s.yorig},   {"placeholder", placeholder}, {"collision", collision}};
}

// ---- atlas pages --------------------------------------------------------------------------

struct Piece {
    const Sprite* sprite = nullptr;
    int frame = 0;
    bool lossless = false;
    // The part of the frame that goes on the page, in frame coordinates.
    assetgen::Trim box;
    std::vector<std::uint8_t> rgba;  // the whole frame
};

struct Page {
    std::string file;  // relative to the asset folder
    int w = 0, h = 0;
    bool lossless = false;
    // Indices into the piece list local to build_pages. They mean nothing once it returns; main
    // uses only the file name and size.
    std::vector<std::size_t> pieces;
};

// Lays the packed frames out in pages and writes the pages whose pixels changed. `where` gets,
// per sprite name, one catalog record per frame.
bool build_pages(const Options& opt, const std::vector<Job>& jobs, std::vector<Page>& pages,
                 std::map<std::string, json>& where, std::size_t& written, std::string& err) {
    const fs::path out = opt.out;
    std::vector<Piece> pieces;
    for (const auto& j : jobs) {
        const Sprite& s = *j.sprite;
        if (!assetgen::packs_into_atlas(s)) continue;
        for (int f = 0; f < s.frames; ++f) {
            bool ok = false;
            // Skipped sprites are read as well, because one page mixes frames of many sprites and
            // must be composed whole before it can be compared.
            const std::string bytes = read_file(frame_path(out, s, f), ok);
            int w = 0, h = 0;
            std::uint8_t* px = ok ? WebPDecodeRGBA(reinterpret_cast<const std::uint8_t*>(bytes.data()), bytes.size(), &w, &h)
                                  : nullptr;
            if (!px || w != s.width || h != s.height) {
                WebPFree(px);
                err = s.name + ": frame " + std::to_string(f) + " cannot be read back for its page";
                return false;
            }
            Piece pc;
            pc.sprite = &s;
            pc.frame = f;
            // In exact mode every piece counts as lossless, so no page is encoded with loss.
            pc.lossless = opt.atlas_exact || j.lossless[static_cast<std::size_t>(f)];
            pc.rgba.assign(px, px + static_cast<std::size_t>(w) * static_cast<std::size_t>(h) * 4);
            WebPFree(px);
            pc.box = assetgen::trim(pc.rgba.data(), w, h, w * 4);
            pieces.push_back(std::move(pc));
        }
    }
    // Lossless pieces stay lossless on pages of their own; a group too small for a page of its
    // own shares one with the others.
    auto kind = [](const Piece& p) { return p.lossless ? "-lossless" : ""; };
    std::map<std::string, int> count;
    // Counts frames per group and kind, so the two kinds of one group are judged separately. With
    // 3 lossy and 10 lossless frames in a group, the 3 move to misc while the 10 keep pages of
    // their own.
    for (const auto& p : pieces) ++count[assetgen::atlas_group(p.sprite->name) + kind(p)];
    std::vector<assetgen::PackItem> items;
    for (const auto& p : pieces) {
        const std::string g = assetgen::atlas_group(p.sprite->name) + kind(p);
        items.push_back({count[g] < 4 ? std::string("misc") + kind(p) : g, p.box.w, p.box.h});
    }
    // items, pieces and packing.at run in parallel: the same index means the same frame in all
    // three.
    const assetgen::Packing packing = assetgen::pack(items);
    pages.clear();
    std::map<std::string, int> per_group;
    for (const auto& pp : packing.pages) {
        Page pg;
        // Numbers restart at 0 for each group, so pages are named misc_0, misc_1 and so on.
        pg.file = "atlas/" + pp.group + "_" + std::to_string(per_group[pp.group]++) + ".webp";
        pg.w = pp.w;
        pg.h = pp.h;
        pages.push_back(pg);
    }
    for (std::size_t i = 0; i < pieces.size(); ++i) {
        const assetgen::Placement& at = packing.at[i];
        if (at.page < 0) {
            err = pieces[i].sprite->name + ": frame does not fit an atlas page";
            return false;
        }
        Page& pg = pages[static_cast<std::size_t>(at.page)];
        pg.pieces.push_back(i);
        pg.lossless = pieces[i].lossless;  // one kind a page, by its group
        const assetgen::Trim& b = pieces[i].box;
        // x and y locate the piece on the page, left and top locate it within the full frame. A
        // 100 x 100 frame whose visible part is 40 x 30 at (10, 20) gets w 40, h 30, left 10, top
        // 20.
        json rec = {{"page", at.page}, {"x", at.x}, {"y", at.y}, {"w", b.w}, {"h", b.h},
                    {"left", b.x},     {"top", b.y}, {"opaque", b.opaque}};
        json& list = where[pieces[i].sprite->name];
        if (!list.is_array()) list = json::array();
        // Pieces were collected sprite by sprite in frame order, so a record's position in the
        // list is its frame number.
        list.push_back(rec);
    }

    bool have = false;
    // Parsing without exceptions turns a damaged cache into a discarded value. That is replaced by
    // an empty object, and every page is then written again.
    json cache = json::parse(read_file(out / ".cache" / "pages.json", have), nullptr, false);
    if (!have || !cache.is_object()) cache = json::object();
    // Built afresh instead of updating the old cache, so pages that no longer exist drop out of
    // it.
    json next = json::object();
    std::mutex lock;
    std::atomic<std::size_t> next_page{0};
    std::atomic<bool> failed{false};
    std::atomic<std::size_t> encoded{0};
    std::string first_error;
    auto work = [&] {
        // Each worker draws the next page number from the atomic counter, so a page is handled by
        // exactly one of them.
        for (std::size_t k; (k = next_page++) < pages.size();) {
            const Page& pg = pages[k];
            std::vector<std::uint8_t> px(static_cast<std::size_t>(pg.w) * static_cast<std::size_t>(pg.h) * 4, 0);
            for (std::size_t i : pg.pieces) {
                const Piece& p = pieces[i];
                const assetgen::Placement& at = packing.at[i];
                // Starts at the corner of the trimmed box. The row step passed below stays that of
                // the whole frame, as the source was not cropped.
                const std::uint8_t* src = p.rgba.data() + (static_cast<std::size_t>(p.box.y) * static_cast<std::size_t>(p.sprite->width) +
                                                           static_cast<std::size_t>(p.box.x)) * 4;
                assetgen::blit_extruded(px.data(), pg.w, pg.h, src, p.box.w, p.box.h, p.sprite->width * 4, at.x, at.y,
                                        assetgen::kAtlasBorder);
            }
            // Hashes the composed pixels, not the encoded file, so an unchanged page is recognised
            // without encoding it. The size is included because blank pages of 64 x 32 and 32 x 64
            // have the same bytes. q88 is plain text: change it together with kWebpQuality, or
            // existing pages keep the old quality.
            const std::string sig = hex64(assetgen::fnv1a(px.data(), px.size())) + (pg.lossless ? ":lossless" : ":q88") +
                                    (opt.atlas_exact ? ":exact" : "") + ":" + std::to_string(pg.w) + "x" + std::to_string(pg.h);
            std::error_code ec;
            const fs::path file = out / pg.file;
            bool redo = false;
            {
                std::lock_guard<std::mutex> g(lock);
                // The lock is for next, which all workers write; cache is only read here.
                redo = cache.value(pg.file, "") != sig;
                next[pg.file] = sig;
            }
            if (!redo && fs::exists(file, ec)) continue;
            std::string bytes;
            // Lossy pages as lossy as the pictures' own files; the alpha channel exact.
            if (!webp_encode(px.data(), pg.w, pg.h, pg.w * 4, pg.lossless, bytes, opt.atlas_exact)) {
                std::lock_guard<std::mutex> g(lock);
                if (first_error.empty()) first_error = pg.file + ": WebP encoding failed";
                // The worker goes on with other pages after an error. Only the first message is
                // reported.
                failed = true;
                continue;
            }
            std::string werr;
            const fs::path tmp = file.string() + ".tmp";
            // The comma expression renames first and then tests ec, so a failed write skips the
            // rename.
            if (!write_bytes(bytes, tmp, werr) || (fs::rename(tmp, file, ec), ec)) {
                std::lock_guard<std::mutex> g(lock);
                if (first_error.empty()) first_error = "cannot write " + file.string();
                failed = true;
                continue;
            }
            ++encoded;
        }
    };
    {
        std::vector<std::thread> ts;
        // No more threads than pages, but at least one even for an empty list.
        const unsigned n = std::min<unsigned>(opt.jobs ? opt.jobs : std::max(1u, std::thread::hardware_concurrency()),
                                              static_cast<unsigned>(std::max<std::size_t>(1, pages.size())));
        for (unsigned i = 0; i < n; ++i) ts.emplace_back(work);
        for (auto& t : ts) t.join();
    }
    written = encoded;
    if (failed) {
        err = first_error;
        return false;
    }
    // Saved only when every page succeeded. After a failure the old signatures remain, so the next
    // run encodes changed pages again.
    if (!write_if_changed(out / ".cache" / "pages.json", next.dump(1))) {
        err = "cannot write the page cache";
        return false;
    }
    return true;
}

// ---- report mode --------------------------------------------------------------------------

int report(const fs::path& dir) {
    bool ok = false;
    const json cat = json::parse(read_file(dir / "catalog.json", ok), nullptr, false);
    if (!ok || cat.is_discarded() || !cat.contains("sprites")) {
        std::fprintf(stderr, "assetgen: no usable catalog in %s\n", dir.string().c_str());
        return 1;
    }
    std::vector<std::string> left;
    // An entry without the flag is counted as a placeholder.
    for (auto it = cat["sprites"].begin(); it != cat["sprites"].end(); ++it)
        if (it.value().value("placeholder", true)) left.push_back(it.key());
    std::printf("%zu of %zu pictures are still placeholders\n", left.size(), cat["sprites"].size());
    for (const auto& n : left) std::printf("  %s\n", n.c_str());
    return 0;
}

// Exit code 2 marks a wrong command line; failures during the work return 1.
int usage() {
    std::fprintf(stderr,
                 "usage: assetgen --manifest FILE --svg-dir DIR --out DIR --label-font FILE\n"
                 "                --font FILE SIZE (x6) [--rsvg PATH] [--jobs N] [--atlas-exact]\n"
                 "       assetgen --report DIR\n");
    return 2;
}

}  // namespace

int main(int argc, char** argv) {
    Options opt;
    for (int i = 1; i < argc; ++i) {
        const std::string a = argv[i];
        // Steps past the argument it returns, and gives null at the end of the line, which callers
        // turn into the usage text.
        auto next = [&]() -> const char* { return i + 1 < argc ? argv[++i] : nullptr; };
        const char* v = nullptr;
        if (a == "--atlas-exact") {
            opt.atlas_exact = true;
            continue;
        }
        if (a == "--report") {
            v = next();
            return v ? report(v) : usage();
        }
        if (a == "--font") {
            // Two separate statements fix the order in which file and size are taken.
            const char* file = next();
            const char* size = next();
            if (!file || !size) return usage();
            opt.fonts.emplace_back(file, std::atoi(size));
            continue;
        }
        v = next();
        if (!v) return usage();
        if (a == "--manifest") opt.manifest = v;
        else if (a == "--svg-dir") opt.svg_dir = v;
        else if (a == "--out") opt.out = v;
        else if (a == "--label-font") opt.label_font = v;
        else if (a == "--rsvg") opt.rsvg = v;
        else if (a == "--jobs") opt.jobs = static_cast<unsigned>(std::max(1, std::atoi(v)));
        else return usage();
    }
    // The SVG folder and the converter may be left out. The font count must be exactly six because
    // the catalog lists fonts by position.
    if (opt.manifest.empty() || opt.out.empty() || opt.label_font.empty() || opt.fonts.size() != 6) return usage();

    const auto t0 = std::chrono::steady_clock::now();
    bool ok = false;
    const std::string text = read_file(opt.manifest, ok);
    if (!ok) {
        std::fprintf(stderr, "assetgen: cannot read %s\n", opt.manifest.c_str());
        return 1;
    }
    std::vector<Sprite> sprites;
    std::string err;
    if (!assetgen::parse_manifest(text, sprites, err)) {
        std::fprintf(stderr, "assetgen: %s: %s\n", opt.manifest.c_str(), err.c_str());
        return 1;
    }
    const fs::path out = opt.out;
    std::error_code ec;
    fs::create_directories(out / "sprites", ec);
    fs::create_directories(out / ".cache", ec);
    fs::create_directories(out / ".cache" / "frames", ec);
    fs::create_directories(out / "atlas", ec);
    fs::create_directories(out / "fonts", ec);
    if (ec) {
        std::fprintf(stderr, "assetgen: cannot create %s\n", out.string().c_str());
        return 1;
    }

    // Decide what needs drawing: the signature covers the entry, the SVG bytes and the tool.
    std::vector<Job> jobs(sprites.size());  // never resized: tasks hold references
    for (std::size_t i = 0; i < sprites.size(); ++i) {
        Job& j = jobs[i];
        j.sprite = &sprites[i];
        // Stays empty for a sprite without an SVG.
        std::string digest;
        if (!opt.svg_dir.empty()) {
            const fs::path svg = fs::path(opt.svg_dir) / (sprites[i].name + ".svg");
            if (fs::is_regular_file(svg, ec)) {
                bool rd = false;
                const std::string bytes = read_file(svg, rd);
                // An SVG that exists but cannot be read stops the build instead of silently
                // turning into a placeholder.
                if (!rd) {
                    std::fprintf(stderr, "assetgen: cannot read %s\n", svg.string().c_str());
                    return 1;
                }
                j.svg = svg;
                digest = hex64(assetgen::fnv1a(bytes.data(), bytes.size())) + ":" + std::to_string(bytes.size());
            }
        }
        j.sig = assetgen::signature(sprites[i], digest, opt.label_font);
        // Only packed frames differ between the two modes, so switching the option redoes those
        // and leaves separately shipped pictures alone.
        if (opt.atlas_exact && assetgen::packs_into_atlas(sprites[i])) j.sig += "|atlas-exact";
        bool have = false;
        const json cached = json::parse(read_file(out / ".cache" / (sprites[i].name + ".json"), have), nullptr, false);
        // The checks run from cheapest to most specific, and any doubt about the cache entry leads
        // to a redraw.
        j.redo = !have || cached.is_discarded() || cached.value("sig", "") != j.sig || !cached.contains("collision");
        // A matching signature is not enough: a frame file deleted by hand is noticed here.
        for (int f = 0; f < sprites[i].frames && !j.redo; ++f)
            if (!fs::exists(frame_path(out, sprites[i], f), ec)) j.redo = true;
        if (!j.redo && assetgen::packs_into_atlas(sprites[i])) {
            // build_pages looks up this flag for every frame, also of skipped sprites, so a list
            // of the wrong length forces a redraw.
            const json ll = cached.value("lossless", json());
            if (!ll.is_array() || ll.size() != static_cast<std::size_t>(sprites[i].frames)) j.redo = true;
            else
                for (const auto& v : ll) j.lossless.push_back(v.is_boolean() && v.get<bool>());
        }
        if (!j.redo) j.collision = cached["collision"];
    }

    std::vector<Job*> todo;
    for (auto& j : jobs)
        if (j.redo) todo.push_back(&j);
    // Biggest pictures first so the pool does not end waiting on one large background.
    std::sort(todo.begin(), todo.end(), [](const Job* a, const Job* b) {
        auto area = [](const Job* j) { return static_cast<long>(j->sprite->width) * j->sprite->height * j->sprite->frames; };
        return area(a) > area(b);
    });

    if (!todo.empty()) {
        if (IMG_Init(IMG_INIT_PNG) == 0) {
            std::fprintf(stderr, "assetgen: SDL_image failed to start: %s\n", SDL_GetError());
            return 1;
        }
        // SDL settles the processor's features and blitters on first use; left to the pool's
        // threads to race over, a run now and then blends labels by another path, a level off.
        warm_up_blitter();
        {
            // Tasks capture fonts, pool and jobs by reference; run joins its threads before this
            // block ends.
            LabelFonts fonts(opt.label_font);
            Pool pool;
            // Strips first: each one is a single long rsvg run before its frames can start.
            for (auto* j : todo)
                if (!j->svg.empty()) pool.push([j, &pool, &opt, &fonts] { rasterise(*j, pool, opt, fonts); });
            // Placeholders wait at the back, while strip frames jump ahead of them once their
            // strip is ready.
            for (auto* j : todo)
                if (j->svg.empty()) queue_frames(*j, pool, opt, fonts, false);
            pool.run(opt.jobs ? opt.jobs : std::max(1u, std::thread::hardware_concurrency()));
            for (auto* j : todo) finish(*j);
        }
        IMG_Quit();
    }

    int failures = 0;
    for (auto* j : todo) {
        if (!j->ok) {
            std::fprintf(stderr, "assetgen: %s\n", j->error.c_str());
            ++failures;
            continue;
        }
        // Written for each success even if other sprites failed, so the next run repeats only the
        // failures. Coming after the frames, an entry never vouches for files not yet written.
        json c = {{"sig", j->sig}, {"collision", j->collision}};
        if (assetgen::packs_into_atlas(*j->sprite)) {
            c["lossless"] = json::array();
            for (char v : j->lossless) c["lossless"].push_back(v != 0);
        }
        write_if_changed(out / ".cache" / (j->sprite->name + ".json"), c.dump());
    }
    // Leaves before the sweep, the pages and the catalog, so the previous catalog stays in place.
    if (failures) return 1;

    // Frames of pictures that left the manifest, or lost frames, would otherwise linger.
    std::vector<std::string> wanted_cache;
    // Paths are collected first and removed afterwards, since deleting during a directory walk may
    // or may not affect what the walk still returns.
    std::vector<fs::path> stale;
    {
        // Kept apart by folder, so a sprite that moves between separate files and pages loses its
        // old copies. Both lists are sorted for the binary search.
        std::vector<std::string> wanted, pieces;
        for (const auto& s : sprites)
            for (int f = 0; f < s.frames; ++f)
                (assetgen::packs_into_atlas(s) ? pieces : wanted).push_back(s.name + "_" + std::to_string(f) + ".webp");
        std::sort(wanted.begin(), wanted.end());
        std::sort(pieces.begin(), pieces.end());
        for (const auto& e : fs::directory_iterator(out / "sprites", ec))
            if (!std::binary_search(wanted.begin(), wanted.end(), e.path().filename().string())) stale.push_back(e.path());
        for (const auto& e : fs::directory_iterator(out / ".cache" / "frames", ec))
            if (!std::binary_search(pieces.begin(), pieces.end(), e.path().filename().string())) stale.push_back(e.path());
        for (const auto& s : sprites) wanted_cache.push_back(s.name + ".json");
        // The frame folder and the page cache share this directory with the sprite entries and
        // must be listed, or the sweep would try to delete them.
        wanted_cache.push_back("frames");
        wanted_cache.push_back("pages.json");
        std::sort(wanted_cache.begin(), wanted_cache.end());
        for (const auto& e : fs::directory_iterator(out / ".cache", ec))
            if (!std::binary_search(wanted_cache.begin(), wanted_cache.end(), e.path().filename().string()))
                stale.push_back(e.path());
    }
    for (const auto& p : stale) fs::remove(p, ec);

    // Fonts: copied beside the pictures so the game needs nothing from the system at run time.
    json fonts = json::array();
    for (const auto& [file, size] : opt.fonts) {
        const fs::path src = file, dst = out / "fonts" / src.filename();
        if (!fs::is_regular_file(src, ec)) {
            std::fprintf(stderr, "assetgen: font %s is missing\n", file.c_str());
            return 1;
        }
        // Equal size and a copy no older than its source count as unchanged; the contents are not
        // compared.
        const bool same = fs::exists(dst, ec) && fs::file_size(dst, ec) == fs::file_size(src, ec) &&
                          fs::last_write_time(dst, ec) >= fs::last_write_time(src, ec);
        if (!same && !fs::copy_file(src, dst, fs::copy_options::overwrite_existing, ec)) {
            std::fprintf(stderr, "assetgen: cannot copy %s\n", file.c_str());
            return 1;
        }
        // Keeps the order of the command line, so a font's position here is its number.
        fonts.push_back({{"file", "fonts/" + src.filename().string()}, {"size", size}});
    }

    std::vector<Page> pages;
    std::map<std::string, json> where;
    std::size_t pages_written = 0;
    if (!build_pages(opt, jobs, pages, where, pages_written, err)) {
        std::fprintf(stderr, "assetgen: %s\n", err.c_str());
        return 1;
    }
    {
        // Old pages go only after build_pages has succeeded, since a failed run returns before
        // this point.
        std::vector<std::string> keep;
        for (const auto& pg : pages) keep.push_back(fs::path(pg.file).filename().string());
        std::sort(keep.begin(), keep.end());
        for (const auto& e : fs::directory_iterator(out / "atlas", ec))
            if (!std::binary_search(keep.begin(), keep.end(), e.path().filename().string())) fs::remove(e.path(), ec);
    }

    // Must keep the order of pages: the page number in each frame's atlas record is an index into
    // this list.
    json page_list = json::array();
    for (const auto& pg : pages) page_list.push_back({{"file", pg.file}, {"width", pg.w}, {"height", pg.h}});
    json cat = {{"sprites", json::object()}, {"fonts", fonts}, {"picture_format", "webp"}, {"pages", page_list}};
    std::string left;
    std::size_t n_placeholder = 0, n_frames = 0;
    for (const auto& j : jobs) {
        const bool ph = j.svg.empty();
        cat["sprites"][j.sprite->name] = catalog_entry(*j.sprite, ph, j.collision);
        // Only packed sprites have records; the others keep no atlas key and are found through
        // their own files.
        if (auto w = where.find(j.sprite->name); w != where.end()) cat["sprites"][j.sprite->name]["atlas"] = w->second;
        n_frames += static_cast<std::size_t>(j.sprite->frames);
        if (ph) {
            left += j.sprite->name + "\n";
            ++n_placeholder;
        }
    }
    // Written after everything it names is in place. The trailing placeholder list is the same
    // information as the catalog flags, one name a line.
    if (!write_if_changed(out / "catalog.json", cat.dump(1) + "\n") || !write_if_changed(out / "placeholders.txt", left)) {
        std::fprintf(stderr, "assetgen: cannot write the catalog in %s\n", out.string().c_str());
        return 1;
    }
    const auto ms = std::chrono::duration_cast<std::chrono::milliseconds>(std::chrono::steady_clock::now() - t0).count();
    std::printf("assetgen: %zu pictures (%zu frames), %zu drawn, %zu unchanged, %zu placeholders, %zu atlas pages "
                "(%zu written), %lld ms\n",
                sprites.size(), n_frames, todo.size(), sprites.size() - todo.size(), n_placeholder, pages.size(),
                pages_written, static_cast<long long>(ms));
    return 0;
}
