/*
 * Runs asset lookup and download, and the upload of a queued crash report, against the stub
 * service supplied by the TStubTest fixture. The fixture here adds the process-wide settings these
 * need: a current project, a device file path and an empty asset cache.
 */
#include "platform-stub/DemoData.h"
#include "runtime/AssetManager.h"
#include "runtime/CrashReporter.h"
#include "runtime/CurrentProject.h"
#include "runtime/DeviceIdentity.h"
#include "runtime/StubFixture.h"

#include <QDir>
#include <QFile>

namespace zt {
namespace {

using test::TStubTest;

class AssetAndCrashStubTest : public TStubTest {
 protected:
  void SetUp() override {
    TStubTest::SetUp();
    SetCurrentProjectProvider([] {
      return TCurrentProject{QString::fromLatin1(stub::kDemoFirmGuid),
                             QString::fromLatin1(stub::kHelloProjectGuid), QStringLiteral("Hello")};
    });
    SetDeviceFilePathForTesting(FFolder.filePath(QStringLiteral("Documents/zentavo.device")));
    ResetAssetCache();
  }
  void TearDown() override {
    // Comes first because an upload still in flight may need the options, the project and the stub
    // that the lines below take away.
    test::WaitFor([] { return !CrashUploadInFlight(); });
    ResetAssetCache();
    SetCrashReporterOptionsForTesting({});
    SetDeviceFilePathForTesting({});
    SetCurrentProjectProvider({});
    TStubTest::TearDown();
  }
};

TEST_F(AssetAndCrashStubTest, AProjectAssetResolvesAndDownloads) {
  SignIn();
  const QString url = ResolveAssetUrl(QStringLiteral("LOGO"));
  EXPECT_TRUE(url.endsWith(QStringLiteral("/Assets/File/") +
                           QString::fromLatin1(stub::kHelloProjectGuid) +
                           QStringLiteral("/logo.svg")))
      << url.toStdString();
  const QString stored = AddAsset(FFolder.filePath(QStringLiteral("assets")), url, QString());
  ASSERT_FALSE(stored.isEmpty());
  EXPECT_TRUE(stored.endsWith(QStringLiteral("/logo.svg")));
  QFile file(stored);
  ASSERT_TRUE(file.open(QIODevice::ReadOnly));
  EXPECT_TRUE(file.readAll().startsWith("<svg"));
}

TEST_F(AssetAndCrashStubTest, AnAcceptedCrashReportLeavesTheQueue) {
  const QString queue = FFolder.filePath(QStringLiteral("Documents/crash-queue"));
  SetCrashReporterOptionsForTesting({queue, {}});
  TCrashReporter::CaptureScriptError(QStringLiteral("[Runtime] Division by zero"));
  EXPECT_EQ(QDir(queue).entryList(QDir::Files).size(), 1);
  // Signing in after the capture shows that a report can wait in the queue; FlushPending then
  // works in the background, hence the polling. The request count tells a delivered report from
  // one merely deleted.
  SignIn();
  TCrashReporter::FlushPending();
  EXPECT_TRUE(test::WaitFor([&] { return QDir(queue).entryList(QDir::Files).isEmpty(); }));
  EXPECT_EQ(FStub->RequestCount("diagnostics/crashreport"), 1);
}

}  // namespace
}  // namespace zt
