#pragma once
// The frame sequence, written once: the window, the scripted runner, the tests, the benchmarks
// and a browser's per-display-frame callback all run the game through FrameLoop::step().
#include <cstdint>
#include <functional>
#include <memory>

#include "core/control.h"
#include "base/platform.h"

namespace eco {

// Whatever feeds a frame besides the platform's own events: a script, the bot, a test.
class FrameInput {
public:
    virtual ~FrameInput() = default;
    // Before the frame, once the last frame's edges are cleared. False stops the run: the frame
    // does not run.
    virtual bool feed(oControl& game, long long frame) = 0;
    // After the frame is drawn, before its sounds advance: state records and pictures.
    virtual void observe(oControl&, long long) {}
};

// For tools that time frames: called around the part of a step a frame's cost is made of.
class FrameTiming {
public:
    virtual ~FrameTiming() = default;
    // Before the frame is drawn, once its input was fed.
    virtual void frame_begins(oControl&, long long) {}
    // After the game's frame, before its observers and sounds: a host that counts the present in
    // a frame's cost shows the frame here.
    virtual void frame_drawn(oControl&, long long) {}
};

class FrameLoop {
public:
    FrameLoop(FrameHost& host, const GameOptions& options, FrameInput* input = nullptr);
    ~FrameLoop();
    FrameLoop(const FrameLoop&) = delete;
    FrameLoop& operator=(const FrameLoop&) = delete;

    // Exactly one logic frame: the input, the game's frame, its sounds, then a fresh controller
    // if the game asked for a restart. False if the input stopped the run or the game asked to end.
    bool step();
    oControl& game() { return *game_; }
    const oControl& game() const { return *game_; }
    long long frame() const { return frame_; }  // the number the next step runs
    void set_input(FrameInput* input) { input_ = input; }
    void set_timing(FrameTiming* timing) { timing_ = timing; }
    // A fresh controller, as a restart makes it; the frame count goes on.
    void restart();
    void restart(const GameOptions& options);

private:
    FrameHost& host_;
    GameOptions options_;
    FrameInput* input_;
    FrameTiming* timing_ = nullptr;
    std::unique_ptr<oControl> game_;
    long long frame_ = 0;
};

// Fixed 60 Hz logic for a host called at its own pace: the time since its last call buys logic
// frames, at most four at once, and only the last of them is drawn; a longer stall drops the
// backlog rather than racing to catch up.
class FrameCatchUp {
public:
    static constexpr int kMaxFrames = 4;
    static constexpr std::int64_t kStepNs = 1'000'000'000LL / FPS;
    // Runs the frames due; returns how many ran. A frame for which stop() holds ends the catch-up
    // (it is drawn if the host drew it anyway).
    int advance(FrameLoop& loop, FrameHost& host, std::int64_t elapsed_ns, const std::function<bool()>& stop = {});
    // Only the bookkeeping of advance(): how many frames are due now.
    int take_due(std::int64_t elapsed_ns);
    // A host that held the game back on purpose: what it owes is forgotten, and the next frame is
    // due a step from now.
    void forgive() { ahead_ns_ = kStepNs; }
    // Until the next frame is due, for a host that may sleep.
    std::int64_t until_next_ns() const { return ahead_ns_ > 0 ? ahead_ns_ : 0; }

private:
    std::int64_t ahead_ns_ = 0;  // time until the next frame is due
};

}  // namespace eco
