// The busiest frames of the two North American mini-games: logic plus draw submission.
#include <benchmark/benchmark.h>

#include <filesystem>
#include <memory>
#include <variant>
#include <vector>

#include "core/catalog.h"
#include "core/control.h"
#include "missions/game_object.h"
#include "platform/headless_platform.h"

using namespace eco;

namespace {

struct NaMission {
    std::string dir = (std::filesystem::temp_directory_path() / "eco-bench-na").string();
    HeadlessPlatform p{dir};
    std::unique_ptr<oControl> c;
    long long f = 0;

    explicit NaMission(int index) {
        Catalog::ensure_loaded();
        p.echo_log = false;
        std::filesystem::create_directories(dir);
        std::filesystem::remove(std::filesystem::path(dir) / "savedata.json");
        c = std::make_unique<oControl>(p, GameOptions{1, true, false, {}});
        c->tutorial_progress = c->tutorial_progress_last = 56;
        c->continent_from = c->continent_to = 2;  // North America
        c->stage_selected = index;
        c->screenA_to = screen::mission;
        for (int i = 0; i < 60; ++i) frame();
    }
    void frame() {
        p.set_frame(f++);
        p.begin_draw_frame();
        c->frame();
        p.advance_logical_sounds();
        p.begin_input_frame();
        p.take_log();
        p.take_started();
        p.take_stopped();
    }
    void hold() {
        c->stage_timer = c->stage_timer_max;
        c->stage_life = c->stage_life_max / 2;
        c->stage_score = 0;
    }
    void press(double x, double y) {
        auto& in = p.mutable_input();
        in.mouse_x = x;
        in.mouse_y = y;
        in.pressed[0] = true;
        in.held[0] = true;
    }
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
