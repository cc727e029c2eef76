/*
 * Implements the copying, change reporting and property registration of the gradient, bitmap fill,
 * brush and stroke classes. A brush contains its gradient and bitmap and hooks their OnChanged, so
 * an edit to a nested object counts as a change of the brush. Each class pairs a typed Assign that
 * copies fields with a TPersistent* override that tries this typed copy first and otherwise defers
 * to its base class.
 */
#include "platform/ui/Brush.h"

#include "platform/rtl/RttiBuilder.h"

namespace zt {

ZT_DEFINE_CLASS(TGradient, TUiPersistent)
ZT_DEFINE_CLASS(TBrushBitmap, TUiPersistent)
ZT_DEFINE_CLASS(TBrush, TUiPersistent)
ZT_DEFINE_CLASS(TStrokeBrush, TBrush)

TGradient::TGradient() : FPoints{{TAlphaColors::Black, 0}, {TAlphaColors::White, 1}} {}

void TGradient::SetColor(TAlphaColor c) {
  // Index 0 must exist before it is written below.
  if (FPoints.empty()) FPoints.push_back({c, 0});
  Set(FPoints[0].Color, c);
}

// Pads the list to two stops, each new one at an offset equal to its index. An empty list gets c
// at 0 and at 1; a single stop keeps its colour and gains c at 1.
void TGradient::SetColor1(TAlphaColor c) {
  while (FPoints.size() < 2) FPoints.push_back({c, float(FPoints.size())});
  Set(FPoints[1].Color, c);
}

void TGradient::Assign(const TGradient& other) {
  FPoints = other.FPoints;
  FStart = other.FStart;
  FStop = other.FStop;
  FStyle = other.FStyle;
  Changed();
}

TBrushBitmap::TBrushBitmap() {
  FBitmap.OnChanged = [this] { Changed(); };
}

void TBrushBitmap::Assign(const TBrushBitmap& other) {
  // Written before the bitmap copy, so a handler fired by that copy already sees the new mode.
  FWrapMode = other.FWrapMode;
  FBitmap.Assign(other.FBitmap);
}

TBrush::TBrush(TBrushKind kind, TAlphaColor color) : FKind(kind), FColor(color) {
  FGradient.OnChanged = [this] { Changed(); };
  FBitmap.OnChanged = [this] { Changed(); };
}

void TBrush::Assign(const TBrush& other) {
  if (&other == this) return;
  FKind = other.FKind;
  FColor = other.FColor;
  // The nested copies can notify through the hooks, so kind and colour are already in place here.
  FGradient.Assign(other.FGradient);
  FBitmap.Assign(other.FBitmap);
  Changed();
}

bool TBrush::IsVisible() const {
  switch (FKind) {
    case TBrushKind::Solid:
      return AlphaOf(FColor) != 0;
    case TBrushKind::Gradient:
      return !FGradient.Points().empty();
    case TBrushKind::Bitmap:
      return !FBitmap.Bitmap()->IsEmpty();
    default:
      // None and Resource have nothing to paint with, so the canvas skips them.
      return false;
  }
}

TStrokeBrush::TStrokeBrush(TBrushKind kind, TAlphaColor color) : TBrush(kind, color) {}

void TStrokeBrush::Assign(const TStrokeBrush& other) {
  // The stroke's own fields come first because TBrush::Assign ends with the change report, and
  // listeners should find a complete stroke.
  FThickness = other.FThickness;
  FCap = other.FCap;
  FJoin = other.FJoin;
  FDash = other.FDash;
  TBrush::Assign(other);
}

void TGradient::Assign(TPersistent* source) {
  if (!AssignFrom<TGradient>(source)) TUiPersistent::Assign(source);
}

void TBrushBitmap::Assign(TPersistent* source) {
  if (!AssignFrom<TBrushBitmap>(source)) TUiPersistent::Assign(source);
}

void TBrush::Assign(TPersistent* source) {
  if (!AssignFrom<TBrush>(source)) TUiPersistent::Assign(source);
}

void TStrokeBrush::Assign(TPersistent* source) {
  // Falls back to TBrush::Assign, so a plain brush can supply kind, colour, gradient and bitmap
  // while thickness, cap, join and dash stay.
  if (!AssignFrom<TStrokeBrush>(source)) TBrush::Assign(source);
}

ZT_RTTI_CLASS(TGradient) {
  b.Published();
  b.Property("Color", &TGradient::Color, &TGradient::SetColor);
  b.Property("Color1", &TGradient::Color1, &TGradient::SetColor1);
  b.Property("Style", &TGradient::Style, &TGradient::SetStyle);
}

ZT_RTTI_CLASS(TBrushBitmap) {
  b.Published();
  b.Property("Bitmap", [](TBrushBitmap& o) { return o.Bitmap(); });
  b.Property("WrapMode", &TBrushBitmap::WrapMode, &TBrushBitmap::SetWrapMode);
}

ZT_RTTI_CLASS(TBrush) {
  b.Published();
  b.Property("Kind", &TBrush::Kind, &TBrush::SetKind);
  b.Property("Color", &TBrush::Color, &TBrush::SetColor);
  b.Property("Gradient", [](TBrush& o) { return o.Gradient(); });
  b.Property("Bitmap", [](TBrush& o) { return o.Bitmap(); });
}

ZT_RTTI_CLASS(TStrokeBrush) {
  b.Published();
  b.Property("Thickness", &TStrokeBrush::Thickness, &TStrokeBrush::SetThickness);
  b.Property("Cap", &TStrokeBrush::Cap, &TStrokeBrush::SetCap);
  b.Property("Join", &TStrokeBrush::Join, &TStrokeBrush::SetJoin);
  b.Property("Dash", &TStrokeBrush::Dash, &TStrokeBrush::SetDash);
}

}  // namespace zt
