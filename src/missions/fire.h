#pragma once
#include "core/instance.h"

namespace eco {

// One fire: three taps put it out, and left alone it grows back a life every two seconds.
struct oFire : Instance {
    static constexpr Kind KIND = Kind::oFire;
    int life = 3;
    int life_max = 3;
    double scale = 0;  // drawn size; the hit area stays full size
    double scale_to = 1;
    int lifespan_counter = 0;
    int addTimer = 0;  // wobble head start, so fires do not flicker in step

    explicit oFire(oControl& c);
    void update(oControl& c) override;
    void draw(oControl& c) override;
    void dump(nlohmann::json& j) const override;
    void debug_text(std::string& out) const override;
};

oFire& create_fire(oControl& c, double x, double y);
// One tap: a life less (never below 0) and the regrowth count starts over.
void douse_fire(oFire& f);

}  // namespace eco
