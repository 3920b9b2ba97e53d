// The save file: round trip, partial and hostile files, atomic writes.
#include <gtest/gtest.h>

#include <filesystem>
#include <fstream>
#include <sstream>

#include "campaign/save.h"
#include "harness.h"

using namespace eco;
using eco::test::Harness;
using eco::test::TempDir;

namespace {

std::string read_file(const std::filesystem::path& p) {
    std::ifstream in(p, std::ios::binary);
    std::stringstream ss;
    ss << in.rdbuf();
    return ss.str();
}

// A game started on a save folder that already holds this text.
struct Loaded {
    TempDir dir;
    std::unique_ptr<HeadlessPlatform> p;
    std::unique_ptr<oControl> c;
    explicit Loaded(const std::string& text) {
        std::ofstream(dir.path / "savedata.json", std::ios::binary) << text;
        p = std::make_unique<HeadlessPlatform>(dir.str());
        p->echo_log = false;
        c = std::make_unique<oControl>(*p, GameOptions{1, true, false, {}});
    }
    std::string log() {
        std::string all;
        for (auto& l : p->take_log()) all += l + "\n";
        return all;
    }
};

}  // namespace

TEST(Save, RoundTripKeepsEveryValue) {
    Harness h;
    oControl& c = h.c();
    c.player_name = "ÅSA ÇELIK";
    c.player_avatar = 3;
    c.stage_status_asia = {2, 2, 2, 2, 2, 2, 2, 2, 2};
    c.stage_status_na = {2, 1, 0, 0, 0, 0, 0, 0, 0};
    c.star_progress_asia = {3, 2, 1, 0, 3, 2, 1, 0, 3};
    c.star_progress_na = {1, 0, 0, 0, 0, 0, 0, 0, 0};
    c.audio_vol_music = 0.25;
    c.audio_vol_sfx = 0;
    c.fullscreen = false;
    c.tutorial_progress_last = 37;
    game_save_json(c);

    const std::string text = read_file(h.dir.path / "savedata.json");
    EXPECT_EQ(text.find('\n'), std::string::npos) << "one line";
    const auto j = nlohmann::json::parse(text);
    EXPECT_EQ(j.size(), 12u);
    EXPECT_TRUE(j["audio_lvl_sfx"].is_number());
    EXPECT_FALSE(std::filesystem::exists(h.dir.path / "savedata.json.tmp"));

    Loaded l(text);
    EXPECT_EQ(l.c->player_name, "ÅSA ÇELIK");
    EXPECT_EQ(l.c->player_avatar, 3);
    EXPECT_EQ(l.c->stage_status_asia, c.stage_status_asia);
    EXPECT_EQ(l.c->stage_status_na, c.stage_status_na);
    EXPECT_EQ(l.c->star_progress_asia, c.star_progress_asia);
    EXPECT_EQ(l.c->star_progress_na, c.star_progress_na);
    EXPECT_EQ(l.c->audio_vol_music, 0.25);
    EXPECT_EQ(l.c->audio_vol_sfx, 0);
    EXPECT_FALSE(l.c->fullscreen);
    EXPECT_FALSE(l.p->is_fullscreen()) << "the choice is applied after loading";
    EXPECT_EQ(l.p->sound_gain(music_lobby), 0.25) << "volumes apply from the first frame";
    EXPECT_EQ(l.p->sound_gain(snd_click), 0);
    EXPECT_EQ(l.c->tutorial_progress_last, 37);
}

TEST(Save, PartialFileSetsOnlyItsKeys) {
    Loaded l(R"({"play_name":"MIA","tut_last_check":2})");
    EXPECT_EQ(l.c->player_name, "MIA");
    EXPECT_EQ(l.c->tutorial_progress_last, 2);
    EXPECT_EQ(l.c->stage_status_asia, (StageList{1, 0, 0, 0, 0, 0, 0, 0, 0}));
    EXPECT_EQ(l.c->star_progress_asia, StageList{});
    EXPECT_EQ(l.c->audio_vol_music, 1);
    EXPECT_TRUE(l.c->fullscreen);
}

TEST(Save, NumbersAsRealsAndVolumesAsTruthValuesAreAccepted) {
    Loaded l(R"({"play_avatar":2.0,"stage_stat_asia":[2.0,1,0,0,0,0,0,0,0],"audio_lvl_music":true,"audio_lvl_sfx":false})");
    EXPECT_EQ(l.c->player_avatar, 2);
    EXPECT_EQ(l.c->stage_status_asia[0], 2);
    EXPECT_EQ(l.c->audio_vol_music, 1);
    EXPECT_EQ(l.c->audio_vol_sfx, 0);
}

TEST(Save, KeysThatDoNotFitAreIgnoredAndNamed) {
    struct Case {
        const char* what;
        const char* text;
        const char* key;
    };
    const Case cases[] = {
        {"name not a string", R"({"play_name":42})", "play_name"},
        {"name with a control character", "{\"play_name\":\"A\\u0007B\"}", "play_name"},
        {"avatar out of range", R"({"play_avatar":99})", "play_avatar"},
        {"avatar negative", R"({"play_avatar":-1})", "play_avatar"},
        {"avatar fractional", R"({"play_avatar":1.5})", "play_avatar"},
        {"list too short", R"({"stage_stat_asia":[2,2,2]})", "stage_stat_asia"},
        {"list too long", R"({"star_prog_na":[0,0,0,0,0,0,0,0,0,0]})", "star_prog_na"},
        {"status out of range", R"({"stage_stat_sa":[3,0,0,0,0,0,0,0,0]})", "stage_stat_sa"},
        {"stars out of range", R"({"star_prog_asia":[4,0,0,0,0,0,0,0,0]})", "star_prog_asia"},
        {"list holding strings", R"({"star_prog_sa":["1",0,0,0,0,0,0,0,0]})", "star_prog_sa"},
        {"volume above 1", R"({"audio_lvl_music":7})", "audio_lvl_music"},
        {"volume a string", R"({"audio_lvl_sfx":"loud"})", "audio_lvl_sfx"},
        {"fullscreen a number", R"({"fulls":1})", "fulls"},
        {"tutorial step a string", R"({"tut_last_check":"5"})", "tut_last_check"},
    };
    for (const Case& k : cases) {
        Loaded l(k.text);
        EXPECT_EQ(l.c->player_name, "") << k.what;
        EXPECT_EQ(l.c->player_avatar, 1) << k.what;
        EXPECT_EQ(l.c->stage_status_asia, (StageList{1, 0, 0, 0, 0, 0, 0, 0, 0})) << k.what;
        EXPECT_EQ(l.c->stage_status_sa, StageList{}) << k.what;
        EXPECT_EQ(l.c->star_progress_asia, StageList{}) << k.what;
        EXPECT_EQ(l.c->audio_vol_music, 1) << k.what;
        EXPECT_EQ(l.c->audio_vol_sfx, 1) << k.what;
        EXPECT_TRUE(l.c->fullscreen) << k.what;
        EXPECT_EQ(l.c->tutorial_progress_last, NONE) << k.what;
        EXPECT_NE(l.log().find(k.key), std::string::npos) << k.what << ": the diagnostic names the key";
        EXPECT_TRUE(std::filesystem::exists(l.dir.path / "savedata.json")) << k.what << ": a readable file stays";
    }
}

TEST(Save, GoodKeysSurviveBesideBadOnes) {
    Loaded l(R"({"play_name":"LEO","play_avatar":"x","stage_stat_asia":[2,2,1,0,0,0,0,0,0],"fulls":"no","mystery":1})");
    EXPECT_EQ(l.c->player_name, "LEO");
    EXPECT_EQ(l.c->player_avatar, 1);
    EXPECT_EQ(l.c->stage_status_asia, (StageList{2, 2, 1, 0, 0, 0, 0, 0, 0}));
    EXPECT_TRUE(l.c->fullscreen);
}

TEST(Save, UnreadableFilesAreKeptAsideAndTheGameStartsFresh) {
    const std::string huge = "{\"play_name\":\"" + std::string(SAVE_MAX_BYTES + 10, 'A') + "\"}";
    const std::string binary("\x00\xff\xfe{\x01\x02", 6);
    const char* cases[] = {"", "not json at all", "[1,2,3]", "\"just a string\"", "{\"play_name\":", "null", "42"};
    std::vector<std::string> texts(std::begin(cases), std::end(cases));
    texts.push_back(huge);
    texts.push_back(binary);
    for (const std::string& t : texts) {
        Loaded l(t);
        EXPECT_EQ(l.c->player_name, "");
        EXPECT_EQ(l.c->stage_status_asia, (StageList{1, 0, 0, 0, 0, 0, 0, 0, 0}));
        EXPECT_FALSE(std::filesystem::exists(l.dir.path / "savedata.json")) << printable(t.substr(0, 40));
        ASSERT_TRUE(std::filesystem::exists(l.dir.path / "savedata.json.bad")) << printable(t.substr(0, 40));
        EXPECT_EQ(read_file(l.dir.path / "savedata.json.bad"), t);
        // the next save writes a good file and leaves the kept one alone
        game_save_json(*l.c);
        EXPECT_TRUE(nlohmann::json::parse(read_file(l.dir.path / "savedata.json")).is_object());
        EXPECT_EQ(read_file(l.dir.path / "savedata.json.bad"), t);
    }
}

TEST(Save, HandEditedMultiLineFileStillLoads) {
    Loaded l("{\n  \"play_name\": \"ZOE\",\n  \"fulls\": false\n}\n");
    EXPECT_EQ(l.c->player_name, "ZOE");
    EXPECT_FALSE(l.c->fullscreen);
}

TEST(Save, UnwritableFolderIsReportedAndTheGameGoesOn) {
    Harness h;
    // a directory where the file should be makes every write fail
    std::filesystem::create_directory(h.dir.path / "savedata.json.tmp");
    game_save_json(h.c());
    EXPECT_EQ(h.c().saves_written, 0);
    bool reported = false;
    for (const auto& line : h.platform->take_log()) reported |= line.find("could not save") != std::string::npos;
    EXPECT_TRUE(reported);
    h.steps(3);
}

TEST(Save, WriterLogsTheSavedLine) {
    Harness h;
    game_save_json(h.c());
    const auto log = h.platform->take_log();
    ASSERT_FALSE(log.empty());
    EXPECT_EQ(log.back().rfind("GAME HAS BEEN SAVED!\n{", 0), 0u);
}

TEST(Save, DeleteWithoutAFileDoesNothing) {
    Harness h;
    h.platform->take_log();
    game_delete_file(h.c());
    EXPECT_TRUE(h.platform->take_log().empty());
    EXPECT_FALSE(h.platform->take_restart_request());
    game_save_json(h.c());
    h.platform->take_log();
    game_delete_file(h.c());
    EXPECT_FALSE(std::filesystem::exists(h.dir.path / "savedata.json"));
    EXPECT_TRUE(h.platform->take_restart_request());
}

TEST(Save, CleanUtf8) {
    struct Case {
        std::string s;
        bool ok;
    };
    const Case cases[] = {{"ABC", true},          {"ÄÖÜ ÉÈ", true},     {"\xC3", false},     {"\xC0\x80", false},
                          {"\xED\xA0\x80", false}, {"A\nB", false},     {"\x7F", false},     {"\xC2\x85", false},
                          {"日本", true},           {"\xF4\x90\x80\x80", false}};
    for (const Case& k : cases) EXPECT_EQ(is_clean_utf8(k.s), k.ok) << printable(k.s);
}
