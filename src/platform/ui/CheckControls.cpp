/*
 * Draws and operates the check box, radio button and switch. A click, or Space passed on to Click,
 * ends in SetIsChecked, which ignores an unchanged value, stores a new one, repaints and then
 * fires the event, so the handler sees the new state. Check box and switch invert their state,
 * while a clicked radio button only turns on, after turning off the others of its group. Painting
 * shares the canvas's fill and stroke objects, so each Paint sets kind and colour before drawing.
 */
#include "platform/ui/CheckControls.h"

#include "platform/rtl/RttiBuilder.h"
#include "platform/ui/Canvas.h"
#include "platform/ui/Form.h"

#include <algorithm>

namespace zt {

ZT_DEFINE_CLASS(TCheckControl, TControl)
ZT_DEFINE_CLASS(TCheckBox, TCheckControl)
ZT_DEFINE_CLASS(TRadioButton, TCheckControl)
ZT_DEFINE_CLASS(TSwitch, TControl)

namespace {

constexpr TAlphaColor kAccent = 0xFF3B82F6;
constexpr TAlphaColor kFrame = 0xFF9CA3AF;
constexpr TAlphaColor kTrackOff = 0xFFD1D5DB;
constexpr float kMarkSize = 16;

// Collects radio buttons of every group below root, depth first. Root itself is not tested, and
// the caller filters by group.
void FindRadios(TFmxObject* root, std::vector<TRadioButton*>& found) {
  for (TFmxObject* child : root->Children()) {
    if (auto* radio = dynamic_cast<TRadioButton*>(child)) found.push_back(radio);
    FindRadios(child, found);
  }
}

}  // namespace

// TCheckControl --------------------------------------------------------------------------------

TCheckControl::TCheckControl(TComponent* owner) : TControl(owner) {
  SetSize(120, 19);
  SetCanFocus(true);
  FSettings.OnChanged = [this] { Repaint(); };
}

void TCheckControl::SetIsChecked(bool checked) {
  // Also ends the recursion when a handler sets the same value again.
  if (checked == FIsChecked) return;
  FIsChecked = checked;
  Repaint();
  if (OnChange) OnChange(this);
}

void TCheckControl::SetText(const QString& text) {
  FText = text;
  Repaint();
}

void TCheckControl::KeyDown(std::uint16_t& key, QChar& keyChar, TShiftState shift) {
  // The base runs first and may change key through the reference; Space is handled only if it is
  // still there.
  TControl::KeyDown(key, keyChar, shift);
  if (key != vk::Space) return;
  key = 0;
  Click();
}

void TCheckControl::PaintCaption(float markSize) {
  TCanvas* c = Canvas();
  // The canvas font is shared, so the caption's font is copied in before each drawing.
  c->Font()->Assign(*FSettings.Font());
  c->Fill()->SetKind(TBrushKind::Solid);
  c->Fill()->SetColor(AbsoluteEnabled() ? FSettings.FontColor() : 0xFF9CA3AF);
  // The caption starts 6 past the mark: a mark of 16 and a width of 120 leave 22 to 120.
  const TRectF r{markSize + 6, 0, Width(), Height()};
  c->FillText(r, FText, FSettings.WordWrap(), 1, FSettings.HorzAlign(), TTextAlign::Center,
              FSettings.Trimming());
}

// TCheckBox ------------------------------------------------------------------------------------

TCheckBox::TCheckBox(TComponent* owner) : TCheckControl(owner) {}

void TCheckBox::Click() {
  TCheckControl::Click();
  // The base call may run code that destroys the control, so this is checked before members are
  // used again. The state flips afterwards, so that code still sees the old value.
  if (IsLiveObject(this)) SetIsChecked(!IsChecked());
}

void TCheckBox::Paint() {
  TCanvas* c = Canvas();
  // Centres the mark but never above the control: height 19 gives 1.5, height 10 gives 0.
  const float top = std::max(0.0f, (Height() - kMarkSize) / 2);
  // The half-unit inset keeps the 1-wide frame, centred on this edge, within the 16-unit mark.
  const TRectF box{0.5f, top + 0.5f, kMarkSize - 0.5f, top + kMarkSize - 0.5f};
  c->Fill()->SetKind(TBrushKind::Solid);
  c->Fill()->SetColor(IsChecked() ? kAccent : TAlphaColors::White);
  c->FillRect(box, 3, 3, kAllCorners, 1);
  c->Stroke()->SetKind(TBrushKind::Solid);
  c->Stroke()->SetThickness(1);
  c->Stroke()->SetColor(IsChecked() ? kAccent : (IsFocused() ? kAccent : kFrame));
  c->DrawRect(box, 3, 3, kAllCorners, 1);
  if (IsChecked()) {
    c->Stroke()->SetColor(TAlphaColors::White);
    c->Stroke()->SetThickness(2);
    c->DrawLine({4, top + 8}, {7, top + 11.5f}, 1);
    c->DrawLine({7, top + 11.5f}, {12.5f, top + 4.5f}, 1);
  }
  PaintCaption(kMarkSize);
}

// TRadioButton ---------------------------------------------------------------------------------

TRadioButton::TRadioButton(TComponent* owner) : TCheckControl(owner) {}

void TRadioButton::SetIsChecked(bool checked) {
  if (checked == IsChecked()) return;
  if (checked) {
    // The other buttons of the group go off first, so that OnChange sees one button on.
    TFmxObject* root = this;
    while (root->Parent()) root = root->Parent();
    std::vector<TRadioButton*> radios;
    // The search starts at the topmost parent, so equal group names in different containers form
    // one group.
    FindRadios(root, radios);
    for (TRadioButton* other : radios)
      if (other != this && other->FGroupName == FGroupName && other->IsChecked())
        other->TCheckControl::SetIsChecked(false);
  }
  // Switching off skips the search, so a group can end up with no button on.
  TCheckControl::SetIsChecked(checked);
}

void TRadioButton::Click() {
  TCheckControl::Click();
  if (IsLiveObject(this)) SetIsChecked(true);
}

void TRadioButton::Paint() {
  TCanvas* c = Canvas();
  const float top = std::max(0.0f, (Height() - kMarkSize) / 2);
  const TRectF ring{0.5f, top + 0.5f, kMarkSize - 0.5f, top + kMarkSize - 0.5f};
  c->Fill()->SetKind(TBrushKind::Solid);
  c->Fill()->SetColor(TAlphaColors::White);
  c->FillEllipse(ring, 1);
  c->Stroke()->SetKind(TBrushKind::Solid);
  c->Stroke()->SetThickness(1);
  c->Stroke()->SetColor(IsChecked() || IsFocused() ? kAccent : kFrame);
  c->DrawEllipse(ring, 1);
  if (IsChecked()) {
    c->Fill()->SetColor(kAccent);
    // Inset by 4 on each side, the dot is 8 across in the 16-unit ring.
    c->FillEllipse({4, top + 4, kMarkSize - 4, top + kMarkSize - 4}, 1);
  }
  PaintCaption(kMarkSize);
}

// TSwitch --------------------------------------------------------------------------------------

TSwitch::TSwitch(TComponent* owner) : TControl(owner) {
  SetSize(78, 27);
  SetCanFocus(true);
  SetCursor(crHandPoint);
}

void TSwitch::SetIsChecked(bool checked) {
  if (checked == FIsChecked) return;
  FIsChecked = checked;
  Repaint();
  if (OnSwitch) OnSwitch(this);
}

void TSwitch::Click() {
  TControl::Click();
  if (IsLiveObject(this)) SetIsChecked(!FIsChecked);
}

void TSwitch::KeyDown(std::uint16_t& key, QChar& keyChar, TShiftState shift) {
  TControl::KeyDown(key, keyChar, shift);
  if (key != vk::Space) return;
  key = 0;
  Click();
}

void TSwitch::Paint() {
  TCanvas* c = Canvas();
  // Keeps the track at least 1.6 times as wide as high: 78 by 27 keeps height 27, while 32 by 27
  // is reduced to 20 and centred.
  const float h = std::min(Height(), Width() / 1.6f);
  const float top = (Height() - h) / 2;
  const TRectF track{0, top, Width(), top + h};
  c->Fill()->SetKind(TBrushKind::Solid);
  c->Fill()->SetColor(FIsChecked ? kAccent : kTrackOff);
  c->FillRect(track, h / 2, h / 2, kAllCorners, AbsoluteEnabled() ? 1 : 0.5f);
  // The knob leaves 3 around it. At 78 by 27 it is 21 across, with its left edge at 3 when off and
  // 54 when on.
  const float d = h - 6;
  const float x = FIsChecked ? Width() - 3 - d : 3;
  c->Fill()->SetColor(TAlphaColors::White);
  c->FillEllipse({x, top + 3, x + d, top + 3 + d}, 1);
}

// No constructor is registered for this shared base; the concrete controls below add their own.
ZT_RTTI_CLASS(TCheckControl) {
  using C = TCheckControl;
  b.Published();
  b.Property("IsChecked", &C::IsChecked, &C::SetIsChecked).Default(false);
  b.Property("Text", &C::Text, &C::SetText);
  b.Property("TextSettings", &C::TextSettings);
  b.Event("OnChange", &C::OnChange);
}

ZT_RTTI_CLASS(TCheckBox) {
  b.Constructor<TComponent*>("Create", {"AOwner"});
}

ZT_RTTI_CLASS(TRadioButton) {
  using C = TRadioButton;
  b.Constructor<TComponent*>("Create", {"AOwner"});
  b.Published();
  b.Property("GroupName", &C::GroupName, &C::SetGroupName);
}

// TSwitch derives from TControl, not TCheckControl, so it registers IsChecked itself.
ZT_RTTI_CLASS(TSwitch) {
  using C = TSwitch;
  b.Constructor<TComponent*>("Create", {"AOwner"});
  b.Published();
  b.Property("IsChecked", &C::IsChecked, &C::SetIsChecked).Default(false);
  b.Event("OnSwitch", &C::OnSwitch);
}

}  // namespace zt
