#pragma once
#include <nlohmann/json.hpp>
#include <string>

namespace eco {

class oControl;

inline constexpr const char* SAVE_FILE = "savedata.json";
inline constexpr std::size_t SAVE_MAX_BYTES = 64 * 1024;  // a real save is well under 1 KiB

nlohmann::json game_save_info(const oControl& c);
void game_save_json(oControl& c);
// Takes every key whose value fits; returns the names of keys that were present but ignored.
std::vector<std::string> game_load_info(oControl& c, const nlohmann::json& record);
void game_load_json(oControl& c);
void game_delete_file(oControl& c, const std::string& name = SAVE_FILE);

// Printable form of outside text for a diagnostic line.
std::string printable(std::string_view s, std::size_t max_len = 512);
// Valid UTF-8 without control characters.
bool is_clean_utf8(std::string_view s);

}  // namespace eco
