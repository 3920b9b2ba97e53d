// The text engine with the game's real fonts: metrics and kerning, line breaking, glyph quads on
// their atlas pages, the bound on cached sizes, and the same answers from every backend.
#include <gtest/gtest.h>

#include <cstring>
#include <fstream>
#include <iterator>
#include <string>
#include <tuple>

#include "core/text_engine.h"
#include "core/utf8.h"
#include "harness.h"
#include "platform/sdl_platform.h"

using namespace eco;

namespace {

std::vector<unsigned char> font_bytes(const char* name) {
    std::ifstream in(std::string(ECO_TEST_DIR) + "/../assets/fonts/" + name, std::ios::binary);
    return {std::istreambuf_iterator<char>(in), std::istreambuf_iterator<char>()};
}

// Font 0 as the buttons use it, 1 the same face larger, 2 the guide's speech.
struct Engine {
    TextEngine e;
    Engine() {
        std::string err;
        EXPECT_TRUE(e.set_font(0, font_bytes("Dosis-ExtraBold.otf"), 54, err)) << err;
        EXPECT_TRUE(e.set_font(1, font_bytes("Dosis-ExtraBold.otf"), 72, err)) << err;
        EXPECT_TRUE(e.set_font(2, font_bytes("Lato-Bold.ttf"), 44, err)) << err;
    }
};

int live_pages(const TextEngine& e) {
    int n = 0;
    for (const GlyphPage& p : e.pages()) n += p.w > 0 ? 1 : 0;
    return n;
}

}  // namespace

TEST(TextEngine, MetricsKerningAndScale) {
    Engine t;
    TextEngine& e = t.e;
    for (int f : {0, 2}) {
        SCOPED_TRACE(f);
        EXPECT_GT(e.width(f, "A"), 10);
        // pairs such as AV and To sit closer than their letters alone
        EXPECT_LT(e.width(f, "AV"), e.width(f, "A") + e.width(f, "V"));
        EXPECT_LT(e.width(f, "To"), e.width(f, "T") + e.width(f, "o"));
        EXPECT_DOUBLE_EQ(e.width(f, "SHORT\nA LONGER LINE"), e.width(f, "A LONGER LINE"));
        EXPECT_EQ(e.width(f, ""), 0);
        EXPECT_TRUE(e.has_glyph(f, U'É'));
        EXPECT_FALSE(e.has_glyph(f, 0x4E2D));  // no CJK in these fonts: the name screen refuses it
    }
    // one face at two sizes: widths scale exactly, line skips are whole pixels
    EXPECT_NEAR(e.width(1, "MISSION 1") / e.width(0, "MISSION 1"), 72.0 / 54.0, 1e-6);
    EXPECT_EQ(e.line_height(2), std::round(e.line_height(2)));
    EXPECT_GT(e.line_height(2), 44);
    // a broken byte is measured as the replacement character, never skipped or read past
    EXPECT_EQ(e.width(2, "A\xFF"), e.width(2, "A" + utf8::encode(utf8::kReplacement)));
}

TEST(TextEngine, LinesBreakBetweenWordsAndInsideOnlyOverlongOnes) {
    Engine t;
    TextEngine& e = t.e;
    const double w = e.width(2, "HELLO CAPTAIN");
    struct Case {
        const char* what;
        std::string text;
        double width;
        std::vector<std::string> lines;
    };
    const Case cases[] = {
        {"empty", "", 500, {""}},
        {"no width: only its own breaks", "HELLO CAPTAIN ROBIN\nBYE", -1, {"HELLO CAPTAIN ROBIN", "BYE"}},
        {"fits exactly", "HELLO CAPTAIN", w, {"HELLO CAPTAIN"}},
        {"one word over", "HELLO CAPTAIN ROBIN", w, {"HELLO CAPTAIN", "ROBIN"}},
        {"paragraphs and an empty one", "HELLO\n\nCAPTAIN", w, {"HELLO", "", "CAPTAIN"}},
        {"spaces between words collapse", "HELLO   CAPTAIN", w, {"HELLO CAPTAIN"}},
        {"one character wider than the line", "W", 1, {"W"}},
    };
    for (const Case& k : cases) {
        SCOPED_TRACE(k.what);
        EXPECT_EQ(e.lines(2, k.text, k.width), k.lines);
    }
    // a name too long for the box is cut between characters, never inside one
    const std::string word = "ÉÉÉÉÉÉÉÉÉÉÉÉÉÉÉÉÉÉÉÉÉÉÉÉÉÉÉÉÉÉ";
    const auto& cut = e.lines(2, "HI " + word, 300);
    ASSERT_GE(cut.size(), 3u);
    std::string joined;
    for (const std::string& l : cut) {
        EXPECT_TRUE(utf8::valid(l)) << l;
        EXPECT_LE(e.width(2, l), 300) << l;
        if (&l != &cut.front()) joined += l;
    }
    EXPECT_EQ(cut.front(), "HI");
    EXPECT_EQ(joined, word);
}

TEST(TextEngine, QuadsSitOnTheirPagesAndSpaceLikeTheMetrics) {
    Engine t;
    TextEngine& e = t.e;
    for (int px : {22, 44, 97}) {
        SCOPED_TRACE(px);
        std::vector<GlyphQuad> q;
        const double adv = e.layout(2, px, "Ab c", q);
        EXPECT_NEAR(adv, e.width(2, "Ab c") * px / 44, 1e-4);
        ASSERT_EQ(q.size(), 3u);  // the space draws nothing
        for (std::size_t i = 0; i < q.size(); ++i) {
            const GlyphPage& p = e.pages().at(static_cast<std::size_t>(q[i].page));
            ASSERT_GT(p.w, 0);
            EXPECT_TRUE(q[i].u0 >= 0 && q[i].u1 <= p.w && q[i].v0 >= 0 && q[i].v1 <= p.h);
            EXPECT_EQ(q[i].x1 - q[i].x0, static_cast<float>(q[i].u1 - q[i].u0));
            EXPECT_EQ(q[i].y1 - q[i].y0, static_cast<float>(q[i].v1 - q[i].v0));
            if (i > 0) {
                EXPECT_GT(q[i].x0, q[i - 1].x0);
            }
            int covered = 0;
            for (int v = q[i].v0; v < q[i].v1; ++v)
                for (int u = q[i].u0; u < q[i].u1; ++u)
                    covered += p.alpha[static_cast<std::size_t>(v * p.w + u)] > 128;
            EXPECT_GT(covered, (q[i].u1 - q[i].u0) * (q[i].v1 - q[i].v0) / 8) << "glyph " << i << " has no ink";
        }
        EXPECT_NEAR(q[0].y1, q[1].y1, 1.5);  // A and b stand on one baseline
    }
    // Lato asks for its typographic metrics, which put the baseline 36 px down at 44 px (its
    // other ascent would draw every line 8 px lower than other renderers do)
    std::vector<GlyphQuad> a;
    e.layout(2, 44, "A", a);
    ASSERT_EQ(a.size(), 1u);
    EXPECT_EQ(a[0].y1, 36);
    // laid out again, nothing is rasterised twice: no page changes
    std::vector<std::uint32_t> versions;
    for (const GlyphPage& p : e.pages()) versions.push_back(p.version);
    std::vector<GlyphQuad> q;
    e.layout(2, 44, "Ab c", q);
    for (std::size_t i = 0; i < versions.size(); ++i) EXPECT_EQ(e.pages()[i].version, versions[i]);
}

// The window keeps what it drew and draws text again only where it changed, so a page that grows
// must leave every glyph where it was, with the same coverage, at texel coordinates that stay
// exact at the new height (powers of two).
TEST(TextEngine, AGrowingPageKeepsItsGlyphsInPlace) {
    Engine t;
    TextEngine& e = t.e;
    const auto pow2 = [](int n) { return n > 0 && (n & (n - 1)) == 0; };
    std::vector<GlyphQuad> first;
    e.layout(2, 300, "Ab", first);
    ASSERT_EQ(first.size(), 2u);
    const int page = first[0].page;
    const auto ink = [&](const GlyphQuad& q) {
        const GlyphPage& p = e.pages()[static_cast<std::size_t>(q.page)];
        std::vector<std::uint8_t> out;
        for (int v = q.v0; v < q.v1; ++v)
            for (int u = q.u0; u < q.u1; ++u) out.push_back(p.alpha[static_cast<std::size_t>(v * p.w + u)]);
        return out;
    };
    const auto before = ink(first[0]);
    const int h0 = e.pages()[static_cast<std::size_t>(page)].h;
    const GlyphPageMark taken = mark_of(e.pages()[static_cast<std::size_t>(page)]);
    // every other glyph of the font at the same size: the page fills and grows
    std::string more;
    for (char c = '!'; c <= '~'; ++c) more += c;
    std::vector<GlyphQuad> q;
    e.layout(2, 300, more, q);
    const GlyphPage& grown = e.pages()[static_cast<std::size_t>(page)];
    ASSERT_GT(grown.h, h0) << "the fixture must make the page grow";
    EXPECT_TRUE(pow2(grown.w) && pow2(grown.h)) << grown.w << " x " << grown.h;
    // so a texture of the page may take the new rows without anything drawn from it changing
    EXPECT_EQ(page_change(taken, grown), PageChange::InPlace);
    std::vector<GlyphQuad> again;
    e.layout(2, 300, "Ab", again);
    ASSERT_EQ(again.size(), 2u);
    for (std::size_t i = 0; i < 2; ++i) {
        EXPECT_EQ(again[i].page, first[i].page);
        EXPECT_EQ(std::tie(again[i].u0, again[i].v0, again[i].u1, again[i].v1),
                  std::tie(first[i].u0, first[i].v0, first[i].u1, first[i].v1));
    }
    EXPECT_EQ(ink(again[0]), before);
}

TEST(TextEngine, ManySizesKeepABoundedAtlas) {
    Engine t;
    TextEngine& e = t.e;
    std::vector<GlyphQuad> q;
    // a pop-in animation asks for a new size every frame
    for (int round = 0; round < 3; ++round)
        for (int px = 8; px < 300; ++px) {
            q.clear();
            e.layout(0, px, "GREAT JOB!", q);
        }
    EXPECT_LE(live_pages(e), 2 * TextEngine::kMaxSizes);
    EXPECT_LE(e.pages().size(), 3u * TextEngine::kMaxSizes);
    // the newest size is still whole
    q.clear();
    e.layout(0, 299, "GREAT JOB!", q);
    for (const GlyphQuad& g : q) EXPECT_GT(e.pages()[static_cast<std::size_t>(g.page)].w, 0);
}

// A texture of a page holds glyphs of one size; once the page is released, or given to another
// size with the same dimensions, those glyphs are gone from it, whatever its size says.
TEST(TextEngine, APageWhoseGlyphsWentIsToldApartFromOneThatGrew) {
    Engine t;
    TextEngine& e = t.e;
    std::vector<GlyphQuad> q;
    e.layout(0, 40, "GREAT JOB!", q);
    const int page = q.at(0).page;
    const auto now = [&] { return e.pages()[static_cast<std::size_t>(page)]; };
    const GlyphPageMark taken = mark_of(now());
    EXPECT_EQ(page_change(taken, now()), PageChange::None);
    q.clear();
    e.layout(0, 40, "W", q);  // one glyph more, on the same page
    ASSERT_EQ(q.at(0).page, page);
    EXPECT_EQ(page_change(taken, now()), PageChange::InPlace);
    // other sizes, until 40 is the least recently used of all those kept
    for (int px = 10; px < 10 + TextEngine::kMaxSizes - 1; ++px) {
        q.clear();
        e.layout(2, px, "GREAT JOB!", q);
    }
    ASSERT_EQ(page_change(taken, now()), PageChange::InPlace) << "size 40 must still be kept";
    // one more: 40 is released and its page given to 41, whose pages have the same size
    q.clear();
    e.layout(0, 41, "GREAT JOB!", q);
    ASSERT_EQ(q.at(0).page, page);
    ASSERT_TRUE(now().w == taken.w && now().h == taken.h) << now().w << " x " << now().h;
    EXPECT_EQ(page_change(taken, now()), PageChange::Replaced);
    // a font replaced releases its sizes too
    const GlyphPageMark again = mark_of(now());
    std::string err;
    ASSERT_TRUE(e.set_font(0, font_bytes("Dosis-ExtraBold.otf"), 54, err)) << err;
    EXPECT_EQ(now().w, 0);
    EXPECT_EQ(page_change(again, now()), PageChange::Replaced);
}

// A texture that took a page only needs the rows that changed since: every other row must be
// the very bytes it took, and a new texture (a page that grew) the rows that hold glyphs.
TEST(TextEngine, OnlyTheRowsOfNewGlyphsChange) {
    Engine t;
    TextEngine& e = t.e;
    std::vector<GlyphQuad> q;
    e.layout(0, 40, "GREAT", q);
    const int page = q.at(0).page;
    const auto now = [&]() -> const GlyphPage& { return e.pages()[static_cast<std::size_t>(page)]; };
    const auto row = [](const GlyphPage& p, int y) { return &p.alpha[static_cast<std::size_t>(y) * static_cast<std::size_t>(p.w)]; };
    // every row outside the span a new texture takes is empty
    const auto empty_outside = [&](const GlyphPage& p, const std::string& what) {
        const RowSpan all = changed_rows(p, 0);
        for (int y = 0; y < p.h; ++y) {
            if (y >= all.y0 && y < all.y1) continue;
            for (int x = 0; x < p.w; ++x) ASSERT_EQ(row(p, y)[x], 0) << what << ": row " << y;
        }
    };
    const GlyphPage taken = now();
    EXPECT_EQ(changed_rows(now(), taken.version).y1, 0) << "nothing changed yet";
    const RowSpan first = changed_rows(taken, 0);
    EXPECT_LT(first.y0, first.y1);
    EXPECT_LT(first.y1, taken.h) << "a page taller than its one shelf";
    empty_outside(taken, "GREAT");
    GlyphPage before = taken;
    // two glyphs on the shelf, a few more, then enough to need new shelves and a taller page
    for (const char* text : {"JOB", "!?", "WXYZ0123456789qwertyuiopasdfghjklzxcvbnm"}) {
        q.clear();
        e.layout(0, 40, text, q);
        const GlyphPage& p = now();
        if (p.w != before.w || p.h != before.h) {
            // grown: the texture is made again, and the rows it held are still the same
            for (int y = 0; y < before.h; ++y)
                EXPECT_EQ(0, std::memcmp(row(p, y), row(before, y), static_cast<std::size_t>(p.w))) << text << ": row " << y;
            empty_outside(p, text);
            before = p;
            continue;
        }
        const RowSpan r = changed_rows(p, before.version);
        EXPECT_LT(r.y0, r.y1) << text;
        EXPECT_LT(r.y1 - r.y0, p.h) << text << ": only the shelf of the new glyphs";
        for (const GlyphQuad& g : q) {
            if (g.page == page) {
                EXPECT_TRUE(g.v0 >= r.y0 && g.v1 <= r.y1) << text << ": a new glyph's rows";
            }
        }
        for (int y = 0; y < p.h; ++y) {
            if (y >= r.y0 && y < r.y1) continue;
            EXPECT_EQ(0, std::memcmp(row(p, y), row(before, y), static_cast<std::size_t>(p.w)))
                << text << ": row " << y << " changed outside the span";
        }
        before = p;
    }
}

TEST(TextEngine, BytesThatAreNoFontAreRefused) {
    TextEngine e;
    std::string err;
    EXPECT_FALSE(e.set_font(0, {}, 32, err));
    EXPECT_FALSE(e.set_font(0, {'n', 'o', 't', ' ', 'a', ' ', 'f', 'o', 'n', 't'}, 32, err));
    EXPECT_FALSE(err.empty());
    EXPECT_FALSE(e.has_font(0));
    EXPECT_EQ(e.width(0, "ABC"), 0);
    std::vector<GlyphQuad> q;
    EXPECT_EQ(e.layout(0, 32, "ABC", q), 0);
    EXPECT_TRUE(q.empty());
}

// Rules that depend on widths (the name's limit, the guide's line breaks) see the same numbers
// in the headless game as in the drawn one.
TEST(TextEngine, EveryBackendMeasuresAlike) {
    eco::test::TempDir dir;
    HeadlessPlatform headless(dir.str());
    SdlPlatform offscreen(SdlPlatform::Mode::Offscreen, dir.str(), false);
    ASSERT_TRUE(offscreen.ok());
    offscreen.echo_log = false;
    const std::string speech = "Let's keep the Earth clean by sorting the trash into the bins, Captain ÉLODIE!";
    for (int font = 0; font < 6; ++font) {
        SCOPED_TRACE(font);
        EXPECT_GT(headless.text_width(font, speech), 0);
        EXPECT_EQ(headless.text_width(font, speech), offscreen.text_width(font, speech));
        EXPECT_EQ(headless.text_height(font, speech, -1, 700), offscreen.text_height(font, speech, -1, 700));
        EXPECT_EQ(headless.text_lines(font, speech, 700), offscreen.text_lines(font, speech, 700));
    }
}
