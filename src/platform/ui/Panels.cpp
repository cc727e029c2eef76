/*
 * Draws two simple containers and runs the folding of the second one. A left click in the
 * expander's header goes from MouseDown to SetIsExpanded, which swaps the control's height between
 * the header alone and the remembered full height, repaints and then raises the event. Paint only
 * reads that state, to choose the arrow's direction.
 */
#include "platform/ui/Panels.h"

#include "platform/rtl/RttiBuilder.h"
#include "platform/ui/Canvas.h"

namespace zt {

ZT_DEFINE_CLASS(TPanel, TControl)
ZT_DEFINE_CLASS(TExpander, TControl)

TPanel::TPanel(TComponent* owner) : TControl(owner) {
  SetSize(120, 100);
}

void TPanel::Paint() {
  TCanvas* c = Canvas();
  // Half a unit of inset keeps the one-unit stroke inside the control: at width 120 the line runs
  // at 0.5 and 119.5 and covers 0 to 120.
  const TRectF r = LocalRect().Inset({0.5f, 0.5f, 0.5f, 0.5f});
  c->Fill()->SetKind(TBrushKind::Solid);
  c->Fill()->SetColor(0xFFF9FAFB);
  c->FillRect(r, 2, 2, kAllCorners, 1);
  c->Stroke()->SetKind(TBrushKind::Solid);
  c->Stroke()->SetThickness(1);
  c->Stroke()->SetColor(0xFFD1D5DB);
  c->DrawRect(r, 2, 2, kAllCorners, 1);
}

TExpander::TExpander(TComponent* owner) : TControl(owner) {
  SetSize(200, 120);
  // Folding only shrinks the control, so clipping is what hides the children below the header.
  SetClipChildren(true);
  // The header is no place for content.
  Padding()->SetTop(kHeaderHeight);
  FSettings.OnChanged = [this] { Repaint(); };
}

void TExpander::SetText(const QString& text) {
  FText = text;
  Repaint();
}

void TExpander::SetIsExpanded(bool expanded) {
  if (expanded == FIsExpanded) return;
  FIsExpanded = expanded;
  if (!expanded) {
    // The height must be saved before it is overwritten. Folding at 200 and opening again gives
    // 200; a height saved at 25 or less would show no content, so opening then falls back to 120.
    FExpandedHeight = Height();
    SetHeight(kHeaderHeight);
  } else {
    SetHeight(FExpandedHeight > kHeaderHeight ? FExpandedHeight : 120);
  }
  Repaint();
  if (OnExpandedChanged) OnExpandedChanged(this);
}

void TExpander::MouseDown(TMouseButton button, TShiftState shift, float x, float y) {
  TControl::MouseDown(button, shift, x, y);
  // The base call can run code that frees this expander, so its liveness is checked before any
  // member is touched.
  if (button == TMouseButton::mbLeft && y < kHeaderHeight && IsLiveObject(this))
    SetIsExpanded(!FIsExpanded);
}

void TExpander::Paint() {
  TCanvas* c = Canvas();
  const TRectF frame = LocalRect().Inset({0.5f, 0.5f, 0.5f, 0.5f});
  c->Stroke()->SetKind(TBrushKind::Solid);
  c->Stroke()->SetThickness(1);
  c->Stroke()->SetColor(0xFFD1D5DB);
  c->Fill()->SetKind(TBrushKind::Solid);
  c->Fill()->SetColor(0xFFF3F4F6);
  const TRectF header{0.5f, 0.5f, Width() - 0.5f, kHeaderHeight - 0.5f};
  c->FillRect(header, 2, 2, kAllCorners, 1);
  c->DrawRect(frame, 2, 2, kAllCorners, 1);
  // The arrow points down when open, right when folded.
  c->Stroke()->SetColor(0xFF4B5563);
  c->Stroke()->SetThickness(1.5f);
  const float cy = kHeaderHeight / 2;
  if (FIsExpanded) {
    c->DrawLine({8, cy - 2}, {12, cy + 2}, 1);
    c->DrawLine({12, cy + 2}, {16, cy - 2}, 1);
  } else {
    c->DrawLine({10, cy - 4}, {14, cy}, 1);
    c->DrawLine({14, cy}, {10, cy + 4}, 1);
  }
  c->Font()->Assign(*FSettings.Font());
  c->Fill()->SetColor(FSettings.FontColor());
  c->FillText({24, 0, Width() - 4, kHeaderHeight}, FText, false, 1, TTextAlign::Leading,
              TTextAlign::Center, TTextTrimming::Character);
}

ZT_RTTI_CLASS(TPanel) {
  b.Constructor<TComponent*>("Create", {"AOwner"});
}

ZT_RTTI_CLASS(TExpander) {
  using C = TExpander;
  b.Constructor<TComponent*>("Create", {"AOwner"});
  b.Published();
  b.Property("Text", &C::Text, &C::SetText);
  b.Property("IsExpanded", &C::IsExpanded, &C::SetIsExpanded).Default(true);
  b.Property("TextSettings", &C::TextSettings);
  b.Event("OnExpandedChanged", &C::OnExpandedChanged);
}

}  // namespace zt
