// UTF-8 from untrusted bytes: what is well-formed, how broken text is repaired, and backspace.
#include <gtest/gtest.h>

#include <cstdint>

#include "campaign/save.h"
#include "core/utf8.h"

using namespace eco;

namespace {

// Feeds hand-written byte strings to the utf8 functions and compares the results with what each
// should give. One table covers valid, sanitise and length together, others cover decode and
// pop_back, and encode is checked by decoding its output again. R holds the three bytes of the
// replacement character, from which the expected repairs are built. The tests share nothing else,
// so they can run in any order.
const std::string R = "\xEF\xBF\xBD";  // U+FFFD

}  // namespace

TEST(Utf8, DecodeValidateAndRepair) {
    struct Case {
        const char* what;
        std::string in;
        bool valid;
        std::string repaired;
        // Characters counted in the unrepaired input, with one for each replacement a repair would
        // insert, so "A\xFF" "B" counts 3.
        std::size_t length;
    };
    // ED A0 80 needs three replacements: A0 may not follow ED, so ED is refused alone and the
    // other two bytes are then strays. Some literals are split, as in "A\xFF" "B", because a hex
    // escape would otherwise swallow the next letter as another digit.
    const Case cases[] = {
        {"empty", "", true, "", 0},
        {"ascii", "Captain 7", true, "Captain 7", 9},
        {"two to four bytes", "\xC3\xA9\xE2\x82\xAC\xF0\x9F\x8C\x8D", true, "\xC3\xA9\xE2\x82\xAC\xF0\x9F\x8C\x8D", 3},
        {"edges of each length", "\x7F\xC2\x80\xDF\xBF\xE0\xA0\x80\xEF\xBF\xBF\xF0\x90\x80\x80\xF4\x8F\xBF\xBF", true,
         "\x7F\xC2\x80\xDF\xBF\xE0\xA0\x80\xEF\xBF\xBF\xF0\x90\x80\x80\xF4\x8F\xBF\xBF", 7},
        {"stray byte", "A\xFF" "B", false, "A" + R + "B", 3},
        {"lone continuation", "\x80\x80", false, R + R, 2},
        {"lead bytes never used", "\xC0\xC1\xF5\xF8\xFE", false, R + R + R + R + R, 5},
        {"overlong two bytes", "\xC0\xAF", false, R + R, 2},
        {"overlong three bytes", "\xE0\x80\xAF", false, R + R + R, 3},
        {"overlong four bytes", "\xF0\x80\x80\xAF", false, R + R + R + R, 4},
        {"surrogate", "\xED\xA0\x80", false, R + R + R, 3},
        {"above U+10FFFF", "\xF4\x90\x80\x80", false, R + R + R + R, 4},
        // a broken character becomes one replacement, and the next character is kept
        {"cut at the end", "ok\xE2\x82", false, "ok" + R, 3},
        {"cut before another", "\xF0\x9F\x8C" "A", false, R + "A", 2},
        {"cut four-byte at the end", "\xF0\x9F", false, R, 1},
        {"lead then lead", "\xC3\xC3\xA9", false, R + "\xC3\xA9", 2},
    };
    for (const Case& k : cases) {
        SCOPED_TRACE(k.what);
        EXPECT_EQ(utf8::valid(k.in), k.valid);
        const std::string out = utf8::sanitise(k.in);
        EXPECT_EQ(printable(out), printable(k.repaired));
        EXPECT_TRUE(utf8::valid(out));
        EXPECT_EQ(utf8::length(k.in), k.length);
    }
}

TEST(Utf8, DecodeGivesTheCodePoint) {
    struct Case {
        std::string in;
        char32_t cp;
        // Bytes consumed, also on failure, which tells a caller where to resume.
        std::size_t len;
        bool ok;
    };
    // The cut E2 82 is a good beginning, so both bytes are consumed as one error. In ED BF BF the
    // second byte is already out of range, so only ED is consumed.
    const Case cases[] = {{"A", 'A', 1, true},
                          {"\xC3\xA9", 0xE9, 2, true},
                          {"\xE2\x82\xAC", 0x20AC, 3, true},
                          {"\xF4\x8F\xBF\xBF", 0x10FFFF, 4, true},
                          {"\xE2\x82", utf8::kReplacement, 2, false},
                          {"\xED\xBF\xBF", utf8::kReplacement, 1, false}};
    for (const Case& k : cases) {
        const utf8::Decoded d = utf8::decode(k.in, 0);
        EXPECT_EQ(std::uint32_t{d.cp}, std::uint32_t{k.cp}) << printable(k.in);
        EXPECT_EQ(d.len, k.len) << printable(k.in);
        EXPECT_EQ(d.ok, k.ok) << printable(k.in);
    }
}

TEST(Utf8, EncodeRoundTripsAndRefusesWhatIsNoCharacter) {
    // The lowest and highest code points of each encoded length, from one byte to four. Zero must
    // come back as a string of one NUL byte, not as an empty string.
    for (char32_t cp : {char32_t{0}, char32_t{0x7F}, char32_t{0x80}, char32_t{0x7FF}, char32_t{0x800}, char32_t{0xFFFF},
                        char32_t{0x10000}, char32_t{0x10FFFF}}) {
        const std::string s = utf8::encode(cp);
        const utf8::Decoded d = utf8::decode(s, 0);
        EXPECT_TRUE(d.ok) << std::hex << std::uint32_t{cp};
        EXPECT_EQ(std::uint32_t{d.cp}, std::uint32_t{cp});
        EXPECT_EQ(d.len, s.size());
    }
    // Both ends of the surrogate range, the first value past U+10FFFF and the largest 32-bit
    // value.
    for (char32_t cp : {char32_t{0xD800}, char32_t{0xDFFF}, char32_t{0x110000}, char32_t{0xFFFFFFFF}})
        EXPECT_EQ(utf8::encode(cp), R) << std::hex << std::uint32_t{cp};
}

TEST(Utf8, BackspaceTakesOneCharacter) {
    struct Case {
        std::string in, out;
    };
    const Case cases[] = {{"", ""},
                          {"AB", "A"},
                          {"A\xC3\xA9", "A"},
                          {"\xF0\x9F\x8C\x8D", ""},
                          {"A\xE2\x82", "A"},  // a cut character goes whole
                          {"A\x80", "A"},      // a stray continuation byte does not take the letter before it
                          {"A\xFF", "A"}};
    for (const Case& k : cases) {
        // pop_back edits in place, so it gets a copy and k.in stays intact for the failure
        // message.
        std::string s = k.in;
        utf8::pop_back(s);
        EXPECT_EQ(printable(s), printable(k.out)) << printable(k.in);
    }
}
