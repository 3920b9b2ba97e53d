// The save file: round trip, partial and hostile files, atomic writes.
#include <gtest/gtest.h>

#include <sys/stat.h>
#include <sys/wait.h>
#include <unistd.h>

#include <algorithm>
#include <chrono>
#include <csignal>
#include <filesystem>
#include <fstream>
#include <functional>
#include <random>
#include <sstream>
#include <thread>

#include "campaign/campaign.h"
#include "campaign/save.h"
#include "fuzz/save_check.h"
#include "harness.h"

using namespace eco;
using eco::test::Harness;
using eco::test::TempDir;

namespace {

// Puts chosen bytes in a temporary folder, starts or saves a game there, then compares the
// control's fields and the files left behind with what the loading rules promise. Loading happens
// while the control is constructed, so a test must put the file and any platform failure in place
// first. Most tests go through Loaded or Harness. Those about two games, killed writers or a next
// start build several platforms on one shared folder instead. FlakyPlatform adds failures on
// demand, and notice_drawn tells whether the player would see the save notice in the next frame.
std::string read_file(const std::filesystem::path& p) {
    std::ifstream in(p, std::ios::binary);
    std::stringstream ss;
    ss << in.rdbuf();
    return ss.str();
}

// A game started on a save folder that already holds this text.
struct Loaded {
    // The order of these members matters. They are destroyed in reverse, so the control goes
    // before the platform it refers to, and the folder outlives both.
    TempDir dir;
    std::unique_ptr<HeadlessPlatform> p;
    std::unique_ptr<oControl> c;
    // The stream is a temporary that closes at the end of its statement, so the whole text is on
    // disk before the game starts. Binary mode keeps the bytes exact, which the tests that compare
    // the kept copy depend on.
    explicit Loaded(const std::string& text) {
        std::ofstream(dir.path / "savedata.json", std::ios::binary) << text;
        p = std::make_unique<HeadlessPlatform>(dir.str());
        p->echo_log = false;
        // The third option is developer mode. It stays off here because a developer save takes
        // nothing from the file, which would bypass the rules under test.
        c = std::make_unique<oControl>(*p, GameOptions{1, true, false, {}});
    }
    std::string log() {
        std::string all;
        for (auto& l : p->take_log()) all += l + "\n";
        return all;
    }
};

}  // namespace

// The values set here differ from those of a fresh game (avatar 1, volumes 1, fullscreen on, no
// tutorial step), so a key that is not written or not read shows up as a default. The progress
// also obeys the unlock rule: Asia is complete and North America has its first mission won and its
// second open. Otherwise loading would repair the lists and the comparison would fail.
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
    // The volume was set to 0, and it must still be written as a number although the loader would
    // also take false.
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
    // In these lists 0 is locked, 1 is open and 2 is completed. With no list in the file the fresh
    // start holds, which is the first Asian mission open and nothing else.
    EXPECT_EQ(l.c->stage_status_asia, (StageList{1, 0, 0, 0, 0, 0, 0, 0, 0}));
    EXPECT_EQ(l.c->star_progress_asia, StageList{});
    EXPECT_EQ(l.c->audio_vol_music, 1);
    EXPECT_TRUE(l.c->fullscreen);
}

// A real is accepted for a whole number as long as it has no fraction: 2.0 loads as 2, while the
// next test has 1.5 refused. Truth values become volumes 1 and 0, but the reverse is not allowed,
// since a number for fulls is ignored.
TEST(Save, NumbersAsRealsAndVolumesAsTruthValuesAreAccepted) {
    Loaded l(R"({"play_avatar":2.0,"stage_stat_asia":[2.0,1,0,0,0,0,0,0,0],"audio_lvl_music":true,"audio_lvl_sfx":false})");
    EXPECT_EQ(l.c->player_avatar, 2);
    EXPECT_EQ(l.c->stage_status_asia[0], 2);
    EXPECT_EQ(l.c->audio_vol_music, 1);
    EXPECT_EQ(l.c->audio_vol_sfx, 0);
}

TEST(Save, KeysThatDoNotFitAreIgnoredAndNamed) {
    // The key is the text that must appear in the log. For a word JSON does not know inside a list
    // it includes the position, so 0x1 as the second entry is reported as stage_stat_sa[1].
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
        {"list not a list", R"({"stage_stat_asia":2})", "stage_stat_asia"},
        {"list too long", R"({"star_prog_na":[0,0,0,0,0,0,0,0,0,0]})", "star_prog_na"},
        {"status out of range", R"({"stage_stat_sa":[3,0,0,0,0,0,0,0,0]})", "stage_stat_sa"},
        {"stars out of range", R"({"star_prog_asia":[4,0,0,0,0,0,0,0,0]})", "star_prog_asia"},
        {"list holding strings", R"({"star_prog_sa":["1",0,0,0,0,0,0,0,0]})", "star_prog_sa"},
        {"volume above 1", R"({"audio_lvl_music":7})", "audio_lvl_music"},
        {"volume a string", R"({"audio_lvl_sfx":"loud"})", "audio_lvl_sfx"},
        {"fullscreen a number", R"({"fulls":1})", "fulls"},
        {"tutorial step a string", R"({"tut_last_check":"5"})", "tut_last_check"},
        // Words JSON does not know cost their own key, as an out-of-range number does.
        {"NaN", R"({"audio_lvl_music":NaN})", "audio_lvl_music"},
        {"Infinity", R"({"audio_lvl_sfx":Infinity})", "audio_lvl_sfx"},
        {"-Infinity", R"({"tut_last_check":-Infinity})", "tut_last_check"},
        {"hexadecimal", R"({"play_avatar":0x2})", "play_avatar"},
        {"leading zero", R"({"play_avatar":02})", "play_avatar"},
        {"plus sign", R"({"play_avatar":+2})", "play_avatar"},
        {"exponent without digits", R"({"tut_last_check":1e})", "tut_last_check"},
        {"no digit before the point", R"({"audio_lvl_music":.5})", "audio_lvl_music"},
        {"no digit after the point", R"({"audio_lvl_sfx":1.})", "audio_lvl_sfx"},
        {"bare word", R"({"fulls":yes})", "fulls"},
        {"in a list", R"({"stage_stat_sa":[0,0x1,0,0,0,0,0,0,0]})", "stage_stat_sa[1]"},
    };
    // Each text holds nothing but one unfit value, so the game must look exactly like a fresh one.
    // Checking fields the case does not touch catches a bad value that spills over into another
    // key.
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
        // The search is for a part of the log, so the wording of the message may change as long as
        // the key stays in it.
        EXPECT_NE(l.log().find(k.key), std::string::npos) << k.what << ": the diagnostic names the key";
        EXPECT_TRUE(std::filesystem::exists(l.dir.path / "savedata.json")) << k.what << ": a readable file stays";
    }
}

// An unknown key, a string for the avatar and a string for fulls cost nothing but themselves. The
// Asian list already follows the unlock rule, so it must come through unchanged.
TEST(Save, GoodKeysSurviveBesideBadOnes) {
    Loaded l(R"({"play_name":"LEO","play_avatar":"x","stage_stat_asia":[2,2,1,0,0,0,0,0,0],"fulls":"no","mystery":1})");
    EXPECT_EQ(l.c->player_name, "LEO");
    EXPECT_EQ(l.c->player_avatar, 1);
    EXPECT_EQ(l.c->stage_status_asia, (StageList{2, 2, 1, 0, 0, 0, 0, 0, 0}));
    EXPECT_TRUE(l.c->fullscreen);
}

TEST(Save, UnreadableFilesAreKeptAsideAndTheGameStartsFresh) {
    // This is well-formed JSON with a plain name, so its size is the one reason to refuse it.
    const std::string huge = "{\"play_name\":\"" + std::string(SAVE_MAX_BYTES + 10, 'A') + "\"}";
    // The length 6 is needed because the first byte is zero. Without it the string would be built
    // as a C string and end before its first character.
    const std::string binary("\x00\xff\xfe{\x01\x02", 6);
    // Some of these are valid JSON, such as the list, the string, null and 42. They count as
    // unreadable all the same, because the record must be an object.
    const char* cases[] = {"", "not json at all", "[1,2,3]", "\"just a string\"", "{\"play_name\":", "null", "42"};
    std::vector<std::string> texts(std::begin(cases), std::end(cases));
    texts.push_back(huge);
    texts.push_back(binary);
    for (const std::string& t : texts) {
        Loaded l(t);
        EXPECT_EQ(l.c->player_name, "");
        EXPECT_EQ(l.c->stage_status_asia, (StageList{1, 0, 0, 0, 0, 0, 0, 0, 0}));
        // An unreadable file is moved, so its old name is free again. A file that can be read but
        // needed changes is copied instead and stays where it was.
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
    std::filesystem::create_directory(h.dir.path / "savedata.json");
    game_save_json(h.c());
    // The counter goes up for successful saves and not for attempts, which lets other tests use it
    // to tell the two apart.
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
    // Searching backwards from position 0 can match at the very start and nowhere else, so this is
    // a test for a prefix. The message and the record must be one log entry, with the record
    // beginning on its second line.
    EXPECT_EQ(log.back().rfind("GAME HAS BEEN SAVED!\n{", 0), 0u);
}

TEST(Save, DeleteWithoutAFileDoesNothing) {
    Harness h;
    // Taking the log here throws away the lines from starting up, so whatever is found two lines
    // below could come from the delete alone.
    h.platform->take_log();
    game_delete_file(h.c());
    EXPECT_TRUE(h.platform->take_log().empty());
    EXPECT_FALSE(h.platform->take_restart_request());
    game_save_json(h.c());
    h.platform->take_log();
    game_delete_file(h.c());
    EXPECT_FALSE(std::filesystem::exists(h.dir.path / "savedata.json"));
    // A restart is requested when there was a file to delete. The first half of the test shows
    // that no request is made without one.
    EXPECT_TRUE(h.platform->take_restart_request());
}

TEST(Save, CleanUtf8) {
    struct Case {
        std::string s;
        bool ok;
    };
    // The refused strings each break a different rule: C3 lacks its second byte, C0 80 is an
    // overlong zero, ED A0 80 encodes a surrogate, and F4 90 80 80 lies above U+10FFFF. A line
    // break, 7F and C2 85 are correctly encoded but are control characters.
    const Case cases[] = {{"ABC", true},          {"ÄÖÜ ÉÈ", true},     {"\xC3", false},     {"\xC0\x80", false},
                          {"\xED\xA0\x80", false}, {"A\nB", false},     {"\x7F", false},     {"\xC2\x85", false},
                          {"日本", true},           {"\xF4\x90\x80\x80", false}};
    for (const Case& k : cases) EXPECT_EQ(is_clean_utf8(k.s), k.ok) << printable(k.s);
}

namespace {

// A platform whose save area can be made to fail in ways a root test run cannot arrange on disk.
struct FlakyPlatform : HeadlessPlatform {
    using HeadlessPlatform::HeadlessPlatform;
    // Both start out false, so the platform behaves normally until a test sets them. That has to
    // happen between making the platform and making the control, since the control reads the file
    // in its constructor.
    bool deny_read = false, deny_aside = false;
    ReadStatus file_read(const std::string& name, std::string& out, std::size_t max) override {
        if (deny_read) return ReadStatus::Unreadable;
        return HeadlessPlatform::file_read(name, out, max);
    }
    // Returning an empty string stands for a file that could not be kept, whether it was to be
    // moved or copied.
    std::string file_set_aside(const std::string& name, bool move) override {
        return deny_aside ? std::string() : HeadlessPlatform::file_set_aside(name, move);
    }
};

// This runs a real frame of the game, so each call also moves the game on by one frame. The notice
// has to be drawn as a single text call holding the whole of save_notice; split over several calls
// it would not be found here.
bool notice_drawn(HeadlessPlatform& p, oControl& c) {
    p.record = true;
    p.begin_draw_frame();
    c.frame();
    p.record = false;
    for (const DrawCall& d : p.calls())
        if (d.type == DrawCall::Type::Text && d.text == c.save_notice) return true;
    return false;
}

}  // namespace

// Two steps are checked together. First, entries that do not fit fall back one by one; then a
// locked mission after a completed one is opened. For [2,"x",0,...] the string becomes 0, and
// since the first entry is 2 it is raised to 1, giving {2,1,0,...}. A mission already completed
// beyond a gap keeps its 2.
TEST(Save, ListsAreTakenElementByElementAndOpenWhatTheyCompleted) {
    struct Case {
        const char* what;
        std::string text;
        StageList asia, na, stars_asia;
    };
    const StageList start{1, 0, 0, 0, 0, 0, 0, 0, 0}, zero{};
    // In the first case the last entry, 3, falls back to 0 and is opened as 1. Asia is then not
    // finished, so North America stays locked. With nine entries of 2 its first mission opens.
    // Stars follow no unlock rule: 9, -1 and 2.5 simply become 0.
    const Case cases[] = {
        {"one bad entry at the end of a full continent", R"({"stage_stat_asia":[2,2,2,2,2,2,2,2,3]})",
         {2, 2, 2, 2, 2, 2, 2, 2, 1}, zero, zero},
        {"a string in the middle", R"({"stage_stat_asia":[2,"x",0,0,0,0,0,0,0]})", {2, 1, 0, 0, 0, 0, 0, 0, 0}, zero,
         zero},
        {"too short", R"({"stage_stat_asia":[2,2]})", {2, 2, 1, 0, 0, 0, 0, 0, 0}, zero, zero},
        {"too long", R"({"stage_stat_asia":[2,1,0,0,0,0,0,0,0,2,2]})", {2, 1, 0, 0, 0, 0, 0, 0, 0}, zero, zero},
        {"nothing open at all", R"({"stage_stat_asia":[0,0,0,0,0,0,0,0,0]})", start, zero, zero},
        {"a finished continent opens the next", R"({"stage_stat_asia":[2,2,2,2,2,2,2,2,2]})",
         {2, 2, 2, 2, 2, 2, 2, 2, 2}, {1, 0, 0, 0, 0, 0, 0, 0, 0}, zero},
        {"completed with a locked successor", R"({"stage_stat_asia":[2,2,0,2,0,0,0,0,0]})",
         {2, 2, 1, 2, 1, 0, 0, 0, 0}, zero, zero},
        {"stars out of range", R"({"star_prog_asia":[3,9,1,-1,2.5,0,0,0,0]})", start, zero,
         {3, 0, 1, 0, 0, 0, 0, 0, 0}},
        {"a nested entry", R"({"stage_stat_asia":[2,[[[[[[[[[[1]]]]]]]]]],0,0,0,0,0,0,0]})",
         {2, 1, 0, 0, 0, 0, 0, 0, 0}, zero, zero},
    };
    for (const Case& k : cases) {
        Loaded l(k.text);
        EXPECT_EQ(l.c->stage_status_asia, k.asia) << k.what;
        EXPECT_EQ(l.c->stage_status_na, k.na) << k.what;
        EXPECT_EQ(l.c->star_progress_asia, k.stars_asia) << k.what;
        // Loading changed something: the original bytes are kept before any save replaces them.
        ASSERT_TRUE(std::filesystem::exists(l.dir.path / "savedata.json.bad")) << k.what;
        EXPECT_EQ(read_file(l.dir.path / "savedata.json.bad"), k.text) << k.what;
        game_save_json(*l.c);
        // The save replaces savedata.json with the repaired lists, so from here on this copy is
        // the sole place where the original entries survive.
        EXPECT_EQ(read_file(l.dir.path / "savedata.json.bad"), k.text) << k.what;
        // A count of exactly one shows that loading did not itself write the repaired record; it
        // waits for the first real save.
        EXPECT_EQ(l.c->saves_written, 1) << k.what;
    }
}

// The counterpart of the test above: these lists already obey the unlock rule and the ranges, so
// loading changes nothing and has no reason to keep a copy.
TEST(Save, AFileThatFitsIsNotCopied) {
    Loaded l(R"({"play_name":"MIA","stage_stat_asia":[2,2,1,0,0,0,0,0,0],"star_prog_asia":[3,1,0,0,0,0,0,0,0]})");
    EXPECT_EQ(l.c->player_name, "MIA");
    EXPECT_FALSE(std::filesystem::exists(l.dir.path / "savedata.json.bad"));
}

TEST(Save, OneUnfitValueCostsOnlyItsKey) {
    // Each text holds a good name and good progress beside one hostile value.
    const std::string deep = std::string(20000, '[') + std::string(20000, ']');
    // This repeats the five characters that open a nested object 5000 times, puts a 1 in the
    // middle and closes as many braces. The result is valid JSON, so its depth is the one thing
    // that sets it apart.
    std::string deep_object;
    for (int i = 0; i < 5000; ++i) deep_object += "{\"a\":";
    deep_object += "1" + std::string(5000, '}');
    struct Case {
        const char* what;
        std::string value;
    };
    // Each value is a complete member, key included. In the case with strings inside, brackets
    // within quotes must not be counted: 10 open, "]]" would bring that to 8 and "[" to 9, so the
    // value would seem to end one bracket early and the rest of the record would be misread.
    const Case cases[] = {
        {"number too big", R"("audio_lvl_sfx":1e400)"},
        {"number too small", R"("audio_lvl_music":-1e400)"},
        {"huge integer", R"("play_avatar":)" + std::string(400, '9')},
        {"tiny number", R"("audio_lvl_music":1e-400)"},
        {"deep value of an unknown key", "\"x\":" + deep},
        {"deep value of a known key", "\"star_prog_na\":" + deep},
        {"deep object", "\"x\":" + deep_object},
        {"deep with strings inside", "\"x\":[[[[[[[[[[\"]]\",\"[\"]]]]]]]]]]"},
        {"lone surrogate", R"("tut_last_check":"\ud800")"},
        {"bad escape", R"("fulls":"\q")"},
        {"raw control byte", "\"play_avatar\":\"a\x01\""},
        {"not UTF-8", "\"play_avatar\":\"\xff\xfe\""},
        {"overlong UTF-8", "\"play_avatar\":\"\xc0\xaf\""},
        {"not UTF-8 in a key", "\"\xff\":1"},
    };
    for (const Case& k : cases) {
        // The hostile member comes last, after a name and progress that must both survive it. The
        // Asian list follows the unlock rule, so any change to it comes from the damage and not
        // from a repair.
        const std::string text = R"({"play_name":"KIM","stage_stat_asia":[2,1,0,0,0,0,0,0,0],)" + k.value + "}";
        Loaded l(text);
        EXPECT_EQ(l.c->player_name, "KIM") << k.what;
        EXPECT_EQ(l.c->stage_status_asia, (StageList{2, 1, 0, 0, 0, 0, 0, 0, 0})) << k.what;
        EXPECT_EQ(l.c->audio_vol_sfx, 1) << k.what;
        EXPECT_EQ(l.c->star_progress_na, StageList{}) << k.what;
        EXPECT_TRUE(std::filesystem::exists(l.dir.path / "savedata.json")) << k.what;
        // The file stays in place and saving stays allowed. Blocking is kept for files that could
        // not be read at all or could not be kept aside.
        EXPECT_FALSE(l.c->save_blocked) << k.what;
    }
}

TEST(Save, WhiteSpaceAfterTheRecordDoesNotCountAgainstItsSize) {
    const std::string good = R"({"play_name":"IDA","stage_stat_asia":[2,2,1,0,0,0,0,0,0]})";
    // These are all characters JSON allows around a value. The padding must neither make the file
    // too big nor cause a copy to be kept, so the size that counts is that of the record without
    // its tail.
    for (const std::string& pad : {std::string(70000, ' '), std::string(200000, '\n'), std::string(70000, '\t') + "\r\n"}) {
        Loaded l(good + pad);
        EXPECT_EQ(l.c->player_name, "IDA");
        EXPECT_EQ(l.c->stage_status_asia[1], 2);
        EXPECT_FALSE(std::filesystem::exists(l.dir.path / "savedata.json.bad"));
    }
}

TEST(Save, TwoGamesOnOneFolderKeepEveryMissionEitherWon) {
    // Both copies read the file at start; then each in turn wins the first mission it sees open
    // (knowing only what its own last save found on disk). Neither save may undo the other.
    TempDir dir;
    HeadlessPlatform pa(dir.str()), pb(dir.str());
    pa.echo_log = pb.echo_log = false;
    oControl a(pa, GameOptions{1, true, false, {}});
    oControl b(pb, GameOptions{2, true, false, {}});
    a.player_name = "ADA";
    b.player_name = "BEA";
    // The test's own account of what was won, kept apart from both games. The file is compared
    // with this, because either copy in memory may be behind.
    std::array<StageList, 3> best_stars{}, won{};
    for (int turn = 0; turn < 30; ++turn) {
        // Copy a plays the even turns and b the odd ones, so turn 29 is b's and the name in the
        // file at the end must be BEA.
        oControl& c = turn % 2 ? b : a;
        // A copy replays its first mission now and then, with fewer stars than the other won.
        const bool replay = turn % 5 == 4;
        // On a replay these zeros stand and pick the first Asian mission, which has already been
        // won by turn 4, the first replay.
        int cont = 0, i = 0;
        if (!replay) {
            bool found = false;
            for (int k = 0; k < 3 && !found; ++k)
                for (int m = 0; m < 9 && !found; ++m)
                    if (c.status_list(k)[static_cast<std::size_t>(m)] == 1) {
                        cont = k;
                        i = m;
                        found = true;
                    }
            if (!found) break;
        }
        // Because a copy lags behind, both often win the same mission with different stars. On
        // turn 5 copy b earns 1 + 5 % 3 = 3 stars and on turn 6 copy a earns 1, and the later save
        // must not lower the 3.
        const int stars = replay ? 1 : 1 + turn % 3;
        c.continent = cont;
        c.stage_selected = i;
        // The continent and the mission have to be chosen first, as this call gets nothing but the
        // control. The life is set after it so that the chosen share is what stage_complete sees.
        stage_fill_info(c);
        // One, two or three thirds of the full life are meant to earn that many stars. The exact
        // comparison with best_stars at the end relies on it.
        c.stage_life = c.stage_life_max * stars / 3.0;
        stage_complete(c);
        won[cont][static_cast<std::size_t>(i)] = 2;
        best_stars[cont][static_cast<std::size_t>(i)] = std::max(best_stars[cont][static_cast<std::size_t>(i)], stars);
    }
    const auto j = nlohmann::json::parse(read_file(dir.path / "savedata.json"));
    const char* stat_keys[] = {"stage_stat_asia", "stage_stat_na", "stage_stat_sa"};
    const char* star_keys[] = {"star_prog_asia", "star_prog_na", "star_prog_sa"};
    int wins = 0;
    for (int k = 0; k < 3; ++k) {
        const auto status = j[stat_keys[k]].get<StageList>();
        for (std::size_t m = 0; m < 9; ++m) {
            if (won[k][m] != 2) continue;
            ++wins;
            EXPECT_EQ(status[m], 2) << stat_keys[k] << " " << m;
        }
        EXPECT_EQ(j[star_keys[k]].get<StageList>(), best_stars[k]) << star_keys[k];
    }
    // Without this the checks above could pass on an almost empty run. The 30 turns hold 6
    // replays, and many of the other 24 win a mission the other copy has just won, so far fewer
    // than 24 different missions are expected.
    EXPECT_GE(wins, 10);
    EXPECT_EQ(j["play_name"], "BEA") << "the name is the saving copy's own";
}

// The file is replaced after the game has loaded, so nothing noticed at the start can help. The
// save has to look at what is on disk at that moment and keep it before writing.
TEST(Save, AFileBrokenWhileTheGamePlaysIsKeptAsideBeforeTheNextSave) {
    const std::string cases[] = {"not json at all", "[1,2,3]", std::string(SAVE_MAX_BYTES + 10, 'x')};
    for (const std::string& broken : cases) {
        Harness h;
        game_save_json(h.c());
        std::ofstream(h.dir.path / "savedata.json", std::ios::binary | std::ios::trunc) << broken;
        game_save_json(h.c());
        EXPECT_EQ(read_file(h.dir.path / "savedata.json.bad"), broken) << broken.substr(0, 20);
        EXPECT_TRUE(nlohmann::json::parse(read_file(h.dir.path / "savedata.json")).is_object());
    }
}

TEST(Save, ASaveInDeveloperModeWritesWhatItHolds) {
    // Developer mode opens every mission on purpose; its saves take nothing from the file.
    TempDir dir;
    Harness::write_save(dir, R"({"stage_stat_asia":[2,2,2,1,0,0,0,0,0],"star_prog_asia":[3,3,3,0,0,0,0,0,0]})");
    HeadlessPlatform p(dir.str());
    p.echo_log = false;
    oControl c(p, GameOptions{1, true, true, {}});
    // These values are worse than those in the file on purpose. An ordinary save would bring back
    // the three stars of the first missions; a developer save must leave them at 0.
    c.stage_status_asia.fill(1);
    c.star_progress_asia.fill(0);
    game_save_json(c);
    const auto j = nlohmann::json::parse(read_file(dir.path / "savedata.json"));
    EXPECT_EQ(j["star_prog_asia"].get<StageList>(), StageList{});
}

TEST(Save, ANameFromTheFileKeepsWhatTheNameScreenAllows) {
    const std::string marks = [] {
        std::string s = "A";
        for (int i = 0; i < 100; ++i) s += R"(\u0301)";
        return s;
    }();
    struct Case {
        const char* what;
        // This goes between quotes into the file as it stands. The expected name is parsed as JSON
        // too before comparing, so both columns may use the same escapes.
        std::string name;  // as JSON text
        std::string kept;
    };
    const Case cases[] = {
        {"plain", "ANA", "ANA"},
        {"small letters", "ana", "ANA"},
        {"right-to-left override", R"(\u202eANA)", "ANA"},
        {"zero-width characters", R"(A\u200bN\u200dA\ufeff)", "ANA"},
        {"a hundred marks on one letter", marks, "A"},  // the font draws none
        {"glyphs the font lacks", R"(ANA\u6f22\ud83d\ude00)", "ANA"},
        {"spaces kept as typed", " ANA  BO ", " ANA  BO "},
        {"nothing but spaces once cleaned", R"( \u202e\u200b )", ""},
    };
    for (const Case& k : cases) {
        Loaded l("{\"play_name\":\"" + k.name + "\"}");
        EXPECT_EQ(l.c->player_name, nlohmann::json::parse("\"" + k.kept + "\"").get<std::string>()) << k.what;
    }
    // Too wide for the field: cut at the end to the width typing allows.
    Loaded wide("{\"play_name\":\"" + std::string(200, 'W') + "\"}");
    const std::string& n = wide.c->player_name;
    EXPECT_FALSE(n.empty());
    EXPECT_EQ(n, std::string(n.size(), 'W'));
    // The width depends on the font that is set, so it must be chosen before measuring. The two
    // checks together prove the cut is the longest that fits: the kept name is within 600, and one
    // more W is not.
    wide.c->gfx.set_font(5);
    EXPECT_LE(wide.c->gfx.string_width(n), 600);
    EXPECT_GT(wide.c->gfx.string_width(n + "W"), 600);
}

TEST(Save, DeeplyNestedFileStartsOnASmallStack) {
    // The sanitizer build crashed here at 1 MB of stack when the record was written out whole.
    TempDir dir;
    Harness::write_save(dir, R"({"play_name":"DEEP","x":)" + std::string(20000, '[') + std::string(20000, ']') + "}");
    // The limit, 1024 kilobytes, is set in a subshell so that it holds for the game it starts and
    // not for this test program. A crash gives a status other than 0, and so would a start that
    // fails.
    const std::string cmd = "(ulimit -s 1024; SDL_AUDIODRIVER=dummy ASAN_OPTIONS=detect_leaks=0 " +
                            std::string(ECO_GAME_BINARY) + " --headless --frames 10 --save-dir " + dir.str() +
                            ") >/dev/null 2>&1";
    EXPECT_EQ(std::system(cmd.c_str()), 0);
}

TEST(Save, BrokenFilesAreKeptInNumberedCopiesNeverOverwritten) {
    TempDir dir;
    // The folder takes up the first name, so numbering has to move on and the first broken file
    // lands in savedata.json.bad2. All three rounds share one folder, which lets each one find the
    // names used before it.
    std::filesystem::create_directory(dir.path / "savedata.json.bad");  // a folder holds the first name
    const char* broken[] = {"first broken", "second broken", "{\"third\":"};
    for (const char* t : broken) {
        Harness::write_save(dir, t);
        HeadlessPlatform p(dir.str());
        p.echo_log = false;
        oControl c(p, GameOptions{1, true, false, {}});
        game_save_json(c);
        EXPECT_EQ(c.saves_written, 1);
    }
    EXPECT_TRUE(std::filesystem::is_directory(dir.path / "savedata.json.bad"));
    EXPECT_EQ(read_file(dir.path / "savedata.json.bad2"), "first broken");
    EXPECT_EQ(read_file(dir.path / "savedata.json.bad3"), "second broken");
    EXPECT_EQ(read_file(dir.path / "savedata.json.bad4"), "{\"third\":");
}

TEST(Save, WhatCannotBeReadOrKeptIsNeverWrittenOver) {
    struct Case {
        const char* what;
        // The setup returns nothing because the ASSERT macros used in it need a void function.
        std::function<void(const TempDir&)> setup;
        bool deny_read, deny_aside;
    };
    const Case cases[] = {
        {"a pipe", [](const TempDir& d) { ASSERT_EQ(::mkfifo((d.path / "savedata.json").c_str(), 0644), 0); }, false,
         false},
        {"a folder", [](const TempDir& d) { std::filesystem::create_directory(d.path / "savedata.json"); }, false,
         false},
        {"no permission", [](const TempDir& d) { Harness::write_save(d, R"({"play_name":"OLD"})"); }, true, false},
        {"broken and cannot be kept", [](const TempDir& d) { Harness::write_save(d, "broken"); }, false, true},
        {"changed on loading and cannot be kept",
         [](const TempDir& d) { Harness::write_save(d, R"({"stage_stat_asia":[0,0,0,0,0,0,0,0,0]})"); }, false,
         true},
    };
    for (const Case& k : cases) {
        TempDir dir;
        k.setup(dir);
        const auto before = std::filesystem::status(dir.path / "savedata.json").type();
        // The content is read for a regular file alone. Opening the pipe here would wait for a
        // writer that does not exist.
        const std::string bytes = before == std::filesystem::file_type::regular ? read_file(dir.path / "savedata.json") : "";
        FlakyPlatform p(dir.str());
        p.echo_log = false;
        p.deny_read = k.deny_read;
        p.deny_aside = k.deny_aside;
        oControl c(p, GameOptions{1, true, false, {}});
        EXPECT_EQ(c.stage_status_asia, (StageList{1, 0, 0, 0, 0, 0, 0, 0, 0})) << k.what;
        EXPECT_TRUE(c.save_blocked) << k.what;
        EXPECT_TRUE(notice_drawn(p, c)) << k.what << ": the player is told";
        game_save_json(c);
        // The progress is changed so that the second save has something new to write. It must
        // still be refused, so the block is not used up by the first attempt.
        c.stage_status_asia[1] = 1;
        game_save_json(c);
        EXPECT_EQ(c.saves_written, 0) << k.what;
        EXPECT_EQ(std::filesystem::status(dir.path / "savedata.json").type(), before) << k.what;
        if (!bytes.empty()) {
            EXPECT_EQ(read_file(dir.path / "savedata.json"), bytes) << k.what;
        }
    }
}

TEST(Save, PermissionDeniedOnDiskIsUnreadable) {
    TempDir dir;
    Harness::write_save(dir, "{}");
    std::filesystem::permissions(dir.path / "savedata.json", std::filesystem::perms::none);
    std::string out;
    const ReadStatus st = read_regular_file((dir.path / "savedata.json").string(), out, 100);
    // A superuser may read a file whatever its permission bits say, so the refusal cannot be
    // provoked there and the test is skipped.
    if (st == ReadStatus::Ok) GTEST_SKIP() << "running as a user who reads everything";
    EXPECT_EQ(st, ReadStatus::Unreadable);
}

// The limit passed is 100 bytes and it is inclusive: 100 bytes fit and 101 are too big. A link is
// followed to its target. The pipe has no writer, so a plain open would hang and the test would
// never end.
TEST(Save, ReaderNeverBlocksAndSaysWhatItFound) {
    TempDir dir;
    ASSERT_EQ(::mkfifo((dir.path / "pipe").c_str(), 0644), 0);
    std::filesystem::create_directory(dir.path / "folder");
    std::ofstream(dir.path / "big") << std::string(101, 'x');
    std::ofstream(dir.path / "fits") << std::string(100, 'x');
    std::filesystem::create_symlink(dir.path / "fits", dir.path / "link");
    struct Case {
        const char* name;
        ReadStatus st;
    };
    const Case cases[] = {{"pipe", ReadStatus::Unreadable}, {"folder", ReadStatus::Unreadable},
                          {"missing", ReadStatus::Missing}, {"big", ReadStatus::TooBig},
                          {"fits", ReadStatus::Ok},         {"link", ReadStatus::Ok}};
    for (const Case& k : cases) {
        std::string out;
        EXPECT_EQ(read_regular_file((dir.path / k.name).string(), out, 100), k.st) << k.name;
    }
    // A missing folder on the way counts as a missing file, not as an unreadable one. The pointer
    // is there because the reader needs a string it can change, and a bare temporary cannot be
    // bound to such a reference.
    EXPECT_EQ(read_regular_file((dir.path / "missing" / "x").string(), *std::make_unique<std::string>(), 100),
              ReadStatus::Missing);
    // the window's early look at the fullscreen choice goes through the same reader
    EXPECT_FALSE(saved_fullscreen_in(R"({"fulls":false,"x":1e400})"));
    // Text that cannot be understood gives fullscreen, the same as a fresh game, so the window
    // does not start in one mode and switch to the other.
    EXPECT_TRUE(saved_fullscreen_in("not json"));
}

TEST(Save, AFailedSaveIsShownOnceAndTriedAgain) {
    struct Case {
        const char* what;
        std::function<void(Harness&)> break_it, mend_it;
    };
    const Case cases[] = {
        {"a folder where the file goes",
         [](Harness& h) {
             // Breaking happens twice in each round. The second time a good save is in the way and
             // must go before the folder can take its name; removing something that is not there
             // is no error.
             std::filesystem::remove(h.dir.path / "savedata.json");
             std::filesystem::create_directory(h.dir.path / "savedata.json");
         },
         [](Harness& h) { std::filesystem::remove(h.dir.path / "savedata.json"); }},
        {"the save folder is a file",
         [](Harness& h) {
             // Takes away the whole folder with any save in it and puts a plain file at its path,
             // so nothing can be created below it.
             std::filesystem::remove_all(h.dir.path);
             std::ofstream(h.dir.path) << "x";
         },
         [](Harness& h) {
             std::filesystem::remove(h.dir.path);
             std::filesystem::create_directories(h.dir.path);
         }},
    };
    for (const Case& k : cases) {
        Harness h;
        oControl& c = h.c();
        EXPECT_FALSE(notice_drawn(*h.platform, c)) << k.what;
        k.break_it(h);
        game_save_json(c);
        EXPECT_EQ(c.saves_written, 0) << k.what;
        EXPECT_TRUE(notice_drawn(*h.platform, c)) << k.what;
        // Eight seconds of frames are enough for the notice to run out, so the check after the
        // next failing save can tell a new notice from the old one.
        h.steps(8 * FPS);
        EXPECT_FALSE(notice_drawn(*h.platform, c)) << k.what << ": it goes away";
        game_save_json(c);
        EXPECT_FALSE(notice_drawn(*h.platform, c)) << k.what << ": once, not at every failing save";
        k.mend_it(h);
        game_save_json(c);
        EXPECT_EQ(c.saves_written, 1) << k.what << ": the next save tries again";
        EXPECT_FALSE(c.save_failing) << k.what;
        k.break_it(h);
        game_save_json(c);
        EXPECT_TRUE(notice_drawn(*h.platform, c)) << k.what << ": a new failure after a good save is told again";
        // Puts the folder back in order before the harness and its temporary folder are cleaned
        // up.
        k.mend_it(h);
    }
}

TEST(Save, TwoGamesOnOneFolderNeverBreakTheFile) {
    TempDir dir;
    // The two records differ in both letter and length, so a short read, a leftover tail or a mix
    // of the two equals neither of them.
    const std::string a = std::string(R"({"play_name":")") + std::string(3000, 'A') + "\"}";
    const std::string b = std::string(R"({"play_name":")") + std::string(5000, 'B') + "\"}";
    pid_t kids[2];
    for (int k = 0; k < 2; ++k) {
        kids[k] = ::fork();
        ASSERT_GE(kids[k], 0);
        // The child leaves through _exit, so it does not run the destructors of objects it shares
        // with the parent, such as the temporary folder, nor go on with the remaining tests.
        if (kids[k] == 0) {
            HeadlessPlatform p(dir.str());
            p.echo_log = false;
            for (int i = 0; i < 150; ++i) p.file_write("savedata.json", k == 0 ? a : b);
            ::_exit(0);
        }
    }
    int seen = 0, bad = 0;
    // The parent reads while the writers are at work. A child that has finished is marked with -1,
    // so it is not waited for again, and the loop ends when both are. Before the first write the
    // file may be missing, which is not counted as a reading.
    while (kids[0] > 0 || kids[1] > 0) {
        std::string out;
        if (read_regular_file((dir.path / "savedata.json").string(), out, 1 << 20) == ReadStatus::Ok) {
            ++seen;
            if (out != a && out != b) ++bad;
        }
        for (pid_t& k : kids)
            if (k > 0 && ::waitpid(k, nullptr, WNOHANG) == k) k = -1;
    }
    EXPECT_GT(seen, 0);
    EXPECT_EQ(bad, 0) << "the file was seen half written or mixed";
    const std::string last = read_file(dir.path / "savedata.json");
    EXPECT_TRUE(last == a || last == b);
    for (const auto& e : std::filesystem::directory_iterator(dir.path))
        EXPECT_EQ(e.path().filename(), "savedata.json") << "a temporary file was left behind";
}

TEST(Save, KilledAtAnyMomentOfASaveLeavesTheOldFileOrTheNew) {
    // A child saves two whole records in turn as fast as it can and is killed at a random moment;
    // rename is atomic, so the file is always one of them and what it leaves is cleaned up at the
    // next start. 200 rounds take under a second.
    TempDir dir;
    const std::string a = R"({"play_name":"OLD","stage_stat_asia":[2,1,0,0,0,0,0,0,0]})";
    const std::string b = R"({"play_name":"NEW","stage_stat_asia":[2,2,2,1,0,0,0,0,0]})";
    {
        // A complete file exists before the first child starts, so even a child killed before its
        // first rename leaves one of the two records to find.
        HeadlessPlatform p(dir.str());
        ASSERT_TRUE(p.file_write("savedata.json", a));
    }
    std::mt19937 rng(5);
    int torn = 0;
    for (int round = 0; round < 200; ++round) {
        // The pipe carries one byte from the child once its platform is ready. The parent waits
        // for it, so the random delay starts at the writing and not at the fork.
        int ready[2];
        ASSERT_EQ(::pipe(ready), 0);
        const pid_t kid = ::fork();
        ASSERT_GE(kid, 0);
        if (kid == 0) {
            HeadlessPlatform p(dir.str());
            // Ready only now, so the kill lands among the writes and not in the start-up.
            const char go = 1;
            if (::write(ready[1], &go, 1) != 1) ::_exit(1);
            // This loop has no end of its own; the kill is what stops the child. It starts with
            // the new record and alternates, so a kill can land in a change in either direction.
            for (long i = 0;; ++i) p.file_write("savedata.json", i % 2 ? a : b);
        }
        char go = 0;
        ASSERT_EQ(::read(ready[0], &go, 1), 1);
        ::close(ready[0]);
        ::close(ready[1]);
        // The delay is between 0 and 1999 microseconds. The child is then killed and waited for,
        // so nothing can still be writing when the file is read below.
        std::this_thread::sleep_for(std::chrono::microseconds(rng() % 2000));
        ::kill(kid, SIGKILL);
        ::waitpid(kid, nullptr, 0);
        const std::string now = read_file(dir.path / "savedata.json");
        if (now != a && now != b) ++torn;
    }
    EXPECT_EQ(torn, 0);
    // The writers' processes are gone by now, so whatever temporary files carry their ids count as
    // abandoned and starting a platform removes them.
    HeadlessPlatform next(dir.str());  // the next start removes what the killed writers left
    for (const auto& e : std::filesystem::directory_iterator(dir.path))
        EXPECT_EQ(e.path().filename(), "savedata.json");
}

TEST(Save, StaleTemporaryFilesAreRemovedAtStartOnly) {
    TempDir dir;
    // Writes a small file and returns its path. The stream closes at once, so a later change of
    // the file's time is not undone by a pending write.
    auto touch = [&](const std::string& n) {
        std::ofstream(dir.path / n) << "{";
        return dir.path / n;
    };
    const auto dead = touch("savedata.json.tmp-999999999-0-1");  // above any process id
    const auto live = touch("savedata.json.tmp-" + std::to_string(::getpid()) + "-0-1");
    // This carries the id of a running process, like the one above, but is an hour old. Age
    // decides here, since a process id can be used again and would otherwise protect a dead file
    // for good.
    const auto old = touch("savedata.json.tmp-" + std::to_string(::getpid()) + "-1-1");
    std::filesystem::last_write_time(old, std::filesystem::file_time_type::clock::now() - std::chrono::hours(1));
    const auto other = touch("notes.txt");
    // Other programs' files in a shared folder, however old, and whatever their writer.
    std::vector<std::filesystem::path> foreign;
    // Each name misses the game's pattern of savedata.json.tmp- and three numbers in some way:
    // another base name, a number too few, one too many, or something in front. They are all made
    // five hours old, so it is the name that has to protect them.
    for (const char* n : {"report.tmp-99999999.txt", "photo.tmp-4000000", "draft.tmp-xyz", "notes.json.tmp-999999999-0-1",
                          "savedata.json.tmp-999999999-0", "savedata.json.tmp-999999999-0-1-2", "x.savedata.json.tmp-999999999-0-1"}) {
        foreign.push_back(touch(n));
        std::filesystem::last_write_time(foreign.back(), std::filesystem::file_time_type::clock::now() - std::chrono::hours(5));
    }
    HeadlessPlatform p(dir.str());
    for (const auto& f : foreign) EXPECT_TRUE(std::filesystem::exists(f)) << f.filename() << " is not the game's";
    EXPECT_FALSE(std::filesystem::exists(dead));
    EXPECT_TRUE(std::filesystem::exists(live)) << "another running game may be writing it";
    EXPECT_FALSE(std::filesystem::exists(old));
    EXPECT_TRUE(std::filesystem::exists(other));
}

TEST(Save, ANameTheNameScreenWouldRefuseLoadsAsNoName) {
    // Once "   " was saved on closing, and the lobby greeted "Hello, captain    !" for good.
    const std::pair<const char*, const char*> cases[] = {
        {"   ", ""}, {" ", ""}, {"", ""}, {" ANA ", " ANA "}, {"A  B", "A  B"},
    };
    for (const auto& [saved, loaded] : cases) {
        // The library writes the text so that the quoting is right for any name in the table. The
        // names with letters keep their outer and double spaces; those of spaces alone load as
        // empty.
        Loaded l(nlohmann::json{{"play_name", saved}, {"tut_last_check", 5}}.dump());
        EXPECT_EQ(l.c->player_name, loaded) << '"' << saved << '"';
    }
    Harness h;
    Harness::write_save(h.dir, R"({"play_name":"   ","tut_last_check":5})");
    h.start();
    h.c().screenA_to = screen::lobby;
    h.settle();
    // There may be two screen changes in a row, one to the lobby and one from there to the avatar
    // screen. The frames in between let the second begin before it is settled.
    h.steps(2);
    h.settle();
    EXPECT_EQ(h.c().screenA, screen::avatar) << "the captain is asked again";
}

TEST(Save, FuzzSeedsAndInputsMadeFromThemLoadSafely) {
    // The fuzzer's seeds and every input it ever found a fault with live in the corpus; a
    // thousand inputs made from them keep the fuzzer's checks running in every test run.
    const std::filesystem::path corpus = std::filesystem::path(ECO_TEST_DIR) / "fuzz" / "corpus" / "save";
    std::vector<std::string> seeds;
    for (const auto& e : std::filesystem::directory_iterator(corpus)) {
        seeds.push_back(read_file(e.path()));
        eco::fuzz::check_save_text(seeds.back());
    }
    // An empty corpus would make the test pass without checking anything, and there would be
    // nothing to make the further inputs from.
    ASSERT_FALSE(seeds.empty());
    // A folder is listed in no fixed order. Sorting, together with the fixed random seed, makes
    // the thousand inputs the same in each run, so a failure can be repeated.
    std::sort(seeds.begin(), seeds.end());
    std::mt19937_64 rng(7);
    for (int i = 0; i < 1000; ++i) eco::fuzz::check_save_text(eco::fuzz::mutate(seeds, rng));
}
