/*
 * Paints basic figures with each control's own fill and stroke. The setters here store a value and
 * ask for a repaint, and edits inside the brushes do the same through OnChanged; Paint then builds
 * the outline afresh from the current size. Rectangles, ellipses, circles, paths and arcs start
 * from ShapeRect, which leaves room for the stroke, while a line works from the full local
 * rectangle and makes its own allowance.
 */
#include "platform/ui/Shapes.h"

#include "platform/rtl/RttiBuilder.h"

#include <QPainterPath>

#include <algorithm>

namespace zt {

ZT_DEFINE_CLASS(TShape, TControl)
ZT_DEFINE_CLASS(TRectangle, TShape)
ZT_DEFINE_CLASS(TEllipse, TShape)
ZT_DEFINE_CLASS(TCircle, TEllipse)
ZT_DEFINE_CLASS(TLine, TShape)
ZT_DEFINE_CLASS(TPath, TShape)
ZT_DEFINE_CLASS(TArc, TShape)
ZT_DEFINE_CLASS(TLayout, TControl)

TShape::TShape(TComponent* owner) : TControl(owner) {
  SetSize(50, 50);
  // Brushes are edited in place, past the shape's setters, so these hooks are what brings a new
  // colour or thickness to the screen.
  FFill.OnChanged = [this] { Repaint(); };
  FStroke.OnChanged = [this] { Repaint(); };
}

TRectF TShape::ShapeRect() const {
  // A stroke straddles its path, so half of it is taken off each side: thickness 4 turns 0..50
  // into 2..48. A stroke of kind None takes no room whatever its thickness.
  const float half = FStroke.Kind() == TBrushKind::None ? 0 : FStroke.Thickness() / 2;
  return LocalRect().Inset({half, half, half, half});
}

void TShape::FillAndStroke(const QPainterPath& path, const TRectF& bounds) {
  // Filled first, so that the stroke covers the edge of the fill.
  Canvas()->FillShape(path, bounds, FFill, 1);
  Canvas()->StrokeShape(path, bounds, FStroke, 1);
}

TRectangle::TRectangle(TComponent* owner) : TShape(owner) {}

void TRectangle::SetXRadius(float r) {
  FXRadius = r;
  Repaint();
}

void TRectangle::SetYRadius(float r) {
  FYRadius = r;
  Repaint();
}

void TRectangle::SetCorners(TCorners c) {
  FCorners = c;
  Repaint();
}

void TRectangle::SetSides(TSides s) {
  FSides = s;
  Repaint();
}

void TRectangle::Paint() {
  const TRectF r = ShapeRect();
  // The fill uses the whole outline; leaving out sides affects only the stroke.
  Canvas()->FillShape(RoundRectPath(r, FXRadius, FYRadius, FCorners), r, *Fill(), 1);
  const QPainterPath outline = FSides == kAllSides
                                   ? RoundRectPath(r, FXRadius, FYRadius, FCorners)
                                   : RoundRectSidesPath(r, FXRadius, FYRadius, FCorners, FSides);
  Canvas()->StrokeShape(outline, r, *Stroke(), 1);
}

bool TEllipse::PointInObject(TPointF local) const {
  const TRectF r = LocalRect();
  // An empty ellipse contains no point, and the test keeps the divisions below from dividing by
  // zero.
  if (r.Width() <= 0 || r.Height() <= 0) return false;
  // Scales the point to a unit circle: in a 100 by 50 control, (75, 25) gives 0.5 and 0, inside,
  // while the corner (0, 0) gives 1 + 1 = 2, outside.
  const float dx = (local.X - r.Width() / 2) / (r.Width() / 2);
  const float dy = (local.Y - r.Height() / 2) / (r.Height() / 2);
  return dx * dx + dy * dy <= 1;
}

void TEllipse::Paint() {
  const TRectF r = ShapeRect();
  QPainterPath path;
  path.addEllipse(r.ToQRectF());
  FillAndStroke(path, r);
}

void TCircle::Paint() {
  const TRectF r = ShapeRect();
  // The shorter side sets the diameter: a 100 by 60 rectangle gives a circle of 60, moved in by 20
  // at the left.
  const float d = std::min(r.Width(), r.Height());
  const TRectF c =
      TRectF::FromBounds(r.Left + (r.Width() - d) / 2, r.Top + (r.Height() - d) / 2, d, d);
  QPainterPath path;
  path.addEllipse(c.ToQRectF());
  FillAndStroke(path, c);
}

void TLine::SetLineType(TLineType t) {
  FLineType = t;
  Repaint();
}

void TLine::Paint() {
  const TRectF r = LocalRect();
  // Edge lines move in by half their thickness to stay inside the control: with thickness 4 and
  // height 50, Bottom runs at y = 48.
  const float half = Stroke()->Thickness() / 2;
  TPointF a{r.Left, r.Top}, b{r.Right, r.Bottom};
  switch (FLineType) {
    case TLineType::Top:
      a = {r.Left, half};
      b = {r.Right, half};
      break;
    case TLineType::Bottom:
      a = {r.Left, r.Bottom - half};
      b = {r.Right, r.Bottom - half};
      break;
    case TLineType::Left:
      a = {half, r.Top};
      b = {half, r.Bottom};
      break;
    case TLineType::Right:
      a = {r.Right - half, r.Top};
      b = {r.Right - half, r.Bottom};
      break;
    // Diagonal keeps the corner-to-corner points set above.
    default:
      break;
  }
  QPainterPath path;
  path.moveTo(a.X, a.Y);
  path.lineTo(b.X, b.Y);
  Canvas()->StrokeShape(path, r, *Stroke(), 1);
}

void TPath::SetData(const QString& text) {
  FPoints = ParsePathData(text);
  Repaint();
}

void TPath::SetWrapMode(TPathWrapMode m) {
  FWrapMode = m;
  Repaint();
}

void TPath::Paint() {
  if (FPoints.empty()) return;
  const TRectF target = ShapeRect();
  const TRectF bounds = PathBounds(FPoints);
  // Placement works on a copy, so FPoints keeps its own coordinates and repeated resizing loses no
  // precision.
  TPathPoints placed = FPoints;
  if (FWrapMode == TPathWrapMode::Stretch) {
    // Each axis is scaled by itself, so proportions can change.
    placed = MapPath(FPoints, bounds, target);
  } else if (FWrapMode == TPathWrapMode::Fit && bounds.Width() > 0 && bounds.Height() > 0) {
    // The smaller ratio keeps proportions: 20 by 10 in a 100 by 100 target gives min(5, 10) = 5,
    // so 100 by 50, centred 25 down. The size test above prevents a division by zero.
    const float k = std::min(target.Width() / bounds.Width(), target.Height() / bounds.Height());
    const float w = bounds.Width() * k, h = bounds.Height() * k;
    placed = MapPath(FPoints, bounds,
                     TRectF::FromBounds(target.Left + (target.Width() - w) / 2,
                                        target.Top + (target.Height() - h) / 2, w, h));
  }
  QPainterPath path;
  AppendToPainterPath(placed, path);
  if (FWrapMode == TPathWrapMode::Original || FWrapMode == TPathWrapMode::Tile) {
    // An unscaled path can reach outside the control, so it is clipped; restoring the state keeps
    // that clip away from later drawing.
    Canvas()->SaveState();
    Canvas()->IntersectClipRect(LocalRect());
    FillAndStroke(path, PathBounds(placed));
    Canvas()->RestoreState();
    return;
  }
  FillAndStroke(path, PathBounds(placed));
}

void TArc::SetStartAngle(float a) {
  FStartAngle = a;
  Repaint();
}

void TArc::SetEndAngle(float a) {
  FEndAngle = a;
  Repaint();
}

void TArc::Paint() {
  const TRectF r = ShapeRect();
  const TPointF centre{(r.Left + r.Right) / 2, (r.Top + r.Bottom) / 2};
  const TPointF radius{r.Width() / 2, r.Height() / 2};
  // FillArc and DrawArc take no brush argument, so the shape's brushes are copied into the
  // canvas's own first.
  Canvas()->Fill()->Assign(*Fill());
  Canvas()->Stroke()->Assign(*Stroke());
  Canvas()->FillArc(centre, radius, FStartAngle, FEndAngle, 1);
  Canvas()->DrawArc(centre, radius, FStartAngle, FEndAngle, 1);
}

ZT_RTTI_CLASS(TShape) {
  b.Published();
  // Read without a setter: callers edit the brush itself, and its OnChanged repaints.
  b.Property("Fill", [](TShape& s) { return s.Fill(); });
  b.Property("Stroke", [](TShape& s) { return s.Stroke(); });
}

ZT_RTTI_CLASS(TRectangle) {
  b.Published();
  b.Property("XRadius", &TRectangle::XRadius, &TRectangle::SetXRadius);
  b.Property("YRadius", &TRectangle::YRadius, &TRectangle::SetYRadius);
  b.Property("Corners", &TRectangle::Corners, &TRectangle::SetCorners);
  b.Property("Sides", &TRectangle::Sides, &TRectangle::SetSides);
  b.Property("CornerType", &TRectangle::CornerType, &TRectangle::SetCornerType);
}

ZT_RTTI_CLASS(TEllipse) {}
ZT_RTTI_CLASS(TCircle) {}
ZT_RTTI_CLASS(TLayout) {}

ZT_RTTI_CLASS(TLine) {
  b.Published();
  b.Property("LineType", &TLine::LineType, &TLine::SetLineType);
}

ZT_RTTI_CLASS(TPath) {
  b.Published();
  b.Property("Data", &TPath::Data, &TPath::SetData);
  b.Property("WrapMode", &TPath::WrapMode, &TPath::SetWrapMode);
}

ZT_RTTI_CLASS(TArc) {
  b.Published();
  b.Property("StartAngle", &TArc::StartAngle, &TArc::SetStartAngle);
  b.Property("EndAngle", &TArc::EndAngle, &TArc::SetEndAngle);
}

}  // namespace zt
