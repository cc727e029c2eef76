/*
 * Converts rectangles between the four edges kept here and Qt's position and size, and registers
 * the three records' fields for run-time type information.
 */
#include "platform/ui/Geometry.h"

#include "platform/rtl/RttiBuilder.h"

#include <QRectF>

namespace zt {

QRectF TRectF::ToQRectF() const {
  return QRectF(Left, Top, Width(), Height());
}

// Narrows Qt's doubles to float and adds up the edges: x 10 with width 30 gives Right 40.
TRectF TRectF::FromQRectF(const QRectF& r) {
  return TRectF::FromBounds(float(r.x()), float(r.y()), float(r.width()), float(r.height()));
}

ZT_RTTI_RECORD(TPointF) {
  b.Field("X", &TPointF::X);
  b.Field("Y", &TPointF::Y);
}

ZT_RTTI_RECORD(TSizeF) {
  b.Field("Width", &TSizeF::Width);
  b.Field("Height", &TSizeF::Height);
}

ZT_RTTI_RECORD(TRectF) {
  b.Field("Left", &TRectF::Left);
  b.Field("Top", &TRectF::Top);
  b.Field("Right", &TRectF::Right);
  b.Field("Bottom", &TRectF::Bottom);
}

}  // namespace zt
