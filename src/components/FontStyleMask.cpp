/*
 * Converts font-style sets to and from the integer form, keeping just the four style bits in both
 * directions.
 */
#include "components/FontStyleMask.h"

#include "platform/rtl/VariantArray.h"

namespace zt {

namespace {

constexpr std::uint32_t kFontStyleBits = 0xF;

TFontStyles StylesOfOrdinals(const Variant& Array) {
  TFontStyles styles;
  const std::int32_t low = VarArrayLowBound(Array, 1);
  const std::int32_t high = VarArrayHighBound(Array, 1);
  // The bounds come from the array itself, so it may start at 0 or 1, and an empty one, whose high
  // bound is below its low, gives no styles.
  for (std::int32_t i = low; i <= high; ++i) {
    const std::int32_t ordinal = VarArrayGet(Array, {i}).AsInteger();
    if (ordinal >= 0 && ordinal <= 3) styles.Include(static_cast<TFontStyle>(ordinal));
  }
  return styles;
}

}  // namespace

int FontStylesToInt(TFontStyles Styles) {
  return static_cast<int>(Styles.Bits() & kFontStyleBits);
}

TFontStyles VariantToFontStyles(const Variant& Value) {
  const Variant& value = Value.Deref();
  if (value.IsNull() || value.IsEmpty()) return {};
  if (value.IsArray()) return StylesOfOrdinals(value);
  return TFontStyles::FromBits(static_cast<std::uint32_t>(value.AsInteger()) & kFontStyleBits);
}

}  // namespace zt
