// Presses anywhere at any time, odd typed text and stray keys: the game never crashes, never
// loses its progress and keeps answering.
#include <gtest/gtest.h>

#include <filesystem>
#include <fstream>
#include <nlohmann/json.hpp>
#include <set>
#include <sstream>

#include "campaign/save.h"
#include "core/rng.h"
#include "harness.h"

using namespace eco;
using eco::test::Harness;

namespace {

// Bytes a keyboard, a paste or a broken input method might deliver.
const char* const kOddText[] = {"a",  "Z", "ß",          "ÿ",   "\xC3",     "\xFF\xFE", "\x01\x02", "\t",
                                "\n", " ", "😀",         "日本", "\xE2\x80\x8B", "Ω",       "%s%n",    "../../x",
                                "\"}", "\\", "AAAAAAAAAAAAAAAAAAAAAAAAAAAAAAAAAAAAAAAAAAAA"};

// Returns the screens the storm went through, so a test can tell it reached past the title.
std::set<int> monkey(Harness& h, Rng& r, int frames) {
    std::set<int> seen;
    for (int i = 0; i < frames; ++i) {
        seen.insert(h.c().screenA * 100 + h.c().screenB);
        switch (r.irandom_range(0, 9)) {
            case 0:
            case 1: h.move(r.random_range(-200, 2120), r.random_range(-200, 1280)); break;
            case 2: h.down(); break;
            case 3: h.up(); break;
            case 4: h.type(kOddText[r.irandom_range(0, std::size(kOddText) - 1)]); break;
            case 5: h.key(static_cast<Key>(r.irandom_range(0, static_cast<int>(Key::Count) - 1))); break;
            case 6: h.c().system_event_keyboard(r.random_range(-100, 900)); break;
            default: break;
        }
        h.step();
    }
    return seen;
}

}  // namespace

TEST(Monkey, RandomInputEverywhereNeverBreaksTheGame) {
    for (std::uint64_t seed : {1u, 2u, 3u}) {
        Harness h(seed);
        Rng r(seed * 7919);
        const std::set<int> seen = monkey(h, r, 6000);
        EXPECT_GE(seen.size(), 4u) << "seed " << seed << ": the storm should reach screens and overlays past the title";
        // still a live game on a real screen, with a sane save if one was written
        const int s = h.c().screenA;
        EXPECT_TRUE(s == 0 || s == 1 || s == 2 || s == 3 || s == 4 || s == 5 || s == 6 || s == 8) << s;
        const auto file = h.dir.path / "savedata.json";
        if (std::filesystem::exists(file)) {
            std::ifstream in(file);
            std::stringstream ss;
            ss << in.rdbuf();
            const auto j = nlohmann::json::parse(ss.str(), nullptr, false);
            ASSERT_TRUE(j.is_object()) << "seed " << seed;
            EXPECT_TRUE(j["play_name"].is_string());
            EXPECT_TRUE(is_clean_utf8(j["play_name"].get<std::string>())) << "seed " << seed;
        }
        EXPECT_TRUE(is_clean_utf8(h.c().player_name)) << "seed " << seed;
    }
}

TEST(Monkey, ProgressSurvivesAStormOfPresses) {
    Harness h(5);
    h.c().player_name = "ROBIN";
    h.c().tutorial_progress = h.c().tutorial_progress_last = 56;
    h.c().stage_status_asia = {2, 2, 2, 1, 0, 0, 0, 0, 0};
    h.c().star_progress_asia = {3, 2, 1, 0, 0, 0, 0, 0, 0};
    Rng r(99);
    const std::set<int> seen = monkey(h, r, 6000);
    std::string where;
    for (int v : seen) where += std::to_string(v) + " ";
    RecordProperty("screens", where);
    // only wins can change progress, and then only forward
    const StageList& st = h.c().stage_status_asia;
    const StageList& sp = h.c().star_progress_asia;
    for (std::size_t i = 0; i < 3; ++i) {
        EXPECT_EQ(st[i], 2) << i;
        EXPECT_GE(sp[i], (StageList{3, 2, 1, 0, 0, 0, 0, 0, 0})[i]) << i;
    }
    EXPECT_GE(st[3], 1);
}
