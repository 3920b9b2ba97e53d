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
    bool screenshot(const std::string&) override { return false; }

    // A pretend window, to see the black bars.
    void set_window_size(double w, double h) { fit_to_window(w, h); }
    // A pretend window manager that keeps the window a window, whatever is asked.
    bool refuse_fullscreen = false;
    // Counts the draw calls (and keeps them while record is set); builds no list unless asked.
    void begin_draw_frame() override { start_list(); }
    // Builds the frame's list as for a renderer drawing into target (pictures as frames of their
    // catalogue size, always there).
    void list_draws(const DrawTarget& target) {
        lists_ = true;
        target_ = target;
    }

protected:
    bool picture_source(int sprite, int frame, PictureSource& out) override;

private:
    bool fullscreen_ = false;
};

}  // namespace eco
