#pragma once
#include <array>

#include "base/campaign_state.h"
// The mission screen's shared pieces: what every mission block reads, the two level bars, and
// one block per continent and kind that the frame dispatches to.

namespace eco {

class oControl;

// One row per mission kind of a continent: what runs it, what it shows and what it needs.
struct MissionKind {
    const char* tag;             // "asia-fire": the bot's reports and the tour's names
    void (*block)(oControl&);    // runs once a frame inside the mission frame
    bool sea;                    // the scrolling sea behind it, not the continent's background
    const char* label;           // the header's word; nullptr: no header
    std::array<int, 2> preload;  // its own pictures beyond the background, decoded ahead; NONE: none
};
// Any continent or kind out of range reads as Asia's, or kind 0.
const MissionKind& mission_kind(int continent, int kind);

// A harder mission waits less: each difficulty step takes `cut` of the easy wait off (rounded
// half to even); the kinds differ only in the easy wait and the cut.
int shorter_per_difficulty(int frames, int difficulty, double cut);
double mission_pan_speed(const oControl& c);  // sea scroll, units per frame, from the difficulty

// Level bars, from stage_life / stage_life_max.
void draw_levelbar_centre(oControl& c);
void draw_levelbar_corner(oControl& c, int sprite);

// Opens the pause overlay wherever the pause button would: a mission on show with nothing over
// it. False elsewhere.
bool mission_pause(oControl& c);

// A press the mission blocks may act on: no overlay open and no button under the pointer.
bool mission_tap(const oControl& c);

// Mission blocks, one per continent and kind; each runs once a frame inside the mission frame.
void mission_fire(oControl& c);  // Asia kind 0 and North America kind 2
void mission_asia_trash(oControl& c);
void mission_asia_reef(oControl& c);
void mission_na_appliance(oControl& c);
void mission_na_pollution(oControl& c);
void mission_sa_mangrove(oControl& c);
void mission_sa_barricade(oControl& c);
void mission_sa_rescue(oControl& c);

}  // namespace eco
