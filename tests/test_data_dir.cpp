// Finding the data folder: beside the binary in a build, relative to it when installed, and a
// clear refusal when it is missing or has holes.
#include <gtest/gtest.h>

#include <filesystem>
#include <fstream>

#include "platform/data_dir.h"

namespace fs = std::filesystem;
using eco::find_data_dir;

namespace {

struct Tree {
    fs::path root;
    Tree() {
        root = fs::temp_directory_path() / ("eco_datadir_" + std::to_string(::testing::UnitTest::GetInstance()->random_seed()) +
                                            "_" + ::testing::UnitTest::GetInstance()->current_test_info()->name());
        fs::remove_all(root);
        fs::create_directories(root);
    }
    ~Tree() { fs::remove_all(root); }
    void file(const fs::path& rel, const std::string& text = "x") {
        fs::create_directories((root / rel).parent_path());
        std::ofstream(root / rel) << text;
    }
    // A data folder whose index lists the given files; `present` of them exist.
    void data(const fs::path& dir, const std::vector<std::string>& listed, std::size_t present) {
        std::string index;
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
    fs::create_directories(t.root / "usr/games");

    const auto build = find_data_dir((t.root / "build").string(), "../share/games/ecocaptain");
    EXPECT_EQ(fs::path(build.dir), t.root / "build/assets");
    EXPECT_TRUE(build.error.empty());

    const auto installed = find_data_dir((t.root / "usr/games").string(), "../share/games/ecocaptain");
    EXPECT_EQ(fs::path(installed.dir), t.root / "usr/share/games/ecocaptain");
    EXPECT_EQ(installed.searched.size(), 2u);
}

TEST(DataDir, MissingOrIncompleteFoldersAreNamedNotPlayed) {
    Tree t;
    fs::create_directories(t.root / "bin");
    auto none = find_data_dir((t.root / "bin").string(), "../data");
    EXPECT_TRUE(none.dir.empty());
    ASSERT_EQ(none.searched.size(), 2u);
    for (const auto& s : none.searched) EXPECT_NE(none.error.find(s), std::string::npos) << none.error;

    // A folder without its index is not taken for data, even with a catalogue in it.
    t.file("bin/assets/catalog.json");
    EXPECT_TRUE(find_data_dir((t.root / "bin").string(), "../data").dir.empty());

    t.data("data", kFiles, 1);
    auto holes = find_data_dir((t.root / "bin").string(), "../data");
    EXPECT_TRUE(holes.dir.empty());
    EXPECT_NE(holes.error.find("incomplete"), std::string::npos) << holes.error;
    EXPECT_NE(holes.error.find("2 files are missing"), std::string::npos) << holes.error;
    EXPECT_NE(holes.error.find(kFiles[1]), std::string::npos) << holes.error;
}

TEST(DataDir, IndexEntriesCannotPointOutsideTheFolder) {
    Tree t;
    t.data("bin/assets", {"catalog.json", "../../etc/passwd", "/etc/passwd"}, 1);
    EXPECT_EQ(fs::path(find_data_dir((t.root / "bin").string(), "").dir), t.root / "bin/assets");
}
