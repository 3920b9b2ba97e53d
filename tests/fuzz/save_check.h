/*
 * A save text makes a full round trip here: it becomes the save file of an in-memory platform, a
 * game is built on it and its state is checked, then that game's own dump is loaded into a second
 * game and compared. One platform object serves the whole process, so reset() has to run before a
 * game is built, or files, counters and log lines of the previous input would leak into the next.
 * A broken rule aborts the process. The mutator checks nothing itself; it makes texts for the
 * caller to pass on.
 */
#pragma once
// What must hold for any save text at all: loading never fails, what it keeps makes sense, and
// what the game then writes loads back unchanged with nothing to repair. Shared by the fuzzer and
// the test that replays its corpus.
#include <cmath>
#include <cstdio>
#include <cstdlib>
#include <filesystem>
#include <map>
#include <iterator>
#include <memory>
#include <random>
#include <string>
#include <string_view>
#include <vector>

#include "campaign/save.h"
#include "core/control.h"
#include "core/utf8.h"
#include "platform/asset_dir.h"
#include "platform/headless_platform.h"

namespace eco::fuzz {

// A save area in memory, so millions of inputs never touch the disk.
class MemoryPlatform : public HeadlessPlatform {
public:
    explicit MemoryPlatform(const std::string& dir) : HeadlessPlatform(dir) { echo_log = false; }
    std::map<std::string, std::string> files;
    // Counts calls to file_set_aside, whether the file was moved or just copied; the round trip
    // reads it as the sign of a repair.
    int asides = 0;
    // Stays true until the next reset, even if a file is written again under the same name.
    bool moved = false;
    bool file_exists(const std::string& name) override { return files.count(name) != 0; }
    // The size is compared before out is touched, so a missing or oversized file leaves the
    // caller's string as it was.
    ReadStatus file_read(const std::string& name, std::string& out, std::size_t max) override {
        auto it = files.find(name);
        if (it == files.end()) return ReadStatus::Missing;
        if (it->second.size() > max) return ReadStatus::TooBig;
        out = it->second;
        return ReadStatus::Ok;
    }
    bool file_write(const std::string& name, std::string_view data) override {
        files[name] = std::string(data);
        return true;
    }
    bool file_delete(const std::string& name) override { return files.erase(name) != 0; }
    bool file_rename(const std::string&, const std::string&) override { return false; }
    // No entry is made under the returned name: a move just drops the original, and a copy leaves
    // the map unchanged.
    std::string file_set_aside(const std::string& name, bool move) override {
        ++asides;
        if (move) {
            moved = true;
            files.erase(name);
        }
        return name + ".bad";
    }
    void reset(std::string_view text) {
        files.clear();
        files[SAVE_FILE] = std::string(text);
        asides = 0;
        moved = false;
        // Draining these lists keeps them from growing over a long run, and ties later log checks
        // to the current input.
        take_log();
        take_started();
        take_stopped();
    }
};

// Aborting rather than exiting makes libFuzzer treat the input as a crash and keep it. The byte
// count is that of the whole input, though the printed text is limited.
[[noreturn]] inline void fail(const char* what, std::string_view input) {
    std::fprintf(stderr, "save check failed: %s\ninput (%zu bytes): %s\n", what, input.size(),
                 printable(input, 400).c_str());
    std::abort();
}

inline MemoryPlatform& platform() {
    static std::unique_ptr<MemoryPlatform> p = [] {
        // Needed before the avatar check, which takes its upper bound from the global catalogue.
        load_catalog();
        const auto dir = std::filesystem::temp_directory_path() / "ecocaptain-save-check";
        return std::make_unique<MemoryPlatform>(dir.string());
    }();
    return *p;
}

inline std::unique_ptr<oControl> start_game(MemoryPlatform& p) {
    GameOptions o;
    // A fixed seed makes a failing text fail the same way when it is replayed.
    o.seed = 1;
    o.seeded = true;
    return std::make_unique<oControl>(p, o);
}

inline void check_save_text(std::string_view text) {
    MemoryPlatform& p = platform();
    (void)saved_fullscreen_in(text);  // read before the window opens, from the same bytes
    p.reset(text);
    auto c = start_game(p);
    auto in_range = [](const StageList& l, int hi) {
        for (int v : l)
            if (v < 0 || v > hi) return false;
        return true;
    };
    for (int k = 0; k < 3; ++k) {
        const StageList& l = c->status_list(k);
        if (!in_range(l, 2)) fail("a status outside 0..2", text);
        if (!in_range(c->star_list(k), 3)) fail("a star count outside 0..3", text);
        // Adding 1 to i instead of subtracting from size() avoids unsigned wraparound on an empty
        // list. A pair 2, 0 fails here; 2, 1 and 1, 0 pass.
        for (std::size_t i = 0; i + 1 < l.size(); ++i)
            if (l[i] == 2 && l[i + 1] == 0) fail("a completed mission left the next one locked", text);
        // Index 8 is the ninth and last mission; the third continent has no successor, hence k <
        // 2.
        if (k < 2 && l[8] == 2 && c->status_list(k + 1)[0] == 0) fail("a finished continent left the next locked", text);
    }
    if (c->stage_status_asia[0] < 1) fail("nothing left to play", text);
    // NaN compares false against both bounds, so it needs its own test.
    for (double v : {c->audio_vol_music, c->audio_vol_sfx})
        if (!std::isfinite(v) || v < 0 || v > 1) fail("a volume outside 0..1", text);
    if (c->player_avatar < 0 || c->player_avatar >= Catalog::global().sprite(spr_avatar_player).frames)
        fail("an avatar that does not exist", text);
    if (!is_clean_utf8(c->player_name) || c->player_name.size() > 256) fail("a name that is not clean text", text);
    if (c->save_blocked) fail("an in-memory save area was refused", text);
    if (p.moved && p.files.count(SAVE_FILE)) fail("a broken file was both moved and kept", text);
    for (const std::string& line : p.take_log())
        if (!utf8::valid(line)) fail("a log line that is not UTF-8", text);

    // What the game writes must come back exactly, and with nothing to repair.
    const std::string written = game_save_info(*c).dump();
    // The first game is destroyed before the files are replaced, so nothing it does on the way out
    // reaches the second run.
    c.reset();
    p.reset(written);
    c = start_game(p);
    if (game_save_info(*c).dump() != written) fail("a written save does not load back the same", text);
    if (p.asides != 0) fail("a written save needed repair on loading", text);
}

// Without libFuzzer: a seed changed a few times at random, in the ways that broke loaders before
// (cut short, a stray byte, a piece of another seed, nesting, bad numbers and bad text).
inline std::string mutate(const std::vector<std::string>& seeds, std::mt19937_64& rng) {
    static const char* pieces[] = {"[", "]", "{", "}", ",", ":", "\"", "\\", "\\u", "\\ud800", "1e400", "-0",
                                   "2", "3", "9", "0.5", "true", "null", "\xff", "\xc3\xa9", "\"stage_stat_asia\":",
                                   "\"fulls\":", "\"play_name\":", "\n", "[[[[[[[[[[", "]]]]]]]]]]"};
    // An n of 0 gives 0 instead of dividing by zero.
    auto pick = [&](std::size_t n) { return static_cast<std::size_t>(rng() % (n ? n : 1)); };
    // seeds must hold at least one text, since index 0 is read even from an empty list.
    std::string s = seeds[pick(seeds.size())];
    const int edits = 1 + static_cast<int>(pick(6));
    for (int k = 0; k < edits; ++k) {
        // The position may equal the size, which is valid for an insert; overwriting and erasing
        // check for it first.
        const std::size_t at = pick(s.size() + 1);
        switch (pick(4)) {
            case 0:
                if (at < s.size()) s[at] = static_cast<char>(rng());
                break;
            case 1: s.insert(at, pieces[pick(std::size(pieces))]); break;
            case 2:
                if (at < s.size()) s.erase(at, 1 + pick(8));
                break;
            default: {
                const std::string& o = seeds[pick(seeds.size())];
                // The start may be the donor's end, giving an empty piece; otherwise up to 63
                // bytes are copied.
                s.insert(at, o.substr(pick(o.size() + 1), pick(64)));
            }
        }
    }
    return s;
}

}  // namespace eco::fuzz
