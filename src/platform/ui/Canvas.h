#pragma once

#include "platform/rtl/RttiDeclare.h"
#include "platform/ui/Brush.h"
#include "platform/ui/EnumSet.h"
#include "platform/ui/Font.h"
#include "platform/ui/Geometry.h"
#include "platform/ui/PathData.h"

#include <memory>

class QPainter;
class QPainterPath;

namespace zt {

class TBitmap;

enum class TCorner { TopLeft, TopRight, BottomLeft, BottomRight };
ZT_RTTI_ENUM(TCorner, TopLeft, TopRight, BottomLeft, BottomRight)
using TCorners = TEnumSet<TCorner>;
enum class TSide { Top, Left, Bottom, Right };
ZT_RTTI_ENUM(TSide, Top, Left, Bottom, Right)
using TSides = TEnumSet<TSide>;
inline constexpr TCorners kAllCorners{TCorner::TopLeft, TCorner::TopRight, TCorner::BottomLeft,
                                      TCorner::BottomRight};
inline constexpr TSides kAllSides{TSide::Top, TSide::Left, TSide::Bottom, TSide::Right};

// Drawing surface of the framework over QPainter: controls paint through it in their paint
// cycle, and a bitmap offers one for drawing at any time (BeginScene/EndScene). Current fill,
// stroke and font are the canvas's own objects, as in the original.
class TCanvas : public TObject {
  ZT_CLASS(TCanvas, TObject)
 public:
  // Paints with a painter owned by the caller (the paint cycle).
  explicit TCanvas(QPainter* painter);
  // Paints into `bitmap` between BeginScene and EndScene.
  explicit TCanvas(TBitmap* bitmap);
  ~TCanvas() override;

  bool BeginScene();
  void EndScene();
  bool InScene() const;

  TBrush* Fill() { return &FFill; }
  TStrokeBrush* Stroke() { return &FStroke; }
  TFont* Font() { return &FFont; }

  void Clear(TAlphaColor color);
  void FillRect(const TRectF& r, float xRadius, float yRadius, TCorners corners, float opacity);
  void DrawRect(const TRectF& r, float xRadius, float yRadius, TCorners corners, float opacity,
                TSides sides = kAllSides);
  void FillEllipse(const TRectF& r, float opacity);
  void DrawEllipse(const TRectF& r, float opacity);
  void DrawLine(TPointF a, TPointF b, float opacity);
  void FillPath(const TPathPoints& path, float opacity);
  void DrawPath(const TPathPoints& path, float opacity);
  // Angles in degrees, clockwise from the positive X axis, as in the original.
  void FillArc(TPointF centre, TPointF radius, float startAngle, float sweepAngle, float opacity);
  void DrawArc(TPointF centre, TPointF radius, float startAngle, float sweepAngle, float opacity);
  void FillText(const TRectF& r, const QString& text, bool wordWrap, float opacity, TTextAlign horz,
                TTextAlign vert, TTextTrimming trimming = TTextTrimming::None);
  void DrawBitmap(const TBitmap& bitmap, const TRectF& source, const TRectF& dest, float opacity,
                  bool highSpeed = false);
  float TextWidth(const QString& text) const;
  float TextHeight(const QString& text) const;

  void SaveState();
  void RestoreState();
  void IntersectClipRect(const TRectF& r);

  // Brush painting shared with the shapes: fills or strokes `path` whose bounds are `bounds`.
  void FillShape(const QPainterPath& path, const TRectF& bounds, const TBrush& brush,
                 float opacity);
  void StrokeShape(const QPainterPath& path, const TRectF& bounds, const TStrokeBrush& stroke,
                   float opacity);

  QPainter* Painter() const { return FPainter; }

 private:
  QPainter* FPainter = nullptr;
  std::unique_ptr<QPainter> FOwnPainter;
  TBitmap* FBitmap = nullptr;
  QImage* FSceneImage = nullptr;
  TBrush FFill{TBrushKind::Solid, TAlphaColors::White};
  TStrokeBrush FStroke{TBrushKind::Solid, TAlphaColors::Black};
  TFont FFont;
};

// A rectangle path with rounded corners only at `corners`.
QPainterPath RoundRectPath(const TRectF& r, float xRadius, float yRadius, TCorners corners);
// The outline of `sides` of such a rectangle, as open segments.
QPainterPath RoundRectSidesPath(const TRectF& r, float xRadius, float yRadius, TCorners corners,
                                TSides sides);

}  // namespace zt
