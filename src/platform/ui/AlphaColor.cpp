/*
 * Blends, fades and converts packed 32-bit colours; computed channels are rounded and limited to a
 * byte before they are packed again.
 */
#include "platform/ui/AlphaColor.h"

#include <QColor>

#include <algorithm>
#include <cmath>

namespace zt {

namespace {
std::uint8_t Channel(double v) {
  // The clamp must come before the narrowing cast: 300 becomes 255 here, where the cast alone
  // would wrap it to 44.
  return std::uint8_t(std::clamp(std::lround(v), 0L, 255L));
}
}  // namespace

TAlphaColor InterpolateColor(TAlphaColor start, TAlphaColor stop, double t) {
  // The difference is taken as a double so it can be negative: 200 towards 100 at 0.25 gives 175.
  auto mix = [t](std::uint8_t a, std::uint8_t b) { return Channel(a + (double(b) - a) * t); };
  return MakeColor(mix(AlphaOf(start), AlphaOf(stop)), mix(RedOf(start), RedOf(stop)),
                   mix(GreenOf(start), GreenOf(stop)), mix(BlueOf(start), BlueOf(stop)));
}

TAlphaColor WithOpacity(TAlphaColor c, double opacity) {
  return (c & 0x00FFFFFF) | (TAlphaColor(Channel(AlphaOf(c) * opacity)) << 24);
}

QColor ToQColor(TAlphaColor c) {
  return QColor(RedOf(c), GreenOf(c), BlueOf(c), AlphaOf(c));
}

TAlphaColor FromQColor(const QColor& c) {
  return MakeColor(std::uint8_t(c.alpha()), std::uint8_t(c.red()), std::uint8_t(c.green()),
                   std::uint8_t(c.blue()));
}

}  // namespace zt
