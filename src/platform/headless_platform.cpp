#include "platform/headless_platform.h"

#include <algorithm>

#include "core/catalog.h"
#include "platform/asset_dir.h"

namespace eco {

HeadlessPlatform::HeadlessPlatform(std::string save_dir) : PlatformBase(std::move(save_dir)) {
    const Catalog& cat = load_catalog();
    std::string font_err;
    load_fonts(cat.dir(), font_err);
    load_sound_lengths(cat.dir());
}

void HeadlessPlatform::draw_sprite(int sprite, int frame, double x, double y, double xs, double ys, double angle,
                                   Color tint, double alpha) {
    add(DrawCall::Type::Sprite, [&](DrawCall& c) {
        c.sprite = sprite;
        c.frame = frame;
        c.x = x;
        c.y = y;
        c.xscale = xs;
        c.yscale = ys;
        c.angle = angle;
        c.color = tint;
        c.alpha = alpha;
    });
}

void HeadlessPlatform::draw_sprite_part(int sprite, int frame, double left, double top, double w, double h, double x,
                                        double y, double xs, double ys, Color tint, double alpha) {
    add(DrawCall::Type::SpritePart, [&](DrawCall& c) {
        c.sprite = sprite;
        c.frame = frame;
        c.x = x;
        c.y = y;
        c.x2 = left + w;
        c.y2 = top + h;
        c.xscale = xs;
        c.yscale = ys;
        c.color = tint;
        c.alpha = alpha;
    });
}

void HeadlessPlatform::draw_rect(double x1, double y1, double x2, double y2, Color col, double alpha, bool) {
    add(DrawCall::Type::Rect, [&](DrawCall& c) { c.set_box(x1, y1, x2, y2, col, alpha); });
}

void HeadlessPlatform::draw_roundrect(double x1, double y1, double x2, double y2, double, Color col, double alpha,
                                      bool) {
    add(DrawCall::Type::RoundRect, [&](DrawCall& c) { c.set_box(x1, y1, x2, y2, col, alpha); });
}

void HeadlessPlatform::draw_circle(double x, double y, double r, Color col, double alpha, bool) {
    add(DrawCall::Type::Circle, [&](DrawCall& c) { c.set_box(x, y, r, 0, col, alpha); });
}

void HeadlessPlatform::draw_triangle_fan(const Vec2* pts, int count, Color col, double alpha) {
    add(DrawCall::Type::Fan, [&](DrawCall& c) {
        if (count > 0) c.set_box(pts[0].x, pts[0].y, 0, 0, col, alpha);
        c.points = count;
        c.color = col;
        c.alpha = alpha;
    });
}

void HeadlessPlatform::draw_text(const TextStyle& style, double x, double y, std::string_view text, double xs,
                                 double ys, double angle, double, double) {
    add(DrawCall::Type::Text, [&](DrawCall& c) {
        c.x = x;
        c.y = y;
        c.xscale = xs;
        c.yscale = ys;
        c.angle = angle;
        c.color = style.color;
        c.alpha = style.alpha;
        c.frame = style.font;
        c.text = std::string(text);
    });
}

void HeadlessPlatform::canvas_in_window(double& x, double& y, double& w, double& h) const {
    const double s = std::min(win_w_ / CANVAS_W, win_h_ / CANVAS_H);
    w = CANVAS_W * s;
    h = CANVAS_H * s;
    x = (win_w_ - w) / 2;
    y = (win_h_ - h) / 2;
}

}  // namespace eco
