/*
 * Models a sensor that holds readings and a component that is switched on and chooses a sensor.
 * Report stores a reading in the sensor and raises that sensor's own OnDataChanged. The component
 * takes its active flag and its choice from FActivation and looks the chosen sensor up on each
 * request instead of keeping a pointer.
 */
#include "platform/ui/OrientationSensor.h"

#include "platform/rtl/RttiBuilder.h"

namespace zt {

ZT_DEFINE_CLASS(TCustomOrientationSensor, TObject)
ZT_DEFINE_CLASS(TOrientationSensor, TComponent)

bool TCustomOrientationSensor::Start() {
  // A removed or forbidden sensor refuses to start and keeps its state.
  if (FState == TSensorState::Removed || FState == TSensorState::AccessDenied) return false;
  FStarted = true;
  // Only the initial Added moves to NoData; a sensor that was Ready stays so across Stop and
  // Start, with its last readings.
  if (FState == TSensorState::Added) FState = TSensorState::NoData;
  return true;
}

void TCustomOrientationSensor::Stop() {
  FStarted = false;
}

void TCustomOrientationSensor::Report(const TPoint3D& ATilt, const TPoint3D& AHeading,
                                      const TPoint3D& ADistance) {
  FTilt = ATilt;
  FHeading = AHeading;
  FDistance = ADistance;
  // State and readings are all set before the event, so a handler sees the new values.
  FState = TSensorState::Ready;
  if (OnDataChanged) OnDataChanged(this);
}

TCustomOrientationSensor* TOrientationSensor::Sensor() const {
  return ObjectAs<TCustomOrientationSensor>(FActivation.ChosenSensor());
}

void TOrientationSensor::SetActive(bool AValue) {
  if (FActivation.Switch(AValue, this, OnSensorChoosing) && OnStateChanged) OnStateChanged(this);
}

ZT_RTTI_CLASS(TCustomOrientationSensor) {
  using C = TCustomOrientationSensor;
  b.Method("Start", &C::Start);
  b.Method("Stop", &C::Stop);
  b.Public();
  b.Property("SensorType", &C::SensorType);
  b.Property("State", &C::State);
  b.Property("Started", &C::Started);
  b.Property("TiltX", &C::TiltX);
  b.Property("TiltY", &C::TiltY);
  b.Property("TiltZ", &C::TiltZ);
  b.Property("HeadingX", &C::HeadingX);
  b.Property("HeadingY", &C::HeadingY);
  b.Property("HeadingZ", &C::HeadingZ);
  b.Property("DistanceX", &C::DistanceX);
  b.Property("DistanceY", &C::DistanceY);
  b.Property("DistanceZ", &C::DistanceZ);
  b.Event("OnDataChanged", &C::OnDataChanged);
}

ZT_RTTI_CLASS(TOrientationSensor) {
  using C = TOrientationSensor;
  b.Public();
  b.Property("Sensor", &C::Sensor);
  b.Published();
  b.Property("Active", &C::Active, &C::SetActive).Default(false);
  b.Event("OnSensorChoosing", &C::OnSensorChoosing);
  b.Event("OnStateChanged", &C::OnStateChanged);
  b.Event("OnDataChanged", &C::OnDataChanged);
}

}  // namespace zt
