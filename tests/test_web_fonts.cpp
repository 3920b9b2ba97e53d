// The web page's fonts, cut down to what the game can show: every character of the game's texts
// and every one the name screen lets through is still there, drawn as the whole font draws it.
#include <gtest/gtest.h>

#include <filesystem>
#include <fstream>
#include <iterator>
#include <regex>
#include <set>
#include <sstream>

#include "core/catalog.h"
#include "core/text_engine.h"
#include "core/utf8.h"
#include "platform/asset_dir.h"
#include "screens/text_input.h"

namespace eco {
namespace {

namespace fs = std::filesystem;

std::vector<unsigned char> read_bytes(const fs::path& p) {
    std::ifstream in(p, std::ios::binary);
    return {std::istreambuf_iterator<char>(in), std::istreambuf_iterator<char>()};
}

// Every font of the catalogue, once whole and once as the page gets it.
struct Fonts {
    TextEngine whole, cut;
    int count = 0;
    std::vector<std::uintmax_t> whole_size, cut_size;

    Fonts() {
        const fs::path assets = asset_dir();
        const fs::path web = assets.parent_path() / "web-fonts";
        for (const FontInfo& f : Catalog::global().fonts()) {
            const fs::path name = fs::path(f.file).filename();
            std::string error;
            EXPECT_TRUE(whole.set_font(count, read_bytes(assets / f.file), f.size, error)) << f.file << ": " << error;
            EXPECT_TRUE(cut.set_font(count, read_bytes(web / name), f.size, error)) << "web " << f.file << ": " << error;
            whole_size.push_back(fs::file_size(assets / f.file));
            cut_size.push_back(fs::exists(web / name) ? fs::file_size(web / name) : 0);
            ++count;
        }
    }

    // A character the whole font has is in the cut one, with the same advance and the same
    // coverage: empty or lost outlines would pass a look at the character map alone.
    std::string differs(int font, char32_t cp) {
        if (!whole.has_glyph(font, cp)) return {};
        if (!cut.has_glyph(font, cp)) return "missing";
        std::string s;
        utf8::append(s, cp);
        std::vector<GlyphQuad> a, b;
        const double wa = whole.layout(font, 40, s, a), wb = cut.layout(font, 40, s, b);
        if (wa != wb) return "another advance";
        if (a.size() != b.size()) return "another outline";
        for (std::size_t i = 0; i < a.size(); ++i)
            if (a[i].x1 - a[i].x0 != b[i].x1 - b[i].x0 || a[i].y1 - a[i].y0 != b[i].y1 - b[i].y0 || a[i].x0 != b[i].x0 ||
                a[i].y0 != b[i].y0)
                return "another outline";
        return {};
    }
};

Fonts& fonts() {
    static Fonts f;
    return f;
}

std::string hex(char32_t cp) {
    std::ostringstream o;
    o << "U+" << std::hex << std::uppercase << static_cast<unsigned>(cp);
    return o.str();
}

// The characters inside the string literals of the game's own code: its texts.
std::set<char32_t> text_characters() {
    std::set<char32_t> out;
    const fs::path src = fs::path(ECO_TEST_DIR).parent_path() / "src";
    const std::regex literal(R"re("((?:[^"\\\n]|\\.)*)")re");
    for (const char* dir : {"core", "campaign", "screens", "missions", "tutorial"}) {
        for (const auto& e : fs::recursive_directory_iterator(src / dir)) {
            if (e.path().extension() != ".cpp" && e.path().extension() != ".h") continue;
            std::ifstream in(e.path());
            const std::string code((std::istreambuf_iterator<char>(in)), std::istreambuf_iterator<char>());
            for (auto m = std::sregex_iterator(code.begin(), code.end(), literal); m != std::sregex_iterator(); ++m) {
                const std::string s = (*m)[1];
                for (std::size_t i = 0; i < s.size();) {
                    const utf8::Decoded d = utf8::decode(s, i);
                    i += d.len;
                    if (d.ok && d.cp >= 0x20) out.insert(d.cp);
                }
            }
        }
    }
    return out;
}

TEST(WebFonts, EveryCharacterOfTheGamesTextsIsDrawnAsTheWholeFontDrawsIt) {
    Fonts& f = fonts();
    ASSERT_EQ(f.count, 6);
    const std::set<char32_t> chars = text_characters();
    ASSERT_GT(chars.size(), 60u) << "the game's texts were not found";
    std::vector<std::string> wrong;
    for (char32_t cp : chars)
        for (int font = 0; font < f.count; ++font)
            if (const std::string why = f.differs(font, cp); !why.empty())
                wrong.push_back("font " + std::to_string(font) + " " + hex(cp) + ": " + why);
    EXPECT_TRUE(wrong.empty()) << wrong.size() << " wrong, first " << wrong.front();
}

// The name is filtered by the name font, then shown in every font: what the filter makes of each
// character is the same with the cut font, and what it lets through every font still draws.
TEST(WebFonts, TheNameFilterLetsTheSameCharactersThroughAndEveryFontDrawsThem) {
    Fonts& f = fonts();
    ASSERT_EQ(f.count, 6);
    constexpr int kNameFont = 5;
    auto by = [&](TextEngine& t) { return [&t](std::uint32_t cp) { return t.has_glyph(kNameFont, cp); }; };
    std::vector<std::string> wrong;
    int let_through = 0, accents = 0;
    for (char32_t cp = 0x20; cp < 0x30000; ++cp) {
        if (cp >= 0xD800 && cp < 0xE000) continue;
        std::string typed;
        utf8::append(typed, cp);
        const std::string a = clean_name_text(typed, by(f.whole)), b = clean_name_text(typed, by(f.cut));
        if (a != b) {
            wrong.push_back(hex(cp) + " typed becomes \"" + b + "\", not \"" + a + "\"");
            continue;
        }
        if (a.empty()) continue;
        ++let_through;
        for (std::size_t i = 0; i < a.size();) {
            const utf8::Decoded d = utf8::decode(a, i);
            i += d.len;
            if (d.cp >= 0xC0) ++accents;
            for (int font = 0; font < f.count; ++font)
                if (const std::string why = f.differs(font, d.cp); !why.empty())
                    wrong.push_back("font " + std::to_string(font) + " " + hex(d.cp) + ": " + why);
        }
    }
    EXPECT_TRUE(wrong.empty()) << wrong.size() << " wrong, first " << wrong.front();
    // the filter was really at work: letters with accents (É, Ñ, Ł, Ő...) among what it lets through
    EXPECT_GT(let_through, 300);
    EXPECT_GT(accents, 150);
}

TEST(WebFonts, TheCutFontsAreSmallerThanTheWholeOnes) {
    Fonts& f = fonts();
    std::uintmax_t whole = 0, cut = 0;
    for (int i = 0; i < f.count; ++i) {
        EXPECT_GT(f.cut_size[static_cast<std::size_t>(i)], 0u) << "font " << i;
        EXPECT_LE(f.cut_size[static_cast<std::size_t>(i)], f.whole_size[static_cast<std::size_t>(i)]) << "font " << i;
        whole += f.whole_size[static_cast<std::size_t>(i)];
        cut += f.cut_size[static_cast<std::size_t>(i)];
    }
    // Lato's other alphabets were most of the bytes
    EXPECT_LT(cut * 3, whole);
}

}  // namespace
}  // namespace eco
