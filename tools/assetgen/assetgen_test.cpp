/*
 * Tests the asset builder in layers. Small pixel grids and short JSON texts go straight to the
 * mask and manifest functions; the game's own manifest is then held to the frame counts and sizes
 * listed here. After that the built tool runs as a separate process in a scratch folder, and its
 * exit code, log, frame files and catalog are read back. The last test needs neither a run nor a
 * scratch folder: it compares the size written in each listed SVG with the manifest.
 */
#include <gtest/gtest.h>
#include <sys/wait.h>

#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <map>
#include <regex>
#include <sstream>

#include "assetgen_core.hpp"

namespace fs = std::filesystem;
using nlohmann::json;

namespace {

// Reads the whole file unchanged. A file that cannot be opened gives an empty string rather than
// an error, so a missing catalog shows up later, as a JSON parse failure.
std::string slurp(const fs::path& p) {
    std::ifstream in(p, std::ios::binary);
    std::stringstream ss;
    ss << in.rdbuf();
    return ss.str();
}

// Replaces whatever the file held. The stream closes on return, so the bytes are on disk before
// the tool, a separate process, is started.
void spit(const fs::path& p, const std::string& s) {
    std::ofstream o(p, std::ios::binary);
    o << s;
}

// ---- hit masks ----------------------------------------------------------------------------

struct Pixels {
    int w, h;
    std::vector<std::uint8_t> rgba;
    // The buffer starts as zeros, so a pixel that was not set is fully transparent and stays
    // outside the mask.
    Pixels(int w_, int h_) : w(w_), h(h_), rgba(static_cast<std::size_t>(w_ * h_ * 4), 0) {}
    // Only the alpha byte, the fourth of each pixel, is written; colour plays no part in the mask.
    // There is no range check, so x and y must lie inside the picture.
    void set(int x, int y, std::uint8_t a) { rgba[static_cast<std::size_t>((y * w + x) * 4 + 3)] = a; }
    // Rows are tightly packed, so the pitch is w * 4 bytes. The cell is fixed at 4 pixels, and the
    // expected cols, rows and bits below all depend on it.
    assetgen::Mask mask(int threshold) const { return assetgen::build_mask(rgba.data(), w, h, w * 4, threshold, 4); }
};

// With nothing opaque the box must collapse to zero width and the mask must hold no cells, rather
// than cover the whole frame.
TEST(Mask, EmptyFrameHasNoBoxAndNoBits) {
    const auto m = Pixels(16, 16).mask(128);
    EXPECT_EQ(m.right - m.left, 0);
    EXPECT_EQ(m.cols, 0);
    EXPECT_EQ(m.bits, "");
}

TEST(Mask, BoxBitsAndRowPadding) {
    struct Case {
        const char* what;
        std::vector<std::pair<int, int>> solid;
        int l, t, r, b, cols, rows;
        const char* bits;
    };
    // A single solid pixel is enough to set its cell. In "two corners" the box is 10 by 9 pixels,
    // so it needs 3 by 3 cells. Pixel (11, 9) lies 9 across and 8 down from the box corner, which
    // is cell (2, 2). The three rows are then 80, 00 and 20.
    const Case cases[] = {
        {"one pixel", {{5, 6}}, 5, 6, 6, 7, 1, 1, "80"},
        // Cells start at the box corner, not at the picture's, and are read MSB first.
        {"two corners", {{2, 1}, {11, 9}}, 2, 1, 12, 10, 3, 3, "800020"},
        // Ten cells in a row spill into a second byte, padded with zeros.
        {"wide row", {{0, 0}, {39, 0}}, 0, 0, 40, 1, 10, 1, "8040"},
    };
    for (const auto& c : cases) {
        Pixels px(40, 12);
        for (auto [x, y] : c.solid) px.set(x, y, 255);
        const auto m = px.mask(128);
        EXPECT_EQ(m.left, c.l) << c.what;
        EXPECT_EQ(m.top, c.t) << c.what;
        EXPECT_EQ(m.right, c.r) << c.what;
        EXPECT_EQ(m.bottom, c.b) << c.what;
        EXPECT_EQ(m.cols, c.cols) << c.what;
        EXPECT_EQ(m.rows, c.rows) << c.what;
        EXPECT_EQ(m.bits, c.bits) << c.what;
    }
}

// Alpha 127 just misses the threshold and 128 just meets it. If the first pixel counted, the box
// would start at 1 instead of 6.
TEST(Mask, ThresholdIsInclusive) {
    Pixels px(8, 8);
    px.set(1, 1, 127);
    px.set(6, 6, 128);
    const auto m = px.mask(128);
    EXPECT_EQ(m.left, 6);
    EXPECT_EQ(m.top, 6);
    EXPECT_EQ(m.bits, "80");
}

// ---- manifest checks ----------------------------------------------------------------------

TEST(Manifest, RejectsEntriesTheRuntimeCannotUse) {
    const std::string ok_col = R"("collision":{"shape":"rect","left":0,"top":0,"right":4,"bottom":4})";
    // Wraps the fields of one entry into a full manifest; the three closing braces end the entry,
    // the sprites object and the root.
    auto one = [&](const std::string& body) { return R"({"sprites":{"spr_x":{)" + body + "}}}"; };
    // Ends in a comma so that a collision can follow directly. The "no collision" case cuts that
    // comma off, otherwise it would fail as malformed JSON and not for the missing field.
    const std::string good = R"("frames":1,"width":4,"height":4,"xorig":2,"yorig":2,)";
    // Each text has one defect, paired with words the error must contain. The edges are
    // deliberate: a rect with left 3 and right 3 has no width because right is exclusive, and 256
    // is one above the largest 8-bit alpha.
    const std::pair<std::string, const char*> cases[] = {
        {"[]", "not a JSON object"},
        {R"({"sprite":{}})", "no \"sprites\""},
        {one(R"("frames":0,"width":4,"height":4,"xorig":0,"yorig":0,)" + ok_col), "frames"},
        {one(R"("frames":1.5,"width":4,"height":4,"xorig":0,"yorig":0,)" + ok_col), "frames"},
        {one(R"("frames":1,"width":-4,"height":4,"xorig":0,"yorig":0,)" + ok_col), "width"},
        {one(R"("frames":1,"width":4,"height":4,"xorig":0,)" + ok_col), "xorig"},
        {one(good + R"("collision":{"shape":"rect","left":3,"top":0,"right":3,"bottom":4})"), "empty"},
        {one(good + R"("collision":{"shape":"circle","x":2,"y":2,"r":0})"), "r > 0"},
        {one(good + R"("collision":{"shape":"alpha","threshold":256})"), "threshold"},
        {one(good + R"("collision":{"shape":"star"})"), "unknown collision shape"},
        {one(good.substr(0, good.size() - 1)), "no collision"},
        {R"({"sprites":{"spr x":{)" + good + ok_col + "}}}", "name"},
    };
    for (const auto& [text, why] : cases) {
        // Fresh for each case, so a message left from the case before cannot satisfy the search.
        std::vector<assetgen::Sprite> out;
        std::string err;
        EXPECT_FALSE(assetgen::parse_manifest(text, out, err)) << text;
        EXPECT_NE(err.find(why), std::string::npos) << text << " -> " << err;
    }
}

// The rules read frame counts and sizes as data; the manifest must keep them whatever art arrives.
TEST(Manifest, GameManifestFitsTheRules) {
    std::vector<assetgen::Sprite> list;
    std::string err;
    ASSERT_TRUE(assetgen::parse_manifest(slurp(ASSETGEN_MANIFEST), list, err)) << err;
    std::map<std::string, assetgen::Sprite> s;
    for (auto& e : list) s[e.name] = e;
    // Looks the name up before indexing, because indexing a std::map with an unknown name would
    // add an empty sprite. A missing picture is reported by name and gives -1, which lets the
    // remaining checks run.
    auto frames = [&](const std::string& n) {
        EXPECT_TRUE(s.count(n)) << n;
        return s.count(n) ? s[n].frames : -1;
    };
    // These counts must match exactly, so adding or removing a frame in one of these pictures
    // means changing this table too. The checks after it only set minimums or relations between
    // pictures.
    const std::pair<const char*, int> exact[] = {
        {"spr_trashbin", 3},           {"spr_star", 4},
        {"spr_star_btm", 4},           {"spr_star_win", 4},
        {"spr_difficulty", 3},         {"spr_progress_icon", 2},
        {"spr_heart", 2},              {"spr_db", 14},
        {"spr_continents_overlay", 3}, {"spr_map_selection_unlocked", 3},
        {"spr_map_selection_locked", 7}, {"spr_stage_icon_asia", 3},
        {"spr_stage_icon_na", 3},      {"spr_stage_icon_sa", 3},
        {"spr_levelbar", 3},           {"spr_levelbar_electricity", 3},
        {"spr_levelbar_pollution", 3}, {"spr_levelbar_typhoon", 3},
        {"spr_levelbar_wave", 3},      {"spr_bg_game_asia", 3},
        {"spr_bg_game_na", 3},         {"spr_bg_game_sa", 3},
        {"spr_bg_game_sa_g2_overlay", 2}, {"spr_appliance_fan", 2},
        {"spr_appliance_lightA", 2},   {"spr_appliance_aircon", 2},
        {"spr_appliance_tv", 2},       {"spr_appliance_lightB", 2},
        {"spr_polluted_water", 3},     {"spr_polluted_water_bubble", 3},
        {"spr_brick", 2},              {"spr_animal", 5},
        {"spr_trivia_bg_asia_fact", 9}, {"spr_trivia_bg_na_fact", 9},
        {"spr_trivia_bg_sa_fact", 6},
    };
    for (auto [n, f] : exact) EXPECT_EQ(frames(n), f) << n;
    // The count must be a multiple of three and at least nine: 9 or 12 frames pass, 10 does not.
    EXPECT_GE(frames("spr_trash"), 9);
    EXPECT_EQ(frames("spr_trash") % 3, 0);
    EXPECT_GE(frames("spr_seed_crop"), 4);
    EXPECT_GE(frames("spr_a3_corals_alive"), 3);
    // The two pictures must have the same number of frames; new art for one needs matching art for
    // the other. The avatar and main character below are tied in the same way.
    EXPECT_EQ(frames("spr_a3_corals_alive"), frames("spr_a3_corals_dead"));
    EXPECT_GE(frames("spr_a3_ships"), 2);
    EXPECT_GE(frames("spr_avatar_player"), 4);
    EXPECT_EQ(frames("spr_avatar_player"), frames("spr_character_main"));
    EXPECT_GE(frames("spr_database_continents"), 3);
    // Answer frames come in pairs, and each quiz offers its correct answer.
    const std::pair<const char*, int> answers[] = {{"asia_4", 1}, {"asia_6", 1}, {"asia_8", 0}, {"asia_9", 0},
                                                   {"na_5", 0},   {"na_7", 2},   {"na_8", 0},   {"sa_8", 0}};
    for (auto [q, correct] : answers) {
        // Splits the key at the underscore: "asia_4" becomes "spr_quiz_asia_answer_4".
        const std::string key(q), name = "spr_quiz_" + key.substr(0, key.find('_')) + "_answer_" +
                                         key.substr(key.find('_') + 1);
        EXPECT_EQ(frames(name) % 2, 0) << name;
        // Half the frames is the number of answers, and the correct one is counted from 0. For
        // "na_7" the correct answer is 2, so it needs at least 6 frames: 6 / 2 = 3 passes, 4 / 2 =
        // 2 fails.
        EXPECT_GT(frames(name) / 2, correct) << name;
    }
    // Corner bars are cut at fixed picture columns; full-screen pictures are drawn from (0, 0).
    for (const char* n : {"spr_levelbar_electricity", "spr_levelbar_pollution", "spr_levelbar_typhoon", "spr_levelbar_wave"}) {
        EXPECT_GE(s[n].width, 616) << n;
        EXPECT_EQ(s[n].height, 170) << n;
    }
    // The size alone decides which pictures count as full-screen, so a new 1920 x 1080 picture
    // comes under this rule without being listed.
    for (auto& [n, e] : s) {
        if (e.width == 1920 && e.height == 1080) {
            EXPECT_TRUE(e.xorig == 0 && e.yorig == 0) << n;
        }
    }
}

// ---- the tool, end to end -----------------------------------------------------------------

class Tool : public ::testing::Test {
protected:
    fs::path dir;
    void SetUp() override {
        // The process id keeps test programs running at the same time out of each other's folders.
        // Tests within one process share the path, so it is cleared both before and after each
        // one.
        dir = fs::temp_directory_path() / ("assetgen_test_" + std::to_string(::getpid()));
        fs::remove_all(dir);
        fs::create_directories(dir / "svg");
        fs::create_directories(dir / "fontsrc");
        fs::copy_file(ASSETGEN_FONT, dir / "fontsrc" / "label.ttf");
    }
    void TearDown() override { fs::remove_all(dir); }

    void manifest(const std::string& sprites) { spit(dir / "manifest.json", R"({"sprites":{)" + sprites + "}}"); }
    // Returns the tool's exit code; its summary line goes to `summary`.
    int run(std::string* summary = nullptr) {
        // Paths are put in single quotes so that spaces survive the shell; a path that itself
        // holds a single quote would break the command.
        std::string cmd = std::string("'") + ASSETGEN_EXE + "' --manifest '" + (dir / "manifest.json").string() +
                          "' --svg-dir '" + (dir / "svg").string() + "' --out '" + (dir / "out").string() +
                          "' --label-font '" + (dir / "fontsrc/label.ttf").string() + "' --rsvg '" + ASSETGEN_RSVG + "'";
        // The same font file is passed six times with sizes 20 to 25, so the catalog's entries can
        // be told apart by size alone.
        for (int i = 0; i < 6; ++i) cmd += " --font '" + (dir / "fontsrc/label.ttf").string() + "' " + std::to_string(20 + i);
        cmd += " > '" + (dir / "log.txt").string() + "' 2>&1";
        const int rc = std::system(cmd.c_str());
        // The log is overwritten by each run and holds both standard output and standard error, so
        // error messages can be searched as well as the summary.
        if (summary) *summary = slurp(dir / "log.txt");
        return WIFEXITED(rc) ? WEXITSTATUS(rc) : -1;
    }
    fs::path frame(const std::string& n, int f) { return dir / "out/sprites" / (n + "_" + std::to_string(f) + ".webp"); }
    json catalog() { return json::parse(slurp(dir / "out/catalog.json")); }
};

// Three 10x8 frames in one strip: red, green, blue; the middle one has a transparent left half.
const char* kStrip = R"(<svg xmlns="http://www.w3.org/2000/svg" width="30" height="8" viewBox="0 0 30 8">
<rect x="0" y="0" width="10" height="8" fill="#ff0000"/>
<rect x="15" y="0" width="5" height="8" fill="#00ff00"/>
<rect x="20" y="0" width="10" height="8" fill="#0000ff"/></svg>)";

// Only spr_strip is ever given an SVG by these tests, so spr_box takes the placeholder path. The
// two also cover both kinds of collision: one worked out from pixels, one copied from the
// manifest.
const char* kEntries =
    R"("spr_strip":{"frames":3,"width":10,"height":8,"xorig":5,"yorig":4,"collision":{"shape":"alpha","threshold":128}},)"
    R"("spr_box":{"frames":2,"width":64,"height":48,"xorig":32,"yorig":24,"collision":{"shape":"circle","x":32,"y":24,"r":20}})";

TEST_F(Tool, CutsStripsDrawsPlaceholdersAndWritesTheCatalog) {
    spit(dir / "svg/spr_strip.svg", kStrip);
    manifest(kEntries);
    std::string log;
    ASSERT_EQ(run(&log), 0) << log;
    for (int f = 0; f < 3; ++f) EXPECT_TRUE(fs::exists(frame("spr_strip", f))) << f;
    for (int f = 0; f < 2; ++f) EXPECT_TRUE(fs::exists(frame("spr_box", f))) << f;
    // Frames are numbered from 0, so a two-frame picture must stop at 1.
    EXPECT_FALSE(fs::exists(frame("spr_box", 2)));

    const json c = catalog();
    EXPECT_FALSE(c["sprites"]["spr_strip"]["placeholder"].get<bool>());
    EXPECT_TRUE(c["sprites"]["spr_box"]["placeholder"].get<bool>());
    EXPECT_EQ(c["sprites"]["spr_box"]["collision"], json::parse(R"({"shape":"circle","x":32,"y":24,"r":20})"));
    // The mask follows each frame's own pixels, so a wrong cut shows here.
    const json& masks = c["sprites"]["spr_strip"]["collision"]["frames"];
    // Has to stop the test when it fails: indexing a const JSON array past its end is undefined
    // behaviour.
    ASSERT_EQ(masks.size(), 3u);
    EXPECT_EQ(c["sprites"]["spr_strip"]["collision"]["cell"], 4);
    EXPECT_EQ(masks[0]["left"], 0);
    EXPECT_EQ(masks[0]["right"], 10);
    // Positions are relative to the frame, not the strip: the green box at 15 to 20 in the strip
    // becomes 5 to 10 in the second frame. Its 5 x 8 pixels take 2 x 2 cells, and each row, binary
    // 11 padded to a byte, reads c0.
    EXPECT_EQ(masks[1]["left"], 5);
    EXPECT_EQ(masks[1]["right"], 10);
    EXPECT_EQ(masks[1]["cols"], 2);
    EXPECT_EQ(masks[1]["bits"], "c0c0");
    ASSERT_EQ(c["fonts"].size(), 6u);
    // Fonts keep the order of the command line, so index 3 has size 20 + 3.
    EXPECT_EQ(c["fonts"][3]["size"], 23);
    EXPECT_TRUE(fs::exists(dir / "out" / c["fonts"][0]["file"].get<std::string>()));
    EXPECT_EQ(slurp(dir / "out/placeholders.txt"), "spr_box\n");
}

TEST_F(Tool, RedrawsOnlyWhatChangedAndDropsStaleFrames) {
    spit(dir / "svg/spr_strip.svg", kStrip);
    manifest(kEntries);
    ASSERT_EQ(run(), 0);
    // File times show whether a frame was rewritten: an untouched picture must keep its time
    // through later runs.
    const auto box_time = fs::last_write_time(frame("spr_box", 0));
    const auto strip_time = fs::last_write_time(frame("spr_strip", 0));

    std::string log;
    ASSERT_EQ(run(&log), 0);
    // The leading space matters: without it "10 drawn" would match too.
    EXPECT_NE(log.find(" 0 drawn"), std::string::npos) << log;
    EXPECT_EQ(fs::last_write_time(frame("spr_strip", 0)), strip_time);

    // New SVG bytes redo that picture alone.
    std::string changed = kStrip;
    changed.replace(changed.find("#ff0000"), 7, "#ffff00");
    spit(dir / "svg/spr_strip.svg", changed);
    ASSERT_EQ(run(&log), 0);
    EXPECT_NE(log.find(" 1 drawn"), std::string::npos) << log;
    EXPECT_EQ(fs::last_write_time(frame("spr_box", 0)), box_time);

    // A frame deleted by hand comes back.
    fs::remove(frame("spr_box", 1));
    // Neither the SVG nor the manifest entry has changed here, so comparing signatures is not
    // enough; the tool must also notice that an output file is missing.
    ASSERT_EQ(run(), 0);
    EXPECT_TRUE(fs::exists(frame("spr_box", 1)));

    // Fewer frames, or a picture gone from the manifest: its old files go too.
    manifest(R"("spr_box":{"frames":1,"width":64,"height":48,"xorig":32,"yorig":24,"collision":{"shape":"rect","left":0,"top":0,"right":64,"bottom":48}})");
    ASSERT_EQ(run(), 0);
    EXPECT_TRUE(fs::exists(frame("spr_box", 0)));
    EXPECT_FALSE(fs::exists(frame("spr_box", 1)));
    // The strip's SVG is still in the folder. What the manifest lists decides which frames stay,
    // not which drawings exist.
    EXPECT_FALSE(fs::exists(frame("spr_strip", 0)));
    EXPECT_FALSE(catalog()["sprites"].contains("spr_strip"));
}

TEST_F(Tool, FailsLoudlyOnABrokenSvgOrABadManifest) {
    // The text breaks off inside a tag, so the SVG cannot be parsed. The run must fail and name
    // the picture, not quietly fall back to a placeholder.
    spit(dir / "svg/spr_strip.svg", "<svg xmlns='http://www.w3.org/2000/svg' width='30' height='8'><rect");
    manifest(kEntries);
    std::string log;
    EXPECT_NE(run(&log), 0);
    EXPECT_NE(log.find("spr_strip"), std::string::npos) << log;

    // This entry lacks its size, origin and collision. The broken SVG is still there, but
    // spr_strip is no longer in the manifest, so the error has to be about spr_box.
    manifest(R"("spr_box":{"frames":2})");
    EXPECT_NE(run(&log), 0);
    EXPECT_NE(log.find("spr_box"), std::string::npos) << log;
}

}  // namespace

// ---- drawn pictures -----------------------------------------------------------------------

// Every screen outside the mini-games must have real art: an SVG strip whose
// size is frames x width by height, or the build would stretch or clip it.
TEST(Sprites, MenuAndMissionFramePicturesAreStripsOfTheirManifestSize) {
    std::vector<assetgen::Sprite> list;
    std::string err;
    ASSERT_TRUE(assetgen::parse_manifest(slurp(ASSETGEN_MANIFEST), list, err)) << err;
    std::map<std::string, assetgen::Sprite> s;
    for (auto& e : list) s[e.name] = e;
    // The drawings are expected in a "sprites" folder beside the manifest, each named after its
    // entry.
    const fs::path svg_dir = fs::path(ASSETGEN_MANIFEST).parent_path() / "sprites";
    const char* names[] = {
        "spr_bg_title", "spr_title_logo", "spr_taptoplay", "spr_bg_lobby", "spr_bg_creation",
        "spr_continents_base", "spr_continents_overlay", "spr_bg_mapselection", "spr_map_selection_unlocked",
        "spr_map_selection_locked", "spr_play_overlay", "spr_map_asia", "spr_map_na", "spr_map_sa",
        "spr_screen_07", "spr_stage_icon_asia", "spr_stage_icon_na", "spr_stage_icon_sa", "spr_stage_pinpoint",
        "spr_stage_preview_overlay", "spr_star", "spr_star_btm", "spr_star_win", "spr_difficulty",
        "spr_progress_icon", "spr_clock", "spr_heart", "spr_bg_database", "spr_database_continents", "spr_db",
        "spr_bg_settings", "spr_vol_bg", "spr_vol_indicator", "spr_avatar_player", "spr_character_main",
        "spr_character_tovaki", "spr_tutorial_drsunny", "spr_tutorial_bg", "spr_hand_point", "spr_btn_play",
        "spr_btn_exit", "spr_btn_settings", "spr_btn_globe", "spr_btn_exclamation", "spr_btn_correct",
        "spr_btn_back", "spr_btn_back_large", "spr_btn_home", "spr_btn_next", "spr_btn_next_selection",
        "spr_btn_play2", "spr_btn_pause", "spr_btn_empty_long", "spr_btn_replay", "spr_btn_hamburger",
        "spr_btn_further", "spr_btn_ready", "spr_btn_cool", "spr_btn_audio_sfx", "spr_btn_audio_music",
        "spr_btn_saved", "spr_header", "spr_timer_bg", "spr_levelbar", "spr_levelbar_electricity",
        "spr_levelbar_pollution", "spr_levelbar_typhoon", "spr_levelbar_wave", "spr_icon_fire", "spr_paused_bg",
        "spr_overlay_win", "spr_overlay_lose", "spr_lose_missionfailed", "spr_tick_wrong",
    };
    // Stays within the root tag, since it cannot cross a ">". It wants width directly followed by
    // height, in double quotes, as whole numbers without units; a drawing written differently
    // fails here even if its size is right.
    const std::regex root(R"re(<svg[^>]*?\swidth="(\d+)"\s+height="(\d+)")re");
    for (const char* n : names) {
        // A missing entry or drawing ends the test at once, so later names go unchecked until it
        // is there. The size checks below only record a failure and go on.
        ASSERT_TRUE(s.count(n)) << n;
        const fs::path p = svg_dir / (std::string(n) + ".svg");
        ASSERT_TRUE(fs::exists(p)) << n << " has no drawing";
        // Only the first 2000 bytes are searched, so the root tag's width and height must appear
        // within them.
        const std::string text = slurp(p).substr(0, 2000);
        std::smatch m;
        ASSERT_TRUE(std::regex_search(text, m, root)) << n;
        // Frames lie side by side, so only the width is multiplied: 3 frames of 10 x 8 need an SVG
        // of 30 x 8.
        EXPECT_EQ(std::stoi(m[1]), s[n].frames * s[n].width) << n;
        EXPECT_EQ(std::stoi(m[2]), s[n].height) << n;
    }
}
