/*
 * Plays the game with a bot in a real window, times its frames and reports the times as a Markdown
 * table per place. Each turn of the main loop makes one pass: the probe feeds the bot's input,
 * notes the platform's counters and the clock as the frame begins, then presents the frame. The
 * loop hands the pass time to the statistics, and for drawn frames the work time and memory as
 * well. Raw samples are kept until the end, since the table takes its medians and 99th percentiles
 * from them, and the medians are set against bare presents sampled during the same run.
 */
#include "platform/frame_stats.h"

#include <SDL2/SDL.h>
#include <unistd.h>

#include <algorithm>
#include <chrono>
#include <cmath>
#include <cstdio>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <iostream>
#include <thread>

#include "core/branches.h"
#include "core/control.h"
#include "core/frame_loop.h"
#include "dev/bot.h"
#include "platform/runner.h"
#include "platform/sdl_platform.h"

namespace eco {

// Works on its own copy, so the caller's samples keep their order. The result is always a real
// sample, never a value between two: for 4 samples at 50 the rank is 2, the lower of the middle
// pair, and for 10 samples at 99 it is ceil(9.9) = 10, the largest.
double percentile(std::vector<double> v, double pct) {
    if (v.empty()) return 0;
    std::sort(v.begin(), v.end());
    const double rank = std::ceil(pct / 100 * static_cast<double>(v.size()));
    // The clamp keeps the rank within 1 to n before it becomes an index; without it a pct of 0
    // would give rank 0 and wrap around below zero.
    const auto i = static_cast<std::size_t>(std::clamp(rank, 1.0, static_cast<double>(v.size()))) - 1;
    return v[i];
}

// A name enters order_ only when its group is new, so both hold the same places once each. The
// table counts on that when it looks up every name in order_ with at().
FrameStats::Group& FrameStats::group(const std::string& place) {
    auto [it, fresh] = groups_.try_emplace(place);
    if (fresh) order_.push_back(place);
    return it->second;
}

// The two counts overlap: a pass of 40 ms is both late and slow, one of 20 ms only late. A pass of
// exactly the limit is neither.
void FrameStats::add_pass(const std::string& place, double ms) {
    Group& g = group(place);
    ++g.passes;
    if (ms > kLateMs) ++g.passes_late;
    if (ms > kSlowMs) ++g.passes_slow;
}

// A fading frame still counts in ms, slow and the peaks; it is only kept out of steady. A place
// seen only in fades therefore has no steady samples and shows 0.00 there.
void FrameStats::add(const std::string& place, double ms, std::size_t tex, std::size_t rss, bool fading) {
    Group& g = group(place);
    g.ms.push_back(ms);
    if (!fading) g.steady.push_back(ms);
    if (ms > kSlowMs) ++g.slow;
    g.peak_tex = std::max(g.peak_tex, tex);
    g.peak_rss = std::max(g.peak_rss, rss);
    peak_tex_ = std::max(peak_tex_, tex);
    peak_rss_ = std::max(peak_rss_, rss);
}

long long FrameStats::slow_frames() const {
    long long n = 0;
    for (const auto& [k, g] : groups_) n += g.slow;
    return n;
}

// The rows are put together in several places, so a column added to the heading must also go into
// the rule below it, the bare row, the place rows and the whole-run row; each has 14 cells. With
// no bare samples the ratios print as 0.00 instead of dividing by zero.
std::string FrameStats::table() const {
    const double bare = percentile(bare_, 50);
    auto mb = [](std::size_t b) { return static_cast<double>(b) / (1024.0 * 1024.0); };
    std::string out;
    char line[256];
    out += "| where | frames | median ms | p99 ms | median / bare | over 33 ms | peak textures MB | peak RSS MB | "
           "outside fades: median ms | p99 ms | median / bare | loop passes | over 16.7 ms | over 33 ms |\n";
    out += "|---|---:|---:|---:|---:|---:|---:|---:|---:|---:|---:|---:|---:|---:|\n";
    std::snprintf(line, sizeof line, "| bare clear and present | %zu | %.2f | %.2f | 1.00 | - | - | - | - | - | - | - | - | - |\n",
                  bare_.size(), bare, percentile(bare_, 99));
    out += line;
    // a share of loop passes, as a percentage with enough places to show 0.1 %
    auto share = [](long long n, long long of) {
        char s[32];
        // For example 3 of 1200 gives "3 (0.25 %)"; a place without passes gives 0.00 %.
        std::snprintf(s, sizeof s, "%lld (%.2f %%)", n, of > 0 ? 100.0 * static_cast<double>(n) / static_cast<double>(of) : 0.0);
        return std::string(s);
    };
    // The last row needs all samples pooled: a median over the run can't be worked out from the
    // places' medians.
    std::vector<double> all, all_steady;
    long long passes = 0, late = 0, slow = 0;
    for (const std::string& name : order_) {
        const Group& g = groups_.at(name);
        passes += g.passes;
        late += g.passes_late;
        slow += g.passes_slow;
        all.insert(all.end(), g.ms.begin(), g.ms.end());
        all_steady.insert(all_steady.end(), g.steady.begin(), g.steady.end());
        const double med = percentile(g.ms, 50), med_steady = percentile(g.steady, 50);
        std::snprintf(line, sizeof line, "| %s | %zu | %.2f | %.2f | %.2f | %lld | %.0f | %.0f | %.2f | %.2f | %.2f | %lld | ",
                      name.c_str(), g.ms.size(), med, percentile(g.ms, 99), bare > 0 ? med / bare : 0.0, g.slow,
                      mb(g.peak_tex), mb(g.peak_rss), med_steady, percentile(g.steady, 99),
                      bare > 0 ? med_steady / bare : 0.0, g.passes);
        out += line + share(g.passes_late, g.passes) + " | " + share(g.passes_slow, g.passes) + " |\n";
    }
    const double med = percentile(all, 50), med_steady = percentile(all_steady, 50);
    std::snprintf(line, sizeof line, "| **whole run** | %zu | %.2f | %.2f | %.2f | %lld | %.0f | %.0f | %.2f | %.2f | %.2f | %lld | ",
                  all.size(), med, percentile(all, 99), bare > 0 ? med / bare : 0.0, slow_frames(), mb(peak_tex_),
                  mb(peak_rss_), med_steady, percentile(all_steady, 99), bare > 0 ? med_steady / bare : 0.0, passes);
    out += line + share(late, passes) + " | " + share(slow, passes) + " |\n";
    return out;
}

// The second field of statm is the resident size in pages; the first is read only to get past it.
// With pages of 4096 bytes, 25600 pages come to 104857600 bytes, 100 MB in the table.
std::size_t resident_bytes() {
    std::ifstream in("/proc/self/statm");
    long long pages = 0, resident = 0;
    if (!(in >> pages >> resident)) return 0;
    return static_cast<std::size_t>(resident) * static_cast<std::size_t>(sysconf(_SC_PAGESIZE));
}

// Returns 0 when the figures were written, 2 when the output file can't be opened, and 1 when the
// save folder or window fails or an uncapped run ends before the bot is done.
int run_frame_stats(const RunOptions& o) {
    namespace fs = std::filesystem;
    const auto stamp = std::chrono::steady_clock::now().time_since_epoch().count();
    const fs::path save = o.save_dir.empty() ? fs::temp_directory_path() / ("ecocaptain-stats-" + std::to_string(stamp))
                                             : fs::path(o.save_dir);
    std::error_code ec;
    fs::create_directories(save, ec);
    if (ec) {
        std::cerr << "frame stats: cannot make the save folder " << save << '\n';
        return 1;
    }
    // Removes the save folder on every way out, but only the temporary one made here; a folder
    // named in the options stays. It is declared before the platform and so destroyed after it,
    // when the platform no longer uses the folder.
    struct Tidy {
        fs::path p;
        bool mine;
        ~Tidy() {
            std::error_code e;
            if (mine) fs::remove_all(p, e);
        }
    } tidy{save, o.save_dir.empty()};

    // Opened before the window, so a bad path ends the run at once and not after a whole campaign.
    std::ofstream out(o.frame_stats, std::ios::binary | std::ios::trunc);
    if (!out) {
        std::cerr << "cannot write " << o.frame_stats << '\n';
        return 2;
    }
    SDL_SetHint(SDL_HINT_RENDER_VSYNC, "0");  // measure the work, not the wait for the display
    SdlPlatform::prefetch(title_sprites());
    // Fullscreen on a 1920 x 1080 display draws the canvas 1:1, as the figures assume.
    SdlPlatform plat(SdlPlatform::Mode::Window, save.string(), !o.windowed);
    if (!plat.ok()) {
        std::cerr << "cannot open the game window: " << plat.error() << '\n';
        return 1;
    }
    plat.echo_log = false;
    // tools/frametime --check: every frame drawn in part is compared with the same frame drawn whole
    const bool check = std::getenv("ECO_CHECK_REDRAW") != nullptr;
    // Only the variable's presence counts, for this one and the next: set to 0 or to nothing, it
    // still takes effect.
    plat.set_check_redraw(check);
    // tools/frametime --whole-fades: the fades drawn over the scene every frame, to compare
    plat.set_dim_from_kept_scene(std::getenv("ECO_WHOLE_FADES") == nullptr);
    GameOptions g;
    // Without a seed in the options it is 7 and still marked as seeded, so runs don't differ by
    // their seed.
    g.seed = o.seeded ? o.seed : 7;
    g.seeded = true;
    g.start_fullscreen = !o.windowed;
    BotOptions bo;
    bo.sightseeing = true;
    bo.linger = FPS / 2;  // every menu gets some frames of its own

    using clock = std::chrono::steady_clock;
    auto ms = [](clock::time_point a, clock::time_point b) { return std::chrono::duration<double, std::milli>(b - a).count(); };
    // The bot's input, and the clock around each frame's work (logic, drawing and present).
    struct Probe : FrameInput, FrameTiming {
        SdlPlatform& plat;
        Bot bot;
        bool draw = true;
        clock::time_point t0, tp, t1;  // the frame begins, its present begins, it is shown
        // Running totals as they stood when the frame began; the log prints the difference from
        // them, which is the frame's own share.
        long long whole0 = 0, part0 = 0, dimmed0 = 0, differ0 = 0, px0 = 0, up0 = 0, late0 = 0, scene0 = 0, glyphs0 = 0, glyph_up0 = 0;
        std::size_t late_named0 = 0;
        int fade = 0, overlay_count = 0;
        Probe(SdlPlatform& p, const BotOptions& b) : plat(p), bot(b) {}
        // The bot acts on undrawn frames too, so skipping the drawing doesn't change what it gets
        // to do.
        bool feed(oControl& game, long long) override {
            bot.before_frame(game, plat);
            plat.set_render_enabled(draw);
            return true;
        }
        void frame_begins(oControl& game, long long) override {
            whole0 = plat.frames_redrawn_whole();
            part0 = plat.frames_redrawn_part();
            dimmed0 = plat.frames_redrawn_dimmed();
            differ0 = plat.redraw_mismatches() + plat.dimmed_mismatches();
            px0 = plat.pixels_redrawn_part();
            scene0 = plat.pixels_redrawn_scene();
            glyphs0 = plat.text_made().glyphs;
            glyph_up0 = plat.glyph_bytes_uploaded();
            up0 = plat.bytes_uploaded();
            late0 = plat.pictures_loaded_late();
            late_named0 = plat.pictures_loaded_late_names().size();
            fade = game.loading;
            overlay_count = game.counterB;
            // Read last, so that collecting the counters above isn't counted as the frame's work.
            t0 = clock::now();
        }
        // The present happens here, between two clock readings: t1 - t0 is the whole frame and t1
        // - tp the present alone.
        void frame_drawn(oControl&, long long) override {
            tp = clock::now();
            if (draw) plat.present();
            t1 = clock::now();
        }
    } probe(plat, bo);
    FrameLoop loop(plat, g, &probe);
    loop.set_timing(&probe);
    plat.load_now(title_sprites());  // as the window's host does before the first frame
    Bot& bot = probe.bot;

    FrameStats st;
    // tools/frametime --log FILE: one line per drawn frame, to find what a slow frame was doing
    std::ofstream trace;
    if (const char* t = std::getenv("ECO_FRAME_LOG")) {
        trace.open(t, std::ios::binary | std::ios::trunc);
        trace << "frame\tplace\tms\tdrawn\tpart_px\tuploaded_kb\tlate\tfade\toverlay_count\ttextures_mb\tdiffers\tpresent_ms\tscene_px\tglyphs_made\tglyph_kb\tlate_names\n";
    }
    constexpr long long kCap = 2LL * 60 * 60 * FPS;
    // A negative count means no limit was asked for, and the cap of two hours of game time (432000
    // frames at 60 a second) stops a bot that never finishes.
    const long long frames = o.frames >= 0 ? o.frames : kCap;
    const auto t_start = clock::now();
    // Every frame of a place's first two seconds is drawn, where the loading hitches are; after
    // that every third, so a slow machine gets through the campaign in minutes. A picture first
    // needed on an undrawn frame is loaded on the next drawn one, so no hitch is missed.
    std::string place = place_label(loop.game());
    long long place_since = 0;
    // Fades and a place's first two seconds run at the real 60 frames a second, so pictures
    // decoded ahead get the time a player would give them; the rest runs as fast as it draws.
    const auto step = std::chrono::nanoseconds(1'000'000'000LL / FPS);
    auto next = clock::now();
    while (loop.frame() < frames && !bot.done()) {
        const long long f = loop.frame();
        if (loop.game().loading != 0 || place_since < 2 * FPS) {
            std::this_thread::sleep_until(next);
            // Adds to the planned time, not to the present one, so after a slow pass the following
            // ones wait less until the pace is caught up.
            next += step;
        } else {
            // Keeps the schedule at the present while running unpaced. Left behind, it would lie
            // in the past when pacing resumes, and the frames of the new place would rush by
            // without waiting.
            next = clock::now();
        }
        // one pass of the loop, as a window's host makes it: events, the frame, its present
        const auto pass0 = clock::now();
        if (!plat.poll_events()) break;
        // Must be set before the step, because feed() passes it on to the platform during it.
        probe.draw = place_since < 2 * FPS || f % 3 == 0;
        const bool going = loop.step();
        // The pass began after the sleep above, so the wait for the pace isn't in this time.
        const double pass_ms = ms(pass0, clock::now());
        const oControl& game = loop.game();
        for (const std::string& line : plat.take_log())
            if (check && line.find("differs") != std::string::npos) std::cerr << "frame " << f << ": " << line << '\n';
        // Read after the step, so the pass that moves the game to a new place is counted under the
        // new one.
        const std::string now = place_label(game);
        if (now != place) {
            place = now;
            place_since = 0;
        } else {
            ++place_since;
        }
        // Comes before the two exits below, so undrawn passes and the last one are counted as
        // well.
        st.add_pass(place, pass_ms);
        if (!going) break;
        if (!probe.draw) continue;
        st.add(place, ms(probe.t0, probe.t1), plat.texture_bytes(), resident_bytes(), probe.fade != 0);
        if (trace.is_open()) {
            // The first total that grew since the frame began names the kind; if none did, the
            // target was left as it was.
            const char* kind = plat.frames_redrawn_whole() > probe.whole0 ? "whole"
                               : plat.frames_redrawn_part() > probe.part0 ? "part"
                               : plat.frames_redrawn_dimmed() > probe.dimmed0 ? "dimmed"
                                                                    : "same";
            std::string names;
            const auto& late = plat.pictures_loaded_late_names();
            // The list of names covers the whole run, so only those added since the frame began
            // belong to this row.
            for (std::size_t i = probe.late_named0; i < late.size(); ++i) names += (names.empty() ? "" : " ") + late[i];
            // Holds the fixed columns only; the names are written after it, as their number has no
            // bound.
            char row[352];
            std::snprintf(row, sizeof row, "%lld\t%s\t%.2f\t%s\t%lld\t%lld\t%lld\t%d\t%d\t%.0f\t%lld\t%.2f\t%lld\t%lld\t%lld\t", f, place.c_str(),
                          ms(probe.t0, probe.t1), kind, plat.pixels_redrawn_part() - probe.px0,
                          (plat.bytes_uploaded() - probe.up0) / 1024, plat.pictures_loaded_late() - probe.late0, probe.fade,
                          probe.overlay_count, static_cast<double>(plat.texture_bytes()) / (1024.0 * 1024.0),
                          plat.redraw_mismatches() + plat.dimmed_mismatches() - probe.differ0, ms(probe.tp, probe.t1),
                          plat.pixels_redrawn_scene() - probe.scene0, plat.text_made().glyphs - probe.glyphs0,
                          (plat.glyph_bytes_uploaded() - probe.glyph_up0) / 1024);
            trace << row << names << '\n';
        }
        // The floor, sampled all through the run so both see the same machine load.
        if (f % 16 == 0) {
            // Reached on drawn frames only, so once a place's first two seconds are over f must
            // divide by both 3 and 16: one sample in 48 frames. It lies outside the frame and pass
            // times already taken.
            const auto b0 = clock::now();
            plat.present_bare();
            st.add_bare(ms(b0, clock::now()));
            plat.restore_window();  // the measurement's own doing, not the game's
        }
    }
    char tail[512];
    // The average is pixels per partly drawn frame over the 2073600 of a 1920 x 1080 screen:
    // 10368000 pixels in 50 frames give 0.10 screens.
    std::snprintf(tail, sizeof tail,
                  "\n%lld pictures decoded on the drawing thread (not asked for ahead), %lld released to stay in "
                  "budget, %lld draws left out under a full-canvas picture\n"
                  "frames shown: %lld drawn whole, %lld drawn in part (%.2f screens of pixels a frame on average), "
                  "%lld unchanged and not drawn, %lld of a fade or dimming drawn from the scene kept aside\n",
                  plat.pictures_loaded_late(), plat.pictures_released(), plat.hidden_draws(),
                  plat.frames_redrawn_whole(), plat.frames_redrawn_part(),
                  plat.frames_redrawn_part() > 0 ? static_cast<double>(plat.pixels_redrawn_part()) /
                                                        static_cast<double>(plat.frames_redrawn_part()) / (1920.0 * 1080)
                                                  : 0.0,
                  plat.frames_unchanged(), plat.frames_redrawn_dimmed());
    std::string late;
    {
        // Counts repeats and sorts by name: b, a, b becomes "decoded late: a, b x2". With no names
        // the line is left out.
        std::map<std::string, int> n;
        for (const auto& name : plat.pictures_loaded_late_names()) ++n[name];
        for (const auto& [name, k] : n) late += (late.empty() ? "decoded late: " : ", ") + name + (k > 1 ? " x" + std::to_string(k) : "");
        if (!late.empty()) late += "\n";
    }
    if (check)
        late += "drawn in part and checked against drawn whole: " + std::to_string(plat.redraw_checks()) + " frames, " +
                std::to_string(plat.redraw_mismatches()) + " differ\n" +
                "drawn from the scene kept aside and checked against drawn whole: " +
                std::to_string(plat.dimmed_checks()) + " frames, " + std::to_string(plat.dimmed_mismatches()) +
                " differ, in at most " + std::to_string(plat.dimmed_worst_pixels()) + " pixels\n";
    const std::string table = st.table() + tail + late;
    out << table;
    std::cerr << table;
    std::fprintf(stderr, "frame stats: %s in %.0f s, written to %s\n", bot.done() ? "campaign done" : "stopped early",
                 ms(t_start, clock::now()) / 1000, o.frame_stats.c_str());
    // Stopping early is a failure only when no frame count was given; a run limited by the options
    // returns 0 wherever the bot got to. The table is written by now in both cases.
    if (!bot.done() && o.frames < 0) {
        std::cerr << "autoplay: not done, at " << bot.where(loop.game()) << '\n';
        return 1;
    }
    return 0;
}

}  // namespace eco
