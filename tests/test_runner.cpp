// The headless runner as testers use it: the real binary, a script, a dump.
#include <gtest/gtest.h>

#include <SDL2/SDL_image.h>

#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <nlohmann/json.hpp>
#include <sstream>

#include "harness.h"
#include "platform/runner.h"
#include "platform/script.h"

using namespace eco;
using eco::test::TempDir;

namespace {

struct GameRun {
    int rc = -1;
    std::vector<nlohmann::json> records;
    std::string err;
};

GameRun run_game(const std::string& script, const std::string& extra, const TempDir& dir) {
    const std::string s = (dir.path / "script.txt").string();
    const std::string d = (dir.path / "dump.jsonl").string();
    const std::string e = (dir.path / "stderr.txt").string();
    std::ofstream(s) << script;
    const std::string cmd = std::string("SDL_AUDIODRIVER=dummy ASAN_OPTIONS=detect_leaks=0 ") + ECO_GAME_BINARY +
                            " --script " + s + " --dump " + d + " --save-dir " + (dir.path / "save").string() +
                            " --seed 7 " + extra + " 2>" + e;
    GameRun r;
    r.rc = std::system(cmd.c_str());
    std::ifstream in(d);
    std::string line;
    while (std::getline(in, line)) r.records.push_back(nlohmann::json::parse(line));
    std::ifstream ein(e);
    std::stringstream ss;
    ss << ein.rdbuf();
    r.err = ss.str();
    return r;
}

bool has(const nlohmann::json& list, const char* name) {
    for (const auto& v : list)
        if (v == name) return true;
    return false;
}

}  // namespace

TEST(Runner, TitleToLobbyWithItsMusic) {
    TempDir dir;
    const GameRun r = run_game(
        "# title, then the play button\n"
        "0 dump\n"
        "30 tap 960 723.6\n"
        "31 dump\n"
        "45 dump\n"
        "60 dump\n",
        "--headless", dir);
    ASSERT_EQ(r.rc, 0) << r.err;
    ASSERT_EQ(r.records.size(), 5u);  // four asked for and the closing one
    const auto& first = r.records[0];
    EXPECT_EQ(first["frame"], 0);
    EXPECT_EQ(first["screenA"], 0);
    EXPECT_EQ(first["loading"], first["fadeMax"].get<int>() - 1);
    EXPECT_EQ(first["counts"]["oButton"], 2);
    EXPECT_TRUE(has(first["sounds"]["started"], "music_mainmenu"));
    EXPECT_EQ(first["buttons"].size(), 2u);
    EXPECT_TRUE(first["buttons"][0].contains("screenLevel"));
    EXPECT_EQ(first["stage_life"], NONE);

    const auto& pressed = r.records[1];
    EXPECT_EQ(pressed["screenA_to"], 1);
    EXPECT_TRUE(has(pressed["sounds"]["started"], "snd_click"));

    const auto& lobby = r.records[3];
    EXPECT_EQ(lobby["screenA"], 1);
    EXPECT_TRUE(has(lobby["sounds"]["playing"], "music_lobby"));
    EXPECT_FALSE(has(lobby["sounds"]["playing"], "music_mainmenu"));
    // the guide introduces himself, listed beside the music under a name of its own
    EXPECT_TRUE(has(lobby["sounds"]["playing"], "voice_step_1"));
    bool stopped_title_music = false;
    for (std::size_t i = 1; i < r.records.size(); ++i)
        stopped_title_music |= has(r.records[i]["sounds"]["stopped"], "music_mainmenu");
    EXPECT_TRUE(stopped_title_music);
}

// Bytes that are not UTF-8, from the save file and typed on the title and in the lobby, reach the
// log and the state records repaired, in every mode, and never end the run.
TEST(Runner, BrokenTextNeverBreaksTheRecords) {
    for (const char* mode : {"--headless", "--offscreen"}) {
        SCOPED_TRACE(mode);
        TempDir dir;
        std::filesystem::create_directories(dir.path / "save");
        std::ofstream(dir.path / "save" / "savedata.json") << "{\"play_name\":\"\xff\"}";
        const GameRun r = run_game(
            "5 text A\xff" "B\xc3\n"
            "10 dump\n"
            "30 tap 960 723.6\n"
            "80 text \xed\xa0\x80\n"
            "90 dump\n",
            mode, dir);
        ASSERT_EQ(r.rc, 0) << r.err;  // every record parsed: nlohmann refuses malformed UTF-8
        ASSERT_EQ(r.records.size(), 3u);
        EXPECT_EQ(r.records[1]["screenA"], 1);
        bool quoted_the_file = false;
        for (const auto& rec : r.records)
            for (const auto& line : rec["log"]) quoted_the_file |= line.get<std::string>().find("\\xff") != std::string::npos;
        EXPECT_TRUE(quoted_the_file) << r.records[0]["log"].dump();
        const std::string typed = r.records.back()["keyboard_string"];
        EXPECT_NE(typed.find("A\xEF\xBF\xBD" "B"), std::string::npos) << typed;
    }
}

TEST(Runner, BadScriptsAreRefusedWithTheLine) {
    TempDir dir;
    const GameRun r = run_game("0 dump\nxx tap 1 2\n5 jump 3\n", "--headless", dir);
    EXPECT_NE(r.rc, 0);
    EXPECT_NE(r.err.find("line 2"), std::string::npos);
    EXPECT_NE(r.err.find("line 3"), std::string::npos);
}

TEST(Runner, SameSeedSameRun) {
    TempDir a, b;
    const std::string script = "10 tap 960 972\n50 dump\n";
    const GameRun ra = run_game(script, "--headless", a), rb = run_game(script, "--headless", b);
    ASSERT_EQ(ra.records.size(), rb.records.size());
    auto strip = [](nlohmann::json j) {
        j.erase("log");
        return j;
    };
    EXPECT_EQ(strip(ra.records[0]), strip(rb.records[0]));
}

TEST(Runner, OffscreenShotIsARealPicture) {
    TempDir dir;
    const std::string shot = (dir.path / "title.png").string();
    const GameRun r = run_game("200 shot " + shot + "\n", "--offscreen --frames 240", dir);
    ASSERT_EQ(r.rc, 0) << r.err;
    SDL_Surface* s = IMG_Load(shot.c_str());
    ASSERT_NE(s, nullptr) << r.err;
    EXPECT_EQ(s->w, CANVAS_W);
    EXPECT_EQ(s->h, CANVAS_H);
    SDL_Surface* rgba = SDL_ConvertSurfaceFormat(s, SDL_PIXELFORMAT_RGBA32, 0);
    ASSERT_NE(rgba, nullptr);
    // not blank: many different colours across the frame
    std::vector<Uint32> seen;
    const auto* px = static_cast<const Uint32*>(rgba->pixels);
    for (int y = 0; y < rgba->h; y += 37)
        for (int x = 0; x < rgba->w; x += 41) {
            const Uint32 v = px[y * (rgba->pitch / 4) + x];
            if (std::find(seen.begin(), seen.end(), v) == seen.end()) seen.push_back(v);
        }
    EXPECT_GT(seen.size(), 5u);
    SDL_FreeSurface(rgba);
    SDL_FreeSurface(s);
}

TEST(Runner, ScriptParsing) {
    std::vector<std::string> errors;
    const auto evs = parse_script(
        "# a comment\n"
        "\n"
        "3 tap 10 20   # trailing note\n"
        "4 text HELLO # not a comment inside typed text\n"
        "5 key enter\n",
        errors);
    ASSERT_TRUE(errors.empty());
    ASSERT_EQ(evs.size(), 3u);
    EXPECT_EQ(evs[0].frame, 3);
    EXPECT_EQ(evs[0].args, "10 20");
    EXPECT_EQ(evs[1].args, "HELLO # not a comment inside typed text");
    Key k;
    EXPECT_TRUE(key_from_name(evs[2].args, k));
    EXPECT_EQ(k, Key::Enter);
}

TEST(Runner, CommandLine) {
    struct Case {
        std::vector<std::string> args;
        bool ok;
    };
    const Case cases[] = {{{"--headless", "--frames", "10", "--seed", "5"}, true},
                          {{"--frames"}, false},
                          {{"--frames", "-3"}, false},
                          {{"--seed", "abc"}, false},
                          {{"--windowed", "--fullscreen"}, false},
                          {{"--bogus"}, false},
                          {{"--frame-stats"}, false},
                          {{"--save-dir", "/tmp/x", "--script", "s", "--dump", "d", "--interactive"}, true}};
    for (const Case& c : cases) {
        RunOptions o;
        std::string err;
        EXPECT_EQ(parse_args(c.args, o, err), c.ok) << (c.args.empty() ? "" : c.args[0]) << " " << err;
    }
    RunOptions o;
    std::string err;
    ASSERT_TRUE(parse_args({"--seed", "42", "--frames", "9"}, o, err));
    EXPECT_TRUE(o.seeded);
    EXPECT_EQ(o.seed, 42u);
    EXPECT_EQ(o.frames, 9);
}
