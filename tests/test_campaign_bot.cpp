// The bot plays the whole campaign from a fresh save, through pointer and keyboard only.
#include <gtest/gtest.h>

#include <algorithm>
#include <chrono>
#include <cstdlib>
#include <fstream>
#include <iostream>
#include <map>
#include <nlohmann/json.hpp>
#include <set>
#include <sstream>

#include <SDL2/SDL.h>
#include <SDL2/SDL_image.h>

#include "dev/bot.h"
#include "harness.h"
#include "mission_util.h"

namespace eco {
namespace {

using test::Harness;

// Plays until the bot is done. Fails, naming where, when nothing has moved on for a while.
struct BotRun {
    Harness& h;
    Bot& bot;
    std::vector<BotEvent> events;
    std::string stuck;
    long long frames = 0;
    long long mouse_frames = 0;  // frames the mouse moved or pressed

    BotRun(Harness& hh, Bot& b) : h(hh), bot(b) {
        bot.on_event = [this](const BotEvent& e) {
            if (e.type != BotEvent::Type::MissionBusy) events.push_back(e);
            if (std::getenv("ECO_BOT_VERBOSE") && e.type != BotEvent::Type::MissionBusy)
                std::cerr << frames << " " << e.tag << "\n";
        };
    }

    // What counts as getting somewhere: screens, overlays, steps, selections, progress, score.
    std::string progress_key() {
        oControl& c = h.c();
        std::ostringstream k;
        k << c.screenA << ' ' << c.screenB << ' ' << c.tutorial_progress << ' ' << c.stage_selected << ' '
          << c.continent << ' ' << c.stage_score;
        for (int i = 0; i < 3; ++i)
            for (int v : c.status_list(i)) k << v;
        return k.str();
    }

    bool play(long long max_frames) {
        std::string last = progress_key();
        long long since = 0;
        // longer than any mission's clock: a mission that neither ends nor scores is stuck
        const long long patience = 75LL * FPS;
        while (!bot.done() && frames < max_frames) {
            bot.before_frame(h.c(), *h.platform);
            const InputState& in = h.platform->input();
            if (in.pointer_moved || in.pressed[0] || in.released[0]) ++mouse_frames;
            h.step();
            ++frames;
            const std::string key = progress_key();
            if (key != last) {
                last = key;
                since = 0;
            } else if (++since > patience) {
                stuck = "stuck for " + std::to_string(patience) + " frames at " + bot.where(h.c());
                return false;
            }
        }
        if (!bot.done()) stuck = "not done after " + std::to_string(frames) + " frames, at " + bot.where(h.c());
        return bot.done();
    }

    int count(BotEvent::Type t) const {
        return static_cast<int>(std::count_if(events.begin(), events.end(), [&](const BotEvent& e) { return e.type == t; }));
    }
    bool has(const std::string& tag) const {
        return std::any_of(events.begin(), events.end(), [&](const BotEvent& e) { return e.tag == tag; });
    }
};

TEST(CampaignBot, WinsAllMissionsInOrderLosingEachKindOnceAndTheSaveKeepsIt) {
    const auto t0 = std::chrono::steady_clock::now();
    Harness h(20261222);
    BotOptions o;
    o.lose_each_kind_once = true;
    Bot bot(o);
    BotRun run(h, bot);
    ASSERT_TRUE(run.play(200000)) << run.stuck;
    const double secs = std::chrono::duration<double>(std::chrono::steady_clock::now() - t0).count();
    std::cerr << "campaign: " << run.frames << " frames in " << secs << " s\n";

    oControl& c = h.c();
    // the road in: title, introduction, avatar and name, lobby, continent ring
    for (const char* tag : {"screen-title", "tutorial-step-1", "screen-avatar", "screen-name", "screen-lobby",
                            "screen-continent", "screen-mission-select-asia", "screen-mission-select-na",
                            "screen-mission-select-sa"})
        EXPECT_TRUE(run.has(tag)) << tag;
    EXPECT_EQ(c.player_name, "ROBIN");

    for (int k = 0; k < 3; ++k) {
        for (int i = 0; i < 9; ++i) {
            EXPECT_EQ(c.status_list(k)[static_cast<std::size_t>(i)], 2) << "continent " << k << " mission " << i + 1;
            EXPECT_GE(c.star_list(k)[static_cast<std::size_t>(i)], 1) << "continent " << k << " mission " << i + 1;
        }
    }
    EXPECT_EQ(c.tutorial_progress, 56);

    const Bot::Tally& t = bot.tally();
    EXPECT_EQ(t.continent_messages, 3);
    for (const char* tag : {"tutorial-step-18", "tutorial-step-35", "tutorial-step-54"}) EXPECT_TRUE(run.has(tag)) << tag;
    EXPECT_EQ(t.wins, 27);
    for (int k = 0; k < 9; ++k) {
        EXPECT_EQ(t.lost_by_kind[static_cast<std::size_t>(k)], 1) << "kind " << k;
        EXPECT_EQ(t.won_by_kind[static_cast<std::size_t>(k)], 3) << "kind " << k;
    }
    // every lesson was shown, and each step at most twice (again only after a lost first try)
    std::map<int, int> shown;
    for (int s : t.tutorial_steps) ++shown[s];
    for (int s : {1, 4, 5, 6, 8, 9, 10, 11, 13, 14, 15, 16, 20, 21, 22, 23, 25, 26, 27, 28, 29, 31, 32, 33, 37, 38,
                  39, 40, 41, 43, 44, 45, 46, 47, 49, 50, 51, 52}) {
        EXPECT_GE(shown[s], 1) << "step " << s;
        EXPECT_LE(shown[s], 2) << "step " << s;
    }
    // 24 missions have a fact, 8 a quiz; each is met on the first clear only
    EXPECT_EQ(t.facts, 24);
    EXPECT_EQ(t.quizzes, 8);
    EXPECT_EQ(run.count(BotEvent::Type::QuizAnswered), 8);
    EXPECT_GE(t.further, 27);
    EXPECT_GE(t.replays, 1);
    EXPECT_GE(t.to_select, 3 + 1);

    // after a restart the save file says the same
    const auto stars_asia = c.star_progress_asia, stars_na = c.star_progress_na, stars_sa = c.star_progress_sa;
    h.start(99);
    h.steps(3);
    oControl& r = h.c();
    EXPECT_EQ(r.player_name, "ROBIN");
    EXPECT_EQ(r.tutorial_progress, 56);
    for (int k = 0; k < 3; ++k)
        for (int i = 0; i < 9; ++i) {
            EXPECT_EQ(r.status_list(k)[static_cast<std::size_t>(i)], 2);
            const auto& before = k == 0 ? stars_asia : (k == 1 ? stars_na : stars_sa);
            EXPECT_EQ(r.star_list(k)[static_cast<std::size_t>(i)], before[static_cast<std::size_t>(i)]);
        }
    std::ifstream in(h.dir.path / "savedata.json");
    const auto j = nlohmann::json::parse(in, nullptr, false);
    ASSERT_TRUE(j.is_object());
    EXPECT_EQ(j["tut_last_check"], 56);
    for (const char* key : {"stage_stat_asia", "stage_stat_na", "stage_stat_sa"})
        EXPECT_EQ(j[key], nlohmann::json::array({2, 2, 2, 2, 2, 2, 2, 2, 2})) << key;

    EXPECT_LT(secs, 60.0) << "the whole campaign should take under a minute";
}

}  // namespace
}  // namespace eco

namespace eco {
namespace {

// Without a mouse: the keys' pointer and its ring alone play the whole campaign, and it ends
// where the mouse's ends, in the game and in the save file.
TEST(CampaignBot, PlaysTheWholeCampaignThroughTheKeysAloneToTheSameEnd) {
    auto play = [](BotHands hands, Harness& h, nlohmann::json& save) {
        BotOptions o;
        o.hands = hands;
        o.sightseeing = true;  // the settings, the database and the pause overlay too
        Bot bot(o);
        BotRun run(h, bot);
        const auto t0 = std::chrono::steady_clock::now();
        EXPECT_TRUE(run.play(400000)) << run.stuck;
        std::cerr << (hands == BotHands::Keys ? "keys" : "mouse") << ": " << run.frames << " frames in "
                  << std::chrono::duration<double>(std::chrono::steady_clock::now() - t0).count() << " s\n";
        EXPECT_EQ(run.mouse_frames > 0, hands == BotHands::Mouse);
        EXPECT_EQ(bot.tally().wins, 27);
        std::ifstream in(h.dir.path / "savedata.json");
        save = nlohmann::json::parse(in, nullptr, false);
    };
    Harness mouse(77), keys(77);
    nlohmann::json save_mouse, save_keys;
    play(BotHands::Mouse, mouse, save_mouse);
    play(BotHands::Keys, keys, save_keys);
    ASSERT_TRUE(save_keys.is_object());
    EXPECT_EQ(save_keys, save_mouse);
    oControl &a = mouse.c(), &b = keys.c();
    EXPECT_EQ(b.player_name, a.player_name);
    EXPECT_EQ(b.tutorial_progress, a.tutorial_progress);
    for (int k = 0; k < 3; ++k) {
        SCOPED_TRACE(k);
        EXPECT_EQ(b.status_list(k), a.status_list(k));
        EXPECT_EQ(b.star_list(k), a.star_list(k));
    }
    EXPECT_EQ(b.screenA, a.screenA);
}

// The tour's second round: told to, the bot picks each quiz's right answer at the first try,
// also where its usual choice would be wrong (Asia 8) and with three answers (North America 7).
TEST(CampaignBot, AnswersEveryQuizRightFirstWhenAsked) {
    struct Case {
        int continent, index;
    };
    for (const Case k : {Case{0, 3}, Case{0, 7}, Case{1, 6}, Case{2, 7}}) {
        Harness h;
        test::enter_mission(h, k.continent, k.index);
        oControl& c = h.c();
        c.stage_score = c.stage_score_max;
        BotOptions o;
        o.quiz_right_first = true;
        Bot bot(o);
        std::string tag;
        bot.on_event = [&](const BotEvent& e) {
            if (e.type == BotEvent::Type::QuizAnswered) tag = e.tag;
        };
        int chosen = NONE, correct = NONE;
        for (int f = 0; f < 12 * FPS && tag.empty(); ++f) {
            bot.before_frame(c, *h.platform);
            h.step();
            if (c.answerChosen != NONE && chosen == NONE) {
                chosen = c.answerChosen;
                correct = c.trivia_answer_correct;
            }
        }
        EXPECT_NE(chosen, NONE) << k.continent << " " << k.index;
        EXPECT_EQ(chosen, correct) << k.continent << " " << k.index;
        EXPECT_NE(tag.find("-right-first"), std::string::npos) << tag;
    }
}

// A bot that cannot get on is caught, and the message says where: a name of nothing is never
// accepted, so it waits on the name screen for good.
TEST(CampaignBot, AStuckRunIsReportedWithScreenMissionAndFrame) {
    Harness h(5);
    BotOptions o;
    o.name = "";
    Bot bot(o);
    BotRun run(h, bot);
    EXPECT_FALSE(run.play(20000));
    EXPECT_EQ(h.c().screenA, screen::name);
    for (const char* part : {"stuck for", "screen name", "overlay none", "mission 1", "bot frame", "typing the name"})
        EXPECT_NE(run.stuck.find(part), std::string::npos) << part << " in: " << run.stuck;
}

// The game's own --autoplay: the bot plays the headless binary from the title to a mission.
TEST(CampaignBot, TheGameBinaryAutoplaysFromAFreshSave) {
    test::TempDir dir;
    const auto dump = (dir.path / "dump.jsonl").string();
    const auto save = dir.path / "save";
    std::filesystem::create_directories(save);
    const std::string cmd = std::string("SDL_AUDIODRIVER=dummy ASAN_OPTIONS=detect_leaks=0 ") + ECO_GAME_BINARY +
                            " --headless --autoplay --frames 1500 --seed 3 --dump " + dump + " --save-dir " +
                            save.string() + " 2>" + (dir.path / "err.txt").string();
    ASSERT_EQ(std::system(cmd.c_str()), 0);
    std::ifstream in(dump);
    std::string line, last;
    while (std::getline(in, line)) last = line;
    const auto j = nlohmann::json::parse(last, nullptr, false);
    ASSERT_TRUE(j.is_object()) << last;
    EXPECT_EQ(j["player_name"], "ROBIN");
    EXPECT_EQ(j["screenA"], screen::mission) << "the first mission is under way";
    EXPECT_TRUE(std::filesystem::exists(save / "savedata.json"));
}

// The tour draws only the frames it pictures; those must be whole pictures of the moment.
TEST(CampaignBot, TheTourPicturesTheFirstScreensWithAContactSheet) {
    test::TempDir dir;
    const auto out = dir.path / "tour";
    const auto save = dir.path / "save";
    std::filesystem::create_directories(save);
    const std::string cmd = std::string("SDL_AUDIODRIVER=dummy ASAN_OPTIONS=detect_leaks=0 ") + ECO_GAME_BINARY +
                            " --tour " + out.string() + " --frames 420 --seed 3 --save-dir " + save.string() + " 2>" +
                            (dir.path / "err.txt").string();
    ASSERT_EQ(std::system(cmd.c_str()), 0);
    std::ifstream in(out / "index.html");
    std::stringstream ss;
    ss << in.rdbuf();
    const std::string html = ss.str();
    for (const char* name : {"screen-title", "tutorial-step-1", "screen-avatar", "screen-name", "screen-name-typed"}) {
        EXPECT_NE(html.find(std::string("src=\"") + name + ".png\""), std::string::npos) << name;
        const std::string file = (out / (std::string(name) + ".png")).string();
        SDL_Surface* pic = IMG_Load(file.c_str());
        ASSERT_NE(pic, nullptr) << file;
        SDL_Surface* rgba = SDL_ConvertSurfaceFormat(pic, SDL_PIXELFORMAT_RGBA32, 0);
        ASSERT_NE(rgba, nullptr);
        std::set<Uint32> colours;
        const auto* px = static_cast<const Uint32*>(rgba->pixels);
        for (int y = 0; y < rgba->h; y += 37)
            for (int x = 0; x < rgba->w; x += 41) colours.insert(px[y * (rgba->pitch / 4) + x]);
        EXPECT_GT(colours.size(), 5u) << name << " is blank";
        SDL_FreeSurface(rgba);
        SDL_FreeSurface(pic);
    }
}

}  // namespace
}  // namespace eco
