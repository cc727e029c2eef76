#pragma once

#include <cstdint>

class QColor;

namespace zt {

// A colour as the original keeps it: 32 bits, alpha in the top byte, then red, green, blue.
using TAlphaColor = std::uint32_t;

namespace TAlphaColors {
constexpr TAlphaColor Null = 0x00000000;
constexpr TAlphaColor Black = 0xFF000000;
constexpr TAlphaColor White = 0xFFFFFFFF;
constexpr TAlphaColor Red = 0xFFFF0000;
constexpr TAlphaColor Green = 0xFF008000;
constexpr TAlphaColor Blue = 0xFF0000FF;
constexpr TAlphaColor Gray = 0xFF808080;
constexpr TAlphaColor Lightgray = 0xFFD3D3D3;
constexpr TAlphaColor Whitesmoke = 0xFFF5F5F5;
constexpr TAlphaColor Dodgerblue = 0xFF1E90FF;
constexpr TAlphaColor Yellow = 0xFFFFFF00;
constexpr TAlphaColor Orange = 0xFFFFA500;
constexpr TAlphaColor Purple = 0xFF800080;
constexpr TAlphaColor Alpha = 0xFF000000;
}  // namespace TAlphaColors

constexpr std::uint8_t AlphaOf(TAlphaColor c) {
  return std::uint8_t(c >> 24);
}
constexpr std::uint8_t RedOf(TAlphaColor c) {
  return std::uint8_t(c >> 16);
}
constexpr std::uint8_t GreenOf(TAlphaColor c) {
  return std::uint8_t(c >> 8);
}
constexpr std::uint8_t BlueOf(TAlphaColor c) {
  return std::uint8_t(c);
}
constexpr TAlphaColor MakeColor(std::uint8_t a, std::uint8_t r, std::uint8_t g, std::uint8_t b) {
  return (TAlphaColor(a) << 24) | (TAlphaColor(r) << 16) | (TAlphaColor(g) << 8) | b;
}

// Per-channel blend of two colours (alpha included), t in [0, 1]; colour animations use it.
TAlphaColor InterpolateColor(TAlphaColor start, TAlphaColor stop, double t);
// The colour with its alpha multiplied by `opacity`.
TAlphaColor WithOpacity(TAlphaColor c, double opacity);
QColor ToQColor(TAlphaColor c);
TAlphaColor FromQColor(const QColor& c);

}  // namespace zt
