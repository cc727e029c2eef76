/*
 * Translates between the flags of the C++ floating-point environment and the six-bit sets scripts
 * use, and turns unmasked flags into exceptions. CheckedFloat drives it: it clears the flags, runs
 * a computation, puts the earlier flags back together with the new ones, and only then calls
 * RaiseUnmasked, so the flags stay pending even when that throws.
 */
#include "languages/MathFloatControl.h"

#include "engine/machine/VirtualMachine.h"
#include "languages/MathLibrary.h"
#include "platform/rtl/Exception.h"

#include <cfenv>

namespace zt::math {

namespace {

struct TFlagBit {
  int Fenv;
  std::uint8_t Bit;
};

// Bit 1 (denormal operand) has no portable flag; it is kept in the control state.
constexpr TFlagBit kFlags[] = {{FE_INVALID, 0x01},
                               {FE_DIVBYZERO, 0x04},
                               {FE_OVERFLOW, 0x08},
                               {FE_UNDERFLOW, 0x10},
                               {FE_INEXACT, 0x20}};

}  // namespace

TFloatControl& FloatControl(TvxVirtualMachine* m) {
  if (auto* library = ObjectAs<TvxMathLibrary>(m ? m->CurrentObject() : nullptr))
    return library->FloatState();
  thread_local TFloatControl control;
  return control;
}

std::uint8_t PendingExceptions(TFloatControl& control) {
  const int raised = std::fetestexcept(FE_ALL_EXCEPT);
  std::uint8_t flags = control.DenormalFlag ? 0x02 : 0;
  for (const TFlagBit& f : kFlags)
    if (raised & f.Fenv) flags |= f.Bit;
  return flags;
}

void SetPendingExceptions(TFloatControl& control, std::uint8_t flags) {
  // feraiseexcept only adds flags, so the old ones have to go first.
  std::feclearexcept(FE_ALL_EXCEPT);
  int set = 0;
  for (const TFlagBit& f : kFlags)
    if (flags & f.Bit) set |= f.Fenv;
  // Only sets flags: every trap of the process stays masked, so nothing is raised here.
  if (set) std::feraiseexcept(set);
  control.DenormalFlag = (flags & 0x02) ? 1 : 0;
}

void RaiseUnmasked(const TFloatControl& control, std::uint8_t raised) {
  // A mask of 0x3B leaves bit 0x04 unmasked, so raised flags of 0x24 reduce to 0x04 and give
  // EZeroDivide.
  const std::uint8_t unmasked = raised & static_cast<std::uint8_t>(~control.SseMask & 0x3F);
  if (!unmasked) return;
  // With several unmasked flags the first matching test wins; the denormal flag is what remains at
  // the end.
  if (unmasked & 0x01) throw EInvalidOp(QStringLiteral("Invalid floating point operation"));
  if (unmasked & 0x04) throw EZeroDivide(QStringLiteral("Floating point division by zero"));
  if (unmasked & 0x08) throw EOverflow(QStringLiteral("Floating point overflow"));
  if (unmasked & 0x10) throw EUnderflow(QStringLiteral("Floating point underflow"));
  if (unmasked & 0x20) throw EMathError(QStringLiteral("Inexact floating point result"));
  throw EMathError(QStringLiteral("Denormal floating point operand"));
}

}  // namespace zt::math
