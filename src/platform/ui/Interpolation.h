#pragma once

#include "platform/rtl/RttiDeclare.h"
namespace zt {

// Which end of an animation the easing acts on. Ordinals are the original's.
enum class TAnimationType { In, Out, InOut };
ZT_RTTI_ENUM(TAnimationType, In, Out, InOut)

// The eleven easing families of the original animations, in its order.
enum class TInterpolationType {
  Linear,
  Quadratic,
  Cubic,
  Quartic,
  Quintic,
  Sinusoidal,
  Exponential,
  Circular,
  Elastic,
  Back,
  Bounce,
};
ZT_RTTI_ENUM(TInterpolationType, Linear, Quadratic, Cubic, Quartic, Quintic, Sinusoidal,
             Exponential, Circular, Elastic, Back, Bounce)

// Eased progress for a linear progress `t` in [0, 1]. Elastic and Back overshoot the range.
double InterpolateProgress(double t, TInterpolationType kind, TAnimationType type);

// Straight-line blend between two values (t outside [0, 1] extrapolates, for overshooting curves).
inline double InterpolateSingle(double start, double stop, double t) {
  return start + (stop - start) * t;
}

}  // namespace zt
