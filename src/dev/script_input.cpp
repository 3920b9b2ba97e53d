/*
 * Writes simulated mouse, keyboard and stick actions into the platform's input state, either at
 * once through the free functions or one queued step per frame through InputQueue. The gesture
 * methods only append steps; apply takes the front one and plays it through those same free
 * functions. Held flags outlive a step, which is how a press and its release can lie frames apart.
 */
#include "dev/script_input.h"

#include <algorithm>

#include "core/utf8.h"
#include "base/platform.h"

namespace eco {

void input_move(ToolHost& p, double x, double y) {
    InputState& in = p.mutable_input();
    in.mouse_x = x;
    in.mouse_y = y;
    in.pointer_moved = true;
}

void input_down(ToolHost& p) {
    InputState& in = p.mutable_input();
    // The edge is set only on a change from up to down, so two downs in a row give one press.
    if (!in.held[0]) in.pressed[0] = true;
    in.held[0] = true;
    in.pointer_moved = true;
}

void input_up(ToolHost& p) {
    InputState& in = p.mutable_input();
    if (in.held[0]) in.released[0] = true;
    in.held[0] = false;
    in.pointer_moved = true;
}

void input_side(ToolHost& p, int button) {
    if (button == 1 || button == 2) p.mutable_input().pressed[static_cast<std::size_t>(button)] = true;
}

void input_key(ToolHost& p, Key k) {
    p.mutable_input().key_pressed[static_cast<std::size_t>(k)] = true;
    if (k == Key::Backspace) utf8::pop_back(p.keyboard_string());
}

void input_key_hold(ToolHost& p, Key k, bool down) {
    InputState& in = p.mutable_input();
    const auto i = static_cast<std::size_t>(k);
    // Repeated calls with down set give a single press, and with it a single Backspace. Letting go
    // leaves no edge, only the cleared held flag.
    if (down && !in.key_held[i]) input_key(p, k);
    in.key_held[i] = down;
}

void input_stick(ToolHost& p, double x, double y) {
    InputState& in = p.mutable_input();
    in.stick_x = std::clamp(x, -1.0, 1.0);
    in.stick_y = std::clamp(y, -1.0, 1.0);
}

void input_text(ToolHost& p, std::string_view s) { p.type_text(s); }

void InputQueue::move(double x, double y) {
    Step s;
    s.has_move = true;
    s.x = x;
    s.y = y;
    steps_.push_back(s);
}

void InputQueue::down(double x, double y) {
    Step s;
    s.has_move = true;
    s.x = x;
    s.y = y;
    s.edge = 1;
    steps_.push_back(s);
}

void InputQueue::up() {
    Step s;
    s.edge = -1;
    steps_.push_back(s);
}

void InputQueue::tap(double x, double y) {
    down(x, y);
    up();
}

void InputQueue::drag(double x0, double y0, double x1, double y1, int frames) {
    down(x0, y0);
    const int n = std::max(frames, 1);
    // From x 0 to 100 in 4 frames the moves land on 25, 50, 75 and 100. With the press and the
    // release the drag takes 6 frames; a count below 1 is taken as 1.
    for (int i = 1; i <= n; ++i) move(x0 + (x1 - x0) * i / n, y0 + (y1 - y0) * i / n);
    up();
}

void InputQueue::key(Key k) {
    Step s;
    s.has_key = true;
    s.key = k;
    steps_.push_back(s);
}

void InputQueue::text(std::string t) {
    Step s;
    s.text = std::move(t);
    steps_.push_back(s);
}

void InputQueue::wait(int frames) {
    for (int i = 0; i < frames; ++i) steps_.emplace_back();
}

void InputQueue::apply(ToolHost& p) {
    if (steps_.empty()) {
        if (placed_) input_move(p, px_, py_);
        return;
    }
    const Step s = std::move(steps_.front());
    steps_.pop_front();
    if (s.has_move) {
        placed_ = true;
        px_ = s.x;
        py_ = s.y;
    }
    // The pointer is placed before the button edge, so a press or release happens at this step's
    // position.
    if (placed_) input_move(p, px_, py_);
    if (s.edge > 0) input_down(p);
    if (s.edge < 0) input_up(p);
    if (s.has_key) input_key(p, s.key);
    if (!s.text.empty()) input_text(p, s.text);
}

}  // namespace eco
