/*
 * Registers the fields of the gesture and point records for run-time type information, under their
 * C++ names, so that they can be reached by name.
 */
#include "platform/ui/Gesture.h"

#include "platform/rtl/RttiBuilder.h"

namespace zt {

ZT_RTTI_RECORD(TGestureEventInfo) {
  b.Field("GestureID", &TGestureEventInfo::GestureID);
  b.Field("Location", &TGestureEventInfo::Location);
  b.Field("Flags", &TGestureEventInfo::Flags);
  b.Field("Angle", &TGestureEventInfo::Angle);
  b.Field("InertiaVector", &TGestureEventInfo::InertiaVector);
  b.Field("Distance", &TGestureEventInfo::Distance);
  b.Field("TapLocation", &TGestureEventInfo::TapLocation);
}

ZT_RTTI_RECORD(TPoint3D) {
  b.Field("X", &TPoint3D::X);
  b.Field("Y", &TPoint3D::Y);
  b.Field("Z", &TPoint3D::Z);
}

}  // namespace zt
