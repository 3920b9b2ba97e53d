// What typed text may become: capitals, dropped control bytes and malformed UTF-8, undrawable characters.
#include <gtest/gtest.h>

#include <string>

#include "screens/text_input.h"

using namespace eco;

namespace {

bool any_glyph(std::uint32_t) { return true; }

}  // namespace

TEST(MenusText, UpperCaseCodePoints) {
    struct Case {
        std::uint32_t in, out;
    } cases[] = {
        {'a', 'A'},     {'z', 'Z'},     {'A', 'A'},     {'1', '1'},     {' ', ' '},
        {0xE9, 0xC9},   // é -> É
        {0xF1, 0xD1},   // ñ -> Ñ
        {0xFE, 0xDE},   // þ -> Þ
        {0xF7, 0xF7},   // ÷ is no letter
        {0xD7, 0xD7},   // × neither
        {0xC9, 0xC9},   // already a capital
        {0xFF, 0x178},  // ÿ -> Ÿ, outside Latin-1
        {0x101, 0x100}, // ā -> Ā
        {0x131, 'I'},   // dotless i
        {0x13A, 0x139}, // ĺ -> Ĺ (odd capitals from here)
        {0x148, 0x147}, // ň -> Ň
        {0x14B, 0x14A}, // ŋ -> Ŋ (even capitals again)
        {0x17E, 0x17D}, // ž -> Ž
        {0x17F, 'S'},   // long s
        {0x3B1, 0x3B1}, // beyond the handled blocks: unchanged
    };
    for (const Case& k : cases) EXPECT_EQ(upper_code_point(k.in), k.out) << std::hex << k.in;
}

TEST(MenusText, CleanNameText) {
    struct Case {
        const char* in;
        const char* out;
    } cases[] = {
        {"captain", "CAPTAIN"},
        {"Jos\xC3\xA9", "JOS\xC3\x89"},                     // José
        {"Stra\xC3\x9F" "e", "STRASSE"},                    // ß becomes SS
        {"a\tb\nc\x7F" "d", "ABCD"},                        // control characters dropped
        {"a\xC2\x85" "b", "AB"},                            // C1 control (NEL)
        {"x\xE2\x80\x8By", "XY"},                           // zero-width space
        {"ab\xFF" "c", "ABC"},                              // stray byte
        {"ab\xC3", "AB"},                                   // cut-off sequence at the end
        {"\xC0\xAF" "z", "Z"},                              // overlong
        {"\xED\xA0\x80" "q", "Q"},                          // surrogate
        {"\xF4\x90\x80\x80" "w", "W"},                      // past U+10FFFF
        {"a\xC2\xA0" "b", "A B"},                           // no-break space is a space
        {"\xE3\x80\x80", " "},                              // ideographic space
        {"  two  words ", "  TWO  WORDS "},                 // spaces are kept as typed
        {"e\xCC\x82\xCC\x81\xCC\x81\xCC\x81", "E\xCC\x82\xCC\x81"},  // two marks on a letter at most
        {"\xCC\x81" "a \xCC\x81", "A "},                   // a mark on nothing, or on a space
    };
    for (const Case& k : cases) EXPECT_EQ(clean_name_text(k.in, any_glyph), k.out) << k.in;
}

TEST(MenusText, CharactersTheFontLacksAreDropped) {
    // A font with ASCII only: é has no glyph, neither has its capital.
    auto ascii = [](std::uint32_t cp) { return cp < 0x80; };
    EXPECT_EQ(clean_name_text("Jos\xC3\xA9!", ascii), "JOS!");
    EXPECT_EQ(clean_name_text("\xF0\x9F\x98\x80" "ok", ascii), "OK");  // emoji
    // Only the capital missing: the small letter stays rather than being lost.
    auto no_big_y = [](std::uint32_t cp) { return cp != 0x178; };
    EXPECT_EQ(clean_name_text("\xC3\xBF", no_big_y), "\xC3\xBF");
    // Running the rules again changes nothing, so the buffer settles.
    const std::string once = clean_name_text("m\xC3\xBCller \xC3\x9F", no_big_y);
    EXPECT_EQ(clean_name_text(once, no_big_y), once);
}
