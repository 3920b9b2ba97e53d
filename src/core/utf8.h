#pragma once
// UTF-8 in one place: decoding, encoding, checking and repairing text that may hold any bytes
// (a save file, typed text, a script). Well-formed means what Unicode says: no overlong forms,
// no surrogates, nothing above U+10FFFF.
#include <cstddef>
#include <string>
#include <string_view>

namespace eco::utf8 {

inline constexpr char32_t kReplacement = 0xFFFD;
inline constexpr char32_t kMaxCodePoint = 0x10FFFF;

struct Decoded {
    char32_t cp;       // the code point, or kReplacement when !ok
    std::size_t len;   // bytes used, at least 1 unless at the end
    bool ok;
};

// The character starting at s[at] (at < s.size()). A malformed sequence uses its longest
// well-formed beginning (at least one byte), so one broken character becomes one replacement.
Decoded decode(std::string_view s, std::size_t at);

// Appends cp; a surrogate or a value above U+10FFFF is written as U+FFFD.
void append(std::string& out, char32_t cp);
std::string encode(char32_t cp);

bool valid(std::string_view s);
// The text with every malformed sequence replaced by U+FFFD; valid text comes back unchanged.
std::string sanitise(std::string_view s);
// Number of characters (a malformed sequence counts as one).
std::size_t length(std::string_view s);
// Where the last character starts (0 for empty text).
std::size_t last_start(std::string_view s);
// Takes the last character off (a whole sequence, or one stray byte).
void pop_back(std::string& s);

}  // namespace eco::utf8
