/*
 * Holds a point and a set of four insets as objects that report changes. Every setter and both
 * forms of Assign end in SetPoint or SetRect, which hand the old field and the new value to the
 * inherited Set. A new mutator should take the same route, since writing the field directly would
 * bypass it.
 */
#pragma once

#include "platform/ui/Geometry.h"
#include "platform/ui/UiPersistent.h"

namespace zt {

// A point that tells its holder when it moves (a control's Position, Scale, RotationCenter).
class TPosition : public TUiPersistent {
  ZT_CLASS(TPosition, TUiPersistent)
 public:
  explicit TPosition(TPointF initial = {}) : FPoint(initial) {}

  float X() const { return FPoint.X; }
  float Y() const { return FPoint.Y; }
  // Rebuilds the whole point around one new coordinate: SetX(5) on (1,2) passes (5,2), so one call
  // makes one change.
  void SetX(float x) { SetPoint({x, FPoint.Y}); }
  void SetY(float y) { SetPoint({FPoint.X, y}); }
  TPointF Point() const { return FPoint; }
  void SetPoint(TPointF p) { Set(FPoint, p); }
  void Assign(const TPosition& other) { SetPoint(other.FPoint); }
  void Assign(TPersistent* source) override {
    // A source that AssignFrom does not take goes on to the base class.
    if (!AssignFrom<TPosition>(source)) TUiPersistent::Assign(source);
  }

 private:
  TPointF FPoint;
};

// Four insets that tell their holder when they change (Margins, Padding).
class TBounds : public TUiPersistent {
  ZT_CLASS(TBounds, TUiPersistent)
 public:
  TBounds() = default;

  float Left() const { return FRect.Left; }
  float Top() const { return FRect.Top; }
  float Right() const { return FRect.Right; }
  float Bottom() const { return FRect.Bottom; }
  void SetLeft(float v) { SetRect({v, FRect.Top, FRect.Right, FRect.Bottom}); }
  void SetTop(float v) { SetRect({FRect.Left, v, FRect.Right, FRect.Bottom}); }
  void SetRight(float v) { SetRect({FRect.Left, FRect.Top, v, FRect.Bottom}); }
  void SetBottom(float v) { SetRect({FRect.Left, FRect.Top, FRect.Right, v}); }
  const TRectF& Rect() const { return FRect; }
  // The single point where the insets are written; the side setters above pass the other three
  // sides through unchanged.
  void SetRect(const TRectF& r) { Set(FRect, r); }
  void Assign(const TBounds& other) { SetRect(other.FRect); }
  void Assign(TPersistent* source) override {
    if (!AssignFrom<TBounds>(source)) TUiPersistent::Assign(source);
  }

 private:
  TRectF FRect;
};

}  // namespace zt
