#pragma once
// A whole game on the headless platform, stepped frame by frame, for tests.
#include <filesystem>
#include <fstream>
#include <memory>
#include <random>
#include <string>

#include "core/button.h"
#include "core/catalog.h"
#include "platform/asset_dir.h"
#include "core/control.h"
#include "core/frame_loop.h"
#include "dev/devmode.h"
#include "dev/script_input.h"
#include "platform/headless_platform.h"

namespace eco::test {

// A fresh, empty save folder per test, removed afterwards.
struct TempDir {
    std::filesystem::path path;
    TempDir() {
        std::random_device rd;
        path = std::filesystem::temp_directory_path() / ("eco-test-" + std::to_string(rd()) + std::to_string(rd()));
        std::filesystem::create_directories(path);
    }
    ~TempDir() {
        std::error_code ec;
        std::filesystem::remove_all(path, ec);
    }
    std::string str() const { return path.string(); }
};

struct Harness {
    TempDir dir;
    std::unique_ptr<HeadlessPlatform> platform;
    std::unique_ptr<FrameLoop> loop;

    explicit Harness(std::uint64_t seed = 1, bool devmode = false) { start(seed, devmode); }

    // Writes a save file before the game starts.
    static void write_save(const TempDir& d, const std::string& text) {
        std::ofstream(d.path / "savedata.json", std::ios::binary) << text;
    }
    void start(std::uint64_t seed = 1, bool devmode = false) {
        load_catalog();
        if (!platform) {
            platform = std::make_unique<HeadlessPlatform>(dir.str());
            platform->echo_log = false;
        }
        GameOptions o;
        o.seed = seed;
        o.seeded = true;
        o.devmode = devmode;
        o.dev = &dev_hooks();
        if (loop) loop->restart(o);
        else loop = std::make_unique<FrameLoop>(*platform, o);
    }
    oControl& c() { return loop->game(); }

    // One frame; input edges set before it are seen by it.
    void step() { loop->step(); }
    void steps(int n) {
        for (int i = 0; i < n; ++i) step();
    }
    void move(double x, double y) { input_move(*platform, x, y); }
    void down() { input_down(*platform); }
    void up() { input_up(*platform); }
    // Press at a point for one frame and release on the next, as a finger does.
    void tap(double x, double y) {
        move(x, y);
        down();
        step();
        up();
        step();
    }
    void key(Key k) { input_key(*platform, k); }
    void type(const std::string& s) { input_text(*platform, s); }
    // Steps until the fade has settled (at most max frames).
    void settle(int max = 120) {
        for (int i = 0; i < max && (c().loading != 0 || c().screenA != c().screenA_to); ++i) step();
    }
    // A lesson step open in the overlay over the database screen (no screen input of its own),
    // its entry countdown run out.
    void open_lesson(int step) {
        c().player_name = "ANA";
        c().screenA_to = screen::database;
        settle();
        c().tutorial_progress = c().tutorial_progress_last = step;
        c().screenB = overlay::tutorial;
        steps(FPS / 4 + 1);
    }
    oButton* button(int id) { return find_button(c(), id); }
    bool playing(int snd) { return platform->sound_is_playing(snd); }
};

}  // namespace eco::test
