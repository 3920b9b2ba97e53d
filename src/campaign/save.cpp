#include "campaign/save.h"

#include <algorithm>
#include <cmath>
#include <cstdlib>
#include <functional>

#include "campaign/continents.h"
#include "core/catalog.h"
#include "core/control.h"
#include "core/helpers.h"
#include "core/utf8.h"

namespace eco {

namespace {

// Takes a number by value, not by how it is written: 2.0 counts as 2, while 2.5 is refused. The
// range is checked before the cast, so the cast cannot overflow, and out is untouched on failure.
bool whole_in(const nlohmann::json& v, int lo, int hi, int& out) {
    if (!v.is_number()) return false;
    const double d = v.get<double>();
    if (!std::isfinite(d) || d != std::floor(d) || d < lo || d > hi) return false;
    out = static_cast<int>(d);
    return true;
}

// Element by element: what fits is kept, the start value goes where it does not.
bool stage_list(const nlohmann::json& v, int hi, StageList& out, const char* key, std::vector<std::string>& unfit) {
    // False means the value is no list at all, and the caller then reports the whole key. Bad or
    // absent elements are reported here one by one and still return true.
    if (!v.is_array()) return false;
    for (std::size_t i = 0; i < out.size(); ++i) {
        int e = 0;
        if (i < v.size() && whole_in(v[i], 0, hi, e)) {
            out[i] = e;
        } else {
            // out[i] is not written, so it keeps the value it had before loading.
            unfit.push_back(std::string(key) + "[" + std::to_string(i) + "]");
        }
    }
    // Surplus elements get a single entry: a list of 11 adds "key[9...]" once.
    if (v.size() > out.size()) unfit.push_back(std::string(key) + "[" + std::to_string(out.size()) + "...]");
    return true;
}

// The scrubber below works on the raw text, so one bad value never costs the whole file.
bool hex4(std::string_view s, std::size_t i, std::uint32_t& out) {
    // Fewer than four characters left is a failure, so callers need not check the length
    // themselves.
    if (i + 4 > s.size()) return false;
    out = 0;
    for (std::size_t k = i; k < i + 4; ++k) {
        const char ch = s[k];
        int d;
        if (ch >= '0' && ch <= '9') d = ch - '0';
        else if (ch >= 'a' && ch <= 'f') d = ch - 'a' + 10;
        else if (ch >= 'A' && ch <= 'F') d = ch - 'A' + 10;
        else return false;
        // Each digit shifts the earlier ones up by four bits: "0041" ends as 4 * 16 + 1 = 65.
        out = out * 16 + static_cast<std::uint32_t>(d);
    }
    return true;
}

// The inside of a JSON string as the parser would accept it: legal escapes, paired surrogates,
// no raw control bytes, well-formed UTF-8.
bool string_body_ok(std::string_view s) {
    std::size_t i = 0;
    while (i < s.size()) {
        const auto b = static_cast<unsigned char>(s[i]);
        if (b < 0x20) return false;
        if (b == '\\') {
            if (i + 1 >= s.size()) return false;
            const char e = s[i + 1];
            if (e == 'u') {
                std::uint32_t cp = 0;
                if (!hex4(s, i + 2, cp)) return false;
                i += 6;
                if (cp >= 0xDC00 && cp <= 0xDFFF) return false;
                if (cp >= 0xD800 && cp <= 0xDBFF) {
                    std::uint32_t lo = 0;
                    if (i + 1 >= s.size() || s[i] != '\\' || s[i + 1] != 'u' || !hex4(s, i + 2, lo) || lo < 0xDC00 ||
                        lo > 0xDFFF)
                        return false;
                    i += 6;
                }
                continue;
            }
            if (std::string_view("\"\\/bfnrt").find(e) == std::string_view::npos) return false;
            i += 2;
            continue;
        }
        const utf8::Decoded d = utf8::decode(s, i);
        if (!d.ok) return false;
        i += d.len;
    }
    return true;
}

// Index just past the closing quote of the string opening at i, or npos.
std::size_t string_end(std::string_view s, std::size_t i) {
    for (std::size_t j = i + 1; j < s.size(); ++j) {
        // Skips the escaped character, so an escaped quote does not end the string. For "a\"b"
        // opening at 0 the result is 6.
        if (s[j] == '\\') ++j;
        else if (s[j] == '"') return j + 1;
    }
    return std::string_view::npos;
}

bool is_space(char ch) { return ch == ' ' || ch == '\t' || ch == '\n' || ch == '\r'; }

// A bare word outside strings is one of JSON's three names or a number as JSON writes it, whose
// value a double can hold (underflow to zero is fine). NaN, 0x2, 02, +2, .5, 1. and 1e are not.
bool bare_token_ok(std::string_view t) {
    if (t == "true" || t == "false" || t == "null") return true;
    std::size_t i = 0;
    if (i < t.size() && t[i] == '-') ++i;
    const std::size_t int_start = i;
    while (i < t.size() && t[i] >= '0' && t[i] <= '9') ++i;
    if (i == int_start || (t[int_start] == '0' && i - int_start > 1)) return false;
    if (i < t.size() && t[i] == '.') {
        const std::size_t f = ++i;
        while (i < t.size() && t[i] >= '0' && t[i] <= '9') ++i;
        if (i == f) return false;
    }
    if (i < t.size() && (t[i] == 'e' || t[i] == 'E')) {
        ++i;
        if (i < t.size() && (t[i] == '+' || t[i] == '-')) ++i;
        const std::size_t e = i;
        while (i < t.size() && t[i] >= '0' && t[i] <= '9') ++i;
        if (i == e) return false;
    }
    if (i != t.size()) return false;
    const std::string z(t);
    return std::isfinite(std::strtod(z.c_str(), nullptr));
}

bool ends_bare_token(char ch) {
    return is_space(ch) || ch == '"' || ch == ',' || ch == ':' || ch == '[' || ch == ']' || ch == '{' || ch == '}';
}

}  // namespace

nlohmann::json parse_save_text(std::string_view s, bool& changed) {
    std::string out;
    out.reserve(s.size());
    int depth = 0;
    std::size_t i = 0;
    while (i < s.size()) {
        const char ch = s[i];
        if (ch == '"') {
            const std::size_t end = string_end(s, i);
            if (end == std::string_view::npos) {
                out.append(s.substr(i));  // unterminated: the parser rejects the file
                break;
            }
            const std::string_view token = s.substr(i, end - i);
            if (string_body_ok(token.substr(1, token.size() - 2))) {
                out.append(token);
            } else {
                std::size_t k = end;
                while (k < s.size() && is_space(s[k])) ++k;
                const bool is_key = k < s.size() && s[k] == ':';
                out.append(is_key ? "\"?\"" : "null");  // no key of ours is anything but plain letters
                changed = true;
            }
            i = end;
        } else if (ch == '[' || ch == '{') {
            if (depth < SAVE_MAX_DEPTH) {
                ++depth;
                out.push_back(ch);
                ++i;
                continue;
            }
            // Too deep: skip the whole value, counting brackets outside strings.
            int d = 0;
            std::size_t j = i;
            for (; j < s.size(); ++j) {
                if (s[j] == '"') {
                    const std::size_t e = string_end(s, j);
                    if (e == std::string_view::npos) {
                        j = s.size();
                        break;
                    }
                    j = e - 1;
                } else if (s[j] == '[' || s[j] == '{') {
                    ++d;
                } else if (s[j] == ']' || s[j] == '}') {
                    if (--d == 0) break;
                }
            }
            if (j >= s.size()) return nlohmann::json::value_t::discarded;  // never closed
            out.append("null");
            changed = true;
            i = j + 1;
        } else if (ch == ']' || ch == '}') {
            if (depth > 0) --depth;
            out.push_back(ch);
            ++i;
        } else if (is_space(ch) || ch == ',' || ch == ':') {
            out.push_back(ch);
            ++i;
        } else {
            // A word that is not JSON costs its own value only, as an out-of-range number does.
            std::size_t j = i;
            while (j < s.size() && !ends_bare_token(s[j])) ++j;
            const std::string_view token = s.substr(i, j - i);
            if (bare_token_ok(token)) {
                out.append(token);
            } else {
                out.append("null");
                changed = true;
            }
            i = j;
        }
    }
    return nlohmann::json::parse(out, nullptr, false);
}

namespace {

// A switch is accepted as well as a level: true becomes 1 and false 0. Numbers outside 0..1 are
// refused, not clamped, and out then keeps its value.
bool volume(const nlohmann::json& v, double& out) {
    if (v.is_boolean()) {
        out = v.get<bool>() ? 1 : 0;
        return true;
    }
    if (!v.is_number()) return false;
    const double d = v.get<double>();
    if (!std::isfinite(d) || d < 0 || d > 1) return false;
    out = d;
    return true;
}

}  // namespace

// Stricter than valid UTF-8: control characters are refused too, including 0x7F and the range
// 0x80..0x9F. An empty string passes.
bool is_clean_utf8(std::string_view s) {
    for (std::size_t i = 0; i < s.size();) {
        const utf8::Decoded d = utf8::decode(s, i);
        if (!d.ok) return false;
        const char32_t cp = d.cp;
        if (cp < 0x20 || cp == 0x7F || (cp >= 0x80 && cp < 0xA0)) return false;
        i += d.len;
    }
    return true;
}

std::string printable(std::string_view s, std::size_t max_len) {
    // Control bytes and malformed UTF-8 are shown as \xNN, so the line says what the file holds
    // and is itself valid text.
    std::string out;
    // Splits the byte into two hex digits: 0x1B gives 1 and 11, written as \x1b.
    const auto hex_byte = [&](unsigned char b) {
        static const char* hex = "0123456789abcdef";
        out += "\\x";
        out += hex[b >> 4];
        out += hex[b & 15];
    };
    for (std::size_t i = 0; i < s.size();) {
        // The length is tested before a character is added, so the result can run past max_len by
        // that character and the dots, but a character is never cut in half.
        if (out.size() >= max_len) {
            out += "...";
            break;
        }
        const utf8::Decoded d = utf8::decode(s, i);
        const auto b = static_cast<unsigned char>(s[i]);
        if (!d.ok) {
            for (std::size_t k = 0; k < d.len; ++k) hex_byte(static_cast<unsigned char>(s[i + k]));
        } else if (b < 0x20 || b == 0x7F) {
            hex_byte(b);
        } else {
            out.append(s.substr(i, d.len));
        }
        i += d.len;
    }
    return out;
}

nlohmann::json game_save_info(const oControl& c) {
    nlohmann::json j;
    j["play_name"] = c.player_name;
    j["play_avatar"] = c.player_avatar;
    j["star_prog_asia"] = c.star_progress_asia;
    j["star_prog_na"] = c.star_progress_na;
    j["star_prog_sa"] = c.star_progress_sa;
    j["stage_stat_asia"] = c.stage_status_asia;
    j["stage_stat_na"] = c.stage_status_na;
    j["stage_stat_sa"] = c.stage_status_sa;
    j["audio_lvl_music"] = c.audio_vol_music;
    j["audio_lvl_sfx"] = c.audio_vol_sfx;
    j["fulls"] = c.fullscreen;
    j["tut_last_check"] = c.tutorial_progress_last;
    return j;
}

namespace {

// A new notice replaces the current one and starts the six seconds again; draw_save_notice counts
// them down.
void show_save_notice(oControl& c, std::string text) {
    c.save_notice = std::move(text);
    c.save_notice_frames = 6 * FPS;
}

constexpr const char* kCannotSave = "Oops! Your game can't be saved right now.";
constexpr const char* kCannotKeep = "We can't open your saved game. You can play, but we can't save today.";

}  // namespace

namespace {

constexpr const char* kStatusKeys[kContinents] = {"stage_stat_asia", "stage_stat_na", "stage_stat_sa"};
constexpr const char* kStarKeys[kContinents] = {"star_prog_asia", "star_prog_na", "star_prog_sa"};

// A save read from disk, trailing white space aside (an editor may pad a file); discarded when
// it cannot be read as an object.
nlohmann::json read_record(ReadStatus st, const std::string& text, bool& changed) {
    if (st != ReadStatus::Ok) return nlohmann::json::value_t::discarded;
    nlohmann::json record = parse_save_text(text.substr(0, text.find('\n')), changed);
    // A file someone pretty-printed by hand is still the player's progress.
    if (record.is_discarded()) {
        changed = false;
        record = parse_save_text(text, changed);
    }
    return record;
}

// Reads the save area's file as game_load_json does: what is too big after its trailing white
// space is too big.
ReadStatus read_save_text(Platform& p, std::string& text) {
    ReadStatus st = p.file_read(SAVE_FILE, text, SAVE_READ_MAX_BYTES);
    if (st != ReadStatus::Ok) return st;
    const std::size_t end = text.find_last_not_of(" \t\r\n");
    text.resize(end == std::string::npos ? 0 : end + 1);
    return text.size() > SAVE_MAX_BYTES ? ReadStatus::TooBig : ReadStatus::Ok;
}

}  // namespace

bool take_higher_progress(oControl& c, const nlohmann::json& record) {
    if (!record.is_object()) return false;
    bool rose = false;
    std::vector<std::string> unfit;
    auto raise = [&](const char* key, int hi, StageList& mine) {
        const auto it = record.find(key);
        if (it == record.end()) return;
        StageList theirs{};
        stage_list(*it, hi, theirs, key, unfit);
        for (std::size_t i = 0; i < mine.size(); ++i) {
            if (theirs[i] > mine[i]) {
                mine[i] = theirs[i];
                rose = true;
            }
        }
    };
    for (int k = 0; k < kContinents; ++k) {
        raise(kStatusKeys[k], 2, c.status_list(k));
        raise(kStarKeys[k], 3, c.star_list(k));
    }
    if (rose) open_what_progress_opened(c);
    return rose;
}

bool game_take_saved_progress(oControl& c) {
    // Developer mode opens every mission on purpose and writes what it holds.
    if (c.devmode || c.save_blocked) return false;
    std::string text;
    bool changed = false;
    const ReadStatus st = read_save_text(c.platform, text);
    const nlohmann::json record = read_record(st, text, changed);
    if ((st == ReadStatus::Ok && (record.is_discarded() || !record.is_object()) && !text.empty()) ||
        st == ReadStatus::TooBig) {
        // Not a save we can read: the next write would replace it, so its bytes are kept first.
        const std::string aside = c.platform.file_set_aside(SAVE_FILE, false);
        c.log("save file on disk is broken; " + (aside.empty() ? std::string("it cannot be kept aside") : "kept as " + aside));
    }
    if (!take_higher_progress(c, record)) return false;
    c.log("save file: progress saved by another copy of the game is kept");
    return true;
}

namespace {

void write_save(oControl& c, const std::function<void(nlohmann::json&)>& adjust = {}) {
    if (c.save_blocked) {
        c.log("not saving: the save file on disk is left as it is");
        return;
    }
    // Another copy of the game may have won missions since this one read the file: missions only
    // move forward and stars only rise, so what is on disk is never undone.
    game_take_saved_progress(c);
    nlohmann::json record = game_save_info(c);
    if (adjust) adjust(record);
    const std::string text = record.dump();
    if (!c.platform.file_write(SAVE_FILE, text)) {
        c.log("could not save the game to " + std::string(SAVE_FILE) + "; progress stays in memory");
        // Once per run of failures; every later save tries again.
        if (!c.save_failing) show_save_notice(c, kCannotSave);
        c.save_failing = true;
        return;
    }
    c.save_failing = false;
    c.save_last_record = text;
    ++c.saves_written;
    c.saves_log.emplace_back(SAVE_FILE);
    c.log("GAME HAS BEEN SAVED!\n" + text);
}

}  // namespace

void game_save_json(oControl& c) { write_save(c); }

void game_save_name(oControl& c) {
    // Volumes and the fullscreen choice reach the file only through the settings' back button:
    // they stay as the file has them.
    write_save(c, [&](nlohmann::json& r) {
        const auto last = nlohmann::json::parse(c.save_last_record, nullptr, false);
        if (!last.is_object()) return;
        for (const char* k : {"audio_lvl_music", "audio_lvl_sfx", "fulls"})
            if (last.contains(k)) r[k] = last[k];
    });
}

std::vector<std::string> game_load_info(oControl& c, const nlohmann::json& r) {
    std::vector<std::string> ignored;
    if (!r.is_object()) return ignored;
    auto take = [&](const char* key, auto&& fits) {
        auto it = r.find(key);
        if (it == r.end()) return;
        if (!fits(*it)) ignored.emplace_back(key);
    };
    take("play_name", [&](const nlohmann::json& v) {
        if (!v.is_string()) return false;
        const std::string s = v.get<std::string>();
        if (s.size() > 256 || !is_clean_utf8(s)) return false;
        // A name the name screen would refuse (spaces only) is no name: the captain is asked again.
        c.player_name = string_remove_badspaces(s).empty() ? std::string() : s;
        return true;
    });
    take("play_avatar", [&](const nlohmann::json& v) {
        const int frames = Catalog::global().sprite(spr_avatar_player).frames;
        return whole_in(v, 0, frames - 1, c.player_avatar);
    });
    auto list = [&](const char* key, int hi, StageList& out) {
        take(key, [&](const nlohmann::json& v) { return stage_list(v, hi, out, key, ignored); });
    };
    list("star_prog_asia", 3, c.star_progress_asia);
    list("star_prog_na", 3, c.star_progress_na);
    list("star_prog_sa", 3, c.star_progress_sa);
    list("stage_stat_asia", 2, c.stage_status_asia);
    list("stage_stat_na", 2, c.stage_status_na);
    list("stage_stat_sa", 2, c.stage_status_sa);
    take("audio_lvl_music", [&](const nlohmann::json& v) { return volume(v, c.audio_vol_music); });
    take("audio_lvl_sfx", [&](const nlohmann::json& v) { return volume(v, c.audio_vol_sfx); });
    take("fulls", [&](const nlohmann::json& v) {
        if (!v.is_boolean()) return false;
        c.fullscreen = v.get<bool>();
        return true;
    });
    take("tut_last_check", [&](const nlohmann::json& v) { return whole_in(v, NONE, 100000, c.tutorial_progress_last); });
    return ignored;
}

bool open_what_progress_opened(oControl& c) {
    bool changed = false;
    auto open = [&](int& entry) {
        if (entry == 0) {
            entry = 1;
            changed = true;
        }
    };
    for (int k = 0; k < kContinents; ++k) {
        StageList& l = c.status_list(k);
        for (std::size_t i = 0; i + 1 < l.size(); ++i)
            if (l[i] == 2) open(l[i + 1]);
        if (const int next = next_continent(k); next != NONE && l[8] == 2) open(c.status_list(next)[0]);
    }
    open(c.stage_status_asia[0]);
    return changed;
}

void game_load_json(oControl& c) {
    c.save_last_record = game_save_info(c).dump();
    std::string text;
    const ReadStatus st = read_save_text(c.platform, text);
    if (st == ReadStatus::Missing) return;
    if (st == ReadStatus::Unreadable) {
        // Perhaps only this session cannot read it: the progress in it is not ours to throw away.
        c.save_blocked = true;
        c.log("save file cannot be read; left as it is, and nothing is saved this time");
        show_save_notice(c, kCannotKeep);
        return;
    }
    if (st == ReadStatus::Ok) c.log("string from text: " + printable(text.substr(0, text.find('\n'))));
    bool changed = false;
    const nlohmann::json record = read_record(st, text, changed);
    if (st != ReadStatus::Ok || record.is_discarded() || !record.is_object()) {
        // Keep the broken file for a person to look at instead of overwriting it at the next save.
        const std::string aside = c.platform.file_set_aside(SAVE_FILE, true);
        const char* why = st == ReadStatus::TooBig ? "too big" : "not a JSON object";
        if (aside.empty()) {
            c.save_blocked = true;
            c.log(std::string("save file broken (") + why + ") and it cannot be kept aside; starting fresh, saving nothing");
            show_save_notice(c, kCannotKeep);
        } else {
            c.log(std::string("save file broken (") + why + "); starting fresh, kept as " + aside);
        }
        return;
    }
    const auto ignored = game_load_info(c, record);
    const bool opened = open_what_progress_opened(c);
    // Only what was taken is written out: the record itself may be anything.
    c.save_last_record = game_save_info(c).dump();
    c.log("json string: " + c.save_last_record);
    if (!ignored.empty()) {
        std::string names;
        for (const auto& k : ignored) names += (names.empty() ? "" : ", ") + k;
        c.log("save file: ignored values that do not fit: " + printable(names));
    }
    if (opened) c.log("save file: missions opened that the progress had opened");
    if (changed) c.log("save file: values nested too deep, out of range or not clean text were dropped");
    if (changed || opened || !ignored.empty()) {
        // The next save rewrites what loading changed: keep the original bytes first.
        const std::string aside = c.platform.file_set_aside(SAVE_FILE, false);
        if (aside.empty()) {
            c.save_blocked = true;
            c.log("save file changed on loading and cannot be kept aside; saving nothing");
            show_save_notice(c, kCannotKeep);
        } else {
            c.log("save file: the original is kept as " + aside);
        }
    }
}

// Reads the one setting without touching a game, with the same two attempts as game_load_json:
// first line, then whole text. Anything unreadable, absent or not a boolean means fullscreen.
bool saved_fullscreen_in(std::string_view text) {
    bool changed = false;
    auto j = parse_save_text(text.substr(0, text.find('\n')), changed);
    if (j.is_discarded()) j = parse_save_text(text, changed);
    if (j.is_object() && j.contains("fulls") && j["fulls"].is_boolean()) return j["fulls"].get<bool>();
    return true;
}

void game_delete_file(oControl& c, const std::string& name) {
    if (!c.platform.file_exists(name)) return;
    // The restart is requested only after a successful delete; a missing file or a failed delete
    // leaves the game running as it is.
    if (c.platform.file_delete(name)) {
        c.log("file has been deleted: " + name);
        c.platform.request_restart();
    }
}

bool saved_fullscreen_choice(Platform& p) {
    std::string text;
    if (read_save_text(p, text) != ReadStatus::Ok) return true;
    return saved_fullscreen_in(text);
}

}  // namespace eco
