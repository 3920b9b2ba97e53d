#pragma once
#include "core/instance.h"

namespace eco {

// A thing the player taps several times until it is done: a polluted cloud (type 0) that glides
// to its place in the sky and fades a step per tap, or a seed crop (type 1) that grows a step per
// tap. The missions lower `clicks`; the entity only eases itself toward what `clicks` asks for.
// It steps every frame, paused or not. Hit area: the outline (alpha mask) of the full-size picture
// at its current frame; the drawn `scale` and `alpha` never change it.
struct oGame : Instance {
    static constexpr Kind KIND = Kind::oGame;
    static constexpr int TYPE_CLOUD = 0;
    static constexpr int TYPE_CROP = 1;

    int type = NONE;
    int clicks = 3;  // taps left; 0 means done
    int clicksMax = 3;
    double xTo = 0, yTo = 0;
    double scale = 1, scaleTo = 1;
    double alpha = 1, alphaTo = 1;

    oGame(double x0, double y0);
    void update(oControl& c) override;
    void draw(oControl& c) override;
    void dump(nlohmann::json& j) const override;
    void debug_text(std::string& out) const override;
};

oGame& create_game_object(oControl& c, double x, double y, int type);
// Per-type set-up; does nothing for a null target or an unknown type.
oGame* game_object_fill_info(oControl& c, oGame* target, int type);
// The tap target under a point, or nullptr. Of several, the one made last (drawn on top).
oGame* game_object_at(oControl& c, double x, double y);

}  // namespace eco
