#pragma once
// Small stateless math used all over the game; the screens depend on their exact values.
#include <string>
#include <string_view>

namespace eco {

inline constexpr double PI = 3.14159265358979323846;

// Result in [lo, hi): wrap(7,0,3)=1, wrap(-1,0,7)=6, wrap(-5,-3,3)=1.
double wrap(double v, double lo, double hi);
double sine_wave(double t, double period, double amplitude, double centre);
double sine_between(double t, double period, double lo, double hi);
double ease_out_back(double t, double b, double c, double d);
double ease_in_out_sine(double t, double b, double c, double d);
// Add (target - value) * k: one frame of easing.
inline double ease_toward(double value, double target, double k) { return value + (target - value) * k; }
// Move one unit toward target and stop on it.
double approach(double value, double target, double step = 1);

// Trims spaces at both ends and folds inner runs of spaces into one.
std::string string_remove_badspaces(std::string_view text);

double degtorad(double d);
double lengthdir_x(double len, double dir_deg);
double lengthdir_y(double len, double dir_deg);
double point_distance(double x1, double y1, double x2, double y2);
double point_direction(double x1, double y1, double x2, double y2);
double clamp(double v, double lo, double hi);
double lerp(double a, double b, double t);
double round_half_even(double v);  // how the game rounds values shown and eased

}  // namespace eco
