#pragma once

#include "platform/rtl/RttiDeclare.h"

#include <algorithm>

class QRectF;
class QPointF;

namespace zt {

// Float geometry of the control framework. Positions and sizes are floats as in the original, so
// layouts computed here match scripts that read them back.
struct TPointF {
  float X = 0;
  float Y = 0;

  friend bool operator==(const TPointF&, const TPointF&) = default;
};

struct TSizeF {
  float Width = 0;
  float Height = 0;

  friend bool operator==(const TSizeF&, const TSizeF&) = default;
};

// A rectangle given by its four edges (left, top, right, bottom), like the original's TRectF.
// Margins and paddings use the same record: each field is then the inset on that side.
struct TRectF {
  float Left = 0;
  float Top = 0;
  float Right = 0;
  float Bottom = 0;

  static TRectF FromBounds(float x, float y, float width, float height) {
    return {x, y, x + width, y + height};
  }

  float Width() const { return Right - Left; }
  float Height() const { return Bottom - Top; }
  TPointF TopLeft() const { return {Left, Top}; }
  bool IsEmpty() const { return Right <= Left || Bottom <= Top; }
  bool Contains(TPointF p) const {
    return p.X >= Left && p.X < Right && p.Y >= Top && p.Y < Bottom;
  }
  TRectF Offset(float dx, float dy) const { return {Left + dx, Top + dy, Right + dx, Bottom + dy}; }
  // The rectangle shrunk by an inset record (negative insets grow it).
  TRectF Inset(const TRectF& by) const {
    return {Left + by.Left, Top + by.Top, Right - by.Right, Bottom - by.Bottom};
  }

  QRectF ToQRectF() const;
  static TRectF FromQRectF(const QRectF& r);

  friend bool operator==(const TRectF&, const TRectF&) = default;
};

// Records of the run-time type information (scripts and event handlers pass them).
ZT_RTTI_DECLARE_RECORD(TPointF)
ZT_RTTI_DECLARE_RECORD(TSizeF)
ZT_RTTI_DECLARE_RECORD(TRectF)

}  // namespace zt
