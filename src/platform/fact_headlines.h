#pragma once
#include <functional>
#include <string>

namespace eco {

// The headlines of the facts, as the fact pictures show them, by continent and fact frame: the
// first line of each fact's recorded words (voice/voice.json in the asset folder). Empty for a
// fact that is not there.
std::function<std::string(int, int)> fact_headlines(const std::string& asset_dir);

}  // namespace eco
