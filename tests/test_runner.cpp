// The headless runner as testers use it: the real binary, a script, a dump.
#include <gtest/gtest.h>

#include <SDL2/SDL_image.h>

#include <chrono>
#include <cstdlib>
#include <filesystem>
#include <thread>

#include <signal.h>
#include <sys/resource.h>
#include <sys/wait.h>
#include <unistd.h>
#include <filesystem>
#include <fstream>
#include <nlohmann/json.hpp>
#include <sstream>

#include "harness.h"
#include "platform/runner.h"
#include "platform/script.h"
#include "platform/data_index.h"
#include "core/utf8.h"

using namespace eco;
using eco::test::TempDir;

namespace {

// What one run left behind. rc is the raw status std::system returns, so 0 means a clean exit and
// a particular exit code needs WEXITSTATUS; -1 stands until the command has run. records holds one
// parsed JSON object per line of the dump, in the order written.
struct GameRun {
    int rc = -1;
    std::vector<nlohmann::json> records;
    std::string err;
};

// Writes the script, runs the binary through the shell and reads back its dump and standard error.
// The file names inside dir are fixed, so a second call with the same dir overwrites script, dump
// and errors but finds the save folder as the first run left it; tests of what carries over
// between runs rely on that, and tests that need a fresh start pass a new TempDir.
GameRun run_game(const std::string& script, const std::string& extra, const TempDir& dir) {
    const std::string s = (dir.path / "script.txt").string();
    const std::string d = (dir.path / "dump.jsonl").string();
    const std::string e = (dir.path / "stderr.txt").string();
    std::ofstream(s) << script;
    // The dummy audio driver lets the run go without a sound device. In a sanitizer build the leak
    // check would turn a good run's exit code into a failure, so it is turned off. The fixed seed
    // makes runs comparable.
    const std::string cmd = std::string("SDL_AUDIODRIVER=dummy ASAN_OPTIONS=detect_leaks=0 ") + ECO_GAME_BINARY +
                            " --script " + s + " --dump " + d + " --save-dir " + (dir.path / "save").string() +
                            " --seed 7 " + extra + " 2>" + e;
    GameRun r;
    r.rc = std::system(cmd.c_str());
    std::ifstream in(d);
    // A dump that was never written gives no records, and a line that is not valid JSON makes
    // parse throw, which fails the calling test. Callers check rc and the record count before they
    // index.
    std::string line;
    while (std::getline(in, line)) r.records.push_back(nlohmann::json::parse(line));
    std::ifstream ein(e);
    std::stringstream ss;
    ss << ein.rdbuf();
    r.err = ss.str();
    return r;
}

// The game binary with these arguments; its exit code and standard error.
std::pair<int, std::string> run_args(const std::string& args, const TempDir& dir, const std::string& env = "") {
    const std::string e = (dir.path / "stderr.txt").string();
    // env goes in after the fixed assignments and before the binary, so it may be another
    // assignment such as TMPDIR=... or a wrapping command such as "timeout 120", which hands the
    // environment on to the game.
    const std::string cmd = "SDL_AUDIODRIVER=dummy ASAN_OPTIONS=detect_leaks=0 " + env + " " + ECO_GAME_BINARY + " " +
                            args + " >/dev/null 2>" + e;
    const int rc = std::system(cmd.c_str());
    std::ifstream ein(e);
    std::stringstream ss;
    ss << ein.rdbuf();
    return {rc, ss.str()};
}

// Looks for a string in a JSON array such as a record's list of sounds; an empty list gives false.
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
    // Records follow the script's dumps: index 0 is frame 0, 1 is frame 31, 2 is frame 45, 3 is
    // frame 60, and 4 is the record written at the end of the run.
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

    // Frame 31 comes one frame after the tap: the target screen is already set, while the screen
    // itself is checked for the change at frame 60.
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
    // Started and stopped sounds are noted between records, so the stop may turn up in whichever
    // record follows it. Searching them all keeps the test free of the exact frame on which the
    // music ends.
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
        // The byte 0xFF can occur nowhere in UTF-8, so this save file holds a name that has to be
        // repaired before the log may quote it.
        std::ofstream(dir.path / "save" / "savedata.json") << "{\"play_name\":\"\xff\"}";
        // The string literals are split before B because B is a hex digit and would otherwise be
        // read into the escape. The script types three kinds of broken text: a byte that is never
        // valid, a two-byte lead (C3) with nothing after it, and ED A0 80, an encoded surrogate
        // that UTF-8 forbids.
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
        // The log shows the bad byte as four plain characters, a backslash, x, f and f. Which
        // record carries that line is left open, so all are searched.
        bool quoted_the_file = false;
        for (const auto& rec : r.records)
            for (const auto& line : rec["log"]) quoted_the_file |= line.get<std::string>().find("\\xff") != std::string::npos;
        EXPECT_TRUE(quoted_the_file) << r.records[0]["log"].dump();
        const std::string typed = r.records.back()["keyboard_string"];
        // EF BF BD is U+FFFD, the replacement character: the bad byte between A and B becomes one
        // such character and its neighbours stay.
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
    // Separate folders, so the second run cannot pick up a save or options left by the first; the
    // seed is the same because run_game passes it to both.
    TempDir a, b;
    const std::string script = "10 tap 960 972\n50 dump\n";
    const GameRun ra = run_game(script, "--headless", a), rb = run_game(script, "--headless", b);
    ASSERT_EQ(ra.records.size(), rb.records.size());
    // Takes its record by value, so erasing the log leaves the original whole. Everything else in
    // the record of frame 50 has to be equal.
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
    // The picture may load in another pixel layout. After conversion each pixel is four bytes,
    // which is what lets the loop below read it as a Uint32.
    SDL_Surface* rgba = SDL_ConvertSurfaceFormat(s, SDL_PIXELFORMAT_RGBA32, 0);
    ASSERT_NE(rgba, nullptr);
    // not blank: many different colours across the frame
    std::vector<Uint32> seen;
    const auto* px = static_cast<const Uint32*>(rgba->pixels);
    // A sparse grid is enough to tell a drawn title from a blank frame, and it keeps the linear
    // search through the colours seen so far short.
    for (int y = 0; y < rgba->h; y += 37)
        for (int x = 0; x < rgba->w; x += 41) {
            // pitch is the row length in bytes and may include padding, so rows are stepped by
            // pitch / 4 words and not by the width.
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
        "5 key enter\n"
        "6 key shift+tab\n"
        "7 keydown pad_rb\n"
        "8 stick -0.5 1\n",
        errors);
    ASSERT_TRUE(errors.empty());
    // The comment line and the blank line yield no event, so the eight lines give six and evs[0]
    // is the tap on the third line. Its args also show that the spaces before a trailing note are
    // dropped with it, while typed text keeps everything after the command.
    ASSERT_EQ(evs.size(), 6u);
    EXPECT_EQ(evs[0].frame, 3);
    EXPECT_EQ(evs[0].args, "10 20");
    EXPECT_EQ(evs[1].args, "HELLO # not a comment inside typed text");
    Key k;
    EXPECT_TRUE(key_from_name(evs[2].args, k));
    EXPECT_EQ(k, Key::Enter);
    EXPECT_TRUE(key_from_name(evs[3].args, k));
    EXPECT_EQ(k, Key::TabBack);
    EXPECT_TRUE(key_from_name(evs[4].args, k));
    EXPECT_EQ(k, Key::PadRightShoulder);
    // every key has a name the script takes back
    for (int i = 0; i < static_cast<int>(Key::Count); ++i) {
        // The round trip also proves the names distinct: if two keys shared one, the lookup would
        // return the same key for both and one of them would fail the comparison of numbers.
        EXPECT_TRUE(key_from_name(key_name(static_cast<Key>(i)), k)) << i;
        EXPECT_EQ(static_cast<int>(k), i);
    }
}

TEST(Runner, CommandLine) {
    struct Case {
        std::vector<std::string> args;
        bool ok;
    };
    // Besides unknown flags and missing values this pins the limits: a frame count may not be
    // negative, --switch takes "off" or a number, with 1.5 inside its range and 0.5 and 3.5
    // outside, and a window cannot be both windowed and fullscreen.
    const Case cases[] = {{{"--headless", "--frames", "10", "--seed", "5"}, true},
                          {{"--frames"}, false},
                          {{"--frames", "-3"}, false},
                          {{"--seed", "abc"}, false},
                          {{"--windowed", "--fullscreen"}, false},
                          {{"--bogus"}, false},
                          {{"--frame-stats"}, false},
                          {{"--switch", "1.5"}, true},
                          {{"--switch", "off"}, true},
                          {{"--switch", "0.5"}, false},
                          {{"--switch", "3.5"}, false},
                          {{"--switch", "fast"}, false},
                          {{"--reduced-motion", "on"}, true},
                          {{"--reduced-motion", "yes"}, false},
                          {{"--bot-hands", "keys"}, true},
                          {{"--bot-hands", "feet"}, false},
                          {{"--save-dir", "/tmp/x", "--script", "s", "--dump", "d", "--interactive"}, true}};
    for (const Case& c : cases) {
        // New options for each case, so that nothing set by one command line can influence how the
        // next is judged.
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

// The command line's switch and motion choices stay in the options file for later runs, and
// the runner's keys drive the keys' pointer through the state records.
TEST(Runner, AccessFlagsStayForTheNextRunAndKeysShowInTheRecords) {
    // One folder serves all three runs: the first sets the choices by flag, the second gives no
    // flags and must find them again, the third turns scanning off.
    TempDir dir;
    const GameRun first = run_game("10 dump\n", "--headless --switch 1.2 --reduced-motion on", dir);
    ASSERT_EQ(first.rc, 0) << first.err;
    // scanning: the ring is on something by itself, and the pointer with it
    const GameRun second = run_game("41 dump\n", "--headless", dir);
    ASSERT_EQ(second.rc, 0) << second.err;
    const nlohmann::json& kp = second.records.at(0)["key_pointer"];
    // An exact comparison of doubles: 1.2 has to survive being written to the options file, read
    // back and printed into the record without losing digits.
    EXPECT_EQ(kp["scan_seconds"], 1.2);
    EXPECT_EQ(kp["reduced_motion"], true);
    EXPECT_TRUE(kp["shown"]);
    ASSERT_TRUE(kp["ring"].is_object());
    EXPECT_EQ(kp["x"], kp["ring"]["x"]);
    EXPECT_FALSE(kp["targets"].empty());
    // the save file knows nothing of it
    std::ifstream in(dir.path / "save" / "savedata.json");
    std::stringstream ss;
    ss << in.rdbuf();
    EXPECT_EQ(ss.str().find("scan"), std::string::npos);

    // With scanning off, the right arrow is held from frame 25 to frame 40, and the pointer's
    // place is read one frame after the release. A scan time of 0 in the record stands for off.
    const GameRun off = run_game("25 keydown right\n40 keyup right\n41 dump\n", "--headless --switch off", dir);
    ASSERT_EQ(off.rc, 0) << off.err;
    const nlohmann::json& k2 = off.records.at(0)["key_pointer"];
    EXPECT_EQ(k2["scan_seconds"], 0);
    EXPECT_GT(k2["x"].get<double>(), 0);
    EXPECT_EQ(off.records.at(0)["button_last"], -4);
}

// --interactive takes the same keys, held keys and stick, and its records show the ring.
TEST(Runner, InteractiveKeysMoveTheRingAndThePointer) {
    TempDir dir;
    const std::string in = (dir.path / "in.txt").string(), out = (dir.path / "out.jsonl").string();
    // Commands here carry no frame numbers; time passes only with step. The stick is held for five
    // frames and then centred, since it keeps its position until told otherwise, and the second
    // dump is taken one frame later.
    std::ofstream(in) << "step 40\nkey tab\nstep\ndump\nkey shift+tab\nstick 1 0\nstep 5\nstick 0 0\nstep\ndump\nquit\n";
    const std::string cmd = std::string("SDL_AUDIODRIVER=dummy ASAN_OPTIONS=detect_leaks=0 ") + ECO_GAME_BINARY +
                            " --interactive --seed 3 --save-dir " + dir.str() + " <" + in + " >" + out + " 2>/dev/null";
    ASSERT_EQ(std::system(cmd.c_str()), 0);
    std::ifstream f(out);
    std::vector<nlohmann::json> rec;
    // Standard output is the record stream, so each line on it has to parse as JSON. Two dump
    // commands give exactly two records: quitting adds no closing one, unlike a run with --dump.
    for (std::string line; std::getline(f, line);) rec.push_back(nlohmann::json::parse(line));
    ASSERT_EQ(rec.size(), 2u);
    const nlohmann::json& a = rec[0]["key_pointer"];
    ASSERT_TRUE(a["ring"].is_object());
    EXPECT_EQ(a["x"], a["ring"]["x"]);
    EXPECT_EQ(rec[0]["button_last"], 4) << "the ring rests on play, and the game sees it hovered";
    // the stick moved the pointer off the ring, to the right
    EXPECT_TRUE(rec[1]["key_pointer"]["ring"].is_null());
    EXPECT_GT(rec[1]["key_pointer"]["x"].get<double>(), a["x"].get<double>());
}

TEST(Runner, BadInputIsRefusedWithAClearWord) {
    TempDir dir;
    const std::string save = " --save-dir " + (dir.path / "save").string();
    std::filesystem::create_directories(dir.path / "folder");
    struct Case {
        const char* what;
        std::string script;  // empty: no script file
        std::string args;
        const char* says;
    };
    // Several cases get past a plain number parser and need a rule of their own. The first frame,
    // 2^63 - 2, still fits a signed 64-bit integer, so only a limit on the range can refuse it;
    // "inf" is a number to the C library but not a place on the canvas; and shift alone is no key,
    // though shift+tab is one.
    const Case cases[] = {
        {"frame near 2^63", "9223372036854775806 tap 1 2\n", "", "too big"},
        {"tap with words", "5 tap x y\n", "", "two numbers"},
        {"tap with one number", "5 tap 10\n", "", "two numbers"},
        {"move with infinity", "5 move inf 3\n", "", "two numbers"},
        {"keyboard with a word", "5 keyboard high\n", "", "one number"},
        {"unknown key", "5 key jump\n", "", "key name"},
        {"held key unknown", "5 keydown shift\n", "", "key name"},
        {"stick past its travel", "5 stick 2 0\n", "", "from -1 to 1"},
        {"stick with one number", "5 stick 0.5\n", "", "two numbers"},
        {"shot without a file", "5 shot\n", "", "file name"},
        {"up with arguments", "5 up 3\n", "", "takes nothing"},
        {"empty save folder", "", "--headless --frames 1 --save-dir \"\"", "not an empty one"},
        {"empty dump", "", "--headless --frames 1 --dump \"\"" + save, "not an empty one"},
        {"script is a folder", "", "--headless --script " + (dir.path / "folder").string() + save,
         "not a readable file"},
        {"script missing", "", "--headless --script " + (dir.path / "nothing").string() + save, "no such file"},
    };
    for (const Case& k : cases) {
        // A case with a script text is run from a file with the usual arguments; a case without
        // one brings its whole command line in args.
        std::string args = k.args;
        if (!k.script.empty()) {
            std::ofstream(dir.path / "s.txt") << k.script;
            args = "--headless --script " + (dir.path / "s.txt").string() + save;
        }
        const auto [rc, err] = run_args(args, dir);
        EXPECT_NE(rc, 0) << k.what;
        EXPECT_NE(err.find(k.says), std::string::npos) << k.what << ": " << err;
        // The undefined behaviour sanitizer prints "runtime error", so in such a build an overflow
        // on the way to the refusal fails the test even though the exit code and the message are
        // right.
        EXPECT_EQ(err.find("runtime error"), std::string::npos) << k.what << ": " << err;
    }
}

TEST(Runner, AKilledAutoplayFolderIsRemovedAtTheNextStart) {
    TempDir tmp;
    // A private temporary folder keeps demos running elsewhere on the machine out of the count.
    const std::string env = "TMPDIR=" + tmp.str();
    auto folders = [&] {
        std::vector<std::string> out;
        for (const auto& e : std::filesystem::directory_iterator(tmp.path))
            if (e.path().filename().string().rfind("ecocaptain-autoplay-", 0) == 0) out.push_back(e.path().string());
        return out;
    };
    // Forked and executed directly, not through a shell, so that kid is the game's own process id
    // and the kill reaches the game itself.
    const pid_t kid = ::fork();
    ASSERT_GE(kid, 0);
    if (kid == 0) {
        ::setenv("TMPDIR", tmp.str().c_str(), 1);
        ::setenv("SDL_AUDIODRIVER", "dummy", 1);
        ::setenv("ASAN_OPTIONS", "detect_leaks=0", 1);
        std::freopen("/dev/null", "w", stderr);
        ::execl(ECO_GAME_BINARY, ECO_GAME_BINARY, "--autoplay", "--headless", static_cast<char*>(nullptr));
        ::_exit(127);
    }
    // however slowly it starts: until its folder is there (or it ended without one)
    bool ended = false;
    // waitpid with WNOHANG returns 0 while the child runs and its id once it has ended. ended
    // remembers that the child has already been collected, after which its id must not be
    // signalled or waited for again.
    while (folders().empty() && !(ended = ::waitpid(kid, nullptr, WNOHANG) == kid))
        std::this_thread::sleep_for(std::chrono::milliseconds(20));
    // SIGKILL cannot be caught, so the game gets no chance to tidy up. The wait matters too: until
    // it is collected, a dead child keeps its process id and could still look alive to a check by
    // id.
    if (!ended) {
        ::kill(kid, SIGKILL);
        ::waitpid(kid, nullptr, 0);
    }
    ASSERT_EQ(folders().size(), 1u) << "the killed demo left its folder";
    // One of a demo still running is left alone.
    const auto live = tmp.path / ("ecocaptain-autoplay-" + std::to_string(::getpid()) + "-1");
    // The folder is named after this test's own process, which is certainly alive during the next
    // run, so it stands for a demo still playing.
    std::filesystem::create_directories(live);
    TempDir work;
    const auto [rc, err] = run_args("--autoplay --headless --frames 5", work, env);
    EXPECT_EQ(rc, 0) << err;
    // Just the live folder is left: the killed demo's was removed at the start of this run, and
    // this run's own is gone by its end.
    EXPECT_EQ(folders(), std::vector<std::string>{live.string()});
}

TEST(Runner, TypedTextAndSoundNotesStayBounded) {
    // A window never writes state records, so nothing else empties these.
    HeadlessPlatform p(TempDir().str());
    // 5,002 bytes ending in a two-byte character; typed 2,000 times that makes about 10 MB, far
    // more than may be kept.
    const std::string chunk = std::string(5000, 'A') + "\xC3\xA9";
    for (int i = 0; i < 2000; ++i) p.type_text(chunk);
    EXPECT_LE(p.keyboard_string().size(), PlatformBase::kTypedMax);
    EXPECT_GT(p.keyboard_string().size(), 0u);
    p.keyboard_string().clear();
    for (int i = 0; i < 600; ++i) p.type_text("\xC3\xA9");  // two bytes each: never cut in half
    EXPECT_EQ(p.keyboard_string().size() % 2, 0u);
    // 600 characters of two bytes are 1,200 bytes. Filling the text exactly to the limit requires
    // a limit that is even and no more than 1,200; with another value this check has to change
    // with it.
    EXPECT_EQ(p.keyboard_string().size(), PlatformBase::kTypedMax);
    for (int i = 0; i < 100000; ++i) {
        p.sound_play(snd_click, false);
        p.sound_stop(snd_click);
    }
    EXPECT_LE(p.take_started().size(), PlatformBase::kSoundNotesMax);
    EXPECT_LE(p.take_stopped().size(), PlatformBase::kSoundNotesMax);
}

TEST(Runner, AClosedWindowEndsTheGameAtOnceEvenWithASlowSoundDevice) {
    // SDL's disk sound device sleeps between buffers (here ten minutes), and closing it waits for
    // that sleep: a tidy teardown kept the process alive long after the window had gone. The quit
    // SDL makes of SIGTERM is the one the close box sends. A game that waits for the device ends
    // only after minutes, one that does not within a second or two: the minute allowed tells them
    // apart on a machine however busy.
    TempDir tmp;
    const auto err_file = tmp.path / "stderr.txt";
    // The game is started directly so that SIGTERM goes to it and not to a shell, and its exit
    // status can be read without one in between.
    const pid_t kid = ::fork();
    ASSERT_GE(kid, 0);
    if (kid == 0) {
        ::setenv("TMPDIR", tmp.str().c_str(), 1);  // the demo's own save folder goes here
        ::setenv("SDL_VIDEODRIVER", "dummy", 1);
        ::setenv("SDL_AUDIODRIVER", "disk", 1);
        ::setenv("SDL_DISKAUDIOFILE", "/dev/null", 1);
        ::setenv("SDL_DISKAUDIODELAY", "600000", 1);
        ::setenv("ASAN_OPTIONS", "detect_leaks=0", 1);
        // 126 marks a log file that could not be opened, and 127 below a binary that could not be
        // started, so the two can be told apart from the game's own exit.
        if (!std::freopen(err_file.c_str(), "w", stderr)) ::_exit(126);
        ::execl(ECO_GAME_BINARY, ECO_GAME_BINARY, "--windowed", "--autoplay", static_cast<char*>(nullptr));
        ::_exit(127);
    }
    // Reads the whole file anew at each call, since the child keeps adding to it.
    auto log = [&] {
        std::ifstream in(err_file);
        std::stringstream ss;
        ss << in.rdbuf();
        return ss.str();
    };
    // the frame loop is running once the first frame is on show
    while (log().find("first frame presented") == std::string::npos && ::waitpid(kid, nullptr, WNOHANG) == 0)
        std::this_thread::sleep_for(std::chrono::milliseconds(20));
    // The loop above also ends when the child dies early. This check then stops the test, with the
    // log, before a signal is sent to a process id that has already been collected.
    ASSERT_NE(log().find("first frame presented"), std::string::npos) << log();
    ::kill(kid, SIGTERM);
    const auto deadline = std::chrono::steady_clock::now() + std::chrono::minutes(1);
    int status = 0;
    pid_t ended = 0;
    while ((ended = ::waitpid(kid, &status, WNOHANG)) == 0 && std::chrono::steady_clock::now() < deadline)
        std::this_thread::sleep_for(std::chrono::milliseconds(20));
    if (ended == 0) {
        ::kill(kid, SIGKILL);
        ::waitpid(kid, &status, 0);
        FAIL() << "still running a minute after the quit: the sound device's sleep holds it\n" << log();
    }
    // A process killed by the signal would make WIFEXITED false. Exit code 0 shows that the signal
    // was taken as a request to quit and the game ended by itself.
    EXPECT_TRUE(WIFEXITED(status) && WEXITSTATUS(status) == 0) << log();
    // Ending at once must not skip the clean-up: the demo's save folder was made in this folder
    // and has to be gone.
    for (const auto& e : std::filesystem::directory_iterator(tmp.path))
        EXPECT_EQ(e.path().filename(), "stderr.txt") << "left behind: " << e.path();
}

TEST(Runner, ManyTapsOnOneFrameAreOneTap) {
    // 200,000 taps at the play button on one frame: one press, one release on the next frame,
    // handled in one pass (they once took a pass each over all the others).
    TempDir dir;
    std::string script;
    // 17 bytes a line, so a script of about 3.4 MB; the cost of reading it and of gathering events
    // that share a frame both count here.
    for (int i = 0; i < 200000; ++i) script += "30 tap 960 723.6\n";
    script += "31 dump\n60 dump\n";
    const GameRun r = run_game(script, "--headless", dir);
    ASSERT_EQ(r.rc, 0) << r.err.substr(0, 400);
    ASSERT_EQ(r.records.size(), 3u);
    EXPECT_EQ(r.records[0]["screenA_to"], 1);
    EXPECT_EQ(r.records[1]["screenA"], 1) << "the release on frame 31 let the fade run to the lobby";
}

TEST(Runner, ScriptErrorsAreShownEscapedAndCutShort) {
    TempDir dir;
    const std::string save = " --save-dir " + (dir.path / "save").string();
    struct Case {
        const char* what;
        std::string script;
    };
    // Each script puts its bad bytes in a different place, the command, the arguments or the frame
    // number, because the message may quote any of them.
    const Case cases[] = {
        {"terminal title", "5 \x1b]0;owned\x07\n"},
        {"clear screen in arguments", "5 tap \x1b[2J 1\n"},
        {"escape in a frame number", "\x1b[2J tap 1 2\n"},
        {"malformed UTF-8", "5 tap \xff\xfe 1\n"},
        {"a huge word", "5 tap " + std::string(10 * 1024 * 1024, 'x') + " 1\n"},
    };
    for (const Case& k : cases) {
        std::ofstream(dir.path / "s.txt", std::ios::binary) << k.script;
        const auto [rc, err] = run_args("--headless --script " + (dir.path / "s.txt").string() + save, dir);
        // Exit code 2 is a refused script; outputs that cannot be written give 1 and damaged data
        // gives 3 in the tests below.
        EXPECT_EQ(WEXITSTATUS(rc), 2) << k.what;
        EXPECT_NE(err.find("line 1"), std::string::npos) << k.what << ": " << err.substr(0, 200);
        EXPECT_EQ(err.find('\x1b'), std::string::npos) << k.what << ": an escape reached the terminal";
        // Cutting a long word short or quoting malformed bytes must not leave half a character in
        // the message.
        EXPECT_TRUE(eco::utf8::valid(err)) << k.what;
        // The 10 MB word shows the limit at work: the message names the line and quotes no more
        // than a short piece of it.
        EXPECT_LT(err.size(), 600u) << k.what;
    }
}

TEST(Runner, OutputsThatCannotBeWrittenAreRefusedAtOnce) {
    TempDir dir;
    std::ofstream(dir.path / "a-file") << "x";
    const std::string file = (dir.path / "a-file").string();
    const std::string save = " --save-dir " + (dir.path / "save").string();
    struct Case {
        const char* what;
        std::string args;
        const char* says;
    };
    // Each would otherwise play on for minutes (the tour, a long run) before failing, or exit 0.
    std::ofstream(dir.path / "dump-at-0.txt") << "0 dump\n";
    // /dev/full can be opened but refuses what is written to it, so these failures appear at the
    // write and not when the dump is opened. The huge frame counts make a run that overlooks the
    // failure last until the timeout.
    const Case cases[] = {
        // a record that cannot be written stops the run where it fails, and the end's too
        {"dump to a full disk", "--headless --frames 100000000 --dump /dev/full --script " + (dir.path / "dump-at-0.txt").string() + save, "cannot write dump"},
        {"only the closing record", "--headless --frames 10 --dump /dev/full" + save, "cannot write dump"},
        {"save folder is a file", "--headless --frames 100000000 --save-dir " + file, "save folder"},
        {"tour into a file", "--tour " + file + save, "tour"},
    };
    for (const Case& k : cases) {
        const auto t0 = std::chrono::steady_clock::now();
        // timeout ends a stuck run after 120 seconds with code 124, which the check for 1 then
        // reports, so the test cannot hang.
        const auto [rc, err] = run_args(k.args, dir, "timeout 120");
        const double s = std::chrono::duration<double>(std::chrono::steady_clock::now() - t0).count();
        EXPECT_EQ(WEXITSTATUS(rc), 1) << k.what << ": " << err;
        EXPECT_NE(err.find(k.says), std::string::npos) << k.what << ": " << err;
        EXPECT_LT(s, 60) << k.what << ": not refused at once";
    }
    // If the game had opened the file for writing and emptied it, sgetc would return end of file
    // and not x.
    EXPECT_EQ(std::ifstream(file).rdbuf()->sgetc(), 'x') << "the file is left as it was";
}

// A copy of the build whose data folder is hard-linked, so one test may spoil its files without
// touching the build's: a spoiled file is removed first and written anew as a link of its own.
struct CopiedBuild {
    // Declared first because bin and data are built from its path, and members are initialised in
    // the order of declaration.
    TempDir dir;
    std::filesystem::path bin = dir.path / "ecocaptain";
    std::filesystem::path data = dir.path / "assets";
    CopiedBuild() {
        namespace fs = std::filesystem;
        // The game is copied next to its own assets folder, and the tests expect its messages to
        // name that folder: the data is found from where the binary lies.
        fs::copy_file(ECO_GAME_BINARY, bin);
        fs::copy(fs::path(ECO_GAME_BINARY).parent_path() / "assets", data,
                 fs::copy_options::recursive | fs::copy_options::create_hard_links);
    }
    static std::string read(const std::filesystem::path& p) {
        std::ifstream in(p, std::ios::binary);
        return std::string((std::istreambuf_iterator<char>(in)), std::istreambuf_iterator<char>());
    }
    // Writing through the existing name would empty the one file that both folders share, so the
    // name is removed before the new bytes are written.
    void replace(const std::filesystem::path& file, const std::string& bytes) const {
        std::filesystem::remove(file);
        std::ofstream(file, std::ios::binary) << bytes;
    }
    struct Ran {
        int rc;
        std::string err;
        double seconds;
    };
    // The copy run with ENV before it, under `timeout SECONDS`; standard error kept.
    Ran run(const std::string& env, int timeout, const std::string& args) const {
        // env is joined straight onto the word timeout, so a value that is not empty must end in a
        // space. rc is the raw status here as well, and a run stopped by timeout gives exit code
        // 124.
        const auto t0 = std::chrono::steady_clock::now();
        const std::string err_file = (dir.path / "err.txt").string();
        const int rc = std::system(("ASAN_OPTIONS=detect_leaks=0 SDL_AUDIODRIVER=dummy " + env + "timeout " +
                                    std::to_string(timeout) + " " + bin.string() + " " + args + " --save-dir " +
                                    (dir.path / "save").string() + " 2>" + err_file)
                                       .c_str());
        const double s = std::chrono::duration<double>(std::chrono::steady_clock::now() - t0).count();
        return {rc, read(err_file), s};
    }
};

TEST(Runner, ADamagedDataFileIsRefusedWithExitCode3) {
    // One file of a copy of the build spoiled at a time.
    namespace fs = std::filesystem;
    const CopiedBuild build;
    const fs::path& data = build.data;
    // Takes whichever atlas file the directory lists first. With none there the name is empty, and
    // the check at the top of the loop stops the test.
    auto page = [&] {
        for (const auto& e : fs::directory_iterator(data / "atlas")) return fs::relative(e.path(), data).string();
        return std::string();
    }();
    // a PNG header claiming 30000 x 30000 under a WebP name, padded to nothing like the real size
    std::string huge("\x89PNG\r\n\x1a\n\0\0\0\x0dIHDR\0\0\x75\x30\0\0\x75\x30", 24);
    struct Case {
        const char* what;
        std::string file;
        std::function<std::string(const std::string&)> spoil;
    };
    // The change to voice.json and the one to catalog.json keep the file's length (14 characters
    // replaced by 14), so the size alone cannot reveal them. Where a text is searched for and not
    // found, replace throws, and the test fails instead of running on unspoiled data.
    const Case cases[] = {
        {"a font cut to 2,000 bytes", "fonts/Dosis-Bold.otf", [](const std::string& s) { return s.substr(0, 2000); }},
        {"a wrong type in sounds.json", "sounds/sounds.json",
         [](std::string s) { return s.replace(s.find("\"samples\": "), 11, "\"samples\":\"x\","); }},
        {"voice.json one byte changed", "voice/voice.json", [](std::string s) { return s[40] ^= 1, s; }},
        {"a picture header claiming 30000 x 30000", page, [&](const std::string&) { return huge; }},
        {"a sprite entry deleted from catalog.json", "catalog.json",
         [](std::string s) { return s.replace(s.find("\"spr_btn_back\""), 14, "\"spr_btn_xxxx\""); }},
    };
    for (const Case& k : cases) {
        ASSERT_FALSE(k.file.empty()) << k.what;
        const fs::path victim = data / k.file;
        // The good bytes are kept and put back at the end of each round, so a run has just one
        // damaged file and the message can be held to its name.
        const std::string good = CopiedBuild::read(victim);
        build.replace(victim, k.spoil(good));
        const auto [rc, err, s] = build.run("", 60, "--headless --frames 100");
        EXPECT_EQ(WEXITSTATUS(rc), 3) << k.what << ": " << err;
        EXPECT_NE(err.find(data.string()), std::string::npos) << k.what << ": " << err;
        EXPECT_NE(err.find(k.file), std::string::npos) << k.what << ": " << err;
        EXPECT_EQ(std::count(err.begin(), err.end(), '\n'), 1) << k.what << ": one line\n" << err;
        EXPECT_LT(s, 30) << k.what;
        build.replace(victim, good);
    }
}

TEST(Runner, APictureWhoseHeaderDisagreesWithTheCatalogueIsNeverDecoded) {
    // Every picture of a copy of the build replaced by a small PNG whose header claims
    // 30000 x 30000, with an index that agrees (as if damaged after the start's check): each is
    // refused from its header, so the title costs no gigabytes and no seconds.
    namespace fs = std::filesystem;
    const CopiedBuild build;
    const fs::path& data = build.data;
    // The CRC-32 that PNG chunks carry, worked out bit by bit. 0 - (c & 1) is all ones when the
    // low bit is set and zero otherwise, so the polynomial is mixed in just for a set bit. With a
    // wrong sum the header could be turned down for that and not for its size.
    auto crc32 = [](std::string_view s) {
        std::uint32_t c = 0xFFFFFFFF;
        for (unsigned char b : s) {
            c ^= b;
            for (int k = 0; k < 8; ++k) c = (c >> 1) ^ (0xEDB88320 & (0 - (c & 1)));
        }
        return ~c;
    };
    // Four bytes, highest first, as PNG stores its numbers: 30000 is 0x7530 and becomes 00 00 75
    // 30.
    auto be = [](std::uint32_t v) {
        std::string out;
        for (int s = 24; s >= 0; s -= 8) out += static_cast<char>((v >> s) & 0xFF);
        return out;
    };
    // The length 5 is given because the literal contains zero bytes, at which it would otherwise
    // end. Two sizes of four bytes and these five make the 13 that be(13) announces; the sum
    // covers the chunk's name and data but not that length.
    const std::string ihdr = "IHDR" + be(30000) + be(30000) + std::string("\x08\x06\0\0\0", 5);
    const std::string png = std::string("\x89PNG\r\n\x1a\n", 8) + be(13) + ihdr + be(crc32(ihdr)) + be(0) + "IDAT" +
                            be(crc32("IDAT")) + std::string(5800, '\0');
    std::string index;
    {
        std::ifstream in(data / "index.txt");
        std::string line;
        while (std::getline(in, line)) {
            // A line is path, size and SHA-256 with tabs between. Entries that are not pictures
            // are carried over unchanged, and picture entries get the new file's size and hash, so
            // the check at the start finds nothing amiss.
            const std::string path = line.substr(0, line.find('\t'));
            const bool picture = path.rfind("atlas/", 0) == 0 || path.rfind("sprites/", 0) == 0;
            if (picture) {
                build.replace(data / path, png);
                line = path + "\t" + std::to_string(png.size()) + "\t" + sha256_hex(png);
            }
            index += line + "\n";
        }
    }
    build.replace(data / "index.txt", index);
    const auto [rc, err, s] = build.run("SDL_VIDEODRIVER=dummy ", 120, "--offscreen --frames 20");
    // Covers children already waited for, and gives the largest of them, not their sum; runs by
    // earlier tests in the same process count as well.
    rusage ru{};
    ::getrusage(RUSAGE_CHILDREN, &ru);
    // Unlike a file that fails the check at the start, a picture refused later does not end the
    // game: it is logged as missing and the run finishes normally.
    EXPECT_EQ(WEXITSTATUS(rc), 0) << err.substr(0, 600);
    EXPECT_NE(err.find("picture missing"), std::string::npos) << err.substr(0, 600);
    // Linux gives ru_maxrss in kilobytes, so this is in megabytes. One picture of 30000 x 30000 at
    // four bytes a pixel would take 3.6 GB, well over the limit, so decoding even one of them in
    // full would show.
    EXPECT_LT(ru.ru_maxrss / 1024, 1500) << "MB at most in the run";
    EXPECT_LT(s, 60);
}
