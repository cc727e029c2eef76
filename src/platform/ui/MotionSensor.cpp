/*
 * Passes activation on to FActivation, which holds the active flag, the sensor list and the chosen
 * index; this class adds the events and the script bindings.
 */
#include "platform/ui/MotionSensor.h"

#include "platform/rtl/RttiBuilder.h"

namespace zt {

ZT_DEFINE_CLASS(TCustomMotionSensor, TComponent)

void TCustomMotionSensor::SetActive(bool AValue) {
  // OnStateChanged follows only when Switch returns true.
  if (FActivation.Switch(AValue, this, OnSensorChoosing) && OnStateChanged) OnStateChanged(this);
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
