// Finding the data folder: beside the binary in a build, relative to it when installed, and a
// clear refusal when it is missing, has holes or its picture list does not fit.
#include <gtest/gtest.h>

#include <filesystem>
#include <fstream>
#include <functional>
#include <nlohmann/json.hpp>
#include <sstream>

#include "platform/asset_dir.h"
#include "platform/data_dir.h"

namespace fs = std::filesystem;
using eco::find_data_dir;

namespace {

// A scratch folder for one test, removed when the Tree goes out of scope. Its name is made from
// the test seed and the running test's name, so a Tree can only be built inside a test, and two
// alive in the same test would share one root: the second would wipe what the first had written.
struct Tree {
    fs::path root;
    Tree() {
        root = fs::temp_directory_path() / ("eco_datadir_" + std::to_string(::testing::UnitTest::GetInstance()->random_seed()) +
                                            "_" + ::testing::UnitTest::GetInstance()->current_test_info()->name());
        // The same test run with the same seed gets the same name, so remains of a run that never
        // reached the destructor have to go first.
        fs::remove_all(root);
        fs::create_directories(root);
    }
    ~Tree() { fs::remove_all(root); }
    void file(const fs::path& rel, const std::string& text = "x") {
        // An output stream makes no folders, so without this the write below would fail without a
        // word.
        fs::create_directories((root / rel).parent_path());
        std::ofstream(root / rel) << text;
    }
    // A data folder whose index lists the given files; `present` of them exist.
    void data(const fs::path& dir, const std::vector<std::string>& listed, std::size_t present) {
        std::string index;
        // Each name goes into the index, one to a line, but only the first `present` get a file.
        // With three names and present 1, the last two are listed and absent.
        for (std::size_t i = 0; i < listed.size(); ++i) {
            index += listed[i] + "\n";
            if (i < present) file(dir / listed[i]);
        }
        file(dir / eco::kDataIndex, index);
    }
};

const std::vector<std::string> kFiles{"catalog.json", "sprites/spr_fire_0.webp", "sounds/snd_click.ogg"};

}  // namespace

TEST(DataDir, FindsTheBuildFolderAndTheInstalledFolder) {
    Tree t;
    t.data("build/assets", kFiles, kFiles.size());
    t.data("usr/share/games/ecocaptain", kFiles, kFiles.size());
    // The starting folder has to exist, or the system could not step from it through ".." to
    // usr/share.
    fs::create_directories(t.root / "usr/games");

    const auto build = find_data_dir((t.root / "build").string(), "../share/games/ecocaptain");
    EXPECT_EQ(fs::path(build.dir), t.root / "build/assets");
    EXPECT_TRUE(build.error.empty());

    const auto installed = find_data_dir((t.root / "usr/games").string(), "../share/games/ecocaptain");
    // Paths compare by their parts, not by what they lead to on disk, so this also demands that
    // the ".." is gone from the folder returned.
    EXPECT_EQ(fs::path(installed.dir), t.root / "usr/share/games/ecocaptain");
    EXPECT_EQ(installed.searched.size(), 2u);
}

TEST(DataDir, MissingOrIncompleteFoldersAreNamedNotPlayed) {
    Tree t;
    fs::create_directories(t.root / "bin");
    auto none = find_data_dir((t.root / "bin").string(), "../data");
    EXPECT_TRUE(none.dir.empty());
    ASSERT_EQ(none.searched.size(), 2u);
    // The message has to name each folder that was looked in, not just say that nothing was found.
    for (const auto& s : none.searched) EXPECT_NE(none.error.find(s), std::string::npos) << none.error;

    // A folder without its index is not taken for data, even with a catalogue in it.
    t.file("bin/assets/catalog.json");
    EXPECT_TRUE(find_data_dir((t.root / "bin").string(), "../data").dir.empty());

    // Seen from bin, "../data" is this folder. Its index lists three files and one exists, so the
    // error must count 3 - 1 = 2 missing and name the first of them, kFiles[1].
    t.data("data", kFiles, 1);
    auto holes = find_data_dir((t.root / "bin").string(), "../data");
    EXPECT_TRUE(holes.dir.empty());
    EXPECT_NE(holes.error.find("incomplete"), std::string::npos) << holes.error;
    EXPECT_NE(holes.error.find("2 files are missing"), std::string::npos) << holes.error;
    EXPECT_NE(holes.error.find(kFiles[1]), std::string::npos) << holes.error;
}

TEST(DataDir, IndexEntriesCannotPointOutsideTheFolder) {
    Tree t;
    // From bin/assets the second entry leads to etc/passwd under the root, which this test never
    // creates. The folder is accepted all the same, so an entry leading outside does not count as
    // a missing file.
    t.data("bin/assets", {"catalog.json", "../../etc/passwd", "/etc/passwd"}, 1);
    EXPECT_EQ(fs::path(find_data_dir((t.root / "bin").string(), "").dir), t.root / "bin/assets");
}

TEST(DataDir, ACatalogFieldThatDoesNotFitIsNamedWithItsFile) {
    // The catalog the game really loads, read once. Each case spoils one thing in a copy of it, so
    // a refusal can only come from that one thing.
    const nlohmann::json real = [] {
        std::ifstream in(eco::load_catalog().dir() + "/catalog.json");
        std::stringstream ss;
        ss << in.rdbuf();
        return nlohmann::json::parse(ss.str());
    }();
    using Spoil = std::function<void(nlohmann::json&)>;
    // The return type is spelled out because a plain lambda would return a copy, and the spoiling
    // would then never reach the document.
    auto sprite = [](nlohmann::json& j) -> nlohmann::json& { return j["sprites"]["spr_btn_back"]; };
    // The first frame the atlas pages hold, in a catalog that has them.
    auto atlas_frame = [](nlohmann::json& j) -> nlohmann::json& {
        for (auto& [name, e] : j["sprites"].items())
            if (e.contains("atlas")) return e["atlas"][0];
        // The reference returned here only satisfies the return type; the test has already failed
        // by now.
        ADD_FAILURE() << "the catalog has no atlas pages";
        return j;
    };
    auto collision = [&sprite](const char* text) -> Spoil {
        // `text` is copied because the parameter is gone once collision() returns. `sprite` is
        // held by reference, so these functions must not outlive this test.
        return [&sprite, text](nlohmann::json& j) { sprite(j)["collision"] = nlohmann::json::parse(text); };
    };
    struct Case {
        const char* what;
        Spoil spoil;
        const char* says;  // the field named in the message
    };
    const Case cases[] = {
        {"a billion frames", [&](auto& j) { sprite(j)["frames"] = 1e9; }, "sprites.spr_btn_back.frames"},
        {"frames as text", [&](auto& j) { sprite(j)["frames"] = "3"; }, "sprites.spr_btn_back.frames"},
        {"no frame", [&](auto& j) { sprite(j)["frames"] = 0; }, "sprites.spr_btn_back.frames"},
        {"half a frame", [&](auto& j) { sprite(j)["frames"] = 2.5; }, "sprites.spr_btn_back.frames"},
        {"a negative width", [&](auto& j) { sprite(j)["width"] = -5; }, "sprites.spr_btn_back.width"},
        {"an absurd height", [&](auto& j) { sprite(j)["height"] = 1e12; }, "sprites.spr_btn_back.height"},
        {"an origin as a list", [&](auto& j) { sprite(j)["xorig"] = {1, 2}; }, "sprites.spr_btn_back.xorig"},
        {"placeholder as text", [&](auto& j) { sprite(j)["placeholder"] = "yes"; }, "spr_btn_back.placeholder"},
        {"an entry that is a number", [&](auto& j) { sprite(j) = 7; }, "sprites.spr_btn_back:"},
        {"an unknown shape", collision(R"({"shape":"star"})"), "collision.shape"},
        {"a shape as a number", collision(R"({"shape":5})"), "collision.shape"},
        {"a negative radius", collision(R"({"shape":"circle","r":-1})"), "collision.r"},
        {"masks not a list", collision(R"({"shape":"alpha","frames":3})"), "collision.frames"},
        {"a mask that is text", collision(R"({"shape":"alpha","frames":["x"]})"), "collision.frames[0]"},
        {"a mask of a billion columns", collision(R"({"shape":"alpha","frames":[{"cols":1e9}]})"),
         "collision.frames[0].cols"},
        {"an atlas flag as text", [&](auto& j) { atlas_frame(j)["opaque"] = "yes"; }, ".atlas: frame 0: opaque"},
        {"an atlas rectangle off its page", [&](auto& j) { atlas_frame(j)["x"] = 16000; }, ".atlas: frame 0"},
        {"pages not a list", [](auto& j) { j["pages"] = 3; }, "pages: a list expected"},
        {"a font size as text", [](auto& j) { j["fonts"][0]["size"] = "big"; }, "fonts[0].size"},
        {"fonts not a list", [](auto& j) { j["fonts"] = 1; }, "fonts:"},
        {"an unknown picture format", [](auto& j) { j["picture_format"] = "gif"; }, "picture_format"},
        {"no sprites", [](auto& j) { j.erase("sprites"); }, "no sprites"},
        {"not an object", [](auto& j) { j = nlohmann::json::array(); }, "not valid JSON"},
    };
    for (const Case& k : cases) {
        // A new folder for each case: the last one is removed at the end of its round, before the
        // same name is used again.
        Tree t;
        nlohmann::json j = real;
        k.spoil(j);
        t.file("catalog.json", j.dump());
        eco::Catalog cat;
        std::string err;
        EXPECT_FALSE(eco::read_catalog(t.root.string(), cat, err)) << k.what;
        // The message must give the full path of the catalog as well as the field, since more than
        // one folder may have been tried.
        EXPECT_NE(err.find((t.root / "catalog.json").string() + ": "), std::string::npos) << k.what << ": " << err;
        EXPECT_NE(err.find(k.says), std::string::npos) << k.what << ": " << err;
        // What does not fit is never used: no frame count a buffer could not hold.
        for (int s = 0; s < eco::SPRITE_COUNT; ++s) EXPECT_LE(cat.sprite(s).frames, 1024) << k.what;
    }
    // The counterpart to the cases: the unspoiled catalog alone in a folder is accepted, so the
    // refusals above were not caused by the pictures and sounds being absent.
    Tree t;
    t.file("catalog.json", real.dump());
    eco::Catalog cat;
    std::string err;
    EXPECT_TRUE(eco::read_catalog(t.root.string(), cat, err)) << err;
    // Removing the file gives a different message from a file that is there but does not parse.
    fs::remove(t.root / "catalog.json");
    EXPECT_FALSE(eco::read_catalog(t.root.string(), cat, err));
    EXPECT_NE(err.find("catalog.json: cannot be read"), std::string::npos) << err;
}
