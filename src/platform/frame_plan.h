#pragma once
// What a frame draws again, decided once for every backend from its draws' looks alone: the
// whole frame, some boxes, nothing, or the scene from the copy kept aside, darkened. The backend
// only carries the plan out (and says when it could not keep the copy).
#include <cstddef>
#include <functional>
#include <vector>

#include "platform/damage.h"

namespace eco {

struct FramePlan {
    enum class Kind {
        Whole,  // every draw, over a cleared target
        Boxes,  // each box cleared and drawn again with every draw that reaches into it, clipped
        Same,   // nothing: the target already holds this frame
        Aside,  // the scene from the copy kept aside (below)
    };
    Kind kind = Kind::Whole;
    std::vector<Box> boxes;  // Boxes: the boxes to draw again
    // Aside: draws [0, split) are the scene under the dimmer at `split`. The copy is first
    // brought up to date with them, drawn whole into it (fill) or by scene_boxes, then copied
    // into the target as if black at opacity dim lay over it; the draws after split go over it.
    std::size_t split = 0;
    int dim = 0;
    bool fill = false;
    std::vector<Box> scene_boxes;
};

// The darkness of a fade's first step is 1/15 (17 of 255); a veil appears at once much darker.
constexpr int kFadeFirstStep = 32;

class FramePlanner {
public:
    using Measure = std::function<Box(std::size_t)>;

    struct Frame {
        Box bounds;                 // the target's pixels
        bool kept_copy = false;     // the backend can keep a copy of the scene aside
        bool exact_clip = true;     // a clipped draw gives the same pixels as the same draw unclipped
        bool black_turn = false;    // all black this frame: the turn of a fade
    };

    // Decides this frame. Fills in every look's box (measure gives those that changed; text
    // only knows its size once laid out). After carrying it out, call shown().
    FramePlan plan(std::vector<DrawLook>& looks, const Frame& f, const Measure& measure);
    // The copy could not be made or drawn into: the frame as if there were none.
    FramePlan aside_failed(std::vector<DrawLook>& looks, const Frame& f, const Measure& measure);
    // The frame was carried out: its looks become the target's (looks is left empty).
    void shown(std::vector<DrawLook>& looks);

    // The target's picture is gone or stale: the next frame is drawn whole.
    void redraw_all() { redraw_all_ = true; }
    // The target holds the frame shown last again (drawn whole anew).
    void restored() { redraw_all_ = false; }
    // Every frame is drawn whole for now (no kept picture): the fade's state means nothing.
    void drawing_whole() { after_turn_ = false; }
    // Since a fade's turn, until its darkness stands still (the new screen is in place).
    bool after_turn() const { return after_turn_; }
    void set_turn() { after_turn_ = true; }
    // Whether the copy kept aside is still wanted; the backend frees it when not.
    bool keeps_copy() const { return scene_ok_; }
    // Fades may be drawn from the copy (off: over the scene every frame, to compare).
    void set_dim_aside(bool on) { dim_aside_ = on; }

    // Grows the boxes until every draw that a clip would shift lies wholly inside or outside.
    static void widen_for_clip(Damage& dmg, const std::vector<DrawLook>& looks, const Box& bounds);

private:
    FramePlan normal(std::vector<DrawLook>& looks, const Frame& f, const Measure& measure);
    bool plan_aside(std::vector<DrawLook>& looks, const Frame& f, const Measure& measure, std::size_t dimmer,
                    std::size_t prev_dimmer, bool starts, FramePlan& out);

    std::vector<DrawLook> prev_;         // the target's draws: the frame shown last
    std::vector<DrawLook> scene_looks_;  // the copy's draws
    bool scene_ok_ = false;              // the copy holds scene_looks_
    Box scene_bounds_;                   // at this size
    bool redraw_all_ = true;
    bool dim_aside_ = true;
    int last_dim_ = 0;            // the darkness of the last shown frame's dimmer
    bool dim_moved_last_ = false;
    bool after_turn_ = false;
    bool dimmed_last_ = false;    // the last shown frame came from the copy
    bool was_dimmed_last_ = false, was_redraw_all_ = false;  // before a plan from the copy
    std::size_t prev_dimmer_ = 0; // where the last frame's dimmer was in prev_
};

}  // namespace eco
