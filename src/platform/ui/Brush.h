/*
 * Holds the paint settings that the canvas reads when it fills or strokes a shape: a kind plus the
 * data for solid, gradient and bitmap painting. These sit side by side in a brush, so changing the
 * kind keeps the settings of the other kinds. Simple values change through setters built on Set,
 * while the gradient and bitmap are handed out as pointers to members, to be edited in place and
 * not deleted by the caller. A stroke adds line width, cap, join and dash to the same data.
 */
#pragma once

#include "platform/rtl/RttiDeclare.h"
#include "platform/ui/AlphaColor.h"
#include "platform/ui/Bitmap.h"
#include "platform/ui/Geometry.h"
#include "platform/ui/UiPersistent.h"

#include <vector>

namespace zt {

// Ordinals of these enumerations are the original's.
enum class TBrushKind { None, Solid, Gradient, Bitmap, Resource };
// The list repeats the enumerators in declaration order; keep both in step when one is added.
ZT_RTTI_ENUM(TBrushKind, None, Solid, Gradient, Bitmap, Resource)
enum class TGradientStyle { Linear, Radial };
ZT_RTTI_ENUM(TGradientStyle, Linear, Radial)
enum class TWrapMode { Tile, TileOriginal, TileStretch };
ZT_RTTI_ENUM(TWrapMode, Tile, TileOriginal, TileStretch)
enum class TStrokeCap { Flat, Round };
ZT_RTTI_ENUM(TStrokeCap, Flat, Round)
enum class TStrokeJoin { Miter, Round, Bevel };
ZT_RTTI_ENUM(TStrokeJoin, Miter, Round, Bevel)
enum class TStrokeDash { Solid, Dash, Dot, DashDot, DashDotDot, Custom };
// Custom carries no pattern in the stroke; the canvas draws it as a solid line.
ZT_RTTI_ENUM(TStrokeDash, Solid, Dash, Dot, DashDot, DashDotDot, Custom)

struct TGradientPoint {
  TAlphaColor Color = TAlphaColors::Black;
  // Position from 0 at the start to 1 at the stop. Values outside are kept here and clamped when
  // the canvas builds its brush.
  float Offset = 0;

  // Also makes whole stop lists comparable with ==; offsets must match exactly.
  friend bool operator==(const TGradientPoint&, const TGradientPoint&) = default;
};

// Colour stops between a start and a stop position given in the filled shape's unit square.
class TGradient : public TUiPersistent {
  ZT_CLASS(TGradient, TUiPersistent)
 public:
  TGradient();

  const std::vector<TGradientPoint>& Points() const { return FPoints; }
  // Taken by value so a caller can move a list in. Count, order and offsets are not checked.
  void SetPoints(std::vector<TGradientPoint> points) { Set(FPoints, std::move(points)); }
  // The first and second stop colours, as the original's Color and Color1.
  TAlphaColor Color() const { return FPoints.empty() ? TAlphaColors::Null : FPoints[0].Color; }
  void SetColor(TAlphaColor c);
  TAlphaColor Color1() const { return FPoints.size() < 2 ? TAlphaColors::Null : FPoints[1].Color; }
  void SetColor1(TAlphaColor c);
  TPointF StartPosition() const { return FStart; }
  void SetStartPosition(TPointF p) { Set(FStart, p); }
  TPointF StopPosition() const { return FStop; }
  void SetStopPosition(TPointF p) { Set(FStop, p); }
  TGradientStyle Style() const { return FStyle; }
  void SetStyle(TGradientStyle s) { Set(FStyle, s); }

  void Assign(const TGradient& other);
  void Assign(TPersistent* source) override;

 private:
  std::vector<TGradientPoint> FPoints;
  // The defaults run from top to bottom: in a shape spanning (10,20) to (110,70) the line goes
  // from (10,20) to (10,70). Radial gradients ignore both points.
  TPointF FStart{0, 0};
  TPointF FStop{0, 1};
  TGradientStyle FStyle = TGradientStyle::Linear;
};

// A bitmap used as fill, with how it covers the shape.
class TBrushBitmap : public TUiPersistent {
  ZT_CLASS(TBrushBitmap, TUiPersistent)
 public:
  TBrushBitmap();

  TBitmap* Bitmap() { return &FBitmap; }
  const TBitmap* Bitmap() const { return &FBitmap; }
  TWrapMode WrapMode() const { return FWrapMode; }
  void SetWrapMode(TWrapMode m) { Set(FWrapMode, m); }
  void Assign(const TBrushBitmap& other);
  void Assign(TPersistent* source) override;

 private:
  TBitmap FBitmap;
  // Tile repeats the image from the top left of the bounds, TileOriginal draws it once at its own
  // size, and TileStretch scales it to the bounds.
  TWrapMode FWrapMode = TWrapMode::Tile;
};

class TBrush : public TUiPersistent {
  ZT_CLASS(TBrush, TUiPersistent)
 public:
  TBrush(TBrushKind kind = TBrushKind::Solid, TAlphaColor color = TAlphaColors::White);

  TBrushKind Kind() const { return FKind; }
  void SetKind(TBrushKind k) { Set(FKind, k); }
  TAlphaColor Color() const { return FColor; }
  void SetColor(TAlphaColor c) { Set(FColor, c); }
  TGradient* Gradient() { return &FGradient; }
  const TGradient* Gradient() const { return &FGradient; }
  TBrushBitmap* Bitmap() { return &FBitmap; }
  const TBrushBitmap* Bitmap() const { return &FBitmap; }

  void Assign(const TBrush& other);
  void Assign(TPersistent* source) override;
  // True when painting with it changes pixels.
  bool IsVisible() const;

 private:
  TBrushKind FKind;
  TAlphaColor FColor;
  TGradient FGradient;
  TBrushBitmap FBitmap;
};

class TStrokeBrush : public TBrush {
  ZT_CLASS(TStrokeBrush, TBrush)
 public:
  TStrokeBrush(TBrushKind kind = TBrushKind::Solid, TAlphaColor color = TAlphaColors::Black);

  float Thickness() const { return FThickness; }
  // Negative widths are stored as 0, which the canvas does not draw.
  void SetThickness(float t) { Set(FThickness, t < 0 ? 0.0f : t); }
  TStrokeCap Cap() const { return FCap; }
  void SetCap(TStrokeCap c) { Set(FCap, c); }
  TStrokeJoin Join() const { return FJoin; }
  void SetJoin(TStrokeJoin j) { Set(FJoin, j); }
  TStrokeDash Dash() const { return FDash; }
  void SetDash(TStrokeDash d) { Set(FDash, d); }

  void Assign(const TStrokeBrush& other);
  void Assign(TPersistent* source) override;

 private:
  float FThickness = 1;
  TStrokeCap FCap = TStrokeCap::Flat;
  TStrokeJoin FJoin = TStrokeJoin::Miter;
  TStrokeDash FDash = TStrokeDash::Solid;
};

}  // namespace zt
