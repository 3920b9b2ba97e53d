// Developer mode: its keys, the screenshot naming, restarts that leave nothing behind, and
// the debug panels.
#include <gtest/gtest.h>

#include <algorithm>
#include <cstdlib>
#include <filesystem>
#include <set>

#include "core/debug_text.h"
#include "dev/devmode.h"
#include "harness.h"
#include "missions/fire.h"
#include "missions/game_object.h"
#include "missions/trash.h"
#include "platform/sdl_platform.h"

using namespace eco;
using eco::test::Harness;
using eco::test::TempDir;

namespace {

const char* kSave = R"({"play_name":"Mia","play_avatar":2})";

bool save_exists(Harness& h) { return std::filesystem::exists(h.dir.path / "savedata.json"); }

// Looks for `part` anywhere in the recorded texts, so "screenA 4" is also found in "screenA 42".
// Tests switch on the platform's `record` before the frames they want to search.
bool any_text(Harness& h, const std::string& part) {
    for (const DrawCall& d : h.platform->calls())
        if (d.type == DrawCall::Type::Text && d.text.find(part) != std::string::npos) return true;
    return false;
}

// Pressing a key on a settled title screen (with a save file present) and stepping once.
struct KeyRun {
    bool restarted = false;  // a fresh controller took over
    bool ended = false;
    bool debug = false;
    int screenA_to = 0;
    bool save_left = false;
    std::vector<std::string> log;
};

// Gives all the keys in the same frame, so a case with two keys tests which of them is acted on.
// The harness is started a second time because its folder must exist before the save can be
// written, and the game must start with that save in place.
KeyRun press(bool devmode, std::initializer_list<Key> keys) {
    Harness h(1, devmode);
    Harness::write_save(h.dir, kSave);
    h.start(1, devmode);
    h.settle();
    // Drops the lines logged while starting, so that the log returned holds only what the keys
    // caused.
    h.platform->take_log();
    const oControl* before = &h.c();
    const long long frames = h.c().frames_run;
    for (Key k : keys) h.key(k);
    h.step();
    KeyRun r;
    // A new controller may be given the old one's address, so the pointer alone is not proof. The
    // frame counter settles it: without a restart one step adds exactly 1, while a fresh
    // controller starts its count again.
    r.restarted = &h.c() != before || h.c().frames_run != frames + 1;
    r.ended = h.platform->end_requested();
    r.debug = h.c().debug;
    r.screenA_to = h.c().screenA_to;
    r.save_left = save_exists(h);
    r.log = h.platform->take_log();
    return r;
}

}  // namespace

TEST(DevKeys, DoNothingWithDeveloperModeOff) {
    for (Key k : {Key::Home, Key::Escape, Key::F1, Key::F12, Key::Left, Key::Right, Key::Delete}) {
        SCOPED_TRACE(static_cast<int>(k));
        // One key to a run, each on its own fresh game, so that an effect of one cannot hide
        // behind another.
        const KeyRun r = press(false, {k});
        EXPECT_FALSE(r.restarted);
        EXPECT_FALSE(r.ended);
        EXPECT_FALSE(r.debug);
        EXPECT_EQ(r.screenA_to, screen::title);
        EXPECT_TRUE(r.save_left);
        EXPECT_TRUE(r.log.empty());
    }
}

TEST(DevKeys, DebugCanNeverBeSwitchedOnWithoutDeveloperMode) {
    Harness h(1, false);
    h.platform->record = true;
    // F1 is a toggle, so a single press or an even number of them could miss a flag that flips.
    // The check follows each of the four presses.
    for (int i = 0; i < 4; ++i) {
        h.key(Key::F1);
        h.step();
        EXPECT_FALSE(h.c().debug);
    }
    // even if something set the flag, nothing is drawn for it
    h.c().debug = true;
    h.step();
    EXPECT_FALSE(any_text(h, "screenA"));
}

TEST(DevKeys, EachKeyDoesItsOwnThing) {
    struct Case {
        const char* name;
        std::initializer_list<Key> keys;
        bool restarted, ended, debug;
        int screenA_to;
        bool save_left;
    };
    // The rows with rival keys list the losing key first, which shows that the order of pressing
    // does not decide. Right together with F1, for example, turns debug on and leaves screenA_to
    // at 0. The two arrows are the exception: both count, and -1 + 1 gives 0.
    const Case cases[] = {
        {"home restarts", {Key::Home}, true, false, false, 0, true},
        {"escape ends", {Key::Escape}, false, true, false, 0, true},
        {"f1 debug", {Key::F1}, false, false, true, 0, true},
        {"f12 nothing off windows", {Key::F12}, false, false, false, 0, true},
        {"right", {Key::Right}, false, false, false, 1, true},
        {"left goes below the title", {Key::Left}, false, false, false, -1, true},
        {"both arrows cancel", {Key::Left, Key::Right}, false, false, false, 0, true},
        {"delete removes and restarts", {Key::Delete}, true, false, false, 0, false},
        // one action a frame, the first in the list wins
        {"f1 before the arrows", {Key::Right, Key::F1}, false, false, true, 0, true},
        {"arrows before delete", {Key::Delete, Key::Right}, false, false, false, 1, true},
        {"home before escape", {Key::Escape, Key::Home}, true, false, false, 0, true},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        const KeyRun r = press(true, c.keys);
        EXPECT_EQ(r.restarted, c.restarted);
        EXPECT_EQ(r.ended, c.ended);
        EXPECT_EQ(r.debug, c.debug);
        EXPECT_EQ(r.screenA_to, c.screenA_to);
        EXPECT_EQ(r.save_left, c.save_left);
        // The log line is expected only where a file was really removed.
        if (!c.save_left) {
            EXPECT_NE(std::find(r.log.begin(), r.log.end(), "file has been deleted: savedata.json"), r.log.end());
        }
    }
}

TEST(DevKeys, F1TogglesBackOff) {
    Harness h(1, true);
    h.key(Key::F1);
    h.step();
    EXPECT_TRUE(h.c().debug);
    // No key is given before this step, so the flag must last through a frame without a new press.
    h.step();
    EXPECT_TRUE(h.c().debug);  // held down is not pressed again
    h.key(Key::F1);
    h.step();
    EXPECT_FALSE(h.c().debug);
}

TEST(DevKeys, DeleteWithoutASaveFileDoesNothingAndLogsNothing) {
    Harness h(1, true);
    h.settle();
    // Moves off the title first, because a restart goes back there: still being in the lobby
    // afterwards shows that none took place.
    h.c().screenA_to = screen::lobby;
    h.settle();
    h.platform->take_log();
    const long long frames = h.c().frames_run;
    h.key(Key::Delete);
    h.step();
    EXPECT_EQ(h.c().frames_run, frames + 1);  // same controller, no restart
    EXPECT_EQ(h.c().screenA, screen::lobby);
    EXPECT_TRUE(h.platform->take_log().empty());
}

TEST(DevKeys, ArrowsWalkThroughScreensWithAndWithoutBranches) {
    // every id from below the title to past the mission, each reached through the fade
    Harness h(1, true);
    h.settle();
    // Three presses from the title at 0 lead to -3. The loop after it then climbs one id at a time
    // from -2 to 12, fifteen presses in all. Settling after each press lets the change of screen
    // finish before the next one is asked for.
    for (int i = 0; i < 3; ++i) {
        h.key(Key::Left);
        h.step();
        h.settle();
    }
    EXPECT_EQ(h.c().screenA, -3);
    for (int id = -2; id <= 12; ++id) {
        h.key(Key::Right);
        h.step();
        h.settle();
        EXPECT_EQ(h.c().screenA, id);
        // Runs a few more frames on each id, so that one without a branch of its own has to get
        // through ordinary frames and not just the arrival.
        h.steps(5);
    }
}

TEST(DevKeys, FreshControllerStartsWithEveryMissionOpenButASaveFileWins) {
    Harness h(1, true);
    for (int c = 0; c < 3; ++c)
        for (int s : h.c().status_list(c)) EXPECT_EQ(s, 1);
    // Lists only one continent. After the restart its second mission is closed, as the file says,
    // while the South American list, which the file leaves out, keeps the open missions developer
    // mode starts with.
    Harness::write_save(h.dir, R"({"stage_stat_na":[1,0,0,0,0,0,0,0,0]})");
    h.key(Key::Home);
    h.step();
    EXPECT_EQ(h.c().stage_status_na[1], 0);
    EXPECT_EQ(h.c().stage_status_sa[8], 1);
    EXPECT_TRUE(h.c().devmode);
}

TEST(DevScreenshot, PathTakesTheFirstFreeNumber) {
    struct Case {
        std::set<std::string> taken;
        const char* want;
    };
    const Case cases[] = {
        {{}, "shots/image_0.png"},
        {{"shots/image_0.png"}, "shots/image_1.png"},
        {{"shots/image_0.png", "shots/image_1.png", "shots/image_2.png"}, "shots/image_3.png"},
        {{"shots/image_1.png"}, "shots/image_0.png"},  // a gap is filled first
        {{"shots/other_0.png"}, "shots/image_0.png"},
    };
    for (const Case& c : cases) {
        // The set stands in for the disk: a name counts as taken when it is in the set, so no
        // files are needed here.
        const std::string p =
            screenshot_path("shots/", "image", [&](const std::string& f) { return c.taken.count(f) > 0; });
        EXPECT_EQ(p, c.want);
    }
    // With every name taken the search has to stop by itself and return an empty path, not run on
    // for good.
    EXPECT_EQ(screenshot_path("x/", "image", [](const std::string&) { return true; }), "");
    EXPECT_EQ(screenshot_folder("C:\\Users\\dev"), "C:\\Users\\dev/Desktop/screenshots/EcoCaptain/");
    // With no home folder, whether null or empty, there is no folder to save in, and the empty
    // result says so.
    EXPECT_EQ(screenshot_folder(nullptr), "");
    EXPECT_EQ(screenshot_folder(""), "");
}

namespace {

// A headless platform that claims to be Windows and writes a stand-in file for each shot.
struct WindowsPlatform : HeadlessPlatform {
    using HeadlessPlatform::HeadlessPlatform;
    Os os() const override { return Os::Windows; }
    bool screenshot(const std::string& path) override {
        shots.push_back(path);
        // The file has to be real, because the next shot finds its number by looking at what
        // exists. Without it both shots would be image_0. The stream makes no folders, so the
        // target folder must be there before this call.
        std::ofstream(path, std::ios::binary) << "png";
        return true;
    }
    std::vector<std::string> shots;
};

// Sets a variable for as long as the object lives. Afterwards the variable is unset, not put back
// to an earlier value, and the name is kept as a pointer, so it must outlive the object.
struct EnvVar {
    EnvVar(const char* name, const std::string& value) : name_(name) { setenv(name, value.c_str(), 1); }
    ~EnvVar() { unsetenv(name_); }
    const char* name_;
};

}  // namespace

TEST(DevScreenshot, WindowsBuildsNumberShotsInOneFolder) {
    // This test builds its controller directly and not through the Harness, so it loads the
    // catalog itself beforehand.
    load_catalog();
    TempDir save, home;
    EnvVar env("userprofile", home.str());
    WindowsPlatform p(save.str());
    p.echo_log = false;
    GameOptions o;
    o.seeded = true;
    o.devmode = true;
    o.dev = &dev_hooks();
    oControl c(p, o);
    for (int i = 0; i < 2; ++i) {
        p.mutable_input().key_pressed[static_cast<std::size_t>(Key::F12)] = true;
        c.frame();
        // Starts a new input frame, which clears the press. Without it F12 would still count as
        // pressed in the last frame below and a third shot would be taken.
        p.begin_input_frame();
    }
    c.frame();  // no key: no shot
    const std::string folder = home.str() + "/Desktop/screenshots/EcoCaptain/";
    ASSERT_EQ(p.shots.size(), 2u);
    EXPECT_EQ(p.shots[0], folder + "image_0.png");
    EXPECT_EQ(p.shots[1], folder + "image_1.png");
    const auto log = p.take_log();
    EXPECT_NE(std::find(log.begin(), log.end(), "Screenshot save at: " + folder + "image_1.png"), log.end());
}

TEST(DevScreenshot, FailsQuietlyElsewhereOrWithoutAHomeFolder) {
    Harness h(1, true);
    EXPECT_FALSE(take_screenshot(h.c()));  // not Windows
    EXPECT_TRUE(h.platform->take_log().empty());

    load_catalog();
    TempDir save;
    // The machine running the test may have this variable. The platform below does claim to be
    // Windows, so a refusal there can only come from the missing home folder.
    unsetenv("userprofile");
    WindowsPlatform p(save.str());
    p.echo_log = false;
    GameOptions o;
    o.devmode = true;
    o.dev = &dev_hooks();
    oControl c(p, o);
    EXPECT_FALSE(take_screenshot(c));
    EXPECT_TRUE(p.shots.empty());
}

TEST(DevRestart, AHundredRestartsLeaveNothingBehind) {
    Harness h(1, true);
    Harness::write_save(h.dir, kSave);
    // one round: into a fire mission (its music, its fires, its buttons), then Home
    auto round = [&] {
        h.settle();
        h.c().screenA_to = screen::mission;
        h.settle();
        h.steps(120);
        h.key(Key::Home);
        h.step();
        h.step();  // the restarted game's first frame
    };
    // The first round starts from the harness's own start and not from a restart, so its log is
    // thrown away. The second round sets the number of lines that each later one must match.
    round();
    const int instances = h.c().world.total();
    const auto sounds = h.platform->playing_sounds();
    h.platform->take_log();
    round();
    const std::size_t log_per_round = h.platform->take_log().size();
    for (int i = 0; i < 100; ++i) {
        round();
        // These stop at the first round that differs. A leak of a single instance or sound per
        // restart would already show in round 0.
        ASSERT_EQ(h.c().world.total(), instances) << "round " << i;
        ASSERT_EQ(h.platform->playing_sounds(), sounds) << "round " << i;
        ASSERT_EQ(h.platform->take_log().size(), log_per_round) << "round " << i;
    }
    EXPECT_EQ(h.c().screenA, screen::title);
    EXPECT_FALSE(h.playing(music_gameplay));  // the mission's music went with the old game
    EXPECT_TRUE(h.playing(music_mainmenu));
}

TEST(DevDebug, PanelsAndEntityTextsOverEveryScreen) {
    Harness h(1, true);
    h.settle();
    h.key(Key::F1);
    h.step();
    h.platform->record = true;
    for (int id : {0, 1, 2, 3, 4, 5, 6, 8, 42}) {
        SCOPED_TRACE(id);
        // The screen is set directly, so ids that the arrows would reach only by many steps, such
        // as 42, are covered too. Debug was switched on once and has to stay on through each
        // change.
        h.c().screenA_to = id;
        h.settle();
        h.step();
        EXPECT_TRUE(any_text(h, "screenA " + std::to_string(id)));
        EXPECT_TRUE(any_text(h, "buttons " + std::to_string(h.c().world.count(Kind::oButton))));
        // the panels are the last thing drawn, over the fade and the bars
        const auto& calls = h.platform->calls();
        ASSERT_FALSE(calls.empty());
        // Drawing order is the order of the calls, so the last call is what lies on top.
        EXPECT_EQ(calls.back().type, DrawCall::Type::Text);
        EXPECT_GT(calls.back().x, CANVAS_W / 2.0);  // the right panel, at the right edge
    }
}

TEST(DevDebug, ButtonsShowTheirFields) {
    Harness h(1, true);
    h.c().debug = true;
    h.settle();
    h.platform->record = true;
    h.step();
    const oButton* b = h.button(4);
    ASSERT_NE(b, nullptr);
    // Built from the button's own fields and compared as a whole, so the order of the fields, the
    // line breaks and the number format all have to match what the game draws.
    std::string want = "state " + std::to_string(b->state) + "\nlevel " + std::to_string(b->screenLevel) + "\nid 4\nscale ";
    debug_num(want, b->scale);
    bool found = false;
    for (const DrawCall& d : h.platform->calls())
        if (d.type == DrawCall::Type::Text && d.text == want) {
            found = true;
            EXPECT_NEAR(d.x, b->bbox().left, 20);  // below its lower-left corner
            EXPECT_GE(d.y, b->bbox().bottom);
        }
    EXPECT_TRUE(found);
}

TEST(DevRestart, RealRendererKeepsItsTextureCountAcrossRestarts) {
    TempDir save;
    SdlPlatform p(SdlPlatform::Mode::Offscreen, save.str(), false);
    ASSERT_TRUE(p.ok()) << p.error();
    p.echo_log = false;
    GameOptions o;
    o.seeded = true;
    o.devmode = true;
    o.dev = &dev_hooks();
    FrameLoop loop(p, o);
    // title, then straight into a mission with the debug panels on, then Home; only a few
    // frames of each screen are rendered, which is enough to load their pictures
    auto round = [&] {
        // The game is fetched anew each time, since Home puts a fresh controller in its place and
        // a reference kept from an earlier round could be stale. For the same reason debug is set
        // again in each round.
        loop.game().screenA_to = screen::mission;
        loop.game().debug = true;
        for (int i = 0; i < 40; ++i) {
            p.set_render_enabled(i == 0 || i == 39);
            loop.step();
        }
        p.mutable_input().key_pressed[static_cast<std::size_t>(Key::Home)] = true;
        loop.step();
    };
    // Two rounds before counting, so that the pictures of both screens have been asked for, also
    // those a restarted game needs.
    round();
    round();
    p.finish_loading();  // pictures asked for ahead arrive when the workers are done
    const int textures = p.textures_loaded();
    // Guards the comparison below: if nothing had been loaded, the counts would agree without
    // proving anything.
    EXPECT_GT(textures, 0);
    for (int i = 0; i < 100; ++i) round();
    p.finish_loading();
    EXPECT_EQ(p.textures_loaded(), textures);
    // Glyph textures get an upper limit and not an exact count: restarts may add some, but never
    // beyond a fixed number for each text size the engine keeps.
    EXPECT_LE(p.glyph_textures(), 16 * TextEngine::kMaxSizes);
}

TEST(DevMouse, SideButtonsWinOrLoseTheRunningMissionOnlyInDeveloperMode) {
    struct Case {
        bool devmode;
        int side;
        bool overlay_open;
        int want_overlay;  // what is open after the press
    };
    const Case cases[] = {
        {true, 1, false, overlay::mission_fact},  // a first clear opens its fact page
        {true, 2, false, overlay::failed},
        {false, 1, false, NONE},
        {false, 2, false, NONE},
        {true, 1, true, overlay::pause},  // not under an overlay
        {true, 2, true, overlay::pause},
    };
    for (const Case& k : cases) {
        SCOPED_TRACE(std::to_string(k.devmode) + " side" + std::to_string(k.side) + " overlay " +
                     std::to_string(k.overlay_open));
        Harness h(1, k.devmode);
        // past every lesson, so no tutorial overlay stands in the way
        Harness::write_save(h.dir, R"({"play_name":"Mia","tut_last_check":100000})");
        h.start(1, k.devmode);
        // Set on the running game as well as in the save, so that no lesson can open when the
        // mission starts.
        h.c().tutorial_progress = 100000;
        h.c().screenA_to = screen::mission;
        h.settle();
        ASSERT_EQ(h.c().screenB, NONE);
        // Opens the pause page by hand, as a state for the side button to meet. If the button
        // worked under an overlay, the fact or failure page would replace it.
        if (k.overlay_open) {
            h.c().screenB = overlay::pause;
            h.c().paused = true;
            h.step();
        }
        const double life = h.c().stage_life;
        h.platform->mutable_input().pressed[static_cast<std::size_t>(k.side)] = true;
        h.step();
        h.step();
        EXPECT_EQ(h.c().screenB, k.want_overlay);
        // The press was ignored, so the mission must be neither won nor lost. Life is compared
        // with "at most" because the mission may go on running during the two steps and lose some.
        if (k.want_overlay == NONE || k.want_overlay == overlay::pause) {
            EXPECT_LT(h.c().stage_score, h.c().stage_score_max);
            EXPECT_GT(h.c().stage_life, 0);
            EXPECT_LE(h.c().stage_life, life);
        }
    }
}

TEST(DevDebug, MissionEntitiesLabelThemselves) {
    Harness h(1, true);
    h.settle();
    // The three are made straight on the title screen: their labels depend on the debug flag and
    // not on a mission being under way.
    oFire& f = create_fire(h.c(), 400, 600);
    oTrash& t = create_trash(h.c(), 900, 600);
    oGame& g = create_game_object(h.c(), 1400, 600, oGame::TYPE_CROP);
    // A known count to look for: the label must then say "taps left 2".
    g.clicks = 2;
    h.c().debug = true;
    h.platform->record = true;
    h.step();
    // Taken after the step, so that it is the box as it stood when drawn. The exact comparison of
    // the corners below relies on that.
    const Rect tb = t.bbox();
    bool fire_text = false, tap_text = false, trash_box = false;
    for (const DrawCall& d : h.platform->calls()) {
        // Finding the text at position 0 means that the label starts with the life values;
        // whatever follows them is left open.
        if (d.type == DrawCall::Type::Text && d.text.find("life " + std::to_string(f.life) + ", " +
                                                          std::to_string(f.life_max)) == 0)
            fire_text = true;
        if (d.type == DrawCall::Type::Text && d.text.find("taps left 2, ") != std::string::npos) {
            tap_text = true;
            EXPECT_EQ(d.color, rgb(0x800080));
        }
        if (d.type == DrawCall::Type::Rect && d.color == c_black && d.alpha == 0.5 && d.x == tb.left &&
            d.y == tb.top && d.x2 == tb.right && d.y2 == tb.bottom)
            trash_box = true;
    }
    EXPECT_TRUE(fire_text);
    EXPECT_TRUE(tap_text);
    EXPECT_TRUE(trash_box);
}
