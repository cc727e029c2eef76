#pragma once

#include "components/ProButtonSettings.h"
#include "components/ProVisualControl.h"

namespace zt {

class TImage;
class TText;
class TTextSettings;

// A Pro button: a centred caption over an optional picture, coloured by its state (disabled,
// selected, pressed, hovered) from a button style object, and pressed down a little while held.
class TZtProButton : public TZtProVisualControl {
  ZT_CLASS(TZtProButton, TZtProVisualControl)
 public:
  explicit TZtProButton(TComponent* AOwner = nullptr);

  TZtProButtonSettings* ButtonSettings() const;
  const QString& Text() const { return FText; }
  void SetText(const QString& Value);
  bool Selected() const { return FSelected; }
  void SetSelected(bool Value);
  TTextSettings* ztTextSettings() const;
  void SetztTextSettings(TTextSettings* Value);
  const QString& PictureSourcePath() const { return FPictureSourcePath; }
  void SetPictureSourcePath(const QString& Value) { FPictureSourcePath = Value; }
  // Loads the picture again even when the source is the one already shown.
  void ztSetImage(const QString& ASource);

  void ApplySettings() override;
  // A button disabled or enabled by a script shows it at once, not on the next hover (which a
  // disabled button never gets).
  void SetEnabled(bool e) override;
  void MouseDown(TMouseButton button, TShiftState shift, float x, float y) override;
  void MouseUp(TMouseButton button, TShiftState shift, float x, float y) override;
  void MouseEnter() override;
  void MouseLeave() override;

  TText* CaptionText() const { return FCaption; }
  TImage* Picture() const { return FImage; }
  bool IsPressed() const { return FMousePressed; }

 protected:
  void ApplySettingsToContent() override;

 private:
  void UpdateButtonState();
  void AnimateScale(double value, double seconds);

  TText* FCaption = nullptr;
  TImage* FImage = nullptr;
  QString FText;
  bool FMouseOver = false;
  bool FMousePressed = false;
  bool FSelected = false;
  QString FPictureSourcePath;
  QString FLoadedPictureSource;
};

}  // namespace zt
