/*
 * Computes trigonometric and hyperbolic functions, their inverses and conversions between radians,
 * degrees, grads and cycles. Nearly all of it passes one small formula to UnaryTrig, which
 * converts argument 0 and lets ReturnFloat run the formula. ArcTan2 and Hypot read two arguments,
 * and SinCos stores two results in argument slots. Inverse functions test their poles before
 * dividing, with NearZero or SameFloat, and return an infinity or a fixed limit there.
 */
#include "languages/MathArguments.h"
#include "languages/MathRoutines.h"

#include <cmath>
#include <limits>
#include <numbers>

namespace zt::math {

namespace {

constexpr double kPi = std::numbers::pi;
constexpr double kInfinity = std::numeric_limits<double>::infinity();

// A routine of one float argument X.
template <class F>
void UnaryTrig(TvxVirtualMachine* m, F f) {
  const double x = FloatArg(m, 0);
  ReturnFloat(m, [&] { return f(x); });
}

}  // namespace

void ArcCos(TvxVirtualMachine* m) {
  UnaryTrig(m, [](double x) { return std::acos(x); });
}

void ArcSin(TvxVirtualMachine* m) {
  UnaryTrig(m, [](double x) { return std::asin(x); });
}

void ArcTan2(TvxVirtualMachine* m) {
  const double y = FloatArg(m, 0);
  const double x = FloatArg(m, 1);
  ReturnFloat(m, [&] { return std::atan2(y, x); });
}

void SinCos(TvxVirtualMachine* m) {
  // The outputs' current values are converted first, as the by-reference parameters are read.
  ReadOutputArgument(m, 1);
  ReadOutputArgument(m, 2);
  const float theta = SingleArg(m, 0);
  // The angle is a float, so the single precision overloads are used and the results widen to
  // double just when they are stored.
  const float sine = std::sin(theta);
  const float cosine = std::cos(theta);
  m->SetInputArg(1, Variant::FromDouble(sine));
  m->SetInputArg(2, Variant::FromDouble(cosine));
}

void Tan(TvxVirtualMachine* m) {
  UnaryTrig(m, [](double x) { return std::tan(x); });
}

void Cotan(TvxVirtualMachine* m) {
  UnaryTrig(m, [](double x) { return 1.0 / std::tan(x); });
}

void Secant(TvxVirtualMachine* m) {
  UnaryTrig(m, [](double x) { return 1.0 / std::cos(x); });
}

void Cosecant(TvxVirtualMachine* m) {
  UnaryTrig(m, [](double x) { return 1.0 / std::sin(x); });
}

void Hypot(TvxVirtualMachine* m) {
  const double x = std::fabs(FloatArg(m, 0));
  const double y = std::fabs(FloatArg(m, 1));
  ReturnFloat(m, [&] {
    // Dividing the smaller side by the larger avoids squaring the inputs, which could overflow
    // although the result fits. For 3 and 4 the ratio is 0.75 and 4 * sqrt(1.5625) = 5. The zero
    // test also prevents 0 / 0 when both sides are zero.
    const double a = std::min(x, y);
    const double b = std::max(x, y);
    if (a == 0) return b;
    const double ratio = a / b;
    return b * std::sqrt(ratio * ratio + 1);
  });
}

void RadToDeg(TvxVirtualMachine* m) {
  UnaryTrig(m, [](double x) { return x * (180.0 / kPi); });
}

void RadToGrad(TvxVirtualMachine* m) {
  UnaryTrig(m, [](double x) { return x * (200.0 / kPi); });
}

void RadToCycle(TvxVirtualMachine* m) {
  UnaryTrig(m, [](double x) { return x / (2 * kPi); });
}

void DegToRad(TvxVirtualMachine* m) {
  UnaryTrig(m, [](double x) { return x * (kPi / 180.0); });
}

void DegToGrad(TvxVirtualMachine* m) {
  UnaryTrig(m, [](double x) { return x * (400.0 / 360.0); });
}

void DegToCycle(TvxVirtualMachine* m) {
  // Goes through radians: 180 becomes pi, and pi / (2 * pi) gives 0.5.
  UnaryTrig(m, [](double x) { return x * (kPi / 180.0) / (2 * kPi); });
}

void DegNormalize(TvxVirtualMachine* m) {
  UnaryTrig(m, [](double degrees) {
    // Rounded to single precision, the reciprocal lies slightly above 1/360, so 360 gives a
    // quotient just over 1 and the result 0.
    const double inverse360 = static_cast<double>(static_cast<float>(1.0 / 360.0));
    double result = degrees - std::trunc(degrees * inverse360) * 360.0;
    // Truncation leaves negative angles negative: -450 has the quotient -1, which leaves -90, and
    // one more turn gives 270.
    if (result < 0) result += 360.0;
    return result;
  });
}

void GradToRad(TvxVirtualMachine* m) {
  UnaryTrig(m, [](double x) { return x * (kPi / 200.0); });
}

void GradToDeg(TvxVirtualMachine* m) {
  // A full turn is 400 grads or 360 degrees, hence the factor 0.9.
  UnaryTrig(m, [](double x) { return x * 0.9; });
}

void GradToCycle(TvxVirtualMachine* m) {
  UnaryTrig(m, [](double x) { return x * (kPi / 200.0) / (2 * kPi); });
}

void CycleToRad(TvxVirtualMachine* m) {
  UnaryTrig(m, [](double x) { return x * 2 * kPi; });
}

void CycleToDeg(TvxVirtualMachine* m) {
  UnaryTrig(m, [](double x) { return x * 360.0; });
}

void CycleToGrad(TvxVirtualMachine* m) {
  UnaryTrig(m, [](double x) { return x * 400.0; });
}

void Cosh(TvxVirtualMachine* m) {
  UnaryTrig(m, [](double x) { return std::cosh(x); });
}

void Sinh(TvxVirtualMachine* m) {
  UnaryTrig(m, [](double x) { return std::sinh(x); });
}

void Tanh(TvxVirtualMachine* m) {
  UnaryTrig(m, [](double x) { return std::tanh(x); });
}

void CotH(TvxVirtualMachine* m) {
  UnaryTrig(m, [](double x) { return 1.0 / std::tanh(x); });
}

void SecH(TvxVirtualMachine* m) {
  UnaryTrig(m, [](double x) { return 1.0 / std::cosh(x); });
}

void CscH(TvxVirtualMachine* m) {
  UnaryTrig(m, [](double x) { return 1.0 / std::sinh(x); });
}

void ArcCot(TvxVirtualMachine* m) {
  // At zero the limit pi / 2 replaces a division by zero. A negative x gives a negative angle: -1
  // yields -pi / 4.
  UnaryTrig(m, [](double x) { return NearZero(x) ? kPi / 2 : std::atan(1.0 / x); });
}

void ArcSec(TvxVirtualMachine* m) {
  // Between -1 and 1, apart from the zero case, the reciprocal is outside the domain of acos and
  // the result is NaN.
  UnaryTrig(m, [](double x) { return NearZero(x) ? kInfinity : std::acos(1.0 / x); });
}

void ArcCsc(TvxVirtualMachine* m) {
  UnaryTrig(m, [](double x) { return NearZero(x) ? kInfinity : std::asin(1.0 / x); });
}

void ArcCosh(TvxVirtualMachine* m) {
  // Equals ln(x + sqrt(x * x - 1)) without forming the square. At x = 1 the root is 0 and the
  // result ln 1 = 0; below 1 it is NaN.
  UnaryTrig(m, [](double x) { return std::log(x + (x + 1) * std::sqrt((x - 1) / (x + 1))); });
}

void ArcSinh(TvxVirtualMachine* m) {
  UnaryTrig(m, [](double x) { return std::log(x + std::sqrt(x * x + 1)); });
}

void ArcTanh(TvxVirtualMachine* m) {
  UnaryTrig(m, [](double x) {
    // The poles are caught within the tolerance of SameFloat, ahead of the quotient that would
    // divide by zero or take the logarithm of zero. For 0.5 the formula gives 0.5 * ln 3, about
    // 0.549.
    if (SameFloat(x, 1)) return kInfinity;
    if (SameFloat(x, -1)) return -kInfinity;
    return 0.5 * std::log((1 + x) / (1 - x));
  });
}

void ArcCotH(TvxVirtualMachine* m) {
  UnaryTrig(m, [](double x) {
    if (SameFloat(x, 1)) return kInfinity;
    if (SameFloat(x, -1)) return -kInfinity;
    return 0.5 * std::log((x + 1) / (x - 1));
  });
}

void ArcSecH(TvxVirtualMachine* m) {
  UnaryTrig(m, [](double x) {
    if (NearZero(x)) return kInfinity;
    // Returns an exact zero near 1, where rounding could otherwise make the value under the root
    // slightly negative.
    if (SameFloat(x, 1)) return 0.0;
    return std::log((std::sqrt(1 - x * x) + 1) / x);
  });
}

void ArcCscH(TvxVirtualMachine* m) {
  UnaryTrig(m, [](double x) {
    if (NearZero(x)) return kInfinity;
    // A negative x needs the other sign of the root so that the logarithm's argument stays
    // positive: for -1 it is (1 - 1.414) / -1 = 0.414, giving about -0.881, the mirror of the
    // result for 1.
    if (x < 0) return std::log((1 - std::sqrt(x * x + 1)) / x);
    return std::log((std::sqrt(x * x + 1) + 1) / x);
  });
}

}  // namespace zt::math
