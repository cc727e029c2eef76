#pragma once

#include "platform/rtl/RttiDeclare.h"
namespace zt {

// How a control places itself in its parent. The ordinals are the original's: form texts name
// the elements, and C++ code and the align engine use the ordinals.
enum class TAlignLayout {
  None,
  Top,
  Left,
  Right,
  Bottom,
  MostTop,
  MostBottom,
  MostLeft,
  MostRight,
  Client,
  Contents,
  Center,
  VertCenter,
  HorzCenter,
  Horizontal,
  Vertical,
  Scale,
  Fit,
  FitLeft,
  FitRight,
};
// Scripts do not see the ordinals: they write and read the alignment constants (alClient is
// 21), which the type carries as its script values (AlignLayout.cpp).
const TRttiEnumerationType* ZtRttiType(TAlignLayout*);

constexpr int kAlignLayoutCount = int(TAlignLayout::FitRight) + 1;

}  // namespace zt
