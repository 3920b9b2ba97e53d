#pragma once
// A headless game for the benchmarks: one frame at a time, nothing but the frame measured.
#include <filesystem>
#include <memory>
#include <string>

#include "core/catalog.h"
#include "platform/asset_dir.h"
#include "core/control.h"
#include "core/frame_loop.h"
#include "platform/headless_platform.h"

namespace eco::bench {

struct BenchGame {
    std::string dir;
    HeadlessPlatform p;
    std::unique_ptr<FrameLoop> loop;
    oControl* c = nullptr;

    explicit BenchGame(const std::string& name)
        : dir((std::filesystem::temp_directory_path() / ("eco-bench-" + name)).string()), p(dir) {
        load_catalog();
        p.echo_log = false;
        std::filesystem::create_directories(dir);
        std::filesystem::remove(std::filesystem::path(dir) / "savedata.json");
        loop = std::make_unique<FrameLoop>(p, GameOptions{1, true, false, {}});
        c = &loop->game();
    }
    // Straight onto a mission past every lesson, its entry frame and first second run.
    void enter_mission(int continent, int index) {
        c->tutorial_progress = c->tutorial_progress_last = 56;
        c->continent_from = c->continent_to = 3 - continent;
        c->stage_selected = index;
        c->screenA_to = screen::mission;
        for (int i = 0; i < FPS; ++i) frame();
    }
    void frame() {
        loop->step();
        c = &loop->game();
        p.take_log();
        p.take_started();
        p.take_stopped();
    }
    // Keeps the mission from ending while it is measured.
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

}  // namespace eco::bench
