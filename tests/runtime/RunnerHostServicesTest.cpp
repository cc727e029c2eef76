/*
 * Exercises the services a runner offers to scripts through global hooks: cloud queries and posts,
 * SQL, user data, notifications and mail. The web calls are lambdas that answer by callback,
 * mostly later from the event loop, while each hook returns its result directly. The tests follow
 * how an answer, an error or silence becomes that result. Runner() builds the runner from
 * FServices on first use, so each test fills in its web calls before that. The last test swaps the
 * lambdas for the default services.
 */
#include "runtime/RunnerHostServices.h"

#include "FakeScriptRuntime.h"
#include "runtime/AppSession.h"
#include "runtime/ProjectRunner.h"
#include "runtime/SessionManager.h"
#include "runtime/StubFixture.h"
#include "runtime/SystemGlobalsHooks.h"
#include "runtime/UiText.h"

#include <gtest/gtest.h>
#include <QTimer>

namespace zt {
namespace {

using namespace std::chrono_literals;

// Answers a web call after `delay` on the main thread, as the web client does.
void AnswerLater(std::chrono::milliseconds delay, std::function<void()> answer) {
  // With the application as context the answer runs from the event loop and not inside the web
  // call, so it arrives only while the waiting side processes events. An application object must
  // exist.
  QTimer::singleShot(delay, QCoreApplication::instance(), std::move(answer));
}

class RunnerHostServicesTest : public ::testing::Test {
 protected:
  void SetUp() override {
    SetUiLanguageForTesting("en");
    // Short limit first, then long. An answer that takes 300 ms misses the 100 ms limit but is in
    // time for the 1000 ms one.
    FServices.WaitLimits = {100ms, 1000ms};
    FServices.CreateSessionManager = [] { return std::make_unique<TZtSessionManager>(); };
  }
  void TearDown() override {
    // The runner goes first, while FLog and FReveals, which its callbacks write to, still exist.
    // The hooks, the member and the language are process-wide and would otherwise carry over into
    // the next test.
    FRunner.reset();
    ClearSystemGlobalsHooks();
    SetSessionMember({}, {});
    SetUiLanguageForTesting({});
  }

  // A runner whose current project is F1/P1 and whose log and console reach this test.
  TProjectRunner& Runner() {
    if (!FRunner) {
      // Accepts whatever arguments it is given and does nothing, so opening the project sets the
      // current ids and hooks without building anything.
      FServices.BuildProject = [](auto&&...) {};
      FRunner = std::make_unique<TProjectRunner>(FServices);
      FRunner->OpenProject(
          "F1", "P1", "Demo", 0, [this](const QString& line) { FLog << line; }, {}, {},
          [this] { ++FReveals; });
    }
    return *FRunner;
  }

  TProjectRunnerServices FServices;
  std::unique_ptr<TProjectRunner> FRunner;
  QStringList FLog;
  // Counts calls of the last callback given to OpenProject. The sending test expects a failure to
  // raise it and a success to leave it alone.
  int FReveals = 0;
};

TEST_F(RunnerHostServicesTest, CloudResultsForEveryOutcome) {
  QString answer;  // "ok", "error: <text>" or "" (no answer)
  QString asked;
  // Captures by reference, so the loop below changes the outcome of each call although the runner
  // is already built. An empty answer calls neither callback.
  FServices.WebCalls.FetchList = [&](int source, const QString& firm, const QString& project,
                                     const QString& guid, const QString& text,
                                     TCloudListSuccess onSuccess, TCloudListError onError) {
    asked = QString("%1 %2 %3 %4 %5").arg(source).arg(firm, project, guid, text);
    if (answer == "ok") AnswerLater(1ms, [onSuccess] { onSuccess(R"([{"a":1}])"); });
    if (answer.startsWith("error:"))
      AnswerLater(1ms, [onError, text = answer.mid(6)] { onError(text); });
  };
  // Lowered because the case without an answer waits for the whole limit.
  FServices.WaitLimits.Long = 100ms;
  Runner();
  struct Case {
    QString Answer;
    bool Success;
    QString Json;
    QString Error;
  };
  // A blank error is replaced by a general message, and a failed query still carries "[]" as its
  // JSON.
  const Case cases[] = {
      {"ok", true, R"([{"a":1}])", ""},
      {"error:List not found", false, "[]", "List not found"},
      {"error:   ", false, "[]", "Cloud query service returned an empty error."},
      {"", false, "[]", "Cloud query timed out."},
  };
  for (const Case& c : cases) {
    answer = c.Answer;
    const TZtCloudQueryResult result = OnCloudQuery(7, "G", "T");
    EXPECT_EQ(result.Success, c.Success) << c.Answer.toStdString();
    EXPECT_EQ(result.Json, c.Json) << c.Answer.toStdString();
    EXPECT_EQ(result.ErrorMessage, c.Error) << c.Answer.toStdString();
    EXPECT_EQ(result.ResultGuid, "");
  }
  // The script passes only 7, G and T. The runner puts the open project's F1 and P1 between them.
  EXPECT_EQ(asked, "7 F1 P1 G T");
}

TEST_F(RunnerHostServicesTest, SlowAnswersAgainstTheShortAndTheLongLimit) {
  // Scaled down: the long limit outlasts the answer, the short one does not.
  FServices.WebCalls.FetchList = [](int, const QString&, const QString&, const QString&,
                                    const QString&, TCloudListSuccess onSuccess, TCloudListError) {
    AnswerLater(300ms, [onSuccess] { onSuccess("[1]"); });
  };
  FServices.WebCalls.FetchParam = [](const QString&, const QString&, const QString&, const QString&,
                                     TProjectParamSuccess onSuccess, TProjectParamError) {
    AnswerLater(300ms, [onSuccess] {
      TZtProjectParam param;
      param.Found = true;
      onSuccess(param);
    });
  };
  Runner();
  // The query waits under the long limit and gets its 300 ms answer. The parameter below waits
  // under the short one and comes back as not found, although its answer would say Found.
  const TZtCloudQueryResult slowQuery = OnCloudQuery(1, "", "");
  EXPECT_TRUE(slowQuery.Success);
  EXPECT_EQ(slowQuery.Json, "[1]");
  EXPECT_FALSE(Runner().HandleFetchProjectParam("DB", "Server").Found);
}

TEST_F(RunnerHostServicesTest, PostSqlAndUserDataResults) {
  QString userAsked;
  FServices.WebCalls.SaveData = [](int, const QString&, const QString&, const QString& json,
                                   TCloudSaveSuccess onSuccess, TCloudListError onError) {
    // Answers inside the call itself, before any waiting starts, so the service must also accept a
    // callback that comes this early.
    if (json == "bad") return onError(" ");
    AnswerLater(1ms, [onSuccess] { onSuccess("Saved", "R-1"); });
  };
  FServices.WebCalls.ExecuteQuery = [](const QString&, const QString&, const QString&,
                                       TCloudListSuccess, TCloudListError onError) {
    AnswerLater(1ms, [onError] { onError(""); });
  };
  FServices.WebCalls.FetchProjectUserData =
      [&](const QString&, const QString&, const QString& dataId, TProjectUserDataSuccess onSuccess,
          TProjectParamError) {
        userAsked = dataId;
        AnswerLater(1ms, [onSuccess] { onSuccess(R"({"Name":"Ada"})"); });
      };
  SetSessionMember("MEMBER-1", "Ada");
  Runner();

  const TZtCloudQueryResult saved = OnCloudPost(3, "{}");
  EXPECT_TRUE(saved.Success);
  EXPECT_EQ(saved.Json, "Saved");
  EXPECT_EQ(saved.ResultGuid, "R-1");
  const TZtCloudQueryResult refused = OnCloudPost(3, "bad");
  EXPECT_FALSE(refused.Success);
  // A failed post leaves the JSON empty, unlike a failed query, which gives "[]".
  EXPECT_EQ(refused.Json, "");
  EXPECT_EQ(refused.ErrorMessage, "Cloud save service returned an empty error.");

  EXPECT_EQ(OnCloudSqlSelect("SELECT 1").ErrorMessage,
            "SQL query service returned an empty error.");

  EXPECT_EQ(OnProjectUserData("   ").Json, R"({"Name":"Ada"})");
  EXPECT_EQ(userAsked, "MEMBER-1") << "a blank data id asks for the signed-in member";
  // The id is trimmed before use: " U-7 " is asked for as "U-7", and three spaces count as blank.
  OnProjectUserData(" U-7 ");
  EXPECT_EQ(userAsked, "U-7");
}

TEST_F(RunnerHostServicesTest, SendingReportsAndRemembersFailures) {
  QString sendAnswer;
  // Shared by the three sending services and reads sendAnswer at each call. "ok" and "error:"
  // answer after 1 ms, and an empty text gives no answer at all.
  auto answerWith = [&sendAnswer](TZtNotifySuccess onSuccess, TZtNotifyError onError) {
    if (sendAnswer == "ok") AnswerLater(1ms, onSuccess);
    if (sendAnswer.startsWith("error:"))
      AnswerLater(1ms, [onError, text = sendAnswer.mid(6)] { onError(text); });
  };
  FServices.WebCalls.Notifications.SendToUser = [&](const QString&, const QString&, const QString&,
                                                    TZtNotifySuccess s,
                                                    TZtNotifyError e) { answerWith(s, e); };
  FServices.WebCalls.Notifications.SendToAllWithoutUsers =
      [&](const QString&, const QString&, const QString&, TZtNotifySuccess s, TZtNotifyError e) {
        answerWith(s, e);
      };
  FServices.WebCalls.SendNoReplay = [&](const QString&, const QString&, const QString&,
                                        const QString&, const QString&, TCloudListError onSuccess,
                                        TCloudListError onError) {
    // The mail service reports success with a text, which becomes the log line. The notification
    // services report it without one, so their lines are made from the recipients.
    answerWith([onSuccess] { onSuccess("Mail queued"); }, onError);
  };
  Runner();

  // The error text is passed on as it came, both to the log and to the last error, whatever the UI
  // language is.
  sendAnswer = "error:Sunucuya bağlanılamadı. Bağlantınızı kontrol edin.";
  EXPECT_FALSE(Runner().HandleSendNotification("T", "B", "U1"));
  EXPECT_EQ(FReveals, 1);
  EXPECT_EQ(FLog.last(), "[Notify] Error: Sunucuya bağlanılamadı. Bağlantınızı kontrol edin.");
  EXPECT_EQ(Runner().LastNotificationError(), "Sunucuya bağlanılamadı. Bağlantınızı kontrol edin.");

  sendAnswer = "ok";
  EXPECT_TRUE(Runner().HandleSendNotifyAllUsers("T", "B", "U1,U2"));
  EXPECT_EQ(FLog.last(), "[Notify] Sent to everyone (except: U1,U2)");
  EXPECT_EQ(Runner().LastNotificationError(), "") << "a success clears the last error";
  EXPECT_TRUE(Runner().HandleSendNotification("T", "B", "U9"));
  EXPECT_EQ(FLog.last(), "[Notify] Sent: U9");
  EXPECT_TRUE(OnSendMailNoReplay("S", "B", "a@b.test"));
  EXPECT_EQ(FLog.last(), "[Mail] Mail queued");

  // No callback comes, so the wait runs out at the fixture's limit. The message names 20s all the
  // same, because its text does not follow the limit set here.
  sendAnswer = "";
  EXPECT_FALSE(OnSendMailNoReplay("S", "B", "a@b.test"));
  EXPECT_EQ(Runner().LastNotificationError(),
            "Request timed out (20s); no response from the server.");
  EXPECT_EQ(FLog.last(), "[Mail] Request timed out (20s); no response from the server.");
  // One for the failed notification and one for this failed mail. The three successes in between
  // added none.
  EXPECT_EQ(FReveals, 2);
}

TEST_F(RunnerHostServicesTest, NotificationListUsesTheInstalledService) {
  TZtNotificationCalls installed;
  installed.GetNotifications = [](const QString& guid, const QString& filter,
                                  TZtNotifyJsonSuccess onSuccess, TZtNotifyError) {
    AnswerLater(1ms, [onSuccess, guid, filter] { onSuccess("[\"" + guid + filter + "\"]"); });
  };
  // FServices has no GetNotifications of its own in this test, so the runner has to fall back on
  // the installed set.
  InstallNotificationCalls(installed);
  Runner();
  const TZtCloudQueryResult result = OnGetNotifications("G", "F");
  InstallNotificationCalls({});
  EXPECT_TRUE(result.Success);
  EXPECT_EQ(result.Json, R"(["GF"])");
  // The runner is the same as before, so the installed set is looked up at each call. Without one
  // the result is an error with the general message, not a timeout.
  const TZtCloudQueryResult missing = OnGetNotifications("G", "F");
  EXPECT_FALSE(missing.Success);
  EXPECT_EQ(missing.ErrorMessage, "Notification service returned an empty error.");
}

TEST_F(RunnerHostServicesTest, LateAnswersDoNotReachAFreedRunner) {
  // Keeps the error callback beyond the call that received it, so the test can answer after the
  // wait has ended and again after the runner is gone.
  TZtNotifyError lateError;
  FServices.WebCalls.Notifications.SendToUser = [&](const QString&, const QString&, const QString&,
                                                    TZtNotifySuccess,
                                                    TZtNotifyError e) { lateError = e; };
  EXPECT_FALSE(Runner().HandleSendNotification("T", "B", "U"));
  lateError("late failure");
  EXPECT_EQ(Runner().LastNotificationError(), "late failure") << "a late failure is still kept";
  FRunner.reset();
  // Nothing is checked afterwards: the call must simply return, so the callback has to cope with a
  // runner that no longer exists.
  lateError("after the runner");
}

// The web services for real, against the platform stand-in.
class RunnerAgainstStandInTest : public test::TStubTest {};

// Uses another fixture, so it sets and resets the language itself. The hooks are cleared before
// the local runner goes out of scope. Only BuildProject is replaced, and the log and other
// callbacks are empty, which the runner has to accept.
TEST_F(RunnerAgainstStandInTest, CloudQueryAndSqlThroughTheHooks) {
  SetUiLanguageForTesting("en");
  SignIn();
  TProjectRunnerServices services = DefaultProjectRunnerServices();
  services.BuildProject = [](auto&&...) {};
  TProjectRunner runner(services);
  runner.OpenProject(stub::kDemoFirmGuid, stub::kHelloProjectGuid, "Hello", 0, {}, {}, {}, {});
  const TZtCloudQueryResult query = OnCloudSqlSelect("SELECT Name FROM Products ORDER BY Id");
  EXPECT_TRUE(query.Success) << query.ErrorMessage.toStdString();
  EXPECT_EQ(query.Json, R"([{"Name":"Tea"},{"Name":"Coffee"},{"Name":"Biscuits"}])");
  // A statement that changes data is refused through the select hook. Only the presence of an
  // error text is checked, not its wording.
  const TZtCloudQueryResult refused = OnCloudSqlSelect("DELETE FROM Products");
  EXPECT_FALSE(refused.Success);
  EXPECT_FALSE(refused.ErrorMessage.isEmpty());
  ClearSystemGlobalsHooks();
  SetUiLanguageForTesting({});
}

}  // namespace
}  // namespace zt
