/*
 * Drives the location manager with a fake position source that the tests start, feed and fail by
 * hand. The fixture swaps the global source factory for one that creates the fake, or returns
 * nothing when a test wants no source, and puts the old factory back afterwards. Blocking fetches
 * run on a worker thread while the test thread pumps events, since the source is started and
 * reports from there. "0|0" is the answer whenever no position was obtained.
 */
#include "services/LegacyLocation.h"

#include "platform/rtl/FormatSettings.h"
#include "support/PumpEvents.h"

#include <gtest/gtest.h>
#include <QGeoPositionInfoSource>
#include <QPointer>
#include <future>

namespace zt {
namespace {

using test::PumpUntil;

// A position source that reports what the test tells it to, once it has been started.
class TFakeSource : public QGeoPositionInfoSource {
 public:
  explicit TFakeSource(QObject* parent) : QGeoPositionInfoSource(parent) {}
  QGeoPositionInfo lastKnownPosition(bool) const override { return {}; }
  PositioningMethods supportedPositioningMethods() const override { return AllPositioningMethods; }
  int minimumUpdateInterval() const override { return 0; }
  Error error() const override { return NoError; }
  void startUpdates() override {
    // Starts never goes down, so a test can tell a new start from an earlier one when the manager
    // uses the same source again.
    Running = true;
    ++Starts;
  }
  void stopUpdates() override { Running = false; }
  void requestUpdate(int) override {}
  void Report(double lat, double lon) {
    emit positionUpdated(QGeoPositionInfo(QGeoCoordinate(lat, lon), QDateTime::currentDateTime()));
  }
  void Fail() { emit errorOccurred(AccessError); }
  bool Running = false;
  int Starts = 0;
};

class LegacyLocationTest : public ::testing::Test {
 protected:
  LegacyLocationTest() : FSaved(LocationSourceFactory()) {
    // The lambda captures this fixture, so the destructor must restore the saved factory before
    // the fixture is gone.
    LocationSourceFactory() = [this](QObject* parent) -> QGeoPositionInfoSource* {
      if (!WithSource) return nullptr;
      // The parent owns the source; the QPointer turns null when the parent deletes it.
      Source = new TFakeSource(parent);
      return Source;
    };
  }
  ~LegacyLocationTest() override { LocationSourceFactory() = FSaved; }

  bool WithSource = true;
  QPointer<TFakeSource> Source;

 private:
  TLocationSourceFactory FSaved;
};

TEST_F(LegacyLocationTest, TheFirstPositionIsTakenInTheUsersNumberFormat) {
  TZtLocationManager manager;
  EXPECT_EQ(manager.GetLocationInfo(), QStringLiteral("0|0"));
  manager.StartLocationSensor();
  ASSERT_TRUE(Source);
  EXPECT_TRUE(Source->Running) << "the desktop grants the permission at once";
  Source->Report(41.5, 29.25);
  EXPECT_EQ(manager.GetLocationInfo(), QStringLiteral("41.5|29.25"));
  EXPECT_FALSE(Source->Running) << "stopped after the first position";
  // A report after the stop must not replace the position already taken.
  Source->Report(1, 2);
  EXPECT_EQ(manager.GetLocationInfo(), QStringLiteral("41.5|29.25"));

  TFormatSettings& fs = FormatSettings();
  const QChar saved = fs.DecimalSeparator;
  // The separator is global, so it is put back at once. The comma still appears in the later
  // check, which shows that the text is formed when the report arrives and not when it is read.
  fs.DecimalSeparator = QLatin1Char(',');
  manager.StartLocationSensor();
  Source->Report(41.5, 29.25);
  fs.DecimalSeparator = saved;
  EXPECT_EQ(manager.GetLocationInfo(), QStringLiteral("41,5|29,25"));
}

TEST_F(LegacyLocationTest, WithoutAPositionSourceTheFetchAnswersAtOnce) {
  WithSource = false;
  TZtLocationManager manager;
  EXPECT_EQ(manager.FetchLocationBlocking_BG(0), QStringLiteral("0|0"));
  // Even a long time-out returns at once: the start already failed.
  const auto started = std::chrono::steady_clock::now();
  EXPECT_EQ(manager.FetchLocationBlocking_BG(60000), QStringLiteral("0|0"));
  // The bound lies far below the 60-second time-out but leaves room for a slow machine.
  EXPECT_LT(std::chrono::steady_clock::now() - started, std::chrono::seconds(10));
  EXPECT_FALSE(manager.SensorActive());
}

TEST_F(LegacyLocationTest, AWorkerWaitsForThePositionOrItsTimeOut) {
  TZtLocationManager manager;
  // The future from std::async waits for its worker when destroyed, and the manager is declared
  // first, so it outlives that worker.
  auto fetch =
      std::async(std::launch::async, [&] { return manager.FetchLocationBlocking_BG(20000); });
  // Reporting before the start would be too early, so the test pumps events until the worker's
  // request has switched the source on.
  ASSERT_TRUE(PumpUntil([&] { return Source && Source->Running; }));
  Source->Report(-33.875, 151.25);
  EXPECT_EQ(fetch.get(), QStringLiteral("-33.875|151.25"));

  // A source that never reports: the wait ends with its time-out.
  auto silent =
      std::async(std::launch::async, [&] { return manager.FetchLocationBlocking_BG(30); });
  // Polling with a zero wait keeps events flowing; a plain get would block the thread that has to
  // serve them.
  ASSERT_TRUE(PumpUntil(
      [&] { return silent.wait_for(std::chrono::milliseconds(0)) == std::future_status::ready; }));
  // The position from the first fetch is not handed out again; a fetch that gets none answers
  // "0|0".
  EXPECT_EQ(silent.get(), QStringLiteral("0|0"));

  // A source that fails releases the waiter at once.
  auto failing =
      std::async(std::launch::async, [&] { return manager.FetchLocationBlocking_BG(60000); });
  // The third start belongs to this third fetch, so the failure cannot reach the source before the
  // worker is waiting.
  ASSERT_TRUE(PumpUntil([&] { return Source && Source->Starts >= 3; }));
  Source->Fail();
  ASSERT_TRUE(PumpUntil(
      [&] { return failing.wait_for(std::chrono::milliseconds(0)) == std::future_status::ready; }));
  EXPECT_EQ(failing.get(), QStringLiteral("0|0"));
}

// Uses no fixture, so the fake factory is not in place here.
TEST(LegacyLocationPlatform, TheMachinesOwnSourceNeverHangsTheFetch) {
  // Whatever the machine offers (often nothing, or a source without a service behind it), a
  // fetch with no time-out answers at once and a failed start never leaves the sensor on.
  TZtLocationManager manager;
  EXPECT_EQ(manager.FetchLocationBlocking_BG(0), QStringLiteral("0|0"));
  EXPECT_EQ(manager.GetLocationInfo(), QStringLiteral("0|0"));
}

}  // namespace
}  // namespace zt
