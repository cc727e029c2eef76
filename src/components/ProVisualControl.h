#pragma once

#include "components/ProSettings.h"
#include "platform/rtl/RttiDeclare.h"
#include "platform/ui/Shapes.h"

#include <cstdint>
#include <memory>

namespace zt {

class TShadowEffect;
class TText;

// Base of every Pro control: a rectangle shape that owns one style object and restyles itself
// whenever that object changes, casts a drop shadow, shows an error state (red border and a red
// message under the control) and offers scripts plain position and tag properties.
class TZtProVisualControl : public TRectangle {
  ZT_CLASS(TZtProVisualControl, TRectangle)
 public:
  explicit TZtProVisualControl(TComponent* AOwner = nullptr);
  ~TZtProVisualControl() override;

  TZtProSettings* ProSettings() const { return FSettings.get(); }
  // Copies the given style into the control's own object (which then restyles the control); the
  // caller keeps its object. nullptr and the control's own object do nothing.
  void SetztProSettings(TZtProSettings* AProSettings);

  bool AnimationsEnabled() const { return FAnimationsEnabled; }
  void SetAnimationsEnabled(bool Value) { FAnimationsEnabled = Value; }
  bool HasError() const { return FHasError; }
  void SetHasError(bool Value);
  const QString& ErrorText() const { return FErrorText; }
  void SetErrorText(const QString& Value);
  int ztTagInt() const { return FZtTagInt; }
  void SetztTagInt(int Value) { FZtTagInt = Value; }
  const QString& ztTagStr() const { return FZtTagStr; }
  void SetztTagStr(const QString& Value) { FZtTagStr = Value; }
  float Left() const;
  void SetLeft(float Value);
  float Top() const;
  void SetTop(float Value);
  void ztSetPosition(int PosLeft, int PosTop);

  // Restyles the whole control from its style object.
  virtual void ApplySettings();

  // While the control is being built inside an update, a size that its alignment stretches reads
  // as the size the layout will give it, so scripts can size other controls from it.
  float Width() const override;
  float Height() const override;

  TShadowEffect* Shadow() const { return FShadow; }
  // The red message under the control; nullptr until an error with a text was first shown.
  TText* ErrorCaption() const { return FErrorCaption; }

 protected:
  // Descendants hand in their own kind of style object here: C++ runs no override from inside a
  // base constructor, so the style object cannot come from a virtual factory as it once did.
  TZtProVisualControl(TComponent* AOwner, std::unique_ptr<TZtProSettings> ASettings);

  // Copies the style onto the control's inner parts (caption, picture, edit).
  virtual void ApplySettingsToContent() {}
  // Border colour and message of the error state.
  virtual void UpdateBorderState();
  // Keeps the shadow effect the last child, so that it stays behind nothing it should cover.
  void DoAddObject(TFmxObject* child, int index) override;

  // Animates a colour property of `target` ("Fill.Color", "Stroke.Color") to `color`: 0.12 s
  // linear, or at once when animations are off.
  void AnimateColor(TFmxObject* target, const QString& path, TAlphaColor color);

 private:
  void SettingsChanged(TObject* Sender);

  std::unique_ptr<TZtProSettings> FSettings;
  TShadowEffect* FShadow = nullptr;
  bool FAnimationsEnabled = true;
  bool FHasError = false;
  QString FErrorText;
  TText* FErrorCaption = nullptr;
  int FZtTagInt = 0;
  QString FZtTagStr;
};

// The style's font onto a framework font: family, size, style, then the weight (1 means bold,
// 0 or less leaves the weight alone, anything else picks the nearest weight class).
void ApplyProFont(TFont* Target, const TZtProSettings& Style);
// The style's caption placement as the framework's text alignment.
TTextAlign ProTextAlign(TZtFontAlign Align);
// A new serial, unique in the process, for a control that queues work for itself.
std::uint64_t NextProControlSerial();

}  // namespace zt
