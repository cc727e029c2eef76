#pragma once

#include "components/NativeWrappers.h"
#include "platform/ui/MotionSensor.h"

namespace zt {

// The motion sensor scripts read to tell which way the device is tilted. This machine has no
// motion sensor, so the readings are 0 unless a descendant supplies them.
class TZtMotionSensor : public TCustomMotionSensor {
  ZT_CLASS(TZtMotionSensor, TCustomMotionSensor)
  ZT_NATIVE_TAGS
 public:
  explicit TZtMotionSensor(TComponent* AOwner = nullptr) : TCustomMotionSensor(AOwner) {}

  virtual double SensorAccelerationX() const { return 0; }
  virtual double SensorAccelerationY() const { return 0; }
  // 1 tilted left, 2 tilted right, 0 level (a dead band of 0.11 either way).
  int GetDirectionX() const;
  // 1 tilted forward, 2 tilted back, 0 level.
  int GetDirectionY() const;
};

}  // namespace zt
