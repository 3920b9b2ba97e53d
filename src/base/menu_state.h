#pragma once
#include <array>
#include <string>
#include <vector>

#include "base/types.h"

namespace eco {

// Player, database, settings, drag scroller and typing fields of the menu screens.
struct MenuState {
    std::string player_name;
    int player_avatar = 1;
    std::vector<double> player_avatar_scale;  // one per avatar frame, set at start

    int db_continent_selected = NONE;
    int db_selected = NONE;
    int db_continent_selected_last = 0;
    double db_x = 0, db_y = 0;

    int setting_selected = NONE;

    // drag scroller, four channels
    int scroll_selected = NONE;
    std::array<double, 4> scroll_xy{}, scroll_xy_speed{}, scroll_xy_from{}, scroll_xy_to{}, scroll_xy_min{},
        scroll_xy_max{};

    bool is_typing = false;
    double keyboard_height = 0;
};

}  // namespace eco
