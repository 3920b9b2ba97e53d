/*
 * Draws the lobby and turns presses on its three buttons into the settings overlay or a change of
 * screen, but while the player has no name it only steers a first run through the tutorial to the
 * avatar screen.
 */
#include "core/branches.h"
#include "core/button.h"
#include "core/button_ids.h"
#include "core/catalog.h"
#include "core/control.h"
#include "core/helpers.h"
#include "tutorial/tutorial.h"

namespace eco {

bool screen_lobby(oControl& c) {
    if (c.entry_frame()) {
        c.audio.audio_stop(music_mainmenu);
        c.audio.audio_play(music_lobby, true);
        for (int s : {spr_bg_lobby, spr_character_tovaki, spr_character_main}) c.platform.preload_sprite(s);
    }
    // This path returns before the buttons are made, and they are made only on an entry frame with
    // a name set, so the lobby has to be entered again once the name exists.
    if (c.player_name.empty()) {
        // First run: the introduction, then on to making a captain.
        if (c.tutorial_progress == NONE) {
            c.screenB = overlay::tutorial;
            c.tutorial_progress = 1;
        } else if (c.screenB == NONE) {
            c.screenA_to = screen::avatar;
        }
        return true;
    }
    const SpriteInfo& bg = Catalog::global().sprite(spr_bg_lobby);
    const double k = CANVAS_W / bg.width;
    c.gfx.sprite_ext(spr_bg_lobby, 0, 0, 0, k, k, 0, c_white, 1);
    if (c.entry_frame()) {
        create_button(c, 140, 140, "", btn::lobby::settings, spr_btn_settings);
        create_button(c, 1556, 930, "", btn::lobby::continents, spr_btn_globe);
        create_button(c, 1770, 930, "", btn::lobby::database, spr_btn_exclamation);
        c.counterA = FPS;
    }
    draw_tutorial(c, 0);
    // With counterA at 20 both characters stand 100 units left of their resting place; at 0 they
    // have arrived. Easing comes after drawing, so the entry frame shows the full offset.
    const double slide = 5 * c.counterA;
    c.gfx.sprite(spr_character_tovaki, 0, 537.6 - slide, 1080 + 10);
    c.gfx.sprite(spr_character_main, c.player_avatar, 537.6 + 360 - slide, 1080 - 20);
    c.counterA = ease_toward(c.counterA, 0, 0.1);

    if (c.pressed() && c.screen_input_ok()) {
        switch (hovered_button_id(c)) {
            case btn::lobby::settings: c.screenB = overlay::settings; break;
            case btn::lobby::continents: c.screenA_to = screen::continent; break;
            case btn::lobby::database: c.screenA_to = screen::database; break;
            default: break;
        }
    }
    return true;
}

}  // namespace eco
