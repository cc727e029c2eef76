/*
 * Draws a clickable button from two child controls, a picture and a caption, laid over the
 * control's own fill and border. ApplySettingsToContent styles the caption and loads the picture,
 * while mouse, enabled and selected changes are kept as state. Those changes, and ApplySettings,
 * lead to UpdateButtonState, which works out the colours and border again from the style and the
 * current state.
 */
#include "components/ProButton.h"

#include "components/ProPictureSource.h"
#include "platform/rtl/RttiBuilder.h"
#include "platform/ui/Animation.h"
#include "platform/ui/Image.h"
#include "platform/ui/Text.h"

namespace zt {

ZT_DEFINE_CLASS(TZtProButton, TZtProVisualControl)

TZtProButton::TZtProButton(TComponent* AOwner)
    : TZtProVisualControl(AOwner, std::make_unique<TZtProButtonSettings>()) {
  SetHitTest(true);
  SetCursor(crHandPoint);
  SetSize(100, 30);
  FImage = new TImage(this);
  FImage->SetStored(false);
  FImage->SetParent(this);
  FImage->SetAlign(TAlignLayout::Client);
  // Both children ignore the mouse, so that hover and presses reach the button itself.
  FImage->SetHitTest(false);
  FImage->SetWrapMode(TImageWrapMode::Fit);
  FCaption = new TText(this);
  FCaption->SetStored(false);
  FCaption->SetParent(this);
  FCaption->SetAlign(TAlignLayout::Client);
  FCaption->SetHitTest(false);
  ProSettings()->SetIsFill(false);
  ProSettings()->SetIsTransparent(true);
  ProSettings()->SetFontColor(TAlphaColors::Black);
  // Comes last because it styles the two children and reads the defaults set just above.
  ApplySettings();
}

TZtProButtonSettings* TZtProButton::ButtonSettings() const {
  // The cast holds because the constructor hands the base a TZtProButtonSettings.
  return static_cast<TZtProButtonSettings*>(ProSettings());
}

void TZtProButton::SetText(const QString& Value) {
  if (Value == FText) return;
  FText = Value;
  if (FCaption) FCaption->SetText(Value);
}

void TZtProButton::SetSelected(bool Value) {
  if (Value == FSelected) return;
  FSelected = Value;
  UpdateButtonState();
}

TTextSettings* TZtProButton::ztTextSettings() const {
  return FCaption ? FCaption->TextSettings() : nullptr;
}

void TZtProButton::SetztTextSettings(TTextSettings* Value) {
  if (Value && FCaption) FCaption->TextSettings()->Assign(*Value);
}

void TZtProButton::ztSetImage(const QString& ASource) {
  // Forgotten first, or the same-source check in ApplySettingsToContent would skip the load.
  FLoadedPictureSource.clear();
  ProSettings()->SetPictureSource(ASource);
  ApplySettingsToContent();
}

void TZtProButton::ApplySettings() {
  TZtProVisualControl::ApplySettings();
  UpdateButtonState();
}

void TZtProButton::SetEnabled(bool e) {
  // Compared before the base call, which changes what Enabled() returns.
  const bool changed = e != Enabled();
  TZtProVisualControl::SetEnabled(e);
  if (changed) UpdateButtonState();
}

void TZtProButton::ApplySettingsToContent() {
  if (!FCaption) return;
  const TZtProSettings& s = *ProSettings();
  FCaption->SetColor(s.FontColor());
  ApplyProFont(FCaption->Font(), s);
  FCaption->SetWordWrap(s.WordWrap());
  FCaption->SetHorzTextAlign(TTextAlign::Center);
  FCaption->SetVertTextAlign(TTextAlign::Center);
  if (!FImage) return;
  const QString source = s.PictureSource().trimmed();
  if (source.isEmpty()) {
    FImage->Bitmap()->SetImage({});
    FLoadedPictureSource.clear();
    FImage->Repaint();
    return;
  }
  // Saves a reload on each restyle. Case is ignored, so "Logo.png" and "logo.png" count as the
  // same picture.
  if (source.compare(FLoadedPictureSource, Qt::CaseInsensitive) == 0) return;
  // A failed load keeps the old picture; the next restyle tries again.
  if (LoadPictureSource(source, FPictureSourcePath, FImage->Bitmap())) {
    FLoadedPictureSource = source;
    FImage->Repaint();
  }
}

// The first matching state wins: disabled, then selected, then pressed, then hovered. A selected
// button held down under the mouse therefore takes SelectedPressedColor, not PressedColor or
// SelectedHoverColor.
void TZtProButton::UpdateButtonState() {
  if (!FCaption) return;
  const TZtProButtonSettings& s = *ButtonSettings();
  const bool solid = !s.IsTransparent() && s.IsFill();
  Fill()->SetKind(solid ? TBrushKind::Solid : TBrushKind::None);
  Stroke()->SetColor(s.BorderColor());
  Stroke()->SetThickness(float(s.BorderWidth()));

  TAlphaColor fill = s.BackgroundColor();
  TAlphaColor caption = s.FontColor();
  bool selectedLook = false;
  if (!Enabled()) {
    fill = s.DisabledColor();
    // Keeps the colour the caption has at this moment instead of the style's FontColor.
    caption = FCaption->Color();
  } else if (FSelected) {
    selectedLook = true;
    fill = FMousePressed ? s.SelectedPressedColor()
           : FMouseOver  ? s.SelectedHoverColor()
                         : s.SelectedColor();
    caption = s.SelectedFontColor();
  } else if (FMousePressed) {
    if (s.PressedColor() != 0) fill = s.PressedColor();
  } else if (FMouseOver) {
    if (s.HoverColor() != 0) fill = s.HoverColor();
  }
  // The style's border was set above; this replaces it only when the selected width is positive,
  // so the default 0 keeps the ordinary border.
  if (selectedLook && s.SelectedBorderWidth() > 0) {
    Stroke()->SetColor(s.SelectedBorderColor());
    Stroke()->SetThickness(float(s.SelectedBorderWidth()));
  }
  FCaption->SetColor(caption);
  // With no solid brush the fill colour would not show, so there is nothing to animate.
  if (solid) AnimateColor(this, QStringLiteral("Fill.Color"), fill);
  Repaint();
}

void TZtProButton::AnimateScale(double value, double seconds) {
  if (!AnimationsEnabled()) return;
  TAnimator::AnimateFloat(this, QStringLiteral("Scale.X"), value, seconds);
  TAnimator::AnimateFloat(this, QStringLiteral("Scale.Y"), value, seconds);
}

void TZtProButton::MouseEnter() {
  TZtProVisualControl::MouseEnter();
  FMouseOver = true;
  UpdateButtonState();
}

void TZtProButton::MouseLeave() {
  TZtProVisualControl::MouseLeave();
  FMouseOver = false;
  // Leaving also ends the press, so a button whose press is dragged off returns to full size
  // before the mouse is released.
  FMousePressed = false;
  UpdateButtonState();
  AnimateScale(1.0, 0.1);
}

void TZtProButton::MouseDown(TMouseButton button, TShiftState shift, float x, float y) {
  TZtProVisualControl::MouseDown(button, shift, x, y);
  if (!Enabled() || button != TMouseButton::mbLeft) return;
  FMousePressed = true;
  UpdateButtonState();
  // Shrinks by 1.5%: a button 100 wide is drawn 98.5 wide.
  AnimateScale(0.985, 0.06);
}

void TZtProButton::MouseUp(TMouseButton button, TShiftState shift, float x, float y) {
  TZtProVisualControl::MouseUp(button, shift, x, y);
  // Unlike MouseDown this does not test Enabled(), so a button disabled while held still drops its
  // pressed state.
  if (button != TMouseButton::mbLeft) return;
  FMousePressed = false;
  UpdateButtonState();
  AnimateScale(1.0, 0.1);
}

ZT_RTTI_CLASS(TZtProButton) {
  using C = TZtProButton;
  b.Public();
  b.Method("ztSetImage", &C::ztSetImage, {"ASource"});
  b.Published();
  b.Property("Text", &C::Text, &C::SetText);
  b.Property("Caption", &C::Text, &C::SetText);
  b.Property("Selected", &C::Selected, &C::SetSelected);
  b.Property("ztTextSettings", &C::ztTextSettings, &C::SetztTextSettings);
  b.Property("PictureSourcePath", &C::PictureSourcePath, &C::SetPictureSourcePath);
}

}  // namespace zt
