#include "core/branches.h"
#include "core/control.h"

// Not written yet: the screen draws only the common layers.
namespace eco {

bool screen_avatar(oControl&) { return false; }

void init_scrolling(oControl&) {}
void step_scrolling(oControl&) {}


}  // namespace eco
