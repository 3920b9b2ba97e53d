#include "screens/text_input.h"

#include "core/utf8.h"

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

bool is_combining(std::uint32_t cp) {
    return in(cp, 0x300, 0x36F) || in(cp, 0x1AB0, 0x1AFF) || in(cp, 0x1DC0, 0x1DFF) || in(cp, 0x20D0, 0x20FF) ||
           in(cp, 0xFE20, 0xFE2F);
}

// Marks stacked on one letter: two are enough for any name (Vietnamese needs two); more only
// pile up over the line above.
constexpr int kMarksPerLetter = 2;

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

std::string clean_name_text(std::string_view raw, const std::function<bool(std::uint32_t)>& drawable) {
    std::string out;
    out.reserve(raw.size());
    std::size_t i = 0;
    int marks = kMarksPerLetter;  // none before the first letter
    while (i < raw.size()) {
        const utf8::Decoded d = utf8::decode(raw, i);
        i += d.len;
        if (!d.ok) continue;  // malformed bytes are dropped, not shown as boxes
        std::uint32_t cp = d.cp;
        if (is_control(cp)) continue;
        if (is_combining(cp)) {
            if (marks >= kMarksPerLetter || !drawable(cp)) continue;
            ++marks;
            utf8::append(out, cp);
            continue;
        }
        marks = kMarksPerLetter;
        if (is_space(cp)) cp = ' ';
        if (cp == 0xDF) {  // ß has no single capital here; the usual capital form is SS
            if (drawable('S')) out += "SS";
            continue;
        }
        const std::uint32_t up = upper_code_point(cp);
        // Fall back to the small letter rather than lose it when only the capital is missing.
        if (drawable(up)) utf8::append(out, up);
        else if (up != cp && drawable(cp)) utf8::append(out, cp);
        else continue;
        if (cp != ' ') marks = 0;
    }
    return out;
}

}  // namespace eco
