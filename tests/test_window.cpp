// The window: a press lands on what is drawn under it, at any window size, and a window manager
// that ignores a fullscreen request is found out (the canvas was drawn for the screen's size in a
// smaller window, cropped and shifted, with presses landing beside what they aimed at).
#include <gtest/gtest.h>

#include <vector>

#include "platform/platform_base.h"

using namespace eco;

TEST(Window, APressLandsOnWhatIsDrawnUnderIt) {
    struct Case {
        const char* what;
        double points_w, points_h, pixels_w, pixels_h;
        double x, y;    // the press, in window points
        double cx, cy;  // where it lands on the canvas
    };
    const Case cases[] = {
        {"the canvas's own size", 1920, 1080, 1920, 1080, 140, 940, 140, 940},
        {"a 1280 x 720 window: the back button", 1280, 720, 1280, 720, 93.3333, 626.6667, 140, 940},
        {"a 1280 x 720 window: the centre", 1280, 720, 1280, 720, 640, 360, 960, 540},
        {"bars above and below", 1280, 1024, 1280, 1024, 640, 152, 960, 0},
        {"a press on the bar above", 1280, 1024, 1280, 1024, 640, 100, 960, -78},
        {"bars left and right", 2560, 1080, 2560, 1080, 320, 1080, 0, 1080},
        {"a high-DPI screen: twice the pixels", 1280, 720, 2560, 1440, 640, 360, 960, 540},
        {"a high-DPI screen: the back button", 1280, 720, 2560, 1440, 93.3333, 626.6667, 140, 940},
        {"a window of no size", 0, 0, 0, 0, 10, 10, 0, 0},
    };
    for (const Case& k : cases) {
        const Vec2 p = pointer_on_canvas(k.x, k.y, k.points_w, k.points_h, k.pixels_w, k.pixels_h);
        EXPECT_NEAR(p.x, k.cx, 0.01) << k.what;
        EXPECT_NEAR(p.y, k.cy, 0.01) << k.what;
    }
}

TEST(Window, TheRealSizeIsBelievedOnceItHoldsStillAndDiffers) {
    // What SDL believes and what the display system says, every 100 ms, after a fullscreen
    // request in a 1280 x 720 window on a 1920 x 1080 screen.
    struct Seen {
        int believed_w, believed_h, real_w, real_h;
    };
    struct Case {
        const char* what;
        std::vector<Seen> seen;
        int parted_at;  // the look at which the real size is believed; -1: never
    };
    const Seen asked{1920, 1080, 1280, 720}, done{1920, 1080, 1920, 1080};
    const Case cases[] = {
        {"the request ignored", {asked, asked, asked, asked, asked, asked, asked, asked}, 5},
        {"carried out after 200 ms", {asked, asked, done, done, done, done, done, done, done}, -1},
        {"a window that grows, then fills the screen",
         {asked, {1920, 1080, 1400, 800}, {1920, 1080, 1600, 900}, {1920, 1080, 1800, 1000}, done, done, done, done},
         -1},
        {"a window that grows, then stops short",
         {asked, {1920, 1080, 1400, 800}, {1920, 1080, 1600, 900}, {1920, 1080, 1600, 900},
          {1920, 1080, 1600, 900}, {1920, 1080, 1600, 900}, {1920, 1080, 1600, 900}, {1920, 1080, 1600, 900},
          {1920, 1080, 1600, 900}},
         7},
        {"a plain window", std::vector<Seen>(8, Seen{1280, 720, 1280, 720}), -1},
        {"ignored, then carried out just in time", {asked, asked, asked, asked, asked, done, asked, asked}, -1},
    };
    for (const Case& k : cases) {
        WindowSizeWatch watch;
        int parted_at = -1;
        for (std::size_t i = 0; i < k.seen.size(); ++i) {
            const Seen& s = k.seen[i];
            if (watch.parted(s.believed_w, s.believed_h, s.real_w, s.real_h, 100.0 * static_cast<double>(i))) {
                EXPECT_EQ(parted_at, -1) << k.what << ": said twice";
                parted_at = static_cast<int>(i);
            }
        }
        EXPECT_EQ(parted_at, k.parted_at) << k.what;
    }
}

TEST(Window, AWindowAndItsFrameFitTheUsableScreen) {
    struct Case {
        const char* what;
        int usable_w, usable_h, frame_w, frame_h;
        int w, h;
    };
    const Case cases[] = {
        {"the canvas's own size, no window manager", 1920, 1080, 0, 0, 1920, 1080},
        {"a title bar on a screen of the canvas's size", 1920, 1080, 2, 25, 1875, 1055},
        {"a panel and a title bar", 1920, 1040, 2, 25, 1804, 1015},
        {"a larger screen: never above the canvas", 2560, 1440, 2, 25, 1920, 1080},
        {"a small laptop with a dock", 1366, 728, 10, 37, 1228, 691},
        {"a screen held upright", 1080, 1920, 2, 25, 1078, 606},
        {"a screen too small for anything", 200, 100, 2, 25, 320, 180},
        {"a frame said to be negative", 1920, 1080, -5, -5, 1920, 1080},
    };
    for (const Case& k : cases) {
        const WindowFit f = window_that_fits(k.usable_w, k.usable_h, k.frame_w, k.frame_h);
        EXPECT_EQ(f.w, k.w) << k.what;
        EXPECT_EQ(f.h, k.h) << k.what;
    }
}
