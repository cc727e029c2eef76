#pragma once

#include "platform/rtl/NotifyEvent.h"
#include "platform/rtl/RttiDeclare.h"
#include "platform/rtl/TComponent.h"
#include "platform/ui/ControlEvents.h"
#include "platform/ui/Gesture.h"
#include "platform/ui/SensorActivation.h"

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

// Ordinals are the original's.
enum class TSensorState { Added, Removed, Initializing, Ready, NoData, AccessDenied, Error };
ZT_RTTI_ENUM(TSensorState, Added, Removed, Initializing, Ready, NoData, AccessDenied, Error)

// One orientation sensor of the platform, as an orientation sensor component offers it: its kind,
// its state and its latest readings (tilt in degrees, heading, distance). A sensor that has not
// reported reads 0 everywhere and is in state NoData while started.
class TCustomOrientationSensor : public TObject {
  ZT_CLASS(TCustomOrientationSensor, TObject)
 public:
  explicit TCustomOrientationSensor(
      TOrientationSensorType AType = TOrientationSensorType::Inclinometer3D)
      : FSensorType(AType) {}

  TOrientationSensorType SensorType() const { return FSensorType; }
  TSensorState State() const { return FState; }
  bool Started() const { return FStarted; }
  bool Start();
  void Stop();
  double TiltX() const { return FTilt.X; }
  double TiltY() const { return FTilt.Y; }
  double TiltZ() const { return FTilt.Z; }
  double HeadingX() const { return FHeading.X; }
  double HeadingY() const { return FHeading.Y; }
  double HeadingZ() const { return FHeading.Z; }
  double DistanceX() const { return FDistance.X; }
  double DistanceY() const { return FDistance.Y; }
  double DistanceZ() const { return FDistance.Z; }
  // A platform's reading arrives (the sensor becomes Ready).
  void Report(const TPoint3D& ATilt, const TPoint3D& AHeading, const TPoint3D& ADistance);

  TNotifyEvent OnDataChanged;

 private:
  TOrientationSensorType FSensorType;
  TSensorState FState = TSensorState::Added;
  bool FStarted = false;
  TPoint3D FTilt, FHeading, FDistance;
};

// The framework's orientation sensor component. Activating it offers the orientation sensors the
// platform has to OnSensorChoosing, which may pick one by index. This desktop platform has no
// orientation sensor, so the list offered is empty, nothing is chosen and no reading ever comes;
// the choosing step still runs so that a form's handler sees the activation.
class TOrientationSensor : public TComponent {
  ZT_CLASS(TOrientationSensor, TComponent)
 public:
  explicit TOrientationSensor(TComponent* AOwner = nullptr) : TComponent(AOwner) {}

  bool Active() const { return FActivation.Active(); }
  void SetActive(bool AValue);
  // The sensors the platform offers (none here); the chosen one's index, -1 for none.
  const std::vector<TObject*>& Sensors() const { return FActivation.Sensors(); }
  int ChosenSensorIndex() const { return FActivation.Chosen(); }
  // The chosen sensor while active; nil here, where the platform offers none.
  TCustomOrientationSensor* Sensor() const;

  TSensorChoosingEvent OnSensorChoosing;
  TNotifyEvent OnStateChanged;
  TNotifyEvent OnDataChanged;

 private:
  TSensorActivation FActivation;
};

}  // namespace zt
