// The game in a browser page: the page calls us once per display frame and we run the fixed
// 60 Hz logic, drawing only the last frame of a catch-up. With ?autoplay the bot plays; with
// ?fast as well it plays many frames per display frame, so a whole campaign takes seconds.
#include <emscripten/emscripten.h>

#include <algorithm>
#include <cstdio>
#include <memory>
#include <nlohmann/json.hpp>
#include <string>
#include <vector>

#include "core/branches.h"
#include "core/catalog.h"
#include "campaign/save.h"
#include "core/control.h"
#include "core/frame_loop.h"
#include "core/spoken.h"
#include "dev/bot.h"
#include "dev/dump.h"
#include "platform/asset_dir.h"
#include "platform/fact_headlines.h"
#include "screens/certificate.h"
#include "platform/web/web_platform.h"

extern "C" {
void eco_report(const char* kind, double value);
}

namespace eco {
namespace {

struct WebOptions {
    bool autoplay = false;
    bool fast = false;
    bool keep = false;  // the bot plays in the player's own save instead of a fresh one
    bool seeded = false;
    std::uint64_t seed = 0;
    // Fast play stops and draws when the bot reaches this moment: a tag, or TAG@N for the first
    // such moment with an amount of at least N (how busy a mission is).
    std::string hold_at;
    // Like hold_at, but from that moment on the game runs in real time and each display frame's
    // cost is recorded, for measuring.
    bool measure = false;
    // Measuring starts once no picture asked for is on its way: fast play to the moment leaves
    // dozens decoding, which a player who got there in real time would not meet.
    bool settled = false;
    long long picture_budget = 0;  // bytes; 0: by the device's memory
    double device_memory_gb = 0;   // as the browser tells it; 0 when it does not say
    bool check_damage = false;     // every frame drawn in part is drawn whole too and compared
    BotHands hands = BotHands::Mouse;  // what the bot plays with (?hands=keys or switch)
};

struct WebGame {
    WebOptions opt;
    std::unique_ptr<WebPlatform> plat;
    // The page's own input besides pointer and keys: the demo's bot, and the moment it waits for.
    struct Feed : FrameInput {
        WebGame& w;
        explicit Feed(WebGame& web) : w(web) {}
        bool feed(oControl& g, long long) override {
            if (w.bot) w.bot->before_frame(g, *w.plat);
            // the moment the page waits for is drawn, whatever else
            if (w.hold_now) w.plat->set_render_enabled(true);
            // The fade's last frame before the cut is drawn and ends a catch-up: the page waits
            // there for the next screen's pictures, and a frame run in a batch would pass unseen.
            if (!w.opt.fast && g.screenA != g.screenA_to && g.loading >= g.fadeMax - 2) {
                w.plat->set_render_enabled(true);
                w.black_now = true;
            }
            return true;
        }
        void observe(oControl& g, long long) override { w.after_frame(g); }
    };
    Feed feed{*this};
    std::unique_ptr<FrameLoop> loop;
    oControl* game = nullptr;  // the loop's controller, which a restart replaces
    std::unique_ptr<Bot> bot;
    long long frame = 0;
    double last_ms = -1;
    FrameCatchUp catch_up;
    bool started = false;
    bool first_drawn = false;
    bool holding = false;     // at the hold moment, until the page resumes
    bool settling = false;    // held at the moment to measure until its pictures came
    bool hold_now = false;    // the bot just reached it
    bool black_now = false;   // the fade just reached its last frame before the cut
    bool held_once = false;
    double wait_since = -1;   // waiting for pictures the game asked to have ready
    std::string record;       // the last state record handed to the page
    bool measuring = false;
    double last_tick = -1;
    std::vector<double> work_ms, interval_ms;

    GameOptions game_options() const {
        GameOptions g;
        g.seed = opt.seed;
        g.seeded = opt.seeded;
        if (opt.autoplay && opt.hands == BotHands::Switch) {  // the bot's switch, not the player's file
            AccessOptions a;
            a.scan_seconds = AccessOptions::kScanMin;
            g.access = a;
        }
        return g;
    }
    // The system's wish for less motion follows the page's media query, whatever the file says.
    int system_reduced_motion = -1;  // -1 not told
    oControl* told = nullptr;         // the controller it was last applied to
    void apply_system_motion() {
        if (!game || system_reduced_motion < 0) return;
        AccessOptions a = game->keyptr.options();
        a.reduced_motion = system_reduced_motion == 1 || read_access_options(*plat).reduced_motion;
        game->keyptr.set_options(a);
        told = game;
    }
    Announcer announcer;
    std::string spoken;

    // Exactly one logic frame, through the same frame loop as every other host.
    void step(bool draw) {
        plat->set_render_enabled(draw);
        loop->step();
        game = &loop->game();
        frame = loop->frame();
    }
    // After every logic frame, however it was run: what to say, and less motion on a new controller.
    void after_frame(oControl& g) {
        if (&g != told && system_reduced_motion >= 0) {
            game = &g;
            apply_system_motion();  // a restart reads the file afresh
        }
        const std::string say = announcer.next(g);
        if (!say.empty()) spoken = spoken.empty() ? say : spoken + ". " + say;
    }

    void start() {
        loop = std::make_unique<FrameLoop>(*plat, game_options(), &feed);
        game = &loop->game();
        if (opt.autoplay) {
            BotOptions bo;
            bo.hands = opt.hands;
            bo.sightseeing = true;
            if (!opt.fast) bo.linger = 2 * FPS;  // time to read the guide and the facts
            bot = std::make_unique<Bot>(bo);
            const auto at = opt.hold_at.find('@');
            const std::string tag = opt.hold_at.substr(0, at);
            const int least = at == std::string::npos ? 0 : std::atoi(opt.hold_at.c_str() + at + 1);
            bot->on_event = [this, tag, least](const BotEvent& e) {
                if (!tag.empty() && e.tag == tag && e.amount >= least && !held_once) hold_now = held_once = true;
            };
        }
        started = true;
    }

    void tick() {
        const double now = emscripten_get_now();
        run(now);
        if (measuring) {
            work_ms.push_back(emscripten_get_now() - now);
            if (last_tick >= 0) interval_ms.push_back(now - last_tick);
            last_tick = now;
        }
    }

    // From here on one display frame at a time, as a player sees it.
    void start_measuring() {
        opt.fast = false;
        measuring = true;
        last_ms = -1;
        catch_up = FrameCatchUp{};
        eco_report("measure", static_cast<double>(frame));
    }

    void run(double now) {
        if (!started) {
            // The title's pictures first, so the first frame is the whole title.
            const double part = plat->ready_part(title_sprites());
            eco_report("pictures", part);
            if (part < 1) return;
            start();
        }
        if (holding || (opt.fast && bot && bot->done())) {
            // frozen where the test looks: pictures that arrive meanwhile still appear
            plat->present();
            if (settling && plat->textures_loading() == 0) {
                settling = holding = false;
                start_measuring();
            }
            return;
        }
        const std::size_t typed_before = plat->keyboard_string().size();
        const WebPlatform::Events ev = plat->poll_events();
        if (ev.fullscreen_left) game->system_event_fullscreen(false);
        if (ev.hidden && !bot) game->system_event_focus_lost();
        if (ev.keyboard_changed) game->system_event_keyboard(ev.keyboard_height);
        if (ev.save_changed) game_take_saved_progress(*game);
        if (bot && !opt.fast && (plat->input().pressed[0] || plat->input().pressed[1] || plat->input().pressed[2] ||
                                 plat->keyboard_string().size() != typed_before)) {
            // a click hands the game over, as on the desktop (that click presses nothing)
            bot->release(*plat);
            bot.reset();
            plat->begin_input_frame();
            plat->log("autoplay: stopped, the game is yours");
        }

        if (opt.fast) {
            // as many frames as fit in a display frame's time, the last one drawn
            const double budget_end = now + 12;
            for (;;) {
                const bool last = emscripten_get_now() > budget_end || (bot && bot->done());
                step(last);
                if (hold_now || last || (bot && bot->done())) break;
                plat->begin_input_frame();
            }
        } else {
            const double elapsed_ms = last_ms < 0 ? 0 : now - last_ms;
            last_ms = now;
            // At the black between two screens, the pictures the game asked for are waited for (a
            // little), so no screen shows half-drawn.
            const bool at_black = game->screenA != game->screenA_to && game->loading >= game->fadeMax - 1;
            if (at_black && plat->loading_pictures()) {
                if (wait_since < 0) wait_since = now;
                if (now - wait_since < 1500) {
                    catch_up.forgive();
                    return;
                }
            }
            wait_since = -1;
            const int ran = catch_up.advance(*loop, *plat, static_cast<std::int64_t>(elapsed_ms * 1e6),
                                             [this] { return hold_now || black_now; });
            black_now = false;
            game = &loop->game();
            frame = loop->frame();
            if (ran == 0) return;
        }
        if (hold_now) {
            hold_now = false;
            if (opt.measure && opt.settled) {
                holding = settling = true;  // until the pictures came
            } else if (opt.measure) {
                start_measuring();
            } else {
                // this very moment stays on show until the page says go on
                holding = true;
                eco_report("hold", static_cast<double>(frame));
            }
        }
        plat->begin_input_frame();
        plat->present();
        if (!first_drawn) {
            first_drawn = true;
            eco_report("first-frame", now);
        }
        if (bot && bot->done()) eco_report("bot-done", static_cast<double>(frame));
        if (plat->end_requested()) {
            // the exit button: a page cannot close its own tab, so it says goodbye instead
            emscripten_cancel_main_loop();
            eco_report("end", static_cast<double>(frame));
        }
    }
};

WebGame* g_web = nullptr;

void tick(void*) { g_web->tick(); }

}  // namespace
}  // namespace eco

using eco::g_web;

extern "C" {

// The test hook: one state record of the game as it stands, as the headless runner writes it.
EMSCRIPTEN_KEEPALIVE const char* eco_dump() {
    if (!g_web || !g_web->game) return "";
    g_web->record = eco::dump_state(*g_web->game, *g_web->plat).dump();
    return g_web->record.c_str();
}

// A few numbers without touching what the dump collects: frame, screen, overlay, bot done,
// pictures, the phone keyboard, where the canvas sits, how frames were drawn.
EMSCRIPTEN_KEEPALIVE double eco_status(int what) {
    if (!g_web || !g_web->game) return -1;
    switch (what) {
        case 0: return static_cast<double>(g_web->frame);
        case 1: return g_web->game->screenA;
        case 2: return g_web->game->screenB;
        case 3: return g_web->bot ? (g_web->bot->done() ? 1 : 0) : -1;
        case 4: return g_web->plat->textures_requested();
        case 5: return g_web->plat->textures_loading();
        case 6: return g_web->plat->pictures_released();
        case 7: return g_web->plat->pictures_reloaded();
        case 8: return g_web->plat->virtual_keyboard_visible() ? 1 : 0;
        case 13: return static_cast<double>(g_web->plat->picture_bytes()) / (1 << 20);  // MB
        case 14: return static_cast<double>(g_web->plat->shown_picture_bytes()) / (1 << 20);
        // frames drawn whole, in part, not at all, and the pixels of the parts drawn
        case 15: return static_cast<double>(g_web->plat->draw_counts().whole);
        case 16: return static_cast<double>(g_web->plat->draw_counts().part);
        case 17: return static_cast<double>(g_web->plat->draw_counts().same);
        case 18: return static_cast<double>(g_web->plat->draw_counts().part_pixels);
        case 19: return g_web->plat->pictures_skipped();
        case 20: return g_web->game->loading;  // the fade, 0 to fadeMax
        case 21: return g_web->game->screenA_to;
        case 22: return static_cast<double>(g_web->plat->picture_budget()) / (1 << 20);  // MB
        case 23: return static_cast<double>(g_web->plat->draw_counts().dimmed);  // over the scene kept aside
        case 9:
        case 10:
        case 11:
        case 12: {
            // where the canvas sits in the page, in device pixels: x, y, width, height
            double r[4];
            g_web->plat->canvas_in_window(r[0], r[1], r[2], r[3]);
            return r[what - 9];
        }
        default: return -1;
    }
}

// The recorded display frames: the game's work in each and the time between them, in ms.
EMSCRIPTEN_KEEPALIVE const char* eco_frame_times() {
    if (!g_web) return "";
    nlohmann::json j;
    j["work"] = g_web->work_ms;
    j["interval"] = g_web->interval_ms;
    g_web->record = j.dump();
    return g_web->record.c_str();
}

// The bot stops where it is and the game is the player's, in real time (a test plays on from a
// moment the bot reached).
EMSCRIPTEN_KEEPALIVE void eco_take_over() {
    if (!g_web || !g_web->bot) return;
    g_web->bot->release(*g_web->plat);
    g_web->bot.reset();
    g_web->opt.fast = false;
    g_web->holding = false;
    g_web->last_ms = -1;
    g_web->catch_up = eco::FrameCatchUp{};
}

// What to say through the page's live region since the last call ("" when nothing).
EMSCRIPTEN_KEEPALIVE const char* eco_spoken() {
    static std::string out;
    if (!g_web) return "";
    out.swap(g_web->spoken);
    g_web->spoken.clear();
    return out.c_str();
}

// The page's one-switch control: seconds between the ring's steps (0 off), kept in the options file.
EMSCRIPTEN_KEEPALIVE void eco_set_switch(double seconds) {
    if (!g_web || !g_web->game || g_web->bot) return;
    eco::AccessOptions a = eco::read_access_options(*g_web->plat);
    a.scan_seconds = seconds > 0 ? std::clamp(seconds, eco::AccessOptions::kScanMin, eco::AccessOptions::kScanMax) : 0;
    eco::write_access_options(*g_web->plat, a);
    eco::AccessOptions now = g_web->game->keyptr.options();
    now.scan_seconds = a.scan_seconds;
    g_web->game->keyptr.set_options(now);
}

EMSCRIPTEN_KEEPALIVE double eco_switch_seconds() {
    return g_web && g_web->game ? g_web->game->keyptr.options().scan_seconds : 0;
}

// prefers-reduced-motion, as the page sees it now.
EMSCRIPTEN_KEEPALIVE void eco_set_reduced_motion(int on) {
    if (!g_web) return;
    g_web->system_reduced_motion = on ? 1 : 0;
    g_web->apply_system_motion();
}

// Fast play stopped at its moment: go on.
EMSCRIPTEN_KEEPALIVE void eco_resume() {
    if (g_web) g_web->holding = false;
}

// Whether the page offers the captain's certificate: the save holds a finished continent. Only
// asked while the player (not the demo's bot) is in the lobby, where the offer is in nobody's way.
EMSCRIPTEN_KEEPALIVE int eco_certificate_ready() {
    if (!g_web || !g_web->game || g_web->bot) return 0;
    const eco::oControl& c = *g_web->game;
    return c.screenA == eco::screen::lobby && c.screenB == eco::NONE && eco::certificate_ready(c) ? 1 : 0;
}

// Draws the certificate over the canvas, which the page has set to 1920 x 1080 and reads at once;
// the game's next frame is drawn whole again. 0 while its pictures are still on their way (they
// are asked for now).
EMSCRIPTEN_KEEPALIVE int eco_certificate() {
    if (!g_web || !g_web->game || !eco::certificate_ready(*g_web->game)) return -1;
    eco::WebPlatform& p = *g_web->plat;
    const std::vector<int> sprites = eco::certificate_sprites();
    if (!p.ready(sprites)) {
        for (int s : sprites) p.preload_sprite(s, -1);
        return 0;
    }
    static const auto headline = eco::fact_headlines(eco::Catalog::global().dir());
    p.set_render_enabled(true);
    p.begin_draw_frame();
    eco::draw_certificate(*g_web->game, headline);
    p.present();
    return 1;
}

}  // extern "C"

int main(int argc, char** argv) {
    using namespace eco;
    static WebGame web;
    g_web = &web;
    for (int i = 1; i < argc; ++i) {
        const std::string a = argv[i];
        if (a == "--autoplay") web.opt.autoplay = true;
        else if (a == "--fast") web.opt.fast = true;
        else if (a == "--keep") web.opt.keep = true;
        else if (a == "--seed" && i + 1 < argc) {
            web.opt.seed = std::strtoull(argv[++i], nullptr, 10);
            web.opt.seeded = true;
        } else if (a == "--settled") {
            web.opt.settled = true;
        } else if ((a == "--hold-at" || a == "--measure-at") && i + 1 < argc) {
            web.opt.hold_at = argv[++i];
            web.opt.measure = a == "--measure-at";
        } else if (a == "--bot-hands" && i + 1 < argc) {
            const std::string h = argv[++i];
            web.opt.hands = h == "keys" ? BotHands::Keys : h == "switch" ? BotHands::Switch : BotHands::Mouse;
        } else if (a == "--check-damage") {
            web.opt.check_damage = true;
        } else if (a == "--picture-budget" && i + 1 < argc) {
            web.opt.picture_budget = std::strtoll(argv[++i], nullptr, 10) << 20;
        } else if (a == "--device-memory" && i + 1 < argc) {
            web.opt.device_memory_gb = std::strtod(argv[++i], nullptr);
        }
    }
    web.opt.fast = web.opt.fast && web.opt.autoplay;
    set_asset_dir("/assets");  // packed into the page's data file
    std::string catalog_error;
    load_catalog(&catalog_error);
    if (!catalog_error.empty()) {
        std::fprintf(stderr, "EcoCaptain cannot use its data: %s\n", catalog_error.c_str());
        return 3;
    }
    // The bot's games never touch the player's save, unless asked to.
    const bool own_save = web.opt.autoplay && !web.opt.keep;
    web.plat = std::make_unique<WebPlatform>(own_save ? "ecocaptain-autoplay/" : "ecocaptain/");
    if (!web.plat->ok()) {
        eco_report("no-webgl", 0);
        return 0;
    }
    if (own_save) web.plat->file_delete(SAVE_FILE);
    web.plat->watch_file(SAVE_FILE);
    web.plat->set_device_memory(web.opt.device_memory_gb);
    if (web.opt.picture_budget > 0) web.plat->set_picture_budget(web.opt.picture_budget);
    web.plat->set_damage_check(web.opt.check_damage);
    // A bot's game runs on the frame clock, so it plays out exactly as a headless run.
    web.plat->set_frame_clock(web.opt.autoplay);
    web.plat->echo_log = true;
    web.plat->prefetch(title_sprites());
    emscripten_set_main_loop_arg(tick, nullptr, 0, 0);
    return 0;
}
