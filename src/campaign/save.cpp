#include "campaign/save.h"

#include <cmath>

#include "core/catalog.h"
#include "core/control.h"
#include "core/utf8.h"

namespace eco {

namespace {

double volume_number(double v) { return v; }

bool whole_in(const nlohmann::json& v, int lo, int hi, int& out) {
    if (!v.is_number()) return false;
    const double d = v.get<double>();
    if (!std::isfinite(d) || d != std::floor(d) || d < lo || d > hi) return false;
    out = static_cast<int>(d);
    return true;
}

bool stage_list(const nlohmann::json& v, int hi, StageList& out) {
    if (!v.is_array() || v.size() != 9) return false;
    StageList tmp{};
    for (std::size_t i = 0; i < 9; ++i)
        if (!whole_in(v[i], 0, hi, tmp[i])) return false;
    out = tmp;
    return true;
}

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
    const auto hex_byte = [&](unsigned char b) {
        static const char* hex = "0123456789abcdef";
        out += "\\x";
        out += hex[b >> 4];
        out += hex[b & 15];
    };
    for (std::size_t i = 0; i < s.size();) {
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
    j["audio_lvl_music"] = volume_number(c.audio_vol_music);
    j["audio_lvl_sfx"] = volume_number(c.audio_vol_sfx);
    j["fulls"] = c.fullscreen;
    j["tut_last_check"] = c.tutorial_progress_last;
    return j;
}

void game_save_json(oControl& c) {
    const std::string text = game_save_info(c).dump();
    if (!c.platform.file_write(SAVE_FILE, text)) {
        c.log("could not save the game to " + std::string(SAVE_FILE) + "; progress stays in memory");
        return;
    }
    ++c.saves_written;
    c.saves_log.emplace_back(SAVE_FILE);
    c.log("GAME HAS BEEN SAVED!\n" + text);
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
        c.player_name = s;
        return true;
    });
    take("play_avatar", [&](const nlohmann::json& v) {
        const int frames = Catalog::global().sprite(spr_avatar_player).frames;
        return whole_in(v, 0, frames - 1, c.player_avatar);
    });
    take("star_prog_asia", [&](const nlohmann::json& v) { return stage_list(v, 3, c.star_progress_asia); });
    take("star_prog_na", [&](const nlohmann::json& v) { return stage_list(v, 3, c.star_progress_na); });
    take("star_prog_sa", [&](const nlohmann::json& v) { return stage_list(v, 3, c.star_progress_sa); });
    take("stage_stat_asia", [&](const nlohmann::json& v) { return stage_list(v, 2, c.stage_status_asia); });
    take("stage_stat_na", [&](const nlohmann::json& v) { return stage_list(v, 2, c.stage_status_na); });
    take("stage_stat_sa", [&](const nlohmann::json& v) { return stage_list(v, 2, c.stage_status_sa); });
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

void game_load_json(oControl& c) {
    if (!c.platform.file_exists(SAVE_FILE)) return;
    std::string text;
    const bool read = c.platform.file_read(SAVE_FILE, text, SAVE_MAX_BYTES);
    const std::string line = read ? text.substr(0, text.find('\n')) : std::string();
    if (read) c.log("string from text: " + printable(line));
    nlohmann::json record = read ? nlohmann::json::parse(line, nullptr, false) : nlohmann::json();
    // A file someone pretty-printed by hand is still the player's progress.
    if (read && record.is_discarded()) record = nlohmann::json::parse(text, nullptr, false);
    if (!read || record.is_discarded() || !record.is_object()) {
        // Keep the broken file for a person to look at instead of overwriting it at the next save.
        const std::string aside = std::string(SAVE_FILE) + ".bad";
        const bool kept = c.platform.file_rename(SAVE_FILE, aside);
        c.log(std::string("save file unreadable (") + (read ? "not a JSON object" : "too big or unreadable") +
              "); starting fresh" + (kept ? ", kept as " + aside : ""));
        return;
    }
    c.log("json string: " + printable(record.dump(), 2048));
    const auto ignored = game_load_info(c, record);
    if (!ignored.empty()) {
        std::string names;
        for (const auto& k : ignored) names += (names.empty() ? "" : ", ") + k;
        c.log("save file: ignored keys with unfitting values: " + names);
    }
}

void game_delete_file(oControl& c, const std::string& name) {
    if (!c.platform.file_exists(name)) return;
    if (c.platform.file_delete(name)) {
        c.log("file has been deleted: " + name);
        c.platform.request_restart();
    }
}

}  // namespace eco
