#pragma once

#include "components/ProVisualControl.h"

namespace zt {

class TCircle;

// A drawn on/off switch: a rounded track whose colour and sliding thumb show the state. Its
// colours are fixed; the style object only gives it a shadow.
class TZtProSwitch : public TZtProVisualControl {
  ZT_CLASS(TZtProSwitch, TZtProVisualControl)
 public:
  explicit TZtProSwitch(TComponent* AOwner = nullptr);

  bool IsChecked() const { return FIsChecked; }
  // A differing value moves the thumb and then fires OnSwitch.
  void SetIsChecked(bool Value);
  TNotifyEvent OnSwitch;

  void ApplySettings() override;
  // OnClick first, then the toggle (and OnSwitch).
  void Click() override;

  TRectangle* Track() const { return FTrack; }
  TCircle* Thumb() const { return FThumb; }

 protected:
  void Resize() override;

 private:
  void UpdateSwitchState();
  void PlaceTrack();

  TRectangle* FTrack = nullptr;
  TCircle* FThumb = nullptr;
  bool FIsChecked = false;
};

}  // namespace zt
