/*
 * Keeps the current text style and builds the larger shapes from platform calls in canvas units.
 * The pie and the veil set alpha back to 1 when they finish, so a caller's own alpha does not
 * survive them.
 */
#include "core/draw.h"

#include <cmath>
#include <vector>

#include "core/helpers.h"

namespace eco {

void Gfx::draw_set_text(int font, int halign, int valign, Color colour) {
    style_.font = font;
    style_.halign = halign;
    style_.valign = valign;
    style_.color = colour;
}

void Gfx::draw_pie(double x, double y, double value, double max, Color colour, double r, double alpha) {
    if (value <= 0) return;
    const double v = value / max * 60.0;
    if (v > 1) {
        style_.color = colour;
        style_.alpha = alpha;
        // The centre plus up to 62 rim points. A quarter gives v = 15, hence 16 rim points from 90
        // down to 0 degrees; a full disc needs 61.
        Vec2 pts[63];
        int n = 0;
        pts[n++] = {x, y};
        for (int i = 0; i <= v && n < 63; ++i) {
            const double a = degtorad(90.0 - 6.0 * i);
            pts[n++] = {x + r * std::cos(a), y - r * std::sin(a)};
        }
        p_.draw_triangle_fan(pts, n, colour, alpha);
    }
    style_.alpha = 1;
}

void Gfx::draw_overlay(Color colour, double alpha) {
    style_.alpha = alpha;
    p_.draw_rect(-32, -32, CANVAS_W + 32, CANVAS_H + 32, colour, alpha, false);
    style_.alpha = 1;
}

void Gfx::screen_blackbar(double w, double h) {
    double cx, cy, dw, dh, ww, wh;
    p_.canvas_in_window(cx, cy, dw, dh);
    p_.window_size(ww, wh);
    if (dw <= 0 || dh <= 0) return;
    // Bar width as a share of the drawn canvas: a 1000-pixel window around an 800-pixel canvas
    // gives 0.125, or 160 units when w is 1280.
    const double sw = (ww - dw) / dw / 2;
    const double sh = (wh - dh) / dh / 2;
    if (sw > 0) {
        p_.draw_rect(-sw * w - 1, -1, -1, h, c_black, 1, false);
        p_.draw_rect(w, 0, w + sw * w, h, c_black, 1, false);
    }
    if (sh > 0) {
        p_.draw_rect(-1, -sh * h - 1, w, -1, c_black, 1, false);
        p_.draw_rect(-1, h, w, h + sh * h, c_black, 1, false);
    }
}

}  // namespace eco
