#pragma once
// The headless runner's script: one event per line, "FRAME EVENT ARGS", '#' starts a comment.
#include <string>
#include <string_view>
#include <vector>

#include "base/platform.h"

namespace eco {

// About 500 years of play: far beyond any run, and far from overflowing a frame counter.
inline constexpr long long kMaxScriptFrame = 1'000'000'000'000LL;

struct ScriptEvent {
    long long frame = 0;
    std::string name;
    std::string args;
    int line = 0;
};

// Parses a whole script; lines that do not parse are reported in errors and skipped.
std::vector<ScriptEvent> parse_script(std::string_view text, std::vector<std::string>& errors, bool with_frame = true);
bool key_from_name(std::string_view name, Key& out);
const char* key_name(Key k);
std::string key_names();  // every name, for messages
// Known event names, so typos are reported instead of silently ignored.
bool known_event(std::string_view name);

}  // namespace eco
