/*
 * Fetches one device position from Qt's position source and publishes it as "latitude|longitude".
 * Starting creates the source once, asks for permission and switches updates on; the first
 * position, a failure or a refusal then stores FLastValue and calls Signal.
 * FetchLocationBlocking_BG resets that signal, starts the sensor on the main thread and waits for
 * it. FLock guards FLastValue and FSignalled, which the waiting thread shares with the main
 * thread.
 */
#include "services/LegacyLocation.h"

#include "platform/rtl/FloatFormat.h"
#include "platform/rtl/MainThreadQueue.h"
#include "platform/rtl/RttiBuilder.h"

#include <QCoreApplication>
#include <QGeoPositionInfoSource>
#include <QMetaObject>
#include <chrono>

namespace zt {

ZT_DEFINE_CLASS(TZtLocationManager, TObject)

void ZtDeliverPermissionResult(const TZtPermissionResultProc& ACallback,
                               TZtPermissionStatus AStatus) {
  if (!ACallback) return;
  if (IsMainThread())
    ACallback(AStatus);
  else
    QueueToMainThread([ACallback, AStatus] { ACallback(AStatus); });
}

void RequestLocationPermission(const TZtPermissionResultProc& ACallback) {
  ZtDeliverPermissionResult(ACallback, TZtPermissionStatus::Granted);
}

// Returns a reference to one shared factory, so assigning to it changes the source for later
// managers. Each manager asks it once, so a replacement has to be in place before the first start.
TLocationSourceFactory& LocationSourceFactory() {
  static TLocationSourceFactory factory = [](QObject* AParent) {
    return QGeoPositionInfoSource::createDefaultSource(AParent);
  };
  return factory;
}

TZtLocationManager::TZtLocationManager(bool AIsLocationActive) {
  FLocationSensorActive = AIsLocationActive;
  if (AIsLocationActive) StartLocationSensor();
}

TZtLocationManager::~TZtLocationManager() {
  StopLocationSensor();
  delete FLocationSensor;
}

void TZtLocationManager::EnsureLocationSensor() {
  if (FSensorCreated) return;
  // Set before the source is made, so a machine without one is not asked again at every start.
  FSensorCreated = true;
  FLocationSensor = LocationSourceFactory() ? LocationSourceFactory()(nullptr) : nullptr;
  if (!FLocationSensor) return;
  // The source is also the context object, so both connections, which capture this, end when the
  // destructor deletes it.
  QObject::connect(FLocationSensor, &QGeoPositionInfoSource::positionUpdated, FLocationSensor,
                   [this](const QGeoPositionInfo& info) {
                     PositionChanged(info.coordinate().latitude(), info.coordinate().longitude());
                   });
  QObject::connect(FLocationSensor, &QGeoPositionInfoSource::errorOccurred, FLocationSensor,
                   [this](QGeoPositionInfoSource::Error error) {
                     if (error != QGeoPositionInfoSource::NoError) SourceFailed();
                   });
}

void TZtLocationManager::SetSensorActive(bool AOn) {
  // Set before startUpdates: PositionChanged ignores positions while the flag is false, so one
  // reported during the start would be lost.
  FLocationSensorActive = AOn;
  if (!FLocationSensor) return;
  if (AOn && FPermissionGranted)
    FLocationSensor->startUpdates();
  else
    FLocationSensor->stopUpdates();
}

void TZtLocationManager::StartLocationSensor() {
  EnsureLocationSensor();
  if (FLocationSensor) {
    // Forgets the previous position, so GetLocationInfo answers "0|0" until a new one arrives.
    FLocationInfo = {};
    RequestLocationPermission([this](TZtPermissionStatus s) { PermissionAnswered(s); });
  } else {
    {
      const std::lock_guard lock(FLock);
      FLastValue = QStringLiteral("0|0");
    }
    FLocationSensorActive = false;
    // No source means no callback will ever come; the signal releases a waiting fetch at once
    // instead of after its time-out.
    Signal();
  }
}

void TZtLocationManager::StopLocationSensor() {
  SetSensorActive(false);
}

void TZtLocationManager::PermissionAnswered(TZtPermissionStatus AStatus) {
  FPermissionGranted =
      AStatus == TZtPermissionStatus::Granted || AStatus == TZtPermissionStatus::Limited;
  if (FPermissionGranted) {
    SetSensorActive(true);
    return;
  }
  SetSensorActive(false);
  {
    const std::lock_guard lock(FLock);
    FLastValue = QStringLiteral("0|0");
  }
  Signal();
}

void TZtLocationManager::PositionChanged(double ALatitude, double ALongitude) {
  // Only the first position counts: the sensor is stopped right after it.
  if (!FLocationSensorActive) return;
  FLocationInfo.Latitude = FloatToStr(ALatitude);
  FLocationInfo.Longitude = FloatToStr(ALongitude);
  {
    // The lock ends before Signal, which takes FLock itself; std::mutex cannot be locked twice by
    // one thread.
    const std::lock_guard lock(FLock);
    FLastValue = FLocationInfo.Latitude + QLatin1Char('|') + FLocationInfo.Longitude;
  }
  Signal();
  StopLocationSensor();
}

// Ends a waiting fetch early with "0|0".
void TZtLocationManager::SourceFailed() {
  FLocationSensorActive = false;
  {
    const std::lock_guard lock(FLock);
    FLastValue = QStringLiteral("0|0");
  }
  Signal();
}

// Does not wait: it returns the position kept since the last start, also after the sensor has
// stopped.
QString TZtLocationManager::GetLocationInfo() const {
  if (!FLocationInfo.Latitude.isEmpty() && FPermissionGranted)
    return FLocationInfo.Latitude + QLatin1Char('|') + FLocationInfo.Longitude;
  return QStringLiteral("0|0");
}

// The flag is changed under the lock, so a waiter cannot miss it between testing it and going to
// sleep.
void TZtLocationManager::Signal() {
  {
    const std::lock_guard lock(FLock);
    FSignalled = true;
  }
  FWaitEvent.notify_all();
}

void TZtLocationManager::ResetSignal() {
  const std::lock_guard lock(FLock);
  FSignalled = false;
}

QString TZtLocationManager::FetchLocationBlocking_BG(std::uint32_t ATimeoutMs) {
  {
    const std::lock_guard lock(FLock);
    FLastValue = QStringLiteral("0|0");
  }
  // Must come before the start, which may already signal; resetting afterwards would wipe out that
  // answer.
  ResetSignal();
  // A blocking queued call to the caller's own thread would deadlock, so the main thread starts
  // the sensor directly.
  if (IsMainThread() || !QCoreApplication::instance()) {
    StartLocationSensor();
  } else {
    QMetaObject::invokeMethod(
        QCoreApplication::instance(), [this] { StartLocationSensor(); },
        Qt::BlockingQueuedConnection);
  }
  // A sensor that is off after the start will report nothing more, so the wait below should end
  // immediately.
  if (!FLocationSensorActive) Signal();
  std::unique_lock lock(FLock);
  // The predicate also covers a signal given before the wait began.
  if (!FWaitEvent.wait_for(lock, std::chrono::milliseconds(ATimeoutMs),
                           [this] { return FSignalled; }))
    return QStringLiteral("0|0");
  return FLastValue.isEmpty() ? QStringLiteral("0|0") : FLastValue;
}

// StopLocationProcess is a second name for StopLocationSensor.
ZT_RTTI_CLASS(TZtLocationManager) {
  using C = TZtLocationManager;
  b.Constructor<bool>("Create", {"AIsLocationActive"});
  b.Method("StartLocationSensor", &C::StartLocationSensor);
  b.Method("StopLocationSensor", &C::StopLocationSensor);
  b.Method("StopLocationProcess", &C::StopLocationProcess);
  b.Method("GetLocationInfo", &C::GetLocationInfo);
  b.Method("FetchLocationBlocking_BG", &C::FetchLocationBlocking_BG, {"TimeoutMs"});
}

}  // namespace zt
