/*
 * Registers the coordinates of TPosition and the four sides of TBounds as published properties.
 * Each is bound to its setter, so a write by name takes the same route as a direct call.
 */
#include "platform/ui/Position.h"

#include "platform/rtl/RttiBuilder.h"

namespace zt {

ZT_DEFINE_CLASS(TPosition, TUiPersistent)
ZT_DEFINE_CLASS(TBounds, TUiPersistent)

ZT_RTTI_CLASS(TPosition) {
  b.Published();
  b.Property("X", &TPosition::X, &TPosition::SetX);
  b.Property("Y", &TPosition::Y, &TPosition::SetY);
}

ZT_RTTI_CLASS(TBounds) {
  b.Published();
  b.Property("Left", &TBounds::Left, &TBounds::SetLeft);
  b.Property("Top", &TBounds::Top, &TBounds::SetTop);
  b.Property("Right", &TBounds::Right, &TBounds::SetRight);
  b.Property("Bottom", &TBounds::Bottom, &TBounds::SetBottom);
}

}  // namespace zt
