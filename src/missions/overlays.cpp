#include "core/branches.h"
#include "core/control.h"

// Not written yet: these behave as no overlay.
namespace eco {

bool overlay_pause(oControl&) { return false; }
bool overlay_failed(oControl&) { return false; }
bool overlay_complete(oControl&) { return false; }

}  // namespace eco
