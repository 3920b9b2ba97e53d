#include "core/debug_text.h"

#include <charconv>
#include <cmath>

namespace eco {

// to_chars rather than printf: the panels format about a hundred numbers a frame
void debug_num(std::string& out, double v) {
    if (!std::isfinite(v)) {
        out += std::isnan(v) ? "nan" : (v > 0 ? "inf" : "-inf");
        return;
    }
    char b[64];
    std::to_chars_result r{};
    if (v == std::floor(v) && std::fabs(v) < 1e15) r = std::to_chars(b, b + sizeof b, static_cast<long long>(v));
    else r = std::to_chars(b, b + sizeof b, v, std::chars_format::fixed, 2);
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
