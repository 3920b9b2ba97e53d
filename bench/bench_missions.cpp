// The busiest frames of the three Asian mini-games: logic plus draw submission.
#include <benchmark/benchmark.h>


#include "core/control.h"
#include "missions/fire.h"
#include "missions/reef.h"
#include "missions/trash.h"
#include "bench_game.h"

using namespace eco;

namespace {

struct Mission : bench::BenchGame {
    explicit Mission(int index) : BenchGame("mission") { enter_mission(0, index); }
};

void BM_FireBusiestFrame(benchmark::State& state) {
    Mission m(6);  // hard
    m.c->world.destroy_all(Kind::oFire);
    for (int i = 0; i < 11; ++i) create_fire(*m.c, 150 + 150 * i, 700 + (i % 3) * 50);
    m.c->counterA = 1e9;  // a spawn is due on every frame, held back only by the cap
    for (auto _ : state) {
        m.hold();
        m.frame();
    }
    state.counters["fires"] = m.c->world.count(Kind::oFire);
    state.counters["draw_calls"] = m.p.draw_calls();
}
BENCHMARK(BM_FireBusiestFrame);

void BM_TrashBusiestFrame(benchmark::State& state) {
    Mission m(7);
    m.c->world.destroy_all(Kind::oTrash);
    for (int i = 0; i < 30; ++i) {
        oTrash& t = create_trash(*m.c, 250 + 48 * i, 734.4);
        t.yFloor = 734.4;
        t.hsp = 0;  // stays on the belt for the whole run
    }
    // one piece carried over a bin
    oTrash& carried = create_trash(*m.c, 1008, 734.4);
    carried.hsp = 0;
    m.c->trash_selected = carried.id;
    auto& in = m.p.mutable_input();
    for (auto _ : state) {
        m.hold();
        m.c->counterA = 0;
        in.mouse_x = 1008;
        in.mouse_y = 400;
        in.held[0] = true;
        m.frame();
    }
    state.counters["pieces"] = m.c->world.count(Kind::oTrash);
    state.counters["draw_calls"] = m.p.draw_calls();
}
BENCHMARK(BM_TrashBusiestFrame);

void BM_ReefBusiestFrame(benchmark::State& state) {
    Mission m(8);
    oControl& c = *m.c;
    for (Kind k : {Kind::oCoral, Kind::oShip, Kind::oBullet}) c.world.destroy_all(k);
    // A full reef: every boat past its mark, looking for a coral on each update (every coral is
    // already aimed at, so none is taken and the look goes through all of them), bombs in the air.
    std::vector<oBullet*> bombs;
    for (int i = 0; i < 4; ++i) {
        oShip& s = create_ship(c, 300 + 400 * i, 248.4);
        s.target_x = 1900;
        oBullet& b = create_bullet(c, s, 0, 270, NONE);
        b.y = 500;
        bombs.push_back(&b);
    }
    for (int i = 0; i < 9; ++i) {
        oCoral& k = create_coral(c, 700 + 140 * i, 1080);
        k.state = oCoral::endangered;
        k.counter = 0;
        k.shotBy = bombs[static_cast<std::size_t>(i) % bombs.size()]->id;
    }
    c.counterA = -1e18;
    c.counterC = 1e18;
    for (auto _ : state) {
        m.hold();
        m.frame();
    }
    state.counters["corals"] = c.world.count(Kind::oCoral);
    state.counters["boats"] = c.world.count(Kind::oShip);
    state.counters["bombs"] = c.world.count(Kind::oBullet);
    state.counters["draw_calls"] = m.p.draw_calls();
}
BENCHMARK(BM_ReefBusiestFrame);

}  // namespace
