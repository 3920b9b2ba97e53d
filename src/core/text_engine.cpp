/*
 * Measures, wraps and lays out text with stb_truetype, and draws glyphs into alpha pages for a
 * caller to copy. width and lines measure at the font's base size, while layout applies the same
 * advances and kerning at a requested pixel size. layout fetches the atlas for that font and size,
 * place draws a glyph the first time it is needed, and pack finds its room on the atlas's last
 * page. Versions and generations on the pages let page_change and changed_rows tell a caller what
 * to copy again. A font must be set before its text can be measured or laid out.
 */
#include "core/text_engine.h"

#include <algorithm>
#include <cmath>
#include <cstring>
#include <list>
#include <unordered_map>

#include "core/utf8.h"

#define STB_TRUETYPE_IMPLEMENTATION
#define STBTT_STATIC
#pragma GCC diagnostic push
#pragma GCC diagnostic ignored "-Wshadow"
#pragma GCC diagnostic ignored "-Wcast-align"
#pragma GCC diagnostic ignored "-Wsign-compare"
#pragma GCC diagnostic ignored "-Wunused-function"
#pragma GCC diagnostic ignored "-Wunused-parameter"
#pragma GCC diagnostic ignored "-Wimplicit-fallthrough"
#pragma GCC diagnostic ignored "-Wmissing-field-initializers"
#include <stb/stb_truetype.h>
#pragma GCC diagnostic pop

namespace eco {

namespace {

// Gives 512 for 300, and 1 for zero or less. v must not exceed 2^30, or the doubling would
// overflow an int.
int pow2_at_least(int v) {
    int p = 1;
    while (p < v) p *= 2;
    return p;
}

struct Glyph {
    int index = 0;        // in the font; 0 draws the font's "missing" box
    int advance = 0;      // font units
};

struct Font {
    // info keeps a raw pointer into these bytes, so they must live as long as the Font does.
    std::shared_ptr<const std::vector<unsigned char>> bytes;
    stbtt_fontinfo info{};
    int base_px = 32;
    float base_scale = 1;  // font units to canvas units
    int ascent = 0, descent = 0, gap = 0;
    double line_height = 32;
    // These caches belong to the Font object, so replacing the font drops them without further
    // work.
    std::unordered_map<char32_t, Glyph> glyphs;
    std::unordered_map<std::uint64_t, int> kerning;
    std::unordered_map<std::string, double> widths;

    // Code points the font lacks are cached too, with index 0. The reference stays valid while
    // other glyphs are added, since unordered_map does not move its elements.
    const Glyph& glyph(char32_t cp) {
        auto it = glyphs.find(cp);
        if (it != glyphs.end()) return it->second;
        Glyph g;
        g.index = stbtt_FindGlyphIndex(&info, static_cast<int>(cp));
        int lsb = 0;
        stbtt_GetGlyphHMetrics(&info, g.index, &g.advance, &lsb);
        return glyphs.emplace(cp, g).first->second;
    }
    int kern(int a, int b) {
        // The pair is ordered: glyph 5 before 7 has another key than 7 before 5. Casting through
        // 32 bits first keeps a negative index from spilling into the upper half.
        const std::uint64_t key = (static_cast<std::uint64_t>(static_cast<std::uint32_t>(a)) << 32) |
                                  static_cast<std::uint32_t>(b);
        auto it = kerning.find(key);
        if (it != kerning.end()) return it->second;
        const int k = stbtt_GetGlyphKernAdvance(&info, a, b);
        kerning.emplace(key, k);
        return k;
    }
    // The line's advance in font units: glyph advances and pair kerning.
    long long advance(std::string_view s) {
        long long pen = 0;
        // -1 means no glyph yet; 0 cannot serve, as it is the index of the missing box, which
        // takes part in kerning like the rest.
        int prev = -1;
        for (std::size_t i = 0; i < s.size();) {
            const utf8::Decoded d = utf8::decode(s, i);
            i += d.len;
            const Glyph& g = glyph(d.cp);
            if (prev >= 0) pen += kern(prev, g.index);
            pen += g.advance;
            prev = g.index;
        }
        return pen;
    }
    double canvas_width(std::string_view s) { return static_cast<double>(advance(s)) * base_scale; }
};

// A glyph that found no room is stored with page -1 as well, so it is not tried again while its
// atlas lives.
struct Placed {
    int page = -1;  // -1: nothing to draw (a space)
    int u = 0, v = 0, w = 0, h = 0;
    int xoff = 0, yoff = 0;  // from the pen on the baseline
};

// One font at one pixel size: its glyph pictures and the pages they are packed on.
struct Atlas {
    int font = 0, px = 0;
    float scale = 1;
    int ascent_px = 0;
    std::unordered_map<int, Placed> placed;
    // Indices into Impl::pages. Only the last one takes new glyphs; earlier ones are full or were
    // left for a larger page.
    std::vector<int> pages;
    int shelf_x = 0, shelf_y = 0, shelf_h = 0;  // packing on the last page
    // The atlas's own entry in Impl::lru, so it can be moved or removed without a search. List
    // iterators survive the atlas being moved into the map.
    std::list<long long>::iterator lru;
};

constexpr int kPad = 1;  // empty texels around each glyph, so filtering never reaches a neighbour
constexpr int kMaxPage = 2048;

}  // namespace

struct TextEngine::Impl {
    std::vector<std::unique_ptr<Font>> fonts;
    std::vector<GlyphPage> pages;
    // Page ids are positions in pages, so a page is never erased; it is emptied and its id waits
    // here for reuse.
    std::vector<int> free_pages;
    std::unordered_map<long long, Atlas> atlases;
    std::list<long long> lru;  // most recent first
    Made made;

    struct WrapKey {
        int font, width;
        std::string text;
        bool operator==(const WrapKey& o) const { return font == o.font && width == o.width && text == o.text; }
    };
    struct WrapKeyHash {
        std::size_t operator()(const WrapKey& k) const {
            return std::hash<std::string>()(k.text) ^ (static_cast<std::size_t>(k.font) << 20) ^
                   static_cast<std::size_t>(k.width);
        }
    };
    std::unordered_map<WrapKey, std::vector<std::string>, WrapKeyHash> wrap_cache;

    Font* font(int f) {
        if (f < 0 || f >= static_cast<int>(fonts.size())) return nullptr;
        return fonts[static_cast<std::size_t>(f)].get();
    }

    int new_page(int w, int h) {
        int id;
        if (!free_pages.empty()) {
            id = free_pages.back();
            free_pages.pop_back();
        } else {
            id = static_cast<int>(pages.size());
            pages.emplace_back();
        }
        GlyphPage& p = pages[static_cast<std::size_t>(id)];
        p.w = w;
        p.h = h;
        p.alpha.assign(static_cast<std::size_t>(w) * static_cast<std::size_t>(h), 0);
        // Raised, not reset, so whoever copied an earlier page under this id sees that it has
        // changed.
        ++p.version;
        p.row_version.assign(static_cast<std::size_t>(h), 0);  // no glyph yet: nothing to take
        return id;
    }

    // The new generation tells holders of this id that nothing they copied remains valid, even if
    // the next page under it has the same size.
    void release(Atlas& a) {
        for (int id : a.pages) {
            GlyphPage& p = pages[static_cast<std::size_t>(id)];
            p.w = p.h = 0;
            p.alpha = {};
            p.row_version = {};
            ++p.version;
            ++p.generation;
            free_pages.push_back(id);
        }
    }

    Atlas& atlas(int f, int px) {
        // Font 2 at 48 pixels gives 200048. Sizes must stay below 100000 to keep the keys of two
        // fonts apart.
        const long long key = static_cast<long long>(f) * 100000 + px;
        auto it = atlases.find(key);
        if (it != atlases.end()) {
            // splice relinks the entry at the front without invalidating the stored iterator.
            lru.splice(lru.begin(), lru, it->second.lru);
            return it->second;
        }
        // Drops the least recently used sizes until one more fits. Quads laid out from a dropped
        // atlas no longer match their pages, and an Atlas reference must not be kept over a call
        // that may create another size.
        while (static_cast<int>(atlases.size()) >= kMaxSizes) {
            auto old = atlases.find(lru.back());
            release(old->second);
            atlases.erase(old);
            lru.pop_back();
        }
        Font& fo = *fonts[static_cast<std::size_t>(f)];
        ++made.sizes;
        Atlas a;
        a.font = f;
        a.px = px;
        a.scale = stbtt_ScaleForMappingEmToPixels(&fo.info, static_cast<float>(px));
        // Rounded up so the baseline sits on a whole pixel row for every glyph of the line.
        a.ascent_px = static_cast<int>(std::ceil(static_cast<float>(fo.ascent) * a.scale));
        lru.push_front(key);
        a.lru = lru.begin();
        return atlases.emplace(key, std::move(a)).first->second;
    }

    // Finds room for a w x h glyph: on the current shelf, a new shelf, a taller page or a new page.
    bool pack(Atlas& a, int w, int h, int& page, int& u, int& v) {
        const int need_w = w + 2 * kPad, need_h = h + 2 * kPad;
        // Each pass places the glyph, grows the page or adds a new one; the limit only bounds the
        // loop.
        for (int tries = 0; tries < 8; ++tries) {
            if (!a.pages.empty()) {
                GlyphPage& p = pages[static_cast<std::size_t>(a.pages.back())];
                // The new shelf starts below the tallest glyph of the old one, so shelves never
                // overlap.
                if (a.shelf_x + need_w > p.w) {  // next shelf
                    a.shelf_y += a.shelf_h;
                    a.shelf_x = 0;
                    a.shelf_h = 0;
                }
                if (need_w <= p.w && a.shelf_y + need_h <= p.h) {
                    page = a.pages.back();
                    u = a.shelf_x + kPad;
                    v = a.shelf_y + kPad;
                    a.shelf_x += need_w;
                    a.shelf_h = std::max(a.shelf_h, need_h);
                    return true;
                }
                if (need_w <= p.w && p.h < std::min(p.w, kMaxPage)) {  // grow downwards; rows keep their place
                    // At least doubles the height, or more if the shelf needs it, up to the page's
                    // width or kMaxPage. A 512 x 128 page with shelf_y 120 and need_h 30 grows to
                    // 256. Only the height may change: the width is the row stride, and changing
                    // it would misplace every row already drawn.
                    const int nh = std::min(std::max(p.h * 2, pow2_at_least(a.shelf_y + need_h)), std::min(p.w, kMaxPage));
                    p.alpha.resize(static_cast<std::size_t>(p.w) * static_cast<std::size_t>(nh), 0);
                    p.h = nh;
                    ++p.version;
                    // New rows get version 0: they are blank, so there is nothing to copy until a
                    // glyph lands on them.
                    p.row_version.resize(static_cast<std::size_t>(nh), 0);
                    continue;
                }
            }
            const int line = static_cast<int>(std::ceil(static_cast<float>(a.px) * 1.5f));
            // For 32 pixels the width is 384 rounded up to 512, and the height is two lines of 48,
            // 96 rounded up to 128. A glyph larger than that raises either side, and the height
            // never exceeds the width.
            const int pw = std::min(kMaxPage, std::max(pow2_at_least(need_w), std::clamp(pow2_at_least(a.px * 12), 256, kMaxPage)));
            const int ph = std::min(pw, std::max(pow2_at_least(need_h), std::clamp(pow2_at_least(line * 2), 64, kMaxPage)));
            // Too large even for a page of its own; checked before new_page so that no useless
            // page is added.
            if (need_w > pw || need_h > ph) return false;
            a.pages.push_back(new_page(pw, ph));
            a.shelf_x = a.shelf_y = a.shelf_h = 0;
        }
        return false;
    }

    const Placed& place(Atlas& a, Font& fo, int index) {
        auto it = a.placed.find(index);
        if (it != a.placed.end()) return it->second;
        Placed pl;
        int x0 = 0, y0 = 0, x1 = 0, y1 = 0;
        stbtt_GetGlyphBitmapBox(&fo.info, index, a.scale, a.scale, &x0, &y0, &x1, &y1);
        const int w = x1 - x0, h = y1 - y0;
        // A glyph without an outline has an empty box and skips packing, keeping page -1.
        if (w > 0 && h > 0 && pack(a, w, h, pl.page, pl.u, pl.v)) {
            // Taken only after pack, which may add a page and so move the whole vector.
            GlyphPage& p = pages[static_cast<std::size_t>(pl.page)];
            // Draws straight into the page: the start is row v, column u, and the stride is the
            // page's width, so neighbours on the same rows stay untouched.
            stbtt_MakeGlyphBitmap(&fo.info, p.alpha.data() + static_cast<std::size_t>(pl.v) * static_cast<std::size_t>(p.w) + pl.u,
                                  w, h, p.w, a.scale, a.scale, index);
            ++p.version;
            ++made.glyphs;
            // The padding rows above and below are marked as well, so a copy by rows brings the
            // empty border along with the glyph.
            for (int y = std::max(0, pl.v - kPad); y < std::min(p.h, pl.v + h + kPad); ++y)
                p.row_version[static_cast<std::size_t>(y)] = p.version;
            pl.w = w;
            pl.h = h;
            pl.xoff = x0;
            pl.yoff = y0;
        }
        return a.placed.emplace(index, pl).first->second;
    }
};

TextEngine::TextEngine() : impl_(std::make_unique<Impl>()) {}
// Defined here because the unique_ptr can only delete Impl where its full type is known.
TextEngine::~TextEngine() = default;

bool TextEngine::set_font(int font, std::vector<unsigned char> bytes, int base_px, std::string& error) {
    return set_font_shared(font, std::make_shared<const std::vector<unsigned char>>(std::move(bytes)), base_px, error);
}

// Checks and prepares the new font completely before touching impl_, so a failure leaves the old
// font and its atlases in use. error is written only on failure.
bool TextEngine::set_font_shared(int font, std::shared_ptr<const std::vector<unsigned char>> bytes, int base_px,
                                 std::string& error) {
    if (font < 0 || font > 64) {
        error = "font number out of range";
        return false;
    }
    auto f = std::make_unique<Font>();
    f->bytes = std::move(bytes);
    // stb_truetype only reads the bytes, though some of its calls are not declared const
    unsigned char* data = f->bytes ? const_cast<unsigned char*>(f->bytes->data()) : nullptr;
    // Null or empty data is turned into -1 here, before stb_truetype would read from it.
    const int offset = !f->bytes || f->bytes->empty() ? -1 : stbtt_GetFontOffsetForIndex(data, 0);
    if (offset < 0 || !stbtt_InitFont(&f->info, data, offset)) {
        error = "not a font file";
        return false;
    }
    f->base_px = base_px;
    f->base_scale = stbtt_ScaleForMappingEmToPixels(&f->info, static_cast<float>(base_px));
    stbtt_GetFontVMetrics(&f->info, &f->ascent, &f->descent, &f->gap);
    // A font that asks for its typographic metrics (OS/2 fsSelection bit 7) places its baseline by
    // them, as font renderers do; Lato does.
    const stbtt_uint32 os2 = stbtt__find_table(data, static_cast<stbtt_uint32>(offset), "OS/2");
    // os2 is 0 when the table is absent, and the metrics read above then stand.
    if (os2 && ttUSHORT(data + os2 + 62) & 0x80)
        stbtt_GetFontVMetricsOS2(&f->info, &f->ascent, &f->descent, &f->gap);
    // Rounded up to whole pixels, as font renderers report a line's skip.
    f->line_height = std::ceil(static_cast<double>(f->ascent - f->descent + f->gap) * f->base_scale);
    // Numbers skipped by the resize hold null, which font() hands back just as it does for a
    // number out of range.
    if (static_cast<int>(impl_->fonts.size()) <= font) impl_->fonts.resize(static_cast<std::size_t>(font) + 1);
    // a font replaced: its sizes go, and every cached wrap with them
    for (auto it = impl_->atlases.begin(); it != impl_->atlases.end();) {
        if (it->second.font == font) {
            impl_->release(it->second);
            // Has to come before the atlas is erased, as the atlas holds the iterator to its list
            // entry.
            impl_->lru.erase(it->second.lru);
            it = impl_->atlases.erase(it);
        } else {
            ++it;
        }
    }
    impl_->wrap_cache.clear();
    impl_->fonts[static_cast<std::size_t>(font)] = std::move(f);
    return true;
}

bool TextEngine::has_font(int font) const { return impl_->font(font) != nullptr; }

int TextEngine::base_size(int font) const {
    const Font* f = impl_->font(font);
    return f ? f->base_px : 32;
}

double TextEngine::line_height(int font) const {
    const Font* f = impl_->font(font);
    return f ? f->line_height : 32;
}

bool TextEngine::has_glyph(int font, char32_t cp) const {
    Font* f = impl_->font(font);
    return f && f->glyph(cp).index != 0;
}

// The widest of the text's lines, in canvas units at the base size. Without a font the width is 0.
double TextEngine::width(int font, std::string_view text) {
    Font* f = impl_->font(font);
    if (!f || text.empty()) return 0;
    const std::string key(text);
    if (auto it = f->widths.find(key); it != f->widths.end()) return it->second;
    double best = 0;
    // The <= gives an ending newline its empty last line; nl + 1 then passes the size and ends the
    // loop.
    for (std::size_t start = 0; start <= text.size();) {
        const std::size_t nl = std::min(text.find('\n', start), text.size());
        best = std::max(best, f->canvas_width(text.substr(start, nl - start)));
        start = nl + 1;
    }
    // Bounds the memory that ever-changing texts, such as counters, would take; what is still in
    // use is measured again.
    if (f->widths.size() > 4096) f->widths.clear();
    f->widths.emplace(key, best);
    return best;
}

// The reference points into the cache and lasts until that is cleared, which a call with a new
// text or a replaced font can do. Copy the lines to keep them longer.
const std::vector<std::string>& TextEngine::lines(int font, std::string_view text, double max_width) {
    // Wrapping measures every word; a text shown every frame is broken into lines once.
    Impl::WrapKey key{font, static_cast<int>(max_width), std::string(text)};
    if (auto it = impl_->wrap_cache.find(key); it != impl_->wrap_cache.end()) return it->second;
    if (impl_->wrap_cache.size() > 2048) impl_->wrap_cache.clear();
    Font* f = impl_->font(font);
    std::vector<std::string> out;
    std::string line;
    // Uses f unchecked, so add_word may run only in the branch that has a font and a positive
    // width.
    const auto fits = [&](std::string_view s) { return f->canvas_width(s) <= max_width; };
    const auto add_word = [&](std::string_view word) {
        // Runs of spaces yield empty words, so they fold into one and spaces at a line's ends
        // vanish.
        if (word.empty()) return;
        std::string trial = line.empty() ? std::string(word) : line + " " + std::string(word);
        // An empty line takes a word of any width; the loop below then cuts it if needed. The
        // trial is measured whole, so the space and the kerning around it count.
        if (line.empty() || fits(trial)) {
            line = std::move(trial);
        } else {
            out.push_back(std::move(line));
            line = std::string(word);
        }
        // A word too wide for a line of its own is cut where it reaches the edge.
        while (!fits(line)) {
            // Finds the longest run of whole UTF-8 characters that fits, but at least one, so each
            // turn shortens the line. If four letters fit, "abcdefghij" gives "abcd" and "efgh",
            // and "ij" stays open for the next word.
            std::size_t cut = 0;
            for (std::size_t i = 0; i < line.size();) {
                const std::size_t n = utf8::decode(line, i).len;
                if (cut > 0 && !fits(std::string_view(line).substr(0, i + n))) break;
                cut = i + n;
                i += n;
            }
            if (cut >= line.size()) break;  // one character wider than the line: nothing more to do
            std::string rest = line.substr(cut);
            line.resize(cut);
            out.push_back(std::move(line));
            line = std::move(rest);
        }
    };
    for (std::size_t start = 0; start <= text.size();) {
        const std::size_t nl = std::min(text.find('\n', start), text.size());
        const std::string_view para = text.substr(start, nl - start);
        // Without wrapping the text is split at newlines only, and its spaces stay as they are.
        if (max_width <= 0 || !f) {
            out.emplace_back(para);
        } else {
            for (std::size_t i = 0; i <= para.size();) {
                const std::size_t sp = std::min(para.find(' ', i), para.size());
                add_word(para.substr(i, sp - i));
                i = sp + 1;
            }
            // Pushed even when empty, so a blank line in the text stays a blank line on screen.
            out.push_back(std::move(line));
            line.clear();
        }
        start = nl + 1;
    }
    return impl_->wrap_cache.emplace(std::move(key), std::move(out)).first->second;
}

// Appends to out without clearing it, and returns the unrounded width in pixels. line must be a
// single line, since newlines are not split here.
double TextEngine::layout(int font, int px, std::string_view line, std::vector<GlyphQuad>& out) {
    Font* f = impl_->font(font);
    if (!f || px <= 0) return 0;
    Atlas& a = impl_->atlas(font, px);
    long long pen = 0;  // font units, so every size spaces the line alike
    int prev = -1;
    for (std::size_t i = 0; i < line.size();) {
        const utf8::Decoded d = utf8::decode(line, i);
        i += d.len;
        const Glyph& g = f->glyph(d.cp);
        if (prev >= 0) pen += f->kern(prev, g.index);
        prev = g.index;
        const Placed& pl = impl_->place(a, *f, g.index);
        if (pl.page >= 0) {
            GlyphQuad q;
            q.page = pl.page;
            // Only the drawn position is rounded, never the pen, so errors do not add up along the
            // line. A pen of 1000 units at scale 1/64 is 15.625, drawn at 16 plus the glyph's own
            // offset.
            q.x0 = std::floor(static_cast<float>(pen) * a.scale + 0.5f) + static_cast<float>(pl.xoff);
            // yoff counts down from the baseline and is negative above it: an ascent of 30 and
            // yoff -22 put the top at 8.
            q.y0 = static_cast<float>(a.ascent_px + pl.yoff);
            q.x1 = q.x0 + static_cast<float>(pl.w);
            q.y1 = q.y0 + static_cast<float>(pl.h);
            // Whole texels rather than fractions of the page, so they stay right when the page
            // grows taller.
            q.u0 = pl.u;
            q.v0 = pl.v;
            q.u1 = pl.u + pl.w;
            q.v1 = pl.v + pl.h;
            out.push_back(q);
        }
        pen += g.advance;
    }
    return static_cast<double>(pen) * a.scale;
}

// Indexed by GlyphQuad::page. Released pages remain in the list with zero size, and a later layout
// may move the elements.
const std::vector<GlyphPage>& TextEngine::pages() const { return impl_->pages; }

const TextEngine::Made& TextEngine::made() const { return impl_->made; }

// One span from the first to just past the last row newer than since, unchanged rows between them
// included: if rows 3 and 9 changed, it is 3 to 10. With no change it is the default RowSpan.
RowSpan changed_rows(const GlyphPage& page, std::uint32_t since) {
    RowSpan r{page.h, 0};
    for (int y = 0; y < static_cast<int>(page.row_version.size()); ++y)
        if (page.row_version[static_cast<std::size_t>(y)] > since) {
            r.y0 = std::min(r.y0, y);
            r.y1 = y + 1;
        }
    if (r.y1 <= r.y0) r = {};
    return r;
}

// InPlace lets the caller keep its texels and add those from changed_rows; Replaced means taking
// the page anew. A mark with w 0 has taken nothing yet, so it can never count as kept.
PageChange page_change(const GlyphPageMark& then, const GlyphPage& now) {
    if (now.version == then.version && now.generation == then.generation) return PageChange::None;
    // A page only grows downwards, its rows kept, so the texels taken are where they were.
    const bool kept = now.generation == then.generation && then.w > 0 && now.w == then.w && now.h >= then.h;
    return kept ? PageChange::InPlace : PageChange::Replaced;
}

}  // namespace eco
