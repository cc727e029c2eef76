#pragma once

#include "engine/machine/VirtualMachine.h"
#include "engine/values/ScriptValues.h"
#include "languages/MathFloatControl.h"

#include <algorithm>
#include <cmath>

namespace zt::math {

// Float arguments go through the value system's strict float cast (Null and non-numeric text
// fail); integers through the lenient conversion; Booleans through the value system's cast.
inline double FloatArg(TvxVirtualMachine* m, int index) {
  const Variant& value = m->GetInputArgRef(index);
  if (value.IsDouble()) return value.AsDoubleUnchecked();
  RejectObjectReference(value, "Double");
  return value.AsDouble();
}

inline float SingleArg(TvxVirtualMachine* m, int index) {
  return static_cast<float>(FloatArg(m, index));
}

inline std::int32_t IntArg(TvxVirtualMachine* m, int index) {
  return VariantToIntegerLenient(m->GetInputArg(index));
}

inline bool BoolArg(TvxVirtualMachine* m, int index) {
  const Variant& value = m->GetInputArgRef(index);
  RejectObjectReference(value, "Boolean");
  return value.AsBoolean();
}

inline void ReturnInteger(TvxVirtualMachine* m, std::int32_t value) {
  m->ReturnOutputArg(Variant::FromInteger(value));
}

inline void ReturnBoolean(TvxVirtualMachine* m, bool value) {
  m->ReturnOutputArg(Variant::FromBoolean(value));
}

// The current value of a by-reference output is converted before the routine runs, so that a
// variable holding something that is not a number fails as it would as an input. A variable the
// script has not assigned yet (Null or Empty) counts as 0, or no fresh variable could receive an
// output.
inline void ReadOutputArgument(TvxVirtualMachine* m, int index) {
  const Variant current = m->GetInputArg(index);
  if (!current.IsNull() && !current.IsEmpty()) (void)current.AsDouble();
}

// Computes a float result under the script's exception masks and returns it as a Double.
template <class F>
void ReturnFloat(TvxVirtualMachine* m, F compute) {
  m->ReturnOutputArg(Variant::FromDouble(CheckedFloat(m, compute)));
}

// abs(a - b) <= epsilon; an epsilon of 0 scales with the smaller magnitude (at least 1e-12).
inline bool SameFloat(double a, double b, double epsilon = 0) {
  if (epsilon == 0) epsilon = std::max(std::min(std::fabs(a), std::fabs(b)) * 1e-12, 1e-12);
  return std::fabs(a - b) <= epsilon;
}

inline bool NearZero(double a, double epsilon = 0) {
  if (epsilon == 0) epsilon = 1e-12;
  return std::fabs(a) <= epsilon;
}

}  // namespace zt::math
