#pragma once
// The rules typed text goes through before it can become the captain's name.
#include <cstdint>
#include <functional>
#include <string>
#include <string_view>

namespace eco {

// Capital of a letter: ASCII, Latin-1 and Latin Extended-A. Anything else comes back unchanged.
// ÿ has no capital inside Latin-1; it maps to Ÿ (U+0178). ß is handled by upper_case_name.
std::uint32_t upper_code_point(std::uint32_t cp);

// The buffer as the name field keeps it: malformed bytes and control characters dropped,
// letters in capitals (ß as "SS"), and only characters `drawable` accepts.
std::string clean_name_text(std::string_view raw, const std::function<bool(std::uint32_t)>& drawable);

}  // namespace eco
