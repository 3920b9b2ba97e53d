#pragma once
// Shared bits of the North American mission tests.
#include <algorithm>
#include <string>
#include <vector>

#include "harness.h"

namespace eco::test {

// Sounds started since the last call.
inline std::vector<std::string> started(Harness& h) { return h.platform->take_started(); }
inline bool has(const std::vector<std::string>& v, const std::string& s) {
    return std::find(v.begin(), v.end(), s) != v.end();
}

}  // namespace eco::test
