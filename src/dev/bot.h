#pragma once
// The player bot: plays the game through the pointer and the keyboard, the way a person would.
// It looks at what is on show (the screen and overlay, buttons, entities and their states) and
// never writes a game field; all it changes is the platform's input for the coming frame.
#include <array>
#include <functional>
#include <string>
#include <vector>

#include "base/campaign_state.h"
#include "core/key_pointer.h"
#include "dev/script_input.h"
#include "missions/mission.h"

namespace eco {

class oControl;
class ToolHost;

// What the bot plays with: the mouse, the keys' pointer and ring (arrows, Tab, Enter, never a
// mouse event), or one switch (a single key, pressed when the scanning ring rests on the place).
enum class BotHands { Mouse, Keys, Switch };

struct BotOptions {
    BotHands hands = BotHands::Mouse;
    // Lose the first attempt of each mission kind on purpose (then replay it or go back to
    // mission select, in turn) before winning it.
    bool lose_each_kind_once = false;
    std::string name = "ROBIN";
    // Also look round once: the settings, the database with a fact, the pause overlay.
    bool sightseeing = false;
    // Choose each quiz's right answer (the tour's second round); otherwise the choice varies.
    bool quiz_right_first = false;
    // Frames to linger on each menu, lesson and result before acting, so people can follow.
    int linger = 0;
};

// Something worth a look, for the tour and the test's checks.
struct BotEvent {
    enum class Type {
        Screen,         // a main screen has settled
        Overlay,        // an overlay has opened (and popped in)
        TutorialStep,   // a tutorial step is on show
        MissionStart,   // first frame a mission can be played
        MissionBusy,    // the most the mission had going on so far (at most once per attempt)
        MissionWon,     // the mission-complete overlay is on show
        MissionLost,    // the mission-failed overlay is on show
        Fact,           // a mission fact is on show
        Quiz,           // a quiz is on show
        QuizAnswered,   // the chosen and the right answer are revealed
        ContinentDone,  // a finished-continent message is on show
        CampaignDone,   // every mission completed, back in the lobby
    } type;
    std::string tag;  // short file-name-like label, e.g. "game-asia-fire-won"
    int amount = 0;   // MissionBusy: how much is going on
};

// Where the game is, as a short label: the overlay on show, else the mini-game, else the screen.
std::string place_label(const oControl& c);

class Bot {
public:
    explicit Bot(BotOptions o = {});

    // Call once a frame, after the platform cleared the last frame's input edges and before the
    // game's frame: looks at the game and feeds the coming frame's input.
    void before_frame(const oControl& c, ToolHost& p);
    // Lets go of anything held (used when the player takes over).
    void release(ToolHost& p);

    bool done() const { return done_; }
    // Where the bot is, for messages: screen, overlay, mission, frame, what it is doing.
    std::string where(const oControl& c) const;
    const std::string& doing() const { return doing_; }

    // Called from before_frame; the bot does nothing else on that frame, so what the coming
    // frame shows is the moment itself.
    std::function<void(const BotEvent&)> on_event;

    // What happened so far.
    struct Tally {
        int wins = 0, losses = 0, facts = 0, quizzes = 0, further = 0, to_select = 0, replays = 0;
        int continent_messages = 0;
        std::array<int, kContinents * kKinds> lost_by_kind{};  // continent * kKinds + kind
        std::array<int, kContinents * kKinds> won_by_kind{};
        std::vector<int> tutorial_steps;     // each step as it was shown in the overlay
    };
    const Tally& tally() const { return tally_; }

private:
    void decide(const oControl& c);
    void decide_overlay(const oControl& c);
    void decide_screen(const oControl& c);
    void play_mission(const oControl& c);
    void emit(BotEvent::Type t, std::string tag, int amount = 0);
    void tap_button(const oControl& c, int id, int wait_after = 8);
    void tap(double x, double y, int wait_after = 0);
    // The queue's gestures through the keys' pointer or the switch, a frame of keys at a time.
    void drive_keys(const oControl& c, ToolHost& p);
    void drive_switch(const oControl& c, ToolHost& p);
    bool reach(const oControl& c, ToolHost& p, double x, double y);
    bool find_goal(const oControl& c, double x, double y);
    void set_arrows(const oControl& c, ToolHost& p, int sx, int sy);
    void drop_gesture();

    BotOptions opt_;
    InputQueue q_;
    // the keys' and the switch's way through a gesture
    bool goal_set_ = false, by_ring_ = false;
    PressTarget goal_;
    int tabs_ = 0, settle_ = 0, run_ = 0, last_sx_ = 0, last_sy_ = 0, waited_ = 0;
    double last_move_x_ = 0, last_move_y_ = 0;
    int arrows_x_ = 0, arrows_y_ = 0;
    std::string doing_ = "starting";
    bool done_ = false;

    // what was on show last frame, to see changes
    int seen_screen_ = -1, seen_overlay_ = -100, seen_step_ = -100;
    long long overlay_since_ = 0;  // frames the current overlay has been open
    long long screen_since_ = 0;   // frames the current screen has been settled
    bool screen_announced_ = false, overlay_announced_ = false;
    long long frame_ = 0;

    // mission attempt
    bool in_attempt_ = false;
    bool losing_ = false;
    int attempt_kind_ = 0;  // continent * 3 + kind
    int busiest_ = 0;
    bool busy_shot_ = false;
    long long attempt_frames_ = 0;
    std::array<bool, kContinents * kKinds> lost_once_{};
    int recoveries_ = 0;  // alternates replay and back to mission select after a loss
    int last_target_ = -1;
    int taps_on_target_ = 0;

    bool start_announced_ = false;

    // menus and overlays
    int screen_phase_ = 0;
    int step_since_ = 0;
    bool quiz_answered_ = false, answer_announced_ = false, step_announced_ = false;
    long long answer_frame_ = 0;
    bool seen_settings_ = false, seen_database_ = false, seen_pause_ = false;

    Tally tally_;
};

}  // namespace eco
