#pragma once
#include <nlohmann/json.hpp>

namespace eco {

class oControl;
class ToolHost;

// One state record of the game as it stands, named as the game's own fields.
nlohmann::json dump_state(oControl& c, ToolHost& p);
// The record as one line of JSON. Text that is not valid UTF-8 (it should not get this far)
// is written with U+FFFD rather than ending the run.
std::string dump_line(oControl& c, ToolHost& p);

}  // namespace eco
