#include <cmath>

#include "core/branches.h"
#include "core/button.h"
#include "core/button_ids.h"
#include "core/catalog.h"
#include "core/control.h"
#include "campaign/save.h"
#include "core/helpers.h"
#include "core/utf8.h"
#include "screens/text_input.h"

namespace eco {

namespace {

constexpr int kFont = 5;
constexpr double kFieldX = 960, kFieldY = 885.6, kFieldW = 1000, kFieldH = 150;
constexpr double kBarH = 150;
constexpr double kMaxNameWidth = 600;  // floor(1000 * 0.6): room left for the caret and margins

bool keyboard_bar_shown(const oControl& c) { return c.is_typing && c.keyboard_height > 0; }

void stop_typing(oControl& c) {
    c.is_typing = false;
    c.platform.virtual_keyboard_hide();
}

// Name and caret: the name stays centred on its own width, and the caret, the text "|" in the
// name's colour, hangs at its end. The caret's font is the speech font, whose bar reaches well
// above and below the capitals: in the name's own font it matches an I, and "ROBIN" read "ROBINI".
constexpr int kCaretFont = 3;
constexpr double kCaretScale = 1.25;

void draw_name(oControl& c, double y, bool caret) {
    const double w = c.gfx.string_width(c.player_name);
    const double left = kFieldX - w / 2;
    c.gfx.text(left, y, c.player_name);
    if (!caret) return;
    c.gfx.set_font(kCaretFont);
    c.gfx.text_transformed(left + w, y, "|", kCaretScale, kCaretScale, 0);
    c.gfx.set_font(kFont);
}

// What the field keeps of the typed text; only looked at when the text changed.
void apply_buffer_rules(oControl& c) {
    std::string& buf = c.platform.keyboard_string();
    if (buf == c.player_name && !c.entry_frame()) return;
    std::string clean = clean_name_text(buf, [&](std::uint32_t cp) { return c.platform.font_has_glyph(kFont, cp); });
    if (clean != buf) buf = std::move(clean);
    c.gfx.set_font(kFont);
    const double w = c.gfx.string_width(buf);
    // Refuse the whole change when it grows the name too wide; a name that is already too wide
    // (from an old save) may still shrink, or it could never be edited again.
    if (w > kMaxNameWidth && w >= c.gfx.string_width(c.player_name)) buf = c.player_name;
    c.player_name = buf;
}

}  // namespace

bool screen_name(oControl& c) {
    if (c.entry_frame()) {
        create_button(c, 1689.6, 885.6, "", btn::name::done, spr_btn_correct);
        create_button(c, 230.4, 885.6, "", btn::name::back, spr_btn_back_large);
        c.platform.keyboard_string() = c.player_name;
        c.is_typing = true;
    }

    const SpriteInfo& bg = Catalog::global().sprite(spr_bg_creation);
    const double k = CANVAS_W / bg.width;
    c.gfx.sprite_ext(spr_bg_creation, 0, 0, 0, k, k, 0, c_white, 1);
    c.gfx.draw_set_text(kFont, 0, 1, c_white);

    c.gfx.sprite_ext(spr_avatar_player, c.player_avatar, 960, 388.8, 1.1, 1.1, 0, c_white, 1);

    static constexpr const char* kPrompt = "ENTER YOUR NAME";
    const double pw = c.gfx.string_width(kPrompt) * 0.9;
    c.gfx.text_transformed(960 - pw / 2, 738.8, kPrompt, 0.9, 0.9, 0);

    c.gfx.set_colour(rgb(0x0D0D2A));
    c.gfx.rect(kFieldX - kFieldW / 2, kFieldY - kFieldH / 2, kFieldX + kFieldW / 2, kFieldY + kFieldH / 2);
    c.gfx.set_colour(c_white);

    const bool caret = c.is_typing && static_cast<long long>(std::floor(c.time_since_start_ms() / 500)) % 2 == 0;
    draw_name(c, kFieldY, caret);

    if (keyboard_bar_shown(c)) {
        c.gfx.rect(0, 0, CANVAS_W, kBarH);
        c.gfx.set_colour(rgb(0xC0C0C0));
        c.gfx.set_alpha(0.1);
        c.gfx.rect(CANVAS_W - kBarH, 0, CANVAS_W, kBarH);
        c.gfx.set_alpha(1);
        c.gfx.set_colour(c_black);
        draw_name(c, kBarH / 2, caret);
        c.gfx.set_halign(1);
        c.gfx.text(CANVAS_W - kBarH / 2, kBarH / 2, "OK");
        c.gfx.draw_set_text(kFont, 0, 1, c_white);
        if (c.in().key_pressed[static_cast<int>(Key::Enter)]) stop_typing(c);
    }

    if (!c.is_typing) offer_target(c, TargetKind::Field, 0, kFieldX, kFieldY, kFieldW / 2);
    if (keyboard_bar_shown(c)) offer_target(c, TargetKind::Next, 0, CANVAS_W - kBarH / 2, kBarH / 2, kBarH / 2);
    if (c.pressed() && c.screen_input_ok()) {
        const double mx = c.mx(), my = c.my();
        const int id = hovered_button_id(c);
        if (id == btn::name::done) {
            const std::string cleaned = string_remove_badspaces(c.player_name);
            c.log("|" + cleaned + "|");
            if (!cleaned.empty()) {
                c.screenA_to = screen::lobby;
                game_save_name(c);  // a confirmed captain outlives closing the game in the lobby
                c.platform.virtual_keyboard_hide();  // no system keyboard over the lobby
            }
        } else if (id == btn::name::back) {
            c.screenA_to = screen::avatar;
            c.platform.virtual_keyboard_hide();
        } else if (keyboard_bar_shown(c) && my >= 0 && my <= kBarH) {
            if (mx >= CANVAS_W - kBarH && mx <= CANVAS_W) stop_typing(c);
        } else if (std::fabs(mx - kFieldX) <= kFieldW / 2 && std::fabs(my - kFieldY) <= kFieldH / 2) {
            c.is_typing = true;
            c.platform.virtual_keyboard_show();
        } else {
            stop_typing(c);
        }
    }

    apply_buffer_rules(c);
    return true;
}

void fit_loaded_name(oControl& c) {
    // A name from the save file meets the same rules as a typed one: its characters, then its
    // width, cut a character at a time from the end.
    std::string name =
        clean_name_text(c.player_name, [&](std::uint32_t cp) { return c.platform.font_has_glyph(kFont, cp); });
    c.gfx.set_font(kFont);
    while (!name.empty() && c.gfx.string_width(name) > kMaxNameWidth) utf8::pop_back(name);
    c.gfx.draw_set_text();
    // What is left may be spaces only, a name the tick button would not take.
    if (string_remove_badspaces(name).empty()) name.clear();
    if (name == c.player_name) return;
    c.log("save file: the name was cut to what the name screen allows");
    c.player_name = std::move(name);
}

void init_typing(oControl& c) {
    c.is_typing = false;
    c.keyboard_height = 0;
}

void keyboard_notification(oControl& c, double height) { c.keyboard_height = height; }

}  // namespace eco
