// The guide's voice: every teaching line has its recording and says what is shown, and the
// lines start, give way and stop with what is on screen.
#include <gtest/gtest.h>

#include <algorithm>
#include <cctype>
#include <filesystem>
#include <fstream>
#include <set>
#include <string>
#include <vector>

#include <nlohmann/json.hpp>

#include "core/branches.h"
#include "harness.h"
#include "mission_util.h"
#include "tutorial/trivia.h"
#include "tutorial/tutorial.h"

using namespace eco;
using eco::test::Harness;

namespace {

namespace fs = std::filesystem;

// Parsed once, on the first call, and shared by the tests. Exceptions are switched off in the
// parse, so a missing or malformed voice.json gives a discarded value that is no object, and
// callers get an empty index: the expectations then fail by name instead of the run ending in a
// throw.
const nlohmann::json& voice_index() {
    static const nlohmann::json j = [] {
        std::ifstream in(fs::path(ECO_VOICE_DIR) / "voice.json");
        nlohmann::json v = nlohmann::json::parse(in, nullptr, false);
        return v.is_object() && v.contains("sounds") ? v["sounds"] : nlohmann::json::object();
    }();
    return j;
}

// Words only, in lower case: what a listener can hear of a text.
std::string words(const std::string& s) {
    // "Hi, Ana!" becomes "hi ana": a run of other characters gives one space, none at the start,
    // and the trailing one is popped. The apostrophe stays, so "don't" remains one word.
    std::string out;
    for (char ch : s) {
        const auto u = static_cast<unsigned char>(ch);
        // The cast matters: std::isalnum and std::tolower are undefined for negative values, which
        // a plain char can hold for bytes above 127.
        if (std::isalnum(u) || ch == '\'') out += static_cast<char>(std::tolower(u));
        else if (!out.empty() && out.back() != ' ') out += ' ';
    }
    while (!out.empty() && out.back() == ' ') out.pop_back();
    return out;
}

// An unknown clip, or one without a text, reads as empty, so a comparison with shown words fails
// instead of throwing.
std::string clip_text(const std::string& clip) {
    const nlohmann::json& idx = voice_index();
    return idx.contains(clip) ? idx[clip].value("text", "") : "";
}

std::vector<int> dialogue_steps() {
    std::vector<int> out;
    for (int s = 0; s <= 101; ++s)
        if (tutorial_has_dialogue(s)) out.push_back(s);
    return out;
}

struct QuizRef {
    int continent, mission;
};
// Every quiz of the table, found through the game's own lookup.
std::vector<QuizRef> quizzes(Harness& h) {
    // The search leaves the harness on the last continent and mission it tried, so callers must
    // set both and call get_trivia_question again before they read a quiz.
    std::vector<QuizRef> out;
    for (int c = 0; c < 3; ++c)
        for (int m = 0; m < 9; ++m) {
            h.c().continent = c;
            h.c().stage_selected = m;
            get_trivia_question(h.c());
            if (h.c().trivia_question_spr != NONE) out.push_back({c, m});
        }
    return out;
}

bool has(const std::vector<std::string>& v, const std::string& s) { return std::find(v.begin(), v.end(), s) != v.end(); }

// Rounds up, so a clip that ends partway through a frame counts that frame: 48001 samples at a
// rate of 48000 give FPS + 1. The clip must be in the index, since a const json cannot add a
// missing key. A missing rate falls back to 1, which keeps the division defined.
long long frames_of(const std::string& clip) {
    const nlohmann::json& e = voice_index()[clip];
    const long long samples = e.value("samples", 0LL), rate = e.value("rate", 1LL);
    return (samples * FPS + rate - 1) / rate;
}

}  // namespace

// ---------------------------------------------------------------- the recordings

TEST(VoiceAssets, EveryTeachingLineHasItsRecordingAndEveryRecordingALine) {
    // Gathers the clips the game can ask for from the lessons, facts and quizzes, then compares
    // that set with the index in both directions and with the files on disk.
    Harness h;
    std::set<std::string> needed;
    for (const VoiceLine& l : tutorial_voice_lines()) needed.insert(l.clip);
    for (int step : dialogue_steps())
        for (const char* name : {"", "ROBIN"})
            for (const bool done : {false, true})
            for (const VoicePart& p : tutorial_voice_parts(step, name, done)) {
                // A part without a clip is given as plain words, such as the player's name, and
                // needs no recording.
                if (p.clip.empty()) continue;
                SCOPED_TRACE(step);
                // Checked while the set holds only the lesson lines. Facts and quizzes join it
                // further down, so they cannot hide a lesson clip that is absent from the list.
                EXPECT_TRUE(needed.count(p.clip)) << p.clip << " is said but not among the recorded lines";
            }
    for (int c = 0; c < 3; ++c)
        for (int frame : get_trivia_fact()[static_cast<std::size_t>(c)])
            if (frame != NONE) needed.insert(fact_clip(c, frame));
    for (const QuizRef& q : quizzes(h)) {
        h.c().continent = q.continent;
        h.c().stage_selected = q.mission;
        get_trivia_question(h.c());
        needed.insert(quiz_clip(h.c().trivia_question_spr));
        for (int k = 0; k < quiz_answer_count(h.c().trivia_answer_spr); ++k)
            needed.insert(quiz_clip(h.c().trivia_question_spr, k));
    }

    const nlohmann::json& idx = voice_index();
    std::set<std::string> recorded;
    for (const auto& [clip, e] : idx.items()) {
        recorded.insert(clip);
        EXPECT_GT(e.value("samples", 0), 0) << clip;
        EXPECT_TRUE(fs::exists(fs::path(ECO_VOICE_DIR) / (clip + ".mp3"))) << clip;
    }
    for (const std::string& c : needed) EXPECT_TRUE(recorded.count(c)) << c << " has no recording";
    for (const std::string& c : recorded) EXPECT_TRUE(needed.count(c)) << c << " is recorded but nothing says it";
    for (const auto& f : fs::directory_iterator(ECO_VOICE_DIR)) {
        const std::string n = f.path().filename().string();
        if (n != "voice.json") {
            // Index keys carry no extension, hence the stem.
            EXPECT_TRUE(recorded.count(f.path().stem().string())) << n << " is left over";
        }
    }
}

TEST(VoiceAssets, WhatIsSaidIsWhatTheSpeechBoxShows) {
    Harness h;
    oControl& c = h.c();
    for (const bool done : {false, true})
    for (int step : dialogue_steps())
        for (const char* name : {"", "ROBIN", "Ana Lu"}) {
            SCOPED_TRACE(std::to_string(step) + " " + name + (done ? " after the journey" : ""));
            c.player_name = name;
            // tutorial_fill_info reads the progress from c, while tutorial_voice_parts is told it
            // through done. Both must describe the same state, or the two texts would differ for
            // the wrong reason.
            c.stage_status_asia[8] = c.stage_status_na[8] = c.stage_status_sa[8] = done ? 2 : 0;
            tutorial_fill_info(c, step);
            std::string said;
            // Recorded parts contribute their text from the index, spoken ones their own words.
            // The space before each keeps neighbours apart, and words() folds any surplus.
            for (const VoicePart& p : tutorial_voice_parts(step, name, done))
                said += " " + (p.clip.empty() ? p.words : clip_text(p.clip));
            EXPECT_EQ(words(said), words(c.tut_text));
        }
}

// The words of a picture, which keeps them as SVG text.
static std::string svg_words(const std::string& sprite) {
    // A picture that cannot be opened reads as an empty string.
    std::ifstream in(fs::path(ECO_TEST_DIR) / ".." / "assets" / "sprites" / (sprite + ".svg"));
    const std::string svg((std::istreambuf_iterator<char>(in)), std::istreambuf_iterator<char>());
    std::string text;
    bool in_text = false;
    for (std::size_t i = 0; i < svg.size(); ++i) {
        if (svg.compare(i, 5, "<text") == 0) in_text = true;
        if (svg.compare(i, 7, "</text>") == 0) {
            in_text = false;
            text += ' ';
        }
        if (!in_text) continue;
        // Skips the whole tag, so attributes are not taken for words; the loop's own step then
        // passes the '>'. The space keeps neighbouring spans apart:
        // <tspan>Blue</tspan><tspan>whale</tspan> gives "blue whale", not "bluewhale".
        if (svg[i] == '<') {
            while (i < svg.size() && svg[i] != '>') ++i;
            text += ' ';
        } else if (svg.compare(i, 6, "&apos;") == 0) {
            text += '\'';
            // Five here and one from the loop make the six characters of the entity. Left
            // undecoded, "don&apos;t" would read as "don apos t".
            i += 5;
        } else if (svg.compare(i, 5, "&amp;") == 0) {
            text += '&';
            i += 4;
        } else {
            text += svg[i];
        }
    }
    return words(text);
}

TEST(VoiceAssets, FactAndQuizRecordingsSayTheWordsOnTheirPictures) {
    const char* facts[3] = {"spr_trivia_bg_asia_fact", "spr_trivia_bg_na_fact", "spr_trivia_bg_sa_fact"};
    for (int c = 0; c < 3; ++c) {
        // One picture per continent holds all its facts, so a recording is searched for within it
        // rather than compared with the whole.
        const std::string shown = svg_words(facts[c]);
        ASSERT_FALSE(shown.empty()) << facts[c];
        for (int frame : get_trivia_fact()[static_cast<std::size_t>(c)]) {
            if (frame == NONE) continue;
            const std::string said = words(clip_text(fact_clip(c, frame)));
            SCOPED_TRACE(fact_clip(c, frame));
            // An empty text would be found in any picture, so it has to stop the test here. The
            // headline searched for next runs to the first space at or after position 20: "the
            // giant panda chews bamboo" is cut to "the giant panda chews".
            ASSERT_FALSE(said.empty());
            // the strip holds every fact; the headline and the end of the body pin this one
            EXPECT_NE(shown.find(said.substr(0, said.find(' ', 20))), std::string::npos) << "headline";
            // The last 30 characters, which may begin in the middle of a word. The min keeps the
            // unsigned subtraction from wrapping when the text is shorter.
            EXPECT_NE(shown.find(said.substr(said.size() - std::min<std::size_t>(said.size(), 30))), std::string::npos)
                << "end of the body";
        }
    }
    Harness h;
    for (const QuizRef& q : quizzes(h)) {
        h.c().continent = q.continent;
        h.c().stage_selected = q.mission;
        get_trivia_question(h.c());
        const int question = h.c().trivia_question_spr, answers = h.c().trivia_answer_spr;
        SCOPED_TRACE(sprite_names[question]);
        // The question has a picture to itself, so the words must match in full. The answers share
        // one picture, so each is only looked for in it.
        EXPECT_EQ(words(clip_text(quiz_clip(question))), svg_words(sprite_names[question]));
        const std::string cards = svg_words(sprite_names[answers]);
        for (int k = 0; k < quiz_answer_count(answers); ++k) {
            const std::string said = words(clip_text(quiz_clip(question, k)));
            ASSERT_FALSE(said.empty());
            EXPECT_NE(cards.find(said), std::string::npos) << "answer " << k;
        }
    }
}

// ---------------------------------------------------------------- playing

TEST(VoicePlaying, AStepIsReadWhenShownAndTheNextStepTakesOver) {
    Harness h;
    h.open_lesson(4);
    EXPECT_TRUE(has(h.platform->playing_sounds(), "voice_step_4"));
    // Compares two truths: a sound is a voice exactly when it is this step's clip. Other effects
    // may play, a second voice may not.
    for (const std::string& s : h.platform->playing_sounds()) EXPECT_EQ(s.rfind("voice_", 0) == 0, s == "voice_step_4");

    // Discards the stops so far, so that the one found below belongs to the tap.
    h.platform->take_stopped();
    h.tap(1728, 972);  // NEXT
    h.step();
    EXPECT_TRUE(has(h.platform->take_stopped(), "voice_step_4"));
    EXPECT_TRUE(has(h.platform->playing_sounds(), "voice_step_5"));
    EXPECT_FALSE(has(h.platform->playing_sounds(), "voice_step_4"));

    // a step kept on screen is read once, not again when its clip has ended
    h.steps(static_cast<int>(frames_of("voice_step_5")) + 5);
    EXPECT_FALSE(h.platform->voice_is_playing());
    h.platform->take_started();
    h.steps(30);
    EXPECT_TRUE(h.platform->take_started().empty());
}

TEST(VoicePlaying, ClosingTheLessonStopsItsLine) {
    Harness h;
    h.open_lesson(6);  // READY, then the mission
    ASSERT_TRUE(h.platform->voice_is_playing());
    h.tap(960, 756);
    h.step();
    EXPECT_NE(h.c().screenB, overlay::tutorial);
    EXPECT_FALSE(h.platform->voice_is_playing());
}

TEST(VoicePlaying, TheNameIsLeftOutWhereNothingCanSpeakIt) {
    // Headless has no speech synthesiser: the greeting goes from "captain" straight on.
    Harness h;
    Harness::write_save(h.dir, R"({"play_name":"ANA","tut_last_check":56})");
    h.start();
    h.c().screenA_to = screen::lobby;
    std::vector<std::string> said;
    // Starts are collected after every step, which keeps their order. The exact comparison below
    // then also rules out a repeat within the twenty seconds.
    for (int i = 0; i < 20 * FPS; ++i) {
        h.step();
        for (const std::string& s : h.platform->take_started())
            if (s.rfind("voice_", 0) == 0) said.push_back(s);
    }
    EXPECT_EQ(said, (std::vector<std::string>{"voice_step_0", "voice_step_0_2"}));
}

TEST(VoicePlaying, AFactIsReadWhenItOpensAndAQuizReadsItsQuestionThenItsAnswers) {
    Harness h;
    test::enter_mission(h, 0, 3);  // Asia 4: a fact, then a quiz of two answers
    // A full score ends the mission at the next step, which opens the fact.
    h.c().stage_score = h.c().stage_score_max;
    h.step();
    ASSERT_EQ(h.c().screenB, overlay::mission_fact);
    h.step();
    EXPECT_TRUE(has(h.platform->playing_sounds(), fact_clip(0, 3)));

    h.steps(FPS);
    // Drops the fact's own start, so the list below begins with the quiz.
    h.platform->take_started();
    h.tap(960, 540);
    h.step();
    ASSERT_EQ(h.c().screenB, overlay::quiz);
    std::vector<std::string> said;
    // Starts are taken before stepping, so a question begun by the step above is counted. If a
    // clip never follows, the loop gives up after thirty seconds and the short list fails the
    // comparison.
    for (int i = 0; i < 30 * FPS && said.size() < 3; ++i) {
        for (const std::string& s : h.platform->take_started())
            if (s.rfind("voice_", 0) == 0) said.push_back(s);
        h.step();
    }
    EXPECT_EQ(said, (std::vector<std::string>{"voice_quiz_asia_4", "voice_quiz_asia_4_a0", "voice_quiz_asia_4_a1"}));
    // never two at once: the fact stopped before the question began
    for (const std::string& s : h.platform->playing_sounds())
        if (s.rfind("voice_", 0) == 0) {
            EXPECT_EQ(s, said.back());
        }
}

TEST(VoicePlaying, FollowsTheEffectsVolumeAndItsMute) {
    Harness h;
    Harness::write_save(h.dir, R"({"play_name":"ANA","tut_last_check":56})");
    h.start();
    h.c().screenA_to = screen::lobby;
    h.settle();
    ASSERT_TRUE(h.platform->voice_is_playing());
    EXPECT_DOUBLE_EQ(h.platform->voice_gain(), 1);
    h.tap(140, 140);  // settings
    ASSERT_EQ(h.c().screenB, overlay::settings);
    h.steps(h.c().cMax);
    h.tap(556.8, 444);  // the effects' mute
    // The mute shows as a volume of zero, and the voice's gain must follow it both ways while the
    // line is on.
    EXPECT_EQ(h.c().audio_vol_sfx, 0);
    EXPECT_DOUBLE_EQ(h.platform->voice_gain(), 0);
    h.tap(556.8, 444);
    EXPECT_DOUBLE_EQ(h.platform->voice_gain(), 1);
    // a saved volume is the voice's from the start
    Harness q;
    Harness::write_save(q.dir, R"({"play_name":"ANA","tut_last_check":56,"audio_lvl_sfx":0.3})");
    q.start();
    EXPECT_DOUBLE_EQ(q.platform->voice_gain(), 0.3);
}

TEST(VoicePlaying, SpokenWordsLastAFewSecondsAtMost) {
    // A synthesiser that would go on for ever: whatever the name holds, the guide goes on.
    struct EndlessSpeech : HeadlessPlatform {
        using HeadlessPlatform::HeadlessPlatform;
        bool speaking = false;
        // Claims that the words are being spoken, and nothing but voice_stop clears the flag, so
        // they end only when Voice cuts them off.
        bool voice_speak(std::string_view) override { return speaking = true; }
        void voice_stop() override {
            speaking = false;
            HeadlessPlatform::voice_stop();
        }
        bool voice_is_playing() override { return speaking || HeadlessPlatform::voice_is_playing(); }
    };
    test::TempDir dir;
    EndlessSpeech p(dir.str());
    p.echo_log = false;
    Voice v(p);
    long long frame = 0;
    ASSERT_TRUE(v.showing("greeting"));
    // The first part has words and no clip, the second a clip and no words: a 200-letter name
    // followed by the rest of the greeting.
    v.say({{{}, std::string(200, 'A')}, {"voice_step_0_2", {}}});
    long long stopped_at = -1;
    for (; frame < 20 * FPS && stopped_at < 0; ++frame) {
        p.set_frame(frame);
        // Repeated each frame so the line still counts as on screen, leaving the time limit as the
        // reason for the stop.
        v.showing("greeting");
        v.end_frame();
        if (!p.speaking && frame > 0) stopped_at = frame;
    }
    ASSERT_GT(stopped_at, 0) << "the words never ended";
    // The limit converted from milliseconds to frames, with two frames of slack: 4000 ms would
    // allow 4 * FPS + 2.
    EXPECT_LE(stopped_at, static_cast<long long>(Voice::kMaxWordsMs / 1000 * FPS) + 2);
    // The loop ends with the frame in which the words stopped, so the recording must have started
    // by that same end_frame.
    EXPECT_TRUE(has(p.take_started(), "voice_step_0_2")) << "the line goes on after the name";
}
