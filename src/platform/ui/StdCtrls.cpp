/*
 * Implements a text label, a push button and a busy indicator on the shared control base. Setters
 * for visible state store the value and ask for a repaint, and Paint reads the pressed, hover,
 * focus and enabled state afresh each time. On the button, Return and Space lead to Click, which
 * can pass a modal result to the root form. The indicator draws still spokes and leaves their
 * motion to a child animation that exists only while the control is enabled.
 */
#include "platform/ui/StdCtrls.h"

#include "platform/rtl/RttiBuilder.h"

#include "platform/ui/Animation.h"
#include "platform/ui/Canvas.h"

#include <cmath>

namespace zt {

ZT_DEFINE_CLASS(TLabel, TText)
ZT_DEFINE_CLASS(TButton, TControl)
ZT_DEFINE_CLASS(TAniIndicator, TControl)

TLabel::TLabel(TComponent* owner) : TText(owner) {
  SetSize(120, 17);
  // TText centres its text both ways; only the horizontal half is replaced here, so a label stays
  // vertically centred.
  SetHorzTextAlign(TTextAlign::Leading);
  SetWordWrap(true);
}

// Button -------------------------------------------------------------------------------------

TButton::TButton(TComponent* owner) : TControl(owner) {
  SetSize(80, 22);
  SetCanFocus(true);
  FSettings.SetHorzAlign(TTextAlign::Center);
  // Callers edit the settings object directly through TextSettings(), so this hook is how such an
  // edit reaches the screen.
  FSettings.OnChanged = [this] { Repaint(); };
}

void TButton::SetText(const QString& t) {
  FText = t;
  Repaint();
}

void TButton::Click() {
  TControl::Click();
  if (FModalResult == mrNone || !IsLiveObject(this)) return;
  // The root is looked up at click time; when it is not a TCustomForm the cast gives null and the
  // click sets no result.
  if (auto* form = dynamic_cast<TCustomForm*>(Root())) form->SetModalResult(FModalResult);
}

void TButton::MouseDown(TMouseButton button, TShiftState shift, float x, float y) {
  TControl::MouseDown(button, shift, x, y);
  // The inherited call may end with this button freed, so no member is touched until it is known
  // to be alive.
  if (button != TMouseButton::mbLeft || !IsLiveObject(this)) return;
  FPressed = true;
  Repaint();
}

void TButton::MouseUp(TMouseButton button, TShiftState shift, float x, float y) {
  TControl::MouseUp(button, shift, x, y);
  if (!IsLiveObject(this)) return;
  FPressed = false;
  Repaint();
}

void TButton::MouseEnter() {
  TControl::MouseEnter();
  Repaint();
}

void TButton::MouseLeave() {
  TControl::MouseLeave();
  // Only MouseDown sets the flag, so dragging out and back in with the button still held shows the
  // hover shade, not the pressed one.
  FPressed = false;
  Repaint();
}

void TButton::KeyDown(std::uint16_t& key, QChar& keyChar, TShiftState shift) {
  TControl::KeyDown(key, keyChar, shift);
  if (key == vk::Return || key == vk::Space) {
    // The key is the caller's variable: zeroing it marks the key as used, and doing so first means
    // this holds whatever Click sets off.
    key = 0;
    Click();
  }
}

void TButton::Paint() {
  TCanvas* c = Canvas();
  // Half a unit in from each edge, the one-unit outline lies wholly inside the bounds: its left
  // side covers 0 to 1.
  const TRectF r = LocalRect().Inset({0.5f, 0.5f, 0.5f, 0.5f});
  TAlphaColor face = 0xFFF3F4F6;
  if (FPressed)
    face = 0xFFD1D5DB;
  else if (IsMouseOver())
    face = 0xFFE5E7EB;
  // Tested last so that the disabled face wins over both pressed and hover.
  if (!AbsoluteEnabled()) face = 0xFFF9FAFB;
  c->Fill()->SetKind(TBrushKind::Solid);
  c->Fill()->SetColor(face);
  c->FillRect(r, 4, 4, kAllCorners, 1);
  c->Stroke()->SetKind(TBrushKind::Solid);
  c->Stroke()->SetThickness(1);
  c->Stroke()->SetColor(IsFocused() ? 0xFF3B82F6 : 0xFFB0B0B0);
  c->DrawRect(r, 4, 4, kAllCorners, 1);
  c->Font()->Assign(*FSettings.Font());
  // The face and the caption share one fill, so the text colour may be set only after FillRect has
  // drawn the face.
  c->Fill()->SetColor(AbsoluteEnabled() ? FSettings.FontColor() : 0xFF9CA3AF);
  c->FillText(LocalRect(), FText, false, 1, FSettings.HorzAlign(), TTextAlign::Center,
              TTextTrimming::Character);
}

// Activity indicator -------------------------------------------------------------------------

TAniIndicator::TAniIndicator(TComponent* owner) : TControl(owner) {
  SetSize(32, 32);
  SetHitTest(false);
  // The qualified call skips this class's override, so no animation is considered during
  // construction. The indicator starts disabled and draws nothing until it is enabled.
  TControl::SetEnabled(false);
}

void TAniIndicator::SetEnabled(bool e) {
  TControl::SetEnabled(e);
  // Must follow the inherited call, because UpdateSpin decides by what Enabled() now returns.
  UpdateSpin();
}

void TAniIndicator::SetColor(TAlphaColor c) {
  FColor = c;
  Repaint();
}

void TAniIndicator::UpdateSpin() {
  if (FSpin && !IsLiveObject(FSpin)) FSpin = nullptr;  // freed with the other children
  // Both branches also look at FSpin, so enabling twice never makes a second animation and
  // disabling twice deletes nothing.
  if (Enabled() && !FSpin) {
    FSpin = new TFloatAnimation(this);
    FSpin->SetParent(this);
    FSpin->SetStored(false);
    FSpin->SetPropertyName(QStringLiteral("RotationAngle"));
    FSpin->SetStartValue(0);
    // A full turn ends where it began, so the loop restarts without a visible jump.
    FSpin->SetStopValue(360);
    FSpin->SetDuration(1);
    FSpin->SetLoop(true);
    FSpin->Start();
  } else if (!Enabled() && FSpin) {
    delete FSpin;
    FSpin = nullptr;
    // The animation stops at an arbitrary angle; the reset comes after the delete so that nothing
    // can turn the control again.
    SetRotationAngle(0);
  }
}

void TAniIndicator::Paint() {
  if (!Enabled()) return;
  TCanvas* c = Canvas();
  const float cx = Width() / 2, cy = Height() / 2;
  const float outer = std::min(cx, cy), inner = outer * 0.5f;
  c->Stroke()->SetKind(TBrushKind::Solid);
  c->Stroke()->SetCap(TStrokeCap::Round);
  c->Stroke()->SetThickness(std::max(1.5f, outer / 6));
  // Spokes stand 30 degrees apart and their opacity climbs from 0.15 at the first to 1 at the
  // last, which gives the turning wheel its fading tail. At 32 by 32, outer is 16 and inner 8, so
  // each spoke runs from 8 to 14.4 units off the centre.
  for (int i = 0; i < 12; ++i) {
    const float a = float(i) * 3.14159265f / 6;
    c->Stroke()->SetColor(FColor);
    c->DrawLine({cx + inner * std::cos(a), cy + inner * std::sin(a)},
                {cx + outer * 0.9f * std::cos(a), cy + outer * 0.9f * std::sin(a)},
                0.15f + 0.85f * float(i) / 11);
  }
}

ZT_RTTI_CLASS(TLabel) {
  b.Published();
  b.Property("StyledSettings", &TLabel::StyledSettings, &TLabel::SetStyledSettings);
}

ZT_RTTI_CLASS(TButton) {
  b.Published();
  b.Property("Text", &TButton::Text, &TButton::SetText);
  b.Property("TextSettings", [](TButton& o) { return o.TextSettings(); });
  b.Property("ModalResult", &TButton::ModalResult, &TButton::SetModalResult);
}

ZT_RTTI_CLASS(TAniIndicator) {
  b.Published();
  b.Property("Color", &TAniIndicator::Color, &TAniIndicator::SetColor);
}

}  // namespace zt
