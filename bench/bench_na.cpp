// The busiest frames of the two North American mini-games: logic plus draw submission.
#include <benchmark/benchmark.h>

#include <variant>
#include <vector>

#include "core/control.h"
#include "missions/game_object.h"
#include "bench_game.h"

using namespace eco;

namespace {

struct NaMission : bench::BenchGame {
    explicit NaMission(int index) : BenchGame("namission") { enter_mission(1, index); }
};

void BM_ApplianceBusiestFrame(benchmark::State& state) {
    NaMission m(6);  // hard
    for (auto _ : state) {
        m.hold();
        // everything running, a pick due and a switch-off taken on every frame
        std::get<std::vector<double>>(m.c->openVariableA).assign(5, 1.0);
        m.c->counterA = 1e6;
        m.press(1160, 530);
        m.frame();
    }
    state.counters["draw_calls"] = m.p.draw_calls();
}
BENCHMARK(BM_ApplianceBusiestFrame);

void BM_PollutionBusiestFrame(benchmark::State& state) {
    NaMission m(7);  // hard
    m.c->world.destroy_all(Kind::oGame);
    const double sx[] = {190, 480, 800, 1080, 1400, 1700}, sy[] = {320, 330, 300, 200, 265, 400};
    auto& slots = std::get<IdList>(m.c->openVariableC).v;
    for (int s = 0; s < 6; ++s) {
        oGame& g = create_game_object(*m.c, sx[s], sy[s], oGame::TYPE_CLOUD);
        slots[static_cast<std::size_t>(s)] = g.id;
    }
    const int tapped = slots[2];
    for (auto _ : state) {
        m.hold();
        // six clouds, three leaking chutes, a spawn attempt and a cloud tap on every frame
        std::get<std::vector<double>>(m.c->openVariableB).assign(3, 1.0);
        if (oGame* g = m.c->world.find_as<oGame>(tapped)) g->clicks = 3;
        m.c->counterA = 1e6;
        m.press(800, 300);
        m.frame();
    }
    state.counters["clouds"] = m.c->world.count(Kind::oGame);
    state.counters["draw_calls"] = m.p.draw_calls();
}
BENCHMARK(BM_PollutionBusiestFrame);

}  // namespace
