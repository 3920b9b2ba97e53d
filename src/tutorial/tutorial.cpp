#include "tutorial/tutorial.h"

#include "core/branches.h"
#include "core/control.h"

// The guide's lessons are not written yet: no overlay 11 branch (it behaves as no overlay),
// no checker, no speech boxes.
namespace eco {

void tutorial_init(oControl&) {}
void tutorial_fill_info(oControl&, int) {}
void draw_tutorial(oControl&, int) {}
void tutorial_checker(oControl&) {}
bool overlay_tutorial(oControl&) { return false; }

}  // namespace eco
