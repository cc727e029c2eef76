#pragma once

#include "platform/rtl/RttiDeclare.h"
#include "platform/ui/Geometry.h"

namespace zt {

// What a gesture event tells its handler: which gesture (the identifiers are in
// platform/ui/ControlEvents.h), where it happened, and its measures (zoom distance, rotation
// angle). Flags is the set of gesture phases (begin 1, inertia 2, end 4) as a bit mask.
struct TGestureEventInfo {
  int GestureID = 0;
  TPointF Location;
  int Flags = 0;
  double Angle = 0;
  TPointF InertiaVector;
  int Distance = 0;
  TPointF TapLocation;
};
ZT_RTTI_DECLARE_RECORD(TGestureEventInfo)

// A point in space, as the motion and orientation sensors report it.
struct TPoint3D {
  float X = 0;
  float Y = 0;
  float Z = 0;
};
ZT_RTTI_DECLARE_RECORD(TPoint3D)

}  // namespace zt
