#include "platform/frame_plan.h"

#include <algorithm>
#include <iterator>
#include <utility>

namespace eco {

namespace {

long long area_of(const std::vector<Box>& boxes) {
    long long a = 0;
    for (const Box& b : boxes) a += b.area();
    return a;
}

bool same(const DrawLook& a, const DrawLook& b) { return a.hash == b.hash && a.bytes == b.bytes; }

}  // namespace

FramePlan FramePlanner::plan(std::vector<DrawLook>& looks, const Frame& f, const Measure& measure) {
    if (redraw_all_ || !f.kept_copy || f.bounds != copy_bounds_) {
        filled_ = 0;
        mirrors_ = false;
        copy_.clear();
    }
    copy_bounds_ = f.bounds;
    // While the last dimmer of the frame changes its darkness (a fade, an overlay's veil as it
    // appears), every pixel changes: the scene beneath comes from the copy, darkened.
    std::size_t dimmer = looks.size();
    for (std::size_t i = looks.size(); i-- > 0;)
        if (looks[i].dim) {
            dimmer = i;
            break;
        }
    const int dim = dimmer < looks.size() ? looks[dimmer].dim : 0;
    const bool moving = dim != last_dim_;
    // A fade's first darkened frame: its first small step from clear, or the new screen's
    // first frame after the all-black turn.
    const bool starts = dim && moving && last_dim_ == 0 && (dim <= kFadeFirstStep || after_turn_);
    const bool aside = dim_aside_ && f.kept_copy && dim && moving && intersect(looks[dimmer].box, f.bounds) == f.bounds;
    const bool moved_before = dim_moved_last_;
    last_dim_ = dim;
    if (!moving && !f.black_turn) after_turn_ = false;  // the darkness stands still: the fade is over
    if (!moving || (starts && after_turn_)) fill_lost_ = false;
    dim_moved_last_ = moving;
    const std::size_t prev_dimmer = prev_dimmer_;
    prev_dimmer_ = dimmer;
    const bool filled_last = std::exchange(filled_last_, false);
    FramePlan p;
    if (aside && plan_aside(looks, f, measure, dimmer, prev_dimmer, starts, moved_before, p)) {
        redraw_all_ = false;
        if (filled_last && p.fill) fill_lost_ = true;
        filled_last_ = p.fill;
        return p;
    }
    if (filled_last) fill_lost_ = true;
    return normal(looks, f, measure);
}

FramePlan FramePlanner::aside_failed(std::vector<DrawLook>& looks, const Frame& f, const Measure& measure) {
    copy_.clear();
    filled_ = 0;
    mirrors_ = false;
    redraw_all_ = was_redraw_all_;
    Frame without = f;
    without.kept_copy = false;
    return normal(looks, without, measure);
}

bool FramePlanner::copy_is_prefix(const std::vector<DrawLook>& looks) const {
    const std::vector<DrawLook>& c = copy_looks();
    if (c.empty() || c.size() > looks.size()) return false;
    for (std::size_t i = 0; i < c.size(); ++i)
        if (!same(c[i], looks[i])) return false;
    return true;
}

void FramePlanner::stop_mirroring() {
    if (!mirrors_) return;
    copy_ = prev_;
    mirrors_ = false;
}

FramePlan FramePlanner::normal(std::vector<DrawLook>& looks, const Frame& f, const Measure& measure) {
    const Box& bounds = f.bounds;
    const int rows = bounds.y1 - bounds.y0;
    FramePlan p;
    Damage dmg;
    if (redraw_all_) {
        for (std::size_t i = 0; i < looks.size(); ++i) looks[i].box = measure(i);
        dmg.everything = true;
    } else {
        dmg = find_damage(prev_, looks, measure, bounds);
        if (!f.exact_clip) widen_for_clip(dmg, looks, bounds);
    }
    redraw_all_ = false;
    // The copy holds the scene under what changed (a panel opening over it): each box takes the
    // copy's pixels and only the draws above the scene are drawn there.
    if (f.kept_copy && f.copy_follows && filled_ == rows && copy_is_prefix(looks) &&
        worth_copying(looks, copy_looks().size(), dmg.everything ? std::vector<Box>{bounds} : dmg.boxes, bounds)) {
        const std::size_t s = copy_looks().size();
        if (dmg.everything) {
            dmg.everything = false;
            dmg.boxes = {bounds};
        }
        if (dmg.boxes.empty()) {
            p.kind = FramePlan::Kind::Same;
            return p;
        }
        p.kind = FramePlan::Kind::Boxes;
        p.boxes = std::move(dmg.boxes);
        p.from_copy = s;
        if (s < looks.size()) {
            stop_mirroring();
        } else if (!mirrors_) {  // the copy holds this very frame: it mirrors the target again
            copy_.clear();
            mirrors_ = true;
        }
        return p;
    }
    if (dmg.everything)
        p.kind = FramePlan::Kind::Whole;
    else if (dmg.boxes.empty())
        p.kind = FramePlan::Kind::Same;
    else {
        p.kind = FramePlan::Kind::Boxes;
        p.boxes = dmg.boxes;
    }
    if (!f.kept_copy) return p;
    if (!f.copy_follows) {  // the target moved on without the copy
        copy_lost();
        return p;
    }
    // The copy follows the target, so that it is ready when a fade or a veil starts.
    if (!mirrors_) {
        copy_.clear();
        mirrors_ = true;
        filled_ = 0;
    }
    // Only a frame that drew little takes its boxes and a band into the copy: one that drew much
    // is dear already, and the copy falls behind until the screen calms down.
    const bool calm = p.kind == FramePlan::Kind::Same ||
                      (p.kind == FramePlan::Kind::Boxes &&
                       static_cast<double>(area_of(p.boxes)) <= kFollowShare * static_cast<double>(bounds.area()));
    if (!calm) filled_ = 0;
    for (const Box& b : dmg.boxes) {
        const Box k = intersect(b, {bounds.x0, bounds.y0, bounds.x1, bounds.y0 + filled_});
        if (!k.empty()) p.keep.push_back(k);
    }
    if (filled_ < rows && calm) {
        const int to = std::min(rows, filled_ + kFillRows);
        p.keep.push_back({bounds.x0, bounds.y0 + filled_, bounds.x1, bounds.y0 + to});
        filled_ = to;
    }
    return p;
}

// Pixels touched, roughly, by the frame drawn whole against the frame from the copy brought up to
// date by these boxes: where a menu moves much under the fade, drawing its boxes, taking them into
// the copy and darkening the copy costs more than drawing it all over the black layer.
bool FramePlanner::cheaper_aside(const std::vector<DrawLook>& scene, const std::vector<Box>& boxes,
                                 const Box& bounds) {
    double whole = 0, aside = 0;
    for (std::size_t i = 0; i < scene.size(); ++i) {
        const Box d = intersect(scene[i].box, bounds);
        whole += static_cast<double>(d.area());
        for (const Box& b : boxes) aside += static_cast<double>(intersect(d, b).area());
    }
    const double a = static_cast<double>(bounds.area());
    whole += a;  // the black layer
    // each box cleared and taken into the copy; the copy blended in darkened
    aside += kBoxCost * static_cast<double>(area_of(boxes)) + kDarkenCost * a;
    return aside <= whole;
}

// A box copied in from the copy costs about what two layers of the scene drawn into it do: it
// pays where the scene under the box is deeper than that.
bool FramePlanner::worth_copying(const std::vector<DrawLook>& looks, std::size_t s, const std::vector<Box>& boxes,
                                 const Box& bounds) {
    double under = 0;
    for (std::size_t i = 0; i < s && i < looks.size(); ++i)
        for (const Box& b : boxes) under += static_cast<double>(intersect(intersect(looks[i].box, bounds), b).area());
    return under >= 2 * static_cast<double>(area_of(boxes));
}

bool FramePlanner::plan_aside(std::vector<DrawLook>& looks, const Frame& f, const Measure& measure,
                              std::size_t dimmer, std::size_t prev_dimmer, bool starts, bool moved_before,
                              FramePlan& out) {
    const Box& bounds = f.bounds;
    const int rows = bounds.y1 - bounds.y0;
    std::vector<DrawLook> scene(looks.begin(), looks.begin() + static_cast<std::ptrdiff_t>(dimmer));
    Damage dmg;
    if (filled_ > 0) {
        // The copy brought up to date by the boxes the scene changed in, and the rows it lacks.
        dmg = find_damage(copy_looks(), scene, measure, bounds);
        if (!dmg.everything && filled_ < rows) {
            dmg.boxes.push_back({bounds.x0, bounds.y0 + filled_, bounds.x1, bounds.y1});
            dmg.boxes = merge_boxes(dmg.boxes, 4, bounds);
            if (static_cast<double>(area_of(dmg.boxes)) > 0.6 * static_cast<double>(bounds.area())) {
                dmg.everything = true;
                dmg.boxes.clear();
            }
        }
    } else {
        dmg.everything = true;
    }
    // Filled now at the new screen's first darkened frame after the turn (it is drawn whole
    // anyway), else only if the scene changed little since the last frame, so that the frames
    // after bring the copy up to date for less than drawing it all: a scene that keeps changing
    // much is drawn under the black layer as before.
    if (dmg.everything && !(starts && after_turn_)) {
        if ((!starts && !moved_before) || fill_lost_) return false;
        std::vector<DrawLook> before(prev_.begin(),
                                     prev_.begin() + static_cast<std::ptrdiff_t>(std::min(prev_dimmer, prev_.size())));
        const Damage d = find_damage(before, scene, measure, bounds);
        if (d.everything || !cheaper_aside(scene, d.boxes, bounds)) return false;
    }
    if (dmg.everything) {
        for (std::size_t i = 0; i < scene.size(); ++i) scene[i].box = measure(i);
    } else if (static_cast<double>(area_of(dmg.boxes)) > kFollowShare * static_cast<double>(bounds.area()) ||
               !cheaper_aside(scene, dmg.boxes, bounds)) {
        return false;
    }
    for (std::size_t i = 0; i < looks.size(); ++i) looks[i].box = i < dimmer ? scene[i].box : measure(i);
    if (!f.exact_clip && !dmg.everything) widen_for_clip(dmg, looks, bounds);
    was_redraw_all_ = redraw_all_;
    out.kind = FramePlan::Kind::Aside;
    out.split = dimmer;
    out.dim = looks[dimmer].dim;
    out.fill = dmg.everything;
    out.scene_boxes = std::move(dmg.boxes);
    out.keep = out.fill ? std::vector<Box>{bounds} : out.scene_boxes;
    copy_ = std::move(scene);
    filled_ = rows;
    mirrors_ = false;
    return true;
}

void FramePlanner::shown(std::vector<DrawLook>& looks) {
    prev_.swap(looks);
    looks.clear();
}

void FramePlanner::widen_for_clip(Damage& dmg, const std::vector<DrawLook>& looks, const Box& bounds) {
    for (bool grew = true; grew && !dmg.everything;) {
        grew = false;
        for (Box& b : dmg.boxes)
            for (const DrawLook& l : looks) {
                if (!l.clip_shifts || !overlaps(l.box, b)) continue;
                const Box u = unite(b, intersect(l.box, bounds));
                if (u != b) {
                    b = u;
                    grew = true;
                }
            }
        if (grew) dmg.boxes = merge_boxes(dmg.boxes, dmg.boxes.size(), bounds);
        if (static_cast<double>(area_of(dmg.boxes)) > 0.6 * static_cast<double>(bounds.area())) {
            dmg.everything = true;
            dmg.boxes.clear();
        }
    }
}

}  // namespace eco
