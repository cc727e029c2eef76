/*
 * Brings doubles and four-decimal scaled integers to one decimal form, a digit string with a power
 * of ten, and rounds that form in decimal. Both conversions leave the digits without leading or
 * trailing zeros, and zero as an empty string with exponent 0; rounding relies on this and
 * restores it. The sign and the non-finite kinds are kept beside the digits, so the digit code
 * deals only with magnitudes.
 */
#include "platform/rtl/FormatDecimal.h"

#include <algorithm>
#include <charconv>
#include <cmath>
#include <cstdlib>

namespace zt {

namespace {

constexpr int kSignificantDigits = 17;

void StripTrailingZeros(TFormatDecimal& number) {
  while (!number.Digits.empty() && number.Digits.back() == '0') number.Digits.pop_back();
  // Gives zero a single form, whatever exponent the digits had before.
  if (number.Digits.empty()) number.Exponent = 0;
}

// Skips leading zeros of a digit run, lowering the exponent for each one after the point.
void StripLeadingZeros(TFormatDecimal& number) {
  std::size_t first = number.Digits.find_first_not_of('0');
  if (first == std::string::npos) {
    number.Digits.clear();
    number.Exponent = 0;
    return;
  }
  number.Digits.erase(0, first);
  number.Exponent -= static_cast<int>(first);
}

}  // namespace

TFormatDecimal DecimalOfDouble(double value) {
  TFormatDecimal number;
  if (std::isnan(value)) {
    number.Kind = TFormatDecimal::TKind::NaN;
    return number;
  }
  if (std::isinf(value)) {
    number.Kind = value > 0 ? TFormatDecimal::TKind::PositiveInfinity
                            : TFormatDecimal::TKind::NegativeInfinity;
    number.Negative = value < 0;
    return number;
  }
  number.Negative = std::signbit(value);
  // Returns with empty Digits, but after the sign is taken, so -0.0 keeps Negative set.
  if (value == 0) return number;

  // 17 significant digits, correctly rounded from the binary value: enough to tell every
  // double apart, and the later decimal rounding then sees 2.675 as the 2.67499... it is.
  char buffer[64];
  auto result = std::to_chars(buffer, buffer + sizeof buffer, std::fabs(value),
                              std::chars_format::scientific, kSignificantDigits - 1);
  // "d.dddddddddddddddde[+-]x": the digits are in fixed places.
  const char* exponent = std::find(buffer, result.ptr, 'e');
  // Stops at the first digit after the point; the digit before it is not zero here, so Digits
  // can't end up empty.
  const char* last = exponent;
  while (last > buffer + 2 && last[-1] == '0') --last;
  number.Digits.push_back(buffer[0]);
  if (last > buffer + 2)
    number.Digits.append(buffer + 2, static_cast<std::size_t>(last - buffer - 2));
  int decimalExponent = 0;
  // from_chars accepts a minus sign but no plus sign, so a '+' is stepped over.
  std::from_chars(exponent + (exponent[1] == '+' ? 2 : 1), result.ptr, decimalExponent);
  // The text has one digit before the point and the stored form has none, hence the 1: 1234.5 is
  // 1.2345e+03, stored as "12345" with exponent 4.
  number.Exponent = decimalExponent + 1;
  return number;
}

TFormatDecimal DecimalOfScaled(std::int64_t scaled) {
  TFormatDecimal number;
  number.Negative = scaled < 0;
  // Unsigned magnitude: the most negative value has no positive counterpart.
  std::uint64_t magnitude =
      scaled < 0 ? ~static_cast<std::uint64_t>(scaled) + 1 : static_cast<std::uint64_t>(scaled);
  number.Digits = std::to_string(magnitude);
  // The last four digits are decimals. Scaled 12345000 has 8 digits, so the exponent is 4 and the
  // value 1234.5; scaled 5 gets exponent -3, which is 0.0005.
  number.Exponent = static_cast<int>(number.Digits.size()) - 4;
  StripLeadingZeros(number);
  StripTrailingZeros(number);
  return number;
}

void RoundDecimal(TFormatDecimal& number, int precision, int decimals) {
  if (number.IsNonFinite() || number.Digits.empty()) return;
  // Exponent is the count of digits before the point, so adding decimals gives the digits to keep.
  // For 2.675 at 2 decimals that is 3: the double's fourth digit is 4, giving 2.67, but a
  // Currency's is 5, giving 2.68.
  long keep = std::min<long>(precision, static_cast<long>(number.Exponent) + decimals);
  // Below zero even the first digit lies past the rounding place. At exactly 0 it still decides:
  // 0.6 with no decimals becomes 1.
  if (keep < 0) {
    number.Digits.clear();
    number.Exponent = 0;
    return;
  }
  if (number.Digits.size() <= static_cast<std::size_t>(keep)) return;
  bool roundUp = number.Digits[static_cast<std::size_t>(keep)] >= '5';
  number.Digits.resize(static_cast<std::size_t>(keep));
  if (roundUp) {
    int i = static_cast<int>(keep) - 1;
    while (i >= 0 && number.Digits[static_cast<std::size_t>(i)] == '9') {
      number.Digits[static_cast<std::size_t>(i)] = '0';
      --i;
    }
    if (i >= 0) {
      ++number.Digits[static_cast<std::size_t>(i)];
    } else {
      // The carry ran through all the kept digits: 9.99 at 1 decimal goes from "99" to "00", then
      // "100" with exponent 2, which is 10.
      number.Digits.insert(number.Digits.begin(), '1');
      ++number.Exponent;
    }
  }
  StripTrailingZeros(number);
}

const char* NonFiniteText(const TFormatDecimal& number) {
  switch (number.Kind) {
    case TFormatDecimal::TKind::PositiveInfinity:
      return "INF";
    case TFormatDecimal::TKind::NegativeInfinity:
      return "-INF";
    case TFormatDecimal::TKind::NaN:
      return "NAN";
    case TFormatDecimal::TKind::Finite:
      break;
  }
  return "";
}

}  // namespace zt
