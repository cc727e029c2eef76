/*
 * Turns two acceleration readings into direction codes and publishes both the codes and the raw
 * readings to scripts.
 */
#include "components/NativeSensorWrappers.h"

namespace zt {

ZT_DEFINE_CLASS(TZtMotionSensor, TCustomMotionSensor)

namespace {

constexpr double kDeadBand = 11;

}  // namespace

int TZtMotionSensor::GetDirectionX() const {
  const double a = SensorAccelerationX() * 100;
  if (a < -kDeadBand) return 1;
  if (a > kDeadBand) return 2;
  return 0;
}

// The signs run opposite to X: a reading of 0.2 scales to 20, past 11, and gives 1 here but 2
// there. A scaled value of exactly 11 counts as level.
int TZtMotionSensor::GetDirectionY() const {
  const double a = SensorAccelerationY() * 100;
  if (a > kDeadBand) return 1;
  if (a < -kDeadBand) return 2;
  return 0;
}

ZT_RTTI_CLASS(TZtMotionSensor) {
  using C = TZtMotionSensor;
  b.Method("GetDirectionX", &C::GetDirectionX);
  b.Method("GetDirectionY", &C::GetDirectionY);
  b.Property("SensorAccelerationX", &C::SensorAccelerationX);
  b.Property("SensorAccelerationY", &C::SensorAccelerationY);
  b.Published();
  PublishZtTags(b);
}

}  // namespace zt
