#pragma once

#include "components/ProVisualControl.h"

namespace zt {

class TText;

// A Pro caption: one text object over the Pro frame, placed and styled by the style object.
class TZtProLabel : public TZtProVisualControl {
  ZT_CLASS(TZtProLabel, TZtProVisualControl)
 public:
  explicit TZtProLabel(TComponent* AOwner = nullptr);

  const QString& Text() const { return FText; }
  void SetText(const QString& Value);
  // Kept for scripts that remember which control the label describes; the label ignores it.
  TControl* MvFocusControl() const { return FMvFocusControl; }
  void SetMvFocusControl(TControl* Value) { FMvFocusControl = Value; }
  TZtProSettings* Properties() const { return ProSettings(); }
  TText* CaptionText() const { return FCaption; }

 protected:
  void ApplySettingsToContent() override;

 private:
  TText* FCaption = nullptr;
  QString FText;
  TControl* FMvFocusControl = nullptr;
};

}  // namespace zt
