#pragma once
#include "base/types.h"

namespace eco {

// Screens, fade, overlay countdown, counters and the program-wide values every handler reads.
struct FrameState {
    // program-wide
    bool devmode = false;
    bool debug = false;
    long long current_step = 0;
    bool paused = false;
    int trash_selected = NONE;
    double audio_vol_sfx = 1;
    double audio_vol_music = 1;
    bool fullscreen = true;

    // screens
    int screenA = 0;
    int screenA_to = 0;
    int screenB = NONE;
    int screenB_to = NONE;
    int fadeMax = FPS / 4;
    int loading = FPS / 4;
    int counterB = FPS;
    int counterB_max = FPS;
    int cMax = FPS / 4;
    double loadingB = FPS / 4;  // frames in the fact and quiz overlays, pop-in progress 0..1 in the results
    int button_last_id = NONE;

    // counters
    double counterA = FPS / 4;
    double counterA_max = FPS / 4;
    double counterC = 3 * FPS;
    double counterC_max = 3 * FPS;
};

namespace screen {
inline constexpr int title = 0, lobby = 1, avatar = 2, name = 3, continent = 4, stageselect = 5, database = 6,
                     mission = 8;
}
namespace overlay {
inline constexpr int fact = 7, settings = 9, pause = 10, tutorial = 11, mission_fact = 12, quiz = 13, failed = 14,
                     complete = 15;
}

}  // namespace eco
