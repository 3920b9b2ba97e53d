#pragma once
// Helpers for a kind's debug text: one "name value" line each.
#include <string>
#include <string_view>

namespace eco {

// Whole numbers print without decimals, others with two.
void debug_line(std::string& out, std::string_view name, double v);
void debug_line(std::string& out, std::string_view name, double a, double b);  // "name a, b"
void debug_line(std::string& out, std::string_view name, std::string_view v);
// Appends a number the same way, without a line break.
void debug_num(std::string& out, double v);

}  // namespace eco
