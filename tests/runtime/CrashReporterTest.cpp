/*
 * Checks how failures become JSON report files in a queue folder, and how those files are uploaded
 * and then removed or kept. The first two tests call the text and time rules directly; the others
 * share a fixture that points the reporter, device file, session and API address at a temporary
 * folder and a local recording server, with a clock the test moves by hand. A report's file exists
 * as soon as the capture call returns, so tests read the folder at once, while an upload finishes
 * only as events are pumped. The reporter's options, the session and the project provider outlive
 * a test, so tear-down lets uploads end before resetting them.
 */
#include "runtime/CrashReporter.h"

#include "platform/rtl/Exception.h"
#include "platform/rtl/JsonReader.h"
#include "platform/rtl/JsonValue.h"
#include "runtime/ApiClient.h"
#include "runtime/AppConfig.h"
#include "runtime/AppSession.h"
#include "runtime/CurrentProject.h"
#include "runtime/DeviceIdentity.h"
#include "runtime/JsonEnvelope.h"
#include "services/RecordingServer.h"
#include "support/PumpEvents.h"

#include <gtest/gtest.h>
#include <QDir>
#include <QFile>
#include <QTemporaryDir>
#include <QTimeZone>
#include <stdexcept>

namespace zt {
namespace {

using test::TRecordingServer;

// Used both as text that must not reach a report file and as the credential expected in the
// Authorization header.
const QString kToken = QStringLiteral("eyJhbGciOiJIUzI1NiJ9.c2Vzc2lvbi10b2tlbg.c2lnbmF0dXJl");

TEST(CrashRules, SyntaxErrorsKindsAndClasses) {
  for (const char* text : {"Syntax error at 3:4", "x: syntax ERROR", "SÖZDIZIMI HATASI var",
                           "Sozdizimi hatasi", "[Derleme] Sözdizimi hatası: beklenmeyen"})
    EXPECT_TRUE(IsSyntaxError(QString::fromUtf8(text))) << text;
  // Only a to z are upper-cased: the dotless and dotted i of Turkish stay as written.
  EXPECT_FALSE(IsSyntaxError(QStringLiteral("sözdizimi hatası yok")));

  // The tag is matched with its case: "[Compile]" gives script_validate, but "[compile]" falls
  // through to script_runtime, the result for text with no known marker. Note that a "[Compile]"
  // message is not of kind script_compile; that kind comes from the "could not be loaded" wording.
  struct TKind {
    const char* Message;
    const char* Kind;
  };
  const TKind kinds[] = {
      {"[Compile] x: unknown property Foo", "script_validate"},
      {"[Doğrulama] alan", "script_validate"},
      {"Unit could not be loaded", "script_compile"},
      {"Birim yüklenemedi", "script_compile"},
      {"[compile] lower case tags do not count", "script_runtime"},
      {"Division by zero", "script_runtime"},
  };
  for (const TKind& k : kinds)
    EXPECT_EQ(ClassifyScriptError(QString::fromUtf8(k.Message)), QString::fromUtf8(k.Kind))
        << k.Message;

  // The class is the trimmed text before the colon, accepted only when it looks like an exception
  // name: a capital E followed by letters, digits or underscores. "  EAbort : x" gives EAbort,
  // while "Exception text" fails on its space, "E" on its length and "EBad-Name" on its hyphen.
  struct TClass {
    const char* Message;
    const char* Class;
  };
  const TClass classes[] = {
      {"EConvertError: bad value", "EConvertError"},
      {"Error: x", "Error"},
      {"Exception text: x", ""},
      {"E: x", ""},
      {"error: x", ""},
      {": x", ""},
      {"no separator", ""},
      {"  EAbort : x", "EAbort"},
      {"E_Odd9: x", "E_Odd9"},
      {"EBad-Name: x", ""},
  };
  for (const TClass& c : classes)
    EXPECT_EQ(ExceptionClassFromMessage(QString::fromUtf8(c.Message)), QString::fromUtf8(c.Class))
        << c.Message;
}

TEST(CrashRules, TimestampsCarryMillisecondsAndTheOffset) {
  // Small parts show the padding: hour 9 becomes 09 and 42 ms becomes .042. The zones are fixed
  // offsets, so the result does not depend on the machine's own zone.
  const QDate day(2026, 12, 14);
  const QTime time(9, 5, 7, 42);
  EXPECT_EQ(CrashTimestamp(QDateTime(day, time, QTimeZone(3 * 3600))),
            QStringLiteral("2026-12-14T09:05:07.042+03:00"));
  // The minus covers the whole sum, 19800 seconds, so the half hour counts westward too and the
  // text ends in -05:30.
  EXPECT_EQ(CrashTimestamp(QDateTime(day, time, QTimeZone(-(5 * 3600 + 1800)))),
            QStringLiteral("2026-12-14T09:05:07.042-05:30"));
  // UTC is written as Z, not as +00:00.
  EXPECT_EQ(CrashTimestamp(QDateTime(day, time, QTimeZone::utc())),
            QStringLiteral("2026-12-14T09:05:07.042Z"));
}

// Gives each test its own queue, session and server. No token is set at the start, so captures
// stay on disk until a test signs in.
class CrashReporterTest : public ::testing::Test {
 protected:
  void SetUp() override {
    ASSERT_TRUE(FRoot.isValid());
    FNow = QDateTime(QDate(2026, 12, 14), QTime(10, 0), QTimeZone(3 * 3600));
    // The lambda reads FNow at each call, so a test moves the reporter's clock by assigning the
    // field. It holds the fixture's address, which is why tear-down must replace these options.
    SetCrashReporterOptionsForTesting({Queue(), [this] { return FNow; }});
    SetDeviceFilePathForTesting(FRoot.filePath(QStringLiteral("zentavo.device")));
    SetApiBaseUrlForTesting(FServer.Url(QStringLiteral("/services")));
    SetSessionStorePaths(FRoot.filePath(QStringLiteral("zentavo.session")),
                         FRoot.filePath(QStringLiteral("session.key")));
    // Comes after the store paths are set, so that it clears the session in the temporary folder
    // and not one at another location.
    ClearSession();
    ResetSessionValidation();
    UseProject(QStringLiteral("P-1"));
    // By default the server answers but does not accept, so a signed-in test still finds its
    // report on disk after the upload.
    FServer.Reply(200, R"({"status":false})");
  }
  void TearDown() override {
    // A test may leave the server holding a request. It has to be released first, or the wait
    // below could not see the upload end.
    FServer.Release();
    test::PumpUntil([] { return !CrashUploadInFlight(); });
    ClearSession();
    SetCurrentProjectProvider({});
    SetCrashReporterOptionsForTesting({});
    SetDeviceFilePathForTesting({});
    SetSessionStorePaths({}, {});
  }

  // Only the project identifier varies; firm and name stay fixed, so a difference between two
  // reports comes from the project alone.
  void UseProject(const QString& project) {
    SetCurrentProjectProvider([project] {
      return TCurrentProject{QStringLiteral("F-1"), project, QStringLiteral("Demo")};
    });
  }
  // Only names the folder. It is not created here, which lets a test check that nothing was
  // written.
  QString Queue() const { return FRoot.filePath(QStringLiteral("crash-queue")); }
  // Reads the folder afresh on each call, and gives an empty list while it does not exist. The
  // order is by file name, which is the report identifier, so it says nothing about the order of
  // capture.
  QFileInfoList Reports() const {
    return QDir(Queue()).entryInfoList({QStringLiteral("*.json")}, QDir::Files, QDir::Name);
  }
  // True means that no upload is running any more, not that the server accepted anything.
  bool WaitForUploads() {
    return test::PumpUntil([] { return !CrashUploadInFlight(); });
  }

  // Declared before the server, so it is destroyed after it, and the files go last.
  QTemporaryDir FRoot;
  QDateTime FNow;
  TRecordingServer FServer;
};

TEST_F(CrashReporterTest, AReportHoldsItsFieldsInOrderAndNoSecrets) {
  SetAppVersion(QStringLiteral("1.0.24"));
  SetSessionToken(kToken);
  SetSessionEmail(QStringLiteral("ayşe@example.test"));
  SetSessionMember(QStringLiteral("M-7"), QStringLiteral("Ayşe"));
  // The message carries two things that must not be stored: the session token and the stack text
  // between "Stack content is:" and "Source position:".
  TCrashReporter::CaptureScriptError(
      QStringLiteral("EConvertError: bad value with ") + kToken +
      QStringLiteral(" Stack content is: password123 Source position: 3,4"));
  ASSERT_TRUE(WaitForUploads());

  const QFileInfoList reports = Reports();
  ASSERT_EQ(reports.size(), 1);
  // Neither the group nor others may read or write the file, since it names the user and the
  // project.
  EXPECT_EQ(reports[0].permissions() &
                (QFile::ReadGroup | QFile::ReadOther | QFile::WriteOther | QFile::WriteGroup),
            0);
  QFile file(reports[0].absoluteFilePath());
  ASSERT_TRUE(file.open(QIODevice::ReadOnly));
  const QByteArray bytes = file.readAll();
  EXPECT_FALSE(bytes.startsWith("\xEF\xBB\xBF"));
  EXPECT_FALSE(bytes.contains(kToken.toUtf8()));
  EXPECT_FALSE(bytes.contains("password123"));
  EXPECT_TRUE(bytes.contains("ay\\u015Fe@example.test") ||
              bytes.contains("ay\\u015fe@example.test"))
      << bytes.constData();
  // Bytes below 32 are refused as well, so the JSON has no line breaks or tabs.
  for (char c : bytes)
    EXPECT_TRUE(static_cast<unsigned char>(c) >= 32 && static_cast<unsigned char>(c) < 128);

  const auto report = ParseJsonUtf8(bytes.toStdString());
  auto* object = dynamic_cast<TJSONObject*>(report.get());
  ASSERT_NE(object, nullptr);
  QStringList keys;
  for (int i = 0; i < object->Count(); ++i) keys << object->Pairs(i)->Name();
  // Compares the order of the fields as well as their names.
  EXPECT_EQ(keys,
            (QStringList{"reportId", "occurredAt", "kind", "exceptionClass", "message", "summary",
                         "position", "appVersion", "platform", "osVersion", "deviceId", "userGuid",
                         "userEmail", "firmGuid", "projectGuid", "projectName"}));
  const auto text = [&](const char* key) {
    return object->GetValue(QString::fromLatin1(key))->Value();
  };
  EXPECT_EQ(text("reportId") + QStringLiteral(".json"), reports[0].fileName());
  EXPECT_EQ(text("occurredAt"), QStringLiteral("2026-12-14T10:00:00.000+03:00"));
  EXPECT_EQ(text("kind"), QStringLiteral("script_runtime"));
  EXPECT_EQ(text("exceptionClass"), QStringLiteral("EConvertError"));
  EXPECT_EQ(text("appVersion"), QStringLiteral("1.0.24"));
  EXPECT_EQ(text("platform"), QStringLiteral("Unknown"));
  EXPECT_EQ(text("deviceId"), GetDeviceId());
  EXPECT_EQ(text("userGuid"), QStringLiteral("M-7"));
  EXPECT_EQ(text("firmGuid"), QStringLiteral("F-1"));
  EXPECT_EQ(text("projectGuid"), QStringLiteral("P-1"));
  EXPECT_EQ(text("projectName"), QStringLiteral("Demo"));
  // Tear-down does not touch the version, so it is put back here for later tests.
  SetAppVersion(QString());
}

TEST_F(CrashReporterTest, UnhandledExceptionsNameTheirClass) {
  const EConvertError own(QStringLiteral("'x' is not a valid integer value"));
  const std::runtime_error foreign("boom");
  // A null exception writes nothing: three captures, two reports.
  TCrashReporter::CaptureUnhandled(nullptr);
  TCrashReporter::CaptureUnhandled(&own);
  TCrashReporter::CaptureUnhandled(&foreign);
  QStringList messages;
  for (const QFileInfo& info : Reports()) {
    QFile file(info.absoluteFilePath());
    ASSERT_TRUE(file.open(QIODevice::ReadOnly));
    const auto report = ParseJsonUtf8(file.readAll().toStdString());
    EXPECT_EQ(ReadJsonText(report.get(), QStringLiteral("kind")), QStringLiteral("unhandled"));
    messages << ReadJsonText(report.get(), QStringLiteral("exceptionClass")) + QLatin1Char('|') +
                    ReadJsonText(report.get(), QStringLiteral("message"));
  }
  // The files are listed by identifier, so the messages are sorted to make the comparison stable.
  messages.sort();
  EXPECT_EQ(messages,
            (QStringList{"EConvertError|[HATA] EConvertError: 'x' is not a valid integer value",
                         "std::runtime_error|[HATA] std::runtime_error: boom"}));
}

TEST_F(CrashReporterTest, RepeatsWithinAMinuteAreOneReportPerProject) {
  const QString error = QStringLiteral("[Runtime] Division by zero");
  TCrashReporter::CaptureScriptError(error);
  // 59 seconds after the first report the same text is still a repeat. The other project below
  // then gets a report at this same moment.
  FNow = FNow.addSecs(59);
  TCrashReporter::CaptureScriptError(error);
  EXPECT_EQ(Reports().size(), 1);
  UseProject(QStringLiteral("P-2"));
  TCrashReporter::CaptureScriptError(error);
  EXPECT_EQ(Reports().size(), 2);
  // The window counts from the last report written, not from the last repeat.
  FNow = FNow.addSecs(59);
  TCrashReporter::CaptureScriptError(error);
  FNow = FNow.addSecs(1);
  // The report for P-2 is now exactly 60 seconds old, so a new one is written. Had the repeat one
  // second earlier restarted the window, this one would be dropped too.
  TCrashReporter::CaptureScriptError(error);
  EXPECT_EQ(Reports().size(), 3);
}

TEST_F(CrashReporterTest, SyntaxErrorsBlankTextsAndTheEleventhReportAreNotWritten) {
  TCrashReporter::CaptureScriptError(QStringLiteral("  \t"));
  TCrashReporter::CaptureScriptError(QStringLiteral("[Compile] Syntax error: ';' expected"));
  EXPECT_FALSE(QDir(Queue()).exists());
  // The texts differ, so the rule on repeats does not apply, and the limit of ten alone stops the
  // last one.
  for (int i = 1; i <= 11; ++i)
    TCrashReporter::CaptureScriptError(QStringLiteral("error %1").arg(i));
  EXPECT_EQ(Reports().size(), 10);
}

TEST_F(CrashReporterTest, UploadsDeleteOnlyAcceptedReports) {
  TCrashReporter::CaptureScriptError(QStringLiteral("kept while signed out"));
  ASSERT_EQ(Reports().size(), 1);
  EXPECT_EQ(FServer.Count(), 0);

  SetSessionToken(kToken);
  TCrashReporter::FlushPending();
  ASSERT_TRUE(WaitForUploads());
  EXPECT_EQ(FServer.Count(), 1);
  EXPECT_EQ(FServer.Last().Path, "/services/Diagnostics/CrashReport");
  EXPECT_EQ(FServer.Last().Header("Authorization"), ("Bearer " + kToken).toStdString());
  // The answer was 200 but with status false, so the body decides and the report stays.
  EXPECT_EQ(Reports().size(), 1);

  FServer.Reply(200, R"({"status":true})");
  TCrashReporter::CaptureScriptError(QStringLiteral("second"));
  ASSERT_TRUE(WaitForUploads());
  // Only the second report was sent and deleted; the first waits for the next flush, which brings
  // the requests to three.
  EXPECT_EQ(Reports().size(), 1);
  TCrashReporter::FlushPending();
  ASSERT_TRUE(test::PumpUntil([&] { return Reports().isEmpty(); }));
  EXPECT_EQ(FServer.Count(), 3);
}

TEST_F(CrashReporterTest, TrimmingSparesTheReportBeingUploaded) {
  SetSessionToken(kToken);
  FServer.Hold();
  TCrashReporter::CaptureScriptError(QStringLiteral("oldest"));
  ASSERT_TRUE(FServer.WaitForRequest());
  const QString uploading = Reports()[0].absoluteFilePath();
  const QDateTime base = QDateTime::currentDateTime().addDays(-1);
  {
    QFile file(uploading);
    ASSERT_TRUE(file.open(QIODevice::ReadWrite));
    ASSERT_TRUE(file.setFileTime(base, QFileDevice::FileModificationTime));
  }
  // With the held report these make 40 files, so the next capture goes one over the limit. The
  // held one is the oldest, then old-01 one second later; trimming passes over the first and
  // removes old-01.
  for (int i = 1; i <= 39; ++i) {
    QFile file(
        QDir(Queue()).filePath(QStringLiteral("old-%1.json").arg(i, 2, 10, QLatin1Char('0'))));
    ASSERT_TRUE(file.open(QIODevice::WriteOnly));
    file.write("{}");
    // Written out before the time is set, since a later write on closing would move the
    // modification time to now.
    file.flush();
    ASSERT_TRUE(file.setFileTime(base.addSecs(i), QFileDevice::FileModificationTime));
  }
  TCrashReporter::CaptureScriptError(QStringLiteral("newest"));
  QStringList names;
  for (const QFileInfo& info : Reports()) names << info.fileName();
  EXPECT_EQ(names.size(), 40);
  EXPECT_TRUE(QFileInfo::exists(uploading));
  EXPECT_FALSE(names.contains(QStringLiteral("old-01.json")));
  EXPECT_TRUE(names.contains(QStringLiteral("old-02.json")));
}

}  // namespace
}  // namespace zt
