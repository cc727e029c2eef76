#pragma once

#include "engine/values/ScripterLibrary.h"
#include "languages/MathFloatControl.h"
#include "platform/rtl/Exception.h"

#include <QString>
#include <memory>

namespace zt {

class TvxCustomScripter;

// An invalid argument of a mathematical routine; the finance routines raise it with their own
// name as the message.
ZT_EXCEPTION(EInvalidArgument, EMathError)

// The library "Math": trigonometry, angle units, logarithms and powers, rounding, comparisons
// with tolerance, random numbers, depreciation and annuity finance, and control of the
// floating-point unit. Loaded on demand (a uses entry or the host).
class TvxMathLibrary : public TvxScripterLibrary {
  ZT_CLASS(TvxMathLibrary, TvxScripterLibrary)
 public:
  explicit TvxMathLibrary(TvxCustomScripter* scripter = nullptr) : FScripter(scripter) {}

  QString LibraryName() const override { return QStringLiteral("Math"); }
  TvxCustomScripter* Scripter() const { return FScripter; }
  // Registers EInvalidArgument, the routines and the constants.
  void Init();
  // The floating-point control its scripts set: kept per host component, so that what one host's
  // scripts unmask never reaches another's.
  math::TFloatControl& FloatState() { return FFloatState; }

 private:
  TvxCustomScripter* FScripter;
  math::TFloatControl FFloatState;
};

}  // namespace zt
