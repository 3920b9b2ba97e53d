/*
 * Runs the settings overlay, with a slider and mute button for each of two volumes and, off
 * mobile, a fullscreen box. A press on a track only marks its row as selected; later frames move
 * that volume with the pointer until the release clears the mark. Volumes live in the control
 * object and are passed on to the audio as they change, while saving waits for the back button.
 */
#include <cmath>
#include <string>

#include "campaign/save.h"
#include "core/branches.h"
#include "core/button.h"
#include "core/button_ids.h"
#include "core/control.h"
#include "core/helpers.h"

namespace eco {

namespace {

constexpr double kTrackLeft = 672, kTrackW = 576;
constexpr double kRowY[2] = {444, 636};
// This puts the box centre at 1334.4 and its left edge at 1286.4, clear of the track's touch area,
// which ends at 1270.
constexpr double kBoxX = kTrackLeft + 1.15 * kTrackW;  // value box, right of the track
constexpr double kFullscreenY = 776;
constexpr double kHitMargin = 22;
const std::string kTenths[11] = {"0", "1", "2", "3", "4", "5", "6", "7", "8", "9", "10"};

// The reference lets the slider and the drawing share one stored value. Any row but 0 means music,
// so callers check the row first.
double& row_volume(oControl& c, int row) { return row == 0 ? c.audio_vol_sfx : c.audio_vol_music; }

void apply_volumes(oControl& c) {
    c.audio.volume_set_sfx(c.audio_vol_sfx);
    c.audio.volume_set_music(c.audio_vol_music);
}

// A mute button toggles between silent and full, wherever the slider stood.
void toggle_mute(double& v) { v = v > 0.5 ? 0 : 1; }

}  // namespace

bool overlay_settings(oControl& c) {
    if (c.overlay_setup_frame()) {
        create_button(c, 140, 940, "", btn::settings::back, spr_btn_back);
        create_button(c, 556.8, kRowY[0], "", btn::settings::sound, spr_btn_audio_sfx);
        create_button(c, 556.8, kRowY[1], "", btn::settings::music, spr_btn_audio_music);
    }

    c.gfx.draw_overlay(c_black, 0.7);
    c.gfx.draw_set_text(5, 1, 1, c_white);
    c.gfx.sprite(spr_bg_settings, 0, 960, 540);
    c.gfx.text(960, 210, "SETTING");

    for (int row = 0; row < 2; ++row) {
        const double y = kRowY[row];
        const double v = row_volume(c, row);
        c.gfx.sprite(spr_vol_bg, 0, 960, y);
        c.gfx.sprite(spr_vol_indicator, 0, kTrackLeft + kTrackW * v, y);
        offer_target(c, TargetKind::Slider, row, kTrackLeft + kTrackW * v, y, 48);
        c.gfx.set_colour(c_white);
        c.gfx.roundrect(kBoxX - 48, y - 48, kBoxX + 48, y + 48, 48);
        c.gfx.set_colour(c_black);
        // Halves go to the even digit, so 0.25 shows as 2. The clamp keeps the index inside the
        // table even if the stored volume is out of range.
        const int tenths = static_cast<int>(clamp(round_half_even(v * 10), 0, 10));
        c.gfx.text(kBoxX, y, kTenths[tenths]);
    }

    if (c.setting_selected == 0 || c.setting_selected == 1) {
        // Only the pointer's x counts, so a drag may wander off the row. At 960 the volume is 0.5,
        // and past either end it stays at 0 or 1.
        const double v = clamp((c.mx() - kTrackLeft) / kTrackW, 0, 1);
        double& vol = row_volume(c, c.setting_selected);
        // The audio is called only when the value moves, not on each frame of a still hold.
        if (v != vol) {
            vol = v;
            if (c.setting_selected == 0) c.audio.volume_set_sfx(vol);
            else c.audio.volume_set_music(vol);
        }
    }

    const bool mobile = os_mobile(c);
    if (!mobile) {
        c.gfx.set_colour(c_black);
        static constexpr const char* kLabel = "FULLSCREEN";
        c.gfx.text(kTrackLeft + c.gfx.string_width(kLabel) / 2, kFullscreenY, kLabel);
        c.gfx.set_colour(c_white);
        c.gfx.roundrect(kBoxX - 48, kFullscreenY - 48, kBoxX + 48, kFullscreenY + 48, 48);
        offer_target(c, TargetKind::Box, 0, kBoxX, kFullscreenY, 48);
        // What the window is: a --windowed start or a window manager may differ from the choice.
        if (c.platform.is_fullscreen()) c.gfx.sprite(spr_progress_icon, 1, kBoxX, kFullscreenY);
    }

    if (c.pressed() && c.counterB == 0) {
        const double mx = c.mx(), my = c.my();
        const int id = hovered_button_id(c);
        // Buttons come first; tracks and the fullscreen box are tested only when no button is
        // under the pointer.
        if (id != NONE) {
            if (id == btn::settings::back) {
                c.screenB = NONE;
                game_save_json(c);
            } else if (id == btn::settings::sound) {
                // A volume of 0.3 goes up to 1, and one of 0.7 drops to 0.
                toggle_mute(c.audio_vol_sfx);
            } else if (id == btn::settings::music) {
                toggle_mute(c.audio_vol_music);
            }
            apply_volumes(c);
        } else {
            bool on_row = false;
            for (int row = 0; row < 2 && !on_row; ++row) {
                // The margin of 22 lets a knob at either end be grabbed by its outer half. The
                // rows' touch bands, 396 to 492 and 588 to 684, do not overlap, so one press
                // selects at most one row.
                if (mx >= kTrackLeft - kHitMargin && mx <= kTrackLeft + kTrackW + kHitMargin &&
                    std::fabs(my - kRowY[row]) <= 48) {
                    on_row = true;
                    c.setting_selected = row;
                    c.audio.audio_play(snd_click);
                    apply_volumes(c);
                }
            }
            if (!on_row && !mobile && point_distance(mx, my, kBoxX, kFullscreenY) <= 64) {
                // The box turns what is shown: an unticked box asks for fullscreen, whatever was saved.
                c.fullscreen = !c.platform.is_fullscreen();
                c.platform.set_fullscreen(c.fullscreen);
            }
        }
    }
    // Checking the held state each frame, rather than waiting for a release event, ends the drag
    // wherever the pointer is.
    if (!c.held()) c.setting_selected = NONE;
    return true;
}

}  // namespace eco
