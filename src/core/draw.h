#pragma once
// The game's drawing vocabulary on top of the platform: a current text style and alpha,
// pictures by frame, shapes, text, and the shared drawing helpers.
#include <string_view>

#include "base/types.h"
#include "sprite_ids.h"  // picture ids, used wherever the game draws
#include "base/platform.h"

namespace eco {

class Gfx {
public:
    explicit Gfx(Platform& p) : p_(p) {}

    void draw_set_text(int font = 4, int halign = 0, int valign = 0, Color colour = c_white);
    void set_font(int f) { style_.font = f; }
    void set_halign(int h) { style_.halign = h; }
    void set_valign(int v) { style_.valign = v; }
    void set_colour(Color c) { style_.color = c; }
    void set_alpha(double a) { style_.alpha = a; }
    double alpha() const { return style_.alpha; }
    Color colour() const { return style_.color; }
    const TextStyle& style() const { return style_; }

    void sprite(int spr, int frame, double x, double y) { sprite_ext(spr, frame, x, y, 1, 1, 0, c_white, 1); }
    void sprite_ext(int spr, int frame, double x, double y, double xs, double ys, double angle, Color tint,
                    double alpha) {
        p_.draw_sprite(spr, frame, x, y, xs, ys, angle, tint, alpha);
    }
    void sprite_part(int spr, int frame, double left, double top, double w, double h, double x, double y,
                     double xs = 1, double ys = 1, Color tint = c_white, double alpha = 1) {
        p_.draw_sprite_part(spr, frame, left, top, w, h, x, y, xs, ys, tint, alpha);
    }
    // Shapes take the current colour and alpha.
    void rect(double x1, double y1, double x2, double y2, bool outline = false) {
        p_.draw_rect(x1, y1, x2, y2, style_.color, style_.alpha, outline);
    }
    void roundrect(double x1, double y1, double x2, double y2, double radius, bool outline = false) {
        p_.draw_roundrect(x1, y1, x2, y2, radius, style_.color, style_.alpha, outline);
    }
    void circle(double x, double y, double r, bool outline) { p_.draw_circle(x, y, r, style_.color, style_.alpha, outline); }

    void text(double x, double y, std::string_view s) { p_.draw_text(style_, x, y, s, 1, 1, 0, -1, -1); }
    void text_transformed(double x, double y, std::string_view s, double xs, double ys, double angle) {
        p_.draw_text(style_, x, y, s, xs, ys, angle, -1, -1);
    }
    void text_ext(double x, double y, std::string_view s, double sep, double width, double xs = 1, double ys = 1) {
        p_.draw_text(style_, x, y, s, xs, ys, 0, sep, width);
    }
    double string_width(std::string_view s) { return p_.text_width(style_.font, s); }
    double string_height(std::string_view s) { return p_.text_height(style_.font, s); }
    double string_height_ext(std::string_view s, double sep, double width) {
        return p_.text_height(style_.font, s, sep, width);
    }

    // Sector of value/max of a disc in 60 steps from 12 o'clock, clockwise.
    void draw_pie(double x, double y, double value, double max, Color colour, double r, double alpha);
    // Veil over the whole canvas with a 32-unit margin.
    void draw_overlay(Color colour, double alpha);
    // Black over whatever lies beyond the canvas edges inside the window.
    void screen_blackbar(double w, double h);

    Platform& platform() { return p_; }

private:
    Platform& p_;
    TextStyle style_{};
};

}  // namespace eco
