#include <algorithm>
#include <cstdio>

#include "campaign/campaign.h"
#include "core/branches.h"
#include "core/button.h"
#include "core/button_ids.h"
#include "core/catalog.h"
#include "core/control.h"
#include "core/helpers.h"
#include "missions/mission.h"
#include "screens/stage.h"

// The pause overlay and the two result overlays over a frozen mission.
namespace eco {

namespace {

// Pop-in step of the result panels; returns p, which overshoots to about 1.1 and settles at 1.
double pop_in(oControl& c) {
    c.loadingB = std::min(c.loadingB + 1.0 / static_cast<int>(0.35 * FPS), 1.0);
    return ease_out_back(c.loadingB, 0, 1, 1);
}

struct PanelLook {
    double scale, alpha;
};

// One frame of a result panel's pop-in: the veil, the text style, and the panel's scale and the
// fade of its contents for this frame.
PanelLook result_panel_start(oControl& c, double full_scale) {
    const double p = pop_in(c);
    const double a = std::min(p, 1.0);
    c.gfx.draw_overlay(c_black, 0.7);
    c.gfx.draw_set_text(1, 1, 1, c_white);
    c.gfx.set_alpha(a);
    return {full_scale * p, a};
}

void to_mission_select(oControl& c) {
    c.screenA_to = screen::stageselect;
    stage_reset(c);
}

// Mission number, goal word, target and kind icon: the part both result panels share. `title_dy`
// is where the mission number sits below the centre.
void draw_result_texts(oControl& c, double S, double a, double title_dy) {
    char buf[32];
    std::snprintf(buf, sizeof buf, "MISSION %d", c.stage_selected + 1);
    c.gfx.text_transformed(960, 540 + title_dy * S, buf, S, S, 0);
    c.gfx.set_colour(c_orange);
    c.gfx.text_transformed(960, 540 + 145 * S, goal_word(c.continent, stage_kind(c.stage_selected)), 1, 1, 0);
    std::snprintf(buf, sizeof buf, "%.0f", c.stage_score_max);
    c.gfx.text_transformed(912, 540 + 240 * S, buf, 1.3, 1.3, 0);
    c.gfx.sprite_ext(stage_icon_sprite(c.continent), stage_kind(c.stage_selected), 1008, 540 + 240 * S - 12, 0.7, 0.7, 0, c_white, a);
}

}  // namespace

bool overlay_pause(oControl& c) {
    if (c.overlay_setup_frame()) {
        const double h = Catalog::global().sprite(spr_btn_empty_long).height;
        create_button(c, 960, 583.2 - 1.05 * h, "RESUME", btn::pause::resume, spr_btn_empty_long);
        create_button(c, 960, 583.2, "RESTART", btn::pause::restart, spr_btn_empty_long);
        create_button(c, 960, 583.2 + 1.05 * h, "QUIT", btn::pause::quit, spr_btn_empty_long);
    }
    c.gfx.draw_overlay(c_black, 0.7);
    c.gfx.sprite(spr_paused_bg, 0, 960, 540);

    if (c.pressed() && c.counterB == 0) {
        switch (hovered_button_id(c)) {
            case btn::pause::resume:
                c.paused = false;
                c.screenB = NONE;
                break;
            case btn::pause::restart: stage_reset(c); break;
            case btn::pause::quit: to_mission_select(c); break;
            default: break;
        }
    }
    return true;
}

bool overlay_failed(oControl& c) {
    if (c.overlay_setup_frame()) {
        create_button(c, 1750 - 210, 910, "", btn::failed::retry, spr_btn_replay);
        create_button(c, 140, 140, "", btn::failed::menu, spr_btn_hamburger);
        c.paused = true;
        c.loadingB = 0;
        c.audio.audio_restart(snd_lose);
    }
    const auto [S, a] = result_panel_start(c, 1.15);
    // The panel and its title are opaque from the start; only the texts and icons fade in.
    c.gfx.sprite_ext(spr_overlay_lose, 0, 960, 540, S, S, 0, c_white, 1);
    c.gfx.sprite_ext(spr_lose_missionfailed, 0, 960, 398, 0.8 * S, 0.8 * S, 0, c_white, 1);
    draw_result_texts(c, S, a, 58);
    c.gfx.sprite_ext(spr_tick_wrong, 0, 1080, 540 + 240 * S, 1, 1, 0, c_white, a);
    c.gfx.set_alpha(1);

    if (c.pressed() && c.counterB == 0) {
        switch (hovered_button_id(c)) {
            case btn::failed::retry: stage_reset(c); break;
            case btn::failed::menu: to_mission_select(c); break;
            default: break;
        }
    }
    return true;
}

bool overlay_complete(oControl& c) {
    if (c.overlay_setup_frame()) {
        create_button(c, 1750 - 210, 910, "", btn::complete::retry, spr_btn_replay);
        create_button(c, 1750, 910, "", btn::complete::next, spr_btn_further);
        stage_complete(c);
        c.paused = true;
        c.loadingB = 0;
        c.audio.audio_restart(snd_win);
    }
    const auto [S, a] = result_panel_start(c, 1.1);
    c.gfx.sprite_ext(spr_overlay_win, 0, 960, 540, S, S, 0, c_white, a);
    // the best result so far, which may be better than this win
    const int i = std::clamp(c.stage_selected, 0, 8);
    const int stars = std::clamp(c.star_list(continent_row(c.continent))[static_cast<std::size_t>(i)], 0, 3);
    c.gfx.sprite_ext(spr_star_win, stars, 960, 540, S, S, 0, c_white, a);
    draw_result_texts(c, S, a, 32);
    c.gfx.sprite_ext(spr_progress_icon, 1, 960 + 105, 540 + 240 * S + 24, 0.8, 0.8, 0, c_white, a);
    c.gfx.set_alpha(1);

    if (c.pressed() && c.counterB == 0) {
        switch (hovered_button_id(c)) {
            case btn::complete::next:
                c.stage_selected += 1;
                // after the last mission of a continent, back to mission select with it selected
                if (c.stage_selected >= 9) {
                    c.stage_selected = 8;
                    c.screenA_to = screen::stageselect;
                }
                stage_reset(c);
                break;
            case btn::complete::retry: stage_reset(c); break;
            default: break;
        }
    }
    return true;
}

}  // namespace eco
