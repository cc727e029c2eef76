/*
 * Builds the table of one-unit texts: unit 65 lands at index 130, its zero at 131.
 */
#include "platform/rtl/CharacterText.h"

namespace zt::detail {

const std::array<char16_t, 2 * kCharacterTableUnits> kCharacterUnits = [] {
  std::array<char16_t, 2 * kCharacterTableUnits> units{};
  for (int i = 0; i < kCharacterTableUnits; ++i) units[2 * i] = static_cast<char16_t>(i);
  return units;
}();

}  // namespace zt::detail
