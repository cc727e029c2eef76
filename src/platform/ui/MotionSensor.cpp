#include "platform/ui/MotionSensor.h"

#include "platform/rtl/RttiBuilder.h"

namespace zt {

ZT_DEFINE_CLASS(TCustomMotionSensor, TComponent)

void TCustomMotionSensor::SetActive(bool AValue) {
  if (FActive == AValue) return;
  FActive = AValue;
  if (FActive) {
    int chosen = FSensors.empty() ? -1 : 0;
    if (OnSensorChoosing) OnSensorChoosing(this, FSensors, chosen);
    FChosen = chosen >= 0 && chosen < int(FSensors.size()) ? chosen : -1;
  } else {
    FChosen = -1;
  }
  if (OnStateChanged) OnStateChanged(this);
}

ZT_RTTI_CLASS(TCustomMotionSensor) {
  using C = TCustomMotionSensor;
  b.Public();
  b.Property("Active", &C::Active, &C::SetActive);
  b.Property("ChosenSensorIndex", &C::ChosenSensorIndex);
  b.Event("OnSensorChoosing", &C::OnSensorChoosing);
  b.Event("OnStateChanged", &C::OnStateChanged);
  b.Event("OnDataChanged", &C::OnDataChanged);
}

}  // namespace zt
