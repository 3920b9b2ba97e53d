/*
 * Stateless number, angle and string helpers. Angles are in degrees, counter-clockwise from the
 * right, on a canvas whose y grows downward, which is why the y terms are negated.
 */
#include "core/helpers.h"

#include <cmath>

namespace eco {

double wrap(double v, double lo, double hi) {
    const double span = hi - lo;
    if (span == 0) return lo;
    // fmod keeps the sign of its first argument, so a negative remainder is counted back from hi:
    // wrap(-5, -3, 3) gives -2, then 1.
    const double m = std::fmod(v - lo, span);
    double r = (m < 0) ? m + hi : m + lo;
    if (r >= hi) r = lo;  // fmod of a tiny negative can round up onto hi
    return r;
}

double sine_wave(double t, double period, double amplitude, double centre) {
    return std::sin(2 * PI * t / period) * amplitude + centre;
}

double sine_between(double t, double period, double lo, double hi) {
    const double mid = (lo + hi) / 2;
    return sine_wave(t, period, hi - mid, mid);
}

// Goes from b at t = 0 to b + c at t = d, overshooting by about a tenth of c on the way. d must
// not be zero.
double ease_out_back(double t, double b, double c, double d) {
    const double s = 1.70158;
    const double u = t / d - 1;
    return c * (u * u * ((s + 1) * u + s) + 1) + b;
}

double ease_in_out_sine(double t, double b, double c, double d) { return c * 0.5 * (1 - std::cos(PI * t / d)) + b; }

// The last step is cut short, so callers can compare with the target exactly: from 0.5 toward 1 it
// returns 1, not 1.5.
double approach(double value, double target, double step) {
    if (value < target) return std::min(value + step, target);
    if (value > target) return std::max(value - step, target);
    return value;
}

std::string string_remove_badspaces(std::string_view text) {
    std::string s(text);
    while (!s.empty() && s.front() == ' ') s.erase(s.begin());
    while (!s.empty() && s.back() == ' ') s.pop_back();
    std::string out;
    out.reserve(s.size());
    // Only the space character is folded; tabs and line breaks stay. Text made of spaces alone
    // comes out empty.
    for (char ch : s) {
        if (ch == ' ' && !out.empty() && out.back() == ' ') continue;
        out.push_back(ch);
    }
    return out;
}

double degtorad(double d) { return d * PI / 180.0; }
double lengthdir_x(double len, double dir) { return len * std::cos(degtorad(dir)); }
double lengthdir_y(double len, double dir) { return -len * std::sin(degtorad(dir)); }
double point_distance(double x1, double y1, double x2, double y2) { return std::hypot(x2 - x1, y2 - y1); }
double point_direction(double x1, double y1, double x2, double y2) {
    double a = std::atan2(-(y2 - y1), x2 - x1) * 180.0 / PI;
    // atan2 gives -180 to 180, so the lower half is shifted up: straight down is 270, not -90.
    if (a < 0) a += 360;
    return a;
}
double clamp(double v, double lo, double hi) { return v < lo ? lo : (v > hi ? hi : v); }
double lerp(double a, double b, double t) { return a + (b - a) * t; }
double round_half_even(double v) { return std::nearbyint(v); }

}  // namespace eco
