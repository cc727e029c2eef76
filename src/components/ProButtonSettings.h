#pragma once

#include "components/ProSettings.h"

namespace zt {

// The Pro button's style: the base style plus the colours of its hover, pressed, disabled and
// selected states. A hover or pressed colour of 0 means the state has no colour of its own.
class TZtProButtonSettings : public TZtProSettings {
  ZT_CLASS(TZtProButtonSettings, TZtProSettings)
 public:
  TZtProButtonSettings();

  // The base copy and, from another button style, the state colours: one notification in all.
  void Assign(TPersistent* Source) override;

  TAlphaColor HoverColor() const { return FHoverColor; }
  void SetHoverColor(TAlphaColor Value);
  TAlphaColor PressedColor() const { return FPressedColor; }
  void SetPressedColor(TAlphaColor Value);
  TAlphaColor DisabledColor() const { return FDisabledColor; }
  void SetDisabledColor(TAlphaColor Value);
  TAlphaColor SelectedColor() const { return FSelectedColor; }
  void SetSelectedColor(TAlphaColor Value);
  TAlphaColor SelectedHoverColor() const { return FSelectedHoverColor; }
  void SetSelectedHoverColor(TAlphaColor Value);
  TAlphaColor SelectedPressedColor() const { return FSelectedPressedColor; }
  void SetSelectedPressedColor(TAlphaColor Value);
  TAlphaColor SelectedFontColor() const { return FSelectedFontColor; }
  void SetSelectedFontColor(TAlphaColor Value);
  TAlphaColor SelectedBorderColor() const { return FSelectedBorderColor; }
  void SetSelectedBorderColor(TAlphaColor Value);
  double SelectedBorderWidth() const { return FSelectedBorderWidth; }
  void SetSelectedBorderWidth(double Value);

 private:
  void CopyStateColorsFrom(const TZtProButtonSettings& Source);

  TAlphaColor FHoverColor = 0;
  TAlphaColor FPressedColor = 0;
  TAlphaColor FDisabledColor = 0xFF94A3B8;
  TAlphaColor FSelectedColor = 0xFF2563EB;
  TAlphaColor FSelectedHoverColor = 0xFF1D4ED8;
  TAlphaColor FSelectedPressedColor = 0xFF1E40AF;
  TAlphaColor FSelectedFontColor = TAlphaColors::White;
  TAlphaColor FSelectedBorderColor = 0xFF2563EB;
  double FSelectedBorderWidth = 0.0;
};

}  // namespace zt
