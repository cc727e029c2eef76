#pragma once

#include "platform/rtl/NotifyEvent.h"
#include "platform/rtl/RttiDeclare.h"
#include "platform/rtl/TPersistent.h"
#include "platform/ui/AlphaColor.h"
#include "platform/ui/Font.h"

#include <QString>
#include <memory>

namespace zt {

class TZtTextSettings;

// Placement of a caption along one axis.
ZT_ENUM(TZtFontAlign, faLeading, faCenter, faTrailing)
// Card layout of the Pro list view.
ZT_ENUM(TZtListViewType, lvList, lvIcon, lvWaterFall)

// The style object of a Pro control: colours, border, corners, font, picture options, list layout
// options and shadow. Plain data: every setter that really changes something sends one OnChange,
// and the owning control restyles itself from it. Controls copy style objects with Assign and
// never adopt one, so a script that hands its own object over keeps sole ownership of it.
class TZtProSettings : public TPersistent {
  ZT_CLASS(TZtProSettings, TPersistent)
 public:
  TZtProSettings();
  ~TZtProSettings() override;
  TZtProSettings(const TZtProSettings&) = delete;
  TZtProSettings& operator=(const TZtProSettings&) = delete;

  // Copies every style value of another style object (not its OnChange nor its text view) and
  // notifies exactly once; any other source raises as TPersistent does.
  void Assign(TPersistent* Source) override;

  TAlphaColor BackgroundColor() const { return FBackgroundColor; }
  void SetBackgroundColor(TAlphaColor Value);
  TAlphaColor BorderColor() const { return FBorderColor; }
  void SetBorderColor(TAlphaColor Value);
  bool IsTransparent() const { return FIsTransparent; }
  void SetIsTransparent(bool Value);
  bool IsFill() const { return FIsFill; }
  void SetIsFill(bool Value);
  double RoundHeight() const { return FRoundHeight; }
  void SetRoundHeight(double Value);
  double RoundWidth() const { return FRoundWidth; }
  void SetRoundWidth(double Value);
  bool IsRound() const { return FIsRound; }
  void SetIsRound(bool Value);
  double BorderWidth() const { return FBorderWidth; }
  void SetBorderWidth(double Value);
  TAlphaColor FontColor() const { return FFontColor; }
  void SetFontColor(TAlphaColor Value);
  const QString& FontName() const { return FFontName; }
  void SetFontName(const QString& Value);
  float FontSize() const { return FFontSize; }
  void SetFontSize(float Value);
  TFontStyles FontStyle() const { return FFontStyle; }
  void SetFontStyle(TFontStyles Value);
  int FontWeight() const { return FFontWeight; }
  void SetFontWeight(int Value);
  TZtFontAlign FontVertAlign() const { return FFontVertAlign; }
  void SetFontVertAlign(TZtFontAlign Value);
  TZtFontAlign FontHorzAlign() const { return FFontHorzAlign; }
  void SetFontHorzAlign(TZtFontAlign Value);
  bool AutoSize() const { return FAutoSize; }
  void SetAutoSize(bool Value);
  bool WordWrap() const { return FWordWrap; }
  void SetWordWrap(bool Value);
  bool PictureAutoFit() const { return FPictureAutoFit; }
  void SetPictureAutoFit(bool Value);
  bool PictureStretch() const { return FPictureStretch; }
  void SetPictureStretch(bool Value);
  const QString& PictureSource() const { return FPictureSource; }
  void SetPictureSource(const QString& Value);
  // The list options of the base are stored as given; only the list view's style object, which
  // hides them with its own, gives them meaning.
  TZtListViewType ViewType() const { return FViewType; }
  void SetViewType(TZtListViewType Value);
  int ColCount() const { return FColCount; }
  void SetColCount(int Value);
  float ItemHeight() const { return FItemHeight; }
  void SetItemHeight(float Value);
  float ItemWidth() const { return FItemWidth; }
  void SetItemWidth(float Value);
  float ItemSpace() const { return FItemSpace; }
  void SetItemSpace(float Value);
  float CornerRadius() const { return FCornerRadius; }
  void SetCornerRadius(float Value);
  bool ShadowEnabled() const { return FShadowEnabled; }
  void SetShadowEnabled(bool Value);
  TAlphaColor ShadowColor() const { return FShadowColor; }
  void SetShadowColor(TAlphaColor Value);
  float ShadowOpacity() const { return FShadowOpacity; }
  void SetShadowOpacity(float Value);
  float ShadowSoftness() const { return FShadowSoftness; }
  void SetShadowSoftness(float Value);
  float ShadowDistance() const { return FShadowDistance; }
  void SetShadowDistance(float Value);

  // The object itself, so that scripts may write Style.BackColor.BackgroundColor as well.
  TZtProSettings* BackColor() { return this; }
  // The framework-shaped view over this object; owned here.
  TZtTextSettings* TextSettings() const { return FTextSettings.get(); }

  // The owner's change handler (Sender = this style object).
  TNotifyEvent OnChange;

 protected:
  virtual void Changed();
  // Only Assign nests changes: the outermost EndUpdate sends the one notification.
  void BeginUpdate() { ++FUpdateCount; }
  void EndUpdate();
  // Assign of descendants: the copy that notifies once even when `copy` raises.
  template <class F>
  void Batch(F&& copy) {
    BeginUpdate();
    try {
      copy();
    } catch (...) {
      EndUpdate();
      throw;
    }
    EndUpdate();
  }

  // Floating-point values that differ by no more than rounding noise count as equal, so that a
  // value read back and written again does not restyle the control.
  static bool SameDouble(double A, double B);
  static bool SameSingle(float A, float B);
  template <class T>
  void Update(T& Field, const T& Value) {
    if (Field == Value) return;
    Field = Value;
    Changed();
  }
  // The comparison sees the value as given; `Stored` is what a differing value becomes after its
  // clamp. So a clamped value equal to the old one still notifies, as scripts have always seen.
  void UpdateDouble(double& Field, double Value, double Stored);
  void UpdateSingle(float& Field, float Value, float Stored);

 private:
  void CopyFrom(const TZtProSettings& Source);

  TAlphaColor FBackgroundColor = TAlphaColors::White;
  TAlphaColor FBorderColor = TAlphaColors::Black;
  bool FIsTransparent = true;
  bool FIsFill = false;
  double FRoundHeight = 6.0;
  double FRoundWidth = 6.0;
  bool FIsRound = false;
  double FBorderWidth = 0.0;
  TAlphaColor FFontColor = TAlphaColors::Black;
  QString FFontName;
  float FFontSize = 12.0f;
  TFontStyles FFontStyle;
  int FFontWeight = 0;
  TZtFontAlign FFontVertAlign = TZtFontAlign::faCenter;
  TZtFontAlign FFontHorzAlign = TZtFontAlign::faCenter;
  bool FAutoSize = false;
  bool FWordWrap = false;
  bool FPictureAutoFit = false;
  bool FPictureStretch = false;
  QString FPictureSource;
  TZtListViewType FViewType = TZtListViewType::lvIcon;
  int FColCount = -1;
  float FItemHeight = 60.0f;
  float FItemWidth = 60.0f;
  float FItemSpace = 0.0f;
  float FCornerRadius = 0.0f;
  bool FShadowEnabled = false;
  TAlphaColor FShadowColor = TAlphaColors::Black;
  float FShadowOpacity = 0.25f;
  float FShadowSoftness = 0.3f;
  float FShadowDistance = 3.0f;
  int FUpdateCount = 0;
  std::unique_ptr<TZtTextSettings> FTextSettings;
};

}  // namespace zt
