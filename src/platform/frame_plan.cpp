#include "platform/frame_plan.h"

#include <algorithm>
#include <iterator>

namespace eco {

namespace {

long long area_of(const std::vector<Box>& boxes) {
    long long a = 0;
    for (const Box& b : boxes) a += b.area();
    return a;
}

}  // namespace

FramePlan FramePlanner::plan(std::vector<DrawLook>& looks, const Frame& f, const Measure& measure) {
    if (redraw_all_ || f.bounds != scene_bounds_) scene_ok_ = false;
    // While the last dimmer of the frame keeps changing its darkness (a fade, an overlay
    // dimming the screen as it opens), the scene is drawn aside and copied in darkened.
    std::size_t dimmer = looks.size();
    for (std::size_t i = looks.size(); i-- > 0;)
        if (looks[i].dim) {
            dimmer = i;
            break;
        }
    const int dim = dimmer < looks.size() ? looks[dimmer].dim : 0;
    const bool moving = dim != last_dim_;
    // A fade's first darkened frame (its first small step from clear, or the new screen's first
    // frame after the all-black turn) is drawn whole anyway: drawn aside instead, at about the
    // same cost, it spares the next frame the filling. A veil that appears at once at its full
    // darkness (an overlay's) stands still after, so it is left alone.
    const bool starts = dim && moving && last_dim_ == 0 && (dim <= kFadeFirstStep || after_turn_);
    const bool aside = dim_aside_ && f.kept_copy && dim && moving && (dim_moved_last_ || starts) &&
                       intersect(looks[dimmer].box, f.bounds) == f.bounds;
    last_dim_ = dim;
    if (!moving && !f.black_turn) after_turn_ = false;  // the darkness stands still: the fade is over
    dim_moved_last_ = moving;
    const std::size_t prev_dimmer = prev_dimmer_;
    prev_dimmer_ = dimmer;
    FramePlan p;
    if (aside && plan_aside(looks, f, measure, dimmer, prev_dimmer, starts, p)) {
        was_dimmed_last_ = dimmed_last_;
        was_redraw_all_ = redraw_all_;
        dimmed_last_ = true;
        redraw_all_ = false;
        return p;
    }
    return normal(looks, f, measure);
}

FramePlan FramePlanner::aside_failed(std::vector<DrawLook>& looks, const Frame& f, const Measure& measure) {
    scene_ok_ = false;
    dimmed_last_ = was_dimmed_last_;
    redraw_all_ = was_redraw_all_;
    return normal(looks, f, measure);
}

FramePlan FramePlanner::normal(std::vector<DrawLook>& looks, const Frame& f, const Measure& measure) {
    // Drawn into a texture, edges of lines and shapes may fall a row apart from the window's
    // own: once the darkness stands still, the window is drawn whole again.
    if (dimmed_last_) redraw_all_ = true;
    dimmed_last_ = false;
    scene_ok_ = false;
    FramePlan p;
    Damage dmg;
    if (redraw_all_) {
        for (std::size_t i = 0; i < looks.size(); ++i) looks[i].box = measure(i);
        dmg.everything = true;
    } else {
        dmg = find_damage(prev_, looks, measure, f.bounds);
        if (!f.exact_clip) widen_for_clip(dmg, looks, f.bounds);
    }
    redraw_all_ = false;
    if (dmg.everything)
        p.kind = FramePlan::Kind::Whole;
    else if (dmg.boxes.empty())
        p.kind = FramePlan::Kind::Same;
    else {
        p.kind = FramePlan::Kind::Boxes;
        p.boxes = std::move(dmg.boxes);
    }
    return p;
}

bool FramePlanner::plan_aside(std::vector<DrawLook>& looks, const Frame& f, const Measure& measure,
                              std::size_t dimmer, std::size_t prev_dimmer, bool starts, FramePlan& out) {
    const Box& bounds = f.bounds;
    // Worth it only while the scene beneath stands nearly still: the copy costs about what a
    // full-screen picture does, and each box the scene changed in is drawn twice over.
    const auto much = [&bounds](const Damage& d) {
        return d.everything || static_cast<double>(area_of(d.boxes)) > 0.15 * static_cast<double>(bounds.area());
    };
    // The scene beneath the dimmer, brought up to date as the window would be.
    std::vector<DrawLook> scene(looks.begin(), looks.begin() + static_cast<std::ptrdiff_t>(dimmer));
    Damage dmg;
    if (scene_ok_) {
        dmg = find_damage(scene_looks_, scene, measure, bounds);
        if (much(dmg)) {
            scene_ok_ = false;
            return false;
        }
    } else if (starts) {
        for (std::size_t i = 0; i < scene.size(); ++i) scene[i].box = measure(i);
        dmg.everything = true;
    } else {
        // Not drawn aside yet: drawn so if it changed little since the last frame.
        std::vector<DrawLook> before(prev_.begin(),
                                     prev_.begin() + static_cast<std::ptrdiff_t>(std::min(prev_dimmer, prev_.size())));
        if (much(find_damage(before, scene, measure, bounds))) return false;
        dmg.everything = true;
    }
    for (std::size_t i = 0; i < looks.size(); ++i) looks[i].box = i < dimmer ? scene[i].box : measure(i);
    if (!f.exact_clip && !dmg.everything) widen_for_clip(dmg, looks, bounds);
    out.kind = FramePlan::Kind::Aside;
    out.split = dimmer;
    out.dim = looks[dimmer].dim;
    out.fill = dmg.everything;
    out.scene_boxes = std::move(dmg.boxes);
    scene_looks_ = std::move(scene);
    scene_ok_ = true;
    scene_bounds_ = bounds;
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
