/*
 * Presents a Pro style object in the shape of the framework's text and font settings. The views
 * hold only a pointer to the style object, so reads fetch its current value and writes go through
 * its setters, with their clamps and OnChange. Alignments are translated between the two
 * enumerations on the way in and out. The style object owns the text view, which owns the font
 * view, so neither outlives the values it shows.
 */
#include "components/ProTextSettings.h"

#include "components/FontStyleMask.h"
#include "components/ProSettings.h"
#include "platform/rtl/RttiBuilder.h"

namespace zt {

namespace {

// The two enumerations name the same places in different orders: map by name, not by ordinal.
TTextAlign ToTextAlign(TZtFontAlign Align) {
  switch (Align) {
    case TZtFontAlign::faLeading:
      return TTextAlign::Leading;
    case TZtFontAlign::faCenter:
      return TTextAlign::Center;
    case TZtFontAlign::faTrailing:
      return TTextAlign::Trailing;
  }
  // Reached only by a value outside the enumeration, such as a bad cast. Without a default label,
  // compilers can warn when an enumerator is added but not mapped.
  return TTextAlign::Leading;
}

// The inverse of ToTextAlign: each of the three places survives a round trip.
TZtFontAlign ToFontAlign(TTextAlign Align) {
  switch (Align) {
    case TTextAlign::Leading:
      return TZtFontAlign::faLeading;
    case TTextAlign::Center:
      return TZtFontAlign::faCenter;
    case TTextAlign::Trailing:
      return TZtFontAlign::faTrailing;
  }
  return TZtFontAlign::faLeading;
}

}  // namespace

ZT_DEFINE_CLASS(TZtFontSettings, TObject)
ZT_DEFINE_CLASS(TZtTextSettings, TObject)

float TZtFontSettings::Size() const {
  // Without an owner, the getters of both views return neutral values, such as 0, an empty family
  // or black, and the setters do nothing.
  return FOwner ? FOwner->FontSize() : 0.0f;
}

void TZtFontSettings::SetSize(float Value) {
  if (FOwner) FOwner->SetFontSize(Value);
}

QString TZtFontSettings::Family() const {
  return FOwner ? FOwner->FontName() : QString();
}

void TZtFontSettings::SetFamily(const QString& Value) {
  if (FOwner) FOwner->SetFontName(Value);
}

void TZtFontSettings::AssignStyleFromVariant(const Variant& Value) {
  // Replaces the whole style set rather than adding to it; an equal set sends no notification.
  if (FOwner) FOwner->SetFontStyle(VariantToFontStyles(Value));
}

int TZtFontSettings::StyleAsInt() const {
  return FOwner ? FontStylesToInt(FOwner->FontStyle()) : 0;
}

// The style object passes `this` while it is still being constructed, so the pointer may only be
// stored here, not used.
TZtTextSettings::TZtTextSettings(TZtProSettings* Owner)
    : FOwner(Owner), FFont(std::make_unique<TZtFontSettings>(Owner)) {}

TZtTextSettings::~TZtTextSettings() = default;

bool TZtTextSettings::WordWrap() const {
  return FOwner && FOwner->WordWrap();
}

void TZtTextSettings::SetWordWrap(bool Value) {
  if (FOwner) FOwner->SetWordWrap(Value);
}

TAlphaColor TZtTextSettings::FontColor() const {
  return FOwner ? FOwner->FontColor() : TAlphaColors::Black;
}

void TZtTextSettings::SetFontColor(TAlphaColor Value) {
  if (FOwner) FOwner->SetFontColor(Value);
}

TTextAlign TZtTextSettings::HorzAlign() const {
  return FOwner ? ToTextAlign(FOwner->FontHorzAlign()) : TTextAlign::Leading;
}

void TZtTextSettings::SetHorzAlign(TTextAlign Value) {
  if (FOwner) FOwner->SetFontHorzAlign(ToFontAlign(Value));
}

TTextAlign TZtTextSettings::VertAlign() const {
  return FOwner ? ToTextAlign(FOwner->FontVertAlign()) : TTextAlign::Leading;
}

void TZtTextSettings::SetVertAlign(TTextAlign Value) {
  if (FOwner) FOwner->SetFontVertAlign(ToFontAlign(Value));
}

ZT_RTTI_CLASS(TZtFontSettings) {
  using S = TZtFontSettings;
  b.Method("AssignStyleFromVariant", &S::AssignStyleFromVariant, {"Value"});
  b.Method("StyleAsInt", &S::StyleAsInt);
  b.Published();
  b.Property("Size", &S::Size, &S::SetSize);
  b.Property("Family", &S::Family, &S::SetFamily);
  // A second name for Family, sharing its accessors, so the two cannot drift apart.
  b.Property("Name", &S::Family, &S::SetFamily);
}

ZT_RTTI_CLASS(TZtTextSettings) {
  using S = TZtTextSettings;
  b.Published();
  // Has no setter: scripts change the font's members but cannot replace the font object.
  b.Property("Font", &S::Font);
  b.Property("WordWrap", &S::WordWrap, &S::SetWordWrap);
  b.Property("FontColor", &S::FontColor, &S::SetFontColor);
  b.Property("HorzAlign", &S::HorzAlign, &S::SetHorzAlign);
  b.Property("VertAlign", &S::VertAlign, &S::SetVertAlign);
}

}  // namespace zt
