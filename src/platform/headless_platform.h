#pragma once
// No window, no audio device: a deterministic clock, sounds tracked by length, draw calls
// counted (and recorded when asked) so tests can see what a frame drew.
#include <string>
#include <vector>

#include "platform/platform_base.h"

namespace eco {

class HeadlessPlatform : public PlatformBase {
public:
    explicit HeadlessPlatform(std::string save_dir);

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
    // Counts the draw calls (and keeps them while record is set); builds no list unless asked.
    void begin_draw_frame() override { start_list(); }
    // The frame's draws as a renderer gets them, pictures as frames of their catalogue size.
    void set_list_draws(bool on) { lists_ = on; }

protected:
    bool picture_source(int sprite, int frame, PictureSource& out) override;

private:
    bool fullscreen_ = false;
    double win_w_ = CANVAS_W, win_h_ = CANVAS_H;
};

}  // namespace eco
