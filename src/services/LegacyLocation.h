#pragma once

#include "platform/rtl/TObject.h"

#include <QString>
#include <atomic>
#include <condition_variable>
#include <cstdint>
#include <functional>
#include <mutex>

class QGeoPositionInfoSource;
class QObject;

namespace zt {

// Answers of a permission request; Granted and Limited count as granted.
enum class TZtPermissionStatus { Unknown, Granted, Limited, Denied, PermanentlyDenied, Restricted };
using TZtPermissionResultProc = std::function<void(TZtPermissionStatus)>;

// Hands callback(status) to the main thread: at once when already there, else queued.
void ZtDeliverPermissionResult(const TZtPermissionResultProc& ACallback,
                               TZtPermissionStatus AStatus);
// A desktop grants the location permission without asking.
void RequestLocationPermission(const TZtPermissionResultProc& ACallback);

struct TLocationInfo {
  QString Latitude;
  QString Longitude;
};

// Where the location manager gets its position source: the platform's default source unless a
// test installs its own. nullptr means the machine has none.
using TLocationSourceFactory = std::function<QGeoPositionInfoSource*(QObject* AParent)>;
TLocationSourceFactory& LocationSourceFactory();

// The device position as "latitude|longitude": a one-shot wrapper of the position source that
// takes the first position reported and stops again. "0|0" stands for no position.
class TZtLocationManager : public TObject {
  ZT_CLASS(TZtLocationManager, TObject)
 public:
  explicit TZtLocationManager(bool AIsLocationActive = false);
  ~TZtLocationManager() override;

  void StartLocationSensor();
  void StopLocationSensor();
  void StopLocationProcess() { StopLocationSensor(); }
  QString GetLocationInfo() const;
  // Starts the sensor on the main thread and waits on the calling thread, at most ATimeoutMs, for
  // a position or a failure; "0|0" after a time-out.
  QString FetchLocationBlocking_BG(std::uint32_t ATimeoutMs);

  bool SensorActive() const { return FLocationSensorActive; }
  // The position source reported a position (the source's signal, and tests).
  void PositionChanged(double ALatitude, double ALongitude);
  // The source failed: no position will come.
  void SourceFailed();

 private:
  void EnsureLocationSensor();
  void SetSensorActive(bool AOn);
  void PermissionAnswered(TZtPermissionStatus AStatus);
  void Signal();
  void ResetSignal();

  std::mutex FLock;
  std::condition_variable FWaitEvent;
  bool FSignalled = false;
  QString FLastValue = QStringLiteral("0|0");  // guarded by FLock
  std::atomic<bool> FLocationSensorActive{false};
  bool FPermissionGranted = false;
  QGeoPositionInfoSource* FLocationSensor = nullptr;  // owned
  bool FSensorCreated = false;
  TLocationInfo FLocationInfo;
};

}  // namespace zt
