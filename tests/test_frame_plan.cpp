// What a frame draws again, planned from its draws' looks: a few frames in a row per case, each
// with the plan it must get.
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "platform/frame_plan.h"

using namespace eco;

namespace {

const Box kCanvas{0, 0, 1920, 1080};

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
    std::vector<Box> boxes = {};        // Boxes: the boxes; Aside: the copy's boxes
    bool fill = false;                  // Aside: the copy drawn whole
    bool black_turn = false;
};

struct Case {
    const char* what;
    std::vector<Step> steps;
    bool kept_copy = true;
};

const DrawLook bg = draw("menu", kCanvas);
const DrawLook button = draw("button", {100, 100, 300, 160});
const DrawLook button_lit = draw("button lit", {100, 100, 300, 160});
const DrawLook fish = draw("fish", {800, 500, 900, 560});
const DrawLook fish_on = draw("fish on", {820, 500, 920, 560});
const DrawLook cloud = draw("big cloud", {0, 0, 1200, 700});
const DrawLook black = draw("black", kCanvas);

}  // namespace

TEST(FramePlan, FramesInARow) {
    const std::vector<Case> cases = {
        {"the first frame is drawn whole, then what changed, then nothing",
         {{{bg, button}, Kind::Whole}, {{bg, button_lit}, Kind::Boxes, {button.box}}, {{bg, button_lit}, Kind::Same}}},
        {"a fade from clear fills the copy at once and then only darkens it",
         {{{bg, button}, Kind::Whole},
          {{bg, button, veil(17)}, Kind::Aside, {}, true},
          {{bg, button, veil(34)}, Kind::Aside, {}, false},
          {{bg, button_lit, veil(51)}, Kind::Aside, {button.box}, false}}},
        {"without a copy a fade is drawn whole",
         {{{bg, button}, Kind::Whole}, {{bg, button, veil(17)}, Kind::Whole}, {{bg, button, veil(34)}, Kind::Whole}},
         false},
        {"a veil that appears at once at its darkness and stays is drawn as any draw",
         {{{bg, fish}, Kind::Whole},
          {{bg, fish, veil(178)}, Kind::Whole},
          {{bg, fish_on, veil(178)}, Kind::Boxes, {{800, 500, 920, 560}}}}},
        {"after the all-black turn the new screen's first darkened frame fills the copy",
         {{{bg, veil(200)}, Kind::Whole},
          {{black}, Kind::Whole, {}, false, true},
          {{bg, fish, veil(238)}, Kind::Aside, {}, true},
          {{bg, fish_on, veil(221)}, Kind::Aside, {{800, 500, 920, 560}}, false}}},
        {"a scene that changes much under the fade is drawn whole",
         {{{bg, fish}, Kind::Whole},
          {{bg, fish, veil(17)}, Kind::Aside, {}, true},
          {{bg, fish, cloud, veil(34)}, Kind::Whole}}},
        {"once the darkness stands still the frame is drawn whole again",
         {{{bg, fish}, Kind::Whole},
          {{bg, fish, veil(17)}, Kind::Aside, {}, true},
          {{bg, fish, veil(34)}, Kind::Aside},
          {{bg, fish, veil(34)}, Kind::Whole},
          {{bg, fish, veil(34)}, Kind::Same}}},
    };
    for (const Case& c : cases) {
        FramePlanner planner;
        int n = 0;
        for (const Step& s : c.steps) {
            ++n;
            std::vector<DrawLook> looks = s.looks;
            FramePlanner::Frame f;
            f.bounds = kCanvas;
            f.kept_copy = c.kept_copy;
            f.black_turn = s.black_turn;
            if (s.black_turn) planner.set_turn();
            const FramePlan p = planner.plan(looks, f, [&](std::size_t i) { return s.looks[i].box; });
            EXPECT_EQ(p.kind, s.kind) << c.what << ", frame " << n;
            if (p.kind == Kind::Boxes) {
                EXPECT_EQ(p.boxes, s.boxes) << c.what << ", frame " << n;
            }
            if (p.kind == Kind::Aside) {
                EXPECT_EQ(p.fill, s.fill) << c.what << ", frame " << n;
                EXPECT_EQ(p.split, s.looks.size() - 1) << c.what << ", frame " << n;
                EXPECT_EQ(p.dim, s.looks.back().dim) << c.what << ", frame " << n;
                if (!p.fill) {
                    EXPECT_EQ(p.scene_boxes, s.boxes) << c.what << ", frame " << n;
                }
            }
            planner.shown(looks);
        }
    }
}

// A copy that could not be made: the same frame planned as if there were none, and the next
// fade frame does not take the copy for filled.
TEST(FramePlan, ACopyThatFailedIsNotTrusted) {
    FramePlanner planner;
    FramePlanner::Frame f;
    f.bounds = kCanvas;
    f.kept_copy = true;
    std::vector<std::vector<DrawLook>> frames = {{bg, fish}, {bg, fish, veil(17)}, {bg, fish, veil(34)}};
    std::vector<Kind> got;
    for (std::size_t k = 0; k < frames.size(); ++k) {
        std::vector<DrawLook> looks = frames[k];
        const auto measure = [&](std::size_t i) { return frames[k][i].box; };
        FramePlan p = planner.plan(looks, f, measure);
        if (p.kind == Kind::Aside && k == 1) p = planner.aside_failed(looks, f, measure);
        got.push_back(p.kind);
        planner.shown(looks);
    }
    // the second frame drawn whole instead; the third fills the copy anew
    EXPECT_EQ(got, (std::vector<Kind>{Kind::Whole, Kind::Whole, Kind::Aside}));
}
