#pragma once
// The game's text: font metrics, kerning and line breaking, the same in every backend (headless
// too, so rules that depend on widths behave alike everywhere), and glyph pictures packed into
// atlas pages that a platform uploads once and draws from as quads.
//
// No files and no SDL here: the platform reads the font files and hands over their bytes.
//
// Drawing, for a platform:
//   1. lines(font, text, width) breaks the text; for each line, layout(font, px, line, quads)
//      appends one quad per visible glyph, in pixels of size px from the line's top-left corner.
//   2. pages()[q.page] holds the glyph's coverage; (re)upload a page whenever its version is not
//      the one last uploaded (a freed page has w == 0), as a white texture with that alpha.
//   3. Draw each quad with texels u0..u1, v0..v1 of its page, tinted with the text's colour.
#include <cstdint>
#include <memory>
#include <string>
#include <string_view>
#include <vector>

namespace eco {

// One alpha-only picture holding many glyphs of one font at one size.
struct GlyphPage {
    int w = 0, h = 0;
    std::vector<std::uint8_t> alpha;  // w * h coverage values, row by row
    std::uint32_t version = 0;        // changes with every glyph added, growth or release
    std::uint32_t generation = 0;     // changes when its glyphs go: released, or given to others
    std::vector<std::uint32_t> row_version;  // per row: the version that last changed it (0: no glyph)
};

// A page as a texture took it, to tell later what became of the glyphs the texture holds.
struct GlyphPageMark {
    int w = 0, h = 0;
    std::uint32_t version = 0, generation = 0;
};
inline GlyphPageMark mark_of(const GlyphPage& p) { return {p.w, p.h, p.version, p.generation}; }

enum class PageChange {
    None,      // as taken
    InPlace,   // glyphs added, or grown downwards: what was taken keeps its texels
    Replaced,  // its glyphs went or moved: released, given to other glyphs, or of another width
};
PageChange page_change(const GlyphPageMark& then, const GlyphPage& now);

// The rows [y0, y1) of a page that changed after version `since` (y0 == y1: none): a texture
// that took the page then and changed in place only needs these rows again, and a new texture
// only the rows since 0 (texels outside every glyph and its border are never sampled).
struct RowSpan {
    int y0 = 0, y1 = 0;
};
RowSpan changed_rows(const GlyphPage& page, std::uint32_t since);

struct GlyphQuad {
    int page = 0;
    float x0 = 0, y0 = 0, x1 = 0, y1 = 0;  // pixels, from the line's top-left corner
    int u0 = 0, v0 = 0, u1 = 0, v1 = 0;    // texels on the page
};

class TextEngine {
public:
    TextEngine();
    ~TextEngine();
    TextEngine(const TextEngine&) = delete;
    TextEngine& operator=(const TextEngine&) = delete;

    // Font number `font` from a TrueType or OpenType file's bytes, shown base_px canvas units tall
    // (its em). False, with a reason, when the bytes are no font.
    bool set_font(int font, std::vector<unsigned char> bytes, int base_px, std::string& error);
    // The same with bytes that several engines share (a process reads each font file once).
    bool set_font_shared(int font, std::shared_ptr<const std::vector<unsigned char>> bytes, int base_px,
                         std::string& error);
    bool has_font(int font) const;
    int base_size(int font) const;

    // Metrics at the font's canvas size.
    double width(int font, std::string_view text);  // the widest line
    double line_height(int font) const;
    bool has_glyph(int font, char32_t cp) const;
    // Lines of the text: split at line breaks and, with max_width > 0, between words so no line is
    // wider; a word wider than a line by itself is cut between characters. Valid until the next call.
    const std::vector<std::string>& lines(int font, std::string_view text, double max_width);

    // Glyph quads of one line drawn px pixels tall (its em); returns the line's advance in pixels.
    double layout(int font, int px, std::string_view line, std::vector<GlyphQuad>& out);
    const std::vector<GlyphPage>& pages() const;
    // Work done so far: sizes set up, glyphs rasterised (to find what a slow frame paid for).
    struct Made {
        long long sizes = 0, glyphs = 0;
    };
    const Made& made() const;
    // Sizes kept rasterised at once; the least recently used size is released beyond it.
    static constexpr int kMaxSizes = 48;

private:
    struct Impl;
    std::unique_ptr<Impl> impl_;
};

}  // namespace eco
