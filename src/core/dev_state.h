#pragma once
#include <cstddef>
#include <string>

#include "base/types.h"

namespace eco {

// Developer keys and the debug panels' own bookkeeping.
struct DevState {
    // arrow keys as read at the head of this frame
    bool key_left = false, key_right = false;
    bool key_left_pressed = false, key_right_pressed = false;
    // F12 waits for the end of the frame, when the picture is complete
    bool screenshot_pending = false;

    // for the typing line of the panel
    int dev_last_key = NONE;
    std::string dev_last_char;
    std::size_t dev_typed_len = 0;

    // frame rate measured over about a second of the clock
    double fps_measured = 0;
    double fps_window_start = -1;
    int fps_window_frames = 0;

    // scratch text, kept between frames so the panels do not allocate every frame
    std::string dbg_left, dbg_right, dbg_entity;
    double dbg_left_w = 0, dbg_left_h = 0, dbg_right_w = 0, dbg_right_h = 0;
};

}  // namespace eco
