/*
 * Checks the numeric and string helpers against values worked out by hand, with a tolerance
 * wherever the result is a double.
 */
#include <gtest/gtest.h>

#include "core/helpers.h"

using namespace eco;

TEST(Helpers, WrapExamples) {
    struct Case {
        double v, lo, hi, want;
    };
    // The range is half open, so a value equal to hi comes back as lo. For -5 in [-3, 3) one width
    // of 6 is added, giving 1; 125.4 loses two widths of 60.
    const Case cases[] = {{7, 0, 3, 1},     {-1, 0, 7, 6},   {125.4, 0, 60, 5.4}, {-5, -3, 3, 1},
                          {60, 0, 60, 0},   {-60, 0, 60, 0}, {-120, 0, 60, 0},    {3, 0, 3, 0},
                          {10, 0, 7, 3},    {-7, 0, 7, 0},   {6.5, 0, 7, 6.5}};
    for (const Case& c : cases) EXPECT_NEAR(wrap(c.v, c.lo, c.hi), c.want, 1e-9) << c.v << " in [" << c.lo << "," << c.hi << ")";
}

TEST(Helpers, SineBetweenStartsMidAndRisesFirst) {
    // A period of 2 sampled every half second: middle, top, middle, bottom.
    const double want[] = {0, 5, 0, -5};
    for (int i = 0; i < 4; ++i) EXPECT_NEAR(sine_between(i * 0.5, 2, -5, 5), want[i], 1e-9);
    EXPECT_NEAR(sine_wave(0.25, 1, 8, 0), 8, 1e-9);
    EXPECT_NEAR(sine_wave(0.75, 1, 8, 2), -6, 1e-9);
}

TEST(Helpers, EaseOutBackOvershoots) {
    struct Case {
        double t, want;
    };
    for (const Case& c : {Case{0, 0}, Case{0.25, 0.8174}, Case{0.5, 1.0877}, Case{0.75, 1.0641}, Case{1, 1}})
        EXPECT_NEAR(ease_out_back(c.t, 0, 1, 1), c.want, 1e-4) << c.t;
    double peak = 0;
    // A fine scan finds the top of the curve, which passes the target by a tenth before coming
    // back to 1.
    for (int i = 0; i <= 1000; ++i) peak = std::max(peak, ease_out_back(i / 1000.0, 0, 1, 1));
    EXPECT_NEAR(peak, 1.1, 1e-3);
}

TEST(Helpers, EaseInOutSine) {
    // The third argument is the change, not the end value: from 10 by 4 ends at 14.
    EXPECT_NEAR(ease_in_out_sine(0, 10, 4, 2), 10, 1e-12);
    EXPECT_NEAR(ease_in_out_sine(1, 10, 4, 2), 12, 1e-12);
    EXPECT_NEAR(ease_in_out_sine(2, 10, 4, 2), 14, 1e-12);
}

TEST(Helpers, RemoveBadSpaces) {
    struct Case {
        const char* in;
        const char* want;
    };
    // Only spaces are touched: outer ones go, inner runs shrink to one, and a tab stays.
    const Case cases[] = {{"  TOM   SAWYER  ", "TOM SAWYER"}, {"     ", ""}, {"", ""},
                          {"A B C", "A B C"},                 {"A\tB", "A\tB"}, {" X", "X"}};
    for (const Case& c : cases) EXPECT_EQ(string_remove_badspaces(c.in), c.want) << '"' << c.in << '"';
}
