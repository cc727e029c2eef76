#pragma once

#include "platform/rtl/RttiDeclare.h"
namespace zt {

// How a control places itself in its parent. The ordinals are the original's: scripts and form
// texts store them as numbers as well as names.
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
ZT_RTTI_ENUM(TAlignLayout, None, Top, Left, Right, Bottom, MostTop, MostBottom, MostLeft, MostRight,
             Client, Contents, Center, VertCenter, HorzCenter, Horizontal, Vertical, Scale, Fit,
             FitLeft, FitRight)

constexpr int kAlignLayoutCount = int(TAlignLayout::FitRight) + 1;

}  // namespace zt
