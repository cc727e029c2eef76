#pragma once

#include "platform/rtl/NotifyEvent.h"
#include "platform/ui/AlphaColor.h"
#include "platform/ui/Control.h"

namespace zt {

// A horizontal slider between Min and Max; pressing or dragging along it sets the value.
class TTrackBar : public TControl {
  ZT_CLASS(TTrackBar, TControl)
 public:
  explicit TTrackBar(TComponent* owner = nullptr);

  float Min() const { return FMin; }
  void SetMin(float v);
  float Max() const { return FMax; }
  void SetMax(float v);
  float Value() const { return FValue; }
  // Kept within Min and Max; a change fires OnChange.
  void SetValue(float v);

  void MouseDown(TMouseButton button, TShiftState shift, float x, float y) override;
  void MouseMove(TShiftState shift, float x, float y) override;

  TNotifyEvent OnChange;

 protected:
  void Paint() override;

 private:
  float ValueAt(float x) const;

  float FMin = 0, FMax = 10, FValue = 0;
};

// A drop-down of colours reduced to what scripts use: the chosen colour and its change event.
class TColorComboBox : public TControl {
  ZT_CLASS(TColorComboBox, TControl)
 public:
  explicit TColorComboBox(TComponent* owner = nullptr);

  TAlphaColor Color() const { return FColor; }
  void SetColor(TAlphaColor c);

  TNotifyEvent OnChange;

 protected:
  void Paint() override;

 private:
  TAlphaColor FColor = 0xFF000000;
};

}  // namespace zt
