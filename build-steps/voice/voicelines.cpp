// Prints every recorded line of the guide's lessons as JSON lines {"clip": ..., "text": ...}, from
// the game's own tables, for the build's speech step.
#include <iostream>

#include <nlohmann/json.hpp>

#include "tutorial/tutorial.h"

int main() {
    for (const eco::VoiceLine& l : eco::tutorial_voice_lines())
        std::cout << nlohmann::json{{"clip", l.clip}, {"text", l.text}}.dump() << '\n';
    return std::cout ? 0 : 1;
}
