#pragma once
#include "core/instance.h"

namespace eco {

// A piece of trash on the conveyor; its kind (frame mod 3) names the bin it belongs in.
struct oTrash : Instance {
    static constexpr Kind KIND = Kind::oTrash;
    double hsp = 2;
    double vsp = 0;  // downward positive, at most 32
    int state = 1;   // 1 on the belt, 0 dropped into the black bin
    double scale = 0;
    int lifespan;  // frames a dropped piece lies in the black bin before it costs a heart
    double yFloor = 0;

    explicit oTrash(oControl& c);
    int trash_kind() const { return frame() % 3; }
    void update(oControl& c) override;
    void draw(oControl& c) override;
    void dump(nlohmann::json& j) const override;
    void debug_text(std::string& out) const override;
};

oTrash& create_trash(oControl& c, double x, double y);

// Sorting bin i of the row above the conveyor.
int trash_bin_count();
Vec2 trash_bin_position(int i);

}  // namespace eco
