#pragma once

#include "platform/ui/AlphaColor.h"

#include <QString>
#include <functional>

namespace zt {

class TObject;

// A property of an object reached by a dotted path ("Opacity", "Position.X", "Fill.Color"),
// read and written as a float or as a colour.
struct TAnimatedProperty {
  std::function<double()> GetFloat;
  std::function<void(double)> SetFloat;
  std::function<TAlphaColor()> GetColor;
  std::function<void(TAlphaColor)> SetColor;

  bool IsFloat() const { return bool(GetFloat) && bool(SetFloat); }
  bool IsColor() const { return bool(GetColor) && bool(SetColor); }
};

// Finds `path` on `target` (names ignore letter case). The framework's own animatable properties
// are known directly; other paths go to the resolver installed below. False when nothing fits.
bool FindAnimatedProperty(TObject* target, const QString& path, TAnimatedProperty& out);

// A further resolver (the run-time type information) for paths the framework does not know.
using TAnimatedPropertyResolver =
    std::function<bool(TObject* target, const QString& path, TAnimatedProperty& out)>;
void SetAnimatedPropertyResolver(TAnimatedPropertyResolver resolver);

}  // namespace zt
