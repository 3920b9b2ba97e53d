// Cost of drawing a whole frame with the real renderer: the game's frame plus the present.
// With DISPLAY set it opens a window (the accelerated renderer, Mesa's software OpenGL where
// there is no GPU); without one it draws offscreen with the software renderer.
#include <benchmark/benchmark.h>

#include <SDL2/SDL.h>

#include <cstdlib>
#include <filesystem>
#include <functional>
#include <memory>

#include "core/catalog.h"
#include "core/control.h"
#include "core/frame_loop.h"
#include "tutorial/trivia.h"
#include "platform/sdl_platform.h"

using namespace eco;

namespace {

// A scene held where it is busiest, run through the one frame sequence: the input holds the
// mission in play (and a fade at its middle), the timing hook draws on top and presents.
struct Scene : FrameInput, FrameTiming {
    std::string dir = (std::filesystem::temp_directory_path() / "eco-bench-render").string();
    std::unique_ptr<SdlPlatform> p;
    std::unique_ptr<FrameLoop> loop;
    oControl* c = nullptr;
    bool draw = true;

    // overlay: opened over the scene once it is busy; step: the lesson a tutorial overlay shows
    Scene(int screen_id, int continent, int index, int overlay = NONE, int step = 56) {
        SDL_SetHint(SDL_HINT_RENDER_VSYNC, "0");  // measure drawing, not waiting for the display
        const bool window = std::getenv("DISPLAY") != nullptr;
        std::filesystem::create_directories(dir);
        std::filesystem::remove(std::filesystem::path(dir) / "savedata.json");
        p = std::make_unique<SdlPlatform>(window ? SdlPlatform::Mode::Window : SdlPlatform::Mode::Offscreen, dir,
                                          false);
        p->echo_log = false;
        loop = std::make_unique<FrameLoop>(*p, GameOptions{1, true, false, false}, this);
        loop->set_timing(this);
        c = &loop->game();
        c->player_name = "CAPTAIN";
        c->tutorial_progress = c->tutorial_progress_last = 56;
        c->continent_from = c->continent_to = 3 - continent;
        c->stage_selected = index;
        c->status_list(continent)[static_cast<std::size_t>(index)] = 1;
        c->screenA_to = screen_id;
        // let the mission fill up with dangers
        for (int i = 0; i < 20 * FPS; ++i) frame(false);
        if (overlay == NONE) return;
        if (overlay == overlay::quiz) get_trivia_question(*c);
        c->tutorial_progress = step;
        c->screenB = overlay;
        c->counterB = c->cMax;
        for (int i = 0; i < FPS; ++i) frame(false);  // past its pop-in
    }
    std::function<void()> overlay;  // more drawing on top of the game's frame
    bool fading = false;  // a fade that never ends: its darkness changes every frame
    void frame(bool drawn = true) {
        draw = drawn;
        loop->step();
    }
    bool feed(oControl& g, long long f) override {
        if (fading) g.loading = 1 + static_cast<int>(f % (g.fadeMax - 1));
        // a running mission, neither won nor lost, so no result panel covers it
        if (g.screenA == screen::mission && g.screenB == NONE) {
            g.stage_timer = g.stage_timer_max;
            g.stage_life = g.stage_life_max / 2;
            g.stage_score = 0;
        }
        p->set_render_enabled(draw);
        return true;
    }
    void frame_drawn(oControl&, long long) override {
        if (draw && overlay) overlay();
        if (draw) p->present();
    }
    void observe(oControl&, long long) override { p->take_log(); }
};

// What drawing only what changed left to draw: the share of frames drawn whole, not at all or
// from the scene kept aside under a fade, and the screens' worth of pixels drawn a frame (a
// frame drawn whole counts one).
void damage_counters(benchmark::State& state, const SdlPlatform& p) {
    const double whole = static_cast<double>(p.frames_redrawn_whole()), part = static_cast<double>(p.frames_redrawn_part());
    const double same = static_cast<double>(p.frames_unchanged()), dimmed = static_cast<double>(p.frames_redrawn_dimmed());
    const double all = whole + part + same + dimmed;
    if (all <= 0) return;
    state.counters["whole"] = whole / all;
    state.counters["dimmed"] = dimmed / all;
    state.counters["unchanged"] = same / all;
    state.counters["screens"] = (whole + static_cast<double>(p.pixels_redrawn_part()) / (1920.0 * 1080)) / all;
}

// whole: every frame drawn whole, as before the window kept its picture (a still scene costs
// nothing otherwise).
// fade: the scene under a fade; with whole, the fade drawn over the scene every frame.
void render(benchmark::State& state, int screen_id, int continent, int index, int overlay = NONE, int step = 56,
            bool whole = false, bool fade = false) {
    Scene s(screen_id, continent, index, overlay, step);
    if (!s.p->ok()) {
        state.SkipWithError("no renderer");
        return;
    }
    s.fading = fade;
    if (whole && fade) s.p->set_dim_from_kept_scene(false);
    else if (whole) s.p->set_redraw_changes_only(false);
    if (overlay != NONE && s.c->screenB != overlay) {
        state.SkipWithError("the overlay did not stay open");
        return;
    }
    for (auto _ : state) s.frame();
    state.counters["fps"] = benchmark::Counter(static_cast<double>(state.iterations()), benchmark::Counter::kIsRate);
    damage_counters(state, *s.p);
}

// A screen id without a branch: only the clear, the fade and the present.
void BM_RenderNothing(benchmark::State& s) { render(s, 7, 0, 0); }
void BM_RenderLobby(benchmark::State& s) { render(s, screen::lobby, 0, 0); }
void BM_RenderFire(benchmark::State& s) { render(s, screen::mission, 0, 6); }
void BM_RenderTrash(benchmark::State& s) { render(s, screen::mission, 0, 7); }
void BM_RenderReef(benchmark::State& s) { render(s, screen::mission, 0, 8); }
void BM_RenderFactory(benchmark::State& s) { render(s, screen::mission, 1, 7); }
void BM_RenderRescue(benchmark::State& s) { render(s, screen::mission, 2, 8); }
// A frame full of text: the lobby under forty lines in every font, some scaled, and a
// wrapped paragraph, as a speech box or the database draws it.
void BM_RenderTextWall(benchmark::State& state) {
    Scene s(screen::lobby, 0, 0);
    if (!s.p->ok()) {
        state.SkipWithError("no renderer");
        return;
    }
    s.overlay = [&] {
        TextStyle st;
        for (int i = 0; i < 40; ++i) {
            st.font = i % 6;
            st.color = i % 2 ? c_white : Color{250, 220, 90};
            const double k = i % 5 == 4 ? 0.75 : 1;
            s.p->draw_text(st, 40 + (i % 3) * 620, 20 + (i / 3) * 78, "Mission " + std::to_string(i) + ": SAVE THE CORALS!",
                           k, k, 0, -1, -1);
        }
        st.font = 3;
        s.p->draw_text(st, 1000, 600,
                       "Mangroves protect the coast from storms and waves. Their roots are home to fish, crabs and "
                       "birds. Plant a seedling where the mud is soft, and keep the boats away from the young trees!",
                       1, 1, 0, -1, 880);
    };
    for (auto _ : state) s.frame();
    state.counters["fps"] = benchmark::Counter(static_cast<double>(state.iterations()), benchmark::Counter::kIsRate);
    damage_counters(state, *s.p);
}

// The overlays draw over a whole scene: today the dearest frames.
void BM_RenderPause(benchmark::State& s) { render(s, screen::mission, 0, 6, overlay::pause); }
void BM_RenderFact(benchmark::State& s) { render(s, screen::mission, 0, 3, overlay::mission_fact); }
void BM_RenderQuiz(benchmark::State& s) { render(s, screen::mission, 0, 3, overlay::quiz); }
void BM_RenderTutorialPicture(benchmark::State& s) { render(s, screen::lobby, 0, 0, overlay::tutorial, 31); }
void BM_RenderNothingWhole(benchmark::State& s) { render(s, 7, 0, 0, NONE, 56, true); }
void BM_RenderLobbyWhole(benchmark::State& s) { render(s, screen::lobby, 0, 0, NONE, 56, true); }
void BM_RenderFireWhole(benchmark::State& s) { render(s, screen::mission, 0, 6, NONE, 56, true); }
void BM_RenderPauseWhole(benchmark::State& s) { render(s, screen::mission, 0, 6, overlay::pause, 56, true); }
void BM_RenderFadeFire(benchmark::State& s) { render(s, screen::mission, 0, 6, NONE, 56, false, true); }
void BM_RenderFadeFireWhole(benchmark::State& s) { render(s, screen::mission, 0, 6, NONE, 56, true, true); }
void BM_RenderFadeLobby(benchmark::State& s) { render(s, screen::lobby, 0, 0, NONE, 56, false, true); }
void BM_RenderFadeLobbyWhole(benchmark::State& s) { render(s, screen::lobby, 0, 0, NONE, 56, true, true); }
BENCHMARK(BM_RenderNothing)->Unit(benchmark::kMillisecond)->MinTime(2)->UseRealTime();
BENCHMARK(BM_RenderLobby)->Unit(benchmark::kMillisecond)->MinTime(2)->UseRealTime();
BENCHMARK(BM_RenderFire)->Unit(benchmark::kMillisecond)->MinTime(2)->UseRealTime();
BENCHMARK(BM_RenderTrash)->Unit(benchmark::kMillisecond)->MinTime(2)->UseRealTime();
BENCHMARK(BM_RenderReef)->Unit(benchmark::kMillisecond)->MinTime(2)->UseRealTime();
BENCHMARK(BM_RenderFactory)->Unit(benchmark::kMillisecond)->MinTime(2)->UseRealTime();
BENCHMARK(BM_RenderRescue)->Unit(benchmark::kMillisecond)->MinTime(2)->UseRealTime();
BENCHMARK(BM_RenderTextWall)->Unit(benchmark::kMillisecond)->MinTime(2)->UseRealTime();

BENCHMARK(BM_RenderPause)->Unit(benchmark::kMillisecond)->MinTime(2)->UseRealTime();
BENCHMARK(BM_RenderFact)->Unit(benchmark::kMillisecond)->MinTime(2)->UseRealTime();
BENCHMARK(BM_RenderQuiz)->Unit(benchmark::kMillisecond)->MinTime(2)->UseRealTime();
BENCHMARK(BM_RenderTutorialPicture)->Unit(benchmark::kMillisecond)->MinTime(2)->UseRealTime();
BENCHMARK(BM_RenderNothingWhole)->Unit(benchmark::kMillisecond)->MinTime(2)->UseRealTime();
BENCHMARK(BM_RenderLobbyWhole)->Unit(benchmark::kMillisecond)->MinTime(2)->UseRealTime();
BENCHMARK(BM_RenderFireWhole)->Unit(benchmark::kMillisecond)->MinTime(2)->UseRealTime();
BENCHMARK(BM_RenderPauseWhole)->Unit(benchmark::kMillisecond)->MinTime(2)->UseRealTime();
BENCHMARK(BM_RenderFadeFire)->Unit(benchmark::kMillisecond)->MinTime(2)->UseRealTime();
BENCHMARK(BM_RenderFadeFireWhole)->Unit(benchmark::kMillisecond)->MinTime(2)->UseRealTime();
BENCHMARK(BM_RenderFadeLobby)->Unit(benchmark::kMillisecond)->MinTime(2)->UseRealTime();
BENCHMARK(BM_RenderFadeLobbyWhole)->Unit(benchmark::kMillisecond)->MinTime(2)->UseRealTime();

}  // namespace
