#pragma once
// Entity instances: kinds with one handler each (create = constructor, update, draw),
// stable ids, and hit tests against a picture's collision area.
#include <array>
#include <functional>
#include <memory>
#include <string>
#include <nlohmann/json_fwd.hpp>
#include <unordered_map>
#include <vector>

#include "base/types.h"

namespace eco {

class oControl;

enum class Kind : int { oButton, oStage, oFire, oTrash, oCoral, oShip, oBullet, oGame, Count };
inline constexpr int KIND_COUNT = static_cast<int>(Kind::Count);
const char* kind_name(Kind k);

struct Rect {
    double left = 0, top = 0, right = 0, bottom = 0;
};

struct Instance {
    virtual ~Instance() = default;
    Kind kind = Kind::Count;
    int id = NONE;
    bool alive = true;
    double x = 0, y = 0;
    int sprite_index = -1;
    double image_index = 0;
    double image_xscale = 1, image_yscale = 1;
    double image_angle = 0;
    double image_alpha = 1;
    Color image_blend = c_white;

    // Own per-frame step; run by the world for kinds the platform steps.
    virtual void update(oControl&) {}
    virtual void draw(oControl&) {}
    // Fields named by the kind's rules, for the state dump.
    virtual void dump(nlohmann::json&) const {}
    // Debug overlay: appends a few lines of the kind's own fields; nothing appended, nothing drawn.
    virtual void debug_text(std::string&) const {}

    int frame() const;  // image_index as a whole frame of the picture
    // Collision area placed in the world (axis-aligned bounds).
    Rect bbox() const;
    bool contains(double px, double py) const;
    bool overlaps_circle(double cx, double cy, double r) const;
    bool overlaps_rect(double l, double t, double r, double b) const;
};

class World {
public:
    World() = default;
    World(const World&) = delete;
    World& operator=(const World&) = delete;

    template <class T, class... Args>
    T& create(Args&&... args) {
        auto p = std::make_unique<T>(std::forward<Args>(args)...);
        T& ref = *p;
        ref.kind = T::KIND;
        ref.id = next_id_++;
        by_id_[ref.id] = &ref;
        pools_[static_cast<int>(T::KIND)].push_back(std::move(p));
        return ref;
    }

    void destroy(Instance& inst);
    void destroy_all(Kind k);
    Instance* find(int id) const;
    template <class T>
    T* find_as(int id) const {
        Instance* p = find(id);
        return (p && p->kind == T::KIND) ? static_cast<T*>(p) : nullptr;
    }
    bool exists(int id) const { return find(id) != nullptr; }
    int count(Kind k) const;
    int total() const;

    // Visits live instances of a kind in creation order; instances made during the visit are
    // not visited, destroyed ones are skipped.
    template <class T, class F>
    void each(F&& f) {
        auto& pool = pools_[static_cast<int>(T::KIND)];
        const std::size_t n = pool.size();
        ++iterating_;
        for (std::size_t i = 0; i < n; ++i) {
            Instance* p = pool[i].get();
            if (p->alive) f(*static_cast<T*>(p));
        }
        --iterating_;
        compact();
    }
    void each_of(Kind k, const std::function<void(Instance&)>& f);

    // The instance of a kind whose collision area holds the point: the one made last wins,
    // as it is drawn on top.
    Instance* at_point(Kind k, double px, double py) const;
    bool any_in_circle(Kind k, double cx, double cy, double r) const;
    bool any_in_rect(Kind k, double l, double t, double r, double b) const;
    std::vector<Instance*> list_in_rect(Kind k, double l, double t, double r, double b) const;

    void compact();
    int next_id() const { return next_id_; }

private:
    std::array<std::vector<std::unique_ptr<Instance>>, KIND_COUNT> pools_;
    std::unordered_map<int, Instance*> by_id_;
    int next_id_ = 100001;
    int iterating_ = 0;
};

}  // namespace eco
