#pragma once
#include <array>
#include <string>

#include "base/types.h"

namespace eco {

using StageList = std::array<int, 9>;
// Asia, North America, South America.
inline constexpr int kContinents = 3;
// Mini-games per continent: a mission's kind is its index mod kKinds, each at three difficulties.
inline constexpr int kKinds = 3;

struct CampaignState {
    // mission values
    double stage_timer = 60 * FPS, stage_timer_max = 60 * FPS;
    double stage_life = NONE, stage_life_max = NONE;
    double stage_score = 0, stage_score_max = 0;

    std::array<std::string, 7> continentNames{"ASIA", "NORTH AMERICA", "SOUTH AMERICA", "LOCKED",
                                              "LOCKED", "LOCKED", "LOCKED"};
    int continent = 0;
    double continent_from = 3, continent_to = 3;
    int stage_selected = 0;
    int stage_selected_id = NONE;
    double xPin = 0, yPin = 0, xPin_to = 0, yPin_to = 0;

    StageList stage_status_asia{1, 0, 0, 0, 0, 0, 0, 0, 0};
    StageList stage_status_na{};
    StageList stage_status_sa{};
    StageList star_progress_asia{};
    StageList star_progress_na{};
    StageList star_progress_sa{};

    // The save file. Blocked: the file on disk could not be read or kept aside, so it is never
    // written over. Failing: the last write failed; the next save tries again.
    bool save_blocked = false;
    bool save_failing = false;
    int save_notice_frames = 0;  // frames the "cannot save" notice stays on screen
    std::string save_notice;
    std::string save_last_record;  // what the file holds as far as this game knows

    // The lists themselves, not copies, so every write lands in the continent's own list.
    StageList& status_list(int c) { return c == 1 ? stage_status_na : (c == 2 ? stage_status_sa : stage_status_asia); }
    StageList& star_list(int c) { return c == 1 ? star_progress_na : (c == 2 ? star_progress_sa : star_progress_asia); }
    const StageList& status_list(int c) const {
        return c == 1 ? stage_status_na : (c == 2 ? stage_status_sa : stage_status_asia);
    }
    const StageList& star_list(int c) const {
        return c == 1 ? star_progress_na : (c == 2 ? star_progress_sa : star_progress_asia);
    }
    // A continent is finished when its ninth mission is won; all three finish the journey.
    bool continent_finished(int c) const { return status_list(c)[8] == 2; }
    bool journey_done() const {
        for (int c = 0; c < kContinents; ++c)
            if (!continent_finished(c)) return false;
        return true;
    }
};

}  // namespace eco
