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
#include "platform/data_index.h"
#include "fuzz/data_check.h"

namespace fs = std::filesystem;
using eco::find_data_dir;

namespace {

// A scratch folder that lasts as long as the object. Its path is built from the run's seed and the
// current test's name, so it can only be made inside a running test. Two in the same test share
// one path: the second would wipe the first, so make them one after the other, as the loops below
// do.
struct Tree {
    fs::path root;
    Tree() {
        root = fs::temp_directory_path() / ("eco_datadir_" + std::to_string(::testing::UnitTest::GetInstance()->random_seed()) +
                                            "_" + ::testing::UnitTest::GetInstance()->current_test_info()->name());
        // Clears what a run that ended before the destructor could have left under the same name.
        fs::remove_all(root);
        fs::create_directories(root);
    }
    ~Tree() { fs::remove_all(root); }
    // Makes the parent folders and replaces an existing file. The stream is a temporary that
    // closes at the end of its statement, so the bytes are on disk before a test reads them.
    void file(const fs::path& rel, const std::string& text = "x") {
        fs::create_directories((root / rel).parent_path());
        std::ofstream(root / rel) << text;
    }
    // A data folder whose index lists the given files (each holding "x"); `present` of them exist.
    void data(const fs::path& dir, const std::vector<std::string>& listed, std::size_t present) {
        std::string index;
        for (std::size_t i = 0; i < listed.size(); ++i) {
            // One index line is path, size and hash, split by tabs. The size is 1 because file()
            // writes the single byte "x" by default.
            index += listed[i] + "\t1\t" + eco::sha256_hex("x") + "\n";
            // The index still lists the files left out here: three listed with `present` 1 gives a
            // folder with two holes.
            if (i < present) file(dir / listed[i]);
        }
        file(dir / eco::kDataIndex, index);
    }
};

// The order matters: with only the first file present, kFiles[1] is the first one missing.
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
    // Paths compare by their text, so the folder must come back with its ".." already resolved.
    // The two places searched show that the one beside the binary was tried as well.
    EXPECT_EQ(fs::path(installed.dir), t.root / "usr/share/games/ecocaptain");
    EXPECT_EQ(installed.searched.size(), 2u);
}

TEST(DataDir, MissingOrIncompleteFoldersAreNamedNotPlayed) {
    Tree t;
    fs::create_directories(t.root / "bin");
    auto none = find_data_dir((t.root / "bin").string(), "../data");
    EXPECT_TRUE(none.dir.empty());
    ASSERT_EQ(none.searched.size(), 2u);
    // The message has to name each place that was looked in, so a player can see where the data
    // was expected.
    for (const auto& s : none.searched) EXPECT_NE(none.error.find(s), std::string::npos) << none.error;

    // A folder without its index is not taken for data, even with a catalogue in it.
    t.file("bin/assets/catalog.json");
    EXPECT_TRUE(find_data_dir((t.root / "bin").string(), "../data").dir.empty());

    // bin/assets still has a catalogue and no index, so the search has to pass it by and reach
    // this folder, where 3 - 1 = 2 files are missing.
    t.data("data", kFiles, 1);
    auto holes = find_data_dir((t.root / "bin").string(), "../data");
    EXPECT_TRUE(holes.dir.empty());
    EXPECT_NE(holes.error.find("incomplete"), std::string::npos) << holes.error;
    EXPECT_NE(holes.error.find("2 files are missing"), std::string::npos) << holes.error;
    EXPECT_NE(holes.error.find(kFiles[1]), std::string::npos) << holes.error;
}

TEST(DataDir, AnIndexThatDoesNotFitIsRefused) {
    // The size and hash that fit a file holding "x". With these correct, the path is the only
    // thing wrong with a line.
    const std::string x = "\t1\t" + eco::sha256_hex("x");
    // Paths that leave the folder or are not written with forward slashes. "a/../../b" starts
    // inside: the first ".." cancels "a" and the second climbs out.
    const char* cases[] = {"../../etc/passwd", "/etc/passwd", "a/../../b", "sprites\\x.webp"};
    for (const char* path : cases) {
        Tree t;
        t.file("bin/assets/catalog.json");
        // The first line is right and its file exists, so the refusal must come from the second.
        t.file("bin/assets/" + std::string(eco::kDataIndex), std::string("catalog.json") + x + "\n" + path + x + "\n");
        const auto r = find_data_dir((t.root / "bin").string(), "");
        EXPECT_TRUE(r.dir.empty()) << path;
        EXPECT_NE(r.error.find("damaged index.txt"), std::string::npos) << path << ": " << r.error;
    }
    // A line without size and hash, a size that is no number, and a hash that is too short. All
    // elements are std::string, because the loop can't deduce its list type from a mix with bare
    // literals.
    for (const std::string& line : {std::string("catalog.json"), "catalog.json\tx\t" + eco::sha256_hex("x"), std::string("catalog.json\t1\tabc")}) {
        Tree t;
        t.file("bin/assets/catalog.json");
        t.file("bin/assets/" + std::string(eco::kDataIndex), line + "\n");
        EXPECT_TRUE(find_data_dir((t.root / "bin").string(), "").dir.empty()) << line;
    }
}

TEST(DataDir, AFileThatIsNotTheBuildsIsNamedAndRefused) {
    struct Case {
        const char* what;
        std::string text;  // the file's bytes instead of "x"
        const char* says;
    };
    // The index says one byte for each file. The first two cases show in the size alone; the third
    // has the right size, so only the hash can tell it apart.
    const Case cases[] = {
        {"cut short", "", "0 bytes, not 1"},
        {"grown", "xx", "2 bytes, not 1"},
        {"same size, other bytes", "y", "contents differ"},
    };
    for (const Case& k : cases) {
        Tree t;
        t.data("bin/assets", kFiles, kFiles.size());
        // Must come after data(), which would otherwise write "x" over the changed file again.
        t.file("bin/assets/" + kFiles[1], k.text);
        const auto r = find_data_dir((t.root / "bin").string(), "");
        EXPECT_TRUE(r.dir.empty()) << k.what;
        EXPECT_NE(r.error.find((t.root / "bin/assets").string()), std::string::npos) << r.error;
        EXPECT_NE(r.error.find(kFiles[1]), std::string::npos) << r.error;
        EXPECT_NE(r.error.find(k.says), std::string::npos) << k.what << ": " << r.error;
        EXPECT_EQ(r.error.find('\n'), std::string::npos) << "one line";
    }
}

TEST(DataDir, Sha256) {
    // FIPS 180-2 examples, and lengths on each side of the padding's block boundary.
    EXPECT_EQ(eco::sha256_hex(""), "e3b0c44298fc1c149afbf4c8996fb92427ae41e4649b934ca495991b7852b855");
    EXPECT_EQ(eco::sha256_hex("abc"), "ba7816bf8f01cfea414140de5dae2223b00361a396177a9cb410ff61f20015ad");
    // These 56 bytes are the shortest length that spills: with the padding's marker byte and 8
    // length bytes they make 65, one more than a 64-byte block.
    EXPECT_EQ(eco::sha256_hex("abcdbcdecdefdefgefghfghighijhijkijkljklmklmnlmnomnopnopq"),
              "248d6a61d20638b8e5c026930c3e6039a33ce45964ff2167f6ecedd419db06c1");
    EXPECT_EQ(eco::sha256_hex(std::string(1000000, 'a')), "cdc76e5c9914fb9281a1c7e284d73e67f1809a48a497200e046d39ccc7112cd0");
    // The longest message whose padding still fits its block: 55 + 1 + 8 = 64.
    EXPECT_EQ(eco::sha256_hex(std::string(55, 'a')), "9f4390f8d30c2dd92ec9f095b65e2b9ae9b0a925a5258e241c9f1e910f734318");
    // The message fills its block exactly, so the padding takes a whole second one.
    EXPECT_EQ(eco::sha256_hex(std::string(64, 'a')), "ffe054fe7ae0cb6dc65c3af9b61d5209f439851db43d0ba5997337df154668eb");
}

TEST(DataDir, PicturesClaimTheSizeInTheirHeader) {
    auto png = [](std::uint32_t w, std::uint32_t h) {
        // The length 16 is given because the literal holds zero bytes, at which a plain conversion
        // would stop.
        std::string b("\x89PNG\r\n\x1a\n\0\0\0\x0dIHDR", 16);
        // Width then height, highest byte first: 1920 is 0x780 and becomes 00 00 07 80. They fill
        // bytes 16 to 23, so the case cut to 20 bytes keeps its width and loses its height.
        for (std::uint32_t v : {w, h})
            for (int s = 24; s >= 0; s -= 8) b += static_cast<char>((v >> s) & 0xFF);
        return b + std::string(8, '\0');
    };
    // Wraps a chunk body in a WebP container, where it starts at byte 20. Both length fields stay
    // zero, so the size has to be read from the body itself.
    auto riff = [](const char* chunk, std::string body) {
        return std::string("RIFF\0\0\0\0WEBP", 12) + chunk + std::string("\0\0\0\0", 4) + body + std::string(16, '\0');
    };
    struct Case {
        const char* what;
        std::string bytes;
        bool ok;
        int w, h;
    };
    // VP8X stores each side less one in three bytes, lowest first: 7f 07 00 is 1919, so 1920, and
    // 37 04 00 is 1079, so 1080. VP8 stores the sides as they are, after a three-byte tag and the
    // start code 9d 01 2a: 80 07 is 1920 and 38 04 is 1080. VP8L packs both less one into 28 bits,
    // here all set: 16383 + 1 each.
    const Case cases[] = {
        {"PNG", png(1920, 1080), true, 1920, 1080},
        {"PNG claiming 30000 x 30000", png(30000, 30000), true, 30000, 30000},
        {"PNG of no width", png(0, 5), false, 0, 0},
        {"PNG cut in its header", png(10, 10).substr(0, 20), false, 0, 0},
        {"VP8X", riff("VP8X", std::string("\0\0\0\0\x7f\x07\0\x37\x04\0", 10)), true, 1920, 1080},
        // 14 bits each after the signature byte: 16384 x 16384 is the most VP8L can say
        {"VP8L", riff("VP8L", std::string("\x2f\xff\xff\xff\x0f", 5)), true, 16384, 16384},
        {"VP8L without its signature", riff("VP8L", std::string("\x00\xff\xff\xff\x0f", 5)), false, 0, 0},
        {"VP8", riff("VP8 ", std::string("\0\0\0\x9d\x01\x2a\x80\x07\x38\x04", 10)), true, 1920, 1080},
        {"VP8 without its start code", riff("VP8 ", std::string("\0\0\0\x9d\x01\x2b\x80\x07\x38\x04", 10)), false, 0, 0},
        {"not a picture", std::string(64, 'x'), false, 0, 0},
        {"empty", "", false, 0, 0},
    };
    for (const Case& k : cases) {
        int w = 0, h = 0;
        EXPECT_EQ(eco::picture_header_size(k.bytes, w, h), k.ok) << k.what;
        // After a refusal w and h are not compared, so nothing is promised about them.
        if (k.ok) {
            EXPECT_EQ(std::make_pair(w, h), std::make_pair(k.w, k.h)) << k.what;
        }
    }
}

TEST(DataDir, AFontIsCheckedForItsTablesBeforeItIsRead) {
    std::ifstream in(eco::load_catalog().dir() + "/" + eco::load_catalog().fonts()[5].file, std::ios::binary);
    // The extra parentheses keep this from being parsed as the declaration of a function.
    const std::string real((std::istreambuf_iterator<char>(in)), std::istreambuf_iterator<char>());
    std::string why;
    // Stops here if the untouched font fails, since refusing the spoiled copies would then prove
    // nothing.
    ASSERT_TRUE(eco::font_tables_ok(real, why)) << why;
    std::string tables_cut = real;
    // Bytes 4 and 5 are the table count, high byte first, so this claims at least 0x7f00 = 32512
    // tables.
    tables_cut[4] = '\x7f';  // more tables than the directory holds
    // The font header is 12 bytes long, so 11 bytes stop just short of it, while 2,000 bytes get
    // past it but lose most of what the directory points to.
    const std::pair<const char*, std::string> cases[] = {
        {"the first 2,000 bytes", real.substr(0, 2000)},
        {"the first 11 bytes", real.substr(0, 11)},
        {"a directory claiming more tables", tables_cut},
        {"not a font", std::string(4096, 'x')},
    };
    for (const auto& [what, bytes] : cases) EXPECT_FALSE(eco::font_tables_ok(bytes, why)) << what;
}

TEST(DataDir, ACatalogFieldThatDoesNotFitIsNamedWithItsFile) {
    // The real catalogue, parsed once. Each case spoils one thing in a copy, so whatever is
    // refused is down to that change.
    const nlohmann::json real = [] {
        std::ifstream in(eco::load_catalog().dir() + "/catalog.json");
        std::stringstream ss;
        ss << in.rdbuf();
        return nlohmann::json::parse(ss.str());
    }();
    using Spoil = std::function<void(nlohmann::json&)>;
    // Returns a reference, as atlas_frame does, so that an assignment changes the catalogue itself
    // and not a copy.
    auto sprite = [](nlohmann::json& j) -> nlohmann::json& { return j["sprites"]["spr_btn_back"]; };
    // The first frame the atlas pages hold, in a catalog that has them.
    auto atlas_frame = [](nlohmann::json& j) -> nlohmann::json& {
        // Which sprite comes first depends on the catalogue, so the atlas cases look for ".atlas:
        // frame 0" without a sprite's name.
        for (auto& [name, e] : j["sprites"].items())
            if (e.contains("atlas")) return e["atlas"][0];
        // Marks the test as failed but does not leave it; the lambda still owes its caller a
        // reference, hence the whole document below.
        ADD_FAILURE() << "the catalog has no atlas pages";
        return j;
    };
    auto collision = [&sprite](const char* text) -> Spoil {
        // Runs after collision() has returned. That works because `sprite` belongs to the test and
        // outlives the cases, and `text` points to a literal.
        return [&sprite, text](nlohmann::json& j) { sprite(j)["collision"] = nlohmann::json::parse(text); };
    };
    struct Case {
        const char* what;
        Spoil spoil;
        const char* says;  // the field named in the message
    };
    // Numbers are spoiled by range, by sign, by fraction and by type; {1, 2} turns into a JSON
    // array. A `says` ending in a colon right after the entry means the entry as a whole is at
    // fault, not one of its fields.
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
        {"a sprite entry deleted", [](auto& j) { j["sprites"].erase("spr_btn_back"); }, "sprites.spr_btn_back: missing"},
        {"a font outside the folder", [](auto& j) { j["fonts"][0]["file"] = "../../etc/passwd"; }, "fonts[0].file"},
        {"a font by absolute path", [](auto& j) { j["fonts"][1]["file"] = "/usr/share/fonts/x.ttf"; }, "fonts[1].file"},
        {"a page outside the folder", [](auto& j) { j["pages"][0]["file"] = "atlas/../../x.webp"; }, "pages[0].file"},
        {"not an object", [](auto& j) { j = nlohmann::json::array(); }, "not valid JSON"},
    };
    for (const Case& k : cases) {
        Tree t;
        nlohmann::json j = real;
        k.spoil(j);
        t.file("catalog.json", j.dump());
        eco::Catalog cat;
        std::string err;
        EXPECT_FALSE(eco::read_catalog(t.root.string(), cat, err)) << k.what;
        EXPECT_NE(err.find((t.root / "catalog.json").string() + ": "), std::string::npos) << k.what << ": " << err;
        EXPECT_NE(err.find(k.says), std::string::npos) << k.what << ": " << err;
        // What does not fit is never used: no frame count a buffer could not hold.
        for (int s = 0; s < eco::SPRITE_COUNT; ++s) EXPECT_LE(cat.sprite(s).frames, 1024) << k.what;
    }
    // The counterpart to the cases: the same catalogue, unspoiled but written out the same way,
    // must be accepted. The folder holds nothing else, so read_catalog doesn't need the files it
    // lists.
    Tree t;
    t.file("catalog.json", real.dump());
    eco::Catalog cat;
    std::string err;
    EXPECT_TRUE(eco::read_catalog(t.root.string(), cat, err)) << err;
    fs::remove(t.root / "catalog.json");
    // Uses the catalogue and message of the successful read again, so the failure must set its own
    // text.
    EXPECT_FALSE(eco::read_catalog(t.root.string(), cat, err));
    EXPECT_NE(err.find("catalog.json: cannot be read"), std::string::npos) << err;
}

TEST(DataDir, EveryKindOfDataFileSurvivesInputsMadeFromIt) {
    // A few thousand of what tools/fuzz runs by the hundred thousand, in every test run.
    using eco::fuzz::DataKind;
    for (DataKind k : {DataKind::Font, DataKind::Sounds, DataKind::Voice, DataKind::Picture}) {
        const auto& seeds = eco::fuzz::data_seeds(k).bytes;
        // The mutations below start from these seeds, so an empty set would leave the kind
        // untested.
        ASSERT_FALSE(seeds.empty() || seeds[0].empty());
        // The unchanged seeds go first, so a failure here is not the work of a mutation.
        for (const auto& s : seeds) eco::fuzz::check_data(k, s);
        // A fixed seed, started afresh for each kind, so a failure comes back on the next run and
        // one kind's draws don't shift another's. Four kinds of 1500 make 6000 mutated inputs.
        std::mt19937_64 rng(11);
        for (int i = 0; i < 1500; ++i) eco::fuzz::check_data(k, eco::fuzz::mutate_data(seeds, rng));
    }
}
