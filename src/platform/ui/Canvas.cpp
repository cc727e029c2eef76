/*
 * Turns fill, stroke, text and bitmap calls into QPainter calls. The shape methods build a path
 * and a bounding rectangle and pass both to FillShape or StrokeShape, which test the brush, apply
 * the opacity and choose the Qt brush or pen; the bounds position gradients and bitmap fills. The
 * painter is either borrowed from the caller or created by BeginScene over a copy of a bitmap's
 * image, which EndScene writes back. Without a painter the drawing and state calls do nothing, so
 * a bitmap canvas draws only between those two calls.
 */
#include "platform/ui/Canvas.h"

#include "platform/rtl/RttiBuilder.h"

#include "platform/ui/Bitmap.h"
#include "platform/ui/TextLayout.h"

#include <QLinearGradient>
#include <QPainter>
#include <QPainterPath>
#include <QRadialGradient>

#include <algorithm>

namespace zt {

ZT_DEFINE_CLASS(TCanvas, TObject)

namespace {

// Multiplies the painter's opacity for the life of the guard.
class TOpacityGuard {
 public:
  TOpacityGuard(QPainter* p, float opacity) : FPainter(p), FSaved(p->opacity()) {
    // Opacities nest by multiplication: 0.5 on a painter at 0.8 gives 0.4. The clamp keeps a value
    // above 1 from raising the painter's own opacity.
    p->setOpacity(FSaved * std::clamp(opacity, 0.0f, 1.0f));
  }
  // Putting back the stored value also works after an opacity of 0, which no division could undo.
  ~TOpacityGuard() { FPainter->setOpacity(FSaved); }

 private:
  QPainter* FPainter;
  qreal FSaved;
};

// Maps the unit square onto r: (0.5, 0.5) in a rectangle from (10,20) to (110,70) gives (60,45).
QPointF UnitPoint(const TRectF& r, TPointF unit) {
  return QPointF(r.Left + unit.X * r.Width(), r.Top + unit.Y * r.Height());
}

QBrush GradientBrush(const TGradient& g, const TRectF& r) {
  QGradientStops stops;
  // QGradient accepts positions from 0 to 1 only, hence the clamp. Callers test IsVisible first,
  // so the list has at least one stop here.
  for (const auto& p : g.Points())
    stops.append({std::clamp<qreal>(p.Offset, 0, 1), ToQColor(p.Color)});
  if (g.Style() == TGradientStyle::Radial) {
    // The radius is half the longer side, so a 100 by 50 shape gets 50. Its corners lie about 56
    // from the centre and take the last stop's colour.
    QRadialGradient radial(UnitPoint(r, {0.5f, 0.5f}), std::max(r.Width(), r.Height()) / 2);
    radial.setStops(stops);
    return QBrush(radial);
  }
  QLinearGradient linear(UnitPoint(r, g.StartPosition()), UnitPoint(r, g.StopPosition()));
  linear.setStops(stops);
  return QBrush(linear);
}

void PaintBitmapFill(QPainter* p, const TBrushBitmap& fill, const TRectF& r) {
  const QImage& image = fill.Bitmap()->Image();
  if (image.isNull()) return;
  switch (fill.WrapMode()) {
    case TWrapMode::Tile:
      // drawTiledPixmap needs a pixmap, so the image is converted on each paint. The zero offset
      // puts a tile's corner at the top left of r.
      p->drawTiledPixmap(r.ToQRectF(), QPixmap::fromImage(image), QPointF(0, 0));
      break;
    case TWrapMode::TileOriginal:
      // A smaller image leaves the rest of the shape unpainted; a larger one is cut off by the
      // clip FillShape has set.
      p->drawImage(QPointF(r.Left, r.Top), image);
      break;
    case TWrapMode::TileStretch:
      p->drawImage(r.ToQRectF(), image);
      break;
  }
}

// Qt measures these dash patterns in pen widths, so a thicker stroke gets longer dashes and gaps.
Qt::PenStyle PenStyle(TStrokeDash d) {
  switch (d) {
    case TStrokeDash::Dash:
      return Qt::DashLine;
    case TStrokeDash::Dot:
      return Qt::DotLine;
    case TStrokeDash::DashDot:
      return Qt::DashDotLine;
    case TStrokeDash::DashDotDot:
      return Qt::DashDotDotLine;
    default:
      return Qt::SolidLine;
  }
}

QPainterPath EllipsePath(const TRectF& r) {
  QPainterPath path;
  path.addEllipse(r.ToQRectF());
  return path;
}

QPainterPath ArcPath(TPointF c, TPointF radius, float start, float sweep, bool pie) {
  const QRectF box(c.X - radius.X, c.Y - radius.Y, 2 * radius.X, 2 * radius.Y);
  QPainterPath path;
  // QPainterPath counts angles anticlockwise; the framework counts them clockwise.
  if (pie) {
    // Starting at the centre makes arcTo add the first spoke, and closing the subpath adds the
    // second.
    path.moveTo(c.X, c.Y);
    path.arcTo(box, -start, -sweep);
    path.closeSubpath();
  } else {
    // Moves to the start of the arc first; otherwise arcTo would add a line from the path's
    // origin. A start of 0 and sweep of 90 becomes 0 and -90, running from the right end of the
    // box to its bottom.
    path.arcMoveTo(box, -start);
    path.arcTo(box, -start, -sweep);
  }
  return path;
}

}  // namespace

// FBitmap stays null and marks a borrowed painter: BeginScene then only tells whether there is
// one, and EndScene does nothing.
TCanvas::TCanvas(QPainter* painter) : FPainter(painter) {}

// The bitmap is not owned and must outlive any open scene, as EndScene writes to it.
TCanvas::TCanvas(TBitmap* bitmap) : FBitmap(bitmap) {}

TCanvas::~TCanvas() {
  // A scene left open is finished here, so its drawing still reaches the bitmap and the scene
  // image is freed.
  if (FOwnPainter) EndScene();
}

bool TCanvas::BeginScene() {
  if (!FBitmap) return FPainter != nullptr;
  // Scenes are not counted: a second BeginScene joins the open one, and the first EndScene closes
  // it.
  if (FOwnPainter) return true;
  if (FBitmap->IsEmpty()) return false;
  // Draw into a detached copy and hand it back at EndScene, so the bitmap reports one change.
  FSceneImage = new QImage(FBitmap->Image());
  FOwnPainter = std::make_unique<QPainter>(FSceneImage);
  // A new QPainter starts without shape antialiasing, so it is switched on for each scene.
  FOwnPainter->setRenderHint(QPainter::Antialiasing);
  FOwnPainter->setRenderHint(QPainter::TextAntialiasing);
  FPainter = FOwnPainter.get();
  return true;
}

void TCanvas::EndScene() {
  if (!FOwnPainter) return;
  // The painter must let go of the image before the image is moved from and destroyed.
  FOwnPainter->end();
  FOwnPainter.reset();
  FPainter = nullptr;
  std::unique_ptr<QImage> image(FSceneImage);
  // The scene members are all reset before SetImage, so code triggered by that call finds the
  // canvas closed.
  FSceneImage = nullptr;
  FBitmap->SetImage(std::move(*image));
}

bool TCanvas::InScene() const {
  // With a borrowed painter this is true even without BeginScene.
  return FPainter != nullptr;
}

void TCanvas::Clear(TAlphaColor color) {
  if (!FPainter) return;
  FPainter->save();
  // Source mode replaces pixels together with their alpha. With the default blending, clearing to
  // a transparent colour would leave the old picture. The current clip still applies.
  FPainter->setCompositionMode(QPainter::CompositionMode_Source);
  FPainter->fillRect(FPainter->window(), ToQColor(color));
  FPainter->restore();
}

void TCanvas::FillShape(const QPainterPath& path, const TRectF& bounds, const TBrush& brush,
                        float opacity) {
  if (!FPainter || !brush.IsVisible()) return;
  TOpacityGuard guard(FPainter, opacity);
  switch (brush.Kind()) {
    case TBrushKind::Solid:
      FPainter->fillPath(path, ToQColor(brush.Color()));
      break;
    case TBrushKind::Gradient:
      FPainter->fillPath(path, GradientBrush(*brush.Gradient(), bounds));
      break;
    case TBrushKind::Bitmap:
      // The image is limited to the shape by a clip, intersected with the one in force. Save and
      // restore keep that clip from affecting later drawing.
      FPainter->save();
      FPainter->setClipPath(path, Qt::IntersectClip);
      PaintBitmapFill(FPainter, *brush.Bitmap(), bounds);
      FPainter->restore();
      break;
    default:
      break;
  }
}

void TCanvas::StrokeShape(const QPainterPath& path, const TRectF& bounds,
                          const TStrokeBrush& stroke, float opacity) {
  // Zero thickness must stop here, because Qt draws a pen of width 0 as a one-pixel line.
  if (!FPainter || !stroke.IsVisible() || stroke.Thickness() <= 0) return;
  if (stroke.Kind() == TBrushKind::Bitmap) return;  // bitmap strokes are not drawn
  TOpacityGuard guard(FPainter, opacity);
  QBrush brush = stroke.Kind() == TBrushKind::Gradient ? GradientBrush(*stroke.Gradient(), bounds)
                                                       : QBrush(ToQColor(stroke.Color()));
  // The pen is centred on the path: a thickness of 2 reaches 1 to each side, so half of an outline
  // lies outside its bounds.
  QPen pen(brush, stroke.Thickness(), PenStyle(stroke.Dash()),
           stroke.Cap() == TStrokeCap::Round ? Qt::RoundCap : Qt::FlatCap,
           stroke.Join() == TStrokeJoin::Round   ? Qt::RoundJoin
           : stroke.Join() == TStrokeJoin::Bevel ? Qt::BevelJoin
                                                 : Qt::MiterJoin);
  FPainter->strokePath(path, pen);
}

void TCanvas::FillRect(const TRectF& r, float xRadius, float yRadius, TCorners corners,
                       float opacity) {
  FillShape(RoundRectPath(r, xRadius, yRadius, corners), r, FFill, opacity);
}

void TCanvas::DrawRect(const TRectF& r, float xRadius, float yRadius, TCorners corners,
                       float opacity, TSides sides) {
  // The full set uses a closed path, whose corners are joined. A partial set gives open segments,
  // whose ends take the stroke's cap.
  const QPainterPath path = sides == kAllSides
                                ? RoundRectPath(r, xRadius, yRadius, corners)
                                : RoundRectSidesPath(r, xRadius, yRadius, corners, sides);
  StrokeShape(path, r, FStroke, opacity);
}

void TCanvas::FillEllipse(const TRectF& r, float opacity) {
  FillShape(EllipsePath(r), r, FFill, opacity);
}

void TCanvas::DrawEllipse(const TRectF& r, float opacity) {
  StrokeShape(EllipsePath(r), r, FStroke, opacity);
}

// The bounds are sorted by coordinate, so a line from (30,5) to (10,20) gives 10, 5, 30, 20 and a
// gradient does not depend on the drawing direction.
void TCanvas::DrawLine(TPointF a, TPointF b, float opacity) {
  QPainterPath path;
  path.moveTo(a.X, a.Y);
  path.lineTo(b.X, b.Y);
  StrokeShape(path,
              {std::min(a.X, b.X), std::min(a.Y, b.Y), std::max(a.X, b.X), std::max(a.Y, b.Y)},
              FStroke, opacity);
}

void TCanvas::FillPath(const TPathPoints& points, float opacity) {
  QPainterPath path;
  AppendToPainterPath(points, path);
  FillShape(path, PathBounds(points), FFill, opacity);
}

void TCanvas::DrawPath(const TPathPoints& points, float opacity) {
  QPainterPath path;
  AppendToPainterPath(points, path);
  StrokeShape(path, PathBounds(points), FStroke, opacity);
}

void TCanvas::FillArc(TPointF centre, TPointF radius, float startAngle, float sweepAngle,
                      float opacity) {
  // The bounds cover the whole ellipse, not just the slice, so a gradient stays put while the
  // sweep changes.
  const TRectF box{centre.X - radius.X, centre.Y - radius.Y, centre.X + radius.X,
                   centre.Y + radius.Y};
  FillShape(ArcPath(centre, radius, startAngle, sweepAngle, true), box, FFill, opacity);
}

void TCanvas::DrawArc(TPointF centre, TPointF radius, float startAngle, float sweepAngle,
                      float opacity) {
  const TRectF box{centre.X - radius.X, centre.Y - radius.Y, centre.X + radius.X,
                   centre.Y + radius.Y};
  StrokeShape(ArcPath(centre, radius, startAngle, sweepAngle, false), box, FStroke, opacity);
}

void TCanvas::FillText(const TRectF& r, const QString& text, bool wordWrap, float opacity,
                       TTextAlign horz, TTextAlign vert, TTextTrimming trimming) {
  if (!FPainter || text.isEmpty() || !FFill.IsVisible()) return;
  const QFont font = FFont.ToQFont();
  const TTextBlock block = LayoutText(text, font, r.Width(), wordWrap, trimming, r.Height());
  const auto origins = PlaceTextLines(block, r, horz, vert);
  TOpacityGuard guard(FPainter, opacity);
  FPainter->save();
  FPainter->setFont(font);
  // A bitmap fill also gets this far and is drawn in the brush's plain colour.
  FPainter->setPen(QPen(FFill.Kind() == TBrushKind::Gradient ? GradientBrush(*FFill.Gradient(), r)
                                                             : QBrush(ToQColor(FFill.Color())),
                        1));
  // drawText expects the baseline, so the ascent is added to each line's top: an origin at 10 with
  // an ascent of 12 draws at 22.
  for (size_t i = 0; i < block.Lines.size(); ++i)
    FPainter->drawText(QPointF(origins[i].X, origins[i].Y + block.Ascent), block.Lines[i].Text);
  FPainter->restore();
}

void TCanvas::DrawBitmap(const TBitmap& bitmap, const TRectF& source, const TRectF& dest,
                         float opacity, bool highSpeed) {
  if (!FPainter || bitmap.IsEmpty()) return;
  TOpacityGuard guard(FPainter, opacity);
  FPainter->save();
  // highSpeed turns off smooth scaling; the restore below brings back the previous hint.
  FPainter->setRenderHint(QPainter::SmoothPixmapTransform, !highSpeed);
  FPainter->drawImage(dest.ToQRectF(), bitmap.Image(), source.ToQRectF());
  FPainter->restore();
}

float TCanvas::TextWidth(const QString& text) const {
  // Measures without wrapping or trimming and uses only the canvas font, so it works outside a
  // scene too.
  return LayoutText(text, FFont.ToQFont(), 0, false, TTextTrimming::None).Width;
}

float TCanvas::TextHeight(const QString& text) const {
  return LayoutText(text, FFont.ToQFont(), 0, false, TTextTrimming::None).Height();
}

void TCanvas::SaveState() {
  // Covers painter state such as clip and transform, but not the canvas's own fill, stroke and
  // font. Each call needs a matching RestoreState.
  if (FPainter) FPainter->save();
}

void TCanvas::RestoreState() {
  if (FPainter) FPainter->restore();
}

void TCanvas::IntersectClipRect(const TRectF& r) {
  // Can only narrow the clip; a wider one comes back through RestoreState.
  if (FPainter) FPainter->setClipRect(r.ToQRectF(), Qt::IntersectClip);
}

QPainterPath RoundRectPath(const TRectF& r, float xRadius, float yRadius, TCorners corners) {
  QPainterPath path;
  // Radii are limited to half a side: a radius of 15 on a 100 by 20 rectangle gives rx 15 and ry
  // 10. The inner max keeps the upper limit from dropping below 0 for a negative size, where
  // std::clamp would be undefined.
  const float rx = std::clamp(xRadius, 0.0f, std::max(r.Width() / 2, 0.0f));
  const float ry = std::clamp(yRadius, 0.0f, std::max(r.Height() / 2, 0.0f));
  if (rx <= 0 || ry <= 0 || corners.Empty()) {
    path.addRect(r.ToQRectF());
    return path;
  }
  auto round = [&](TCorner c) { return corners.Contains(c); };
  const float dx = 2 * rx, dy = 2 * ry;
  // The outline runs clockwise, hence the negative sweeps. Each arcTo first adds a line from the
  // current point, which supplies the straight side before a rounded corner; closing the path
  // supplies the left side.
  if (round(TCorner::TopLeft)) {
    path.moveTo(r.Left, r.Top + ry);
    path.arcTo(QRectF(r.Left, r.Top, dx, dy), 180, -90);
  } else {
    path.moveTo(r.Left, r.Top);
  }
  if (round(TCorner::TopRight))
    path.arcTo(QRectF(r.Right - dx, r.Top, dx, dy), 90, -90);
  else
    path.lineTo(r.Right, r.Top);
  if (round(TCorner::BottomRight))
    path.arcTo(QRectF(r.Right - dx, r.Bottom - dy, dx, dy), 0, -90);
  else
    path.lineTo(r.Right, r.Bottom);
  if (round(TCorner::BottomLeft))
    path.arcTo(QRectF(r.Left, r.Bottom - dy, dx, dy), 270, -90);
  else
    path.lineTo(r.Left, r.Bottom);
  path.closeSubpath();
  return path;
}

QPainterPath RoundRectSidesPath(const TRectF& r, float xRadius, float yRadius, TCorners corners,
                                TSides sides) {
  // Each side keeps the half of the corner arcs next to it.
  const float rx = std::clamp(xRadius, 0.0f, std::max(r.Width() / 2, 0.0f));
  const float ry = std::clamp(yRadius, 0.0f, std::max(r.Height() / 2, 0.0f));
  auto radius = [&](TCorner c, float v) {
    return corners.Contains(c) && rx > 0 && ry > 0 ? v : 0.0f;
  };
  // These are 0 or 1 and scale the radius, so a side stops short of a rounded corner and runs
  // right up to a square one.
  const float tl = radius(TCorner::TopLeft, 1), tr = radius(TCorner::TopRight, 1);
  const float bl = radius(TCorner::BottomLeft, 1), br = radius(TCorner::BottomRight, 1);
  const float dx = 2 * rx, dy = 2 * ry;
  QPainterPath path;
  // Starts a side half-way round the corner arc before it, or at the corner when it is square.
  auto start = [&](bool rounded, const QRectF& arcBox, qreal angle, QPointF corner) {
    if (rounded)
      path.arcMoveTo(arcBox, angle);
    else
      path.moveTo(corner);
  };
  const QRectF tlBox(r.Left, r.Top, dx, dy), trBox(r.Right - dx, r.Top, dx, dy);
  const QRectF blBox(r.Left, r.Bottom - dy, dx, dy), brBox(r.Right - dx, r.Bottom - dy, dx, dy);
  if (sides.Contains(TSide::Top)) {
    // The top side takes 135 to 90 degrees of the left arc and 90 to 45 of the right one. The
    // right side starts at 45, so neighbours meet without overlapping, yet each is a separate
    // subpath.
    start(tl > 0, tlBox, 135, QPointF(r.Left, r.Top));
    if (tl > 0) path.arcTo(tlBox, 135, -45);
    path.lineTo(r.Right - rx * tr, r.Top);
    if (tr > 0) path.arcTo(trBox, 90, -45);
  }
  if (sides.Contains(TSide::Right)) {
    start(tr > 0, trBox, 45, QPointF(r.Right, r.Top));
    if (tr > 0) path.arcTo(trBox, 45, -45);
    path.lineTo(r.Right, r.Bottom - ry * br);
    if (br > 0) path.arcTo(brBox, 0, -45);
  }
  if (sides.Contains(TSide::Bottom)) {
    start(br > 0, brBox, 315, QPointF(r.Right, r.Bottom));
    if (br > 0) path.arcTo(brBox, 315, -45);
    path.lineTo(r.Left + rx * bl, r.Bottom);
    if (bl > 0) path.arcTo(blBox, 270, -45);
  }
  if (sides.Contains(TSide::Left)) {
    start(bl > 0, blBox, 225, QPointF(r.Left, r.Bottom));
    if (bl > 0) path.arcTo(blBox, 225, -45);
    path.lineTo(r.Left, r.Top + ry * tl);
    if (tl > 0) path.arcTo(tlBox, 180, -45);
  }
  return path;
}

// Scripts reach the canvas in paint events; outside a paint cycle drawing does nothing.
ZT_RTTI_CLASS(TCanvas) {
  using C = TCanvas;
  b.SelfMethod("FillPath",
               [](C& self, TPathData* path, float opacity) {
                 // A null path from a script is ignored.
                 if (path) self.FillPath(path->Points(), opacity);
               },
               {"APath", "AOpacity"});
  b.SelfMethod("DrawPath",
               [](C& self, TPathData* path, float opacity) {
                 if (path) self.DrawPath(path->Points(), opacity);
               },
               {"APath", "AOpacity"});
  b.Public();
  // Registered with a getter only: scripts edit these objects in place and cannot replace them.
  b.Property("Fill", &C::Fill);
  b.Property("Stroke", &C::Stroke);
  b.Property("Font", &C::Font);
}

}  // namespace zt
