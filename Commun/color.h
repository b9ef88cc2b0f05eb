#pragma once
// A colour as the design stores it: red in the low byte, then green, then blue.
#include <cstdint>

namespace tarnivo {

using TColor = std::int32_t;
constexpr TColor RGBToColor(int r, int g, int b) { return r | (g << 8) | (b << 16); }
constexpr int ColorRed(TColor c) { return c & 0xFF; }
constexpr int ColorGreen(TColor c) { return (c >> 8) & 0xFF; }
constexpr int ColorBlue(TColor c) { return (c >> 16) & 0xFF; }

}  // namespace tarnivo
