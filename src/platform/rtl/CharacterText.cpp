#include "platform/rtl/CharacterText.h"

#include "platform/rtl/PermanentText.h"

#include <array>
#include <string_view>

namespace zt {

namespace {

constexpr int kTableUnits = 256;

// Each code unit followed by a zero, so that every text made from the table ends as a text of
// its own buffer does.
constexpr std::array<char16_t, 2 * kTableUnits> kUnits = [] {
  std::array<char16_t, 2 * kTableUnits> units{};
  for (int i = 0; i < kTableUnits; ++i) units[2 * i] = static_cast<char16_t>(i);
  return units;
}();

}  // namespace

QString CharacterText(char16_t unit) {
  if (unit < kTableUnits) return StaticText(std::u16string_view(&kUnits[2 * unit], 1));
  return QString(QChar(unit));
}

}  // namespace zt
