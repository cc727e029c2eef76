#pragma once

#include "platform/ui/Control.h"
#include "platform/ui/Font.h"

namespace zt {

// A text drawn in the control's bounds with its text settings: font, colour, alignment, word
// wrap and trimming with an ellipsis. With AutoSize the control takes the text's size (keeping its
// width when words wrap).
class TText : public TControl {
  ZT_CLASS(TText, TControl)
 public:
  explicit TText(TComponent* owner = nullptr);

  const QString& Text() const { return FText; }
  void SetText(const QString& text);
  TTextSettings* TextSettings() { return &FSettings; }
  TFont* Font() { return FSettings.Font(); }
  TAlphaColor Color() const { return FSettings.FontColor(); }
  void SetColor(TAlphaColor c) { FSettings.SetFontColor(c); }
  TTextAlign HorzTextAlign() const { return FSettings.HorzAlign(); }
  void SetHorzTextAlign(TTextAlign a) { FSettings.SetHorzAlign(a); }
  TTextAlign VertTextAlign() const { return FSettings.VertAlign(); }
  void SetVertTextAlign(TTextAlign a) { FSettings.SetVertAlign(a); }
  bool WordWrap() const { return FSettings.WordWrap(); }
  void SetWordWrap(bool w) { FSettings.SetWordWrap(w); }
  TTextTrimming Trimming() const { return FSettings.Trimming(); }
  void SetTrimming(TTextTrimming t) { FSettings.SetTrimming(t); }
  bool AutoSize() const { return FAutoSize; }
  void SetAutoSize(bool a);
  // Kept for the original's "&" accelerator switch; text is always drawn as given.
  bool PrefixStyleNone() const { return true; }

  // The lines as they are drawn now (for tests and for callers that measure).
  QStringList DrawnLines() const;

 protected:
  void Paint() override;
  void Resize() override;

 private:
  void SettingsChanged();
  void AdjustSize();

  QString FText;
  TTextSettings FSettings;
  bool FAutoSize = false;
  bool FAdjusting = false;
};

}  // namespace zt
