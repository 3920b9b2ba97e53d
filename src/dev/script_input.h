#pragma once
// Pointer and keyboard input the way a person gives it, fed into a platform's input for the
// coming frame. The headless runner's script, the test harness, the player bot and the tour
// all go through these, so they press, drag and type exactly alike.
#include <deque>
#include <string>
#include <string_view>

#include "base/platform.h"

namespace eco {

class ToolHost;

// Single actions on the input of the coming frame.
void input_move(ToolHost& p, double x, double y);
void input_down(ToolHost& p);  // a press only if the button was up
void input_up(ToolHost& p);    // a release only if it was down
void input_side(ToolHost& p, int button);  // 1 or 2: the mouse side buttons
// Backspace also takes the last character (a whole UTF-8 sequence) off the typed text, as a
// keyboard does.
void input_key(ToolHost& p, Key k);
// A key (or a gamepad's button) going down (a press, if it was up) or up, for keys held over frames.
void input_key_hold(ToolHost& p, Key k, bool down);
// A gamepad's left stick, -1 to 1 on each axis; it stays where it was put.
void input_stick(ToolHost& p, double x, double y);
void input_text(ToolHost& p, std::string_view s);

// A queue of gestures, one frame of input per entry: a tap is a press on one frame and the
// release on the next; a drag presses, glides and lets go.
class InputQueue {
public:
    void move(double x, double y);
    void down(double x, double y);
    void up();
    void tap(double x, double y);
    // Press at (x0, y0), move in `frames` even steps to (x1, y1), release there.
    void drag(double x0, double y0, double x1, double y1, int frames);
    void key(Key k);
    void text(std::string s);
    void wait(int frames);

    bool empty() const { return steps_.empty(); }
    std::size_t size() const { return steps_.size(); }
    void clear() { steps_.clear(); }
    // Feeds the next frame's input (after the platform cleared the last frame's edges). Once the
    // queue has placed the pointer, it keeps it there, so a real mouse moved meanwhile cannot
    // shift a release.
    void apply(ToolHost& p);

    // What one frame gets: a pointer position, a button edge, a key, typed text (each optional).
    struct Step {
        bool has_move = false;
        double x = 0, y = 0;
        int edge = 0;  // 0 none, 1 down, -1 up
        bool has_key = false;
        Key key = Key::Enter;
        std::string text;
    };
    // For hands other than a mouse's, which take the gestures apart over several frames.
    const Step* peek(std::size_t i = 0) const { return i < steps_.size() ? &steps_[i] : nullptr; }
    void pop() {
        if (!steps_.empty()) steps_.pop_front();
    }

private:
    std::deque<Step> steps_;
    bool placed_ = false;
    double px_ = 0, py_ = 0;
};

}  // namespace eco
