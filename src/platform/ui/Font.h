/*
 * Holds the observable font and text settings that a text object draws with. Setters hand the new
 * value to Set together with the field, and ToQFont builds the Qt font from the fields on request,
 * so there is no cached QFont to go stale. TTextSettings embeds its font by value and listens to
 * it, so a font change also counts as a change of the settings.
 */
#pragma once

#include "platform/rtl/RttiDeclare.h"
#include "platform/ui/AlphaColor.h"
#include "platform/ui/EnumSet.h"
#include "platform/ui/UiPersistent.h"

#include <QString>

class QFont;

namespace zt {

// Ordinals are the original's.
enum class TFontStyle { fsBold, fsItalic, fsUnderline, fsStrikeOut };
ZT_RTTI_ENUM(TFontStyle, fsBold, fsItalic, fsUnderline, fsStrikeOut)
using TFontStyles = TEnumSet<TFontStyle>;
// ToQFont indexes its weight table by these ordinals: a value added, removed or moved here needs
// the same change there.
enum class TFontWeight {
  Thin,
  UltraLight,
  Light,
  SemiLight,
  Regular,
  Medium,
  Semibold,
  Bold,
  UltraBold,
  Black,
  UltraBlack,
};
ZT_RTTI_ENUM(TFontWeight, Thin, UltraLight, Light, SemiLight, Regular, Medium, Semibold, Bold,
             UltraBold, Black, UltraBlack)
enum class TTextAlign { Center, Leading, Trailing };
ZT_RTTI_ENUM(TTextAlign, Center, Leading, Trailing)
enum class TTextTrimming { None, Character, Word };
ZT_RTTI_ENUM(TTextTrimming, None, Character, Word)

class TFont : public TUiPersistent {
  ZT_CLASS(TFont, TUiPersistent)
 public:
  static constexpr float kDefaultSize = 12;
  static QString DefaultFamily();

  TFont();

  const QString& Family() const { return FFamily; }
  void SetFamily(const QString& f) { Set(FFamily, f); }
  float Size() const { return FSize; }
  // Zero, negative sizes and NaN fall back to 12, since none of them compares greater than 0;
  // FSize therefore stays positive.
  void SetSize(float s) { Set(FSize, s > 0 ? s : kDefaultSize); }
  TFontStyles Style() const { return FStyle; }
  void SetStyle(TFontStyles s) { Set(FStyle, s); }
  TFontWeight Weight() const { return FWeight; }
  void SetWeight(TFontWeight w) { Set(FWeight, w); }

  // Copies the fields without the setters and reports a change even when both fonts were equal.
  void Assign(const TFont& other);
  void Assign(TPersistent* source) override;
  // Sizes are device-independent pixels, as in the original.
  QFont ToQFont() const;

 private:
  QString FFamily;
  float FSize = kDefaultSize;
  TFontStyles FStyle;
  TFontWeight FWeight = TFontWeight::Regular;
};

// How a text object draws its text.
class TTextSettings : public TUiPersistent {
  ZT_CLASS(TTextSettings, TUiPersistent)
 public:
  TTextSettings();

  // Points at the embedded member: edit it in place, don't delete it, and don't keep it longer
  // than the settings.
  TFont* Font() { return &FFont; }
  const TFont* Font() const { return &FFont; }
  TAlphaColor FontColor() const { return FFontColor; }
  void SetFontColor(TAlphaColor c) { Set(FFontColor, c); }
  TTextAlign HorzAlign() const { return FHorzAlign; }
  void SetHorzAlign(TTextAlign a) { Set(FHorzAlign, a); }
  TTextAlign VertAlign() const { return FVertAlign; }
  void SetVertAlign(TTextAlign a) { Set(FVertAlign, a); }
  bool WordWrap() const { return FWordWrap; }
  void SetWordWrap(bool w) { Set(FWordWrap, w); }
  TTextTrimming Trimming() const { return FTrimming; }
  void SetTrimming(TTextTrimming t) { Set(FTrimming, t); }

  void Assign(const TTextSettings& other);
  void Assign(TPersistent* source) override;

 private:
  TFont FFont;
  TAlphaColor FFontColor = TAlphaColors::Black;
  TTextAlign FHorzAlign = TTextAlign::Leading;
  TTextAlign FVertAlign = TTextAlign::Center;
  bool FWordWrap = false;
  TTextTrimming FTrimming = TTextTrimming::None;
};

}  // namespace zt
