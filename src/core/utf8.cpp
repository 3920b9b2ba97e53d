/*
 * Turns bytes into code points and back, one character at a time. valid(), sanitise() and length()
 * walk the text with decode(), stepping by the len it returns; as len is at least 1, each walk
 * ends, and all three agree on where one broken character stops and the next begins. last_start()
 * searches backwards from the end instead, and pop_back() cuts there.
 */
#include "core/utf8.h"

namespace eco::utf8 {

namespace {

bool cont(unsigned char b) { return (b & 0xC0) == 0x80; }

}  // namespace

// The caller must keep at below s.size(), since the first byte is read unchecked. The bytes E2 82
// 41 give a failure of length 2: E2 asks for three bytes, 82 fits, 41 does not, so 41 is left to
// be read next as a character of its own.
Decoded decode(std::string_view s, std::size_t at) {
    const std::size_t n = s.size() - at;
    const auto b = [&](std::size_t k) { return static_cast<unsigned char>(s[at + k]); };
    const unsigned char b0 = b(0);
    if (b0 < 0x80) return {b0, 1, true};
    // The length and, for the second byte, the narrower range that rules out overlong forms,
    // surrogates and values past U+10FFFF.
    std::size_t need;
    unsigned char lo = 0x80, hi = 0xBF;
    if (b0 >= 0xC2 && b0 <= 0xDF) {
        need = 2;
    } else if (b0 >= 0xE0 && b0 <= 0xEF) {
        need = 3;
        if (b0 == 0xE0) lo = 0xA0;
        if (b0 == 0xED) hi = 0x9F;
    } else if (b0 >= 0xF0 && b0 <= 0xF4) {
        need = 4;
        if (b0 == 0xF0) lo = 0x90;
        if (b0 == 0xF4) hi = 0x8F;
    } else {
        return {kReplacement, 1, false};
    }
    // Keeps the payload bits of the lead byte; each later byte adds six more. C3 A9 gives 3, then
    // 3 * 64 + 0x29 = 0xE9.
    char32_t cp = b0 & (need == 2 ? 0x1FU : need == 3 ? 0x0FU : 0x07U);
    for (std::size_t k = 1; k < need; ++k) {
        // Text that ends inside a character: k equals the bytes left, so the caller's walk lands
        // exactly on the end.
        if (k >= n) return {kReplacement, k, false};
        const unsigned char bk = b(k);
        const bool fits = k == 1 ? (bk >= lo && bk <= hi) : cont(bk);
        if (!fits) return {kReplacement, k, false};
        cp = (cp << 6) | (bk & 0x3FU);
    }
    return {cp, need, true};
}

void append(std::string& out, char32_t cp) {
    if ((cp >= 0xD800 && cp <= 0xDFFF) || cp > kMaxCodePoint) cp = kReplacement;
    if (cp < 0x80) {
        out.push_back(static_cast<char>(cp));
    } else if (cp < 0x800) {
        out.push_back(static_cast<char>(0xC0 | (cp >> 6)));
        out.push_back(static_cast<char>(0x80 | (cp & 0x3F)));
    } else if (cp < 0x10000) {
        out.push_back(static_cast<char>(0xE0 | (cp >> 12)));
        out.push_back(static_cast<char>(0x80 | ((cp >> 6) & 0x3F)));
        out.push_back(static_cast<char>(0x80 | (cp & 0x3F)));
    } else {
        out.push_back(static_cast<char>(0xF0 | (cp >> 18)));
        out.push_back(static_cast<char>(0x80 | ((cp >> 12) & 0x3F)));
        out.push_back(static_cast<char>(0x80 | ((cp >> 6) & 0x3F)));
        out.push_back(static_cast<char>(0x80 | (cp & 0x3F)));
    }
}

std::string encode(char32_t cp) {
    std::string out;
    append(out, cp);
    return out;
}

bool valid(std::string_view s) {
    for (std::size_t i = 0; i < s.size();) {
        const Decoded d = decode(s, i);
        if (!d.ok) return false;
        i += d.len;
    }
    return true;
}

std::string sanitise(std::string_view s) {
    std::string out;
    out.reserve(s.size());
    for (std::size_t i = 0; i < s.size();) {
        const Decoded d = decode(s, i);
        if (d.ok) out.append(s.substr(i, d.len));
        else append(out, kReplacement);
        i += d.len;
    }
    return out;
}

std::size_t length(std::string_view s) {
    std::size_t count = 0;
    for (std::size_t i = 0; i < s.size(); i += decode(s, i).len) ++count;
    return count;
}

std::size_t last_start(std::string_view s) {
    if (s.empty()) return 0;
    // A character is at most four bytes: look back that far for one that ends exactly at the end.
    const std::size_t from = s.size() > 4 ? s.size() - 4 : 0;
    // Scans forwards, skipping continuation bytes, and accepts a start only if its character
    // reaches the end of the text.
    for (std::size_t i = from; i < s.size(); ++i) {
        if (cont(static_cast<unsigned char>(s[i]))) continue;
        const Decoded d = decode(s, i);
        if (d.ok && i + d.len == s.size()) return i;
    }
    // A malformed tail: its continuation bytes go with the lead byte they follow, if any.
    std::size_t i = s.size();
    while (i > from && cont(static_cast<unsigned char>(s[i - 1]))) --i;
    // For a tail of E2 82 the loop above stops at 1, and this step takes in the E2 as well.
    if (i > 0 && static_cast<unsigned char>(s[i - 1]) >= 0xC0) --i;
    return i == s.size() ? i - 1 : i;
}

void pop_back(std::string& s) { s.resize(last_start(s)); }

}  // namespace eco::utf8
