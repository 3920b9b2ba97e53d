// Drawing only what changed: which boxes a frame draws again when its draws are compared with
// the last frame's, and that drawing those boxes gives the very pixels of drawing it all.
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "core/frame_loop.h"
#include "dev/bot.h"
#include "harness.h"
#include "platform/damage.h"
#include "platform/sdl_platform.h"

using namespace eco;

namespace {

// A draw named by its parameters, with the box it covers.
DrawLook draw(const std::string& what, Box box) {
    LookWriter w;
    w.put_text(what);
    return w.done(box);
}

const Box kCanvas{0, 0, 1920, 1080};

}  // namespace

TEST(Damage, BoxesOfDrawsThatAppearedVanishedOrChanged) {
    const DrawLook bg = draw("background", kCanvas);
    const DrawLook a = draw("fish", {100, 100, 200, 150});
    const DrawLook b = draw("crab", {300, 300, 340, 360});
    const DrawLook c = draw("boat", {1000, 50, 1200, 250});
    struct Case {
        const char* what;
        std::vector<DrawLook> prev, cur;
        bool everything;
        std::vector<Box> boxes;
    };
    const std::vector<Case> cases = {
        {"the same frame", {bg, a, b}, {bg, a, b}, false, {}},
        {"a draw appeared", {bg, a}, {bg, a, b}, false, {b.box}},
        {"a draw vanished", {bg, a, b, c}, {bg, a, c}, false, {b.box}},
        {"a picture moved: where it was and where it is",
         {bg, a, b},
         {bg, draw("fish at 110", {110, 100, 210, 150}), b},
         false,
         {{100, 100, 210, 150}}},
        {"text changed in place", {bg, draw("text SCORE 10", {40, 20, 240, 60})},
         {bg, draw("text SCORE 11", {40, 20, 240, 60})}, false, {{40, 20, 240, 60}}},
        {"a rotated picture: its whole turned box",
         {bg, draw("wheel 0deg", {500, 500, 600, 600})},
         {bg, draw("wheel 30deg", {480, 480, 621, 621})},
         false,
         {{480, 480, 621, 621}}},
        {"pieces off the canvas are cut off", {bg}, {bg, draw("cloud", {-50, -20, 30, 40})}, false, {{0, 0, 30, 40}}},
        {"a draw wholly off the canvas changes nothing", {bg}, {bg, draw("gone", {-300, -300, -100, -100})}, false, {}},
        {"the background changed: everything", {bg, a, b}, {draw("other background", kCanvas), a, b}, true, {}},
        {"from nothing", {}, {bg, a}, true, {}},
        {"to nothing", {bg, a}, {}, true, {}},
    };
    for (const Case& cs : cases) {
        std::vector<DrawLook> cur = cs.cur;
        const Damage d = find_damage(cs.prev, cur, [&](std::size_t i) { return cs.cur[i].box; }, kCanvas);
        EXPECT_EQ(d.everything, cs.everything) << cs.what;
        if (!cs.everything) {
            EXPECT_EQ(d.boxes, cs.boxes) << cs.what;
        }
    }
    // two swapped: either counts as moved, the other stays
    std::vector<DrawLook> swapped = {bg, b, a};
    const Damage d = find_damage({bg, a, b}, swapped, [&](std::size_t i) { return swapped[i].box; }, kCanvas);
    EXPECT_TRUE(d.boxes == std::vector<Box>{a.box} || d.boxes == std::vector<Box>{b.box});
}

TEST(Damage, ADrawThatStaysKeepsItsBoxAndOnlyNewOnesAreMeasured) {
    // text only knows its box once laid out: the same text need not be laid out again
    std::vector<DrawLook> prev = {draw("title", {10, 10, 400, 80}), draw("score 1", {10, 100, 120, 140})};
    std::vector<DrawLook> cur = {draw("title", {}), draw("score 2", {})};
    std::vector<std::size_t> measured;
    const Damage d = find_damage(prev, cur, [&](std::size_t i) {
        measured.push_back(i);
        return Box{10, 100, 130, 140};
    }, kCanvas);
    EXPECT_EQ(measured, std::vector<std::size_t>{1});
    EXPECT_EQ(cur[0].box, (Box{10, 10, 400, 80}));
    EXPECT_EQ(d.boxes, (std::vector<Box>{{10, 100, 130, 140}}));
}

TEST(Damage, MatchingKeepsOrderAndGivesUpPastTheEditLimit) {
    std::vector<DrawLook> prev, cur;
    for (int i = 0; i < 10; ++i) prev.push_back(draw("d" + std::to_string(i), {i, 0, i + 1, 1}));
    // d3 gone, x new between d6 and d7, d9 moved to the front
    for (int i : {9, 0, 1, 2, 4, 5, 6}) cur.push_back(prev[static_cast<std::size_t>(i)]);
    cur.push_back(draw("x", {}));
    cur.push_back(prev[7]);
    cur.push_back(prev[8]);
    std::vector<int> match;
    ASSERT_TRUE(match_draws(prev, cur, 16, match));
    EXPECT_EQ(match, (std::vector<int>{-1, 0, 1, 2, 4, 5, 6, -1, 7, 8}));
    EXPECT_FALSE(match_draws(prev, cur, 3, match)) << "four edits: d3, d9 twice, x";
}

TEST(Damage, BoxesMergeIntoAFewThatDoNotOverlap) {
    struct Case {
        const char* what;
        std::vector<Box> in;
        std::size_t most;
        std::vector<Box> out;
    };
    const std::vector<Case> cases = {
        {"apart stay apart", {{0, 0, 10, 10}, {100, 100, 110, 110}}, 4, {{0, 0, 10, 10}, {100, 100, 110, 110}}},
        {"overlapping merge", {{0, 0, 10, 10}, {5, 5, 20, 20}}, 4, {{0, 0, 20, 20}}},
        {"a merge that reaches a third takes it in",
         {{0, 0, 10, 10}, {30, 0, 40, 10}, {5, 0, 35, 10}},
         4,
         {{0, 0, 40, 10}}},
        {"too many: the closest pair goes first",
         {{0, 0, 10, 10}, {12, 0, 22, 10}, {500, 500, 510, 510}},
         2,
         {{500, 500, 510, 510}, {0, 0, 22, 10}}},
        {"empty ones dropped", {{5, 5, 5, 9}, {}}, 4, {}},
    };
    for (const Case& cs : cases) EXPECT_EQ(merge_boxes(cs.in, cs.most, kCanvas), cs.out) << cs.what;
}

// The bot walks through the title, the lobby and the first lessons offscreen; every frame drawn
// in part is drawn whole aside and must match it pixel for pixel.
TEST(Damage, DrawingOnlyWhatChangedGivesTheSamePixelsAsDrawingItAll) {
    test::TempDir save;
    SdlPlatform p(SdlPlatform::Mode::Offscreen, save.str(), false);
    ASSERT_TRUE(p.ok()) << p.error();
    p.echo_log = false;
    p.set_redraw_changes_only(true);
    p.set_check_redraw(true);
    GameOptions o;
    o.seeded = true;
    o.seed = 3;
    FrameLoop loop(p, o);
    BotOptions bo;
    bo.sightseeing = true;
    bo.linger = FPS / 2;
    Bot bot(bo);
    std::string log;
    for (int f = 0; f < 900 && !bot.done(); ++f) {
        bot.before_frame(loop.game(), p);
        p.set_render_enabled(f % 2 == 0);
        loop.step();
        if (f % 2 == 0) p.present();
        for (const std::string& l : p.take_log()) log += l + "\n";
    }
    EXPECT_EQ(p.redraw_mismatches(), 0) << log;
    EXPECT_GT(p.frames_redrawn_part(), 50) << "the fixture must draw in part";
    EXPECT_GT(p.redraw_checks(), 100);
    // The fades in between come from the scene kept aside; the software renderer darkens a
    // copy exactly as it blends black over the scene.
    EXPECT_GT(p.frames_redrawn_dimmed(), 10) << "the fixture must fade";
    EXPECT_EQ(p.dimmed_mismatches(), 0) << log;
}
