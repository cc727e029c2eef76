/*
 * Holds the state colours a button adds to the base style and the rules for copying them. The
 * setters pass the field and the new value to the base's update helpers rather than writing the
 * field themselves. Assign runs the base copy and the state copy inside one batch, and the state
 * copy goes through the same setters. The table at the end exposes the state values by name,
 * beside a constructor.
 */
#include "components/ProButtonSettings.h"

#include "platform/rtl/RttiBuilder.h"

#include <algorithm>

namespace zt {

ZT_DEFINE_CLASS(TZtProButtonSettings, TZtProSettings)

// The button's look starts from these values even if the base defaults change one day; today they
// equal the base defaults, so nothing changes here.
TZtProButtonSettings::TZtProButtonSettings() {
  SetBorderWidth(0);
  SetCornerRadius(0);
  SetFontColor(TAlphaColors::Black);
  SetFontSize(12);
  SetFontStyle({});
  SetFontWeight(0);
  SetFontHorzAlign(TZtFontAlign::faCenter);
  SetShadowEnabled(false);
}

void TZtProButtonSettings::Assign(TPersistent* Source) {
  // A source that cannot be copied at all raises before anything changed, so it must not leave a
  // notification behind either.
  if (!ObjectAs<TZtProSettings>(Source)) {
    TZtProSettings::Assign(Source);
    return;
  }
  Batch([&] {
    TZtProSettings::Assign(Source);
    // A plain base style has no state colours to give, so this button's own are left as they were.
    if (auto* button = ObjectAs<TZtProButtonSettings>(Source)) CopyStateColorsFrom(*button);
  });
}

// Reads the source's fields but writes through the setters, so each value takes the same route as
// a single change. A state property added to the class needs a line here, or Assign would leave it
// behind.
void TZtProButtonSettings::CopyStateColorsFrom(const TZtProButtonSettings& Source) {
  SetHoverColor(Source.FHoverColor);
  SetPressedColor(Source.FPressedColor);
  SetDisabledColor(Source.FDisabledColor);
  SetSelectedColor(Source.FSelectedColor);
  SetSelectedHoverColor(Source.FSelectedHoverColor);
  SetSelectedPressedColor(Source.FSelectedPressedColor);
  SetSelectedFontColor(Source.FSelectedFontColor);
  SetSelectedBorderColor(Source.FSelectedBorderColor);
  SetSelectedBorderWidth(Source.FSelectedBorderWidth);
}

void TZtProButtonSettings::SetHoverColor(TAlphaColor Value) {
  Update(FHoverColor, Value);
}

void TZtProButtonSettings::SetPressedColor(TAlphaColor Value) {
  Update(FPressedColor, Value);
}

void TZtProButtonSettings::SetDisabledColor(TAlphaColor Value) {
  Update(FDisabledColor, Value);
}

void TZtProButtonSettings::SetSelectedColor(TAlphaColor Value) {
  Update(FSelectedColor, Value);
}

void TZtProButtonSettings::SetSelectedHoverColor(TAlphaColor Value) {
  Update(FSelectedHoverColor, Value);
}

void TZtProButtonSettings::SetSelectedPressedColor(TAlphaColor Value) {
  Update(FSelectedPressedColor, Value);
}

void TZtProButtonSettings::SetSelectedFontColor(TAlphaColor Value) {
  Update(FSelectedFontColor, Value);
}

void TZtProButtonSettings::SetSelectedBorderColor(TAlphaColor Value) {
  Update(FSelectedBorderColor, Value);
}

void TZtProButtonSettings::SetSelectedBorderWidth(double Value) {
  // Negative widths become 0: -2 is passed on as 0, which the button takes as having no separate
  // selected border. With 0.0 as the first argument of max, a NaN also comes out as 0.
  UpdateDouble(FSelectedBorderWidth, Value, std::max(0.0, Value));
}

ZT_RTTI_CLASS(TZtProButtonSettings) {
  using S = TZtProButtonSettings;
  b.Constructor<>("Create");
  b.Published();
  b.Property("HoverColor", &S::HoverColor, &S::SetHoverColor);
  b.Property("PressedColor", &S::PressedColor, &S::SetPressedColor);
  b.Property("DisabledColor", &S::DisabledColor, &S::SetDisabledColor);
  b.Property("SelectedColor", &S::SelectedColor, &S::SetSelectedColor);
  b.Property("SelectedHoverColor", &S::SelectedHoverColor, &S::SetSelectedHoverColor);
  b.Property("SelectedPressedColor", &S::SelectedPressedColor, &S::SetSelectedPressedColor);
  b.Property("SelectedFontColor", &S::SelectedFontColor, &S::SetSelectedFontColor);
  b.Property("SelectedBorderColor", &S::SelectedBorderColor, &S::SetSelectedBorderColor);
  b.Property("SelectedBorderWidth", &S::SelectedBorderWidth, &S::SetSelectedBorderWidth);
}

}  // namespace zt
