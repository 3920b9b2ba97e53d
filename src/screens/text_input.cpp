#include "screens/text_input.h"

namespace eco {

namespace {

bool in(std::uint32_t cp, std::uint32_t lo, std::uint32_t hi) { return cp >= lo && cp <= hi; }

// Characters that draw nothing or steer the layout: never part of a name.
bool is_control(std::uint32_t cp) {
    return cp < 0x20 || in(cp, 0x7F, 0x9F) || cp == 0xAD || in(cp, 0x200B, 0x200F) || in(cp, 0x2028, 0x202E) ||
           in(cp, 0x2060, 0x206F) || cp == 0xFEFF || in(cp, 0xFFF9, 0xFFFB);
}

// Every kind of space becomes the plain one, so a name of no-break spaces counts as empty too.
bool is_space(std::uint32_t cp) {
    return cp == 0x20 || cp == 0xA0 || cp == 0x1680 || in(cp, 0x2000, 0x200A) || cp == 0x202F || cp == 0x205F ||
           cp == 0x3000;
}

}  // namespace

std::uint32_t upper_code_point(std::uint32_t cp) {
    if (in(cp, 'a', 'z')) return cp - 0x20;
    if (cp < 0x80) return cp;
    if (cp == 0xB5) return 0x39C;  // micro sign: its capital is the Greek one
    if (in(cp, 0xE0, 0xFE) && cp != 0xF7) return cp - 0x20;
    if (cp == 0xFF) return 0x178;
    if (cp < 0x100 || cp > 0x17F) return cp;
    // Latin Extended-A pairs capital and small letter side by side, with a shift in parity
    // at U+0139 and U+0179.
    if (cp == 0x131) return 'I';
    if (cp == 0x17F) return 'S';
    if (cp == 0x138 || cp == 0x149 || cp == 0x130 || cp == 0x178) return cp;
    const bool odd = (cp & 1U) != 0;
    if (in(cp, 0x100, 0x137) || in(cp, 0x14A, 0x177)) return odd ? cp - 1 : cp;
    return odd ? cp : cp - 1;  // U+0139..U+0148 and U+0179..U+017E
}

int utf8_decode(std::string_view s, std::size_t at, std::uint32_t& cp) {
    const std::size_t n = s.size() - at;
    const auto b = [&](std::size_t k) { return static_cast<unsigned char>(s[at + k]); };
    const auto cont = [&](std::size_t k) { return k < n && (b(k) & 0xC0) == 0x80; };
    const unsigned char b0 = b(0);
    if (b0 < 0x80) {
        cp = b0;
        return 1;
    }
    if (b0 >= 0xC2 && b0 <= 0xDF && cont(1)) {
        cp = ((b0 & 0x1FU) << 6) | (b(1) & 0x3FU);
        return 2;
    }
    if (b0 >= 0xE0 && b0 <= 0xEF && cont(1) && cont(2)) {
        cp = ((b0 & 0x0FU) << 12) | ((b(1) & 0x3FU) << 6) | (b(2) & 0x3FU);
        if (cp < 0x800 || in(cp, 0xD800, 0xDFFF)) return 0;
        return 3;
    }
    if (b0 >= 0xF0 && b0 <= 0xF4 && cont(1) && cont(2) && cont(3)) {
        cp = ((b0 & 0x07U) << 18) | ((b(1) & 0x3FU) << 12) | ((b(2) & 0x3FU) << 6) | (b(3) & 0x3FU);
        if (cp < 0x10000 || cp > 0x10FFFF) return 0;
        return 4;
    }
    return 0;
}

void utf8_append(std::string& out, std::uint32_t cp) {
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

std::string clean_name_text(std::string_view raw, const std::function<bool(std::uint32_t)>& drawable) {
    std::string out;
    out.reserve(raw.size());
    std::size_t i = 0;
    while (i < raw.size()) {
        std::uint32_t cp = 0;
        const int len = utf8_decode(raw, i, cp);
        if (len == 0) {  // a stray byte: skip it alone and resync on the next
            ++i;
            continue;
        }
        i += static_cast<std::size_t>(len);
        if (is_control(cp)) continue;
        if (is_space(cp)) cp = ' ';
        if (cp == 0xDF) {  // ß has no single capital here; the usual capital form is SS
            if (drawable('S')) out += "SS";
            continue;
        }
        const std::uint32_t up = upper_code_point(cp);
        // Fall back to the small letter rather than lose it when only the capital is missing.
        if (drawable(up)) utf8_append(out, up);
        else if (up != cp && drawable(cp)) utf8_append(out, cp);
    }
    return out;
}

}  // namespace eco
