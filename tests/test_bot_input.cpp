// The scripted input the bot, the runner and the tests share, and the tour's picture book.
#include <gtest/gtest.h>

#include <filesystem>
#include <fstream>
#include <sstream>

#include "dev/script_input.h"
#include "dev/tour.h"
#include "harness.h"

namespace eco {
namespace {

// The left button's edges and state and the pointer position, as game code would find them in one
// frame.
struct Seen {
    bool pressed, held, released;
    double x, y;
};

// Runs the queue frame by frame as a runner does: clear the edges, feed, look.
std::vector<Seen> play(InputQueue& q, PlatformBase& p, int frames) {
    std::vector<Seen> out;
    for (int i = 0; i < frames; ++i) {
        // The edges must be cleared before the queue is applied: a press left over from the
        // previous frame would otherwise count as a second one, and an edge cleared afterwards
        // would not be seen at all.
        p.begin_input_frame();
        q.apply(p);
        const InputState& in = p.input();
        out.push_back({in.pressed[0], in.held[0], in.released[0], in.mouse_x, in.mouse_y});
    }
    return out;
}

TEST(ScriptInput, GesturesGiveOneFrameOfInputPerStep) {
    test::TempDir dir;
    struct Case {
        const char* name;
        // A plain function pointer is enough because the lambdas in the table capture nothing.
        void (*fill)(InputQueue&);
        std::vector<Seen> want;
    };
    // Rows are consecutive frames: pressed, held, released, x, y. The drag from (0, 0) to (100,
    // 40) in 4 steps moves by (25, 10) a frame and takes six frames in all: the press, four moves
    // and the release. The last move already reaches the end point, so the release happens without
    // a jump.
    const Case cases[] = {
        {"tap: press, then release on the next frame, at the same point",
         [](InputQueue& q) { q.tap(10, 20); },
         {{true, true, false, 10, 20}, {false, false, true, 10, 20}, {false, false, false, 10, 20}}},
        {"drag: press, even steps, release where it ended",
         [](InputQueue& q) { q.drag(0, 0, 100, 40, 4); },
         {{true, true, false, 0, 0},
          {false, true, false, 25, 10},
          {false, true, false, 50, 20},
          {false, true, false, 75, 30},
          {false, true, false, 100, 40},
          {false, false, true, 100, 40}}},
        {"a second down while held is no new press; up twice is one release",
         [](InputQueue& q) {
             q.down(5, 5);
             // The pointer still follows to (6, 6), but the button is already down, so held stays
             // true with no new press edge.
             q.down(6, 6);
             q.up();
             q.up();
         },
         {{true, true, false, 5, 5}, {false, true, false, 6, 6}, {false, false, true, 6, 6}, {false, false, false, 6, 6}}},
        {"wait holds nothing and moves nothing",
         [](InputQueue& q) {
             // The first two frames show the untouched starting position, and the tap begins on
             // the third.
             q.wait(2);
             q.tap(1, 2);
         },
         {{false, false, false, 0, 0}, {false, false, false, 0, 0}, {true, true, false, 1, 2}, {false, false, true, 1, 2}}},
    };
    for (const Case& c : cases) {
        // A new platform for each case starts with the button up and the pointer at (0, 0), which
        // the wait case relies on.
        HeadlessPlatform p(dir.str());
        p.echo_log = false;
        InputQueue q;
        c.fill(q);
        // Exactly as many frames are run as the case lists, so the empty-queue check below also
        // proves that the gesture needs no more than that.
        const auto got = play(q, p, static_cast<int>(c.want.size()));
        for (std::size_t i = 0; i < c.want.size(); ++i) {
            EXPECT_EQ(got[i].pressed, c.want[i].pressed) << c.name << ", frame " << i;
            EXPECT_EQ(got[i].held, c.want[i].held) << c.name << ", frame " << i;
            EXPECT_EQ(got[i].released, c.want[i].released) << c.name << ", frame " << i;
            EXPECT_DOUBLE_EQ(got[i].x, c.want[i].x) << c.name << ", frame " << i;
            EXPECT_DOUBLE_EQ(got[i].y, c.want[i].y) << c.name << ", frame " << i;
        }
        EXPECT_TRUE(q.empty()) << c.name;
    }
}

// The up carries no position of its own, so the release has to reuse the point of the last down.
TEST(ScriptInput, TheQueueKeepsThePointerWhereItPutIt) {
    test::TempDir dir;
    HeadlessPlatform p(dir.str());
    InputQueue q;
    q.down(300, 400);
    q.up();
    p.begin_input_frame();
    q.apply(p);
    // a real mouse wanders off between the press and the release
    input_move(p, 1800, 50);
    p.begin_input_frame();
    // Applying the release also puts the pointer back at (300, 400), undoing the move to (1800,
    // 50) made just before.
    q.apply(p);
    EXPECT_TRUE(p.input().released[0]);
    EXPECT_DOUBLE_EQ(p.input().mouse_x, 300);
    EXPECT_DOUBLE_EQ(p.input().mouse_y, 400);
}

// Text and key presses go to the platform directly here, without the queue, and take effect at
// once.
TEST(ScriptInput, TypedTextAndBackspace) {
    test::TempDir dir;
    HeadlessPlatform p(dir.str());
    input_text(p, "AB");
    input_text(p, "\xC3\x89");  // one two-byte character
    // Both bytes of the character must go together, leaving "AB"; removing a single byte would
    // leave broken UTF-8 behind.
    input_key(p, Key::Backspace);
    EXPECT_EQ(p.keyboard_string(), "AB");
    // Besides editing the text, the key also sets its own press edge for code that looks at keys.
    EXPECT_TRUE(p.input().key_pressed[static_cast<std::size_t>(Key::Backspace)]);
    input_key(p, Key::Backspace);
    input_key(p, Key::Backspace);
    input_key(p, Key::Backspace);  // nothing left: stays empty
    EXPECT_EQ(p.keyboard_string(), "");
    // Enter adds no line break to the typed text.
    input_key(p, Key::Enter);
    EXPECT_EQ(p.keyboard_string(), "");
}

// consider returns the path to save a picture under, or an empty string when the moment is not
// worth one. Busy moments compare the event's count with the best so far for the same tag.
TEST(TourBook, FirstOfEachMomentAndTheBusiestOfEachGame) {
    test::TempDir dir;
    TourBook book(dir.str());
    const auto file = [&](const std::string& tag) { return (dir.path / (tag + ".png")).string(); };
    using T = BotEvent::Type;
    EXPECT_EQ(book.consider({T::Screen, "screen-title", 0}, 10), file("screen-title"));
    EXPECT_EQ(book.consider({T::Screen, "screen-title", 0}, 900), "") << "a screen seen again is not pictured again";
    EXPECT_EQ(book.consider({T::MissionBusy, "game-asia-fire-busy", 3}, 20), file("game-asia-fire-busy"));
    EXPECT_EQ(book.consider({T::MissionBusy, "game-asia-fire-busy", 3}, 30), "") << "as busy is not busier";
    EXPECT_EQ(book.consider({T::MissionBusy, "game-asia-fire-busy", 2}, 40), "");
    // 7 beats 3, so the same path comes back and the new picture takes the place of the one from
    // frame 20.
    EXPECT_EQ(book.consider({T::MissionBusy, "game-asia-fire-busy", 7}, 50), file("game-asia-fire-busy"));
    EXPECT_EQ(book.consider({T::Fact, "fact-asia-1", 0}, 60), file("fact-asia-1"));
    // Three tags were pictured; the replaced mini-game picture counts once.
    EXPECT_EQ(book.pictures(), 3u);

    std::string err;
    ASSERT_TRUE(book.write_index(err)) << err;
    std::ifstream in(dir.path / "index.html");
    std::stringstream ss;
    ss << in.rdbuf();
    const std::string html = ss.str();
    // Frame 50 in the caption shows that the index describes the replacement, not the first
    // picture of that game.
    for (const char* s : {"<h2>Screens</h2>", "<h2>Facts</h2>", "<h2>Mini-games</h2>", "screen-title.png",
                          "fact-asia-1.png", "game-asia-fire-busy (frame 50)"})
        EXPECT_NE(html.find(s), std::string::npos) << s;
    // each picture once
    const auto first = html.find("src=\"screen-title.png\"");
    // Searching on from just behind the first match finds nothing if the picture is listed once.
    EXPECT_EQ(html.find("src=\"screen-title.png\"", first + 1), std::string::npos);
    // the sections come in their order: screens before the mini-games
    EXPECT_LT(html.find("screen-title.png"), html.find("game-asia-fire-busy.png"));
}

}  // namespace
}  // namespace eco
