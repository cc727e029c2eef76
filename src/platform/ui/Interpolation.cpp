#include "platform/ui/Interpolation.h"

#include <QEasingCurve>

namespace zt {

namespace {

QEasingCurve::Type CurveFor(TInterpolationType kind, TAnimationType type) {
  using Q = QEasingCurve;
  // Rows: In, Out, InOut for each family.
  static const Q::Type table[][3] = {
      {Q::Linear, Q::Linear, Q::Linear},
      {Q::InQuad, Q::OutQuad, Q::InOutQuad},
      {Q::InCubic, Q::OutCubic, Q::InOutCubic},
      {Q::InQuart, Q::OutQuart, Q::InOutQuart},
      {Q::InQuint, Q::OutQuint, Q::InOutQuint},
      {Q::InSine, Q::OutSine, Q::InOutSine},
      {Q::InExpo, Q::OutExpo, Q::InOutExpo},
      {Q::InCirc, Q::OutCirc, Q::InOutCirc},
      {Q::InElastic, Q::OutElastic, Q::InOutElastic},
      {Q::InBack, Q::OutBack, Q::InOutBack},
      {Q::InBounce, Q::OutBounce, Q::InOutBounce},
  };
  return table[int(kind)][int(type)];
}

}  // namespace

double InterpolateProgress(double t, TInterpolationType kind, TAnimationType type) {
  if (t <= 0) return 0;
  if (t >= 1) return 1;
  // Curves are cheap value objects; one per call keeps this free of shared state.
  return QEasingCurve(CurveFor(kind, type)).valueForProgress(t);
}

}  // namespace zt
