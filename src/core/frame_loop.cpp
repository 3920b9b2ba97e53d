/*
 * Each step feeds input, runs and observes one game frame, then advances sounds and input and
 * replaces the controller if a restart was requested. FrameCatchUp turns elapsed time into a
 * number of such steps.
 */
#include "core/frame_loop.h"

namespace eco {

FrameLoop::FrameLoop(FrameHost& host, const GameOptions& options, FrameInput* input)
    : host_(host), options_(options), input_(input), game_(std::make_unique<oControl>(host, options)) {}

FrameLoop::~FrameLoop() = default;

bool FrameLoop::step() {
    host_.set_frame(frame_);
    // A refused frame leaves frame_ unchanged, so the next step offers the same number again.
    if (input_ && !input_->feed(*game_, frame_)) return false;
    if (timing_) timing_->frame_begins(*game_, frame_);
    host_.begin_draw_frame();
    game_->frame();
    if (timing_) timing_->frame_drawn(*game_, frame_);
    if (input_) input_->observe(*game_, frame_);
    host_.advance_logical_sounds();
    host_.begin_input_frame();
    ++frame_;
    if (host_.take_restart_request()) restart();
    return !host_.end_requested();
}

void FrameLoop::restart() {
    // the old controller goes first: it stops its sounds, which the new one must not hear
    game_.reset();
    game_ = std::make_unique<oControl>(host_, options_);
}

void FrameLoop::restart(const GameOptions& options) {
    options_ = options;
    restart();
}

int FrameCatchUp::take_due(std::int64_t elapsed_ns) {
    ahead_ns_ -= elapsed_ns;
    int due = 0;
    // Starting from 0, 40 ms at 60 Hz gives three frames and leaves about 10 ms until the next.
    while (ahead_ns_ <= 0 && due < kMaxFrames) {
        ahead_ns_ += kStepNs;
        ++due;
    }
    // With 0 left, the next call runs at least one frame, even if no time has passed.
    if (ahead_ns_ < 0) ahead_ns_ = 0;
    return due;
}

int FrameCatchUp::advance(FrameLoop& loop, FrameHost& host, std::int64_t elapsed_ns, const std::function<bool()>& stop) {
    const int due = take_due(elapsed_ns);
    for (int i = 0; i < due; ++i) {
        host.set_render_enabled(i == due - 1);
        loop.step();
        if (stop && stop()) return i + 1;
    }
    return due;
}

}  // namespace eco
