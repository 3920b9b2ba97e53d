// The menu screens walked through a whole headless game: avatar row, name field, continent ring,
// mission select, database and settings.
#include <gtest/gtest.h>

#include <cmath>
#include <fstream>
#include <nlohmann/json.hpp>
#include <optional>
#include <sstream>
#include <string>

#include "core/helpers.h"
#include "harness.h"
#include "screens/stage.h"

using namespace eco;
using eco::test::Harness;

namespace {

// A saved game that already has a name and holds no mission progress. With it only Asia's card can
// be entered on the ring; tests that need more open missions write their own save or use developer
// mode.
constexpr const char* kNamed = R"({"play_name":"ANA","tut_last_check":56})";
constexpr double P = 576;  // avatar spacing

// The save has to be on disk before start(), because the game takes its state from it while
// starting. Calling this again on the same harness replaces the running game, which some tests do
// after SetUp has already loaded one.
void load(Harness& h, const std::string& save, bool devmode = false) {
    Harness::write_save(h.dir, save);
    h.start(1, devmode);
}

// Writes the request straight into screenA_to, the same field that the tests read after pressing a
// button, so a screen can be reached without walking through the ones before it.
void go(Harness& h, int screen) {
    h.c().screenA_to = screen;
    h.settle();
}

// Texts the last frame drew, with their position.
std::vector<DrawCall> texts(Harness& h) {
    std::vector<DrawCall> out;
    for (const DrawCall& d : h.platform->calls())
        if (d.type == DrawCall::Type::Text) out.push_back(d);
    return out;
}

// Looks only at the calls the platform recorded, so callers switch `record` on and step a frame
// before asking.
bool drew_sprite(Harness& h, int spr) {
    for (const DrawCall& d : h.platform->calls())
        if (d.type == DrawCall::Type::Sprite && d.sprite == spr) return true;
    return false;
}

// Whether the sound was started since the last look.
bool started(Harness& h, const char* snd) {
    // One look uses up the list of started sounds, even when the search returns early. Tests
    // therefore call take_started() before a tap to discard older starts, and ask for one sound
    // per look.
    for (const std::string& s : h.platform->take_started())
        if (s == snd) return true;
    return false;
}

// Compares the whole string of one draw call. A caption drawn with a line break has to be given
// with its "\n", as the ring tests do.
bool drew_text(Harness& h, const std::string& s) {
    for (const DrawCall& d : texts(h))
        if (d.text == s) return true;
    return false;
}

// Reads the file back from disk rather than the game's memory, so it shows what a restart would
// find. An empty or broken file makes parse() throw, which fails the test.
nlohmann::json saved(Harness& h) {
    std::ifstream f(h.dir.path / "savedata.json");
    std::stringstream ss;
    ss << f.rdbuf();
    return nlohmann::json::parse(ss.str());
}

// Drags from (x0, y) by dx in `frames` equal steps, holding on, then lets go.
void drag(Harness& h, double x0, double y, double dx, int frames, int hold_after = 0) {
    h.move(x0, y);
    h.down();
    // The press gets a frame of its own at x0, before any movement, so what lies under x0 decides
    // what the press takes hold of.
    h.step();
    for (int i = 1; i <= frames; ++i) {
        // Each position is worked out from x0 instead of being added up, so the last step lands
        // exactly on x0 + dx. With dx = -400 and 40 frames the pointer moves 10 units a frame;
        // with -200 and 5 frames it moves 40.
        h.move(x0 + dx * i / frames, y);
        h.step();
    }
    h.steps(hold_after);
    h.up();
    h.step();
}

}  // namespace

// ---------------------------------------------------------------- avatar row

struct AvatarRow : ::testing::Test {
    // Google Test builds a new fixture object for each test, so each one gets its own harness and
    // no state passes from one test to the next.
    Harness h;
    void SetUp() override {
        load(h, R"({"play_name":"","tut_last_check":56,"play_avatar":1})");
        go(h, screen::avatar);
        h.steps(90);  // the row glides from avatar 0 to the chosen one
    }
};

TEST_F(AvatarRow, StartsGlidingToTheChosenAvatar) {
    EXPECT_EQ(h.c().player_avatar, 1);
    // The row's offset is minus the avatar's index times the spacing: avatar 1 rests at -576, and
    // the last of the six, index 5, at -2880, which is the lower limit checked next.
    EXPECT_NEAR(h.c().scroll_xy[0], -P, 0.5);
    EXPECT_NEAR(h.c().scroll_xy_min[0], -5 * P, 1e-9);  // six avatars
    EXPECT_NEAR(h.c().player_avatar_scale[1], 1, 1e-3);
    EXPECT_NEAR(h.c().player_avatar_scale[0], 0.9, 1e-3);
    EXPECT_NE(h.button(0), nullptr);
}

TEST_F(AvatarRow, SlowDragSettlesOnTheNearestFastFlickGoesOneFurther) {
    struct Case {
        const char* what;
        double dx;
        int frames;
        // Each case starts from avatar 1. A drag of -400 is 400 / 576 = 0.69 of a spacing, so the
        // row stands at 1.69 and the nearest is 2. A drag of -200 leaves it at 1.35, nearest 1,
        // and only the speed of 40 units a frame carries it on to 2. The two drags to the right
        // mirror this, ending at 0.31 and 0.65.
        int want;
    } cases[] = {
        {"slow left, 1.7 avatars", -400, 40, 2},  // 10 units a frame: no flick
        {"slow right, 0.7 avatars", 400, 40, 0},
        {"fast left, a third of one", -200, 5, 2},  // nearest is still 1; the flick adds one
        {"fast right, a third of one", 200, 5, 0},
    };
    for (const Case& k : cases) {
        // Setting the index by hand makes the row glide back to avatar 1, and the 90 frames let it
        // come to rest, so a case doesn't depend on where the last one ended.
        h.c().player_avatar = 1;
        h.steps(90);
        // The middle of the screen holds the chosen avatar, where a press starts a drag. A press
        // on a neighbour would choose that neighbour instead.
        drag(h, 960, 540, k.dx, k.frames);
        h.steps(90);
        EXPECT_EQ(h.c().player_avatar, k.want) << k.what;
        EXPECT_NEAR(h.c().scroll_xy[0], -k.want * P, 0.5) << k.what;
        EXPECT_EQ(h.c().scroll_xy_speed[0], 0) << k.what << ": the avatar screen never lets the row coast";
    }
}

TEST_F(AvatarRow, FlickNeverGoesPastTheEnds) {
    for (int start : {0, 5}) {
        h.c().player_avatar = start;
        // Going from avatar 0 to avatar 5 means a glide of five spacings, which has to be over
        // before the drag starts.
        h.steps(120);
        // The drag pulls away from the row at its end: to the right at avatar 0, to the left at
        // avatar 5. It is the same 40 units a frame that moves the choice by one elsewhere, so
        // here the limit on the index is what keeps it in place.
        drag(h, 960, 540, start == 0 ? 200 : -200, 5);
        h.steps(120);
        EXPECT_EQ(h.c().player_avatar, start);
        EXPECT_NEAR(h.c().scroll_xy[0], -start * P, 0.5);
    }
}

TEST_F(AvatarRow, RubberBandAtBothEnds) {
    for (int start : {0, 5}) {
        h.c().player_avatar = start;
        h.steps(120);
        // The resting offset of the end avatar, 0 or -2880. Overshoot is measured from here, since
        // the band lets the row leave its range while the pointer pulls.
        const double bound = -start * P;
        const double dx = start == 0 ? 300 : -300;
        h.move(960, 540);
        h.down();
        h.step();
        for (int i = 1; i <= 10; ++i) {
            h.move(960 + dx * i / 10, 540);
            h.step();
        }
        const double overshoot = std::fabs(h.c().scroll_xy[0] - bound);
        EXPECT_GT(overshoot, 1) << "the row does give a little";
        EXPECT_LT(overshoot, 100) << "but far less than the pointer moved";
        // The pointer stays down, so the spring back has to work during a hold too. Halving even
        // the largest overshoot allowed above, 100, gives less than 0.5 after eight frames, well
        // within these 20.
        h.steps(20);  // holding still: half the overshoot goes each frame
        EXPECT_LT(std::fabs(h.c().scroll_xy[0] - bound), 0.5);
        EXPECT_EQ(h.c().player_avatar, start);
        h.up();
        h.steps(60);
        EXPECT_EQ(h.c().player_avatar, start);
        EXPECT_NEAR(h.c().scroll_xy[0], bound, 0.5);
    }
}

TEST_F(AvatarRow, JerkPastTheFirstAvatarStillChoosesTheFirst) {
    h.c().player_avatar = 0;
    h.steps(120);
    h.move(100, 540);  // background: starts a drag
    h.down();
    h.step();
    h.move(1900, 540);  // 1800 units in one frame; the band leaves the row well right of 0
    h.step();
    // Checks that the situation under test really came about. Beyond half a spacing, 288, plain
    // rounding would pick index -1: an offset of 300 gives -300 / 576 = -0.52. The choice has to
    // be held at 0 instead.
    ASSERT_GT(h.c().scroll_xy[0], P / 2);
    // One more frame with the pointer still down, so the index is checked during the hold and
    // again after the release.
    h.step();
    EXPECT_EQ(h.c().player_avatar, 0);
    h.up();
    h.steps(120);
    EXPECT_EQ(h.c().player_avatar, 0);
}

TEST_F(AvatarRow, TapsOnAvatarsAndTheConfirmButton) {
    // Avatar 1 is in the middle after SetUp, so the avatar one spacing to the right is number 2.
    // The tap chooses it directly, without going through the drag code.
    h.tap(960 + P, 540);  // the neighbour on the right
    EXPECT_EQ(h.c().player_avatar, 2);
    EXPECT_EQ(h.c().scroll_selected, NONE) << "a tap on a neighbour starts no drag";
    h.steps(90);
    h.tap(960, 540);  // the chosen one: a drag without movement
    h.steps(60);
    EXPECT_EQ(h.c().player_avatar, 2);
    h.tap(960, 918);
    EXPECT_EQ(h.c().screenA_to, screen::name);
}

// ---------------------------------------------------------------- name field

struct NameField : ::testing::Test {
    Harness h;
    void SetUp() override {
        load(h, R"({"play_name":"","tut_last_check":56})");
        go(h, screen::name);
    }
    // Returns a reference to the platform's own text buffer, so a test can edit it in place, as a
    // keyboard would. The game takes the change over on the next step.
    std::string& buffer() { return h.platform->keyboard_string(); }
    void type(const std::string& s) {
        h.type(s);
        // Without this frame the typed text would sit in the buffer only and player_name would
        // still hold the old value.
        h.step();
    }
};

TEST_F(NameField, LowerCaseIsShownInCapitals) {
    EXPECT_TRUE(h.c().is_typing);
    type("ana");
    EXPECT_EQ(h.c().player_name, "ANA");
    // The capitals are written back into the buffer as well, so the next key is added to the same
    // text that is shown.
    EXPECT_EQ(buffer(), "ANA");
    type("\xC3\xA9");  // é
    EXPECT_EQ(h.c().player_name, "ANA\xC3\x89");
    // The accented letter takes two bytes in UTF-8 (C3 89 once capitalised), so removing one
    // character means removing two bytes.
    buffer().resize(buffer().size() - 2);  // what the platform does for a backspace
    h.step();
    EXPECT_EQ(h.c().player_name, "ANA");
}

TEST_F(NameField, SavedLowerCaseNameIsCapitalisedOnEntry) {
    // SetUp has already started a game with an empty name. This loads a second save over it,
    // because the lower-case name has to come from the file and not from typing.
    load(h, R"({"play_name":"mia","tut_last_check":56})");
    go(h, screen::name);
    EXPECT_EQ(h.c().player_name, "MIA");
}

TEST_F(NameField, BadCharactersNeverReachTheName) {
    // The literal is cut into pieces because a hex escape takes in as many hex digits as follow
    // it. Unbroken, the "b" after \x01 and the "c" after \xFF would be read as part of the
    // escapes.
    type("a\x01" "b\xFF" "c\xF0\x9F\x98\x80");  // control byte, stray byte, emoji (no glyph in font 5)
    EXPECT_EQ(h.c().player_name, "ABC");
    // the font decides: every character kept can be drawn by font 5
    for (unsigned char ch : h.c().player_name) EXPECT_TRUE(h.platform->font_has_glyph(5, ch));
}

TEST_F(NameField, TooWideIsRefusedWhole) {
    // string_width() measures with the font currently set, so the font has to be that of the field
    // or the widths below would mean nothing.
    h.c().gfx.set_font(5);
    std::string base;
    while (h.c().gfx.string_width(base + "W") <= 600) base += "W";
    // `base` is the longest run of "W" that still fits in 600 units; one more would be too wide.
    type(base);
    ASSERT_EQ(h.c().player_name, base);
    // several characters on one frame: refused together even if the first would fit
    std::string more;
    while (h.c().gfx.string_width(base + more) <= 600) more += "I";
    // The loop stops with at least one "I" in `more`, so this makes two or more. The text arriving
    // on one frame is then several characters long and too wide as a whole, while its first
    // character may well fit.
    more += "I";
    type(more);
    EXPECT_EQ(h.c().player_name, base);
    EXPECT_EQ(buffer(), base);
    // Proves that the refusal didn't block the field: a single "I" is still taken where there is
    // room. The check is needed because the row of W may leave less than the width of an "I".
    if (h.c().gfx.string_width(base + "I") <= 600) {
        type("I");
        EXPECT_EQ(h.c().player_name, base + "I");
    }
}

TEST_F(NameField, OverlongSavedNameIsCutToTheFieldAndEditsAsTyped) {
    const std::string wide(40, 'W');
    load(h, nlohmann::json{{"play_name", wide}, {"tut_last_check", 56}}.dump());
    go(h, screen::name);
    const std::string kept = h.c().player_name;
    // Stops here on an empty name, since kept.size() - 1 further down would wrap round to a huge
    // value.
    ASSERT_FALSE(kept.empty());
    EXPECT_EQ(kept, wide.substr(0, kept.size()));
    EXPECT_LE(h.c().gfx.string_width(kept), 600);
    type("W");
    EXPECT_EQ(h.c().player_name, kept) << "it may not grow past the field";
    // "W" is a single byte, so pop_back() removes exactly one character. Deleting has to work on
    // the shortened name, not on the 40 letters in the save.
    buffer().pop_back();
    h.step();
    EXPECT_EQ(h.c().player_name, kept.substr(0, kept.size() - 1));
}

TEST_F(NameField, ConfirmNeedsMoreThanSpaces) {
    for (const char* n : {"", "   "}) {
        buffer() = n;
        // Gives the game time to take over the new buffer, and the click from the round before
        // time to end.
        h.steps(90);
        h.platform->take_started();
        h.tap(1689.6, 885.6);
        EXPECT_EQ(h.c().screenA_to, screen::name) << '"' << n << '"';
        EXPECT_TRUE(started(h, "snd_click")) << "the button still clicks";
    }
    // Spaces alone are refused, but spaces around or between letters are neither trimmed nor
    // joined.
    buffer() = " BO  B ";
    h.step();
    h.tap(1689.6, 885.6);
    EXPECT_EQ(h.c().screenA_to, screen::lobby);
    EXPECT_EQ(h.c().player_name, " BO  B ") << "kept as typed";
}

TEST_F(NameField, ConfirmedNameAndAvatarAreSavedAtOnceAndNothingElse) {
    // Closing the game in the lobby right after must not lose them; settings not left through
    // their back button are not written early.
    h.c().player_avatar = 2;
    // These two are changed in memory only. The file must still show full music volume and
    // fullscreen on afterwards, while the name and avatar are written by the confirm button.
    h.c().audio_vol_music = 0.25;
    h.c().fullscreen = false;
    type("zoe");
    h.tap(1689.6, 885.6);
    ASSERT_EQ(h.c().screenA_to, screen::lobby);
    std::ifstream in(h.dir.path / "savedata.json");
    const auto j = nlohmann::json::parse(in);
    EXPECT_EQ(j["play_name"], "ZOE");
    EXPECT_EQ(j["play_avatar"], 2);
    EXPECT_EQ(j["audio_lvl_music"], 1);
    EXPECT_EQ(j["fulls"], true);
    EXPECT_EQ(j["tut_last_check"], 56);
}

TEST_F(NameField, TheCaretIsABarThatBlinksAfterTheName) {
    type("ana");
    h.c().gfx.set_font(5);
    // The name is centred on 960, so its right end lies half its width further on. That is where
    // the caret belongs.
    const double end = 960 + h.c().gfx.string_width("ANA") / 2;
    h.platform->record = true;
    // the carets drawn over a second, on the field and, while the system keyboard is up, on the bar
    auto carets = [&](int frames) {
        std::vector<DrawCall> seen;
        for (int i = 0; i < frames; ++i) {
            h.step();
            for (const DrawCall& d : texts(h))
                if (d.text == "|") seen.push_back(d);
        }
        return seen;
    };
    // Counts one caret for each lit frame. Over a whole blink period the result is FPS / 2
    // whatever point the blink starts from, so the test needn't know the phase.
    auto on_field = carets(FPS);
    EXPECT_EQ(on_field.size(), static_cast<std::size_t>(FPS / 2)) << "on for half a second, off for half";
    for (const DrawCall& d : on_field) {
        EXPECT_NEAR(d.x, end, 1e-6);
        EXPECT_NEAR(d.y, 885.6, 1e-6);
        EXPECT_EQ(d.color, c_white);
    }
    h.c().system_event_keyboard(400);
    bool on_bar = false;
    for (const DrawCall& d : carets(FPS))
        if (d.y == 75) {
            on_bar = true;
            // The name on the bar is centred like the one on the field, so both carets share the
            // same x and only y and colour tell them apart.
            EXPECT_NEAR(d.x, end, 1e-6);
            EXPECT_EQ(d.color, c_black);
        }
    EXPECT_TRUE(on_bar);
    h.c().system_event_keyboard(0);
    h.tap(300, 300);  // typing stops: no caret
    EXPECT_TRUE(carets(FPS).empty());
}

TEST_F(NameField, PressesOnAndOffTheField) {
    h.tap(300, 300);  // elsewhere: typing stops, yet keys still count
    EXPECT_FALSE(h.c().is_typing);
    // Text from the buffer still reaches the name while is_typing is false. That flag governs the
    // caret and the system keyboard, not whether keys are accepted.
    type("x");
    EXPECT_EQ(h.c().player_name, "X");
    h.tap(960, 885.6);
    EXPECT_TRUE(h.c().is_typing);
    EXPECT_TRUE(h.platform->virtual_keyboard_visible());
    h.tap(230.4, 885.6);  // back
    EXPECT_EQ(h.c().screenA_to, screen::avatar);
    EXPECT_FALSE(h.platform->virtual_keyboard_visible()) << "no system keyboard over the next screen";
}

TEST_F(NameField, KeyboardBarAndEnter) {
    h.key(Key::Enter);  // no bar on a desktop: Enter does nothing
    h.step();
    EXPECT_TRUE(h.c().is_typing);

    h.tap(960, 885.6);
    // The test reports the system keyboard itself, since the headless platform has none. This is
    // what brings up the bar with its OK key.
    h.c().system_event_keyboard(400);
    type("zoe");
    h.platform->record = true;
    h.step();
    EXPECT_TRUE(drew_text(h, "OK"));
    // A press on the bar counts as part of typing, unlike a press elsewhere on the screen, which
    // ends it.
    h.tap(900, 75);  // bar, left of the OK key
    EXPECT_TRUE(h.c().is_typing);
    EXPECT_TRUE(h.platform->virtual_keyboard_visible());
    h.tap(1845, 75);  // the OK key
    EXPECT_FALSE(h.c().is_typing);
    EXPECT_FALSE(h.platform->virtual_keyboard_visible());

    h.tap(960, 885.6);
    // The same key that did nothing at the start of the test now ends typing, because the bar is
    // in use.
    h.key(Key::Enter);
    h.step();
    EXPECT_FALSE(h.c().is_typing);
    EXPECT_FALSE(h.platform->virtual_keyboard_visible());
    EXPECT_EQ(h.c().player_name, "ZOE");
}

// ---------------------------------------------------------------- continent ring

struct Ring : ::testing::Test {
    Harness h;
    void open(const std::string& save) {
        load(h, save);
        go(h, screen::continent);
    }
    // Long enough for a turn of one or two cards to finish; taps on a moving ring would hit other
    // cards than meant.
    void settle_ring() { h.steps(120); }
    // Five slots are on the screen, 384 apart, with slot 3 in the middle: slot 1 is at 192, 2 at
    // 576, 4 at 1344 and 5 at 1728.
    static double slot_x(int s) { return 960 + 384 * (s - 3); }
};

TEST_F(Ring, TurnsByOneAndByTwoSteps) {
    open(kNamed);
    ASSERT_EQ(h.c().continent, 0);
    h.tap(slot_x(4), 842.4);
    // The ring's position runs against the card number: card 0 is in the middle at 3, card 1 at 2.
    // Turning one card to the right therefore lowers continent_to by one.
    EXPECT_EQ(h.c().continent_to, 2);
    settle_ring();
    EXPECT_EQ(h.c().continent, 1);
    h.tap(slot_x(1), 842.4);  // two left: back past Asia to card 6
    settle_ring();
    EXPECT_EQ(h.c().continent, 6);
    h.tap(slot_x(5), 842.4);  // two right in one glide
    // Two cards to the left took the position from 2 to 4, which is 3 - 4 = -1, card 6 on a ring
    // of seven. Two to the right brings it back to 2 in a single glide.
    EXPECT_EQ(h.c().continent_to, 2);
    settle_ring();
    EXPECT_EQ(h.c().continent, 1);
}

TEST_F(Ring, RingIsClosedAndLockedCardsSayLocked) {
    open(kNamed);
    // Five turns to the left, starting from card 0. The first one crosses the join from 0 to 6,
    // and the sixth, after the loop, arrives at card 1, North America.
    const int want[] = {6, 5, 4, 3, 2};
    for (int w : want) {
        h.tap(slot_x(2), 842.4);
        settle_ring();
        EXPECT_EQ(h.c().continent, w);
    }
    h.tap(slot_x(2), 842.4);
    settle_ring();
    h.platform->record = true;
    h.step();
    EXPECT_TRUE(drew_text(h, "CURRENT MISSION\nNORTH AMERICA"));
    h.tap(slot_x(4), 842.4);
    settle_ring();
    h.step();
    EXPECT_TRUE(drew_text(h, "CURRENT MISSION\nSOUTH AMERICA"));
    h.tap(slot_x(4), 842.4);
    settle_ring();
    h.step();
    EXPECT_TRUE(drew_text(h, "CURRENT MISSION\nLOCKED"));
}

TEST_F(Ring, CentreCardThatCannotBeEnteredDoesNothing) {
    open(kNamed);  // only Asia open
    for (int turn : {4, 2}) {  // North America (locked continent), then back and left to a LOCKED card
        h.tap(slot_x(turn), 842.4);
        settle_ring();
        if (turn == 2) {
            h.tap(slot_x(2), 842.4);
            settle_ring();
        }
        // Kept so that the tap can be shown to leave the ring alone: a press on a closed card in
        // the middle neither enters it nor starts a turn.
        const double to = h.c().continent_to;
        h.platform->take_started();
        h.tap(960, 842.4);
        EXPECT_EQ(h.c().screenA_to, screen::continent);
        EXPECT_EQ(h.c().continent_to, to);
        EXPECT_FALSE(h.playing(snd_spaceclick));
    }
}

TEST_F(Ring, EnteringKeepsTheContinentThroughTheFade) {
    // The first mission of both continents is unlocked, so North America could be entered if it
    // were at rest. Only its movement can be the reason for the refusal below.
    open(R"({"play_name":"ANA","tut_last_check":56,"stage_stat_na":[1,0,0,0,0,0,0,0,0],
             "stage_stat_sa":[1,0,0,0,0,0,0,0,0]})");
    h.tap(slot_x(5), 842.4);  // two steps right: North America passes through the middle
    // The guard ends the loop after about 60 frames, so a ring that never shows card 1 fails the
    // assertion below instead of hanging the test.
    int guard = 0;
    while (h.c().continent != 1 && guard++ < 60) h.step();
    ASSERT_EQ(h.c().continent, 1);
    // Makes sure the glide is still under way; with the ring nearly at rest the tap would test
    // something else.
    ASSERT_GE(std::fabs(h.c().continent_to - h.c().continent_from), 0.5);
    // Finds where card 1 is at this moment. At position 2 it gives 384 * 3 = 1152 and x = 960, the
    // middle; at 2.4 it gives 1305.6 and x = 1113.6. The wrap range is 2688 wide, seven cards of
    // 384, which closes the ring.
    const double x = 960 - 1152 + wrap(384 * (1 + h.c().continent_from), -192, 2496);
    h.tap(x, 842.4);  // on the passing card
    EXPECT_EQ(h.c().screenA_to, screen::continent) << "a card passing through is not entered";
    settle_ring();
    ASSERT_EQ(h.c().continent, 2);
    h.tap(960, 842.4);
    EXPECT_EQ(h.c().screenA_to, screen::stageselect);
    EXPECT_TRUE(h.playing(snd_spaceclick));
    // screenA changes only when the fade reaches the new screen. Until then the ring is still
    // there and must not change the continent, since the mission screen is built from it.
    while (h.c().screenA != screen::stageselect) {
        EXPECT_EQ(h.c().continent, 2);
        h.step();
    }
    h.step();  // entry frame
    EXPECT_EQ(h.c().continent, 2);
    EXPECT_EQ(h.c().world.count(Kind::oStage), 9);
}

TEST_F(Ring, EntryResetsTheSelectedMission) {
    open(kNamed);
    // Set by hand to a mission other than the first, so the 0 checked at the end can only come
    // from entering the ring again.
    h.c().stage_selected = 4;
    go(h, screen::lobby);
    go(h, screen::continent);
    EXPECT_EQ(h.c().stage_selected, 0);
    EXPECT_TRUE(h.playing(music_lobby));
}

// ---------------------------------------------------------------- mission select

struct MissionSelect : ::testing::Test {
    Harness h;
    void open(const std::string& save, bool devmode = false, int continent = 0, int selected = 0) {
        load(h, save, devmode);
        // Puts the ring at rest on the wanted continent, using position = 3 - card: continent 2
        // needs 1. It has to come after load(), which starts a new game, and before go(), so that
        // the mission screen finds the continent and selection when it is entered.
        h.c().continent_from = h.c().continent_to = 3 - continent;
        h.c().stage_selected = selected;
        go(h, screen::stageselect);
    }
    // A missing button gives -1, which matches no expected state, so the test fails with a
    // readable value instead of following a null pointer.
    int state_of(int id) { return h.button(id) ? h.button(id)->state : -1; }
    const double arrow_y = 540;
    // Needs the button to exist, as it is read without a check. A hidden arrow still has a
    // position, which lets the tests press where it would be.
    double next_x() { return h.button(7)->x; }
    double prev_x() { return h.button(8)->x; }
};

TEST_F(MissionSelect, ArrowsAtTheEndsAndOntoALockedNeighbour) {
    // In these lists 2 stands for completed, 1 for unlocked and 0 for locked, so missions 1 and 2
    // can be selected here and mission 3 cannot.
    open(R"({"play_name":"ANA","tut_last_check":56,"stage_stat_asia":[2,1,0,0,0,0,0,0,0]})");
    EXPECT_EQ(state_of(8), 4) << "mission 1: no previous arrow";
    EXPECT_EQ(state_of(7), 1);
    h.tap(next_x(), arrow_y);
    EXPECT_EQ(h.c().stage_selected, 1);
    EXPECT_EQ(state_of(8), 1);
    h.steps(90);  // the first click has died away
    h.platform->take_started();
    h.tap(next_x(), arrow_y);  // mission 3 is locked: a click, a pulse, no step
    EXPECT_EQ(h.c().stage_selected, 1);
    EXPECT_TRUE(started(h, "snd_click"));
    EXPECT_EQ(state_of(7), 1) << "never greyed";
    h.tap(prev_x(), arrow_y);
    EXPECT_EQ(h.c().stage_selected, 0);
}

TEST_F(MissionSelect, LastMissionHasNoNextArrow) {
    // Starts at index 7, the eighth of nine missions, so that a single step reaches the end.
    open(kNamed, true, 0, 7);  // developer mode: everything open
    h.tap(next_x(), arrow_y);
    EXPECT_EQ(h.c().stage_selected, 8);
    h.step();
    EXPECT_EQ(state_of(7), 4);
    EXPECT_EQ(state_of(8), 1);
    h.steps(90);
    h.platform->take_started();
    h.tap(next_x(), arrow_y);  // hidden: no click
    EXPECT_EQ(h.c().stage_selected, 8);
    EXPECT_FALSE(started(h, "snd_click"));
}

TEST_F(MissionSelect, IconsPickUnlockedMissionsOnly) {
    open(R"({"play_name":"ANA","tut_last_check":56,"stage_stat_asia":[2,2,1,0,0,0,0,0,0],
             "star_prog_asia":[3,1,0,0,0,0,0,0,0]})");
    ASSERT_EQ(h.c().world.count(Kind::oStage), 9);
    EXPECT_EQ(h.c().xPin, 980) << "the pin stands on the selection at once";
    h.tap(605, 380);  // mission 4: locked
    EXPECT_EQ(h.c().stage_selected, 0);
    h.tap(820, 550);  // mission 3: unlocked
    EXPECT_EQ(h.c().stage_selected, 2);
    EXPECT_EQ(h.c().stage_life_max, 3) << "the panel follows the selection";
    h.tap(795, 310);  // mission 2: completed, can be replayed
    EXPECT_EQ(h.c().stage_selected, 1);
    // the pin glides: 0.3 of the way per frame
    const double before = h.c().xPin;
    h.step();
    // The step is a share of what is left, so the pin slows down as it arrives. From 820 towards
    // 795 the first frame would move it by -25 * 0.3 = -7.5.
    EXPECT_NEAR(h.c().xPin - before, (795 - before) * 0.3, 1e-6);
    h.steps(60);
    int k = 0;
    // k numbers the icons in the order each() visits them, and the comparisons rely on that being
    // mission order. Only the selected icon, index 1, is enlarged.
    h.c().world.each<oStage>([&](oStage& s) {
        EXPECT_NEAR(s.scale, k == 1 ? 1.3 : 1, 1e-3) << "icon " << k;
        EXPECT_EQ(s.state, h.c().stage_status_asia[static_cast<std::size_t>(k)]);
        EXPECT_EQ(s.star, h.c().star_progress_asia[static_cast<std::size_t>(k)]);
        ++k;
    });
    // The button's own position is used, so the test doesn't depend on where the panel puts it.
    h.tap(h.button(4)->x, h.button(4)->y);
    EXPECT_EQ(h.c().screenA_to, screen::mission);
}

TEST_F(MissionSelect, PreviewPanelText) {
    struct Case {
        int continent, index;
        const char* goal;
        const char* clock;  // nullptr: three hearts instead
        const char* difficulty;
    } cases[] = {
        {0, 0, "EXTINGUISH", "01:00", "EASY"}, {0, 1, "RECYCLE", nullptr, "EASY"},
        {0, 3, "EXTINGUISH", "00:45", "MEDIUM"}, {0, 6, "EXTINGUISH", "00:35", "HARD"},
        {0, 8, "SAVE", nullptr, "HARD"},       {1, 2, "EXTINGUISH", "01:00", "EASY"},
        {2, 7, "BUILD", "00:40", "HARD"},      {2, 6, "PLANT", "00:30", "HARD"},
    };
    for (const Case& k : cases) {
        // Developer mode makes late missions selectable without a save that has them unlocked.
        // Each case starts a new game, so no panel text is carried over from the case before.
        open(kNamed, true, k.continent, k.index);
        h.platform->record = true;
        h.step();
        // The index counts from 0 and the caption from 1: index 6 is shown as "MISSION 7".
        const std::string num = "MISSION " + std::to_string(k.index + 1);
        EXPECT_TRUE(drew_text(h, num)) << num;
        EXPECT_TRUE(drew_text(h, k.goal)) << num << " " << k.goal;
        // The two checks together require exactly one kind of limit on the panel: a clock for
        // timed missions, hearts for the others, never both.
        EXPECT_EQ(drew_sprite(h, spr_clock), k.clock != nullptr) << num;
        EXPECT_EQ(drew_sprite(h, spr_heart), k.clock == nullptr) << num;
        if (k.clock) {
            EXPECT_TRUE(drew_text(h, k.clock)) << num << " " << k.clock;
        }
        EXPECT_TRUE(drew_text(h, k.difficulty)) << num;
        EXPECT_TRUE(drew_text(h, h.c().continentNames[static_cast<std::size_t>(k.continent)]));
    }
}

// ---------------------------------------------------------------- database

struct Database : ::testing::Test {
    Harness h;
    void open(const std::string& save) {
        load(h, save);
        go(h, screen::database);
        h.steps(30);
    }
    static constexpr double tile_x[3] = {452, 960, 1468};
    int state_of(int id) { return h.button(id) ? h.button(id)->state : -1; }
    // "INFO n" labels drawn on the canvas, with their colour
    std::vector<DrawCall> labels() {
        h.platform->record = true;
        h.step();
        std::vector<DrawCall> out;
        for (const DrawCall& d : texts(h))
            if (d.text.rfind("INFO ", 0) == 0 && d.x >= 0 && d.x <= CANVAS_W && d.y >= 0 && d.y <= CANVAS_H)
                out.push_back(d);
        return out;
    }
};

TEST_F(Database, ArrowsByLevelAndContinent) {
    open(kNamed);
    // While the list of continents is shown there is nothing to page through, so both arrows are
    // in the hidden state, 4.
    EXPECT_EQ(state_of(0), 4);
    EXPECT_EQ(state_of(1), 4);
    h.tap(tile_x[0], 540);
    ASSERT_EQ(h.c().db_continent_selected, 0);
    struct Case {
        int continent, left, right;
    } cases[] = {{0, 4, 1}, {1, 1, 1}, {2, 1, 4}};
    for (const Case& k : cases) {
        h.steps(2);
        EXPECT_EQ(h.c().db_continent_selected, k.continent);
        EXPECT_EQ(state_of(0), k.left) << k.continent;
        EXPECT_EQ(state_of(1), k.right) << k.continent;
        h.steps(60);
        if (k.continent < 2) h.tap(1824, 540);
    }
    h.tap(96, 540);  // left arrow slides back
    EXPECT_EQ(h.c().db_continent_selected, 1);
    const double x0 = h.c().db_x;
    h.step();
    // Each continent has a strip one canvas wide, so continent 1 rests at 1920. A frame covers
    // 0.15 of the remaining way: from 3840 it would go 288 units, to 3552.
    EXPECT_NEAR(h.c().db_x, x0 + (1920 - x0) * 0.15, 1e-6);
    h.steps(60);
    // The back button goes up one level at a time. Here it closes the grid but stays on the
    // screen, and the continent last shown is remembered separately.
    h.tap(140, 940);  // back: to the list
    EXPECT_EQ(h.c().db_continent_selected, NONE);
    EXPECT_EQ(h.c().db_continent_selected_last, 1);
    EXPECT_EQ(h.c().screenA_to, screen::database);
    h.steps(30);
    h.tap(140, 940);  // back again: to the lobby
    EXPECT_EQ(h.c().screenA_to, screen::lobby);
}

TEST_F(Database, SouthAmericaGridAndItsThirdFact) {
    // Missions 1 to 4 are completed and mission 5 is only unlocked. Mission 3 has no entry of its
    // own, so three entries are open rather than four.
    open(R"({"play_name":"ANA","tut_last_check":56,"stage_stat_sa":[2,2,2,2,1,0,0,0,0]})");
    h.tap(tile_x[2], 540);
    // Continent 2 rests at 2 * 1920 = 3840, and db_x has to be there at once instead of gliding
    // past the other grids.
    EXPECT_EQ(h.c().db_x, 3840) << "no sideways slide when a tile opens its grid";
    h.steps(60);
    const std::vector<DrawCall> ls = labels();
    ASSERT_EQ(ls.size(), 6u);
    for (std::size_t e = 0; e < ls.size(); ++e) {
        EXPECT_EQ(ls[e].text, "INFO " + std::to_string(e + 1));
        // entries 0..3 are missions 1, 2, 4, 5: the first three completed
        EXPECT_EQ(ls[e].color, e < 3 ? c_white : rgb(0x808080)) << e;
    }
    // the fourth entry (mission 5) is not completed: it does not open
    h.tap(ls[3].x, ls[3].y - 72);
    EXPECT_EQ(h.c().screenB, NONE);
    // the third entry is mission 4, shown with fact frame 2
    h.tap(ls[2].x, ls[2].y - 72);
    EXPECT_EQ(h.c().screenB, overlay::fact);
    // db_selected holds the mission's index, 3 for mission 4, and not the entry's place in the
    // grid, which is 2.
    EXPECT_EQ(h.c().db_selected, 3);
    h.platform->record = true;
    h.step();
    bool fact = false;
    for (const DrawCall& d : h.platform->calls())
        if (d.type == DrawCall::Type::Sprite && d.sprite == spr_trivia_bg_sa_fact) fact = d.frame == 2;
    EXPECT_TRUE(fact);
}

TEST_F(Database, FactOverlayIgnoresPressesAtFirst) {
    open(R"({"play_name":"ANA","tut_last_check":56,"stage_stat_asia":[2,1,0,0,0,0,0,0,0]})");
    h.tap(tile_x[0], 540);
    h.steps(60);
    const std::vector<DrawCall> ls = labels();
    ASSERT_EQ(ls.size(), 9u);
    EXPECT_EQ(ls[0].color, c_white);
    h.tap(ls[0].x, ls[0].y - 72);
    ASSERT_EQ(h.c().screenB, overlay::fact);
    h.tap(960, 540);  // inside the entry countdown
    EXPECT_EQ(h.c().screenB, overlay::fact);
    // Runs out the countdown that made the overlay ignore the press above, so the next tap counts.
    h.steps(h.c().cMax);
    // The tap is placed on the entry that lies under the overlay. If one press were handled by
    // both, it would close the fact and open it again at once.
    h.tap(ls[0].x, ls[0].y - 72);  // anywhere closes it; the entry underneath does not reopen it
    EXPECT_EQ(h.c().screenB, NONE);
    EXPECT_EQ(h.c().db_selected, 0);
}

// ---------------------------------------------------------------- settings

struct Settings : ::testing::Test {
    Harness h;
    // The slider track starts at 672 and is 576 wide. The boxes stand 0.15 of that width past its
    // end, at 1334.4.
    static constexpr double box_x = 672 + 1.15 * 576;
    void open(const std::string& save = kNamed) {
        load(h, save);
        go(h, screen::lobby);
        h.tap(140, 140);
        ASSERT_EQ(h.c().screenB, overlay::settings);
        // The overlay ignores presses while it is coming in, so the countdown has to pass before a
        // test can use it.
        h.steps(h.c().cMax);
    }
    // Finds the text by its position, within one unit, because the rows use the same x and differ
    // in y. The "?" matches no expected value, so a box without text fails with a clear message.
    std::string box_text(double y) {
        h.platform->record = true;
        h.step();
        for (const DrawCall& d : texts(h))
            if (std::fabs(d.x - box_x) < 1 && std::fabs(d.y - y) < 1) return d.text;
        return "?";
    }
};

TEST_F(Settings, SliderDragIsClampedAndHeardAtOnce) {
    open();
    // 660 lies 12 units before the track, which would give a volume slightly below zero. The press
    // is accepted all the same and the value is held at 0.
    h.move(660, 444);  // in the hit area, left of the track
    h.down();
    h.step();
    EXPECT_EQ(h.c().setting_selected, 0);
    EXPECT_TRUE(h.playing(snd_click));
    h.step();
    EXPECT_EQ(h.c().audio_vol_sfx, 0);
    struct Case {
        double x, want;
    } cases[] = {{960, 0.5}, {100, 0}, {1900, 1}, {672 + 0.25 * 576, 0.25}};
    for (const Case& k : cases) {
        h.move(k.x, 900);  // far off the row: the drag goes on while held
        h.step();
        EXPECT_DOUBLE_EQ(h.c().audio_vol_sfx, k.want);
        // The platform's gain is compared too, since a changed setting that didn't reach the
        // sounds being played would pass the check above.
        EXPECT_DOUBLE_EQ(h.platform->sound_gain(snd_click), k.want);
    }
    EXPECT_EQ(h.c().audio_vol_music, 1);
    h.up();
    h.step();
    EXPECT_EQ(h.c().setting_selected, NONE);
    // Back on the slider's row but with the button up: the value from the last drag, 0.25, must
    // stay.
    h.move(1500, 444);
    h.step();
    EXPECT_DOUBLE_EQ(h.c().audio_vol_sfx, 0.25);
}

TEST_F(Settings, MuteButtonsAndTheValueBox) {
    open(R"({"play_name":"ANA","tut_last_check":56,"audio_lvl_music":0.3})");
    // The button doesn't simply swap on and off: from the saved 0.3 the first press goes up to
    // full, the second mutes, and the third returns to full, not to 0.3.
    const double want[] = {1, 0, 1};
    for (double w : want) {
        h.tap(556.8, 636);
        EXPECT_EQ(h.c().audio_vol_music, w);
        EXPECT_EQ(h.platform->sound_gain(music_lobby), w);
    }
    struct Case {
        double v;
        const char* shown;
    } cases[] = {{0.44, "4"}, {0.46, "5"}, {0, "0"}, {1, "10"}};
    for (const Case& k : cases) {
        h.c().audio_vol_sfx = k.v;
        EXPECT_EQ(box_text(444), k.shown) << k.v;
    }
}

TEST_F(Settings, BackButtonSavesAndFullscreenSurvivesARestart) {
    open();
    EXPECT_TRUE(h.platform->is_fullscreen());
    h.tap(box_x, 776);
    EXPECT_FALSE(h.c().fullscreen);
    EXPECT_FALSE(h.platform->is_fullscreen());
    h.tap(556.8, 444);  // mute effects
    // The save written by open() has no entry for the effects volume, so value() falls back to 1.0
    // until the game writes the file.
    EXPECT_EQ(saved(h).value("audio_lvl_sfx", 1.0), 1.0) << "nothing is saved while the overlay is open";
    h.tap(140, 940);
    EXPECT_EQ(h.c().screenB, NONE);
    const nlohmann::json j = saved(h);
    EXPECT_EQ(j["audio_lvl_sfx"], 0);
    EXPECT_TRUE(j["audio_lvl_sfx"].is_number());
    EXPECT_EQ(j["audio_lvl_music"], 1);
    EXPECT_EQ(j["fulls"], false);
    EXPECT_EQ(j["play_name"], "ANA");
    h.step();
    int overlay_buttons = 0;
    // Buttons of the overlay are told from those of the lobby by their level, 9 or higher. Any
    // left behind could still take presses meant for the lobby.
    h.c().world.each<oButton>([&](oButton& b) { overlay_buttons += b.screenLevel >= 9 ? 1 : 0; });
    EXPECT_EQ(overlay_buttons, 0) << "its buttons go with it";

    // Starts again without load(), so the game reads the file that the back button has just
    // written.
    h.start();
    EXPECT_FALSE(h.c().fullscreen);
    EXPECT_FALSE(h.platform->is_fullscreen());
    EXPECT_EQ(h.platform->sound_gain(snd_click), 0);
}

TEST(SettingsWindow, TheFullscreenBoxShowsWhatTheWindowIs) {
    struct Case {
        const char* what;
        bool saved;                 // the saved choice
        std::optional<bool> start;  // --fullscreen / --windowed
        bool refused;               // a window manager that keeps the window a window
        bool ticked;                // the box when the settings open
        bool ticked_after;          // after a press on it
    };
    // In the fourth case the window refuses fullscreen, so the box opens unticked although the
    // save says fullscreen. The press asks for fullscreen again, is refused again and leaves the
    // box unticked, yet the choice that gets saved is fullscreen.
    const Case cases[] = {
        {"saved fullscreen", true, {}, false, true, false},
        {"saved fullscreen, started --windowed", true, false, false, false, true},
        {"saved a window, started --fullscreen", false, true, false, true, false},
        {"saved fullscreen, the request refused", true, {}, true, false, false},
        {"saved a window, the request refused", false, {}, true, false, false},
    };
    constexpr double box_x = 672 + 1.15 * 576, box_y = 776;
    for (const Case& k : cases) {
        Harness h;
        // Has to be set before the restart below, because the game asks for its window mode while
        // starting.
        h.platform->refuse_fullscreen = k.refused;
        Harness::write_save(h.dir, std::string(R"({"play_name":"ANA","tut_last_check":56,"fulls":)") +
                                       (k.saved ? "true}" : "false}"));
        // The options are filled in here because load() has no way to pass start_fullscreen. An
        // empty optional means that neither command-line switch was given, and the saved choice
        // decides.
        GameOptions o;
        o.seed = 1;
        o.seeded = true;
        o.dev = &dev_hooks();
        o.start_fullscreen = k.start;
        h.loop->restart(o);
        go(h, screen::lobby);
        h.tap(140, 140);
        ASSERT_EQ(h.c().screenB, overlay::settings) << k.what;
        h.steps(h.c().cMax);
        // Reads the box from what is drawn, a sprite showing frame 1 at its position, so it can be
        // compared with both the setting and the real window.
        auto ticked = [&] {
            h.platform->record = true;
            h.step();
            for (const DrawCall& d : h.platform->calls())
                if (d.type == DrawCall::Type::Sprite && d.sprite == spr_progress_icon && d.frame == 1 &&
                    std::fabs(d.x - box_x) < 1 && std::fabs(d.y - box_y) < 1)
                    return true;
            return false;
        };
        EXPECT_EQ(ticked(), k.ticked) << k.what;
        EXPECT_EQ(h.c().fullscreen, k.saved) << k.what << ": the saved choice is kept until the box is pressed";
        h.tap(box_x, box_y);
        EXPECT_EQ(ticked(), k.ticked_after) << k.what;
        EXPECT_EQ(h.platform->is_fullscreen(), k.ticked_after) << k.what;
        // The press asks for the opposite of what was shown, and that is the choice kept.
        EXPECT_EQ(h.c().fullscreen, !k.ticked) << k.what;
        h.tap(140, 940);
        EXPECT_EQ(saved(h)["fulls"], !k.ticked) << k.what;
    }
}

// ---------------------------------------------------------------- the real binary, scripted

TEST(MenusRun, LobbyToMissionSelectAndBackThroughTheRunner) {
    eco::test::TempDir dir;
    std::filesystem::create_directories(dir.path / "save");
    // The stream is a temporary and closes at the end of the statement, so the file is complete
    // before the game is run. The script below is written the same way.
    std::ofstream(dir.path / "save" / "savedata.json")
        << R"({"play_name":"ANA","tut_last_check":56,"stage_stat_asia":[2,1,0,0,0,0,0,0,0]})";
    // Each line begins with the frame on which it is carried out. The gaps leave time for fades
    // and turns to finish; a tap that comes too early would land on a screen that is still
    // changing.
    const std::string script =
        "30 tap 960 723.6\n"   // title: play
        "70 tap 1556 930\n"    // lobby: globe
        "110 tap 1344 842.4\n" // the card right of Asia
        "111 dump\n"
        "200 tap 576 842.4\n"  // and back
        "290 tap 960 842.4\n"  // enter Asia
        "291 dump\n"
        "330 dump\n"
        "340 tap 795 310\n"    // mission 2
        "342 dump\n"
        "350 tap 150 920\n"    // back to the ring
        "390 dump\n";
    const std::string s = (dir.path / "script.txt").string(), d = (dir.path / "dump.jsonl").string();
    std::ofstream(s) << script;
    // The variables in front of the command apply to this one run: SDL uses its dummy audio
    // driver, so no sound device is needed, and leak reports can't change the exit code checked
    // next.
    const std::string cmd = std::string("SDL_AUDIODRIVER=dummy ASAN_OPTIONS=detect_leaks=0 ") + ECO_GAME_BINARY +
                            " --headless --frames 400 --script " + s + " --dump " + d + " --save-dir " +
                            (dir.path / "save").string() + " 2>/dev/null";
    ASSERT_EQ(std::system(cmd.c_str()), 0);
    std::vector<nlohmann::json> r;
    std::ifstream in(d);
    // The dump holds one JSON object per line, in the order written, so r[0] is frame 111, r[1]
    // frame 291, r[2] frame 330, r[3] frame 342 and r[4] frame 390.
    for (std::string line; std::getline(in, line);) r.push_back(nlohmann::json::parse(line));
    ASSERT_EQ(r.size(), 6u);  // five asked for, and the one written at the end
    EXPECT_EQ(r[0]["screenA"], screen::continent);
    EXPECT_EQ(r[0]["continent_to"], 2);
    // Taken one frame after the tap on Asia: the change of screen has been requested, and r[2]
    // shows it completed.
    EXPECT_EQ(r[1]["screenA_to"], screen::stageselect);
    EXPECT_EQ(r[1]["continent"], 0);
    EXPECT_EQ(r[2]["screenA"], screen::stageselect);
    EXPECT_EQ(r[2]["counts"]["oStage"], 9);
    EXPECT_EQ(r[2]["instances"]["oStage"][1]["state"], 1);
    EXPECT_EQ(r[2]["instances"]["oStage"][2]["state"], 0);
    EXPECT_EQ(r[3]["stage_selected"], 1);
    EXPECT_EQ(r[3]["stage_life_max"], 3);
    EXPECT_EQ(r[4]["screenA"], screen::continent);
    // Mission 2 was selected in the dump before, so this 0 shows that returning to the ring resets
    // the selection in the real program too.
    EXPECT_EQ(r[4]["stage_selected"], 0);
}
