// Cost of one frame's logic and draw submission, on the headless platform.
#include <benchmark/benchmark.h>

#include <filesystem>

#include "core/catalog.h"
#include "core/control.h"
#include "platform/headless_platform.h"

using namespace eco;

namespace {

struct Game {
    std::string dir = (std::filesystem::temp_directory_path() / "eco-bench").string();
    HeadlessPlatform p{dir};
    std::unique_ptr<oControl> c;
    long long f = 0;
    Game() {
        p.echo_log = false;
        std::filesystem::remove(std::filesystem::path(dir) / "savedata.json");
        c = std::make_unique<oControl>(p, GameOptions{1, true, false, {}});
    }
    void frame() {
        p.set_frame(f++);
        p.begin_draw_frame();
        c->frame();
        p.advance_logical_sounds();
        p.begin_input_frame();
        p.take_log();
    }
};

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
