/*
 * Runs the mission-select screen frame by frame: map, continent name, icons, pin and preview panel
 * are drawn first, and the press is handled last. c.stage_selected, an index from 0, ties the
 * parts together; the icons carry the same value plus one as their mission number. Since drawing
 * comes before input, a new choice shows from the next frame. The icons are made from the status
 * and star lists whenever none exist, while the arrows read the status list live.
 */
#include <cmath>
#include <cstdio>

#include "campaign/campaign.h"
#include "core/branches.h"
#include "core/button.h"
#include "core/button_ids.h"
#include "core/catalog.h"
#include "core/control.h"
#include "core/helpers.h"
#include "screens/stage.h"

namespace eco {

namespace {

struct Pos {
    double x, y;
};

// Icon centres per continent, by mission index.
constexpr Pos kIconPos[kContinents][9] = {
    {{980, 340}, {795, 310}, {820, 550}, {605, 380}, {390, 470}, {165, 440}, {440, 680}, {630, 610}, {760, 790}},
    {{980, 330}, {820, 255}, {765, 500}, {615, 345}, {435, 435}, {260, 450}, {450, 635}, {670, 745}, {610, 600}},
    {{840, 360}, {670, 305}, {540, 500}, {460, 300}, {345, 515}, {705, 550}, {405, 745}, {750, 745}, {565, 805}},
};

constexpr const char* kDifficulty[3] = {"EASY", "MEDIUM", "HARD"};

constexpr double kPanelX = 1478.4, kPanelY = 540;
constexpr Color kOrange = rgb(0xD68A00);

int map_sprite(int continent) { return continent_info(continent).map; }

void draw_preview(oControl& c) {
    // An index outside 0 to 8 shows the first mission, so the lookups below stay inside their
    // tables.
    const int sel = (c.stage_selected >= 0 && c.stage_selected <= 8) ? c.stage_selected : 0;
    const int row = continent_row(c.continent);
    const int kind = stage_kind(sel);
    char buf[32];

    c.gfx.sprite(spr_stage_preview_overlay, 0, kPanelX, kPanelY);
    c.gfx.sprite(spr_star, c.star_list(c.continent)[static_cast<std::size_t>(sel)], kPanelX, 390);
    c.gfx.sprite_ext(stage_icon_sprite(c.continent), kind, kPanelX + 48, 592, 0.75, 0.75, 0, c_white, 1);

    c.gfx.draw_set_text(1, 1, 1, kOrange);
    c.gfx.text_transformed(kPanelX, 505, goal_word(row, kind), 0.75, 0.75, 0);
    std::snprintf(buf, sizeof buf, "%d", static_cast<int>(c.stage_score_max));
    c.gfx.text(kPanelX - 48, 592, buf);

    // A limit of 9999 seconds or more counts as no time limit and draws no clock.
    if (c.stage_timer_max < 9999.0 * FPS) {
        c.gfx.sprite(spr_clock, 0, kPanelX - 78, 700);
        const int t = static_cast<int>(c.stage_timer_max / FPS);
        const int m = t / 60, s = t % 60;
        // Digits are split one by one to keep the leading zeros: 150 seconds give m = 2 and s =
        // 30, shown as 02:30.
        std::snprintf(buf, sizeof buf, "%d%d:%d%d", (m / 10) % 10, m % 10, s / 10, s % 10);
        c.gfx.text(kPanelX + 48, 705, buf);
    } else if (c.stage_life_max <= 3) {
        c.gfx.sprite_ext(spr_heart, 0, kPanelX + 40, 705, 0.4, 0.4, 0, c_white, 1);
        c.gfx.text(kPanelX - 40, 705, "3");
    }

    c.gfx.set_colour(c_white);
    std::snprintf(buf, sizeof buf, "MISSION %d", sel + 1);
    c.gfx.text_transformed(kPanelX, 218, buf, 0.75, 0.75, 0);
    c.gfx.text_transformed(kPanelX, 261, kDifficulty[stage_difficulty(sel)], 0.7, 0.7, 0);
}

}  // namespace

bool screen_stageselect(oControl& c) {
    const double W = Catalog::global().sprite(spr_stage_preview_overlay).width;
    if (c.entry_frame()) {
        create_button(c, kPanelX, 831.6, "", btn::stageselect::play, spr_btn_play2);
        create_button(c, 150, 920, "", btn::stageselect::back, spr_btn_back);
        create_button(c, kPanelX + 0.4 * W, kPanelY, "", btn::stageselect::next, spr_btn_next);
        create_button(c, kPanelX - 0.4 * W, kPanelY, "", btn::stageselect::previous, spr_btn_back);
        stage_fill_info(c);
        c.audio.audio_stop(music_gameplay);
        c.audio.audio_play(music_lobby, true);
    }
    const int row = continent_row(c.continent);
    const StageList& status = c.status_list(c.continent);
    const StageList& stars = c.star_list(c.continent);

    const SpriteInfo& shade = Catalog::global().sprite(spr_screen_07);
    // One factor for both axes fits the width to the canvas and keeps the proportions.
    const double k = CANVAS_W / shade.width;
    c.gfx.sprite_ext(spr_screen_07, 0, 0, 0, k, k, 0, c_white, 0.3);
    c.gfx.sprite(map_sprite(c.continent), 0, 0, 0);

    const std::string& name = c.continentNames[static_cast<std::size_t>(c.continent)];
    c.gfx.draw_set_text(2, 0, 1, c_white);
    c.gfx.text_transformed(76.8, 118.8, name, 1.2, 1.2, 0);
    // string_width measures the text unscaled, so the width takes the same 1.2 the name is drawn
    // with.
    const double w = c.gfx.string_width(name) * 1.2;
    c.gfx.sprite(spr_progress_icon, status[8] == 2 ? 1 : 0, 76.8 + w + 72, 106.8);

    if (c.world.count(Kind::oStage) == 0) {
        for (int i = 0; i < 9; ++i) {
            const Pos p = kIconPos[row][i];
            const auto u = static_cast<std::size_t>(i);
            create_stage(c, p.x, p.y, i % 3, i + 1, status[u], stars[u]);
            if (i == c.stage_selected) {
                // The pin and its target start together on the chosen icon, so it does not travel
                // from an earlier place.
                c.xPin = c.xPin_to = p.x;
                c.yPin = c.yPin_to = p.y - 64;
            }
        }
    }
    int index = 0;
    oStage* selected = nullptr;
    c.world.each<oStage>([&](oStage& s) {
        s.draw(c);
        if (s.state != 0) offer_target(c, TargetKind::Icon, s.mission, s.x, s.y, 64);
        // Counting matches stage_selected only while the loop visits the icons in the order they
        // were made.
        if (index++ == c.stage_selected) selected = &s;
    });

    if (selected) {
        c.stage_selected_id = selected->id;
        c.xPin_to = selected->x;
        // The target swings 16 pixels up and down, a full swing in about 754 ms (2 pi times 120).
        c.yPin_to = selected->y - 64 + (reduced_motion(c) ? 0 : 16 * std::sin(c.time_since_start_ms() / 120));
        c.gfx.sprite(spr_stage_pinpoint, 0, c.xPin, c.yPin);
    }

    draw_preview(c);

    // Arrows hide at the ends only; a locked neighbour keeps its arrow, which then does nothing.
    c.world.each<oButton>([&](oButton& b) {
        // Hiding is worked out afresh each frame; without this reset an arrow hidden at one end
        // would stay hidden after the selection moves on. It touches each button in state 4, not
        // just the arrows.
        if (b.state == 4) b.state = 1;
    });
    const int last = c.world.count(Kind::oStage) - 1;
    if (c.stage_selected == 0) {
        if (oButton* b = find_button(c, btn::stageselect::previous)) b->state = 4;
    } else if (c.stage_selected >= last) {
        if (oButton* b = find_button(c, btn::stageselect::next)) b->state = 4;
    }

    if (c.pressed() && c.screen_input_ok()) {
        // An icon under the pointer takes the press before any button does.
        const int icon = get_stage_id(c);
        if (icon != NONE) {
            if (const oStage* s = c.world.find_as<oStage>(icon)) c.stage_selected = s->mission - 1;
        } else {
            switch (hovered_button_id(c)) {
                case btn::stageselect::play: c.screenA_to = screen::mission; break;
                case btn::stageselect::back: c.screenA_to = screen::continent; break;
                case btn::stageselect::next:
                    // The bound is tested first, so index 9 is never read; a status of 0 is locked
                    // and stops the move.
                    if (c.stage_selected < 8 && status[static_cast<std::size_t>(c.stage_selected + 1)] > 0)
                        ++c.stage_selected;
                    break;
                case btn::stageselect::previous:
                    if (c.stage_selected > 0 && status[static_cast<std::size_t>(c.stage_selected - 1)] > 0)
                        --c.stage_selected;
                    break;
                default: break;
            }
        }
        // Runs after any accepted press, even one that changed nothing.
        stage_fill_info(c);
    }
    return true;
}

}  // namespace eco
