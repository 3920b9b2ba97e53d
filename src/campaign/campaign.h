#pragma once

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

inline int stage_kind(int index) { return ((index % 3) + 3) % 3; }  // 0..2
inline int stage_difficulty(int index) { return index / 3; }       // 0 easy, 1 medium, 2 hard

// Tables exist for the three continents only (0 Asia, 1 North America, 2 South America);
// anything else reads as Asia.
inline int continent_row(int continent) { return (continent == 1 || continent == 2) ? continent : 0; }
// The continent's own one of three pictures, in the order Asia, North America, South America.
inline int continent_sprite(int continent, int asia, int north_america, int south_america) {
    const int row = continent_row(continent);
    return row == 1 ? north_america : (row == 2 ? south_america : asia);
}
// The verb of a mission's goal ("EXTINGUISH", "RECYCLE"...), by continent and kind.
const char* goal_word(int continent, int kind);

}  // namespace eco
