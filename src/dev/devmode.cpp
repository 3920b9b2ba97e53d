#include "core/branches.h"
#include "core/control.h"

// Developer keys and the debug panels are not written yet.
namespace eco {

void keycontrols(oControl&) {}
void draw_debug(oControl&) {}

}  // namespace eco
