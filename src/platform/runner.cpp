#include "platform/runner.h"

#define SDL_MAIN_HANDLED
#include <SDL2/SDL.h>

#include <algorithm>
#include <cerrno>
#include <charconv>
#include <csignal>
#include <cstdlib>
#include <cstring>

#include <unistd.h>
#include <filesystem>
#include <chrono>
#include <fstream>
#include <iostream>
#include <memory>
#include <nlohmann/json.hpp>
#include <sstream>
#include <thread>

#include "campaign/save.h"
#include "core/branches.h"
#include "core/catalog.h"
#include "core/control.h"
#include "core/frame_loop.h"
#include "dev/bot.h"
#include "dev/devmode.h"
#include "dev/dump.h"
#include "dev/tour.h"
#include "dev/script_input.h"
#include "platform/asset_dir.h"
#include "platform/certificate.h"
#include "platform/frame_stats.h"
#include "platform/headless_platform.h"
#include "platform/script.h"
#include "platform/sdl_platform.h"

#ifndef ECO_VERSION
#define ECO_VERSION "0.1.0"
#endif
#ifndef ECO_DEVMODE
#define ECO_DEVMODE 0
#endif

namespace eco {

namespace {

bool to_number(const std::string& s, long long& v) {
    auto [p, ec] = std::from_chars(s.data(), s.data() + s.size(), v);
    return ec == std::errc() && p == s.data() + s.size();
}

std::string default_save_dir() {
    char* p = SDL_GetPrefPath("EcoCaptain", "EcoCaptain");
    std::string s = p ? p : ".";
    SDL_free(p);
    return s;
}

constexpr std::size_t kMaxScriptBytes = 64 * 1024 * 1024;
constexpr const char* kAutoplayPrefix = "ecocaptain-autoplay-";

// Folders of earlier demos that were killed before they could remove their own: the process
// named in the folder is gone (or, for an old-style name, the folder is a day old).
void remove_abandoned_autoplay_folders(const std::filesystem::path& tmp) {
    namespace fs = std::filesystem;
    std::error_code ec;
    const auto now = fs::file_time_type::clock::now();
    for (fs::directory_iterator it(tmp, ec), end; !ec && it != end; it.increment(ec)) {
        const std::string n = it->path().filename().string();
        if (n.rfind(kAutoplayPrefix, 0) != 0) continue;
        std::error_code e2;
        if (!it->is_directory(e2) || it->is_symlink(e2)) continue;
        const std::string rest = n.substr(std::strlen(kAutoplayPrefix));
        const auto dash = rest.find('-');
        bool gone = false;
        if (dash != std::string::npos) {
            const long pid = std::strtol(rest.c_str(), nullptr, 10);
            gone = pid > 0 && ::kill(static_cast<pid_t>(pid), 0) != 0 && errno == ESRCH;
        } else {
            gone = now - it->last_write_time(e2) > std::chrono::hours(24);
        }
        if (gone) fs::remove_all(it->path(), e2);
    }
}

// A fresh save folder for the bot's games, removed when the run ends (or at a later start).
struct AutoplaySave {
    std::filesystem::path path;
    explicit AutoplaySave(bool wanted) {
        if (!wanted) return;
        std::error_code tec;
        const auto tmp = std::filesystem::temp_directory_path(tec);
        if (tec) return;
        remove_abandoned_autoplay_folders(tmp);
        const auto stamp = std::chrono::steady_clock::now().time_since_epoch().count();
        path = tmp / (kAutoplayPrefix + std::to_string(::getpid()) + "-" + std::to_string(stamp));
        std::error_code ec;
        std::filesystem::create_directories(path, ec);
        if (ec) path.clear();
    }
    ~AutoplaySave() { remove(); }
    void remove() const {
        std::error_code ec;
        if (!path.empty()) std::filesystem::remove_all(path, ec);
    }
};

// --save-dir, else the autoplay demo's own folder, else the player's save folder.
bool choose_save_dir(const RunOptions& o, const AutoplaySave& fresh, std::string& out) {
    if (o.autoplay && o.save_dir.empty() && fresh.path.empty()) {
        std::cerr << "autoplay: cannot make a temporary save folder; the player's own save is left alone\n";
        return false;
    }
    out = !o.save_dir.empty() ? o.save_dir : (!fresh.path.empty() ? fresh.path.string() : default_save_dir());
    // A save folder that is a file, or cannot be made, would only fail at the first save.
    std::error_code ec;
    std::filesystem::create_directories(out, ec);
    if (!std::filesystem::is_directory(out, ec)) {
        std::cerr << "save folder is not a folder and cannot be made: " << printable(out) << '\n';
        return false;
    }
    return true;
}

// The tour's folder, made now: a file of that name is refused before the tour plays.
bool tour_folder_ok(const std::string& dir) {
    std::error_code ec;
    std::filesystem::create_directories(dir, ec);
    if (std::filesystem::is_directory(dir, ec) && ::access(dir.c_str(), W_OK) == 0) return true;
    std::cerr << "tour: not a folder that can be written: " << printable(dir) << '\n';
    return false;
}

// A click or a key of the player's own (the bot's input comes later in the frame). Any key
// counts, also the ones the game has no use for.
bool player_interrupts(const InputState& in, std::size_t typed_before, std::size_t typed_now,
                       std::vector<Uint8>& keys_before) {
    int n = 0;
    const Uint8* keys = SDL_GetKeyboardState(&n);
    bool new_key = false;
    keys_before.resize(static_cast<std::size_t>(n), 0);
    for (int i = 0; i < n; ++i) {
        if (keys[i] && !keys_before[static_cast<std::size_t>(i)]) new_key = true;
        keys_before[static_cast<std::size_t>(i)] = keys[i];
    }
    for (bool b : in.pressed)
        if (b) return true;
    return new_key || typed_now != typed_before;
}

// The command line's access choices go into the options file beside the save, so the next start
// keeps them, as the browser's controls do.
void store_access_flags(const RunOptions& o, Platform& p) {
    if (!o.switch_seconds && !o.reduced_motion) return;
    AccessOptions a = read_access_options(p);
    if (o.switch_seconds) a.scan_seconds = *o.switch_seconds;
    if (o.reduced_motion) a.reduced_motion = *o.reduced_motion;
    if (!write_access_options(p, a)) p.log(std::string("cannot write ") + kOptionsFile);
}

BotHands bot_hands(const RunOptions& o) {
    return o.bot_hands == "keys" ? BotHands::Keys : o.bot_hands == "switch" ? BotHands::Switch : BotHands::Mouse;
}

GameOptions game_options(const RunOptions& o) {
    GameOptions g;
    g.seed = o.seed;
    g.seeded = o.seeded;
    g.devmode = ECO_DEVMODE != 0;
    g.dev = &dev_hooks();
    if (o.windowed) g.start_fullscreen = false;
    if (o.fullscreen) g.start_fullscreen = true;
    // the bot's switch play scans at the quickest pace unless told another, without touching the file
    if (o.autoplay && bot_hands(o) == BotHands::Switch) {
        AccessOptions a;
        a.scan_seconds = o.switch_seconds.value_or(AccessOptions::kScanMin);
        if (a.scan_seconds <= 0) a.scan_seconds = AccessOptions::kScanMin;
        a.reduced_motion = o.reduced_motion.value_or(false);
        g.access = a;
    }
    return g;
}

// Feeds one event into the input of the coming frame. Returns false for "quit".
bool apply_event(const ScriptEvent& e, PlatformBase& p, oControl& game, std::vector<long long>& pending_up,
                 long long frame) {
    std::istringstream a(e.args);
    if (e.name == "move" || e.name == "tap") {
        double x = 0, y = 0;
        a >> x >> y;
        input_move(p, x, y);
        if (e.name == "tap") {
            input_down(p);
            pending_up.push_back(frame + 1);
        }
    } else if (e.name == "down") {
        input_down(p);
    } else if (e.name == "up") {
        input_up(p);
    } else if (e.name == "side1" || e.name == "side2") {
        input_side(p, e.name == "side1" ? 1 : 2);
    } else if (e.name == "key") {
        Key k;
        if (key_from_name(e.args, k)) input_key(p, k);
        else p.log("script: unknown key: " + printable(e.args, 80));
    } else if (e.name == "keydown" || e.name == "keyup") {
        Key k;
        if (key_from_name(e.args, k)) input_key_hold(p, k, e.name == "keydown");
    } else if (e.name == "stick") {
        double x = 0, y = 0;
        a >> x >> y;
        input_stick(p, x, y);
    } else if (e.name == "text") {
        input_text(p, e.args);
    } else if (e.name == "keyboard") {
        double h = 0;
        a >> h;
        game.system_event_keyboard(h);
    } else if (e.name == "quit") {
        return false;
    }
    return true;
}

void release_pending(PlatformBase& p, std::vector<long long>& pending_up, long long frame) {
    // One pass, however many taps a frame holds: a release is the same for one or many.
    const auto due = std::remove(pending_up.begin(), pending_up.end(), frame);
    if (due == pending_up.end()) return;
    pending_up.erase(due, pending_up.end());
    input_up(p);
}

// The scripted runner's input: the script's events for the frame, then the bot; after the frame,
// the state records and pictures it asked for.
struct ScriptFeed : FrameInput {
    PlatformBase& plat;
    SdlPlatform* offscreen;  // null when headless
    std::ofstream* dump_out = nullptr;
    Bot* bot = nullptr;
    bool touring = false;  // only the pictured frames are drawn
    const std::vector<const ScriptEvent*>* events = nullptr;
    std::vector<long long> pending_up;
    std::string shot_path;
    long long bot_frame = 0;
    bool quit = false;

    bool dump_failed = false;
    int dump_errno = 0;

    ScriptFeed(PlatformBase& p, SdlPlatform* off) : plat(p), offscreen(off) {}

    // Each record reaches the file before the run goes on, so a full disk stops it at once.
    void write_dump(oControl& game) {
        if (dump_failed) return;
        *dump_out << dump_line(game, plat) << '\n';
        dump_out->flush();
        if (!*dump_out) {
            dump_failed = true;
            dump_errno = errno;
        }
    }

    bool feed(oControl& game, long long f) override {
        if (dump_failed) return false;
        release_pending(plat, pending_up, f);
        if (events)
            for (const ScriptEvent* e : *events)
                if (e->name != "dump" && e->name != "shot")
                    if (!apply_event(*e, plat, game, pending_up, f)) quit = true;
        if (quit) return false;
        shot_path.clear();
        if (bot) {
            bot_frame = f;
            bot->before_frame(game, plat);
        }
        // On a tour only the pictured frames are drawn; the others need no pixels.
        if (offscreen && touring) offscreen->set_render_enabled(!shot_path.empty());
        return true;
    }

    void observe(oControl& game, long long) override {
        if (!shot_path.empty() && offscreen && !offscreen->save_png(shot_path)) plat.log("could not write " + shot_path);
        if (!events) return;
        for (const ScriptEvent* e : *events) {
            if (e->name == "dump" && dump_out) write_dump(game);
            if (e->name == "shot") {
                if (!offscreen) plat.log("shot needs --offscreen: " + printable(e->args, 80));
                else if (!offscreen->save_png(e->args)) plat.log("could not write " + printable(e->args, 80));
            }
        }
    }
};

// book: the tour's picture book shared by its rounds; right_answers: the tour's second round,
// which only pictures every quiz answered right at the first try.
int run_scripted(const RunOptions& o, TourBook* book = nullptr, bool right_answers = false) {
    const AutoplaySave fresh(o.autoplay && o.save_dir.empty());
    std::string save_dir;
    if (!choose_save_dir(o, fresh, save_dir)) return 1;
    std::unique_ptr<PlatformBase> plat;
    SdlPlatform* offscreen = nullptr;
    if (o.offscreen) {
        auto sp = std::make_unique<SdlPlatform>(SdlPlatform::Mode::Offscreen, save_dir, false);
        if (!sp->ok()) {
            std::cerr << "offscreen renderer failed: " << sp->error() << '\n';
            return 1;
        }
        offscreen = sp.get();
        plat = std::move(sp);
    } else {
        plat = std::make_unique<HeadlessPlatform>(save_dir);
    }
    std::string cat_err;
    load_catalog(&cat_err);
    if (!cat_err.empty()) plat->log(cat_err);
    store_access_flags(o, *plat);
    if (!plat->font_error().empty()) {
        std::cerr << "EcoCaptain cannot use its data: " << plat->font_error() << '\n';
        return 3;
    }

    std::vector<ScriptEvent> events;
    if (!o.script.empty()) {
        std::string text;
        const ReadStatus st = read_regular_file(o.script, text, kMaxScriptBytes);
        if (st != ReadStatus::Ok) {
            std::cerr << "cannot read script " << printable(o.script)
                      << (st == ReadStatus::Missing ? ": no such file"
                                                    : st == ReadStatus::TooBig ? ": too big" : ": not a readable file")
                      << '\n';
            return 2;
        }
        std::vector<std::string> errors;
        events = parse_script(text, errors);
        for (const auto& e : errors) std::cerr << "script: " << e << '\n';
        if (!errors.empty()) return 2;
    }
    std::ofstream dump_out;
    if (!o.dump.empty()) {
        dump_out.open(o.dump, std::ios::binary | std::ios::trunc);
        if (!dump_out) {
            std::cerr << "cannot write dump " << printable(o.dump) << '\n';
            return 2;
        }
    }
    long long last_event = -1;
    for (const auto& e : events) last_event = std::max(last_event, e.frame);
    // The bot plays until it is done (with a generous cap), unless told how many frames.
    constexpr long long kBotCap = 2LL * 60 * 60 * FPS;  // two hours of play
    const long long frames = o.frames >= 0 ? o.frames
                                           : (o.interactive ? -1
                                                            : (o.autoplay ? kBotCap : std::max(last_event + 1, 1LL)));
    plat->echo_log = true;

    std::unique_ptr<Bot> bot;
    std::unique_ptr<TourBook> own_tour;
    TourBook* tour = nullptr;
    ScriptFeed feed(*plat, offscreen);
    feed.dump_out = o.dump.empty() ? nullptr : &dump_out;
    if (o.autoplay) {
        BotOptions bo;
        bo.hands = bot_hands(o);
        bo.sightseeing = !right_answers;
        bo.lose_each_kind_once = !o.tour.empty() && !right_answers;  // the tour shows every loss too
        bo.quiz_right_first = right_answers;
        bot = std::make_unique<Bot>(bo);
        feed.bot = bot.get();
        if (!o.tour.empty()) {
            std::error_code ec;
            std::filesystem::create_directories(o.tour, ec);
            if (book) {
                tour = book;
            } else {
                own_tour = std::make_unique<TourBook>(o.tour);
                tour = own_tour.get();
            }
            feed.touring = true;
            bot->on_event = [&, right_answers](const BotEvent& e) {
                if (right_answers && e.type != BotEvent::Type::QuizAnswered) return;
                const std::string path = tour->consider(e, feed.bot_frame);
                if (!path.empty()) feed.shot_path = path;
            };
        }
    }

    FrameLoop loop(*plat, game_options(o), &feed);
    std::size_t next = 0;
    std::stable_sort(events.begin(), events.end(), [](const auto& a, const auto& b) { return a.frame < b.frame; });
    bool running = true;
    std::vector<ScriptEvent> queued;  // interactive events for the next frame

    auto run_frame = [&](const std::vector<const ScriptEvent*>& evs) {
        feed.events = &evs;
        running = loop.step() && !feed.quit;
        feed.events = nullptr;
        if (bot && bot->done() && o.frames < 0) running = false;
    };

    if (!o.interactive) {
        for (long long f = 0; running && f < frames; ++f) {
            std::vector<const ScriptEvent*> evs;
            while (next < events.size() && events[next].frame == f) evs.push_back(&events[next++]);
            run_frame(evs);
        }
    } else {
        std::string line;
        std::cout.setf(std::ios::unitbuf);
        while (running && std::getline(std::cin, line)) {
            std::vector<std::string> errors;
            auto evs = parse_script(line, errors, false);
            for (const auto& e : errors) std::cerr << e << '\n';
            for (auto& e : evs) {
                if (e.name == "quit") {
                    running = false;
                } else if (e.name == "dump") {
                    std::cout << dump_line(loop.game(), *plat) << '\n';
                } else if (e.name == "step") {
                    long long n = 1;
                    if (!e.args.empty() && (!to_number(e.args, n) || n < 0)) n = 1;
                    for (long long i = 0; i < n && running; ++i) {
                        std::vector<const ScriptEvent*> ptrs;
                        for (auto& q : queued) ptrs.push_back(&q);
                        run_frame(ptrs);
                        queued.clear();
                    }
                } else {
                    queued.push_back(e);
                }
            }
        }
    }
    oControl& game = loop.game();
    if (feed.dump_out) feed.write_dump(game);
    if (feed.dump_failed) {
        std::cerr << "cannot write dump " << printable(o.dump) << ": " << std::strerror(feed.dump_errno) << '\n';
        return 1;
    }
    // Told how many frames, the bot stops where it is; left to itself it must finish.
    const bool bot_failed = bot && !bot->done() && o.frames < 0;
    if (bot && !bot->done()) std::cerr << "autoplay: not done, at " << bot->where(game) << '\n';
    if (tour) {
        std::string err;
        if (!tour->write_index(err)) {
            std::cerr << err << '\n';
            return 1;
        }
        std::cerr << "tour: " << tour->pictures() << " pictures in " << o.tour << '\n';
    }
    return bot_failed ? 1 : 0;
}

// The window's input besides the player: the demo's bot, until the player takes over.
struct BotFeed : FrameInput {
    PlatformBase& plat;
    std::unique_ptr<Bot> bot;
    explicit BotFeed(PlatformBase& p) : plat(p) {}
    bool feed(oControl& game, long long) override {
        if (bot) bot->before_frame(game, plat);
        return true;
    }
};

// One pass of the window's host loop: events, the logic frames due, the picture. It never waits,
// so any host can call it at its own pace; the desktop loop sleeps between calls.
class WindowHost {
public:
    WindowHost(SdlPlatform& plat, const RunOptions& o, std::chrono::steady_clock::time_point t0)
        : plat_(plat), feed_(plat), frames_left_(o.frames), t0_(t0) {
        std::string cat_err;
        load_catalog(&cat_err);
        if (!cat_err.empty()) plat.log(cat_err);
        t_platform_ = std::chrono::steady_clock::now();
        loop_ = std::make_unique<FrameLoop>(plat, game_options(o), &feed_);
        t_created_ = std::chrono::steady_clock::now();
        // the title's pictures in place before its first frame, which would otherwise wait for them
        plat.load_now(title_sprites());
        t_pictures_ = std::chrono::steady_clock::now();
        // The demo: the bot plays until the player clicks or presses a key, then hands over the
        // game as it stands (that click or key only stops the bot).
        if (o.autoplay) {
            BotOptions bo;
            bo.hands = bot_hands(o);
            bo.sightseeing = true;
            bo.linger = 2 * FPS;  // time to read the guide and the facts
            feed_.bot = std::make_unique<Bot>(bo);
            plat.log("autoplay: a click or a key hands the game to you");
        }
    }

    // False once the window was closed or the game ended.
    bool tick(std::int64_t elapsed_ns) {
        const std::size_t typed_before = plat_.keyboard_string().size();
        if (!plat_.poll_events()) return false;
        // away from the window during a mission: the game pauses (the demo's bot plays on)
        if (plat_.take_focus_lost() && !feed_.bot) loop_->game().system_event_focus_lost();
        if (feed_.bot && player_interrupts(plat_.input(), typed_before, plat_.keyboard_string().size(), keys_before_)) {
            feed_.bot->release(plat_);
            feed_.bot.reset();
            plat_.begin_input_frame();
            plat_.log("autoplay: stopped, the game is yours");
        }
        if (frames_left_ == 0) return false;  // --frames: as many as asked, then the run ends
        ran_ = catch_up_.advance(*loop_, plat_, elapsed_ns, [this] { return frames_left_ > 0 && --frames_left_ == 0; });
        if (ran_ == 0) return true;
        if (feed_.bot && feed_.bot->done() && !bot_said_done_) {
            bot_said_done_ = true;
            plat_.log("autoplay: every mission is won");
        }
        const auto t_drawn = std::chrono::steady_clock::now();
        plat_.present();
        if (first_) {
            first_ = false;
            const auto t_shown = std::chrono::steady_clock::now();
            plat_.log("first frame presented after " + ms(t0_, t_shown) + " ms (platform " + ms(t0_, t_platform_) +
                      ", game " + ms(t_platform_, t_created_) + ", pictures " + ms(t_created_, t_pictures_) + ", frame " +
                      ms(t_pictures_, t_drawn) + ", present " +
                      ms(t_drawn, t_shown) + ")");
        }
        return !plat_.end_requested();
    }
    // No frame was due on the last call; the next is due in this much time.
    bool idle() const { return ran_ == 0; }
    std::int64_t until_next_ns() const { return catch_up_.until_next_ns(); }

private:
    static std::string ms(std::chrono::steady_clock::time_point a, std::chrono::steady_clock::time_point b) {
        return std::to_string(static_cast<int>(std::chrono::duration<double, std::milli>(b - a).count()));
    }
    SdlPlatform& plat_;
    BotFeed feed_;
    std::unique_ptr<FrameLoop> loop_;
    FrameCatchUp catch_up_;
    std::vector<Uint8> keys_before_;
    bool bot_said_done_ = false;
    bool first_ = true;
    int ran_ = 0;
    long long frames_left_;  // below zero: no end but the player's
    std::chrono::steady_clock::time_point t0_, t_platform_, t_created_, t_pictures_;
};

int run_window(const RunOptions& o) {
    const AutoplaySave fresh(o.autoplay && o.save_dir.empty());
    std::string save_dir;
    if (!choose_save_dir(o, fresh, save_dir)) return 1;
    const auto t0 = std::chrono::steady_clock::now();
    SdlPlatform::prefetch(title_sprites());
    SdlPlatform plat(SdlPlatform::Mode::Window, save_dir);
    // The window opens in the mode the save file asks for; the game applies the same choice later.
    plat.open(o.fullscreen || (!o.windowed && saved_fullscreen_choice(plat)));
    if (!plat.ok()) {
        std::cerr << "cannot open the game window: " << plat.error() << '\n';
        return 1;
    }
    store_access_flags(o, plat);
    if (!plat.font_error().empty()) {
        std::cerr << "EcoCaptain cannot use its data: " << plat.font_error() << '\n';
        return 3;
    }
    WindowHost host(plat, o, t0);
    using clock = std::chrono::steady_clock;
    auto last = clock::now();
    while (true) {
        const auto now = clock::now();
        const auto elapsed = std::chrono::duration_cast<std::chrono::nanoseconds>(now - last).count();
        last = now;
        if (!host.tick(elapsed)) break;
        if (host.idle()) std::this_thread::sleep_for(std::chrono::nanoseconds(host.until_next_ns()));
    }
    // Nothing is saved on the way out: the game saved at its own moments. The system takes back
    // the window, the sound device and the memory at once, while a tidy teardown (closing the sound device above all) could keep
    // the player waiting for seconds after the window had gone.
    plat.close_window_now();
    fresh.remove();
    std::cout.flush();
    std::cerr.flush();
    std::_Exit(0);
}

}  // namespace

std::string usage() {
    return "EcoCaptain " ECO_VERSION
           "\n"
           "usage: ecocaptain [options]\n"
           "  --windowed           start in a window (the saved choice is kept)\n"
           "  --fullscreen         start fullscreen\n"
           "  --save-dir DIR       keep savedata.json in DIR instead of the user's save folder\n"
           "  --seed N             seed the random numbers, so a run can be replayed exactly\n"
           "  --headless           run without window or sound (for tests and tools)\n"
           "  --offscreen          like --headless, but render for real; allows 'shot'\n"
           "  --script FILE        events to feed, one per line: FRAME EVENT ARGS\n"
           "  --dump FILE          write state records (JSON lines) here\n"
           "  --interactive        read events from standard input (step N, dump, quit)\n"
           "  --frames N           run N frames, then stop\n"
           "  --autoplay           the bot plays from a fresh save in a temporary folder;\n"
           "                       in the window a click or a key hands the game to you\n"
           "  --tour DIR           the bot plays the whole campaign offscreen and writes a\n"
           "                       picture of every screen and moment to DIR, with index.html\n"
           "  --frame-stats FILE   the bot plays the campaign in a window, unpaced, and writes\n"
           "                       frame-time and memory figures per screen to FILE\n"
           "  --switch SECONDS     one-switch play: the ring steps by itself every SECONDS\n"
           "                       (0.8 to 3) and any key, button or tap presses; 'off' ends it\n"
           "  --reduced-motion on|off   hold still what only decorates (kept for later runs)\n"
           "  --bot-hands mouse|keys|switch   what the bot plays with (default mouse)\n"
           "  --certificate SAVE   make the captain's certificate of a save file (once a\n"
           "                       continent is finished): SAVE's name + -certificate.png,\n"
           "                       -certificate-a4.pdf and -certificate-letter.pdf, here\n"
           "  --help, --version\n";
}

bool parse_args(const std::vector<std::string>& args, RunOptions& o, std::string& error) {
    for (std::size_t i = 0; i < args.size(); ++i) {
        const std::string& a = args[i];
        auto value = [&](std::string& out) {
            if (i + 1 >= args.size()) {
                error = a + " needs a value";
                return false;
            }
            if (args[i + 1].empty()) {
                // An empty folder name would quietly mean the player's own save folder, or here.
                error = a + " needs a value, not an empty one";
                return false;
            }
            out = args[++i];
            return true;
        };
        std::string v;
        if (a == "--windowed") o.windowed = true;
        else if (a == "--fullscreen") o.fullscreen = true;
        else if (a == "--headless") o.headless = true;
        else if (a == "--offscreen") o.offscreen = true;
        else if (a == "--interactive") o.interactive = true;
        else if (a == "--autoplay") o.autoplay = true;
        else if (a == "--tour") {
            if (!value(o.tour)) return false;
            o.autoplay = true;
            o.offscreen = true;
        }
        else if (a == "--certificate") {
            if (!value(o.certificate)) return false;
        }
        else if (a == "--frame-stats") {
            if (!value(o.frame_stats)) return false;
            o.autoplay = true;
        }
        else if (a == "--help" || a == "-h") o.help = true;
        else if (a == "--version") o.version = true;
        else if (a == "--save-dir") {
            if (!value(o.save_dir)) return false;
        } else if (a == "--script") {
            if (!value(o.script)) return false;
        } else if (a == "--dump") {
            if (!value(o.dump)) return false;
        } else if (a == "--switch") {
            if (!value(v)) return false;
            if (v == "off" || v == "0") {
                o.switch_seconds = 0.0;
            } else {
                char* end = nullptr;
                const double s = std::strtod(v.c_str(), &end);
                if (end != v.c_str() + v.size() || !(s >= AccessOptions::kScanMin && s <= AccessOptions::kScanMax)) {
                    error = "--switch needs seconds from 0.8 to 3, or off, not " + v;
                    return false;
                }
                o.switch_seconds = s;
            }
        } else if (a == "--reduced-motion") {
            if (!value(v)) return false;
            if (v != "on" && v != "off") {
                error = "--reduced-motion needs on or off, not " + v;
                return false;
            }
            o.reduced_motion = v == "on";
        } else if (a == "--bot-hands") {
            if (!value(v)) return false;
            if (v != "mouse" && v != "keys" && v != "switch") {
                error = "--bot-hands needs mouse, keys or switch, not " + v;
                return false;
            }
            o.bot_hands = v;
            o.autoplay = true;
        } else if (a == "--frames" || a == "--seed") {
            if (!value(v)) return false;
            long long n = 0;
            if (!to_number(v, n) || n < 0) {
                error = a + " needs a whole number, not " + v;
                return false;
            }
            if (a == "--frames") o.frames = n;
            else {
                o.seed = static_cast<std::uint64_t>(n);
                o.seeded = true;
            }
        } else {
            error = "unknown option " + printable(a, 80);
            return false;
        }
    }
    if (o.windowed && o.fullscreen) {
        error = "--windowed and --fullscreen exclude each other";
        return false;
    }
    return true;
}

// The tour plays the campaign twice: as a player would, with losses and some wrong answers,
// then from a fresh save choosing every quiz's right answer first, for those pictures.
int run_tour(const RunOptions& o) {
    if (!tour_folder_ok(o.tour)) return 1;
    TourBook book(o.tour);
    const int rc = run_scripted(o, &book);
    if (rc != 0 || o.frames >= 0) return rc;
    RunOptions again = o;
    again.save_dir.clear();  // its own temporary save
    return run_scripted(again, &book, true);
}

int run(const RunOptions& o) {
    if (o.help) {
        std::cout << usage();
        return 0;
    }
    if (o.version) {
        std::cout << "EcoCaptain " ECO_VERSION << '\n';
        return 0;
    }
    if (!o.certificate.empty()) return make_certificate(o.certificate, ".", std::cout, std::cerr);
    if (!o.frame_stats.empty()) return run_frame_stats(o);
    if (o.headless || o.offscreen || o.interactive || !o.script.empty() || !o.dump.empty()) {
        if (o.interactive && !o.headless && !o.offscreen) {
            RunOptions h = o;
            h.headless = true;
            return run_scripted(h);
        }
        if (!o.tour.empty() && o.autoplay) return run_tour(o);
        return run_scripted(o);
    }
    return run_window(o);
}

}  // namespace eco
