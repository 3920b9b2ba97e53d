/*
 * Appends readable debug text to a string the caller owns, so its buffer can be reused. The
 * debug_line() overloads write the name, the value and a line break, and leave number formatting
 * to debug_num().
 */
#include "core/debug_text.h"

#include <charconv>
#include <cmath>

namespace eco {

// to_chars rather than printf: the panels format about a hundred numbers a frame
void debug_num(std::string& out, double v) {
    // Must come first: converting an infinity or NaN to an integer is undefined.
    if (!std::isfinite(v)) {
        out += std::isnan(v) ? "nan" : (v > 0 ? "inf" : "-inf");
        return;
    }
    char b[64];
    std::to_chars_result r{};
    if (v == std::floor(v) && std::fabs(v) < 1e15) {
        r = std::to_chars(b, b + sizeof b, static_cast<long long>(v));
    } else {
        // Two decimals by hand: not every standard library formats doubles with to_chars.
        const long long hundredths = std::llround(std::fabs(v) * 100);
        // The sign is written apart because the digits come from the absolute value: -0.05 becomes
        // 5 hundredths, whose whole part 0 could not carry it. Rounding carries over too, so 1.999
        // prints as 2.00.
        if (v < 0) out += '-';
        r = std::to_chars(b, b + sizeof b, hundredths / 100);
        if (r.ec == std::errc()) {
            *r.ptr++ = '.';
            *r.ptr++ = static_cast<char>('0' + hundredths % 100 / 10);
            *r.ptr++ = static_cast<char>('0' + hundredths % 10);
        }
    }
    if (r.ec == std::errc()) out.append(b, r.ptr);
    else out += "?";
}

void debug_line(std::string& out, std::string_view name, double v) {
    out += name;
    out += ' ';
    debug_num(out, v);
    out += '\n';
}

void debug_line(std::string& out, std::string_view name, double a, double b) {
    out += name;
    out += ' ';
    debug_num(out, a);
    out += ", ";
    debug_num(out, b);
    out += '\n';
}

void debug_line(std::string& out, std::string_view name, std::string_view v) {
    out += name;
    out += ' ';
    out += v;
    out += '\n';
}

}  // namespace eco
