/*
 * Declares the routines behind the script library under one common signature. A routine receives
 * the virtual machine and returns void, so script arguments and results travel through that
 * machine and not through C++ parameters. The shared shape lets the whole set be handled through
 * one function pointer type. Declarations are grouped by the source file named above each group.
 */
#pragma once

namespace zt {

// A forward declaration is enough because the machine appears here just as a pointer; code that
// reads arguments needs the full type.
class TvxVirtualMachine;

// The host routines of "Math", one per script routine (Cot, Sec and Csc share Cotan's,
// Secant's and Cosecant's).
namespace math {

// MathTrig.cpp
void ArcCos(TvxVirtualMachine* m);
void ArcSin(TvxVirtualMachine* m);
// Takes y before x, in the order of std::atan2.
void ArcTan2(TvxVirtualMachine* m);
// Argument 0 is the angle; the sine goes into argument 1 and the cosine into argument 2.
void SinCos(TvxVirtualMachine* m);
void Tan(TvxVirtualMachine* m);
void Cotan(TvxVirtualMachine* m);
void Secant(TvxVirtualMachine* m);
void Cosecant(TvxVirtualMachine* m);
void Hypot(TvxVirtualMachine* m);
void RadToDeg(TvxVirtualMachine* m);
void RadToGrad(TvxVirtualMachine* m);
void RadToCycle(TvxVirtualMachine* m);
void DegToRad(TvxVirtualMachine* m);
void DegToGrad(TvxVirtualMachine* m);
void DegToCycle(TvxVirtualMachine* m);
void DegNormalize(TvxVirtualMachine* m);
void GradToRad(TvxVirtualMachine* m);
void GradToDeg(TvxVirtualMachine* m);
void GradToCycle(TvxVirtualMachine* m);
void CycleToRad(TvxVirtualMachine* m);
void CycleToDeg(TvxVirtualMachine* m);
void CycleToGrad(TvxVirtualMachine* m);
void Cosh(TvxVirtualMachine* m);
void Sinh(TvxVirtualMachine* m);
void Tanh(TvxVirtualMachine* m);
void CotH(TvxVirtualMachine* m);
void SecH(TvxVirtualMachine* m);
void CscH(TvxVirtualMachine* m);
void ArcCot(TvxVirtualMachine* m);
void ArcSec(TvxVirtualMachine* m);
void ArcCsc(TvxVirtualMachine* m);
void ArcCosh(TvxVirtualMachine* m);
void ArcSinh(TvxVirtualMachine* m);
void ArcTanh(TvxVirtualMachine* m);
void ArcCotH(TvxVirtualMachine* m);
void ArcSecH(TvxVirtualMachine* m);
void ArcCscH(TvxVirtualMachine* m);

// MathNumbers.cpp
void LnXP1(TvxVirtualMachine* m);
void Log10(TvxVirtualMachine* m);
void Log2(TvxVirtualMachine* m);
void LogN(TvxVirtualMachine* m);
// Inside this namespace the unqualified name finds this routine and hides the arithmetic function
// of the same name, which must therefore be called as zt::IntPower.
void IntPower(TvxVirtualMachine* m);
void Power(TvxVirtualMachine* m);
// Argument 0 is the value; arguments 1 and 2 receive the mantissa and the exponent.
void Frexp(TvxVirtualMachine* m);
void Ldexp(TvxVirtualMachine* m);
void Ceil(TvxVirtualMachine* m);
void Floor(TvxVirtualMachine* m);
void Min(TvxVirtualMachine* m);
void Max(TvxVirtualMachine* m);
void RandG(TvxVirtualMachine* m);
void IsNan(TvxVirtualMachine* m);
void IsInfinite(TvxVirtualMachine* m);
void Sign(TvxVirtualMachine* m);
// Accepts two or three arguments, the third being the tolerance.
void CompareValue(TvxVirtualMachine* m);
void SameValue(TvxVirtualMachine* m);
void IsZero(TvxVirtualMachine* m);
void IfThen(TvxVirtualMachine* m);
void FMod(TvxVirtualMachine* m);
void RandomRange(TvxVirtualMachine* m);
void InRange(TvxVirtualMachine* m);
void EnsureRange(TvxVirtualMachine* m);
// Arguments 2 and 3 receive the quotient and the remainder; a zero divisor or too large a quotient
// raises EDivByZero before either is written.
void DivMod(TvxVirtualMachine* m);
// Hides zt::RoundTo in the same way as IntPower does its namesake, so the implementation has to
// qualify the call.
void RoundTo(TvxVirtualMachine* m);
void SimpleRoundTo(TvxVirtualMachine* m);

// MathFinance.cpp
void DoubleDecliningBalance(TvxVirtualMachine* m);
void FutureValue(TvxVirtualMachine* m);
void InterestPayment(TvxVirtualMachine* m);
void InterestRate(TvxVirtualMachine* m);
void NumberOfPeriods(TvxVirtualMachine* m);
void Payment(TvxVirtualMachine* m);
void PeriodPayment(TvxVirtualMachine* m);
void PresentValue(TvxVirtualMachine* m);
void SLNDepreciation(TvxVirtualMachine* m);
void SYDDepreciation(TvxVirtualMachine* m);

// MathFloatRoutines.cpp
void GetFPURoundMode(TvxVirtualMachine* m);
void GetSSERoundMode(TvxVirtualMachine* m);
void GetRoundMode(TvxVirtualMachine* m);
void SetFPURoundMode(TvxVirtualMachine* m);
void SetSSERoundMode(TvxVirtualMachine* m);
void SetRoundMode(TvxVirtualMachine* m);
void GetPrecisionMode(TvxVirtualMachine* m);
void SetPrecisionMode(TvxVirtualMachine* m);
void GetFPUExceptionMask(TvxVirtualMachine* m);
void GetSSEExceptionMask(TvxVirtualMachine* m);
void GetExceptionMask(TvxVirtualMachine* m);
void SetFPUExceptionMask(TvxVirtualMachine* m);
void SetSSEExceptionMask(TvxVirtualMachine* m);
void SetExceptionMask(TvxVirtualMachine* m);
void ClearFPUExceptions(TvxVirtualMachine* m);
void ClearSSEExceptions(TvxVirtualMachine* m);
void ClearExceptions(TvxVirtualMachine* m);
void GetExceptions(TvxVirtualMachine* m);
void SetExceptions(TvxVirtualMachine* m);
void RaiseExceptions(TvxVirtualMachine* m);

}  // namespace math
}  // namespace zt
