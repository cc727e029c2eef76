/*
 * Drives the notification service against a loopback server and checks both the requests it sends
 * and the callback each reply leads to. The fixture points session files, device file, API address
 * and current project at test values, all of them process-wide settings that TearDown mostly
 * resets. A test scripts a reply, starts a call with the callbacks of a TOutcome, pumps events
 * until one of them has run, then compares the outcome and the recorded request. The script-facing
 * notification object is tested on top of the same setup.
 */
#include "services/NotificationService.h"

#include "platform/rtl/JsonReader.h"
#include "platform/rtl/JsonValue.h"
#include "runtime/AppConfig.h"
#include "runtime/AppSession.h"
#include "runtime/CurrentProject.h"
#include "runtime/DeviceIdentity.h"
#include "services/RecordingServer.h"
#include "services/ScriptNotification.h"
#include "support/PumpEvents.h"

#include <gtest/gtest.h>
#include <QTemporaryDir>
#include <optional>

namespace zt {
namespace {

using test::TRecordingServer;

// Built from the same F-1 and P-1 that the provider in SetUp returns; change them together, or the
// error texts no longer match.
const QString kSuffix = QStringLiteral(" | firmGuid=F-1 | projectGuid=P-1");

// What one request ended in: a success (with the JSON text for GetNotifications) or an error.
struct TOutcome {
  // Both stay empty until a callback runs, so an engaged optional means "was called" even when the
  // text in it is empty.
  std::optional<QString> Success;
  std::optional<QString> Error;

  TNotificationSuccess OnSuccess() {
    // The callbacks capture this, so the outcome must outlive the request; tests call Wait before
    // it leaves scope. A null QString is stored to engage the optional, since a plain success
    // brings no text.
    return [this] { Success = QString(); };
  }
  TNotificationJsonSuccess OnJson() {
    return [this](const QString& json) { Success = json; };
  }
  TNotificationError OnError() {
    return [this](const QString& text) { Error = text; };
  }
  bool Wait() {
    // Pumps events instead of blocking, so that callbacks delivered through the event loop can
    // run. Either callback ends the wait.
    return test::PumpUntil([this] { return Success || Error; });
  }
};

class NotificationServiceTest : public ::testing::Test {
 protected:
  void SetUp() override {
    ASSERT_TRUE(FFolder.isValid());
    // The store paths are redirected before ClearSession, so that the clearing applies to the
    // temporary folder and not to a real session.
    SetSessionStorePaths(FFolder.filePath(QStringLiteral("zentavo.session")),
                         FFolder.filePath(QStringLiteral("session.key")));
    ClearSession();
    SetDeviceFilePathForTesting(FFolder.filePath(QStringLiteral("zentavo.device")));
    SetApiBaseUrlForTesting(FServer.Url(QStringLiteral("/services")));
    SetCurrentProjectProvider([] {
      return TCurrentProject{QStringLiteral("F-1"), QStringLiteral("P-1"), QStringLiteral("Demo")};
    });
    // The server's built-in reply has no status field, which the service reports as an error, so a
    // successful default is set for the tests.
    FServer.Reply(200, R"({"status":true})");
  }
  void TearDown() override {
    SetCurrentProjectProvider({});
    // Set by one test only, but reset for each, so that a push token cannot leak into a test that
    // expects none.
    SetPushTokenProvider({});
    SetDeviceFilePathForTesting({});
    SetSessionStorePaths({}, {});
  }

  QTemporaryDir FFolder;
  TRecordingServer FServer;
};

TEST_F(NotificationServiceTest, SendingToAllButSomeFallsBackToTheWholeProject) {
  // A list of nothing but white space counts as no exclusions: the call goes to the whole-project
  // endpoint and the body carries no excludedUserGuids.
  TOutcome whole;
  TNotificationService::SendToAllWithoutUsers(QStringLiteral("  \t"), QStringLiteral("Başlık"),
                                              QStringLiteral("Metin"), whole.OnSuccess(),
                                              whole.OnError());
  ASSERT_TRUE(whole.Wait());
  EXPECT_TRUE(whole.Success);
  EXPECT_EQ(FServer.Last().Path, "/services/Notification/SendToProject");
  EXPECT_EQ(FServer.Last().Body,
            R"({"firmGuid":"F-1","projectGuid":"P-1","title":"Ba\u015fl\u0131k","body":"Metin"})");

  TOutcome except;
  TNotificationService::SendToAllWithoutUsers(QStringLiteral(" U-1,U-2 "), QStringLiteral("t"),
                                              QStringLiteral("b"), except.OnSuccess(),
                                              except.OnError());
  ASSERT_TRUE(except.Wait());
  EXPECT_EQ(FServer.Last().Path, "/services/Notification/SendToProjectExcept");
  // Trimming only decides which endpoint is used. The list itself is sent as given, with its outer
  // spaces.
  EXPECT_EQ(FServer.Last().Body,
            R"({"firmGuid":"F-1","projectGuid":"P-1","excludedUserGuids":" U-1,U-2 ",)"
            R"("title":"t","body":"b"})");

  TOutcome one;
  TNotificationService::SendToUser(QStringLiteral("U-9"), QStringLiteral("t"), QStringLiteral("b"),
                                   one.OnSuccess(), one.OnError());
  ASSERT_TRUE(one.Wait());
  EXPECT_EQ(FServer.Last().Body,
            R"({"firmGuid":"F-1","projectGuid":"P-1","toUserGuid":"U-9","title":"t","body":"b"})");
}

TEST_F(NotificationServiceTest, FailuresEndWithTheProjectIdentifiers) {
  struct TCase {
    int Status;
    const char* Body;
    QString Error;
  };
  // A 200 reply without a usable status is an error, be it an empty object or an empty body. The
  // string "0" counts as a false status, and the server's message is then shown without an HTTP
  // prefix. Other status codes get the prefix, with the body trimmed, so "  boom \n" gives "HTTP
  // 500: boom", or a fixed text when the body is empty.
  const TCase cases[] = {
      {200, "{}", QStringLiteral("Sunucu geçerli bir bildirim sonucu döndürmedi.") + kSuffix},
      {200, "", QStringLiteral("Sunucu geçerli bir bildirim sonucu döndürmedi.") + kSuffix},
      {200, R"({"status":"0","message":"Yetki yok"})", QStringLiteral("Yetki yok") + kSuffix},
      {404, "", QStringLiteral("HTTP 404: Sunucu boş hata yanıtı döndürdü.") + kSuffix},
      {500, "  boom \n", QStringLiteral("HTTP 500: boom") + kSuffix},
  };
  for (const TCase& c : cases) {
    FServer.Reply(c.Status, c.Body);
    TOutcome outcome;
    TNotificationService::SendToProject(QStringLiteral("t"), QStringLiteral("b"),
                                        outcome.OnSuccess(), outcome.OnError());
    ASSERT_TRUE(outcome.Wait());
    EXPECT_FALSE(outcome.Success) << c.Body;
    EXPECT_EQ(outcome.Error.value_or(QString()), c.Error) << c.Body;
  }
  // Status 0 is formatted like any other code; the prefix is not dropped for it.
  EXPECT_EQ(TNotificationService::HandleNotificationError(QStringLiteral("x"), 0),
            QStringLiteral("HTTP 0: x") + kSuffix);
}

TEST_F(NotificationServiceTest, NotificationsAreFilteredThroughAnEncodedQuery) {
  FServer.Reply(200, R"({"status":true,"data":[{"Title":"Çağrı"}]})");
  TOutcome outcome;
  TNotificationService::GetNotifications(QStringLiteral("G 1"), QStringLiteral("a & b=c"),
                                         outcome.OnJson(), outcome.OnError());
  ASSERT_TRUE(outcome.Wait());
  // The caller gets the data member alone, written out again as compact JSON with non-ASCII
  // letters escaped, not the bytes the server sent.
  EXPECT_EQ(outcome.Success.value_or(QString()),
            QStringLiteral(R"([{"Title":"\u00c7a\u011fr\u0131"}])"));
  const test::TRecordedRequest seen = FServer.Last();
  EXPECT_EQ(seen.Method, "GET");
  // A space must become %20 rather than a plus sign, and & and = inside the value must be escaped,
  // or the server would split the filter into further parameters.
  EXPECT_EQ(seen.Target,
            "/services/Notification/GetNotifications?firmGuid=F-1&projectGuid=P-1&filterGuid=G%201"
            "&filter=a%20%26%20b%3Dc");
  EXPECT_EQ(seen.Query.find("filter")->second, "a & b=c");

  struct TCase {
    const char* Body;
    std::optional<QString> Success;
    std::optional<QString> Error;
  };
  // A data member that is null is still a success and yields the text "null", while a missing one
  // is an error. A false status wins over data that is present, and a blank message falls back to
  // the fixed text.
  const TCase cases[] = {
      {R"({"status":true,"data":null})", QStringLiteral("null"), std::nullopt},
      {R"({"status":true})", std::nullopt, QStringLiteral("Bildirimler alınamadı.") + kSuffix},
      {R"({"status":false,"data":[],"message":" "})", std::nullopt,
       QStringLiteral("Bildirimler alınamadı.") + kSuffix},
  };
  for (const TCase& c : cases) {
    FServer.Reply(200, c.Body);
    TOutcome next;
    TNotificationService::GetNotifications({}, {}, next.OnJson(), next.OnError());
    ASSERT_TRUE(next.Wait());
    // Whole optionals are compared, so a case also fails when the callback that should stay silent
    // has run.
    EXPECT_EQ(next.Success, c.Success) << c.Body;
    EXPECT_EQ(next.Error, c.Error) << c.Body;
  }
}

TEST_F(NotificationServiceTest, DeviceTokensCarryTheDeviceIdentifier) {
  // With an empty token the call ends without a request and without either callback, which is why
  // empty callbacks can be passed on the next line.
  TNotificationService::RegisterDeviceToken(
      QString(), [] { ADD_FAILURE(); }, [](const QString&) { ADD_FAILURE(); });
  TNotificationService::UnregisterDeviceToken(QString(), {}, {});
  TZtScriptNotification script;
  script.RegisterToken();
  // The condition is never true, so this pumps events for the full 50 ms and gives a wrongly sent
  // request time to arrive before the count is checked.
  test::PumpUntil([] { return false; }, std::chrono::milliseconds(50));
  EXPECT_EQ(FServer.Count(), 0);

  const QString expected = QStringLiteral(R"({"deviceToken":"push-1","deviceId":")") +
                           GetDeviceId() + QStringLiteral(R"(","appType":"APP"})");
  // Both directions send the same body and differ in the path alone.
  for (bool registering : {true, false}) {
    TOutcome outcome;
    if (registering)
      TNotificationService::RegisterDeviceToken(QStringLiteral("push-1"), outcome.OnSuccess(),
                                                outcome.OnError());
    else
      TNotificationService::UnregisterDeviceToken(QStringLiteral("push-1"), outcome.OnSuccess(),
                                                  outcome.OnError());
    ASSERT_TRUE(outcome.Wait());
    EXPECT_TRUE(outcome.Success);
    EXPECT_EQ(FServer.Last().Path, registering ? "/services/Notification/RegisterDeviceToken"
                                               : "/services/Notification/UnregisterDeviceToken");
    EXPECT_EQ(QString::fromStdString(FServer.Last().Body), expected);
  }
}

TEST_F(NotificationServiceTest, ScriptsSeeTheDeviceAndThePushToken) {
  TZtScriptNotification script;
  const QString deviceId = GetDeviceId();
  EXPECT_EQ(script.GetDeviceInfo(), QStringLiteral(R"({"fcmToken":"","deviceId":")") + deviceId +
                                        QStringLiteral(R"(","platform":"windows"})"));
  // The same script object is asked again, so the token has to be fetched from the provider at
  // each call and not kept from construction.
  SetPushTokenProvider([] { return QStringLiteral("push-7"); });
  EXPECT_EQ(script.GetDeviceInfo(), QStringLiteral(R"({"fcmToken":"push-7","deviceId":")") +
                                        deviceId + QStringLiteral(R"(","platform":"windows"})"));
  script.RegisterToken();
  // RegisterToken offers no callback to wait for, so arrival at the server is the signal. The
  // short pump afterwards lets the reply be handled while the script object still exists.
  ASSERT_TRUE(FServer.WaitForRequest());
  test::PumpUntil([] { return false; }, std::chrono::milliseconds(20));
  EXPECT_NE(FServer.Last().Body.find(R"("deviceToken":"push-7")"), std::string::npos);
}

}  // namespace
}  // namespace zt
