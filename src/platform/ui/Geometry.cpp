#include "platform/ui/Geometry.h"

#include <QRectF>

namespace zt {

QRectF TRectF::ToQRectF() const {
  return QRectF(Left, Top, Width(), Height());
}

TRectF TRectF::FromQRectF(const QRectF& r) {
  return TRectF::FromBounds(float(r.x()), float(r.y()), float(r.width()), float(r.height()));
}

}  // namespace zt
