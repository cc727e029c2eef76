#pragma once

#include <cstdint>

namespace zt {
class TvxVirtualMachine;
}

namespace zt::math {

// Floating-point control as scripts see it. Exception masks belong to the host component's "Math"
// instance and are applied by checking the flags that a Math routine's own computation raised:
// the hardware traps of the process stay masked, so a script can never make an unrelated float
// operation of the host trap. The SSE rounding mode is the thread's real rounding mode, because
// the machine's float to integer conversions follow it.
struct TFloatControl {
  std::uint8_t FpuMask = 0x3F;
  std::uint8_t SseMask = 0x3F;
  std::uint8_t FpuRoundMode = 0;
  std::uint8_t PrecisionMode = 3;
  std::uint8_t DenormalFlag = 0;
};

// The state of the library instance the routine was called on; a routine reached some other way
// uses the thread's own.
TFloatControl& FloatControl(TvxVirtualMachine* m);

// Pending exception flags (bit 0 invalid operation .. bit 5 precision).
std::uint8_t PendingExceptions(TFloatControl& control);
void SetPendingExceptions(TFloatControl& control, std::uint8_t flags);

// Raises the exception of the first flag in `raised` that the script has unmasked.
void RaiseUnmasked(const TFloatControl& control, std::uint8_t raised);

template <class F>
double CheckedFloat(TvxVirtualMachine* m, F compute) {
  TFloatControl& control = FloatControl(m);
  const std::uint8_t saved = PendingExceptions(control);
  SetPendingExceptions(control, 0);
  const double result = compute();
  const std::uint8_t raised = PendingExceptions(control);
  SetPendingExceptions(control, static_cast<std::uint8_t>(saved | raised));
  RaiseUnmasked(control, raised);
  return result;
}

}  // namespace zt::math
