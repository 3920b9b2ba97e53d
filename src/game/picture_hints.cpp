#include "game/picture_hints.h"

#include "campaign/campaign.h"
#include "core/branches.h"
#include "core/control.h"
#include "missions/mission.h"
#include "tutorial/trivia.h"
#include "tutorial/tutorial.h"

namespace eco {

namespace {
int continent_of(const oControl& c) { return continent_row(c.continent); }

void hint_stageselect(oControl& c) {
    for (int s : {continent_info(c.continent).map, int{spr_screen_07}, int{spr_stage_preview_overlay}}) c.platform.preload_sprite(s);
}
}  // namespace

void hint_screen_pictures(oControl& c, int screen_id) {
    Platform& p = c.platform;
    switch (screen_id) {
        case screen::title:
            for (int s : title_sprites()) p.preload_sprite(s);
            break;
        case screen::lobby:
            // the settings are one press away
            for (int s : {spr_bg_lobby, spr_character_tovaki, spr_character_main, spr_bg_settings}) p.preload_sprite(s);
            // a first run opens the introduction there
            if (c.player_name.empty() && c.tutorial_progress == NONE) hint_lesson_pictures(p, 1);
            break;
        case screen::avatar:
        case screen::name: p.preload_sprite(spr_bg_creation); break;
        case screen::continent:
            for (int s : {spr_bg_mapselection, spr_continents_base, spr_screen_07, spr_stage_preview_overlay})
                p.preload_sprite(s);
            // the mission select of any continent is one press away
            for (int k = 0; k < kContinents; ++k) p.preload_sprite(continent_info(k).map);
            break;
        case screen::stageselect:
            hint_stageselect(c);
            // its lesson may move on (or back) as it opens
            if (c.tutorial_progress != NONE) hint_lesson_pictures(p, stageselect_lesson_step(c));
            break;
        case screen::database: p.preload_sprite(spr_bg_database); break;
        case screen::mission: hint_mission_pictures(c); break;
        default: break;
    }
    hint_tutorial_pictures(c);
}

namespace {
// The backgrounds of one mission of a continent.
void hint_mission_scene(Platform& p, int cont, int index) {
    const int kind = stage_kind(index);
    p.preload_sprite(continent_info(cont).mission_bg, kind);  // the frame of its kind
    for (int s : mission_kind(cont, kind).preload)
        if (s != NONE) p.preload_sprite(s);
}
}  // namespace

void hint_mission_pictures(oControl& c) {
    Platform& p = c.platform;
    const int cont = continent_of(c);
    hint_mission_scene(p, cont, c.stage_selected);
    // a lesson may open on the mission's first frame: its pictures before what comes after a win
    hint_tutorial_pictures(c);
    // "further" on the result panel starts the next mission without a fade
    if (c.stage_selected >= 0 && c.stage_selected < 8) hint_mission_scene(p, cont, c.stage_selected + 1);
    for (int s : {spr_header, spr_paused_bg, spr_overlay_win, spr_overlay_lose, spr_star_win}) p.preload_sprite(s);
    // The pause menu, a lost mission and the last one won go back to mission select in a cut,
    // with no fade to decode it in.
    if (c.screenB == overlay::pause || c.screenB == overlay::failed ||
        (c.screenB == overlay::complete && c.stage_selected >= 8))
        hint_stageselect(c);
    if (c.stage_selected >= 0 && c.stage_selected <= 8) {
        const int fact = get_trivia_fact()[static_cast<std::size_t>(cont)][static_cast<std::size_t>(c.stage_selected)];
        if (fact != NONE) p.preload_sprite(continent_info(cont).fact_bg, fact);
        const int quiz = quiz_question_sprite(cont, c.stage_selected);
        if (quiz != NONE) {
            p.preload_sprite(continent_info(cont).quiz_bg);
            p.preload_sprite(quiz);
            p.preload_sprite(quiz_answer_sprite(cont, c.stage_selected));
        }
    }
}

}  // namespace eco
