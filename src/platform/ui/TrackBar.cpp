/*
 * Implements a slider and a colour swatch; each stores a changed value, repaints and then fires
 * OnChange, and ignores an equal one. Mouse positions on the slider become values in ValueAt, and
 * Paint maps the value back to a position. Both use the same margin of 8 units at each end, so
 * they must change together.
 */
#include "platform/ui/TrackBar.h"

#include "platform/rtl/RttiBuilder.h"
#include "platform/ui/Canvas.h"

#include <algorithm>

namespace zt {

ZT_DEFINE_CLASS(TTrackBar, TControl)
ZT_DEFINE_CLASS(TColorComboBox, TControl)

TTrackBar::TTrackBar(TComponent* owner) : TControl(owner) {
  SetSize(100, 20);
  SetHitTest(true);
}

void TTrackBar::SetMin(float v) {
  FMin = v;
  // The other bound is pushed along to keep FMin <= FMax, which std::clamp requires. With 0 to 10
  // and value 0, SetMin(20) gives 20 to 20, and the call below lifts the value to 20 and fires
  // OnChange.
  if (FMax < FMin) FMax = FMin;
  SetValue(FValue);
}

void TTrackBar::SetMax(float v) {
  FMax = v;
  if (FMin > FMax) FMin = FMax;
  SetValue(FValue);
}

void TTrackBar::SetValue(float v) {
  v = std::clamp(v, FMin, FMax);
  if (v == FValue) return;
  FValue = v;
  Repaint();
  // Comes last, so the handler already reads the new value.
  if (OnChange) OnChange(this);
}

float TTrackBar::ValueAt(float x) const {
  const float span = Width() - 16;
  if (span <= 0 || FMax <= FMin) return FMin;
  // At width 100 the span is 84, so x = 50 gives (50 - 8) / 84 = 0.5, or 5 on a 0 to 10 scale. The
  // clamp holds positions in the margins or outside the control at the nearest end.
  return FMin + (FMax - FMin) * std::clamp((x - 8) / span, 0.0f, 1.0f);
}

void TTrackBar::MouseDown(TMouseButton button, TShiftState shift, float x, float y) {
  TControl::MouseDown(button, shift, x, y);
  if (button == TMouseButton::mbLeft) SetValue(ValueAt(x));
}

void TTrackBar::MouseMove(TShiftState shift, float x, float y) {
  TControl::MouseMove(shift, x, y);
  if (shift.Contains(TShiftStateItem::ssLeft)) SetValue(ValueAt(x));
}

void TTrackBar::Paint() {
  TCanvas* c = Canvas();
  const float mid = Height() / 2;
  c->Fill()->SetKind(TBrushKind::Solid);
  c->Fill()->SetColor(0xFFD1D5DB);
  c->FillRect({8, mid - 2, Width() - 8, mid + 2}, 2, 2, kAllCorners, 1);
  // An empty range would divide by zero; the thumb then rests at the left end.
  const float ratio = FMax > FMin ? (FValue - FMin) / (FMax - FMin) : 0;
  const float x = 8 + (Width() - 16) * ratio;
  c->Fill()->SetColor(0xFF3B82F6);
  c->FillEllipse({x - 7, mid - 7, x + 7, mid + 7}, 1);
}

TColorComboBox::TColorComboBox(TComponent* owner) : TControl(owner) {
  SetSize(60, 28);
  SetHitTest(true);
}

void TColorComboBox::SetColor(TAlphaColor c) {
  if (c == FColor) return;
  FColor = c;
  Repaint();
  if (OnChange) OnChange(this);
}

void TColorComboBox::Paint() {
  TCanvas* c = Canvas();
  const TRectF r = LocalRect().Inset({2, 2, 2, 2});
  c->Fill()->SetKind(TBrushKind::Solid);
  c->Fill()->SetColor(FColor);
  c->FillRect(r, 3, 3, kAllCorners, 1);
  c->Stroke()->SetKind(TBrushKind::Solid);
  c->Stroke()->SetThickness(1);
  c->Stroke()->SetColor(0xFF9CA3AF);
  c->DrawRect(r, 3, 3, kAllCorners, 1);
}

ZT_RTTI_CLASS(TTrackBar) {
  using C = TTrackBar;
  b.Published();
  b.Property("Min", &C::Min, &C::SetMin);
  b.Property("Max", &C::Max, &C::SetMax);
  b.Property("Value", &C::Value, &C::SetValue);
  b.Event("OnChange", &C::OnChange);
}

ZT_RTTI_CLASS(TColorComboBox) {
  using C = TColorComboBox;
  b.Published();
  b.Property("Color", &C::Color, &C::SetColor);
  b.Event("OnChange", &C::OnChange);
}

}  // namespace zt
