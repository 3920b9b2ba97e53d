// Cost of one frame's logic and draw submission, on the headless platform.
#include <benchmark/benchmark.h>


#include "core/control.h"
#include "bench_game.h"

using namespace eco;

namespace {

// The base class takes a name for its temporary save folder, so this run starts without a save
// left by another benchmark.
struct Game : bench::BenchGame {
    Game() : BenchGame("frame") {}
};

// The first 120 frames run untimed, which keeps start-up and the switch to the lobby out of the
// result.
void BM_LobbyFrame(benchmark::State& state) {
    Game g;
    g.c->player_name = "CAPTAIN";
    g.c->tutorial_progress = 2;
    g.c->screenA_to = screen::lobby;
    for (int i = 0; i < 120; ++i) g.frame();
    for (auto _ : state) g.frame();
    state.counters["draw_calls"] = g.p.draw_calls();
}
BENCHMARK(BM_LobbyFrame);

void BM_TitleFrame(benchmark::State& state) {
    Game g;
    for (int i = 0; i < 60; ++i) g.frame();
    for (auto _ : state) g.frame();
}
BENCHMARK(BM_TitleFrame);

}  // namespace
