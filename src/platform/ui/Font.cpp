/*
 * Turns a font description into a QFont and copies font and text settings between objects.
 * Assignments write the fields directly, so a whole copy ends in one change notification instead
 * of one per setter. A change to the font inside a TTextSettings is passed on as a change of the
 * settings. The blocks at the end bind property names to getters and setters.
 */
#include "platform/ui/Font.h"

#include "platform/rtl/RttiBuilder.h"

#include <QFont>

namespace zt {

ZT_DEFINE_CLASS(TFont, TUiPersistent)
ZT_DEFINE_CLASS(TTextSettings, TUiPersistent)

QString TFont::DefaultFamily() {
  return QStringLiteral("Segoe UI");
}

TFont::TFont() : FFamily(DefaultFamily()) {}

void TFont::Assign(const TFont& other) {
  FFamily = other.FFamily;
  FSize = other.FSize;
  FStyle = other.FStyle;
  FWeight = other.FWeight;
  Changed();
}

QFont TFont::ToQFont() const {
  static const int kWeights[] = {100, 200, 300, 350, 400, 500, 600, 700, 800, 900, 950};
  QFont f(FFamily);
  // Point sizes at the 96-dpi logical resolution of our surfaces give these pixel sizes.
  f.setPointSizeF(FSize * 72.0 / 96.0);
  // The ordinal of TFontWeight is the index, so Regular, ordinal 4, gives 400; the table must keep
  // the order and length of the enum.
  int weight = kWeights[int(FWeight)];
  // Bold lifts lighter weights to 700 but leaves heavier ones alone: Light becomes 700, Black
  // stays 900.
  if (FStyle.Contains(TFontStyle::fsBold) && weight < 700) weight = 700;
  f.setWeight(QFont::Weight(weight));
  f.setItalic(FStyle.Contains(TFontStyle::fsItalic));
  f.setUnderline(FStyle.Contains(TFontStyle::fsUnderline));
  f.setStrikeOut(FStyle.Contains(TFontStyle::fsStrikeOut));
  return f;
}

TTextSettings::TTextSettings() {
  FFont.OnChanged = [this] { Changed(); };
}

void TTextSettings::Assign(const TTextSettings& other) {
  if (&other == this) return;
  FFontColor = other.FFontColor;
  FHorzAlign = other.FHorzAlign;
  FVertAlign = other.FVertAlign;
  FWordWrap = other.FWordWrap;
  FTrimming = other.FTrimming;
  // Goes last: its notification runs the settings' own Changed through the constructor's callback,
  // when the other fields already hold their new values.
  FFont.Assign(other.FFont);
}

void TFont::Assign(TPersistent* source) {
  if (!AssignFrom<TFont>(source)) TUiPersistent::Assign(source);
}

void TTextSettings::Assign(TPersistent* source) {
  if (!AssignFrom<TTextSettings>(source)) TUiPersistent::Assign(source);
}

ZT_RTTI_CLASS(TFont) {
  b.Published();
  b.Property("Family", &TFont::Family, &TFont::SetFamily);
  b.Property("Size", &TFont::Size, &TFont::SetSize);
  b.Property("Style", &TFont::Style, &TFont::SetStyle);
  b.Property("Weight", &TFont::Weight, &TFont::SetWeight);
}

ZT_RTTI_CLASS(TTextSettings) {
  b.Published();
  b.Property("Font", [](TTextSettings& o) { return o.Font(); });
  b.Property("FontColor", &TTextSettings::FontColor, &TTextSettings::SetFontColor);
  b.Property("HorzAlign", &TTextSettings::HorzAlign, &TTextSettings::SetHorzAlign);
  b.Property("VertAlign", &TTextSettings::VertAlign, &TTextSettings::SetVertAlign);
  b.Property("WordWrap", &TTextSettings::WordWrap, &TTextSettings::SetWordWrap);
  b.Property("Trimming", &TTextSettings::Trimming, &TTextSettings::SetTrimming);
}

}  // namespace zt
