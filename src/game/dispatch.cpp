// The controller's create and frame (declared in core/control.h). It calls into every screen,
// overlay and subsystem, so it sits above them all.
#include "game/picture_hints.h"
#include "core/control.h"

#include <chrono>
#include <cmath>

#include "campaign/campaign.h"
#include "campaign/save.h"
#include "core/branches.h"
#include "core/button.h"
#include "core/catalog.h"
#include "core/helpers.h"
#include "missions/mission.h"

namespace eco {

// Order matters here: the tutorial, scrolling and typing are set up before the save is read, and
// the volumes and fullscreen state are applied after it, so that they take the loaded values.
oControl::oControl(Platform& p, const GameOptions& opts)
    : platform(p), gfx(p), audio(p), options(opts) {
    devmode = opts.devmode;
    if (devmode) {
        for (int c = 0; c < kContinents; ++c) status_list(c).fill(1);
    }
    // One scale for each frame of the avatar sprite, all starting at 0.9.
    player_avatar_scale.assign(static_cast<std::size_t>(Catalog::global().sprite(spr_avatar_player).frames), 0.9);
    tutorial_init(*this);
    init_scrolling(*this);
    init_typing(*this);

    // A given seed is used as it is, so a run's random draws can be repeated; otherwise two clocks
    // are mixed into one.
    const std::uint64_t seed =
        opts.seeded ? opts.seed
                    : static_cast<std::uint64_t>(std::chrono::steady_clock::now().time_since_epoch().count()) ^
                          static_cast<std::uint64_t>(std::chrono::system_clock::now().time_since_epoch().count());
    rng.reseed(seed);

    game_load_json(*this);
    fit_loaded_name(*this);
    keyptr.set_options(opts.access.value_or(read_access_options(platform)));
    audio.volume_set_sfx(audio_vol_sfx);
    audio.volume_set_music(audio_vol_music);
    // A command-line choice wins for this run; the saved choice stays as it was.
    platform.set_fullscreen(opts.start_fullscreen.value_or(fullscreen));
}

oControl::~oControl() {
    for (int s = 0; s < SOUND_COUNT; ++s) audio.audio_stop(s);
    audio.voice.stop();
}

void oControl::frame() {
    // Comes before both phases, so a pause asked for by the key pointer is handled before anything
    // moves in this frame.
    if (keyptr.begin_frame(*this, platform.input(), input_view)) mission_pause(*this);
    update_phase();
    draw_phase();
    ++frames_run;
}

void oControl::update_phase() {
    if (options.dev && options.dev->keys) options.dev->keys(*this);
    world.each<oButton>([&](oButton& b) { b.update(*this); });
    world.each_of(Kind::oGame, [&](Instance& g) { g.update(*this); });
    // the kinds that step themselves
    for (Kind k : {Kind::oStage, Kind::oFire, Kind::oTrash, Kind::oCoral, Kind::oShip, Kind::oBullet})
        world.each_of(k, [&](Instance& i) { i.update(*this); });
}

// Called from draw_phase while the fade is fully black, before the new screen's function runs, so
// what that screen creates in the same frame survives.
void oControl::entry_cleanup() {
    world.destroy_all(Kind::oButton);
    world.destroy_all(Kind::oStage);
    world.destroy_all(Kind::oFire);
    paused = false;
}

// Runs on every frame without an active overlay. It removes the overlay buttons (level 9 and up)
// and puts counterB back to cMax, so the next overlay starts its countdown from the full length.
void oControl::no_overlay_branch() {
    world.each<oButton>([&](oButton& b) {
        if (b.screenLevel >= 9) world.destroy(b);
    });
    counterB = cMax;
    trivia_question_spr = NONE;
    trivia_answer_spr = NONE;
    trivia_answer_correct = NONE;
}

void oControl::fade_step() {
    if (screenA != screenA_to) {
        // the next screen's pictures decode while the fade runs
        if (hinted_screen_ != screenA_to) {
            hinted_screen_ = screenA_to;
            hint_screen_pictures(*this, screenA_to);
        }
        loading = static_cast<int>(approach(loading, fadeMax));
        if (loading == fadeMax) {
            // The switch happens at full black and at the end of a frame. The next frame sees
            // loading still at fadeMax, cleans up, draws the new screen, and only then starts to
            // fade in.
            screenA = screenA_to;
            screenB = NONE;
        }
    } else {
        loading = static_cast<int>(approach(loading, 0));
        hinted_screen_ = NONE;
    }
}

void oControl::draw_phase() {
    gfx.draw_set_text(4, 1, 1, c_white);
    button_last_id = button_get_hover(*this);
    if (loading == fadeMax) entry_cleanup();

    switch (screenA) {
        case screen::title: screen_title(*this); break;
        case screen::lobby: screen_lobby(*this); break;
        case screen::avatar: screen_avatar(*this); break;
        case screen::name: screen_name(*this); break;
        case screen::continent: screen_continent(*this); break;
        case screen::stageselect: screen_stageselect(*this); break;
        case screen::database: screen_database(*this); break;
        case screen::mission: screen_mission(*this); break;
        default: break;  // no branch: only the common layers
    }
    world.each<oButton>([&](oButton& b) {
        // Buttons below level 9 belong to the screen and are drawn under the overlay; the rest are
        // drawn after it, further down.
        if (b.screenLevel < 9) b.draw(*this);
    });
    tutorial_checker(*this);

    if (screenB != NONE) counterB = static_cast<int>(approach(counterB, 0));
    cMax = FPS / 4;

    bool has_branch = false;
    keyptr.begin_overlay();
    switch (screenB) {
        case overlay::fact: has_branch = overlay_fact(*this); break;
        case overlay::settings: has_branch = overlay_settings(*this); break;
        case overlay::pause: has_branch = overlay_pause(*this); break;
        case overlay::tutorial: has_branch = overlay_tutorial(*this); break;
        case overlay::mission_fact: has_branch = overlay_mission_fact(*this); break;
        case overlay::quiz: has_branch = overlay_quiz(*this); break;
        case overlay::failed: has_branch = overlay_failed(*this); break;
        case overlay::complete: has_branch = overlay_complete(*this); break;
        default: break;
    }
    // An overlay function that returns false is treated like no overlay at all, even though
    // screenB is still set.
    if (!has_branch) no_overlay_branch();
    audio.voice.end_frame();
    world.each<oButton>([&](oButton& b) {
        if (b.screenLevel >= 9) b.draw(*this);
    });
    keyptr.end_frame(*this);

    // Stands still during a pause, which also freezes animations timed by it, such as the flicker
    // of the fires.
    if (!paused) ++current_step;
    xPin = ease_toward(xPin, xPin_to, 0.3);
    yPin = ease_toward(yPin, yPin_to, 0.3);
    continent_from = ease_toward(continent_from, continent_to, 0.1);
    // The continent runs against the scroll position: 5.2 rounds to 5 and gives 7 - 5 + 3 = 5,
    // while 8 gives 2. Position 0 gives 10, which is why the wrap is needed.
    continent = static_cast<int>(wrap(7 - std::round(continent_from) + 3, 0, 7));
    step_scrolling(*this);
    // Asked again now and then, so what the screen leads to (a result, a fact, the next
    // lesson) is still at hand however long the player stays.
    if ((frames_run % (FPS / 2) == 0 || hinted_stage_ != stage_selected || hinted_overlay_ != screenB) &&
        screenA == screenA_to) {
        hinted_stage_ = stage_selected;
        hinted_overlay_ = screenB;
        hint_screen_pictures(*this, screenA);
    }
    fade_step();
    // Drawn over screen and overlay, with loading as opacity: 5 of 20 gives 0.25. The save notice
    // comes later and so stays visible on black.
    if (loading != 0) platform.draw_rect(0, 0, CANVAS_W, CANVAS_H, c_black, static_cast<double>(loading) / fadeMax, false);
    draw_save_notice(*this);
    gfx.screen_blackbar(CANVAS_W, CANVAS_H);
    gfx.draw_set_text();
    gfx.set_alpha(1);
    if (options.dev) {
        if (debug && options.dev->draw) options.dev->draw(*this);
        // Last of all and independent of the debug flag, so a screenshot taken here holds the
        // finished picture, debug panels included.
        if (options.dev->frame_end) options.dev->frame_end(*this);
    }
}

void oControl::system_event_keyboard(double height) { keyboard_notification(*this, height); }

void oControl::system_event_focus_lost() { mission_pause(*this); }

}  // namespace eco
