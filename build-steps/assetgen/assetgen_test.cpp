/*
 * Checks the asset build at two levels. The first tests call the core functions directly on small
 * pixel buffers and manifest text built in memory, and compare masks, error messages, page layouts
 * and trims with values worked out by hand. The fixture tests then write a manifest and SVG into a
 * temporary directory, run the real executable through the shell, and read back its catalog,
 * frames and decoded pages. Two tests read the game's own manifest instead: one holds frame counts
 * and sizes to what the game rules expect, the last compares the drawn SVG sizes with it.
 */
#include <gtest/gtest.h>
#include <sys/wait.h>

#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <map>
#include <regex>
#include <sstream>

#include <webp/decode.h>

#include "assetgen_core.hpp"

namespace fs = std::filesystem;
using nlohmann::json;

namespace {

// Binary mode keeps the bytes exact, which the comparisons of whole pages and catalogs rely on. A
// file that cannot be opened gives an empty string, not an error, so callers that care check
// existence or parse the result.
std::string slurp(const fs::path& p) {
    std::ifstream in(p, std::ios::binary);
    std::stringstream ss;
    ss << in.rdbuf();
    return ss.str();
}

// Replaces whatever the file held before, so a test can change an input by writing it again. The
// parent directory must exist already. The stream closes on return, so the tool sees the full
// content when it is started next.
void spit(const fs::path& p, const std::string& s) {
    std::ofstream o(p, std::ios::binary);
    o << s;
}

// ---- hit masks ----------------------------------------------------------------------------

struct Pixels {
    int w, h;
    std::vector<std::uint8_t> rgba;
    // Zero fill makes every pixel transparent black, so a test names just the pixels it wants to
    // be solid.
    Pixels(int w_, int h_) : w(w_), h(h_), rgba(static_cast<std::size_t>(w_ * h_ * 4), 0) {}
    // Writes alpha alone, as the mask and trim tests depend on nothing else. Alpha is the fourth
    // byte of a pixel: in a 40 wide picture (5, 6) lands at (6 * 40 + 5) * 4 + 3 = 983.
    // Coordinates are not range checked.
    void set(int x, int y, std::uint8_t a) { rgba[static_cast<std::size_t>((y * w + x) * 4 + 3)] = a; }
    // Rows are tightly packed, hence a pitch of w * 4 bytes. The cell size is fixed at 4 pixels,
    // and the cols, rows and bits expected in the mask tests are all worked out for that size.
    assetgen::Mask mask(int threshold) const { return assetgen::build_mask(rgba.data(), w, h, w * 4, threshold, 4); }
};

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
    // In "two corners" the box is 10 x 9 pixels, which rounds up to 3 x 3 cells. Pixel (2, 1) is
    // in cell (0, 0), giving 80 for the first row; (11, 9) is 9 right and 8 down from the corner,
    // so cell (2, 2), giving 20 for the third. In "wide row" x = 39 is cell 9, the second bit of
    // the second byte, hence 40.
    const Case cases[] = {
        {"one pixel", {{5, 6}}, 5, 6, 6, 7, 1, 1, "80"},
        // Cells start at the box corner, not at the picture's, and are read MSB first.
        {"two corners", {{2, 1}, {11, 9}}, 2, 1, 12, 10, 3, 3, "800020"},
        // Ten cells in a row spill into a second byte, padded with zeros.
        {"wide row", {{0, 0}, {39, 0}}, 0, 0, 40, 1, 10, 1, "8040"},
    };
    for (const auto& c : cases) {
        // One canvas size serves all the cases, so it has to hold x = 39 and y = 9. It is created
        // anew per case, or solid pixels of an earlier case would widen the next box.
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

TEST(Mask, ThresholdIsInclusive) {
    Pixels px(8, 8);
    // One below the threshold must not count. If it did, the box would start at (1, 1), span two
    // cells each way and give the bits 8040.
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
    // Wraps the body as the sole sprite, spr_x, of an otherwise valid manifest.
    auto one = [&](const std::string& body) { return R"({"sprites":{"spr_x":{)" + body + "}}}"; };
    // Ends in a comma so that a collision can follow directly. The "no collision" case cuts that
    // last character off, because otherwise the text would be broken JSON and fail for the wrong
    // reason.
    const std::string good = R"("frames":1,"width":4,"height":4,"xorig":2,"yorig":2,)";
    // Each text breaks one rule, and the second value is a fragment the error must contain, so
    // that a rejection for another reason does not pass. The rect with left 3 and right 3 is empty
    // because right is exclusive, and 256 is one more than an 8-bit alpha can reach.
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
    // The count is checked before the lookup because operator[] on the map would insert a default
    // Sprite with one frame, hiding a missing picture. The -1 returned instead also fails the
    // minimum and exact checks below.
    auto frames = [&](const std::string& n) {
        EXPECT_TRUE(s.count(n)) << n;
        return s.count(n) ? s[n].frames : -1;
    };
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
    EXPECT_GE(frames("spr_trash"), 9);
    // The count has to be a whole number of threes, so 9 or 12 frames pass and 10 does not.
    EXPECT_EQ(frames("spr_trash") % 3, 0);
    EXPECT_GE(frames("spr_seed_crop"), 4);
    EXPECT_GE(frames("spr_a3_corals_alive"), 3);
    // Equality matters beyond the minimum: adding a frame to one of the two pictures means adding
    // it to the other.
    EXPECT_EQ(frames("spr_a3_corals_alive"), frames("spr_a3_corals_dead"));
    EXPECT_GE(frames("spr_a3_ships"), 2);
    EXPECT_GE(frames("spr_avatar_player"), 4);
    EXPECT_EQ(frames("spr_avatar_player"), frames("spr_character_main"));
    EXPECT_GE(frames("spr_database_continents"), 3);
    // Answer frames come in pairs, and each quiz offers its correct answer.
    const std::pair<const char*, int> answers[] = {{"asia_4", 1}, {"asia_6", 1}, {"asia_8", 0}, {"asia_9", 0},
                                                   {"na_5", 0},   {"na_7", 2},   {"na_8", 0},   {"sa_8", 0}};
    for (auto [q, correct] : answers) {
        // Splits at the first underscore, so "asia_4" becomes "spr_quiz_asia_answer_4".
        const std::string key(q), name = "spr_quiz_" + key.substr(0, key.find('_')) + "_answer_" +
                                         key.substr(key.find('_') + 1);
        EXPECT_EQ(frames(name) % 2, 0) << name;
        // The second number of a row is the zero-based index of the right answer, and a picture
        // with n frames holds n / 2 answers. For na_7 the index is 2, so at least 3 pairs, or 6
        // frames, are needed; with 4 frames 2 > 2 fails.
        EXPECT_GT(frames(name) / 2, correct) << name;
    }
    // Corner bars are cut at fixed picture columns; full-screen pictures are drawn from (0, 0).
    for (const char* n : {"spr_levelbar_electricity", "spr_levelbar_pollution", "spr_levelbar_typhoon", "spr_levelbar_wave"}) {
        EXPECT_GE(s[n].width, 616) << n;
        EXPECT_EQ(s[n].height, 170) << n;
    }
    for (auto& [n, e] : s) {
        if (e.width == 1920 && e.height == 1080) {
            EXPECT_TRUE(e.xorig == 0 && e.yorig == 0) << n;
        }
    }
}

// ---- atlas packing ------------------------------------------------------------------------

struct Box {
    // Here x, y, w and h describe the footprint with its border, unlike a Placement, whose corner
    // is that of the bare piece.
    int page, x, y, w, h;
};

// Every item placed, inside its page with its border, and no two footprints overlapping.
std::vector<Box> check_packing(const std::vector<assetgen::PackItem>& items, const assetgen::Packing& pk, int side,
                               int border) {
    std::vector<Box> boxes;
    EXPECT_EQ(pk.at.size(), items.size());
    for (std::size_t i = 0; i < items.size(); ++i) {
        const auto& a = pk.at[i];
        // Unplaced items are skipped, not reported, so a caller that expects everything to fit
        // must compare the size of the returned list with the number of items.
        if (a.page < 0) continue;
        EXPECT_LT(a.page, static_cast<int>(pk.pages.size()));
        const auto& pg = pk.pages[static_cast<std::size_t>(a.page)];
        EXPECT_EQ(pg.group, items[i].group) << i;
        EXPECT_GE(a.x - border, 0) << i;
        EXPECT_GE(a.y - border, 0) << i;
        EXPECT_LE(a.x + items[i].w + border, pg.w) << i;
        EXPECT_LE(a.y + items[i].h + border, pg.h) << i;
        EXPECT_LE(pg.w, side);
        EXPECT_LE(pg.h, side);
        boxes.push_back({a.page, a.x - border, a.y - border, items[i].w + 2 * border, items[i].h + 2 * border});
    }
    for (std::size_t i = 0; i < boxes.size(); ++i)
        for (std::size_t j = i + 1; j < boxes.size(); ++j) {
            const Box &p = boxes[i], &q = boxes[j];
            // Two footprints are apart if they are on different pages or one ends at or before the
            // start of the other on either axis. Touching is allowed, since each brings its own
            // border: with a border of 2, neighbouring pieces still have 4 pixels between them.
            const bool apart = p.page != q.page || p.x + p.w <= q.x || q.x + q.w <= p.x || p.y + p.h <= q.y || q.y + q.h <= p.y;
            EXPECT_TRUE(apart) << "items " << i << " and " << j << " overlap";
        }
    return boxes;
}

TEST(Atlas, PacksWithoutOverlapSpillsToNewPagesAndKeepsGroupsApart) {
    struct Case {
        const char* what;
        std::vector<assetgen::PackItem> items;
        int side, pages;
    };
    std::vector<assetgen::PackItem> many;
    // Varied but repeatable sizes, from 30 to 119 wide and 20 to 89 high; i = 1 gives 67 x 73.
    // Even the largest possible footprint, 123 x 93, fits the 160 page used below, so spilling
    // comes from the number of pieces and not from their size.
    for (int i = 0; i < 40; ++i) many.push_back({"btn", 30 + (i * 37) % 90, 20 + (i * 53) % 70});
    // A 60 pixel piece with 2 pixels of border on both sides fills a 64 page exactly. A page count
    // of 0 stands for "more than one", for the case where the exact number is left to the packer.
    // In the last case the two "a" pieces share a page although "b" stands between them.
    const Case cases[] = {
        {"one small piece", {{"a", 10, 10}}, 64, 1},
        {"exactly a page with its border", {{"a", 60, 60}}, 64, 1},
        {"a mixed lot", many, 512, 1},
        {"the same lot on small pages spills", many, 160, 0},
        {"four that fill a page each", {{"a", 60, 60}, {"a", 60, 60}, {"a", 60, 60}, {"a", 60, 60}}, 64, 4},
        {"groups never share a page", {{"a", 5, 5}, {"b", 5, 5}, {"a", 5, 5}}, 64, 2},
    };
    for (const Case& c : cases) {
        // Adds the case name to failures raised inside check_packing too, which knows just item
        // numbers.
        SCOPED_TRACE(c.what);
        const auto pk = assetgen::pack(c.items, c.side, 2);
        const auto boxes = check_packing(c.items, pk, c.side, 2);
        EXPECT_EQ(boxes.size(), c.items.size());  // all fit
        if (c.pages > 0) EXPECT_EQ(static_cast<int>(pk.pages.size()), c.pages);
        else EXPECT_GT(pk.pages.size(), 1u);
    }
}

TEST(Atlas, OversizedPiecesStayOutAndPackingIsDeterministic) {
    // Sizes sit one pixel past the limit: 60 is the longest side that fits a 64 page with its
    // border. The good pieces stand between the bad ones to show that a refused item does not
    // shift the placements, which stay in the items' order.
    const std::vector<assetgen::PackItem> items{{"a", 61, 10}, {"a", 10, 10}, {"a", 10, 61}, {"a", 0, 5}, {"a", 20, 20}};
    const auto pk = assetgen::pack(items, 64, 2);
    check_packing(items, pk, 64, 2);
    EXPECT_EQ(pk.at[0].page, -1);  // 61 + 2 * 2 is wider than the page
    EXPECT_EQ(pk.at[2].page, -1);
    EXPECT_EQ(pk.at[3].page, -1);  // empty
    EXPECT_GE(pk.at[1].page, 0);
    EXPECT_GE(pk.at[4].page, 0);
    const auto again = assetgen::pack(items, 64, 2);
    for (std::size_t i = 0; i < items.size(); ++i) {
        EXPECT_EQ(again.at[i].page, pk.at[i].page);
        EXPECT_EQ(again.at[i].x, pk.at[i].x);
        EXPECT_EQ(again.at[i].y, pk.at[i].y);
    }
}

TEST(Atlas, SmallPicturesAndThinBarsArePackedLargeOnesNot) {
    struct Case {
        int w, h;
        bool packed;
    };
    // Values on and just past each limit. 513 x 100 is too wide for the 512 box but passes as a
    // strip, which may be 1024 wide and 200 high. The strip rule is for wide pictures, not tall
    // ones, so 100 x 513 stays out.
    const Case cases[] = {{512, 512, true}, {513, 100, true}, {1024, 200, true}, {1025, 100, false},
                          {600, 201, false}, {100, 513, false}, {1920, 1080, false}};
    for (const Case& c : cases) {
        assetgen::Sprite s;
        s.width = c.w;
        s.height = c.h;
        EXPECT_EQ(assetgen::packs_into_atlas(s), c.packed) << c.w << " x " << c.h;
    }
}

TEST(Atlas, ExtrudedBorderRepeatsTheEdgePixels) {
    // a 3 x 2 piece of distinct pixels, placed at (2, 2) of an 8 x 7 page with a 2-pixel border
    std::vector<std::uint8_t> piece;
    // Red runs from 10 to 60 and identifies the source pixel; alpha runs from 0 to 200. The first
    // pixel is fully transparent yet has a colour, so a copy that skipped or blended clear pixels
    // would be caught.
    for (int i = 0; i < 6; ++i) piece.insert(piece.end(), {static_cast<std::uint8_t>(10 * (i + 1)), 0, 0, static_cast<std::uint8_t>(i * 40)});
    // Filled with 255, which no red value of the piece uses, so any write outside the footprint
    // shows. The footprint is 7 x 6, leaving column 7 and row 6 of the page untouched.
    std::vector<std::uint8_t> page(8 * 7 * 4, 255);
    assetgen::blit_extruded(page.data(), 8, 7, piece.data(), 3, 2, 3 * 4, 2, 2, 2);
    auto at = [&](int x, int y) { return page[static_cast<std::size_t>((y * 8 + x) * 4)]; };
    auto alpha = [&](int x, int y) { return page[static_cast<std::size_t>((y * 8 + x) * 4 + 3)]; };
    for (int y = 0; y < 6; ++y)
        for (int x = 0; x < 7; ++x) {
            // Clamping maps a border pixel to the nearest pixel of the piece. Page (6, 5) gives sx
            // = 2 and sy = 1, so red is 10 * (3 + 2 + 1) = 60 and alpha is 5 * 40 = 200.
            const int sx = std::clamp(x - 2, 0, 2), sy = std::clamp(y - 2, 0, 1);
            EXPECT_EQ(at(x, y), 10 * (sy * 3 + sx + 1)) << x << "," << y;
            EXPECT_EQ(alpha(x, y), (sy * 3 + sx) * 40) << x << "," << y;
        }
    // nothing outside the footprint is touched
    for (int y = 0; y < 7; ++y) EXPECT_EQ(at(7, y), 255) << y;
    for (int x = 0; x < 8; ++x) EXPECT_EQ(at(x, 6), 255) << x;
}

TEST(Atlas, TrimKeepsTheVisibleBoxOnlyWhenItSavesATenth) {
    struct Case {
        const char* what;
        std::vector<std::pair<int, int>> visible;  // opaque pixels of a 10 x 10 frame
        bool all_opaque;
        assetgen::Trim want;
    };
    // A frame with nothing visible becomes one pixel, not zero, since the packer gives an item
    // without area no page. "A small box" keeps 4 x 4 of 100 pixels. In the last case two corner
    // pixels already span the whole frame, so it stays whole, but is not opaque.
    const Case cases[] = {
        {"opaque", {}, true, {0, 0, 10, 10, true}},
        {"nothing visible", {}, false, {0, 0, 1, 1, false}},
        {"a small box", {{2, 3}, {5, 6}}, false, {2, 3, 4, 4, false}},
        {"almost all of it", {{0, 0}, {9, 9}}, false, {0, 0, 10, 10, false}},
    };
    for (const Case& c : cases) {
        Pixels px(10, 10);
        for (int y = 0; y < 10; ++y)
            for (int x = 0; x < 10; ++x) px.set(x, y, c.all_opaque ? 255 : 0);
        for (auto [x, y] : c.visible) px.set(x, y, 200);
        const assetgen::Trim t = assetgen::trim(px.rgba.data(), 10, 10, 40);
        EXPECT_EQ(t.x, c.want.x) << c.what;
        EXPECT_EQ(t.y, c.want.y) << c.what;
        EXPECT_EQ(t.w, c.want.w) << c.what;
        EXPECT_EQ(t.h, c.want.h) << c.what;
        EXPECT_EQ(t.opaque, c.want.opaque) << c.what;
    }
}

// ---- the tool, end to end -----------------------------------------------------------------

class Tool : public ::testing::Test {
protected:
    fs::path dir;
    void SetUp() override {
        // The process id keeps test processes running at the same time out of each other's
        // directories. Removing the directory first clears what an aborted run with the same id
        // may have left, which would otherwise act as a warm cache.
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
        // The command goes through a shell, so paths are put in single quotes to survive spaces.
        std::string cmd = std::string("'") + ASSETGEN_EXE + "' --manifest '" + (dir / "manifest.json").string() +
                          "' --svg-dir '" + (dir / "svg").string() + "' --out '" + (dir / "out").string() +
                          "' --label-font '" + (dir / "fontsrc/label.ttf").string() + "' --rsvg '" + ASSETGEN_RSVG + "'";
        // Six fonts from one file in sizes 20 to 25; the catalog check for size 23 at index 3
        // follows from this order.
        for (int i = 0; i < 6; ++i) cmd += " --font '" + (dir / "fontsrc/label.ttf").string() + "' " + std::to_string(20 + i);
        // Error output joins normal output, so a test finds a message whichever stream it went to.
        // Each run overwrites the log, so text from an earlier run cannot satisfy a later search.
        cmd += " > '" + (dir / "log.txt").string() + "' 2>&1";
        const int rc = std::system(cmd.c_str());
        if (summary) *summary = slurp(dir / "log.txt");
        // std::system returns a wait status, not the exit code, so it has to be unpacked. A
        // process that did not exit normally gives -1, which no test mistakes for success.
        return WIFEXITED(rc) ? WEXITSTATUS(rc) : -1;
    }
    // small pictures wait in the cache for their page; large ones ship as files of their own
    fs::path frame(const std::string& n, int f) { return dir / "out/.cache/frames" / (n + "_" + std::to_string(f) + ".webp"); }
    fs::path shipped(const std::string& n, int f) { return dir / "out/sprites" / (n + "_" + std::to_string(f) + ".webp"); }
    // Parsing throws on a missing or empty file, which fails the test at that point.
    json catalog() { return json::parse(slurp(dir / "out/catalog.json")); }
};

// Three 10x8 frames in one strip: red, green, blue; the middle one has a transparent left half.
const char* kStrip = R"(<svg xmlns="http://www.w3.org/2000/svg" width="30" height="8" viewBox="0 0 30 8">
<rect x="0" y="0" width="10" height="8" fill="#ff0000"/>
<rect x="15" y="0" width="5" height="8" fill="#00ff00"/>
<rect x="20" y="0" width="10" height="8" fill="#0000ff"/></svg>)";

// Three routes through the tool: spr_strip is small and gets an SVG, spr_box is small and has
// none, so it becomes a placeholder, and spr_wide is over 512 wide and over 200 high, so it stays
// off the pages. Tests that add the SVG write it under the name spr_strip.
const char* kEntries =
    R"("spr_strip":{"frames":3,"width":10,"height":8,"xorig":5,"yorig":4,"collision":{"shape":"alpha","threshold":128}},)"
    R"("spr_box":{"frames":2,"width":64,"height":48,"xorig":32,"yorig":24,"collision":{"shape":"circle","x":32,"y":24,"r":20}},)"
    R"("spr_wide":{"frames":1,"width":600,"height":300,"xorig":0,"yorig":0,"collision":{"shape":"rect","left":0,"top":0,"right":600,"bottom":300}})";

struct Decoded {
    int w = 0, h = 0;
    std::vector<std::uint8_t> rgba;
    // Points at the four bytes R, G, B, A inside this object's buffer, so the object must outlive
    // the pointer. Check w and h before calling; the position is not.
    const std::uint8_t* at(int x, int y) const { return &rgba[static_cast<std::size_t>((y * w + x) * 4)]; }
};

Decoded decode(const fs::path& p) {
    const std::string bytes = slurp(p);
    Decoded d;
    // Returns null when the data cannot be decoded, and rgba then stays empty. The pixels are
    // copied because the buffer belongs to the WebP library and has to go back through WebPFree.
    std::uint8_t* px = WebPDecodeRGBA(reinterpret_cast<const std::uint8_t*>(bytes.data()), bytes.size(), &d.w, &d.h);
    if (px) d.rgba.assign(px, px + static_cast<std::size_t>(d.w) * static_cast<std::size_t>(d.h) * 4);
    WebPFree(px);
    return d;
}

TEST_F(Tool, CutsStripsDrawsPlaceholdersAndWritesTheCatalog) {
    spit(dir / "svg/spr_strip.svg", kStrip);
    manifest(kEntries);
    std::string log;
    ASSERT_EQ(run(&log), 0) << log;
    for (int f = 0; f < 3; ++f) EXPECT_TRUE(fs::exists(frame("spr_strip", f))) << f;
    for (int f = 0; f < 2; ++f) EXPECT_TRUE(fs::exists(frame("spr_box", f))) << f;
    EXPECT_FALSE(fs::exists(frame("spr_box", 2)));
    EXPECT_FALSE(fs::exists(shipped("spr_box", 0)));
    EXPECT_TRUE(fs::exists(shipped("spr_wide", 0)));  // too large for a page

    const json c = catalog();
    EXPECT_FALSE(c["sprites"]["spr_strip"]["placeholder"].get<bool>());
    EXPECT_TRUE(c["sprites"]["spr_box"]["placeholder"].get<bool>());
    EXPECT_EQ(c["sprites"]["spr_box"]["collision"], json::parse(R"({"shape":"circle","x":32,"y":24,"r":20})"));
    // The mask follows each frame's own pixels, so a wrong cut shows here.
    const json& masks = c["sprites"]["spr_strip"]["collision"]["frames"];
    ASSERT_EQ(masks.size(), 3u);
    EXPECT_EQ(c["sprites"]["spr_strip"]["collision"]["cell"], 4);
    EXPECT_EQ(masks[0]["left"], 0);
    EXPECT_EQ(masks[0]["right"], 10);
    EXPECT_EQ(masks[1]["left"], 5);
    EXPECT_EQ(masks[1]["right"], 10);
    // The visible half is 5 pixels wide, which makes two columns, the second covering a single
    // pixel column. Both cells are set in both rows, so each row is binary 11000000, or c0.
    EXPECT_EQ(masks[1]["cols"], 2);
    EXPECT_EQ(masks[1]["bits"], "c0c0");
    ASSERT_EQ(c["fonts"].size(), 6u);
    EXPECT_EQ(c["fonts"][3]["size"], 23);
    EXPECT_TRUE(fs::exists(dir / "out" / c["fonts"][0]["file"].get<std::string>()));
    // spr_wide is listed as well: having a file of its own does not stop a picture from being a
    // placeholder.
    EXPECT_EQ(slurp(dir / "out/placeholders.txt"), "spr_box\nspr_wide\n");

    // Each small frame's record points at its own pixels on a page: red, the green right half
    // (its clear half cut off), blue.
    EXPECT_FALSE(c["sprites"]["spr_wide"].contains("atlas"));
    const json& pages = c["pages"];
    const json& rec = c["sprites"]["spr_strip"]["atlas"];
    ASSERT_EQ(rec.size(), 3u);
    ASSERT_EQ(c["sprites"]["spr_box"]["atlas"].size(), 2u);
    struct Want {
        int left, w;
        std::uint8_t r, g, b;
    };
    const Want want[3] = {{0, 10, 255, 0, 0}, {5, 5, 0, 255, 0}, {0, 10, 0, 0, 255}};
    for (int f = 0; f < 3; ++f) {
        const json& r = rec[static_cast<std::size_t>(f)];
        EXPECT_EQ(r["left"], want[f].left) << f;
        EXPECT_EQ(r["top"], 0) << f;
        EXPECT_EQ(r["w"], want[f].w) << f;
        EXPECT_EQ(r["h"], 8) << f;
        // The green piece is solid after trimming, yet not marked opaque, because the flag
        // describes the frame before its clear half was cut off.
        EXPECT_EQ(r["opaque"], f != 1) << f;
        const json& pg = pages[r["page"].get<std::size_t>()];
        const Decoded page = decode(dir / "out" / pg["file"].get<std::string>());
        // Must stop the test on a mismatch, since the pixel loop below indexes the buffer with
        // positions taken from the catalog.
        ASSERT_EQ(page.w, pg["width"].get<int>());
        ASSERT_EQ(page.h, pg["height"].get<int>());
        const int x0 = r["x"].get<int>(), y0 = r["y"].get<int>();
        // the piece and its two-pixel border, nothing of a neighbour
        for (int y = y0 - 2; y < y0 + 8 + 2; ++y)
            for (int x = x0 - 2; x < x0 + want[f].w + 2; ++x) {
                const std::uint8_t* px = page.at(x, y);
                // Colour may drift by up to 12 per channel, while alpha must be exact. Another
                // frame of the strip would differ by 255 in two channels, so the tolerance does
                // not hide a bleeding neighbour, and a missing border would show in the alpha.
                EXPECT_NEAR(px[0], want[f].r, 12) << f << " " << x << "," << y;
                EXPECT_NEAR(px[1], want[f].g, 12) << f << " " << x << "," << y;
                EXPECT_NEAR(px[2], want[f].b, 12) << f << " " << x << "," << y;
                EXPECT_EQ(px[3], 255) << f << " " << x << "," << y;
            }
    }
}

TEST_F(Tool, PagesComeOutTheSameFromAFreshBuild) {
    spit(dir / "svg/spr_strip.svg", kStrip);
    manifest(kEntries);
    ASSERT_EQ(run(), 0);
    const std::string cat = slurp(dir / "out/catalog.json");
    std::map<std::string, std::string> pages;
    for (const auto& e : fs::directory_iterator(dir / "out/atlas")) pages[e.path().filename().string()] = slurp(e.path());
    ASSERT_FALSE(pages.empty());
    // The frame cache lies inside this directory, so removing it forces the second run to draw
    // everything again instead of reusing frames.
    fs::remove_all(dir / "out");
    ASSERT_EQ(run(), 0);
    EXPECT_EQ(slurp(dir / "out/catalog.json"), cat);
    std::size_t n = 0;
    for (const auto& e : fs::directory_iterator(dir / "out/atlas")) {
        ++n;
        EXPECT_EQ(slurp(e.path()), pages[e.path().filename().string()]) << e.path();
    }
    // The loop catches new or changed pages, because an unknown name looks up an empty string; the
    // count catches a page that no longer appears.
    EXPECT_EQ(n, pages.size());
}

TEST_F(Tool, RedrawsOnlyWhatChangedAndDropsStaleFrames) {
    spit(dir / "svg/spr_strip.svg", kStrip);
    manifest(kEntries);
    ASSERT_EQ(run(), 0);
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
    // Manifest and SVG are unchanged here, so comparing signatures alone would not bring the frame
    // back; the tool has to notice that the file is gone.
    ASSERT_EQ(run(), 0);
    EXPECT_TRUE(fs::exists(frame("spr_box", 1)));

    // Fewer frames, or a picture gone from the manifest: its old files go too.
    manifest(R"("spr_box":{"frames":1,"width":64,"height":48,"xorig":32,"yorig":24,"collision":{"shape":"rect","left":0,"top":0,"right":64,"bottom":48}})");
    // One run covers both removals: spr_box shrinks to one frame and the other two entries vanish.
    // The SVG of spr_strip is still on disk, so it is the manifest that decides what is kept.
    ASSERT_EQ(run(), 0);
    EXPECT_TRUE(fs::exists(frame("spr_box", 0)));
    EXPECT_FALSE(fs::exists(frame("spr_box", 1)));
    EXPECT_FALSE(fs::exists(frame("spr_strip", 0)));
    EXPECT_FALSE(fs::exists(shipped("spr_wide", 0)));
    EXPECT_FALSE(catalog()["sprites"].contains("spr_strip"));
    // and so do the pages nothing is on any more
    const json c = catalog();
    ASSERT_EQ(c["pages"].size(), 1u);
    std::size_t files = 0;
    for (const auto& e : fs::directory_iterator(dir / "out/atlas")) {
        ++files;
        // Catalog paths are relative to the output directory, hence the prefix. With the count
        // below, this shows that the directory holds exactly the one listed page.
        EXPECT_EQ("atlas/" + e.path().filename().string(), c["pages"][0]["file"].get<std::string>());
    }
    EXPECT_EQ(files, 1u);
}

TEST_F(Tool, FailsLoudlyOnABrokenSvgOrABadManifest) {
    // The text ends in the middle of a tag, so no parser can accept it.
    spit(dir / "svg/spr_strip.svg", "<svg xmlns='http://www.w3.org/2000/svg' width='30' height='8'><rect");
    manifest(kEntries);
    std::string log;
    EXPECT_NE(run(&log), 0);
    EXPECT_NE(log.find("spr_strip"), std::string::npos) << log;

    // The broken SVG is still there, but its picture is no longer listed, so this failure comes
    // from the entry, which lacks its size, origin and collision.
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
    // The drawings are looked up in a sprites directory beside the manifest.
    const fs::path svg_dir = fs::path(ASSETGEN_MANIFEST).parent_path() / "sprites";
    // An explicit list, so a picture that may still be a placeholder does not fail the build; a
    // new menu picture is checked once its name is added here.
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
    // Expects whole numbers in double quotes without units, with height right after width. The
    // space required before width keeps attributes such as stroke-width from matching, and
    // excluding ">" keeps the match inside the root tag.
    const std::regex root(R"re(<svg[^>]*?\swidth="(\d+)"\s+height="(\d+)")re");
    for (const char* n : names) {
        ASSERT_TRUE(s.count(n)) << n;
        const fs::path p = svg_dir / (std::string(n) + ".svg");
        ASSERT_TRUE(fs::exists(p)) << n << " has no drawing";
        // The root tag has to lie within the first 2000 bytes, which spares the regex from
        // scanning large drawings. The text needs a variable of its own because the match results
        // point into it.
        const std::string text = slurp(p).substr(0, 2000);
        std::smatch m;
        ASSERT_TRUE(std::regex_search(text, m, root)) << n;
        // A strip of 3 frames, each 10 wide, must be 30 wide. A single frame's width would fail
        // here for any picture with more than one frame.
        EXPECT_EQ(std::stoi(m[1]), s[n].frames * s[n].width) << n;
        EXPECT_EQ(std::stoi(m[2]), s[n].height) << n;
    }
}
