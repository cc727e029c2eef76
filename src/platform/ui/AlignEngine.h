#pragma once

#include "platform/ui/AlignLayout.h"
#include "platform/ui/Geometry.h"

#include <vector>

namespace zt {

// One child as the align engine sees it. `Bounds` is read and written; the rest is input, except
// the scale ratio, which the engine records the first time it lays out a Scale child.
struct TAlignChild {
  TAlignLayout Align = TAlignLayout::None;
  TRectF Margins;
  TRectF Bounds;
  bool Visible = true;
  bool HasScaleRatio = false;
  TRectF ScaleRatio;  // bounds as fractions of the parent's size
};

// The parent as the align engine sees it: its size and padding.
struct TAlignFrame {
  TSizeF Size;
  TRectF Padding;
};

// Places the children of one parent, given in child order. Edge kinds take their room from the
// parent's padded rectangle in the original's order (the Most kinds first, then Top, Bottom, Left,
// Right); Client and the centring and stretching kinds use what is left; Contents uses the whole
// parent ignoring padding. Hidden children are left where they are. Sizes never become negative.
void AlignChildren(const TAlignFrame& parent, std::vector<TAlignChild>& children);

}  // namespace zt
