#pragma once

#include "platform/rtl/NotifyEvent.h"
#include "platform/rtl/RttiDeclare.h"
#include "platform/rtl/TComponent.h"
#include "platform/ui/ControlEvents.h"

#include <vector>

namespace zt {

// Ordinals are the original's.
enum class TOrientationSensorType {
  Compass1D,
  Compass2D,
  Compass3D,
  Inclinometer1D,
  Inclinometer2D,
  Inclinometer3D,
  Distance1D,
  Distance2D,
  Distance3D,
};
ZT_RTTI_ENUM(TOrientationSensorType, Compass1D, Compass2D, Compass3D, Inclinometer1D,
             Inclinometer2D, Inclinometer3D, Distance1D, Distance2D, Distance3D)

// The framework's orientation sensor component. Activating it offers the orientation sensors the
// platform has to OnSensorChoosing, which may pick one by index. This desktop platform has no
// orientation sensor, so the list offered is empty, nothing is chosen and no reading ever comes;
// the choosing step still runs so that a form's handler sees the activation.
class TOrientationSensor : public TComponent {
  ZT_CLASS(TOrientationSensor, TComponent)
 public:
  explicit TOrientationSensor(TComponent* AOwner = nullptr) : TComponent(AOwner) {}

  bool Active() const { return FActive; }
  void SetActive(bool AValue);
  // The sensors the platform offers (none here); the chosen one's index, -1 for none.
  const std::vector<TObject*>& Sensors() const { return FSensors; }
  int ChosenSensorIndex() const { return FChosen; }

  TSensorChoosingEvent OnSensorChoosing;
  TNotifyEvent OnStateChanged;
  TNotifyEvent OnDataChanged;

 private:
  bool FActive = false;
  int FChosen = -1;
  std::vector<TObject*> FSensors;
};

}  // namespace zt
