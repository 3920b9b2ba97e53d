// What a frame draws again, planned from its draws' looks: a few frames in a row per case, each
// with the plan it must get.
#include <gtest/gtest.h>

#include <optional>
#include <string>
#include <vector>

#include "platform/frame_plan.h"

using namespace eco;

namespace {

// Each case feeds one planner a row of frames and checks the plan it returns for each of them. A
// frame is a list of looks made from invented texts and boxes, so nothing is rendered. Planning a
// frame and then reporting it as shown must alternate, since a plan depends on what came before:
// the last frame's looks and how much of the kept copy is filled. A separate test covers a copy
// that could not be made.
const Box kCanvas{0, 0, 1920, 1080};

// Two draws with the same text and box count as unchanged, so a case alters the text to say that
// the picture changed. A dim other than 0 marks a veil over the draws below it; veil also writes
// the number into the text, so going from 17 to 34 changes the look as well.
DrawLook draw(const std::string& what, Box box, int dim = 0) {
    LookWriter w;
    w.put_text(what);
    DrawLook l = w.done(box);
    l.dim = dim;
    return l;
}

// black over the whole canvas at this opacity
DrawLook veil(int dim) { return draw("black " + std::to_string(dim), kCanvas, dim); }

using Kind = FramePlan::Kind;

struct Step {
    std::vector<DrawLook> looks;
    Kind kind;
    std::vector<Box> boxes = {};  // Boxes: the boxes; Aside: the boxes the copy is brought up to date by
    bool fill = false;            // Aside: the copy filled whole
    std::size_t from_copy = 0;    // Boxes: draws taken from the copy
    // The boxes the copy takes over with this frame. Left unset they are not compared, while an
    // empty list demands that nothing is copied.
    std::optional<std::vector<Box>> keep = {};
    bool turn = false;  // the all-black turn of a fade
};

struct Case {
    const char* what;
    std::vector<Step> steps;
    bool kept_copy = true;
    std::vector<DrawLook> before = {};  // shown for some calm frames first: the copy is filled
    bool follows = true;                // the backend keeps the copy up to date between fades
};

const DrawLook bg = draw("menu", kCanvas);
// A second draw over the whole canvas. With it, a growing panel expects the three scene draws from
// the copy; with only bg and fish below the veil it expects 0.
const DrawLook sea = draw("sea over the menu", kCanvas);
const DrawLook button = draw("button", {100, 100, 300, 160});
const DrawLook button_lit = draw("button lit", {100, 100, 300, 160});
const DrawLook fish = draw("fish", {800, 500, 900, 560});
const DrawLook fish_on = draw("fish on", {820, 500, 920, 560});
const DrawLook cloud = draw("big cloud", {0, 0, 700, 700});
// 1200 by 900 is about 52 % of the canvas, and its arrival under a fade expects a whole redraw.
// cloud, at about 24 %, still expects boxes but leaves the copy nothing for that frame; menu_part,
// at about 8 %, is brought into the copy by its box.
const DrawLook big = draw("big menu", {0, 0, 1200, 900});
const DrawLook menu_part = draw("menu part", {0, 0, 400, 400});
const DrawLook black = draw("black", kCanvas);
// Both panels are centred on 960, 540 and the small one lies inside the big one, so growing from
// one to the other touches panel_big's box alone.
const DrawLook panel_small = draw("panel 0.2", {760, 440, 1160, 640});
const DrawLook panel_big = draw("panel 0.6", {560, 340, 1360, 740});
const Box kFishBoth{800, 500, 920, 560};

Box rows(int from, int to) { return {0, from, 1920, to}; }

// Replays a case on a planner of its own, as history left by another case would change the plans.
void run(const Case& c) {
    FramePlanner planner;
    FramePlanner::Frame f;
    f.bounds = kCanvas;
    f.kept_copy = c.kept_copy;
    f.copy_follows = c.follows;
    auto frame = [&](const std::vector<DrawLook>& in, const Step* s) {
        std::vector<DrawLook> looks = in;
        FramePlanner::Frame fr = f;
        // The turn is both announced to the planner and flagged in this frame's settings. fr is a
        // copy, so the next frame is an ordinary one again.
        if (s && s->turn) {
            planner.set_turn();
            fr.black_turn = true;
        }
        FramePlan p = planner.plan(looks, fr, [&](std::size_t i) { return in[i].box; });
        planner.shown(looks);
        return p;
    };
    // Ten frames are enough to settle: the first is drawn whole, then the eight bands of 136 rows
    // that cover 1080 are copied one per calm frame, which leaves one frame to spare.
    for (int k = 0; k < 10 && !c.before.empty(); ++k) frame(c.before, nullptr);
    int n = 0;
    for (const Step& s : c.steps) {
        ++n;
        const FramePlan p = frame(s.looks, &s);
        const std::string at = std::string(c.what) + ", frame " + std::to_string(n);
        EXPECT_EQ(p.kind, s.kind) << at;
        if (p.kind == Kind::Boxes) {
            EXPECT_EQ(p.boxes, s.boxes) << at;
            EXPECT_EQ(p.from_copy, s.from_copy) << at;
        }
        if (p.kind == Kind::Aside) {
            // The topmost veil is where the scene splits from what is drawn above it. For bg, sea,
            // fish, veil(128), panel_small the search starts at 4, finds dim 0 and stops at 3, so
            // split must be 3 and dim 128. It relies on a veil being among the looks.
            std::size_t dimmer = s.looks.size() - 1;
            while (!s.looks[dimmer].dim) --dimmer;
            EXPECT_EQ(p.fill, s.fill) << at;
            EXPECT_EQ(p.split, dimmer) << at;
            EXPECT_EQ(p.dim, s.looks[dimmer].dim) << at;
            // A copy filled whole takes in every change anyway, so its boxes are left unchecked.
            if (!p.fill) {
                EXPECT_EQ(p.scene_boxes, s.boxes) << at;
            }
        }
        if (s.keep) {
            EXPECT_EQ(p.keep, *s.keep) << at;
        }
        // Checked even where the row sets no keep: without a copy nothing may be kept, and a copy
        // that does not follow is written only by frames drawn aside.
        if (!c.kept_copy || (!c.follows && p.kind != Kind::Aside)) {
            EXPECT_TRUE(p.keep.empty()) << at;
        }
    }
}

}  // namespace

TEST(FramePlan, FramesInARow) {
    // In the first row the button spans rows 100 to 160, across the first two bands. When it
    // lights up, only band 0 to 136 is copied, and the still frame after it adds 136 to 272. When
    // it changes back, both bands are already filled, so its box must be copied again along with
    // the next band, 272 to 408.
    const std::vector<Case> cases = {
        {"the first frame is drawn whole, then what changed, then nothing; the copy follows in bands",
         {{{bg, button}, Kind::Whole, {}, false, 0, std::vector<Box>{}},
          {{bg, button_lit}, Kind::Boxes, {button.box}, false, 0, std::vector<Box>{rows(0, 136)}},
          {{bg, button_lit}, Kind::Same, {}, false, 0, std::vector<Box>{rows(136, 272)}},
          {{bg, button}, Kind::Boxes, {button.box}, false, 0, std::vector<Box>{button.box, rows(272, 408)}}}},
        {"a fade over a settled scene only darkens the copy, from its first frame",
         {{{bg, button, veil(17)}, Kind::Aside, {}, false},
          {{bg, button, veil(34)}, Kind::Aside, {}, false},
          {{bg, button_lit, veil(51)}, Kind::Aside, {button.box}, false, 0, std::vector<Box>{button.box}}},
         true,
         {bg, button}},
        {"a fade before the copy is filled: the first step fills it whole",
         {{{bg, button}, Kind::Whole},
          {{bg, button, veil(17)}, Kind::Aside, {}, true, 0, std::vector<Box>{kCanvas}},
          {{bg, button, veil(34)}, Kind::Aside, {}, false}}},
        {"without a copy fades are drawn whole and nothing is kept",
         {{{bg, button}, Kind::Whole}, {{bg, button, veil(17)}, Kind::Whole}, {{bg, button, veil(34)}, Kind::Whole},
          {{bg, button_lit, veil(34)}, Kind::Boxes, {button.box}}},
         false},
        {"a panel scaling in over a veil: the veil darkens the copy, then only the panel's box is drawn",
         {{{bg, sea, fish, veil(128), panel_small}, Kind::Aside, {}, false},
          {{bg, sea, fish, veil(128), panel_big}, Kind::Boxes, {panel_big.box}, false, 3},
          {{bg, sea, fish, veil(128), panel_big}, Kind::Same},
          // the scene itself changed: drawn as usual, and the copy follows the window again
          {{bg, sea, fish_on, veil(128), panel_big}, Kind::Boxes, {kFishBoth}, false, 0, std::vector<Box>{rows(0, 136)}}},
         true,
         {bg, sea, fish}},
        {"a scene of one picture under the panel is drawn again rather than copied in",
         {{{bg, fish, veil(128), panel_small}, Kind::Aside, {}, false},
          {{bg, fish, veil(128), panel_big}, Kind::Boxes, {panel_big.box}, false, 0}},
         true,
         {bg, fish}},
        {"the fade ends: the scene comes back whole from the copy",
         {{{bg, sea, fish, veil(34)}, Kind::Aside, {}, false},
          {{bg, sea, fish, veil(17)}, Kind::Aside, {}, false},
          {{bg, sea, fish}, Kind::Boxes, {kCanvas}, false, 3}},
         true,
         {bg, sea, fish}},
        {"a menu moving under the fade brings the copy up to date by its boxes",
         {{{bg, fish, veil(17)}, Kind::Aside, {}, false},
          {{bg, fish_on, menu_part, veil(34)}, Kind::Aside, {menu_part.box, kFishBoth}, false},
          {{bg, fish, menu_part, veil(51)}, Kind::Aside, {kFishBoth}, false}},
         true,
         {bg, fish}},
        {"a menu that changes most of the screen under the fade is drawn whole, the copy cannot pay",
         {{{bg, fish, veil(17)}, Kind::Aside, {}, false},
          {{bg, fish_on, big, veil(34)}, Kind::Whole},
          {{bg, fish, veil(51)}, Kind::Whole},
          // settled again: filled anew
          {{bg, fish, veil(68)}, Kind::Aside, {}, true}},
         true,
         {bg, fish}},
        {"a scene that changes much every other frame: the copy filled once in vain is not filled again in that fade",
         {{{bg, fish, veil(17)}, Kind::Aside, {}, false},
          {{bg, fish_on, big, veil(34)}, Kind::Whole},
          {{bg, fish_on, big, veil(51)}, Kind::Aside, {}, true},
          {{bg, fish, veil(68)}, Kind::Whole},
          {{bg, fish, veil(85)}, Kind::Whole},
          {{bg, fish_on, big, veil(102)}, Kind::Whole},
          {{bg, fish_on, big, veil(119)}, Kind::Whole},
          // the darkness stands still, then a new fade may fill it again
          {{bg, fish_on, big, veil(119)}, Kind::Same},
          {{bg, fish_on, big, veil(136)}, Kind::Whole},
          {{bg, fish_on, big, veil(153)}, Kind::Aside, {}, true}},
         true,
         {bg, fish}},
        {"a veil appearing over a scene the copy does not hold is drawn as any draw",
         {{{bg, fish}, Kind::Whole},
          {{bg, fish_on, veil(179), panel_small}, Kind::Whole, {}, false, 0, std::vector<Box>{}},
          {{bg, fish_on, veil(179), panel_big}, Kind::Boxes, {panel_big.box}, false, 0}}},
        {"after the all-black turn the new screen's first darkened frame fills the copy",
         {{{bg, veil(221)}, Kind::Whole},
          {{black}, Kind::Whole, {}, false, 0, std::vector<Box>{}, true},
          {{bg, fish, veil(238)}, Kind::Aside, {}, true},
          {{bg, fish_on, veil(221)}, Kind::Aside, {kFishBoth}, false}}},
        {"without a copy the turn and the fade after it are drawn whole",
         {{{bg, veil(221)}, Kind::Whole},
          {{black}, Kind::Whole, {}, false, 0, std::vector<Box>{}, true},
          {{bg, fish_on, veil(238)}, Kind::Whole}},
         false},
        {"a frame that draws much leaves the copy behind; calm frames fill it again band by band",
         {{{bg, fish_on, cloud}, Kind::Boxes, {cloud.box, kFishBoth}, false, 0, std::vector<Box>{}},
          {{bg, fish_on, cloud}, Kind::Same, {}, false, 0, std::vector<Box>{rows(0, 136)}},
          {{bg, fish, cloud}, Kind::Boxes, {kFishBoth}, false, 0, std::vector<Box>{rows(136, 272)}}},
         true,
         {bg, fish}},
        {"a copy that only lasts between frames drawn aside: filled when a fade starts, never used for a panel",
         {{{bg, button, veil(17)}, Kind::Aside, {}, true},
          {{bg, button_lit, veil(34)}, Kind::Aside, {button.box}, false},
          {{bg, button_lit, veil(34), panel_small}, Kind::Boxes, {panel_small.box}, false, 0},
          {{bg, button_lit, veil(51), panel_small}, Kind::Whole}},
         true,
         {bg, button},
         false},
    };
    for (const Case& c : cases) run(c);
}

// A copy that could not be made: the same frame planned as if there were none, and nothing of
// the copy is trusted after.
TEST(FramePlan, ACopyThatFailedIsNotTrusted) {
    FramePlanner planner;
    FramePlanner::Frame f;
    f.bounds = kCanvas;
    f.kept_copy = true;
    std::vector<std::vector<DrawLook>> frames = {{bg, fish}, {bg, fish, veil(17)}, {bg, fish, veil(34)}};
    std::vector<Kind> got;
    std::vector<bool> fill;
    for (std::size_t k = 0; k < frames.size(); ++k) {
        std::vector<DrawLook> looks = frames[k];
        const auto measure = [&](std::size_t i) { return frames[k][i].box; };
        FramePlan p = planner.plan(looks, f, measure);
        // The second frame first asks to fill the copy. aside_failed then replaces that plan with
        // a new one for the same looks, before shown is told of them.
        if (p.kind == Kind::Aside && k == 1) p = planner.aside_failed(looks, f, measure);
        got.push_back(p.kind);
        fill.push_back(p.fill);
        planner.shown(looks);
    }
    // the second frame drawn whole instead; the third fills the copy anew
    EXPECT_EQ(got, (std::vector<Kind>{Kind::Whole, Kind::Whole, Kind::Aside}));
    // This shows that the failure was remembered: in the table, a fade over an unfilled copy fills
    // it on its first step only, and the next step expects fill to be false.
    EXPECT_TRUE(fill[2]);
}
