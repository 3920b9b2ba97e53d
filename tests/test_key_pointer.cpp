// Play without a mouse: the keys' pointer, the ring, a gamepad and one switch drive the same
// pointer the game reads.
#include <gtest/gtest.h>

#include <functional>
#include <set>

#include "core/button_ids.h"
#include "core/key_pointer.h"
#include "core/spoken.h"
#include "mission_util.h"
#include "missions/trash.h"

using namespace eco;
using eco::test::enter_mission;
using eco::test::Harness;

namespace {

// Plays through menus and missions in the test harness with keys, a gamepad or a single switch,
// and checks that they reach what the mouse can reach. Input is set on the harness and takes
// effect at the next step; the key pointer then moves itself or its ring, and the controller reads
// that as mouse position and clicks. Tests that press buttons bring the game to a settled screen
// first. Others cover the options file, reduced motion and the spoken announcements.
enum class Hands { Keys, Pad, Switch };
const char* hands_name(Hands h) { return h == Hands::Keys ? "keys" : h == Hands::Pad ? "gamepad" : "switch"; }

using Pick = std::function<bool(oControl&, const PressTarget&)>;

// A button target's index names the object in the world, not the button's id, so the object is
// looked up and its id compared. A target of another kind, or one whose object is not found, does
// not match.
Pick button_with(int id) {
    return [id](oControl& c, const PressTarget& t) {
        const oButton* b = t.kind == TargetKind::Button ? c.world.find_as<oButton>(t.index) : nullptr;
        return b && b->button == id;
    };
}
// A negative index accepts any target of the kind, as when any piece of trash will do.
Pick target_of(TargetKind k, int index) {
    return [k, index](oControl&, const PressTarget& t) { return t.kind == k && (index < 0 || t.index == index); };
}

// Brings the ring onto the target the way each input does (Tab, a shoulder button, or waiting
// for the scan) and presses the main button there. False if it never got there.
bool press(Harness& h, Hands hands, const Pick& pick, int max_frames = 1200) {
    for (int i = 0; i < max_frames; ++i) {
        const PressTarget* r = h.c().keyptr.ring();
        // The ring is looked at before any input, so a target it already sits on is pressed
        // without moving away. There may be no ring yet, in which case the input below brings it
        // up.
        if (r && pick(h.c(), *r)) {
            h.key(hands == Hands::Keys ? Key::Enter : hands == Hands::Pad ? Key::PadA : Key::Space);
            h.step();
            h.step();  // a click comes up again on the next frame
            return true;
        }
        // The switch sends nothing here: stepping lets time pass until the scan moves the ring on.
        if (hands == Hands::Keys) h.key(Key::Tab);
        if (hands == Hands::Pad) h.key(Key::PadRightShoulder);
        h.step();
    }
    return false;
}

// Scanning is turned on for the switch alone; keys and gamepad get the default options and move
// the ring themselves.
void use(Harness& h, Hands hands) {
    AccessOptions o;
    if (hands == Hands::Switch) o.scan_seconds = 0.8;
    h.c().keyptr.set_options(o);
}

// A captain who has seen every lesson, on the title screen.
void known_captain(Harness& h) {
    h.c().player_name = "ANA";
    h.c().tutorial_progress = h.c().tutorial_progress_last = 56;
    h.settle();
    h.step();  // the first frame that takes presses
}

}  // namespace

TEST(KeyPointer, EachInputPressesAButtonDragsTrashIntoItsBinAndReachesMissionSelect) {
    for (Hands hands : {Hands::Keys, Hands::Pad, Hands::Switch}) {
        SCOPED_TRACE(hands_name(hands));
        {
            // the title's play button, then the lobby's continents, the open card in the middle, mission select
            Harness h;
            known_captain(h);
            use(h, hands);
            ASSERT_TRUE(press(h, hands, button_with(btn::title::play)));
            EXPECT_EQ(h.c().screenA_to, screen::lobby);
            h.settle();
            ASSERT_TRUE(press(h, hands, button_with(btn::lobby::continents)));
            h.settle();
            ASSERT_EQ(h.c().screenA, screen::continent);
            h.steps(30);  // the ring of cards settles
            ASSERT_TRUE(press(h, hands, target_of(TargetKind::Card, h.c().continent)));
            h.settle();
            EXPECT_EQ(h.c().screenA, screen::stageselect);
            EXPECT_EQ(h.c().continent, 0);
        }
        {
            // a piece off the belt and into the bin of its kind: carried between the two presses
            Harness h;
            enter_mission(h, 0, 1);
            h.settle();
            use(h, hands);
            oControl& c = h.c();
            // Waits at most 600 frames for a first piece of trash; if none came, the press below
            // would fail.
            for (int i = 0; i < 600 && c.world.count(Kind::oTrash) == 0; ++i) h.step();
            ASSERT_TRUE(press(h, hands, target_of(TargetKind::Trash, -1)));
            ASSERT_NE(c.trash_selected, NONE);
            EXPECT_TRUE(c.keyptr.carrying());
            const auto* carried = c.world.find_as<oTrash>(c.trash_selected);
            ASSERT_NE(carried, nullptr);
            // The kind and the score are read before the drop, as the piece may be gone once a bin
            // has taken it. The kind is also the index of the bin to look for.
            const int kind = carried->trash_kind();
            const double score = c.stage_score;
            ASSERT_TRUE(press(h, hands, target_of(TargetKind::Bin, kind)));
            EXPECT_EQ(c.stage_score, score + 1);
            EXPECT_EQ(c.trash_selected, NONE);
            EXPECT_FALSE(c.keyptr.carrying());
        }
    }
}

TEST(KeyPointer, ArrowsSpeedUpWhileHeldAndStopAtTheEdge) {
    Harness h;
    h.settle();
    oControl& c = h.c();
    h.move(100, 500);
    h.step();
    input_key_hold(*h.platform, Key::Right, true);
    std::vector<double> xs;
    for (int i = 0; i < 4; ++i) {
        h.step();
        xs.push_back(c.keyptr.x());
    }
    // the first press wakes the pointer where the mouse was and moves it at once
    EXPECT_DOUBLE_EQ(xs[0], 100 + KeyPointer::kStartSpeed);
    // Counting from 0, frame i of a hold moves kStartSpeed + i * kSpeedUp. So xs[1] - xs[0] is the
    // move of frame 1 and xs[3] - xs[2] that of frame 3.
    EXPECT_DOUBLE_EQ(xs[1] - xs[0], KeyPointer::kStartSpeed + KeyPointer::kSpeedUp);
    EXPECT_DOUBLE_EQ(xs[3] - xs[2], KeyPointer::kStartSpeed + 3 * KeyPointer::kSpeedUp);
    EXPECT_DOUBLE_EQ(c.mx(), c.keyptr.x());
    h.steps(200);
    EXPECT_DOUBLE_EQ(c.keyptr.x(), CANVAS_W);
    input_key_hold(*h.platform, Key::Right, false);
    // a diagonal is no faster than a straight line; a let-go key starts slow again
    input_key_hold(*h.platform, Key::Left, true);
    input_key_hold(*h.platform, Key::Up, true);
    h.step();
    // The pointer stood at the right edge at height 500, so the distance is taken from there. It
    // is put together from two rounded parts, hence the small tolerance.
    EXPECT_NEAR(std::hypot(CANVAS_W - c.keyptr.x(), 500 - c.keyptr.y()), KeyPointer::kStartSpeed, 1e-9);
    // Both arrows are let go before the stick is tried, or they would move the pointer too.
    input_key_hold(*h.platform, Key::Left, false);
    input_key_hold(*h.platform, Key::Up, false);

    // a stick inside its dead zone does nothing; tilted all the way it moves like a held key
    const double y0 = c.keyptr.y();
    input_stick(*h.platform, 0, 0.2);
    h.steps(5);
    EXPECT_DOUBLE_EQ(c.keyptr.y(), y0);
    input_stick(*h.platform, 0, 1);
    h.step();
    EXPECT_DOUBLE_EQ(c.keyptr.y(), y0 + KeyPointer::kStartSpeed);
}

TEST(KeyPointer, TabGoesNearestFirstThroughEveryTargetAndShiftTabComesBack) {
    Harness h;
    known_captain(h);
    h.c().screenA_to = screen::lobby;
    h.settle();
    oControl& c = h.c();
    h.steps(30);
    h.key(Key::Tab);
    h.step();
    const std::size_t n = c.keyptr.targets().size();
    ASSERT_GE(n, 3u) << c.screenA << " " << c.screenB << " " << c.loading;
    ASSERT_NE(c.keyptr.ring(), nullptr);
    // The first Tab already put the ring on a target, so n - 1 more presses complete the round.
    std::vector<PressTarget> seen{*c.keyptr.ring()};
    for (std::size_t i = 1; i < n; ++i) {
        const PressTarget from = seen.back();
        h.key(Key::Tab);
        h.step();
        const PressTarget* r = c.keyptr.ring();
        ASSERT_NE(r, nullptr);
        // nothing unvisited lies nearer than where the ring went
        for (const PressTarget& t : c.keyptr.targets()) {
            if (std::find(seen.begin(), seen.end(), t) != seen.end()) continue;
            EXPECT_LE(std::hypot(r->x - from.x, r->y - from.y), std::hypot(t.x - from.x, t.y - from.y) + 1e-9);
        }
        EXPECT_EQ(std::find(seen.begin(), seen.end(), *r), seen.end()) << "visited twice before the round ended";
        seen.push_back(*r);
        EXPECT_DOUBLE_EQ(c.mx(), r->x);
        // Landing on a button also makes it the controller's current one; a target of another kind
        // leaves none.
        EXPECT_EQ(c.button_last_id, r->kind == TargetKind::Button ? r->index : NONE);
    }
    // With three targets seen as 0, 1, 2, shift+tab leads back to 1 and the left shoulder button
    // to 0, which is why at least three are required above.
    h.key(Key::TabBack);
    h.step();
    EXPECT_EQ(*c.keyptr.ring(), seen[n - 2]);
    h.key(Key::PadLeftShoulder);
    h.step();
    EXPECT_EQ(*c.keyptr.ring(), seen[n - 3]);
}

TEST(KeyPointer, TheMouseHidesThePointerAndDropsWhatItCarried) {
    Harness h;
    enter_mission(h, 0, 1);
    h.settle();
    oControl& c = h.c();
    for (int i = 0; i < 600 && c.world.count(Kind::oTrash) == 0; ++i) h.step();
    ASSERT_TRUE(press(h, Hands::Keys, target_of(TargetKind::Trash, -1)));
    ASSERT_NE(c.trash_selected, NONE);
    // Moving the mouse is enough: no click is sent, yet the piece carried by the keys is dropped.
    h.move(900, 300);
    h.step();
    EXPECT_FALSE(c.keyptr.shown());
    EXPECT_EQ(c.trash_selected, NONE);
    EXPECT_DOUBLE_EQ(c.mx(), 900);
    // and a key brings it back where the mouse left it
    h.key(Key::Down);
    h.step();
    EXPECT_TRUE(c.keyptr.shown());
    EXPECT_DOUBLE_EQ(c.keyptr.y(), 300 + KeyPointer::kStartSpeed);
}

TEST(KeyPointer, EnterOnAHiddenPointerOnlyShowsItAndAClickComesUpOnTheNextFrame) {
    Harness h;
    known_captain(h);
    oControl& c = h.c();
    h.key(Key::Enter);
    h.step();
    ASSERT_TRUE(c.keyptr.shown());
    ASSERT_NE(c.keyptr.ring(), nullptr);
    // Still the title: had Enter also clicked, a button under the ring could have started a change
    // of screen.
    EXPECT_EQ(c.screenA_to, screen::title);
    h.key(Key::Space);
    h.step();
    EXPECT_TRUE(c.pressed());
    EXPECT_TRUE(c.held());
    h.step();
    EXPECT_TRUE(c.released());
    EXPECT_FALSE(c.held());
    EXPECT_FALSE(c.keyptr.carrying());
}

TEST(KeyPointer, EscapeAndF11) {
    struct Case {
        const char* what;
        bool in_mission, fullscreen;
        Key key;
        bool paused_after, fullscreen_after;
    };
    const Case cases[] = {
        {"escape in a mission pauses it", true, false, Key::Escape, true, false},
        {"escape leaves fullscreen and pauses", true, true, Key::Escape, true, false},
        {"a gamepad's start pauses too", true, true, Key::PadStart, true, true},
        {"escape on a menu only leaves fullscreen", false, true, Key::Escape, false, false},
        {"f11 switches fullscreen on", false, false, Key::F11, false, true},
        {"f11 switches it off", true, true, Key::F11, false, false},
    };
    for (const Case& k : cases) {
        SCOPED_TRACE(k.what);
        Harness h;
        if (k.in_mission) {
            enter_mission(h, 0, 0);
            h.settle();
        } else {
            known_captain(h);
        }
        // The platform and the controller each keep a fullscreen flag, so both are set to start in
        // agreement.
        h.platform->set_fullscreen(k.fullscreen);
        h.c().fullscreen = k.fullscreen;
        h.key(k.key);
        h.step();
        EXPECT_EQ(h.c().screenB == overlay::pause, k.paused_after);
        EXPECT_EQ(h.c().paused, k.paused_after);
        EXPECT_EQ(h.platform->is_fullscreen(), k.fullscreen_after);
        EXPECT_EQ(h.c().fullscreen, k.fullscreen_after);
    }
    // not during the fade, as the pause button could not either
    Harness h;
    enter_mission(h, 0, 0);
    // The mission is deliberately not settled: without a fade still running, the check below would
    // prove nothing about it.
    ASSERT_NE(h.c().loading, 0);
    h.key(Key::Escape);
    h.step();
    EXPECT_EQ(h.c().screenB, NONE);
}

TEST(KeyPointer, OptionsFile) {
    struct Case {
        const char* text;
        double scan;
        bool reduced;
    };
    // Each field is judged by itself. A scan time above 0 is held between kScanMin and kScanMax,
    // so 0.1 and 60 land on the limits, while a negative number or a text gives 0. Text that is no
    // JSON object gives 0 and false.
    const Case cases[] = {
        {"", 0, false},
        {"not json", 0, false},
        {"[1,2]", 0, false},
        {R"({"scan_seconds":1.5,"reduced_motion":true})", 1.5, true},
        {R"({"scan_seconds":0.1})", AccessOptions::kScanMin, false},
        {R"({"scan_seconds":60})", AccessOptions::kScanMax, false},
        {R"({"scan_seconds":-1,"reduced_motion":"yes"})", 0, false},
        {R"({"scan_seconds":"fast"})", 0, false},
    };
    for (const Case& k : cases) {
        const AccessOptions o = parse_access_options(k.text);
        EXPECT_EQ(o.scan_seconds, k.scan) << k.text;
        EXPECT_EQ(o.reduced_motion, k.reduced) << k.text;
        // Written out and read again, even a value that was moved to a limit must stay as it is.
        const AccessOptions back = parse_access_options(access_options_json(o));
        EXPECT_EQ(back.scan_seconds, o.scan_seconds);
        EXPECT_EQ(back.reduced_motion, o.reduced_motion);
    }
    // the game takes the file beside the save at start, and leaves the save alone
    Harness h;
    AccessOptions o;
    o.scan_seconds = 2;
    ASSERT_TRUE(write_access_options(*h.platform, o));
    h.start();
    EXPECT_EQ(h.c().keyptr.options().scan_seconds, 2);
    // Scanning needs a visible ring, so the pointer shows without a key having been pressed.
    EXPECT_TRUE(h.c().keyptr.shown());
}

TEST(KeyPointer, LessMotionHoldsTheDecorationsStillAndKeepsTheFades) {
    for (bool reduced : {false, true}) {
        SCOPED_TRACE(reduced ? "less motion" : "motion");
        Harness h;
        known_captain(h);
        AccessOptions o;
        o.reduced_motion = reduced;
        h.c().keyptr.set_options(o);
        oControl& c = h.c();
        c.screenA_to = screen::stageselect;
        int fade = 0;
        // Both conditions are needed: at first the new screen is only asked for and loading may
        // still be 0, and later the screen may have changed while the fade in still runs.
        for (; c.loading != 0 || c.screenA != c.screenA_to; ++fade) h.step();
        EXPECT_EQ(fade, 2 * c.fadeMax);  // out and in, as timed
        std::set<double> pin;
        for (int i = 0; i < 60; ++i) {
            h.step();
            pin.insert(c.yPin_to);
        }
        // One value in 60 frames means the pin stood still, more than one that it moved. The first
        // must hold with reduced motion and the second without.
        EXPECT_EQ(pin.size() == 1, reduced) << "the pin's bob";
    }
}

TEST(KeyPointer, TheAnnouncerSaysThePlaceThePressedButtonAndTheGuidesWords) {
    Harness h;  // a first start: the guide speaks in the lobby
    Announcer a;
    std::vector<std::string> said;
    // The announcer is asked once after each frame, and an empty answer means it has nothing to
    // say.
    auto run = [&](int frames) {
        for (int i = 0; i < frames; ++i) {
            h.step();
            const std::string s = a.next(h.c());
            if (!s.empty()) said.push_back(s);
        }
    };
    run(40);
    ASSERT_EQ(said, std::vector<std::string>{"EcoCaptain"}) << "the title, once, after its fade";
    const oButton* play = h.button(btn::title::play);
    ASSERT_NE(play, nullptr);
    h.move(play->x, play->y);
    h.down();
    run(1);
    h.up();
    EXPECT_EQ(said.back(), "Pressed Play");
    run(120);
    ASSERT_EQ(h.c().screenB, overlay::tutorial);
    ASSERT_FALSE(h.c().tut_text.empty());
    // Searched for among everything said, since other announcements may come before or after the
    // guide's words.
    EXPECT_NE(std::find(said.begin(), said.end(), h.c().tut_text), said.end()) << "the guide's words";
    const std::size_t n = said.size();
    run(30);
    EXPECT_EQ(said.size(), n) << "nothing new: nothing said";
}
