// The one frame sequence and the fixed-step catch-up that host loops drive it with.
#include <gtest/gtest.h>

#include <vector>

#include "core/frame_loop.h"
#include "harness.h"

using namespace eco;
using eco::test::TempDir;

namespace {

// One millisecond in nanoseconds, the unit in which take_due() and advance() are given elapsed
// time.
constexpr std::int64_t kMs = 1'000'000;

// Remembers which frames a catch-up drew.
struct RecordingPlatform : HeadlessPlatform {
    using HeadlessPlatform::HeadlessPlatform;
    // One entry per set_render_enabled() call, so it lines up with the frames only because the
    // catch-up makes that call once for each frame it runs.
    std::vector<bool> drawn;
    void set_render_enabled(bool on) override { drawn.push_back(on); }
};

// Input that lets frames through until stop_at comes up, then returns false from feed(). Frames
// count from 0, so a stop_at of -1 never matches and the run goes on.
struct StopAt : FrameInput {
    long long stop_at;
    std::vector<long long> fed, observed;
    explicit StopAt(long long f) : stop_at(f) {}
    bool feed(oControl&, long long f) override {
        fed.push_back(f);
        return f != stop_at;
    }
    void observe(oControl&, long long f) override { observed.push_back(f); }
};

}  // namespace

TEST(FrameCatchUp, TimeBuysAtMostFourFramesAndAStallDropsTheBacklog) {
    struct Case {
        const char* what;
        std::vector<std::int64_t> elapsed_ns;
        std::vector<int> due;
    };
    const std::int64_t step = FrameCatchUp::kStepNs;
    // Each row gets a fresh FrameCatchUp, and each elapsed value is the time since the call
    // before. In the stall row the call after the four frames passes 0 and still gets one frame;
    // from there two half steps are needed for the next.
    const Case cases[] = {
        {"the first call runs a frame at once", {0}, {1}},
        {"less than a step buys nothing, the rest of it does", {0, 10 * kMs, step - 10 * kMs}, {1, 0, 1}},
        {"two steps late, two frames", {0, 2 * step}, {1, 2}},
        {"a second's stall: four frames, then no debt", {0, 1000 * kMs, 0, step / 2, step / 2}, {1, 4, 1, 0, 1}},
        {"a steady 60 Hz display: one frame per call", {0, step, step, step}, {1, 1, 1, 1}},
        {"a 120 Hz display: every other call", {0, step / 2, step / 2, step / 2, step / 2}, {1, 0, 1, 0, 1}},
    };
    for (const Case& c : cases) {
        FrameCatchUp cu;
        std::vector<int> got;
        for (std::int64_t e : c.elapsed_ns) got.push_back(cu.take_due(e));
        EXPECT_EQ(got, c.due) << c.what;
        EXPECT_LE(cu.until_next_ns(), step) << c.what;
    }
}

TEST(FrameCatchUp, DrawsOnlyTheLastOfTheFramesItRuns) {
    load_catalog();
    TempDir dir;
    RecordingPlatform p(dir.str());
    p.echo_log = false;
    FrameLoop loop(p, GameOptions{1, true, false, {}});
    FrameCatchUp cu;
    EXPECT_EQ(cu.advance(loop, p, 0), 1);
    // Three steps late gives three frames, so drawn gains false, false, true after the single true
    // of the first call.
    EXPECT_EQ(cu.advance(loop, p, 3 * FrameCatchUp::kStepNs), 3);
    EXPECT_EQ(p.drawn, (std::vector<bool>{true, false, false, true}));
    EXPECT_EQ(loop.frame(), 4);
    EXPECT_EQ(loop.game().frames_run, 4);
}

TEST(FrameLoop, InputCanStopARunBeforeItsFrameAndRestartKeepsCounting) {
    load_catalog();
    TempDir dir;
    HeadlessPlatform p(dir.str());
    p.echo_log = false;
    StopAt input(3);
    FrameLoop loop(p, GameOptions{1, true, false, {}}, &input);
    for (int i = 0; i < 3; ++i) EXPECT_TRUE(loop.step());
    // the stopped frame is fed but never runs or gets observed
    EXPECT_FALSE(loop.step());
    EXPECT_EQ(input.fed, (std::vector<long long>{0, 1, 2, 3}));
    EXPECT_EQ(input.observed, (std::vector<long long>{0, 1, 2}));
    EXPECT_EQ(loop.game().frames_run, 3);
    EXPECT_EQ(loop.frame(), 3);

    // a restart asked for during a frame gives the next frame a fresh controller, and the
    // frame clock, which the headless time runs on, goes on
    input.stop_at = -1;
    // The restart shows once this step returns: frames_run reads 0 on the new controller, while
    // frame() has moved on from 3 to 4.
    p.request_restart();
    EXPECT_TRUE(loop.step());
    EXPECT_EQ(loop.game().frames_run, 0);
    EXPECT_TRUE(loop.step());
    EXPECT_EQ(loop.game().frames_run, 1);
    EXPECT_EQ(loop.frame(), 5);
    // Five frames have run, numbered 0 to 4, and the headless time is that of the last one, hence
    // 4 and not 5.
    EXPECT_DOUBLE_EQ(p.time_ms(), 4 * 1000.0 / FPS);

    p.request_end();
    EXPECT_FALSE(loop.step());
}

TEST(FrameLoop, TimingHookBracketsTheDrawnFrameAndACatchUpCanStopEarly) {
    load_catalog();
    TempDir dir;
    RecordingPlatform p(dir.str());
    p.echo_log = false;
    // what happened, in order: f feed, b begins, d drawn, o observed
    struct Trace : FrameInput, FrameTiming {
        std::string seen;
        long long stop_at = -1;
        bool feed(oControl&, long long f) override {
            seen += 'f';
            return f != stop_at;
        }
        void frame_begins(oControl& g, long long) override { seen += g.frames_run == 0 ? 'B' : 'b'; }
        void frame_drawn(oControl&, long long) override { seen += 'd'; }
        void observe(oControl&, long long) override { seen += 'o'; }
    } trace;
    FrameLoop loop(p, GameOptions{1, true, false, {}}, &trace);
    loop.set_timing(&trace);
    FrameCatchUp cu;
    EXPECT_EQ(cu.advance(loop, p, 0), 1);
    EXPECT_EQ(trace.seen, "fBdo");
    // a stop after the second of four frames due: two ran, the second drawn only if the host drew it
    trace.seen.clear();
    int n = 0;
    EXPECT_EQ(cu.advance(loop, p, 4 * FrameCatchUp::kStepNs, [&] { return ++n == 2; }), 2);
    EXPECT_EQ(trace.seen, "fbdofbdo");
    EXPECT_EQ(loop.frame(), 3);
    // a frame its input stops is neither timed nor drawn
    trace.seen.clear();
    trace.stop_at = 3;
    EXPECT_FALSE(loop.step());
    EXPECT_EQ(trace.seen, "f");
    // held back on purpose: the next frame is due a step later, not at once
    cu.forgive();
    EXPECT_EQ(cu.take_due(FrameCatchUp::kStepNs / 2), 0);
    EXPECT_EQ(cu.take_due(FrameCatchUp::kStepNs / 2), 1);
}
