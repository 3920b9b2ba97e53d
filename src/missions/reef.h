#pragma once
#include "core/instance.h"

namespace eco {

// A coral on the sea floor, drifting left with the sea.
struct oCoral : Instance {
    static constexpr Kind KIND = Kind::oCoral;
    enum : int { dead = 0, endangered = 1, saved = 2, fresh = 4 };
    int state = fresh;
    int counter;  // grace once on the canvas
    double alphaDead = 0;
    double hsp = 0;
    int shotBy = NONE;  // the boat aiming at it or the net bomb falling on it

    explicit oCoral(oControl& c);
    bool can_be_saved() const { return (state == fresh || state == endangered) && shotBy == NONE; }
    void update(oControl& c) override;
    void draw(oControl& c) override;
    void dump(nlohmann::json& j) const override;
    void debug_text(std::string& out) const override;
};

// An illegal boat: past its target_x it picks an endangered coral and drops one net bomb on it.
struct oShip : Instance {
    static constexpr Kind KIND = Kind::oShip;
    int state = 1;  // 1 sailing, 0 chased away
    double hsp = 0;
    double alpha = 1;
    int bullet = 1;
    int target = NONE;
    double target_x;

    explicit oShip(oControl& c);
    void update(oControl& c) override;
    void draw(oControl& c) override;
    void dump(nlohmann::json& j) const override;
    void debug_text(std::string& out) const override;
};

// A net bomb falling from a boat on to its coral; landing always costs a heart.
struct oBullet : Instance {
    static constexpr Kind KIND = Kind::oBullet;
    double spd = 1;
    double dir = 0;
    double hsp = 0;
    int target = NONE;
    double scale = 0;

    explicit oBullet(oControl& c);
    void update(oControl& c) override;
    void draw(oControl& c) override;
    void dump(nlohmann::json& j) const override;
    void debug_text(std::string& out) const override;
};

oCoral& create_coral(oControl& c, double x, double y);
oShip& create_ship(oControl& c, double x, double y);
oBullet& create_bullet(oControl& c, const oShip& from, double speed = 1, double direction = 0, int target = NONE);

}  // namespace eco
