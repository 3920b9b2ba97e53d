#pragma once
// oStage: one mission icon on the mission-select map.
#include "core/instance.h"

namespace eco {

struct oStage : Instance {
    static constexpr Kind KIND = Kind::oStage;
    int state = 1;  // 0 locked, 1 unlocked, 2 completed
    int type = 0;   // mission kind 0..2
    int mission = 0;  // number shown, index + 1
    int star = 0;
    double scale = 0;  // every icon pops in from nothing
    double scale_to = 1;

    void update(oControl& c) override;
    void draw(oControl& c) override;
    void dump(nlohmann::json& j) const override;
    void debug_text(std::string& out) const override;
};

void create_stage(oControl& c, double x, double y, int type = 0, int mission = 0, int state = 1, int star = 0);
// The icon whose hit circle holds the pointer and that is not locked, or NONE.
int get_stage_id(oControl& c);
// Stage icon picture of a continent (Asia for anything else).
int stage_icon_sprite(int continent);

}  // namespace eco
