#pragma once

#include "platform/rtl/Variant.h"

#include <optional>

// Helpers shared by the casts and the operators of the value system (not for other layers).
namespace zt::detail {

__extension__ typedef __int128 Int128;

// Strict reading of a whole text (blanks around it aside) as a number: an integer in decimal,
// or in hexadecimal after "$" or "0x"; a float with the current decimal separator or a point.
std::optional<Int128> TryTextToInteger(const QString& text);
std::optional<double> TryTextToFloat(const QString& text);

// A float rounded to an integer in the current rounding mode; nullopt when it has no integer
// value in reach (NaN, infinities, magnitudes beyond 2^126).
std::optional<Int128> RoundFloat(double value);
// A scaled Currency value rounded to whole units, halves to even.
std::int64_t RoundCurrency(std::int64_t scaled);

// The value as an exact integer for the integer casts (Boolean true is -1). Raises the cast
// error naming `target` when the value has none.
Int128 VariantToInt128(const Variant& value, TVarType target);

bool FitsInt32(Int128 v);
bool FitsInt64(Int128 v);
bool FitsUInt64(Int128 v);

}  // namespace zt::detail
