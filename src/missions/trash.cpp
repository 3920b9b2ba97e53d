#include "core/control.h"
#include "missions/mission.h"

namespace eco {

void mission_asia_trash(oControl&) {}

}  // namespace eco
