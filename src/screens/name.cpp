#include "core/branches.h"
#include "core/control.h"

// Not written yet: the screen draws only the common layers.
namespace eco {

bool screen_name(oControl&) { return false; }


void init_typing(oControl& c) {
    c.is_typing = false;
    c.keyboard_height = 0;
}
void keyboard_notification(oControl& c, double height) { c.keyboard_height = height; }

}  // namespace eco
