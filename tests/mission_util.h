#pragma once
// Straight onto the mission screen, without the menus: for the mission tests.
#include <algorithm>

#include "harness.h"

namespace eco::test {

// Requests mission `index` of `continent` and steps until its entry frame has run. The tutorial
// is moved past its last lesson so that no lesson overlay opens over the mission.
inline void enter_mission(Harness& h, int continent, int index, int status = 1) {
    oControl& c = h.c();
    c.tutorial_progress = c.tutorial_progress_last = 56;
    c.continent_from = c.continent_to = 3 - continent;
    c.stage_selected = index;
    c.status_list(continent)[static_cast<std::size_t>(index)] = status;
    c.screenA_to = screen::mission;
    for (int i = 0; i < 200 && c.screenA != screen::mission; ++i) h.step();
    h.step();  // the entry frame
}

}  // namespace eco::test
