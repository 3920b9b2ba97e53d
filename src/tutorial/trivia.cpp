#include "core/branches.h"
#include "core/control.h"

// Facts and quizzes after a first win are not written yet.
namespace eco {

bool overlay_mission_fact(oControl&) { return false; }
bool overlay_quiz(oControl&) { return false; }

}  // namespace eco
