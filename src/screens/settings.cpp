#include "core/branches.h"
#include "core/control.h"

// Not written yet: behaves as no overlay.
namespace eco {

bool overlay_settings(oControl&) { return false; }

}  // namespace eco
