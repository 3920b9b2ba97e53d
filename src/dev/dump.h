#pragma once
#include <nlohmann/json.hpp>

namespace eco {

class oControl;
class PlatformBase;

// One state record of the game as it stands, named as the game's own fields.
nlohmann::json dump_state(oControl& c, PlatformBase& p);

}  // namespace eco
