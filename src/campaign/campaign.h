#pragma once

#include "campaign/continents.h"

namespace eco {

class oControl;

struct StageParams {
    int time_s;
    int life;
    int target;
};
// Parameters of mission index 0..8 of a continent (any continent other than 1 or 2 is Asia).
StageParams stage_params(int continent, int index);

void stage_fill_info(oControl& c);
int calculate_star(oControl& c);
// Marks the current mission won: completed, successor unlocked, best stars, next continent, save.
void stage_complete(oControl& c);
void stage_reset(oControl& c);

inline int stage_kind(int index) { return ((index % kKinds) + kKinds) % kKinds; }  // 0..kKinds-1
inline int stage_difficulty(int index) { return index / 3; }       // 0 easy, 1 medium, 2 hard

// The verb of a mission's goal ("EXTINGUISH", "RECYCLE"...), by continent and kind.
const char* goal_word(int continent, int kind);

}  // namespace eco
