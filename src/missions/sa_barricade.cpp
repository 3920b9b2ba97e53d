#include "core/control.h"
#include "missions/mission.h"

// Not written yet: the frame still draws the background and the mission can be won or lost.
namespace eco {

void mission_sa_barricade(oControl&) {}

}  // namespace eco
