/*
 * Shows the continents as a list of tiles, opens the chosen one into a grid of facts, and displays
 * a completed fact full screen. Drawing and hit testing share one pass: draw_list and draw_grids
 * report what lies under the pointer, and the press handling at the end of the frame acts on it.
 * The selected continent decides where the grids glide, while counterA runs between 0 for the list
 * and its maximum for an open grid. The fact overlay reads the continent and mission that the
 * screen left selected.
 */
#include <cmath>
#include <cstdio>
#include <vector>

#include "campaign/continents.h"
#include "core/branches.h"
#include "core/button.h"
#include "core/button_ids.h"
#include "core/catalog.h"
#include "core/control.h"
#include "core/helpers.h"
#include "tutorial/trivia.h"

namespace eco {

namespace {

constexpr double kSlide = 0.15;  // grids move this share of the way per frame
constexpr double kLift = 128;    // how far the list rises as a grid opens

// Even frame of spr_db per entry, cycled by entry number; the odd frame after it is "completed".
const std::vector<int> kBaseFrames[kContinents] = {{0, 2, 4}, {6, 8, 0}, {10, 12}};

// Guards table lookups, since the selection is NONE while the list is showing.
bool valid_continent(int j) { return j >= 0 && j < kContinents; }

void draw_list(oControl& c, double a, double lift, int& hovered_tile) {
    const SpriteInfo& t = Catalog::global().sprite(spr_database_continents);
    const int n = t.frames;
    const double cw = t.width + 48, ch = t.height + 32;
    for (int i = 0; i < n; ++i) {
        const int row_len = std::min(4, n - (i / 4) * 4);
        const double x = 960 - cw * (row_len - 1) / 2 + (i % 4) * cw;
        const double y = 540 - lift - ((n - 1) / 4) * ch / 2 + (i / 4) * ch;
        c.gfx.sprite_ext(spr_database_continents, i, x, y, 1, 1, 0, c_white, 1 - a);
        // Frames beyond the number of continents are drawn but cannot be chosen, and no tile
        // reacts once a grid is open.
        if (i < kContinents && c.db_continent_selected == NONE) offer_target(c, TargetKind::Tile, i, x, y, 0.4 * cw);
        if (i < kContinents && c.db_continent_selected == NONE && std::fabs(c.mx() - x) <= 0.4 * cw &&
            std::fabs(c.my() - y) <= 0.41 * ch)
            hovered_tile = i;
    }
}

// Draws all the grids side by side, one canvas width apart, with db_x and db_y acting as a camera
// over them. Like draw_list, it writes its hover result only on a hit.
void draw_grids(oControl& c, double a, int& hovered_fact) {
    const SpriteInfo& d = Catalog::global().sprite(spr_db);
    const double ew = d.width, eh = d.height;
    const TriviaFacts& facts = get_trivia_fact();
    char label[24];
    c.gfx.draw_set_text(5, 1, 1, c_white);
    for (int j = 0; j < kContinents; ++j) {
        const StageList& status = c.status_list(j);
        const std::vector<int>& base = kBaseFrames[j];
        // Here e counts the facts that exist and sets place, label and colour, while i stays the
        // mission index. Missions without a fact therefore leave no hole in the grid.
        int e = 0;
        for (int i = 0; i < 9; ++i) {
            if (facts[static_cast<std::size_t>(j)][static_cast<std::size_t>(i)] == NONE) continue;
            // Four columns are centred on 960 and three rows on 594. Entry 5 of the open grid
            // lands in the second column of the middle row, labelled INFO 6.
            const double x = 960 - c.db_x + 1920.0 * j - 1.5 * ew + (e % 4) * ew;
            const double y = 594 + c.db_y - eh + static_cast<double>(e / 4) * eh;
            const bool done = status[static_cast<std::size_t>(i)] == 2;
            // For continent 0, entry 4 wraps to the second base frame, 2, and shows frame 3 once
            // its mission is completed.
            const int frame = base[static_cast<std::size_t>(e) % base.size()] + (done ? 1 : 0);
            c.gfx.sprite_ext(spr_db, frame, x, y, 1, 1, 0, c_white, a);
            std::snprintf(label, sizeof label, "INFO %d", e + 1);
            c.gfx.set_colour(done ? c_white : rgb(0x808080));
            c.gfx.text_transformed(x, y + 72, label, 0.5, 0.5, 0);
            if (done && j == c.db_continent_selected && x > 0 && x < CANVAS_W)
                offer_target(c, TargetKind::Fact, i, x, y, 0.45 * ew);
            // What is reported is the mission index i, not the position e, because the fact table
            // is looked up by mission.
            if (done && c.screenB == NONE && j == c.db_continent_selected && std::fabs(c.mx() - x) <= 0.45 * ew &&
                std::fabs(c.my() - y) <= 0.44 * eh)
                hovered_fact = i;
            ++e;
        }
    }
}

void set_button_state(oControl& c, int id, int state) {
    if (oButton* b = find_button(c, id)) b->state = state;
}

}  // namespace

bool screen_database(oControl& c) {
    if (c.entry_frame()) {
        create_button(c, 140, 940, "", btn::database::back, spr_btn_back);
        create_button(c, 96, 540, "", btn::database::previous, spr_btn_next_selection, 1, -1);
        create_button(c, 1824, 540, "", btn::database::next, spr_btn_next_selection);
        // Starting from the maximum makes the list fade in and settle as the counter runs down to
        // 0, with the grids waiting below the canvas.
        c.counterA = c.counterA_max;
        c.db_continent_selected = NONE;
        c.db_selected = NONE;
        c.db_y = 1080;
    }
    const double a = c.counterA / c.counterA_max;
    const double lift = ease_in_out_sine(c.counterA, 0, kLift, c.counterA_max);
    // Drawing and input both use the selection as it stood at the start of the frame; a press
    // changes the stored one, which takes effect in the next.
    const int sel = c.db_continent_selected;

    c.gfx.sprite(spr_bg_database, 0, 0, 0);

    int hovered_tile = NONE;
    draw_list(c, a, lift, hovered_tile);

    if (sel != NONE) {
        c.db_x = ease_toward(c.db_x, 1920.0 * sel, kSlide);
        c.db_y = ease_toward(c.db_y, 0, kSlide);
    } else {
        // While closing, the grids keep heading for the last open continent, so they sink in place
        // instead of sliding sideways.
        c.db_x = ease_toward(c.db_x, 1920.0 * c.db_continent_selected_last, kSlide);
        c.db_y = ease_toward(c.db_y, 1080, kSlide);
    }

    int hovered_fact = NONE;
    draw_grids(c, a, hovered_fact);
    // A mouse rests on a fact before pressing it: its picture is decoded meanwhile.
    if (hovered_fact != NONE && valid_continent(sel)) {
        const int frame = get_trivia_fact()[static_cast<std::size_t>(sel)][static_cast<std::size_t>(hovered_fact)];
        if (frame != NONE) c.platform.preload_sprite(continent_info(sel).fact_bg, frame);
    }

    c.gfx.draw_set_text(5, 0, 0, c_white);
    c.gfx.set_alpha(1 - a);
    c.gfx.text_transformed(64, 64 - 2 * lift, "TOVAKI'S DATABASE", 1.1, 1.1, 0);
    if (valid_continent(sel)) {
        c.gfx.set_alpha(a);
        c.gfx.text_transformed(64, 64, c.continentNames[static_cast<std::size_t>(sel)], 1.1, 1.1, 0);
    }
    c.gfx.set_alpha(1);

    if (sel != NONE) {
        // Every button in state 4 is released before the ends are set again. Otherwise, going from
        // the first continent to the second would leave the previous button stuck in that state.
        c.world.each<oButton>([&](oButton& b) {
            if (b.state == 4) b.state = 1;
        });
        if (sel == 0) set_button_state(c, btn::database::previous, 4);
        else if (sel == 2) set_button_state(c, btn::database::next, 4);
    } else {
        set_button_state(c, btn::database::previous, 4);
        set_button_state(c, btn::database::next, 4);
    }

    if (c.pressed() && c.screen_input_ok()) {
        const int id = hovered_button_id(c);
        if (id == btn::database::back) {
            // Back goes one level at a time: an open grid returns to the list, and only the list
            // leaves for the lobby.
            if (sel == NONE) {
                c.screenA_to = screen::lobby;
            } else {
                c.db_continent_selected_last = sel;
                c.db_continent_selected = NONE;
            }
        } else if (id == btn::database::previous && sel > 0) {
            c.db_continent_selected = sel - 1;
        } else if (id == btn::database::next && sel != NONE && sel < 2) {
            c.db_continent_selected = sel + 1;
        } else if (id == NONE && hovered_tile != NONE) {
            c.db_continent_selected = hovered_tile;
            c.db_x = 1920.0 * hovered_tile;  // rise from below, no sideways slide
        } else if (id == NONE && hovered_fact != NONE) {
            c.db_selected = hovered_fact;
            c.screenB = overlay::fact;
        }
    }

    // This reads the stored selection rather than sel, so the fade starts in the very frame of the
    // press.
    c.counterA = approach(c.counterA, c.db_continent_selected == NONE ? 0 : c.counterA_max);
    return true;
}

bool overlay_fact(oControl& c) {
    c.gfx.draw_overlay(c_black, 0.7);
    const int j = c.db_continent_selected, i = c.db_selected;
    // The fact table is indexed by nine missions, so both selections are checked before the
    // lookup.
    if (valid_continent(j) && i >= 0 && i <= 8) {
        const int frame = get_trivia_fact()[static_cast<std::size_t>(j)][static_cast<std::size_t>(i)];
        if (frame != NONE) {
            c.gfx.sprite(continent_info(j).fact_bg, frame, 0, 0);
            voice_fact(c, j, frame);
        }
    }
    offer_target(c, TargetKind::Anywhere, 0, 960, 540, 120);
    // A press anywhere closes the fact and leaves the continent selected, so the player returns to
    // the same grid.
    if (c.pressed() && c.counterB == 0) c.screenB = NONE;
    return true;
}

}  // namespace eco
