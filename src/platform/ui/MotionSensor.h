#pragma once

#include "platform/rtl/NotifyEvent.h"
#include "platform/rtl/RttiDeclare.h"
#include "platform/rtl/TComponent.h"
#include "platform/ui/ControlEvents.h"
#include "platform/ui/SensorActivation.h"

#include <vector>

namespace zt {

// The framework's motion sensor base. Activating it offers the motion sensors the platform has
// to OnSensorChoosing, which may pick one by index. A desktop has no motion sensor, so the list
// offered is empty, nothing is chosen and no reading ever comes; the choosing and state-change
// events still run so that a script's handlers see the activation.
class TCustomMotionSensor : public TComponent {
  ZT_CLASS(TCustomMotionSensor, TComponent)
 public:
  explicit TCustomMotionSensor(TComponent* AOwner = nullptr) : TComponent(AOwner) {}

  bool Active() const { return FActivation.Active(); }
  void SetActive(bool AValue);
  // The sensors the platform offers (none here); the chosen one's index, -1 for none.
  const std::vector<TObject*>& Sensors() const { return FActivation.Sensors(); }
  int ChosenSensorIndex() const { return FActivation.Chosen(); }

  TSensorChoosingEvent OnSensorChoosing;
  TNotifyEvent OnStateChanged;
  TNotifyEvent OnDataChanged;

 private:
  TSensorActivation FActivation;
};

}  // namespace zt
