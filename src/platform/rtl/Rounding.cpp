/*
 * Turns floating-point and Currency values into integers or rounded values. Round(double) follows
 * the calling thread's floating-point rounding mode, which SetRoundMode changes; the Currency
 * versions use integer arithmetic and ignore it. RoundTo forces the nearest mode for its own
 * duration, and SimpleRoundTo rounds halves away from zero.
 */
#include "platform/rtl/Rounding.h"

#include "platform/rtl/Exception.h"

#include <algorithm>
#include <cfenv>
#include <cmath>

namespace zt {

namespace {

[[noreturn]] void RaiseInvalidOp() {
  throw EInvalidOp(QStringLiteral("Invalid floating point operation"));
}

std::int64_t ToInt64Checked(double integral) {
  // Written as a negated range test so that NaN, which fails both comparisons, raises too. The
  // upper bound is exclusive because 2^63 itself does not fit, and casting it would be undefined.
  if (!(integral >= -9223372036854775808.0 && integral < 9223372036854775808.0)) RaiseInvalidOp();
  return static_cast<std::int64_t>(integral);
}

// Restores the rounding mode on scope exit, also when the body raises.
class TRoundingModeGuard {
 public:
  explicit TRoundingModeGuard(int mode) : FSaved(std::fegetround()) { std::fesetround(mode); }
  ~TRoundingModeGuard() { std::fesetround(FSaved); }
  TRoundingModeGuard(const TRoundingModeGuard&) = delete;
  TRoundingModeGuard& operator=(const TRoundingModeGuard&) = delete;

 private:
  int FSaved;
};

// Indexed by the ordinal of TRoundingMode, in both directions: the order here must match the
// enumeration.
constexpr int kFenvModes[] = {FE_TONEAREST, FE_DOWNWARD, FE_UPWARD, FE_TOWARDZERO};

}  // namespace

TRoundingMode GetRoundMode() {
  const int current = std::fegetround();
  for (int i = 0; i < 4; ++i)
    if (kFenvModes[i] == current) return static_cast<TRoundingMode>(i);
  return rmNearest;
}

TRoundingMode SetRoundMode(TRoundingMode mode) {
  TRoundingMode previous = GetRoundMode();
  std::fesetround(kFenvModes[std::clamp(static_cast<int>(mode), 0, 3)]);
  return previous;
}

std::int64_t Round(double value) {
  return ToInt64Checked(std::nearbyint(value));
}

std::int64_t Round(Currency value) {
  std::int64_t quotient = value.Scaled / 10000;
  std::int64_t remainder = value.Scaled % 10000;
  std::int64_t magnitude = remainder < 0 ? -remainder : remainder;
  int direction = value.Scaled < 0 ? -1 : 1;
  // Halves go to the even neighbour: Scaled 25000 (2.5) stays 2, 35000 gives 4. The sign comes
  // from Scaled, as the quotient of -0.6 is 0.
  if (magnitude > 5000 || (magnitude == 5000 && quotient % 2 != 0)) quotient += direction;
  return quotient;
}

std::int64_t Trunc(double value) {
  return ToInt64Checked(std::trunc(value));
}

std::int64_t Trunc(Currency value) {
  return value.Scaled / 10000;
}

double Int(double value) {
  return std::trunc(value);
}

double Frac(double value) {
  return value - std::trunc(value);
}

double IntPower(double base, int exponent) {
  // Widened before negating, because the lowest int has no positive counterpart.
  long long n = exponent < 0 ? -static_cast<long long>(exponent) : exponent;
  double result = 1.0;
  double factor = base;
  // Squares the factor per bit of n: for 5 (binary 101) the result takes base, skips base^2 and
  // takes base^4.
  while (n > 0) {
    if (n & 1) result *= factor;
    factor *= factor;
    n >>= 1;
  }
  return exponent < 0 ? 1.0 / result : result;
}

double RoundTo(double value, int digit) {
  if (digit < -20 || digit > 20)
    throw EArgumentOutOfRangeException(QStringLiteral("Argument out of range"));
  TRoundingModeGuard nearest(FE_TONEAREST);
  constexpr double kExactLimit = 4503599627370496.0;  // 2^52: beyond it every double is integral
  // Dividing by an exact power of ten keeps 1234.57 exact where multiplying by 0.01 would not.
  if (digit < 0) {
    double factor = IntPower(10.0, -digit);
    double scaled = value * factor;
    // Already integral at this scale, so there is nothing to round; infinities leave here too.
    if (std::fabs(scaled) >= kExactLimit) return value;
    return std::nearbyint(scaled) / factor;
  }
  double factor = IntPower(10.0, digit);
  double scaled = value / factor;
  if (std::fabs(scaled) >= kExactLimit) return value;
  return std::nearbyint(scaled) * factor;
}

double SimpleRoundTo(double value, int digit) {
  double factor = IntPower(10.0, digit);
  // Adding a half and cutting gives 3 for 2.5 and -3 for -2.5 at digit 0, whereas RoundTo gives 2
  // and -2.
  if (value >= 0) return std::trunc(value / factor + 0.5) * factor;
  return std::trunc(value / factor - 0.5) * factor;
}

}  // namespace zt
