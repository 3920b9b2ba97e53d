/*
 * Loads the voice index once and returns a lookup that answers from memory; if loading fails, the
 * index stays null and lookups give an empty string.
 */
#include "platform/fact_headlines.h"

#include <memory>

#include <nlohmann/json.hpp>

#include "platform/platform_base.h"
#include "tutorial/trivia.h"

namespace eco {

std::function<std::string(int, int)> fact_headlines(const std::string& asset_dir) {
    auto index = std::make_shared<nlohmann::json>();
    std::string text;
    if (read_regular_file(asset_dir + "/voice/voice.json", text, 4u << 20) == ReadStatus::Ok) {
        // With exceptions off, malformed JSON comes back as a discarded value, which is_object()
        // rejects.
        nlohmann::json j = nlohmann::json::parse(text, nullptr, false);
        if (j.is_object() && j.contains("sounds") && j["sounds"].is_object()) *index = std::move(j["sounds"]);
    }
    return [index](int continent, int frame) -> std::string {
        const auto it = index->find(fact_clip(continent, frame));
        if (it == index->end() || !it->is_object()) return {};
        const auto t = it->find("text");
        if (t == it->end() || !t->is_string()) return {};
        const std::string s = t->get<std::string>();
        // Without a line break find gives npos, and substr keeps the whole text.
        return s.substr(0, s.find('\n'));
    };
}

}  // namespace eco
