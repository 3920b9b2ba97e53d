#pragma once
// No window, no audio device: a deterministic clock, sounds tracked by length, draw calls
// counted (and recorded when asked) so tests can see what a frame drew.
#include <string>
#include <vector>

#include "platform/platform_base.h"

namespace eco {

struct DrawCall {
    enum class Type { Sprite, SpritePart, Rect, RoundRect, Circle, Fan, Text } type = Type::Sprite;
    int sprite = -1, frame = 0;
    double x = 0, y = 0, x2 = 0, y2 = 0, xscale = 1, yscale = 1, angle = 0, alpha = 1;
    Color color{};
    std::string text;
    int points = 0;
    void set_box(double a, double b, double c, double d, Color col, double al) {
        x = a;
        y = b;
        x2 = c;
        y2 = d;
        color = col;
        alpha = al;
    }
};

class HeadlessPlatform : public PlatformBase {
public:
    explicit HeadlessPlatform(std::string save_dir);

    void draw_sprite(int sprite, int frame, double x, double y, double xs, double ys, double angle, Color tint,
                     double alpha) override;
    void draw_sprite_part(int sprite, int frame, double left, double top, double w, double h, double x, double y,
                          double xs, double ys, Color tint, double alpha) override;
    void draw_rect(double x1, double y1, double x2, double y2, Color c, double alpha, bool outline) override;
    void draw_roundrect(double x1, double y1, double x2, double y2, double radius, Color c, double alpha,
                        bool outline) override;
    void draw_circle(double x, double y, double r, Color c, double alpha, bool outline) override;
    void draw_triangle_fan(const Vec2* pts, int count, Color c, double alpha) override;
    void draw_text(const TextStyle& style, double x, double y, std::string_view text, double xs, double ys,
                   double angle, double sep, double width) override;
    void preload_sprite(int, int) override {}

    void set_fullscreen(bool on) override { fullscreen_ = on && !refuse_fullscreen; }
    bool is_fullscreen() const override { return fullscreen_; }
    void canvas_in_window(double& x, double& y, double& w, double& h) const override;
    void window_size(double& w, double& h) const override {
        w = win_w_;
        h = win_h_;
    }
    bool screenshot(const std::string&) override { return false; }

    // A pretend window, to see the black bars.
    void set_window_size(double w, double h) {
        win_w_ = w;
        win_h_ = h;
    }
    // A pretend window manager that keeps the window a window, whatever is asked.
    bool refuse_fullscreen = false;
    void begin_draw_frame() override {
        draw_calls_ = 0;
        calls_.clear();
    }
    int draw_calls() const { return draw_calls_; }
    bool record = false;
    const std::vector<DrawCall>& calls() const { return calls_; }

private:
    // Counts every call; builds the record only when tests asked for one.
    template <class Fill>
    void add(DrawCall::Type type, Fill&& fill) {
        ++draw_calls_;
        if (!record) return;
        DrawCall c;
        c.type = type;
        fill(c);
        calls_.push_back(std::move(c));
    }
    bool fullscreen_ = false;
    double win_w_ = CANVAS_W, win_h_ = CANVAS_H;
    int draw_calls_ = 0;
    std::vector<DrawCall> calls_;
};

}  // namespace eco
