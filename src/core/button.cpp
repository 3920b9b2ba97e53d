/*
 * Creates buttons, finds the one under the pointer and animates its scale. button_get_hover marks
 * a press by setting state 5; the next update turns that into a pulse and puts the state back to
 * 1. The same state and screenLevel fields also decide whether a button answers at all.
 */
#include "core/button.h"

#include <nlohmann/json.hpp>

#include "core/control.h"
#include "core/helpers.h"
#include "core/debug_text.h"

namespace eco {

oButton& create_button(oControl& c, double x, double y, const std::string& txt, int id, int sprite, int state,
                       double xscale) {
    oButton& b = c.world.create<oButton>();
    b.x = x;
    b.y = y;
    b.txt = txt;
    b.button = id;
    b.sprite_index = sprite;
    b.state = state;
    b.image_xscale = xscale;
    // A button belongs to the overlay if one is open when it is created, otherwise to the main
    // screen.
    b.screenLevel = (c.screenB != NONE) ? c.screenB : c.screenA;
    return b;
}

int button_get_hover(oControl& c) {
    Instance* hit = c.world.at_point(Kind::oButton, c.mx(), c.my());
    if (c.loading > 0) return NONE;
    if (c.screenB != NONE && c.counterB != 0) return NONE;
    if (!hit) return NONE;
    auto& b = static_cast<oButton&>(*hit);
    if (b.state == 0 || b.state == 4) return NONE;
    // While an overlay is open, buttons with a level below 9 do not answer.
    if (c.screenB != NONE && b.screenLevel < 9) return NONE;
    if (b.state == 1 && c.pressed()) {
        b.state = 5;
        c.audio.audio_play(snd_click);
    }
    // This is the instance's id, not the button number; hovered_button_id turns the one into the
    // other.
    return b.id;
}

oButton* find_button(oControl& c, int id) {
    oButton* found = nullptr;
    c.world.each<oButton>([&](oButton& b) {
        if (!found && b.button == id) found = &b;
    });
    return found;
}

void oButton::update(oControl&) {
    if (state == 5) {
        // The jump to 1.05 lasts one update; back in state 1, the scale then eases down to 1.
        scale = 1.05;
        state = 1;
    } else if (state == 4) {
        scale = ease_toward(scale, 0, 0.3);
    } else {
        scale = ease_toward(scale, 1, 0.3);
    }
}

void oButton::draw(oControl& c) {
    c.gfx.draw_set_text(0, 1, 1, c_orange);
    if (sprite_index >= 0)
        c.gfx.sprite_ext(sprite_index, 0, x, y, image_xscale * scale, scale, 0, state == 0 ? c_disabled : c_white, 1);
    if (!txt.empty()) c.gfx.text_transformed(x, y, txt, image_xscale * scale, scale, 0);
}

void oButton::debug_text(std::string& out) const {
    debug_line(out, "state", state);
    debug_line(out, "level", screenLevel);
    debug_line(out, "id", button);
    debug_line(out, "scale", scale);
}

void oButton::dump(nlohmann::json& j) const {
    j["button"] = button;
    j["state"] = state;
    j["screenLevel"] = screenLevel;
    j["scale"] = scale;
    j["txt"] = txt;
}

}  // namespace eco

namespace eco {
int hovered_button_id(oControl& c) {
    auto* b = c.world.find_as<oButton>(c.button_last_id);
    return b ? b->button : NONE;
}
}  // namespace eco
