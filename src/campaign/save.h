#pragma once
#include <nlohmann/json.hpp>
#include <string>

namespace eco {

class oControl;
class Platform;

inline constexpr const char* SAVE_FILE = "savedata.json";
inline constexpr std::size_t SAVE_MAX_BYTES = 64 * 1024;  // a real save is well under 1 KiB
// Read up to this much: white space after the record does not count against the limit above.
inline constexpr std::size_t SAVE_READ_MAX_BYTES = 1024 * 1024;

// Deeper values than this are dropped while reading: a real save is two levels deep.
inline constexpr int SAVE_MAX_DEPTH = 8;

nlohmann::json game_save_info(const oControl& c);
void game_save_json(oControl& c);
// The captain just named: the record with the accepted name and the avatar chosen with it, ahead
// of the next save; the volumes and the fullscreen choice stay as the file has them.
void game_save_name(oControl& c);
// Takes every key whose value fits, and every fitting element of a list (the start value goes
// where one does not); returns the keys, or list entries, that were present but not taken.
std::vector<std::string> game_load_info(oControl& c, const nlohmann::json& record);
// Loaded lists can disagree with how missions open: a completed mission opens the next one, and
// Asia's first mission is always open. Returns whether anything had to change.
bool open_what_progress_opened(oControl& c);
void game_load_json(oControl& c);
// Raises mission status and stars to those of the record, never lowers them; opens what the new
// progress opens. Returns whether anything rose.
bool take_higher_progress(oControl& c, const nlohmann::json& record);
// Takes the progress of the save file as it is now (another copy of the game, another browser
// tab, may have written it). Saving does this first, so no save undoes another's.
bool game_take_saved_progress(oControl& c);
// Reads save text into a record without ever failing on a single value: values nested deeper
// than SAVE_MAX_DEPTH, numbers out of range and strings that are not clean text become null.
// Discarded when the text is not JSON at all. Sets changed when anything was replaced.
nlohmann::json parse_save_text(std::string_view text, bool& changed);
// The fullscreen choice in save text, true where it says nothing clear (the window opens before
// the game exists, so it peeks).
bool saved_fullscreen_in(std::string_view text);
void game_delete_file(oControl& c, const std::string& name = SAVE_FILE);
// The same, read through the platform's save area.
bool saved_fullscreen_choice(Platform& p);

// Printable form of outside text for a diagnostic line.
std::string printable(std::string_view s, std::size_t max_len = 512);
// Valid UTF-8 without control characters.
bool is_clean_utf8(std::string_view s);

}  // namespace eco
