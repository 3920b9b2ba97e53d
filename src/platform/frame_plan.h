#pragma once
// What a frame draws again, decided once for every backend from its draws' looks alone: the
// whole frame, some boxes, nothing, or the scene from a copy kept aside. The backend only
// carries the plan out.
//
// The copy kept aside holds the target's own pixels: it is only ever copied out of the target
// (a box at a time), never drawn into, since drawn into a texture some edges of lines and shapes
// fall a row apart from the window's. It follows the target box by box while nothing covers
// the scene, so it is ready when a fade or an overlay's veil starts, and takes a band of rows
// a calm frame when it fell behind (after a frame that drew much).
#include <cstddef>
#include <functional>
#include <vector>

#include "platform/damage.h"

namespace eco {

struct FramePlan {
    enum class Kind {
        Whole,  // every draw, over a cleared target
        Boxes,  // each box drawn again with every draw that reaches into it, clipped
        Same,   // nothing: the target already holds this frame
        Aside,  // the scene from the copy, darkened (below)
    };
    Kind kind = Kind::Whole;
    // Boxes: the boxes; each is cleared, or, with from_copy > 0, given the copy's pixels, which
    // are those of draws [0, from_copy): then only the later draws are drawn into it.
    std::vector<Box> boxes;
    std::size_t from_copy = 0;
    // Aside: draws [0, split) are the scene under the dimmer at `split`. They are drawn into the
    // target whole (fill) or in scene_boxes, the copy takes those pixels (keep), then the copy
    // goes into the whole target as if black at opacity dim lay over it, and the draws after
    // split are drawn over it.
    std::size_t split = 0;
    int dim = 0;
    bool fill = false;
    std::vector<Box> scene_boxes;
    // Boxes of the target the copy takes (Aside: before darkening; else once the frame is drawn).
    std::vector<Box> keep;
};

// The darkness of a fade's first step is 1/15 (17 of 255); a veil appears at once much darker.
constexpr int kFadeFirstStep = 32;

class FramePlanner {
public:
    using Measure = std::function<Box(std::size_t)>;

    struct Frame {
        Box bounds;               // the target's pixels
        bool kept_copy = false;   // the backend keeps a copy aside (the target keeps its pixels)
        bool exact_clip = true;   // a clipped draw gives the same pixels as the same draw unclipped
        bool black_turn = false;  // all black this frame: the turn of a fade
        // The backend takes `keep` and draws `from_copy` in frames not drawn aside too, so the
        // copy follows the target; else the copy only lasts from one frame drawn aside to the next.
        bool copy_follows = true;
    };

    // Decides this frame. Fills in every look's box (measure gives those that changed; text
    // only knows its size once laid out). After carrying it out, call shown().
    FramePlan plan(std::vector<DrawLook>& looks, const Frame& f, const Measure& measure);
    // The copy could not be made or written: the frame as if there were none.
    FramePlan aside_failed(std::vector<DrawLook>& looks, const Frame& f, const Measure& measure);
    // The copy is gone (or never took what the plan said): it starts again from nothing.
    void copy_lost() {
        copy_.clear();
        filled_ = 0;
        mirrors_ = false;
    }
    // The frame was carried out: its looks become the target's (looks is left empty).
    void shown(std::vector<DrawLook>& looks);

    // The target's picture is gone or stale (and the copy with it): the next frame is drawn whole.
    void redraw_all() { redraw_all_ = true; }
    // The target holds the frame shown last again (drawn whole anew).
    void restored() { redraw_all_ = false; }
    // Every frame is drawn whole for now (no kept picture): the fade's state means nothing.
    void drawing_whole() { after_turn_ = false; }
    // Since a fade's turn, until its darkness stands still (the new screen is in place).
    bool after_turn() const { return after_turn_; }
    // The last frame's fade or veil changed its darkness.
    bool dim_moving() const { return dim_moved_last_; }
    void set_turn() { after_turn_ = true; }
    // Whether the copy still holds something the planner counts on; the backend may free it when not.
    bool keeps_copy() const { return filled_ > 0; }
    // Fades may be drawn from the copy (off: over the scene every frame, to compare).
    void set_dim_aside(bool on) { dim_aside_ = on; }
    // Rows of the copy filled in a calm frame, and the share of the screen a frame drawn in part
    // may draw and still be calm.
    static constexpr int kFillRows = 136;
    static constexpr double kFollowShare = 0.15;
    // What a darkened copy costs against a plain full-screen pass (it blends), and what a box
    // of the scene drawn again costs beyond its draws (cleared, then copied into the copy);
    // measured on llvmpipe's two threads: a fade over a menu moving in a fifth of the screen
    // costs as much from the copy as drawn whole.
    static constexpr double kDarkenCost = 1.5, kBoxCost = 3;

    // Grows the boxes until every draw that a clip would shift lies wholly inside or outside.
    static void widen_for_clip(Damage& dmg, const std::vector<DrawLook>& looks, const Box& bounds);

private:
    FramePlan normal(std::vector<DrawLook>& looks, const Frame& f, const Measure& measure);
    bool plan_aside(std::vector<DrawLook>& looks, const Frame& f, const Measure& measure, std::size_t dimmer,
                    std::size_t prev_dimmer, bool starts, bool moved_before, FramePlan& out);
    static bool worth_copying(const std::vector<DrawLook>& looks, std::size_t s, const std::vector<Box>& boxes,
                              const Box& bounds);
    static bool cheaper_aside(const std::vector<DrawLook>& scene, const std::vector<Box>& boxes, const Box& bounds);
    bool copy_is_prefix(const std::vector<DrawLook>& looks) const;
    const std::vector<DrawLook>& copy_looks() const { return mirrors_ ? prev_ : copy_; }
    void stop_mirroring();

    std::vector<DrawLook> prev_;  // the target's draws: the frame shown last
    // The copy holds the pixels of these draws in its rows [0, filled_); while it mirrors the
    // target they are prev_'s.
    std::vector<DrawLook> copy_;
    int filled_ = 0;
    bool mirrors_ = false;
    Box copy_bounds_;
    bool redraw_all_ = true;
    bool dim_aside_ = true;
    int last_dim_ = 0;  // the darkness of the last shown frame's dimmer
    bool dim_moved_last_ = false;
    bool after_turn_ = false;
    // A copy filled whole is a bet that the frames after it come from the copy; under a scene that
    // changes much every other frame the next one is drawn whole anyway. Lost once, not made again
    // until the darkness stands still (the turn's new screen bets afresh).
    bool filled_last_ = false;
    bool fill_lost_ = false;
    std::size_t prev_dimmer_ = 0;  // where the last frame's dimmer was in prev_
    bool was_redraw_all_ = false;  // before a plan from the copy, should it fail
};

}  // namespace eco
