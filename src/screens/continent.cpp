#include "core/branches.h"
#include "core/control.h"

// Not written yet: the screen draws only the common layers.
namespace eco {

bool screen_continent(oControl&) { return false; }




}  // namespace eco
