/*
 * Runs one frame of a mission, whatever its kind. A table gives the block function for a continent
 * and kind; the frame draws the background and header, calls that block, tests for win or loss,
 * draws the clock and then advances the counters. Block and frame share their state through
 * oControl: the block changes score and life, and the frame turns those into an overlay. The block
 * has to run before the test so that its changes count on the same frame, and the counters move
 * last, so a block meets counterA at 0 on the entry frame.
 */
#include "missions/mission.h"

#include <cstdio>
#include <string>

#include "campaign/campaign.h"
#include "core/branches.h"
#include "core/button.h"
#include "core/button_ids.h"
#include "core/catalog.h"
#include "core/control.h"
#include "core/helpers.h"

namespace eco {

namespace {

// By continent, then kind.
const MissionKind kRows[kContinents][kKinds] = {
    {{"asia-fire", mission_fire, false, "FIRE EXTINGUISHED", {NONE, NONE}},
     {"asia-trash", mission_asia_trash, false, "TRASH LEFT", {NONE, NONE}},
     {"asia-reef", mission_asia_reef, true, "CORAL COUNTED", {NONE, NONE}}},
    {{"na-appliances", mission_na_appliance, false, nullptr, {NONE, NONE}},
     {"na-pollution", mission_na_pollution, false, nullptr, {spr_bg_na_g3, NONE}},
     {"na-fire", mission_fire, false, "FIRE EXTINGUISHED", {NONE, NONE}}},
    {{"sa-mangrove", mission_sa_mangrove, false, nullptr, {spr_bg_sa_g1, NONE}},
     {"sa-barricade", mission_sa_barricade, false, nullptr, {spr_bg_game_sa_g2_overlay, NONE}},
     // the rescue's animals, too big for a page
     {"sa-rescue", mission_sa_rescue, false, "ANIMALS RESCUED", {spr_animal, NONE}}},
};

}  // namespace

const MissionKind& mission_kind(int continent, int kind) {
    return kRows[continent_row(continent)][kind >= 0 && kind < kKinds ? kind : 0];
}

namespace {

void draw_background(oControl& c, const MissionKind& row) {
    if (row.sea) {
        // Two copies make a seamless strip; it follows current_step, so it stands still while paused.
        const double pan = mission_pan_speed(c);
        // The copies stay 1920 apart. With a pan of 2 at step 1000 the shift is 2000, so the first
        // copy wraps to 1840 and the second sits at -80.
        for (int i = 0; i < 2; ++i)
            c.gfx.sprite(spr_bg_game_asia, 2, wrap(i * 1920.0 - static_cast<double>(c.current_step) * pan, -1920, 1920),
                         0);
        return;
    }
    const int bg = continent_info(c.continent).mission_bg;
    // One factor for both directions: the picture fills the canvas width and keeps its
    // proportions.
    const double s = CANVAS_W / Catalog::global().sprite(bg).width;
    c.gfx.sprite_ext(bg, stage_kind(c.stage_selected), 0, 0, s, s, 0, c_white, 1);
}

void draw_header(oControl& c, const char* label) {
    c.gfx.draw_set_text(2, 1, 1, c_white);
    c.gfx.sprite(spr_header, 0, 0, 0);
    char buf[96];
    std::snprintf(buf, sizeof buf, "%s : %.0f/%.0f", label, c.stage_score, c.stage_score_max);
    c.gfx.text(935, 86.4, buf);
    // Hearts appear when the maximum is exactly 3. With 2 lives left, hearts 0 and 1 use frame 0
    // and heart 2 uses frame 1.
    if (c.stage_life_max == 3) {
        for (int i = 0; i < 3; ++i)
            c.gfx.sprite_ext(spr_heart, i >= c.stage_life ? 1 : 0, 105.6 + 108 * i, 75.6, 0.57, 0.57, 0, c_white, 1);
    }
}

void win_loss_test(oControl& c) {
    // An open overlay ends the test, so a later drop in life cannot replace a result already
    // chosen.
    if (c.screenB != NONE) return;
    // The score comes first: reaching the target on the frame the time or life runs out still wins.
    if (c.stage_score >= c.stage_score_max) {
        const int i = c.stage_selected;
        // Status 1 makes this win a first clear, which opens mission_fact instead of complete. The
        // range check comes first because the index is cast to an unsigned type.
        const bool first_clear = i >= 0 && i <= 8 && c.status_list(c.continent)[static_cast<std::size_t>(i)] == 1;
        c.screenB = first_clear ? overlay::mission_fact : overlay::complete;
    } else if (c.stage_timer <= 0 || c.stage_life <= 0) {
        c.screenB = overlay::failed;
    }
}

void draw_timer(oControl& c) {
    // Digits and pie share the rounded seconds, so the pie moves in one-second steps. 90.4 seconds
    // left become 90, shown as 01:30.
    const double s = round_half_even(c.stage_timer / FPS);
    const int whole = static_cast<int>(s);
    c.gfx.sprite(spr_timer_bg, 0, 1620 - 124, 955 - 71);
    char buf[16];
    std::snprintf(buf, sizeof buf, "%02d:%02d", whole / 60, whole % 60);
    c.gfx.text(1620, 955, buf);
    c.gfx.draw_pie(1620 + 199, 955 + 13, s, c.stage_timer_max / FPS, c_orange, 38, 1);
}

}  // namespace

// 120 frames with a cut of 0.3 lose 72 at difficulty 2 and leave 48. Difficulties other than 1 and
// 2 keep the easy wait.
int shorter_per_difficulty(int frames, int difficulty, double cut) {
    if (difficulty != 1 && difficulty != 2) return frames;
    return frames - static_cast<int>(round_half_even(cut * difficulty * frames));
}
double mission_pan_speed(const oControl& c) { return 2 + stage_difficulty(c.stage_selected); }

bool mission_tap(const oControl& c) { return c.pressed() && c.screenB == NONE && c.button_last_id == NONE; }

void draw_levelbar_centre(oControl& c) {
    const SpriteInfo& sp = Catalog::global().sprite(spr_levelbar);
    const double w = sp.width, h = sp.height;
    const double lost = 1 - c.stage_life / c.stage_life_max;
    const double left = 960 - w / 2;
    c.gfx.sprite(spr_levelbar, 0, left, 183.6);
    c.gfx.sprite(spr_levelbar, 1, left, 183.6);
    // The fill grows from the left as life is lost, with the fire icon riding on its end.
    c.gfx.sprite_part(spr_levelbar, 2, 40, 0, (w - 80) * lost, h, left + 40, 183.6);
    c.gfx.sprite_ext(spr_icon_fire, 0, left + 40 + (w - 80) * lost, 183.6 + 48, 0.75, 0.75, 0, c_white, 1);
}

void draw_levelbar_corner(oControl& c, int sprite) {
    // Source offset and screen position shift by the same amount, which holds the fill still. With
    // half the life lost both move 219: the part starts at 397 in the picture and is drawn at x
    // 461.
    const double lost = 1 - c.stage_life / c.stage_life_max;
    c.gfx.sprite(sprite, 0, 64, 64);
    c.gfx.sprite(sprite, 1, 64, 64);
    // The fill keeps its place in the picture and empties from its left end.
    c.gfx.sprite_part(sprite, 2, 178 + 438 * lost, 0, 438, 170, 64 + 178 + 438 * lost, 64);
}

bool screen_mission(oControl& c) {
    c.gfx.draw_set_text(2, 1, 1, c_white);
    if (c.entry_frame()) {
        // NONE marks the stage as not filled in, so the check below loads it on this same frame,
        // before anything reads life or score.
        c.stage_life = NONE;
        c.counterA = 0;
        create_button(c, 1770, 150, "", btn::mission::pause, spr_btn_pause);
        c.audio.audio_stop(music_lobby);
        c.audio.audio_stop(music_gameplay);
        c.audio.audio_play(music_gameplay, true);
    }
    if (c.stage_life == NONE) stage_fill_info(c);

    const MissionKind& row = mission_kind(c.continent, stage_kind(c.stage_selected));
    draw_background(c, row);
    if (row.label) draw_header(c, row.label);
    row.block(c);

    // These shortcuts change score or life ahead of the test, so the result opens at once.
    if (c.devmode && c.screenB == NONE) {
        if (c.in().pressed[1]) c.stage_score = c.stage_score_max;
        if (c.in().pressed[2]) c.stage_life = 0;
    }
    win_loss_test(c);

    c.gfx.draw_set_text(2, 1, 1, c_white);
    // A limit of 9999 seconds or more shows no clock, though the timer below still runs down.
    if (c.stage_timer_max < 9999.0 * FPS) draw_timer(c);

    if (!c.paused) {
        c.counterA += 1;
        c.counterC = approach(c.counterC, 0);
        c.stage_timer = approach(c.stage_timer, 0);
    }

    // Comes after the test: if a result opened on this frame, mission_pause finds screenB taken
    // and refuses.
    if (c.pressed() && hovered_button_id(c) == btn::mission::pause) mission_pause(c);
    return true;
}

bool mission_pause(oControl& c) {
    if (c.screenA != screen::mission || c.screenB != NONE || c.loading != 0) return false;
    c.paused = true;
    c.screenB = overlay::pause;
    return true;
}

}  // namespace eco
