/*
 * Shows the title screen and turns a press into a move to the lobby or a request to end the
 * program. Entry creates the two buttons, changes the music and asks for the pictures ahead; after
 * that each call draws and then reads input. The play button and the sign both lead to the lobby.
 */
#include "core/branches.h"
#include "core/button.h"
#include "core/button_ids.h"
#include "core/catalog.h"
#include "core/control.h"
#include "core/helpers.h"

namespace eco {

std::vector<int> title_sprites() {
    return {spr_bg_title, spr_title_logo, spr_taptoplay, spr_btn_play, spr_btn_exit};
}

bool screen_title(oControl& c) {
    if (c.entry_frame()) {
        create_button(c, 960, 723.6, "", btn::title::play, spr_btn_play);
        create_button(c, 1785.6, 129.6, "", btn::title::exit, spr_btn_exit);
        c.audio.audio_stop(music_lobby);
        c.audio.audio_play(music_mainmenu, true);
        for (int s : title_sprites()) c.platform.preload_sprite(s);
    }
    c.gfx.sprite(spr_bg_title, 0, 0, 0);
    // the rocking logo and the bobbing sign hold still for a player who asked for less motion
    const double t = reduced_motion(c) ? 0 : c.time_since_start_ms() / 1000.0;
    const double tilt = sine_between(t, 2, -2, 2);
    // One offset moves the logo and the sign together.
    const double bob = sine_wave(t, 1, 8, 0);
    c.gfx.sprite_ext(spr_title_logo, 0, 873.6, 324 + bob, 0.87, 0.87, tilt, c_white, 1);
    c.gfx.sprite(spr_taptoplay, 0, 960, 972 + bob);

    {
        const SpriteInfo& sign = Catalog::global().sprite(spr_taptoplay);
        offer_box(c, TargetKind::Next, 0, 960, 972, sign.width / 2, sign.height / 2);
    }
    if (c.pressed() && c.screen_input_ok()) {
        const int id = hovered_button_id(c);
        if (id == btn::title::play) {
            c.screenA_to = screen::lobby;
        } else if (id == btn::title::exit) {
            c.platform.request_end();
        } else if (c.button_last_id == NONE) {
            // The sign counts only when no button took the press. Its box is centred on 972,
            // without the bob, so the area to tap holds still while the picture moves.
            const SpriteInfo& s = Catalog::global().sprite(spr_taptoplay);
            if (std::abs(c.mx() - 960) <= s.width / 2 && std::abs(c.my() - 972) <= s.height / 2)
                c.screenA_to = screen::lobby;
        }
    }
    return true;
}

}  // namespace eco
