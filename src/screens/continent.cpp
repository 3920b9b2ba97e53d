#include <cmath>
#include <string>

#include "core/branches.h"
#include "core/button.h"
#include "core/button_ids.h"
#include "core/control.h"
#include "core/helpers.h"

namespace eco {

namespace {

constexpr int N = 7;        // cards on the ring
constexpr int H = N / 2;    // the centre slot
constexpr double B = 384;   // card spacing: a 2304-unit ring over N - 1 gaps
constexpr double kCardY = 842.4;
constexpr double kCardR = 140;
constexpr double kGlobeX = 960, kGlobeY = 388.8;
constexpr double kDx[kContinents] = {215, -292, -218};
constexpr double kDy[kContinents] = {-58, -84, 138};

double card_x(int i, double f) { return 960 - 1152 + wrap(B * (i + f), -B / 2, B * (N - 1) + B / 2); }
int card_slot(int i, int r) { return static_cast<int>(wrap(i + r, 0, N)); }

bool continent_open(const oControl& c, int i) { return i >= 0 && i < kContinents && c.status_list(i)[0] > 0; }

}  // namespace

bool screen_continent(oControl& c) {
    if (c.entry_frame()) {
        create_button(c, 150, 150, "", btn::continent::home, spr_btn_home);
        c.audio.audio_stop(music_gameplay);
        c.audio.audio_play(music_lobby, true);
        c.stage_selected = 0;
    }

    c.gfx.sprite_ext(spr_continents_base, 0, kGlobeX, kGlobeY, 1, 1, 0, c_white, 0.7);
    if (c.continent >= 0 && c.continent < kContinents) {
        const auto k = static_cast<std::size_t>(c.continent);
        c.gfx.sprite(spr_continents_overlay, c.continent, kGlobeX + kDx[k], kGlobeY + kDy[k]);
    }
    c.gfx.draw_set_text(1, 2, 1, c_white);
    // A name of two words goes on two lines: on one line it would reach past the map's left edge
    // (North America) or across the whole highlighted coast (South America).
    for (std::size_t j = 0; j < kContinents; ++j) {
        const double x = kGlobeX + kDx[j], y = kGlobeY + kDy[j] - 30;
        const std::string& name = c.continentNames[j];
        std::string two_lines;
        if (name.find(' ') != std::string::npos) {
            two_lines = name;
            two_lines[name.find(' ')] = '\n';
        }
        c.gfx.text_transformed(x + 20, y, two_lines.empty() ? name : two_lines, 0.75, 0.75, 0);
        const int done = c.status_list(static_cast<int>(j))[8] == 2 ? 1 : 0;
        c.gfx.sprite(spr_progress_icon, done, x + 80, y);
    }

    c.gfx.sprite(spr_bg_mapselection, 0, 0, 0);

    c.gfx.draw_set_text(1, 1, 1, c_white);
    const std::string heading = "CURRENT MISSION\n" + c.continentNames[static_cast<std::size_t>(c.continent)];
    c.gfx.text_transformed(960, 64.8, heading, 0.6, 0.6, 0);

    const double f = c.continent_from;
    // The rounded ring position, taken from `continent` so both agree even on a half step.
    const int r = N + H - c.continent;
    int hovered = NONE;
    for (int i = 0; i < N; ++i) {
        const double x = card_x(i, f);
        const bool centre = i == c.continent;
        const double s = centre ? 1.3 : 1;
        if (continent_open(c, i)) c.gfx.sprite_ext(spr_map_selection_unlocked, i, x, kCardY, s, s, 0, c_white, 1);
        else c.gfx.sprite_ext(spr_map_selection_locked, i, x, kCardY, s, s, 0, c_white, 1);
        if (centre && continent_open(c, i)) c.gfx.sprite_ext(spr_play_overlay, 0, x, 804.6, 0.85, 0.85, 0, c_white, 1);
        if (point_distance(c.mx(), c.my(), x, kCardY) <= kCardR) hovered = i;
        if (x > 0 && x < CANVAS_W) offer_target(c, TargetKind::Card, i, x, kCardY, kCardR);
        if (c.debug) {
            c.gfx.set_colour(c_white);
            c.gfx.circle(x, kCardY, kCardR, true);
            c.gfx.draw_set_text(4, 1, 1, c_white);
            c.gfx.text(x, kCardY + kCardR + 20, std::to_string(i) + " slot " + std::to_string(card_slot(i, r)));
        }
    }

    if (c.pressed() && c.screen_input_ok()) {
        if (hovered_button_id(c) == btn::continent::home) {
            c.screenA_to = screen::lobby;
        } else if (hovered != NONE) {
            // The centre card is entered only once the ring has come within half a step of its
            // target: a card that is just passing through the middle cannot be entered, so
            // `continent` cannot change between this press and mission select's entry frame.
            const bool settled = std::fabs(c.continent_to - c.continent_from) < 0.5;
            if (hovered == c.continent && continent_open(c, hovered)) {
                if (settled) {
                    c.screenA_to = screen::stageselect;
                    c.audio.audio_play(snd_spaceclick);
                }
            } else {
                c.continent_to -= card_slot(hovered, r) - H;
            }
        }
    }
    return true;
}

}  // namespace eco
