/*
 * Lets scripts read and change rounding, precision and exception settings. The rounding calls
 * outside the FPU pair go through zt::GetRoundMode and zt::SetRoundMode, while the FPU rounding
 * mode, the precision mode and the masks are kept in the TFloatControl that FloatControl finds. Of
 * these, SseMask is the one RaiseUnmasked applies, so it decides when a computation under
 * CheckedFloat throws. Flags travel as six-bit sets, modes as numbers from 0 to 3.
 */
#include "languages/MathArguments.h"
#include "languages/MathFloatControl.h"
#include "languages/MathRoutines.h"
#include "platform/rtl/Rounding.h"

namespace zt::math {

namespace {

// Sets travel as bit masks; only the six exception bits mean anything.
std::uint8_t SetArg(TvxVirtualMachine* m, int index) {
  // An argument of -1 becomes 0x3F, all six bits set.
  return static_cast<std::uint8_t>(IntArg(m, index) & 0x3F);
}

std::uint8_t ModeArg(TvxVirtualMachine* m, int index) {
  // Keeps the two low bits, so 5 becomes 1 and the casts to TRoundingMode see only 0 to 3.
  return static_cast<std::uint8_t>(IntArg(m, index) & 3);
}

void ReturnSet(TvxVirtualMachine* m, std::uint8_t value) {
  ReturnInteger(m, value);
}

void ReturnMode(TvxVirtualMachine* m, int mode) {
  ReturnInteger(m, mode);
}

// Puts the arguments through the integer conversion and drops the values. The InputArgCount test
// keeps it from reading optional arguments that the script left out.
void ReadOptionalArgs(TvxVirtualMachine* m, int count) {
  for (int i = 0; i < count && i < m->InputArgCount(); ++i) (void)IntArg(m, i);
}

}  // namespace

void GetFPURoundMode(TvxVirtualMachine* m) {
  ReturnMode(m, FloatControl(m).FpuRoundMode);
}

void GetSSERoundMode(TvxVirtualMachine* m) {
  ReturnMode(m, zt::GetRoundMode());
}

void GetRoundMode(TvxVirtualMachine* m) {
  ReturnMode(m, zt::GetRoundMode());
}

void SetFPURoundMode(TvxVirtualMachine* m) {
  // The argument is converted before the state is touched, so a conversion that throws leaves the
  // old mode in place.
  const std::uint8_t mode = ModeArg(m, 0);
  const std::uint8_t previous = FloatControl(m).FpuRoundMode;
  FloatControl(m).FpuRoundMode = mode;
  ReturnMode(m, previous);
}

void SetSSERoundMode(TvxVirtualMachine* m) {
  ReturnMode(m, zt::SetRoundMode(static_cast<TRoundingMode>(ModeArg(m, 0))));
}

void SetRoundMode(TvxVirtualMachine* m) {
  ReturnMode(m, zt::SetRoundMode(static_cast<TRoundingMode>(ModeArg(m, 0))));
}

void GetPrecisionMode(TvxVirtualMachine* m) {
  ReturnMode(m, FloatControl(m).PrecisionMode);
}

void SetPrecisionMode(TvxVirtualMachine* m) {
  const std::uint8_t mode = ModeArg(m, 0);
  const std::uint8_t previous = FloatControl(m).PrecisionMode;
  FloatControl(m).PrecisionMode = mode;
  ReturnMode(m, previous);
}

void GetFPUExceptionMask(TvxVirtualMachine* m) {
  ReturnSet(m, FloatControl(m).FpuMask);
}

void GetSSEExceptionMask(TvxVirtualMachine* m) {
  ReturnSet(m, FloatControl(m).SseMask);
}

void GetExceptionMask(TvxVirtualMachine* m) {
  // The general mask is the SSE mask: SetExceptionMask writes this same field.
  ReturnSet(m, FloatControl(m).SseMask);
}

void SetFPUExceptionMask(TvxVirtualMachine* m) {
  const std::uint8_t mask = SetArg(m, 0);
  const std::uint8_t previous = FloatControl(m).FpuMask;
  FloatControl(m).FpuMask = mask;
  ReturnSet(m, previous);
}

void SetSSEExceptionMask(TvxVirtualMachine* m) {
  const std::uint8_t mask = SetArg(m, 0);
  const std::uint8_t previous = FloatControl(m).SseMask;
  FloatControl(m).SseMask = mask;
  ReturnSet(m, previous);
}

void SetExceptionMask(TvxVirtualMachine* m) {
  SetSSEExceptionMask(m);
}

void ClearFPUExceptions(TvxVirtualMachine* m) {
  ReadOptionalArgs(m, 1);
}

void ClearSSEExceptions(TvxVirtualMachine* m) {
  ReadOptionalArgs(m, 1);
  SetPendingExceptions(FloatControl(m), 0);
}

void ClearExceptions(TvxVirtualMachine* m) {
  ReadOptionalArgs(m, 2);
  SetPendingExceptions(FloatControl(m), 0);
}

void GetExceptions(TvxVirtualMachine* m) {
  ReturnSet(m, PendingExceptions(FloatControl(m)));
}

void SetExceptions(TvxVirtualMachine* m) {
  const std::uint8_t flags = SetArg(m, 0);
  // Has to be read before the next call replaces the flags it reports.
  const std::uint8_t previous = PendingExceptions(FloatControl(m));
  SetPendingExceptions(FloatControl(m), flags);
  ReturnSet(m, previous);
}

void RaiseExceptions(TvxVirtualMachine* m) {
  ReadOptionalArgs(m, 1);
  SetPendingExceptions(FloatControl(m), 0);
}

}  // namespace zt::math
