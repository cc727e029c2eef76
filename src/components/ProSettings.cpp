/*
 * Holds the style values of a Pro control and tells the owner when one of them changes. A setter
 * compares the new value with its field, stores it and calls Changed, which fires OnChange unless
 * a batch is open. The background, border colour and rounding setters also switch on the flags
 * that go with them, so the order of writes matters. Assign runs CopyFrom inside Batch: the
 * setters' own notifications are held back and a single one goes out at the end. The RTTI block
 * exposes the same accessors to scripts by name.
 */
#include "components/ProSettings.h"

#include "components/ProTextSettings.h"
#include "platform/rtl/RttiBuilder.h"

#include <algorithm>
#include <cmath>

namespace zt {

namespace {

// The tolerance grows with the smaller magnitude but never drops below `resolution`, so values
// near zero can still match. At 1e-4, 12 and 12.001 are equal because the tolerance is 0.0012,
// while 0 and 0.001 differ because only the floor of 0.0001 applies.
bool SameWithin(double a, double b, double resolution) {
  const double epsilon = std::max(std::min(std::fabs(a), std::fabs(b)) * resolution, resolution);
  return std::fabs(a - b) <= epsilon;
}

}  // namespace

ZT_DEFINE_CLASS(TZtProSettings, TPersistent)

TZtProSettings::TZtProSettings()
    : FFontName(QStringLiteral("Segoe UI")),
      FTextSettings(std::make_unique<TZtTextSettings>(this)) {}

// Defined here because the header only forward-declares TZtTextSettings, and destroying the
// unique_ptr needs the complete type.
TZtProSettings::~TZtProSettings() = default;

bool TZtProSettings::SameDouble(double A, double B) {
  return SameWithin(A, B, 1e-12);
}

bool TZtProSettings::SameSingle(float A, float B) {
  // A float carries about seven significant digits, so its tolerance has to be far wider than the
  // one for doubles.
  return SameWithin(A, B, 1e-4);
}

void TZtProSettings::UpdateDouble(double& Field, double Value, double Stored) {
  // With a border width of 0, writing -5 counts as different here, stores the clamped 0 and still
  // calls Changed.
  if (SameDouble(Field, Value)) return;
  Field = Stored;
  Changed();
}

void TZtProSettings::UpdateSingle(float& Field, float Value, float Stored) {
  if (SameSingle(Field, Value)) return;
  Field = Stored;
  Changed();
}

void TZtProSettings::Changed() {
  // While a batch is open the call is dropped, not queued; the closing EndUpdate makes up for it.
  if (FUpdateCount == 0 && OnChange) OnChange(this);
}

void TZtProSettings::EndUpdate() {
  // Must be paired with BeginUpdate: an extra call would take the count to -1, where Changed stays
  // silent. The notification does not depend on a setter having changed anything, so assigning an
  // equal style still sends one.
  if (--FUpdateCount == 0) Changed();
}

void TZtProSettings::Assign(TPersistent* Source) {
  auto* source = ObjectAs<TZtProSettings>(Source);
  if (!source) {
    TPersistent::Assign(Source);
    return;
  }
  Batch([&] { CopyFrom(*source); });
}

// The flags and the border width come after the colours and radii whose setters force them, so
// the copy ends exactly equal to the source.
void TZtProSettings::CopyFrom(const TZtProSettings& Source) {
  // A new style field needs its own line in this list, or Assign leaves the target's old value in
  // place.
  SetBackgroundColor(Source.FBackgroundColor);
  SetBorderColor(Source.FBorderColor);
  // Puts back a transparent source: the two colour setters above may just have cleared the flag.
  SetIsTransparent(Source.FIsTransparent);
  SetIsFill(Source.FIsFill);
  SetRoundHeight(Source.FRoundHeight);
  SetRoundWidth(Source.FRoundWidth);
  SetIsRound(Source.FIsRound);
  // If the source has a new border colour but width 0, SetBorderColor has raised the width to 1
  // and this line returns it to 0.
  SetBorderWidth(Source.FBorderWidth);
  SetCornerRadius(Source.FCornerRadius);
  SetFontColor(Source.FFontColor);
  SetFontName(Source.FFontName);
  SetFontSize(Source.FFontSize);
  SetFontStyle(Source.FFontStyle);
  SetFontWeight(Source.FFontWeight);
  SetFontVertAlign(Source.FFontVertAlign);
  SetFontHorzAlign(Source.FFontHorzAlign);
  SetAutoSize(Source.FAutoSize);
  SetWordWrap(Source.FWordWrap);
  SetPictureAutoFit(Source.FPictureAutoFit);
  SetPictureStretch(Source.FPictureStretch);
  SetPictureSource(Source.FPictureSource);
  SetViewType(Source.FViewType);
  SetColCount(Source.FColCount);
  SetItemHeight(Source.FItemHeight);
  SetItemWidth(Source.FItemWidth);
  SetItemSpace(Source.FItemSpace);
  SetShadowEnabled(Source.FShadowEnabled);
  SetShadowColor(Source.FShadowColor);
  SetShadowOpacity(Source.FShadowOpacity);
  SetShadowSoftness(Source.FShadowSoftness);
  SetShadowDistance(Source.FShadowDistance);
}

// A fill colour means the script wants a filled shape.
void TZtProSettings::SetBackgroundColor(TAlphaColor Value) {
  // Writing the colour already held leaves the flags below untouched.
  if (FBackgroundColor == Value) return;
  FBackgroundColor = Value;
  FIsTransparent = false;
  FIsFill = true;
  Changed();
}

// A border colour alone must show a border, so a missing width becomes 1.
void TZtProSettings::SetBorderColor(TAlphaColor Value) {
  if (FBorderColor == Value) return;
  FBorderColor = Value;
  FIsTransparent = false;
  FIsFill = true;
  // Written to the field directly, so that colour, flags and width share the one notification
  // below. A width of 3 is kept.
  if (FBorderWidth <= 0) FBorderWidth = 1;
  Changed();
}

void TZtProSettings::SetIsTransparent(bool Value) {
  Update(FIsTransparent, Value);
}

void TZtProSettings::SetIsFill(bool Value) {
  Update(FIsFill, Value);
}

void TZtProSettings::SetRoundHeight(double Value) {
  if (SameDouble(FRoundHeight, Value)) return;
  FRoundHeight = Value;
  // Only a differing radius turns rounding on; writing the current 6 again does not. To store a
  // radius with rounding off, call SetIsRound(false) afterwards.
  FIsRound = true;
  Changed();
}

void TZtProSettings::SetRoundWidth(double Value) {
  if (SameDouble(FRoundWidth, Value)) return;
  FRoundWidth = Value;
  FIsRound = true;
  Changed();
}

void TZtProSettings::SetIsRound(bool Value) {
  Update(FIsRound, Value);
}

void TZtProSettings::SetBorderWidth(double Value) {
  UpdateDouble(FBorderWidth, Value, std::max(0.0, Value));
}

void TZtProSettings::SetFontColor(TAlphaColor Value) {
  Update(FFontColor, Value);
}

void TZtProSettings::SetFontName(const QString& Value) {
  Update(FFontName, Value);
}

void TZtProSettings::SetFontSize(float Value) {
  UpdateSingle(FFontSize, Value, std::max(1.0f, Value));
}

void TZtProSettings::SetFontStyle(TFontStyles Value) {
  Update(FFontStyle, Value);
}

// Unlike the other clamps, the weight is clamped before the comparison.
void TZtProSettings::SetFontWeight(int Value) {
  // With 900 stored, a request for 1200 becomes 900, compares equal and sends nothing.
  Update(FFontWeight, std::clamp(Value, 0, 900));
}

void TZtProSettings::SetFontVertAlign(TZtFontAlign Value) {
  Update(FFontVertAlign, Value);
}

void TZtProSettings::SetFontHorzAlign(TZtFontAlign Value) {
  Update(FFontHorzAlign, Value);
}

void TZtProSettings::SetAutoSize(bool Value) {
  Update(FAutoSize, Value);
}

void TZtProSettings::SetWordWrap(bool Value) {
  Update(FWordWrap, Value);
}

void TZtProSettings::SetPictureAutoFit(bool Value) {
  Update(FPictureAutoFit, Value);
}

void TZtProSettings::SetPictureStretch(bool Value) {
  Update(FPictureStretch, Value);
}

void TZtProSettings::SetPictureSource(const QString& Value) {
  Update(FPictureSource, Value);
}

void TZtProSettings::SetViewType(TZtListViewType Value) {
  Update(FViewType, Value);
}

void TZtProSettings::SetColCount(int Value) {
  // Stored without a clamp, so readers must cope with the default of -1 and with 0.
  Update(FColCount, Value);
}

void TZtProSettings::SetItemHeight(float Value) {
  // Passing Value twice means that no clamp applies.
  UpdateSingle(FItemHeight, Value, Value);
}

void TZtProSettings::SetItemWidth(float Value) {
  UpdateSingle(FItemWidth, Value, Value);
}

void TZtProSettings::SetItemSpace(float Value) {
  UpdateSingle(FItemSpace, Value, Value);
}

void TZtProSettings::SetCornerRadius(float Value) {
  UpdateSingle(FCornerRadius, Value, std::max(0.0f, Value));
}

void TZtProSettings::SetShadowEnabled(bool Value) {
  Update(FShadowEnabled, Value);
}

void TZtProSettings::SetShadowColor(TAlphaColor Value) {
  Update(FShadowColor, Value);
}

void TZtProSettings::SetShadowOpacity(float Value) {
  // The stored opacity stays within 0 to 1: a request for 1.5 is kept as 1.
  UpdateSingle(FShadowOpacity, Value, std::clamp(Value, 0.0f, 1.0f));
}

void TZtProSettings::SetShadowSoftness(float Value) {
  UpdateSingle(FShadowSoftness, Value, std::clamp(Value, 0.0f, 1.0f));
}

void TZtProSettings::SetShadowDistance(float Value) {
  UpdateSingle(FShadowDistance, Value, std::max(0.0f, Value));
}

// Writes made by name run through the setters above, so they get the same clamps, forced flags and
// notifications as calls from C++.
ZT_RTTI_CLASS(TZtProSettings) {
  using S = TZtProSettings;
  b.Constructor<>("Create");
  b.Published();
  b.Property("BackgroundColor", &S::BackgroundColor, &S::SetBackgroundColor);
  b.Property("BorderColor", &S::BorderColor, &S::SetBorderColor);
  b.Property("IsTransparent", &S::IsTransparent, &S::SetIsTransparent);
  b.Property("IsFill", &S::IsFill, &S::SetIsFill);
  b.Property("RoundHeight", &S::RoundHeight, &S::SetRoundHeight);
  b.Property("RoundWidth", &S::RoundWidth, &S::SetRoundWidth);
  b.Property("IsRound", &S::IsRound, &S::SetIsRound);
  b.Property("BorderWidth", &S::BorderWidth, &S::SetBorderWidth);
  b.Property("FontColor", &S::FontColor, &S::SetFontColor);
  b.Property("FontName", &S::FontName, &S::SetFontName);
  b.Property("FontSize", &S::FontSize, &S::SetFontSize);
  b.Property("FontStyle", &S::FontStyle, &S::SetFontStyle);
  b.Property("FontWeight", &S::FontWeight, &S::SetFontWeight);
  b.Property("FontVertAlign", &S::FontVertAlign, &S::SetFontVertAlign);
  b.Property("FontHorzAlign", &S::FontHorzAlign, &S::SetFontHorzAlign);
  b.Property("AutoSize", &S::AutoSize, &S::SetAutoSize);
  b.Property("WordWrap", &S::WordWrap, &S::SetWordWrap);
  b.Property("PictureAutoFit", &S::PictureAutoFit, &S::SetPictureAutoFit);
  b.Property("PictureStretch", &S::PictureStretch, &S::SetPictureStretch);
  b.Property("PictureSource", &S::PictureSource, &S::SetPictureSource);
  b.Property("ViewType", &S::ViewType, &S::SetViewType);
  b.Property("ColCount", &S::ColCount, &S::SetColCount);
  b.Property("ItemHeight", &S::ItemHeight, &S::SetItemHeight);
  b.Property("ItemWidth", &S::ItemWidth, &S::SetItemWidth);
  b.Property("ItemSpace", &S::ItemSpace, &S::SetItemSpace);
  b.Property("CornerRadius", &S::CornerRadius, &S::SetCornerRadius);
  b.Property("ShadowEnabled", &S::ShadowEnabled, &S::SetShadowEnabled);
  b.Property("ShadowColor", &S::ShadowColor, &S::SetShadowColor);
  b.Property("ShadowOpacity", &S::ShadowOpacity, &S::SetShadowOpacity);
  b.Property("ShadowSoftness", &S::ShadowSoftness, &S::SetShadowSoftness);
  b.Property("ShadowDistance", &S::ShadowDistance, &S::SetShadowDistance);
  b.Property("BackColor", [](S& self) { return self.BackColor(); });
  // Not stored, since the view only repeats values that are already published above.
  b.Property("TextSettings", &S::TextSettings).Stored(false);
  b.Public();
  b.Event("OnChange", &S::OnChange);
}

}  // namespace zt
