#pragma once
#include <cstdint>

namespace eco {

// Frames per second of the fixed logic step; every duration is seconds * FPS.
inline constexpr int FPS = 60;
// "No instance / no selection / not set"; below every tutorial step number.
inline constexpr int NONE = -4;

inline constexpr int CANVAS_W = 1920;
inline constexpr int CANVAS_H = 1080;

struct Color {
    std::uint8_t r = 255, g = 255, b = 255;
    constexpr bool operator==(const Color&) const = default;
};

inline constexpr Color c_white{255, 255, 255};
inline constexpr Color c_black{0, 0, 0};
inline constexpr Color c_orange{0xD5, 0x89, 0x00};  // the game's own orange
inline constexpr Color c_disabled{0x40, 0x40, 0x40};

constexpr Color rgb(unsigned hex) {
    return Color{static_cast<std::uint8_t>((hex >> 16) & 0xFF), static_cast<std::uint8_t>((hex >> 8) & 0xFF),
                 static_cast<std::uint8_t>(hex & 0xFF)};
}

struct Vec2 {
    double x = 0, y = 0;
};

}  // namespace eco
