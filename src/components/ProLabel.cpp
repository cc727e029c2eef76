/*
 * Draws a caption with one TText child that fills the control. SetText passes the string straight
 * to it, while font, colour, wrapping and alignment come from the settings each time
 * ApplySettingsToContent runs.
 */
#include "components/ProLabel.h"

#include "platform/rtl/RttiBuilder.h"
#include "platform/ui/Text.h"

namespace zt {

ZT_DEFINE_CLASS(TZtProLabel, TZtProVisualControl)

namespace {

// A caption only takes its text's size when the label's own alignment leaves the size free.
bool AlignLeavesSizeFree(TAlignLayout align) {
  return align == TAlignLayout::None || align == TAlignLayout::Center ||
         align == TAlignLayout::VertCenter || align == TAlignLayout::HorzCenter;
}

}  // namespace

TZtProLabel::TZtProLabel(TComponent* AOwner) : TZtProVisualControl(AOwner) {
  SetSize(200, 25);
  SetHitTest(false);
  FCaption = new TText(this);
  FCaption->SetStored(false);
  FCaption->SetParent(this);
  FCaption->SetAlign(TAlignLayout::Client);
  FCaption->SetHitTest(false);
  ProSettings()->SetFontHorzAlign(TZtFontAlign::faCenter);
  // The base constructor cannot reach this class's override, so the style is applied here, once
  // the caption exists.
  ApplySettings();
}

void TZtProLabel::SetText(const QString& Value) {
  if (Value == FText) return;
  FText = Value;
  if (FCaption) FCaption->SetText(Value);
}

void TZtProLabel::ApplySettingsToContent() {
  if (!FCaption) return;
  const TZtProSettings& s = *ProSettings();
  // A label aligned to Client, for example, gets its size from the parent, so the text does not
  // resize itself even when the style asks for it.
  FCaption->SetAutoSize(s.AutoSize() && AlignLeavesSizeFree(Align()));
  FCaption->SetColor(s.FontColor());
  ApplyProFont(FCaption->Font(), s);
  FCaption->SetWordWrap(s.WordWrap());
  FCaption->SetHorzTextAlign(ProTextAlign(s.FontHorzAlign()));
  FCaption->SetVertTextAlign(ProTextAlign(s.FontVertAlign()));
}

ZT_RTTI_CLASS(TZtProLabel) {
  using C = TZtProLabel;
  b.Published();
  b.Property("Text", &C::Text, &C::SetText);
  // A second name for the same string.
  b.Property("Caption", &C::Text, &C::SetText);
  b.Property("MvFocusControl", &C::MvFocusControl, &C::SetMvFocusControl);
  b.Property("Properties", &C::Properties);
}

}  // namespace zt
