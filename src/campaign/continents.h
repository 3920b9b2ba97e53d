#pragma once
// What the game knows of each continent, one row each: the pictures that belong to it and the
// short tag its files, clips and reports are named by. The rules' own tables (mission parameters,
// goal words, facts, quizzes, the save's keys) stay as the rules keep them, indexed the same way.
#include "base/campaign_state.h"

namespace eco {

struct ContinentRow {
    const char* tag;  // "asia", "na", "sa"
    int map;          // mission select's map
    int mission_bg;   // the missions' backgrounds, a frame per kind
    int stage_icon;   // mission select's icons
    int fact_bg;      // the fact pictures, a frame per fact
    int quiz_bg;      // the quiz's background
};

// Index 0 Asia, 1 North America, 2 South America; any other value reads as Asia.
const ContinentRow& continent_info(int continent);

// Tables exist for the continents only; anything else reads as Asia.
inline int continent_row(int continent) { return continent >= 0 && continent < kContinents ? continent : 0; }

// Winning a continent's last mission opens the next one's first; the last continent opens
// nothing (NONE).
inline int next_continent(int continent) {
    return continent >= 0 && continent + 1 < kContinents ? continent + 1 : NONE;
}

}  // namespace eco
