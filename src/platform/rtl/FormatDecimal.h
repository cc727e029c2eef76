#pragma once

#include <cstdint>
#include <string>

namespace zt {

// A number as decimal digits, the common ground of every numeric text form: the value is
// 0.D1D2D3... x 10^Exponent. Digits holds no trailing zeros; an empty Digits is zero.
struct TFormatDecimal {
  enum class TKind { Finite, PositiveInfinity, NegativeInfinity, NaN };
  TKind Kind = TKind::Finite;
  bool Negative = false;
  int Exponent = 0;
  std::string Digits;

  bool IsZero() const { return Kind == TKind::Finite && Digits.empty(); }
  bool IsNonFinite() const { return Kind != TKind::Finite; }
};

// The value's digits (17 significant ones, enough to read back the same double), unrounded.
TFormatDecimal DecimalOfDouble(double value);
// The exact digits of a fixed-point value with four decimals (Currency's scaled integer).
TFormatDecimal DecimalOfScaled(std::int64_t scaled);

// Rounds to at most `precision` significant digits and at most `decimals` digits after the
// decimal point, halves away from zero as the classic text forms do. A value that rounds away
// completely becomes zero (its sign is kept in Negative, but a zero never prints one).
void RoundDecimal(TFormatDecimal& number, int precision, int decimals);

// "INF", "-INF" or "NAN" for the non-finite values.
const char* NonFiniteText(const TFormatDecimal& number);

}  // namespace zt
