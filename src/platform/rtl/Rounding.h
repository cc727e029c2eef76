#pragma once

#include "platform/rtl/FloatFormat.h"

#include <cstdint>

namespace zt {

// Nearest integer in the process's current floating-point rounding mode (by default to
// nearest, halves to even: Round(2.5) = 2, Round(3.5) = 4). NaN, infinities and values beyond
// the 64-bit range raise EInvalidOp.
std::int64_t Round(double value);
// Currency rounds exactly on its scaled integer, halves to even.
std::int64_t Round(Currency value);
// Toward zero; the same range errors as Round.
std::int64_t Trunc(double value);
std::int64_t Trunc(Currency value);
// Integral part toward zero and the remaining fraction, both as floats with the value's sign.
double Int(double value);
double Frac(double value);

// `value` rounded to a multiple of 10^digit, halves to even; `digit` must lie in -20..20
// (else EArgumentOutOfRangeException).
double RoundTo(double value, int digit);
// `value` rounded to a multiple of 10^digit, halves away from zero.
double SimpleRoundTo(double value, int digit = -2);
// The process's floating-point rounding mode, which Round and every float-to-integer conversion
// follow. Setting it returns the previous mode, so that a caller can restore it.
enum TRoundingMode { rmNearest, rmDown, rmUp, rmTruncate };
TRoundingMode GetRoundMode();
TRoundingMode SetRoundMode(TRoundingMode mode);

// base^exponent by repeated squaring; a negative exponent gives 1 / base^-exponent.
double IntPower(double base, int exponent);

}  // namespace zt
