#include <algorithm>

#include "core/branches.h"
#include "core/control.h"

namespace eco {

// The save's own words (why a save failed or is not made) shown as a quiet card at the foot of
// the screen, over everything, while they last; it never takes input.
void draw_save_notice(oControl& c) {
    if (c.save_notice_frames <= 0) return;
    --c.save_notice_frames;
    // below where buttons sit; it fades out on its own
    const double a = std::min(1.0, c.save_notice_frames / (0.5 * FPS));
    c.gfx.draw_set_text(4, 1, 1, c_white);
    const double w = std::min(1840.0, c.gfx.string_width(c.save_notice) + 80);
    constexpr double kY = 1032, kH = 76;
    c.gfx.set_alpha(0.9 * a);
    c.gfx.set_colour(rgb(0x0E4D64));
    c.gfx.roundrect(960 - w / 2, kY - kH / 2, 960 + w / 2, kY + kH / 2, 30);
    c.gfx.set_alpha(a);
    c.gfx.set_colour(rgb(0x8FD3E0));
    c.gfx.roundrect(960 - w / 2, kY - kH / 2, 960 + w / 2, kY + kH / 2, 30, true);
    c.gfx.set_colour(c_white);
    c.gfx.text(960, kY, c.save_notice);
    c.gfx.draw_set_text();
    c.gfx.set_alpha(1);
}

}  // namespace eco
