/*
 * Carries out the numeric work scripts ask for: logarithms and powers, rounding, tolerant
 * comparison, range limits and random draws. Arguments are taken from the virtual machine by
 * position and converted first; float results are then computed inside a callable handed to
 * ReturnFloat. Frexp and DivMod have several results and write them into argument slots instead.
 * Routines with optional arguments test InputArgCount before reading anything and answer an
 * unsupported count with an empty Variant.
 */
#include "languages/GeneralRandom.h"
#include "languages/MathArguments.h"
#include "languages/MathRoutines.h"
#include "platform/rtl/Exception.h"
#include "platform/rtl/Rounding.h"

#include <cfenv>
#include <cmath>
#include <cstdlib>
#include <limits>

namespace zt::math {

namespace {

// Runs f inside the callable given to ReturnFloat, not before it, so the arithmetic happens under
// that function's control.
template <class F>
void Unary(TvxVirtualMachine* m, F f) {
  const double x = FloatArg(m, 0);
  ReturnFloat(m, [&] { return f(x); });
}

// The order of the cases matters: 0 to the power 0 must give 1 before the zero base is tested.
// Whole exponents go to zt::IntPower, which is how a negative base gets a real result: (-2, 3)
// takes that path, while (-8, 0.5) raises FE_INVALID and yields NaN.
double PowerOf(double base, double exponent) {
  if (exponent == 0) return 1;
  if (base == 0 && exponent > 0) return 0;
  // The bound keeps the cast to int within range; a larger whole exponent falls through to the
  // logarithm formula.
  if (std::trunc(exponent) == exponent && std::fabs(exponent) <= 2147483647.0)
    return zt::IntPower(base, static_cast<int>(exponent));
  if (base < 0) {
    std::feraiseexcept(FE_INVALID);
    return std::numeric_limits<double>::quiet_NaN();
  }
  return std::exp(exponent * std::log(base));
}

// Ceil and Floor pass a value that is already whole, so the step serves to reach the 32 bit
// integer type.
std::int32_t IntegralOf(double value) {
  return static_cast<std::int32_t>(Trunc(value));
}

[[noreturn]] void RaiseDivisionError() {
  throw EDivByZero(QStringLiteral("Division by zero"));
}

}  // namespace

void LnXP1(TvxVirtualMachine* m) {
  // log1p stays accurate near zero: for x = 1e-20, 1 + x rounds to 1 and a plain logarithm would
  // give 0.
  Unary(m, [](double x) { return std::log1p(x); });
}

void Log10(TvxVirtualMachine* m) {
  Unary(m, [](double x) { return std::log10(x); });
}

void Log2(TvxVirtualMachine* m) {
  Unary(m, [](double x) { return std::log2(x); });
}

void LogN(TvxVirtualMachine* m) {
  // The base comes first: (2, 8) gives ln 8 / ln 2 = 3.
  const double base = FloatArg(m, 0);
  const double x = FloatArg(m, 1);
  ReturnFloat(m, [&] { return std::log(x) / std::log(base); });
}

void IntPower(TvxVirtualMachine* m) {
  const double base = FloatArg(m, 0);
  const std::int32_t exponent = IntArg(m, 1);
  ReturnFloat(m, [&] { return zt::IntPower(base, exponent); });
}

void Power(TvxVirtualMachine* m) {
  const double base = FloatArg(m, 0);
  const double exponent = FloatArg(m, 1);
  ReturnFloat(m, [&] { return PowerOf(base, exponent); });
}

void Frexp(TvxVirtualMachine* m) {
  // Both output arguments are read before the input is converted, as in SinCos. An input of 8 then
  // stores the mantissa 0.5 and the exponent 4.
  ReadOutputArgument(m, 1);
  ReadOutputArgument(m, 2);
  const float x = SingleArg(m, 0);
  int exponent = 0;
  const float mantissa = std::frexp(x, &exponent);
  m->SetInputArg(1, Variant::FromDouble(mantissa));
  m->SetInputArg(2, Variant::FromInteger(exponent));
}

void Ldexp(TvxVirtualMachine* m) {
  const double x = FloatArg(m, 0);
  const std::int32_t p = IntArg(m, 1);
  ReturnFloat(m, [&] { return std::ldexp(x, p); });
}

void Ceil(TvxVirtualMachine* m) {
  ReturnInteger(m, IntegralOf(std::ceil(FloatArg(m, 0))));
}

void Floor(TvxVirtualMachine* m) {
  ReturnInteger(m, IntegralOf(std::floor(FloatArg(m, 0))));
}

void Min(TvxVirtualMachine* m) {
  ReturnInteger(m, std::min(IntArg(m, 0), IntArg(m, 1)));
}

void Max(TvxVirtualMachine* m) {
  ReturnInteger(m, std::max(IntArg(m, 0), IntArg(m, 1)));
}

void RandG(TvxVirtualMachine* m) {
  const double mean = FloatArg(m, 0);
  const double stdDev = FloatArg(m, 1);
  double u = 0;
  double s = 0;
  // Polar method for normal deviates: points are drawn until one lies inside the unit circle. With
  // s >= 1 the logarithm would not be negative, and s = 0 would divide by zero. For u = 0.6, v =
  // 0, s is 0.36 and the factor about 2.382, so mean 10 and deviation 2 give about 12.86.
  do {
    u = 2 * RandomFloat() - 1;
    const double v = 2 * RandomFloat() - 1;
    s = u * u + v * v;
  } while (s >= 1 || s == 0);
  ReturnFloat(m, [&] { return std::sqrt(-2 * std::log(s) / s) * u * stdDev + mean; });
}

void IsNan(TvxVirtualMachine* m) {
  ReturnBoolean(m, std::isnan(FloatArg(m, 0)));
}

void IsInfinite(TvxVirtualMachine* m) {
  ReturnBoolean(m, std::isinf(FloatArg(m, 0)));
}

void Sign(TvxVirtualMachine* m) {
  const std::int32_t value = IntArg(m, 0);
  ReturnInteger(m, value < 0 ? -1 : (value > 0 ? 1 : 0));
}

void CompareValue(TvxVirtualMachine* m) {
  const int count = m->InputArgCount();
  if (count != 2 && count != 3) return m->ReturnOutputArg(Variant());
  const double a = FloatArg(m, 0);
  const double b = FloatArg(m, 1);
  const double epsilon = count == 3 ? FloatArg(m, 2) : 0;
  const std::int8_t result = SameFloat(a, b, epsilon) ? 0 : (a < b ? -1 : 1);
  m->ReturnOutputArg(Variant::FromShortInt(result));
}

void SameValue(TvxVirtualMachine* m) {
  const int count = m->InputArgCount();
  if (count != 2 && count != 3) return m->ReturnOutputArg(Variant());
  const double epsilon = count == 3 ? FloatArg(m, 2) : 0;
  ReturnBoolean(m, SameFloat(FloatArg(m, 0), FloatArg(m, 1), epsilon));
}

void IsZero(TvxVirtualMachine* m) {
  const int count = m->InputArgCount();
  if (count != 1 && count != 2) return m->ReturnOutputArg(Variant());
  const double epsilon = count == 2 ? FloatArg(m, 1) : 0;
  ReturnBoolean(m, NearZero(FloatArg(m, 0), epsilon));
}

void IfThen(TvxVirtualMachine* m) {
  const int count = m->InputArgCount();
  if (count != 2 && count != 3) return m->ReturnOutputArg(Variant());
  const std::int32_t otherwise = count == 3 ? IntArg(m, 2) : 0;
  // The second argument is converted just when the condition holds; the third, if given, has
  // already been converted.
  ReturnInteger(m, BoolArg(m, 0) ? IntArg(m, 1) : otherwise);
}

void FMod(TvxVirtualMachine* m) {
  const double numerator = FloatArg(m, 0);
  const double denominator = FloatArg(m, 1);
  ReturnFloat(m, [&] {
    // For 7.5 and 2 the quotient 3.75 becomes 3, leaving 7.5 - 6 = 1.5.
    const auto quotient = static_cast<double>(Trunc(numerator / denominator));
    return numerator - quotient * denominator;
  });
}

void RandomRange(TvxVirtualMachine* m) {
  const std::int64_t from = IntArg(m, 0);
  const std::int64_t to = IntArg(m, 1);
  // The limits are held in 64 bits, so their difference cannot overflow; it is then capped at the
  // largest 32 bit integer. Either order of limits works: 10 and 5 give the span 5 counted from 5.
  const auto span =
      static_cast<std::int32_t>(std::min<std::int64_t>(std::llabs(to - from), 0x7FFFFFFF));
  ReturnInteger(m, static_cast<std::int32_t>(std::min(from, to) + RandomInteger(span)));
}

void InRange(TvxVirtualMachine* m) {
  const std::int32_t value = IntArg(m, 0);
  ReturnBoolean(m, IntArg(m, 1) <= value && value <= IntArg(m, 2));
}

void EnsureRange(TvxVirtualMachine* m) {
  const std::int32_t value = IntArg(m, 0);
  const std::int32_t low = IntArg(m, 1);
  const std::int32_t high = IntArg(m, 2);
  // The lower limit is tested first, so with crossed limits 10 and 1 the value 5 gives 10.
  ReturnInteger(m, value < low ? low : (value > high ? high : value));
}

void DivMod(TvxVirtualMachine* m) {
  (void)IntArg(m, 2);
  (void)IntArg(m, 3);
  const auto dividend = static_cast<std::uint32_t>(IntArg(m, 0));
  // The dividend counts as unsigned and the divisor keeps its low 16 bits, so 65536 acts as zero
  // and raises. 100000 by 7 stores 14285 and 5.
  const auto divisor = static_cast<std::uint32_t>(IntArg(m, 1)) & 0xFFFF;
  if (divisor == 0) RaiseDivisionError();
  const std::uint32_t quotient = dividend / divisor;
  // A 32 by 16 bit division whose quotient leaves 16 bits is the same hardware fault.
  if (quotient > 0xFFFF) RaiseDivisionError();
  m->SetInputArg(2, Variant::FromInteger(static_cast<std::int32_t>(quotient)));
  m->SetInputArg(3, Variant::FromInteger(static_cast<std::int32_t>(dividend % divisor)));
}

void RoundTo(TvxVirtualMachine* m) {
  const double value = FloatArg(m, 0);
  const std::int32_t digit = IntArg(m, 1);
  ReturnFloat(m, [&] { return zt::RoundTo(value, digit); });
}

void SimpleRoundTo(TvxVirtualMachine* m) {
  const int count = m->InputArgCount();
  if (count != 1 && count != 2) return m->ReturnOutputArg(Variant());
  const double value = FloatArg(m, 0);
  const auto digit = static_cast<std::int8_t>(count == 2 ? IntArg(m, 1) : -2);
  ReturnFloat(m, [&] {
    // Halves move away from zero: 1250 with digit 2 becomes 12.5 + 0.5 = 13, then 1300, and -2.5
    // with digit 0 becomes -3. Without a digit, -2 rounds to hundredths.
    const double factor = zt::IntPower(10, digit);
    const double shifted = value < 0 ? value / factor - 0.5 : value / factor + 0.5;
    return std::trunc(shifted) * factor;
  });
}

}  // namespace zt::math
