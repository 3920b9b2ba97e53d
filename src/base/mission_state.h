#pragma once
#include <variant>
#include <vector>

#include "base/types.h"

namespace eco {

// Instance ids (NONE for an empty slot).
struct IdList {
    std::vector<int> v;
};
// What a mission kind keeps in its working fields: nothing, numbers (states, opacities, flags,
// scales), instance ids, points, or per-spot lists of ids.
using OpenVar = std::variant<std::monostate, std::vector<double>, IdList, std::vector<Vec2>, std::vector<IdList>>;

struct MissionState {
    OpenVar openVariableA, openVariableB, openVariableC;
    bool holdA = false;  // a seed or brick carried by the pointer
};

}  // namespace eco
