/*
 * Places pictures in the world for hit tests and keeps the pools of instances. Point tests go
 * backwards, from world to picture pixels through to_local, while box tests go forwards through
 * local_bounds and bbox. World owns the instances in one pool per kind, with by_id_ as an index of
 * the live ones. Destruction has two steps: an instance is flagged dead and loses its id at once,
 * and compact frees it when no visit is running.
 */
#include "core/instance.h"

#include <algorithm>
#include <cmath>

#include "core/catalog.h"
#include "core/helpers.h"

namespace eco {

// The names must keep the order of Kind; Count or a value outside the enum gives "?".
const char* kind_name(Kind k) {
    static const char* names[] = {"oButton", "oStage", "oFire", "oTrash", "oCoral", "oShip", "oBullet", "oGame"};
    const int i = static_cast<int>(k);
    return (i >= 0 && i < KIND_COUNT) ? names[i] : "?";
}

int Instance::frame() const {
    const int n = Catalog::global().sprite(sprite_index).frames;
    const int f = static_cast<int>(std::floor(image_index));
    // The second remainder brings negative indexes into range: with 4 frames, -0.5 floors to -1,
    // -1 % 4 is -1, and adding 4 gives frame 3.
    return ((f % n) + n) % n;
}

namespace {

// Point in the picture's own pixels, undoing position, rotation and scale.
bool to_local(const Instance& in, double px, double py, double& lx, double& ly) {
    // A zero scale flattens the picture, so no world point leads back to a single pixel of it.
    if (in.image_xscale == 0 || in.image_yscale == 0) return false;
    double dx = px - in.x, dy = py - in.y;
    if (in.image_angle != 0) {
        const double a = degtorad(in.image_angle);
        // canvas y points down, so a counter-clockwise angle turns the other way in these coordinates
        const double c = std::cos(a), s = std::sin(a);
        // Inverse of the turn in bbox: at 90 degrees the local offset (10, 0) lies at (0, -10) in
        // the world, and this brings it back to (10, 0).
        const double rx = dx * c - dy * s;
        const double ry = dx * s + dy * c;
        dx = rx;
        dy = ry;
    }
    const SpriteInfo& sp = Catalog::global().sprite(in.sprite_index);
    lx = dx / in.image_xscale + sp.xorig;
    ly = dy / in.image_yscale + sp.yorig;
    return true;
}

Rect local_bounds(const Instance& in) {
    const SpriteInfo& sp = Catalog::global().sprite(in.sprite_index);
    const Collision& c = sp.collision;
    if (c.shape == Collision::Shape::Alpha) {
        // The mask may have fewer frames than the picture, so the frame number wraps around the
        // mask's own count.
        const MaskFrame& m = c.frames[static_cast<std::size_t>(in.frame()) % c.frames.size()];
        return {static_cast<double>(m.left), static_cast<double>(m.top), static_cast<double>(m.right),
                static_cast<double>(m.bottom)};
    }
    return {c.left, c.top, c.right, c.bottom};
}

}  // namespace

Rect Instance::bbox() const {
    if (sprite_index < 0) return {x, y, x, y};
    const SpriteInfo& sp = Catalog::global().sprite(sprite_index);
    const Rect lb = local_bounds(*this);
    // corners of the local box, to world
    const double xs[2] = {(lb.left - sp.xorig) * image_xscale, (lb.right - sp.xorig) * image_xscale};
    const double ys[2] = {(lb.top - sp.yorig) * image_yscale, (lb.bottom - sp.yorig) * image_yscale};
    const double a = degtorad(image_angle), c = std::cos(a), s = std::sin(a);
    // Starts inside out, so the first corner sets all four sides. Taking min and max also copes
    // with negative scales, which swap left and right.
    Rect r{1e300, 1e300, -1e300, -1e300};
    for (double cx : xs)
        for (double cy : ys) {
            const double wx = x + cx * c + cy * s;
            const double wy = y - cx * s + cy * c;
            r.left = std::min(r.left, wx);
            r.right = std::max(r.right, wx);
            r.top = std::min(r.top, wy);
            r.bottom = std::max(r.bottom, wy);
        }
    return r;
}

bool Instance::contains(double px, double py) const {
    if (!alive || sprite_index < 0) return false;
    double lx, ly;
    if (!to_local(*this, px, py, lx, ly)) return false;
    const Collision& c = Catalog::global().sprite(sprite_index).collision;
    switch (c.shape) {
        case Collision::Shape::Circle: {
            const double dx = lx - c.cx, dy = ly - c.cy;
            return dx * dx + dy * dy <= c.r * c.r;
        }
        case Collision::Shape::Alpha: {
            const MaskFrame& m = c.frames[static_cast<std::size_t>(frame()) % c.frames.size()];
            return m.at(lx, ly, c.cell);
        }
        case Collision::Shape::Rect:
        // Right and bottom edges are outside, so two areas side by side do not both hold a point
        // on their shared edge.
        default: return lx >= c.left && lx < c.right && ly >= c.top && ly < c.bottom;
    }
}

bool Instance::overlaps_circle(double cx, double cy, double r) const {
    if (!alive || sprite_index < 0) return false;
    const Collision& c = Catalog::global().sprite(sprite_index).collision;
    const bool plain = image_angle == 0;
    // Only an unturned circle with equal scales is still a circle around a simply scaled centre;
    // mirroring is fine, hence fabs. A radius of 10 at scale 2 against r = 5 hits up to a distance
    // of 25. Other cases fall back to the bounds, which can hit where contains would not.
    if (c.shape == Collision::Shape::Circle && plain && std::fabs(image_xscale) == std::fabs(image_yscale)) {
        const SpriteInfo& sp = Catalog::global().sprite(sprite_index);
        const double wx = x + (c.cx - sp.xorig) * image_xscale;
        const double wy = y + (c.cy - sp.yorig) * image_yscale;
        const double rr = c.r * std::fabs(image_xscale) + r;
        return point_distance(wx, wy, cx, cy) <= rr;
    }
    // Nearest point of the bounds to the circle's centre.
    const Rect b = bbox();
    const double nx = clamp(cx, b.left, b.right), ny = clamp(cy, b.top, b.bottom);
    return point_distance(nx, ny, cx, cy) <= r;
}

// Accepts the corners in either order. The comparisons are strict, so areas that merely touch do
// not overlap.
bool Instance::overlaps_rect(double l, double t, double r, double b) const {
    if (!alive || sprite_index < 0) return false;
    const Rect bb = bbox();
    return bb.left < std::max(l, r) && bb.right > std::min(l, r) && bb.top < std::max(t, b) &&
           bb.bottom > std::min(t, b);
}

// Outside a visit compact frees the instance before this returns, so the caller's reference is
// dead afterwards. During a visit the object stays in its pool, flagged, until the visit ends.
void World::destroy(Instance& inst) {
    if (!inst.alive) return;
    inst.alive = false;
    by_id_.erase(inst.id);
    compact();
}

void World::destroy_all(Kind k) {
    for (auto& p : pools_[static_cast<int>(k)])
        if (p->alive) {
            p->alive = false;
            by_id_.erase(p->id);
        }
    // Compacting once after the loop keeps the pool unchanged while it is walked.
    compact();
}

Instance* World::find(int id) const {
    auto it = by_id_.find(id);
    return it == by_id_.end() ? nullptr : it->second;
}

int World::count(Kind k) const {
    int n = 0;
    // Dead instances can linger in a pool during a visit, so its size is not the count.
    for (const auto& p : pools_[static_cast<int>(k)]) n += p->alive ? 1 : 0;
    return n;
}

int World::total() const { return static_cast<int>(by_id_.size()); }

void World::each_of(Kind k, const std::function<void(Instance&)>& f) {
    auto& pool = pools_[static_cast<int>(k)];
    // The size is fixed up front and the pool is indexed, not iterated, because f may create
    // instances and make the vector reallocate.
    const std::size_t n = pool.size();
    // A counter rather than a flag: with nested visits, only the end of the outermost one lets
    // compact run.
    ++iterating_;
    for (std::size_t i = 0; i < n; ++i)
        if (pool[i]->alive) f(*pool[i]);
    --iterating_;
    compact();
}

Instance* World::at_point(Kind k, double px, double py) const {
    const auto& pool = pools_[static_cast<int>(k)];
    // create appends and compact keeps the order, so walking backwards meets the newest instance
    // first.
    for (auto it = pool.rbegin(); it != pool.rend(); ++it)
        if ((*it)->alive && (*it)->contains(px, py)) return it->get();
    return nullptr;
}

bool World::any_in_circle(Kind k, double cx, double cy, double r) const {
    for (const auto& p : pools_[static_cast<int>(k)])
        if (p->alive && p->overlaps_circle(cx, cy, r)) return true;
    return false;
}

bool World::any_in_rect(Kind k, double l, double t, double r, double b) const {
    for (const auto& p : pools_[static_cast<int>(k)])
        if (p->alive && p->overlaps_rect(l, t, r, b)) return true;
    return false;
}

// The pointers are in creation order and not owned; one dangles once its instance is destroyed and
// compacted.
std::vector<Instance*> World::list_in_rect(Kind k, double l, double t, double r, double b) const {
    std::vector<Instance*> out;
    for (const auto& p : pools_[static_cast<int>(k)])
        if (p->alive && p->overlaps_rect(l, t, r, b)) out.push_back(p.get());
    return out;
}

void World::compact() {
    if (iterating_ > 0) return;
    for (auto& pool : pools_)
        pool.erase(std::remove_if(pool.begin(), pool.end(), [](const auto& p) { return !p->alive; }), pool.end());
}

}  // namespace eco
