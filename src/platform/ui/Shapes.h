/*
 * Declares controls that each paint one simple figure. TShape holds the fill and stroke and offers
 * ShapeRect and FillAndStroke; the derived kinds add their own parameters and override Paint,
 * where the outline is built. Setters therefore only record values, and nothing has to be set in a
 * particular order. TLayout stands apart: it derives directly from TControl and adds no painting.
 */
#pragma once

#include "platform/rtl/RttiDeclare.h"
#include "platform/ui/Brush.h"
#include "platform/ui/Canvas.h"
#include "platform/ui/Control.h"
#include "platform/ui/PathData.h"

namespace zt {

// A control drawn from a fill and a stroke. The stroke lies inside the control's bounds.
class TShape : public TControl {
  ZT_CLASS(TShape, TControl)
 public:
  explicit TShape(TComponent* owner = nullptr);

  // Points into this object, so it must not be deleted or kept beyond the shape's life. Edits
  // through it repaint the shape.
  TBrush* Fill() { return &FFill; }
  TStrokeBrush* Stroke() { return &FStroke; }

 protected:
  // The local rectangle less half the stroke on every side.
  TRectF ShapeRect() const;
  // `bounds` is the box of the figure itself, which can be smaller than the control, as with a
  // circle.
  void FillAndStroke(const QPainterPath& path, const TRectF& bounds);

 private:
  TBrush FFill{TBrushKind::Solid, TAlphaColors::White};
  TStrokeBrush FStroke{TBrushKind::Solid, TAlphaColors::Black};
};

enum class TCornerType { Round, Bevel, InnerRound, InnerLine };
ZT_RTTI_ENUM(TCornerType, Round, Bevel, InnerRound, InnerLine)

class TRectangle : public TShape {
  ZT_CLASS(TRectangle, TShape)
 public:
  explicit TRectangle(TComponent* owner = nullptr);

  float XRadius() const { return FXRadius; }
  void SetXRadius(float r);
  float YRadius() const { return FYRadius; }
  void SetYRadius(float r);
  TCorners Corners() const { return FCorners; }
  void SetCorners(TCorners c);
  TSides Sides() const { return FSides; }
  void SetSides(TSides s);
  TCornerType CornerType() const { return FCornerType; }
  void SetCornerType(TCornerType t) { FCornerType = t; }

 protected:
  void Paint() override;

 private:
  // Radii of 0 give square corners.
  float FXRadius = 0, FYRadius = 0;
  TCorners FCorners = kAllCorners;
  TSides FSides = kAllSides;
  TCornerType FCornerType = TCornerType::Round;
};

class TEllipse : public TShape {
  ZT_CLASS(TEllipse, TShape)
 public:
  using TShape::TShape;
  // Narrows hits from the rectangle to the ellipse inscribed in it, so the corners of the control
  // do not react. It measures the full bounds, not the rectangle reduced for the stroke.
  bool PointInObject(TPointF local) const override;

 protected:
  void Paint() override;
};

// An ellipse kept round: the largest circle centred in the bounds.
class TCircle : public TEllipse {
  ZT_CLASS(TCircle, TEllipse)
 public:
  using TEllipse::TEllipse;

 protected:
  void Paint() override;
};

// Diagonal runs from the top left to the bottom right; the other values follow one edge.
enum class TLineType { Diagonal, Top, Left, Bottom, Right };
ZT_RTTI_ENUM(TLineType, Diagonal, Top, Left, Bottom, Right)

class TLine : public TShape {
  ZT_CLASS(TLine, TShape)
 public:
  using TShape::TShape;
  TLineType LineType() const { return FLineType; }
  void SetLineType(TLineType t);

 protected:
  void Paint() override;

 private:
  TLineType FLineType = TLineType::Diagonal;
};

// Original keeps the data's coordinates, Fit scales evenly and centres, and Stretch fills the
// target on both axes.
enum class TPathWrapMode { Original, Fit, Stretch, Tile };
ZT_RTTI_ENUM(TPathWrapMode, Original, Fit, Stretch, Tile)

// A shape drawn from path data text ("M0,0 L10,0 ...").
class TPath : public TShape {
  ZT_CLASS(TPath, TShape)
 public:
  using TShape::TShape;
  // Rebuilt from the parsed points, so the text may be written differently from what SetData was
  // given.
  QString Data() const { return PathDataText(FPoints); }
  void SetData(const QString& text);
  const TPathPoints& Points() const { return FPoints; }
  TPathWrapMode WrapMode() const { return FWrapMode; }
  void SetWrapMode(TPathWrapMode m);

 protected:
  void Paint() override;

 private:
  // Held in the data's own coordinates; Paint maps a copy to the control's size.
  TPathPoints FPoints;
  TPathWrapMode FWrapMode = TPathWrapMode::Stretch;
};

// An arc of an ellipse (angles in degrees, clockwise).
class TArc : public TShape {
  ZT_CLASS(TArc, TShape)
 public:
  using TShape::TShape;
  float StartAngle() const { return FStartAngle; }
  void SetStartAngle(float a);
  float EndAngle() const { return FEndAngle; }
  void SetEndAngle(float a);

 protected:
  void Paint() override;

 private:
  // Both angles go to the canvas as given, with no check of range or order.
  float FStartAngle = 0;
  float FEndAngle = -90;
};

// An invisible container.
class TLayout : public TControl {
  ZT_CLASS(TLayout, TControl)
 public:
  using TControl::TControl;
};

}  // namespace zt
