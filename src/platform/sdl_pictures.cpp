#include "platform/sdl_pictures.h"

#include <SDL2/SDL.h>
#include <SDL2/SDL_image.h>
#include <webp/decode.h>

#include <algorithm>
#include <chrono>
#include <cmath>
#include <fstream>
#include <iterator>

#include "core/catalog.h"
#include "core/visible_box.h"
#include "platform/asset_dir.h"
#include "platform/data_index.h"
#include "platform/picture_pieces.h"
#include "platform/platform_base.h"
#include "platform/sdl_loaders.h"

namespace eco {

struct Decoded {
    SDL_Surface* surface = nullptr;
    int full_w = 0, full_h = 0;  // the frame's file size before cutting
    SDL_Rect crop{0, 0, 0, 0};   // what the surface holds of it
    std::vector<PicturePiece> pieces;  // drawn in these when copied pixel for pixel; none: whole
};

namespace {

long long frame_key(int sprite, int frame) { return static_cast<long long>(sprite) * 1024 + frame; }
// Atlas pages share the decoder and the texture table with the frames, above every frame's key.
constexpr long long kPageKey = 1LL << 40;
long long page_key(int page) { return kPageKey + page; }


// A WebP decoded straight into the layout its texture takes (ARGB8888, or RGB888 where it has no
// alpha): no second copy to convert, which on a worker is time and, twice over, memory.
// Null for anything else.
SDL_Surface* load_webp(const std::vector<std::uint8_t>& data) {
    WebPBitstreamFeatures f;
    if (data.empty() || WebPGetFeatures(data.data(), data.size(), &f) != VP8_STATUS_OK) return nullptr;
    SDL_Surface* s = SDL_CreateRGBSurfaceWithFormat(0, f.width, f.height, 32,
                                                    f.has_alpha ? SDL_PIXELFORMAT_ARGB8888 : SDL_PIXELFORMAT_RGB888);
    if (!s) return nullptr;
    // BGRA in memory is ARGB8888 read as little-endian words
    if (!WebPDecodeBGRAInto(data.data(), data.size(), static_cast<std::uint8_t*>(s->pixels),
                            static_cast<std::size_t>(s->pitch) * static_cast<std::size_t>(s->h), s->pitch)) {
        SDL_FreeSurface(s);
        return nullptr;
    }
    return s;
}

// s in this format: itself, or a copy converted (s is freed).
SDL_Surface* in_format(SDL_Surface* s, Uint32 format) {
    if (s->format->format == format) return s;
    SDL_Surface* c = SDL_ConvertSurfaceFormat(s, format, 0);
    SDL_FreeSurface(s);
    return c;
}

// The pixel size the catalogue gives the picture of key: an atlas page's, or a frame's.
void catalogue_size(long long key, int& w, int& h) {
    const Catalog& cat = Catalog::global();
    if (key >= kPageKey) {
        const auto page = static_cast<std::size_t>(key - kPageKey);
        w = page < cat.pages().size() ? cat.pages()[page].width : 0;
        h = page < cat.pages().size() ? cat.pages()[page].height : 0;
        return;
    }
    const SpriteInfo& s = cat.sprite(static_cast<int>(key / 1024));
    w = static_cast<int>(std::lround(s.width));
    h = static_cast<int>(std::lround(s.height));
}

// The file's bytes, if its header claims the size the catalogue knows: memory is taken for what
// a picture says it holds only once that is what it should hold.
bool read_picture(const std::string& file, long long key, std::vector<std::uint8_t>& data) {
    std::ifstream in(file, std::ios::binary);
    data.assign(std::istreambuf_iterator<char>(in), std::istreambuf_iterator<char>());
    int w = 0, h = 0, want_w = 0, want_h = 0;
    catalogue_size(key, want_w, want_h);
    const std::string_view bytes(reinterpret_cast<const char*>(data.data()), data.size());
    return picture_header_size(bytes, w, h) && w == want_w && h == want_h;
}

// Decodes a picture, cut down to the box of its visible pixels (an overlay that covers a corner of
// the screen is drawn at the size of that corner). One without a single see-through pixel comes
// back without an alpha channel, so drawing it needs no blending.
// An atlas page (`whole`) is kept as it is: its frames were cut at build time.
Decoded decode_picture(const std::string& file, long long key) {
    Decoded d;
    const bool whole = key >= kPageKey;
    std::vector<std::uint8_t> data;
    if (!read_picture(file, key, data)) return d;
    SDL_Surface* s = load_webp(data);
    if (!s) s = IMG_Load_RW(SDL_RWFromConstMem(data.data(), static_cast<int>(data.size())), 1);
    if (!s) return d;
    d.full_w = s->w;
    d.full_h = s->h;
    d.crop = {0, 0, s->w, s->h};
    if (whole) {
        d.surface = in_format(s, SDL_PIXELFORMAT_ARGB8888);
        return d;
    }
    if (!SDL_ISPIXELFORMAT_ALPHA(s->format->format)) {
        // in the texture's own format, so the drawing thread only copies it
        d.surface = in_format(s, SDL_PIXELFORMAT_RGB888);
        return d;
    }
    SDL_Surface* argb = in_format(s, SDL_PIXELFORMAT_ARGB8888);
    if (!argb) return d;
    const Uint8* px = static_cast<const Uint8*>(argb->pixels);
    const VisibleBox v = visible_box(argb->w, argb->h, [&](int x, int y) {
        return reinterpret_cast<const Uint32*>(px + y * argb->pitch)[x] >> 24;
    });
    if (v.opaque) {
        d.surface = SDL_ConvertSurfaceFormat(argb, SDL_PIXELFORMAT_RGB888, 0);
        SDL_FreeSurface(argb);
        return d;
    }
    if (v.w == argb->w && v.h == argb->h) {
        d.surface = argb;  // hardly any margin: not worth a copy
    } else {
        const SDL_Rect box{v.x, v.y, v.w, v.h};
        SDL_Surface* cut = SDL_CreateRGBSurfaceWithFormat(0, box.w, box.h, 32, SDL_PIXELFORMAT_ARGB8888);
        if (cut) {
            SDL_SetSurfaceBlendMode(argb, SDL_BLENDMODE_NONE);
            SDL_Rect src = box;
            SDL_BlitSurface(argb, &src, cut, nullptr);
            SDL_FreeSurface(argb);
            d.surface = cut;
            d.crop = box;
        } else {
            d.surface = argb;
        }
    }
    d.pieces = picture_pieces(static_cast<const std::uint32_t*>(d.surface->pixels), d.surface->w, d.surface->h,
                              d.surface->pitch / 4);
    return d;
}

// Pictures decoded on a few worker threads, in the order asked; the render thread only uploads.
// Decoded pictures wait, up to a cap, for the render thread to take them.
// A decode asked for, and its picture once decoded.
struct PictureJob {
    long long key = 0;
    std::string file;
};
struct DecodedPicture {
    long long key = 0;
    Decoded d;
};

class Decoder {
public:
    static Decoder& get() {
        static Decoder d;
        return d;
    }
    ~Decoder() { q_.stop(); }
    // Queues a decode unless it is queued, running or waiting to be taken.
    void start(long long key, std::string file) {
        if (wanted(key)) return;
        q_.push({key, std::move(file)});
    }
    bool wanted(long long key) {
        return q_.any([&](const PictureJob& j) { return j.key == key; },
                      [&](const DecodedPicture& r) { return r.key == key; });
    }
    // The picture for key if its decode was asked for: decoded here if still queued, else
    // waited for. False if nobody asked.
    bool take(long long key, Decoded& out) {
        PictureJob job;
        if (q_.pull([&](const PictureJob& j) { return j.key == key; }, job)) {
            out = decode_picture(job.file, key);
            return true;
        }
        DecodedPicture r;
        if (!q_.take_when_done([&](const PictureJob& j) { return j.key == key; },
                               [&](const DecodedPicture& p) { return p.key == key; }, r))
            return false;
        out = r.d;
        return true;
    }
    // The finished picture asked for first, without waiting: the screen's own pictures are
    // asked for before what it leads to.
    bool take_any(long long& key, Decoded& out) {
        DecodedPicture r;
        if (!q_.take(r)) return false;
        key = r.key;
        out = r.d;
        return true;
    }
    // Waits until nothing is queued or running.
    void wait_idle() { q_.wait_idle(); }
    // A picture taken but still held while it goes up counts toward the cap until let go.
    void hold(std::size_t bytes) { q_.hold(bytes); }
    void let_go(std::size_t bytes) { q_.let_go(bytes); }
    bool idle() { return q_.idle(); }
    void drop_all() { q_.drop_all(); }

private:
    // Decoded, being decoded or going up, not yet a texture; the workers wait above this. Two
    // full-screen pictures: the drawing thread takes one in a frame or two, and each waiting one
    // is memory held twice. A decode in flight counts as a full-screen picture: each holds its
    // pixels until taken.
    static constexpr std::size_t kFullScreen = 1920u * 1080 * 4;
    static std::size_t bytes(const Decoded& d) {
        return d.surface ? static_cast<std::size_t>(d.surface->pitch) * static_cast<std::size_t>(d.surface->h) : 0;
    }
    static WorkQueue<PictureJob, DecodedPicture>::Setup setup() {
        auto s = loader_setup<PictureJob, DecodedPicture>();
        s.workers = 2;
        s.run = [](PictureJob& j) { return DecodedPicture{j.key, decode_picture(j.file, j.key)}; };
        s.drop = [](DecodedPicture& r) {
            if (r.d.surface) SDL_FreeSurface(r.d.surface);
        };
        s.cost = [](const DecodedPicture& r) { return bytes(r.d); };
        s.cap = 2 * kFullScreen;
        s.running_cost = kFullScreen;
        return s;
    }
    WorkQueue<PictureJob, DecodedPicture> q_{setup()};
};

}  // namespace

struct SdlPictures::Upload {
    long long key = 0;
    Decoded d;
    SDL_Texture* t = nullptr;
    int rows = 0;  // uploaded so far, from the top
    std::size_t bytes() const { return static_cast<std::size_t>(d.surface->w) * static_cast<std::size_t>(d.surface->h) * 4; }
};

SdlPictures::SdlPictures(PlatformBase& platform)
    : platform_(platform), missing_logged_(static_cast<std::size_t>(SPRITE_COUNT), false) {}

SdlPictures::~SdlPictures() { close(); }

void SdlPictures::start(SDL_Renderer* renderer, bool ahead) {
    renderer_ = renderer;
    const Catalog& cat = Catalog::global();
    if (!ahead) return;
    // Small pictures (buttons, icons, the mini-games' pieces) are cheap to hold and many a
    // screen shows a dozen new ones at once: they are all decoded from the start, and their
    // atlas pages are held for the whole run.
    for (int p = 0; p < static_cast<int>(cat.pages().size()); ++p) start_page(p);
    for (int s = 0; s < SPRITE_COUNT; ++s) {
        const SpriteInfo& info = cat.sprite(s);
        if (info.atlas.empty() && info.width * info.height <= 512.0 * 512.0)
            for (int f = 0; f < info.frames; ++f) Decoder::get().start(frame_key(s, f), cat.sprite_file(s, f));
    }
}

void SdlPictures::close() {
    if (std::exchange(closed_, true)) return;
    Decoder::get().drop_all();
    if (upload_) {
        Decoder::get().let_go(upload_->bytes());
        SDL_DestroyTexture(upload_->t);
        SDL_FreeSurface(upload_->d.surface);
        upload_.reset();
    }
    holds_.clear();
    for (auto& [k, t] : textures_)
        if (t.t) SDL_DestroyTexture(t.t);
    textures_.clear();
    atlas_frames_.clear();
    for (GlyphTex& g : glyph_tex_)
        if (g.tex) SDL_DestroyTexture(g.tex);
    glyph_tex_.clear();
    if (spare_) SDL_DestroyTexture(std::exchange(spare_, nullptr));
    picture_bytes_ = text_bytes_ = 0;
}

void SdlPictures::prefetch(const std::vector<int>& sprites) {
    load_catalog();
    for (int s : sprites) {
        if (s < 0 || s >= SPRITE_COUNT) continue;
        for (int f = 0; f < Catalog::global().sprite(s).frames; ++f) {
            if (const AtlasFrame* a = Catalog::global().atlas_frame(s, f))
                Decoder::get().start(page_key(a->page), Catalog::global().page_file(a->page));
            else
                Decoder::get().start(frame_key(s, f), Catalog::global().sprite_file(s, f));
        }
    }
}

void SdlPictures::start_page(int page) {
    if (!textures_.count(page_key(page))) Decoder::get().start(page_key(page), Catalog::global().page_file(page));
}

SdlPictures::Tex& SdlPictures::store(long long key, Decoded& d, SDL_Texture* made) {
    // a banded upload counted its bytes as it went
    const bool counted = made == nullptr;
    if (key >= kPageKey) {
        Tex tex;
        tex.page = tex.pinned = true;
        if (d.surface) {
            tex.t = made ? made : SDL_CreateTextureFromSurface(renderer_, d.surface);
            if (tex.t) tex.bytes = static_cast<std::size_t>(d.surface->w) * static_cast<std::size_t>(d.surface->h) * 4;
            SDL_FreeSurface(d.surface);
            d.surface = nullptr;
        }
        if (!tex.t) platform_.log("picture missing: " + Catalog::global().page_file(static_cast<int>(key - kPageKey)));
        else SDL_SetTextureBlendMode(tex.t, SDL_BLENDMODE_BLEND);
        tex.used = frame_;
        if (counted) uploaded_ += static_cast<long long>(tex.bytes);
        picture_bytes_ += tex.bytes;
        return textures_[key] = tex;
    }
    const int sprite = static_cast<int>(key / 1024);
    Tex tex;
    if (d.surface) {
        tex.t = made ? made : SDL_CreateTextureFromSurface(renderer_, d.surface);
        tex.opaque = !SDL_ISPIXELFORMAT_ALPHA(d.surface->format->format);
        if (tex.t) tex.bytes = static_cast<std::size_t>(d.surface->w) * static_cast<std::size_t>(d.surface->h) * 4;
        SDL_FreeSurface(d.surface);
        d.surface = nullptr;
        // file pixels per canvas unit, and the visible box in canvas units
        const SpriteInfo& s = Catalog::global().sprite(sprite);
        tex.kx = d.full_w / s.width;
        tex.ky = d.full_h / s.height;
        tex.cl = d.crop.x / tex.kx;
        tex.ct = d.crop.y / tex.ky;
        tex.cw = d.crop.w / tex.kx;
        tex.ch = d.crop.h / tex.ky;
        tex.pieces = std::move(d.pieces);
    }
    if (!tex.t && !missing_logged_[static_cast<std::size_t>(sprite)]) {
        missing_logged_[static_cast<std::size_t>(sprite)] = true;
        platform_.log("picture missing: " + Catalog::global().sprite_file(sprite, static_cast<int>(key % 1024)));
    }
    if (tex.t) SDL_SetTextureBlendMode(tex.t, tex.opaque ? SDL_BLENDMODE_NONE : SDL_BLENDMODE_BLEND);
    tex.used = frame_;
    auto h = holds_.find(key);
    if (h != holds_.end()) {
        tex.hold = h->second.first;
        tex.asked = h->second.second;
        holds_.erase(h);
    }
    if (counted) uploaded_ += static_cast<long long>(tex.bytes);
    picture_bytes_ += tex.bytes;
    return textures_[key] = tex;
}

void SdlPictures::make_room(std::size_t coming) {
    coming = std::min(coming, kBudget);
    release_until(kBudget - coming, false);
    // Past the ceiling even pictures asked for ahead go, those drawn least lately first: a
    // screen asks for its pictures again twice a second, so they come back decoded ahead.
    release_until(kCeiling - coming, true);
}

void SdlPictures::release_until(std::size_t limit, bool held_too) {
    while (picture_bytes_ > limit) {
        auto victim = textures_.end();
        for (auto it = textures_.begin(); it != textures_.end(); ++it) {
            const Tex& t = it->second;
            if (!t.t || !may_release(t, frame_, held_too)) continue;
            if (victim == textures_.end() || goes_before(t, victim->second, held_too)) victim = it;
        }
        if (victim == textures_.end()) return;  // all of it is wanted now: over budget for a while
        // One of the size and format of the picture about to go up is kept for it: its memory
        // is taken already.
        Uint32 format = 0;
        int w = 0, h = 0;
        if (!spare_ && reuse_w_ > 0 && SDL_QueryTexture(victim->second.t, &format, nullptr, &w, &h) == 0 &&
            format == reuse_format_ && w == reuse_w_ && h == reuse_h_)
            spare_ = victim->second.t;
        else
            SDL_DestroyTexture(victim->second.t);
        picture_bytes_ -= victim->second.bytes;
        ++released_;
        textures_.erase(victim);
    }
}

void SdlPictures::upload_ahead(double ms, std::size_t max_bytes) {
    if (upload_cap_ms_ >= 0) ms = std::min(ms, upload_cap_ms_);
    using clk = std::chrono::steady_clock;
    const auto t0 = clk::now();
    const long long bytes0 = uploaded_;
    const auto room = [&] { return max_bytes == 0 || uploaded_ - bytes0 < static_cast<long long>(max_bytes); };
    bool stored = false;
    const auto spent = [&] { return std::chrono::duration<double, std::milli>(clk::now() - t0).count(); };
    do {
        if (!upload_) {
            // Starting a picture (room made, its texture taken) costs more than a band: only
            // first thing in a frame, or with the time for it left.
            if (stored && spent() + kUploads.start_ms > ms) break;
            long long key = 0;
            Decoded d;
            if (!Decoder::get().take_any(key, d)) break;
            if (textures_.count(key)) {
                if (d.surface) SDL_FreeSurface(d.surface);
                continue;
            }
            const bool banded =
                d.surface && static_cast<std::size_t>(d.surface->pitch) * static_cast<std::size_t>(d.surface->h) > kUploads.band;
            // room first: old pictures go before the new one's memory is taken
            if (banded) {
                reuse_format_ = d.surface->format->format;
                reuse_w_ = d.surface->w;
                reuse_h_ = d.surface->h;
            }
            if (d.surface) make_room(static_cast<std::size_t>(d.surface->w) * static_cast<std::size_t>(d.surface->h) * 4);
            reuse_w_ = 0;
            SDL_Texture* t = std::exchange(spare_, nullptr);
            if (banded && !t)
                t = SDL_CreateTexture(renderer_, d.surface->format->format, SDL_TEXTUREACCESS_STATIC, d.surface->w,
                                      d.surface->h);
            if (!t) {  // small, or a format the renderer takes only through a conversion
                store(key, d);
                stored = true;
                continue;
            }
            upload_ = std::make_unique<Upload>();
            upload_->key = key;
            upload_->d = d;
            upload_->t = t;
            Decoder::get().hold(upload_->bytes());
            picture_bytes_ += upload_->bytes();  // held already, if not drawn yet
        }
        SDL_Surface* s = upload_->d.surface;
        const int rows = std::min(s->h - upload_->rows, std::max(1, static_cast<int>(kUploads.band / static_cast<std::size_t>(s->pitch))));
        const SDL_Rect band{0, upload_->rows, s->w, rows};
        SDL_UpdateTexture(upload_->t, &band, static_cast<const Uint8*>(s->pixels) + static_cast<std::ptrdiff_t>(upload_->rows) * s->pitch,
                          s->pitch);
        upload_->rows += rows;
        uploaded_ += static_cast<long long>(rows) * s->w * 4;
        if (upload_->rows == s->h) {
            finish_upload();
            stored = true;
        }
    } while (spent() < ms && room());
    if (stored) make_room();
}

void SdlPictures::finish_upload() {
    if (!upload_) return;
    std::unique_ptr<Upload> u = std::move(upload_);
    SDL_Surface* s = u->d.surface;
    if (u->rows < s->h) {
        const SDL_Rect rest{0, u->rows, s->w, s->h - u->rows};
        SDL_UpdateTexture(u->t, &rest, static_cast<const Uint8*>(s->pixels) + static_cast<std::ptrdiff_t>(u->rows) * s->pitch, s->pitch);
        uploaded_ += static_cast<long long>(s->h - u->rows) * s->w * 4;
    }
    picture_bytes_ -= u->bytes();  // store counts it again
    Decoder::get().let_go(u->bytes());
    store(u->key, u->d, u->t);
}

void SdlPictures::finish_loading() {
    finish_upload();
    do {
        Decoder::get().wait_idle();
        long long key = 0;
        Decoded d;
        while (Decoder::get().take_any(key, d)) {
            if (textures_.count(key)) {
                if (d.surface) SDL_FreeSurface(d.surface);
                continue;
            }
            store(key, d);
        }
        make_room();
    } while (!Decoder::get().idle());
}

void SdlPictures::load_now(const std::vector<int>& sprites) {
    for (int s : sprites) {
        if (s < 0 || s >= SPRITE_COUNT) continue;
        for (int f = 0; f < Catalog::global().sprite(s).frames; ++f) {
            const AtlasFrame* a = Catalog::global().atlas_frame(s, f);
            const long long key = a ? page_key(a->page) : frame_key(s, f);
            if (textures_.count(key)) continue;
            if (upload_ && upload_->key == key) {
                finish_upload();
                continue;
            }
            Decoded d;
            if (!Decoder::get().take(key, d))
                d = decode_picture(a ? Catalog::global().page_file(a->page) : Catalog::global().sprite_file(s, f), key);
            store(key, d);
        }
    }
    make_room();
}

const SdlPictures::Tex* SdlPictures::page_texture(int page, int sprite, int frame) {
    const long long key = page_key(page);
    auto it = textures_.find(key);
    if (it != textures_.end()) {
        it->second.used = frame_;
        return it->second.t ? &it->second : nullptr;
    }
    if (upload_ && upload_->key == key) {
        finish_upload();
        return page_texture(page, sprite, frame);
    }
    Decoded d;
    if (!Decoder::get().take(key, d)) d = decode_picture(Catalog::global().page_file(page), key);
    ++loaded_late_;
    if (late_names_.size() < 4096)
        late_names_.push_back(Catalog::global().sprite(sprite).name + "_" + std::to_string(frame) + " (page " +
                              std::to_string(page) + ")");
    Tex& stored = store(key, d);
    make_room();
    return stored.t ? &stored : nullptr;
}

const SdlPictures::Tex* SdlPictures::texture(int sprite, int frame) {
    if (sprite < 0 || sprite >= SPRITE_COUNT) return nullptr;
    const long long key = frame_key(sprite, frame);
    if (const AtlasFrame* a = Catalog::global().atlas_frame(sprite, frame)) {
        const Tex* pg = page_texture(a->page, sprite, frame);
        if (!pg) return nullptr;
        auto v = atlas_frames_.find(key);
        if (v == atlas_frames_.end()) {
            Tex t;
            t.page = t.pinned = true;
            t.opaque = a->opaque;
            t.sx = a->x;
            t.sy = a->y;
            t.sw = a->w;
            t.sh = a->h;
            t.cl = a->left;
            t.ct = a->top;
            t.cw = a->w;
            t.ch = a->h;
            v = atlas_frames_.emplace(key, t).first;
        }
        v->second.t = pg->t;
        return &v->second;
    }
    auto it = textures_.find(key);
    if (it != textures_.end()) {
        it->second.used = it->second.shown = frame_;
        return it->second.t ? &it->second : nullptr;
    }
    if (upload_ && upload_->key == key) {  // on its way up: the rest of it now
        finish_upload();
        return texture(sprite, frame);
    }
    // Not asked for ahead (or not decoded yet): needed now, so wait for it.
    Decoded d;
    if (!Decoder::get().take(key, d)) d = decode_picture(Catalog::global().sprite_file(sprite, frame), key);
    ++loaded_late_;
    if (late_names_.size() < 4096) late_names_.push_back(Catalog::global().sprite(sprite).name + "_" + std::to_string(frame));
    Tex& stored = store(key, d);
    stored.shown = frame_;
    make_room();
    return stored.t ? &stored : nullptr;
}

void SdlPictures::wait_decoded() { Decoder::get().wait_idle(); }

void SdlPictures::preload(int sprite, int frame) {
    if (sprite < 0 || sprite >= SPRITE_COUNT) return;
    const SpriteInfo& info = Catalog::global().sprite(sprite);
    const int first = frame < 0 ? 0 : frame % info.frames, last = frame < 0 ? info.frames - 1 : first;
    for (int f = first; f <= last; ++f) {
        if (const AtlasFrame* a = Catalog::global().atlas_frame(sprite, f)) {
            start_page(a->page);
            continue;
        }
        const long long key = frame_key(sprite, f);
        ++asks_;
        auto it = textures_.find(key);
        if (it != textures_.end()) {
            it->second.hold = frame_ + kPictureHoldFrames;
            it->second.asked = asks_;
            continue;
        }
        holds_[key] = {frame_ + kPictureHoldFrames, asks_};
        Decoder::get().start(key, Catalog::global().sprite_file(sprite, f));
    }
}

bool SdlPictures::source(int sprite, int frame, PictureSource& out) {
    const Tex* t = texture(sprite, frame);
    if (!t) return false;
    out.tex = reinterpret_cast<std::intptr_t>(t->t);
    out.ready = true;
    out.opaque = t->opaque;
    out.shared = t->page;
    out.left = t->cl;
    out.top = t->ct;
    out.w = t->cw;
    out.h = t->ch;
    out.sx = t->sx;
    out.sy = t->sy;
    out.sw = t->sw;
    out.sh = t->sh;
    out.kx = t->kx;
    out.ky = t->ky;
    return true;
}

const std::vector<PicturePiece>* SdlPictures::pieces(int sprite, int frame, std::intptr_t tex) const {
    auto it = textures_.find(frame_key(sprite, frame));
    if (it == textures_.end() || it->second.pieces.empty() || reinterpret_cast<std::intptr_t>(it->second.t) != tex)
        return nullptr;
    return &it->second.pieces;
}

SDL_Texture* SdlPictures::glyph_page(const std::vector<GlyphPage>& pages, int page) {
    const GlyphPage& src = pages[static_cast<std::size_t>(page)];
    if (glyph_tex_.size() < pages.size()) glyph_tex_.resize(pages.size());
    GlyphTex& g = glyph_tex_[static_cast<std::size_t>(page)];
    if (g.tex && g.version == src.version) return g.tex;
    // Glyphs only ever go into rows of their own: a texture of the same page and size takes the
    // rows that changed since, a new one the rows that hold glyphs, not the whole page.
    const bool same = g.tex && g.w == src.w && g.h == src.h && g.generation == src.generation;
    const RowSpan rows = changed_rows(src, same ? g.version : 0);
    if (g.tex && (g.w != src.w || g.h != src.h)) {
        SDL_DestroyTexture(g.tex);
        g.tex = nullptr;
        text_bytes_ -= static_cast<std::size_t>(g.w) * static_cast<std::size_t>(g.h) * 4;
    }
    g.version = src.version;
    g.generation = src.generation;
    g.w = src.w;
    g.h = src.h;
    if (src.w <= 0 || src.h <= 0) return nullptr;
    if (!g.tex) {
        g.tex = SDL_CreateTexture(renderer_, SDL_PIXELFORMAT_ARGB8888, SDL_TEXTUREACCESS_STATIC, src.w, src.h);
        if (!g.tex) return nullptr;
        text_bytes_ += static_cast<std::size_t>(src.w) * static_cast<std::size_t>(src.h) * 4;
        SDL_SetTextureBlendMode(g.tex, SDL_BLENDMODE_BLEND);
    }
    if (rows.y1 <= rows.y0) return g.tex;
    // white, with the glyphs' coverage as alpha: the vertex colour tints it
    const std::size_t from = static_cast<std::size_t>(rows.y0) * static_cast<std::size_t>(src.w);
    const std::size_t n = static_cast<std::size_t>(rows.y1 - rows.y0) * static_cast<std::size_t>(src.w);
    glyph_px_.resize(n);
    for (std::size_t i = 0; i < n; ++i) glyph_px_[i] = (static_cast<Uint32>(src.alpha[from + i]) << 24) | 0xFFFFFFu;
    const SDL_Rect r{0, rows.y0, src.w, rows.y1 - rows.y0};
    SDL_UpdateTexture(g.tex, &r, glyph_px_.data(), src.w * 4);
    glyph_uploaded_ += static_cast<long long>(n) * 4;
    return g.tex;
}

int SdlPictures::glyph_textures() const {
    int n = 0;
    for (const GlyphTex& g : glyph_tex_) n += g.tex ? 1 : 0;
    return n;
}


}  // namespace eco
