/*
 * Drives a project runner through open, run, failure and close, with its services replaced by
 * functions of the fixture. Open leaves the build pending, and Deliver answers it, which creates
 * the session and runs the entry unit in a fake script runtime. What the runner reports lands in
 * FShell and the other fixture fields. The fake's Running flag stands for a busy engine and
 * decides whether a close goes through or is postponed and tried again. The bridge hooks are
 * process-wide, so the fixture empties hooks before and after a test.
 */
#include "runtime/ProjectRunner.h"

#include "FakeScriptRuntime.h"
#include "platform/os/ChildProcesses.h"
#include "platform/rtl/TComponent.h"
#include "runtime/BridgeHooks.h"
#include "runtime/ProjectSession.h"
#include "runtime/SessionManager.h"
#include "runtime/SystemGlobalsHooks.h"
#include "runtime/UiText.h"
#include "support/PumpEvents.h"

#include <gtest/gtest.h>
#include <QProcess>
#include <QTimer>

namespace zt {
namespace {

using test::TFakeScriptRuntime;

// The shell's side of one open: what each callback received.
struct TShellSide {
  QStringList Log;
  int Opened = 0;
  QStringList Errors;
  int Reveals = 0;
};

class ProjectRunnerTest : public ::testing::Test {
 protected:
  void SetUp() override {
    SetUiLanguageForTesting("en");
    ClearSystemGlobalsHooks();
    TProjectRunnerServices services;
    services.BuildProject = [this](const QString& firm, const QString& project, const QString& name,
                                   TProjectBuildSuccess onSuccess, TProjectParamError onError) {
      FBuilds << firm + "/" + project + "/" + name;
      // The callbacks are only stored, so the build stays pending until Deliver or FBuildError
      // answers it and a test can look at the state in between.
      FBuildSuccess = std::move(onSuccess);
      FBuildError = std::move(onError);
    };
    services.CreateSessionManager = [this] {
      TZtSessionManagerServices managerServices;
      managerServices.CreateRuntime = [this] {
        FRuntime = std::make_shared<TFakeScriptRuntime>();
        FRuntime->Actions["Main"] = [this] {
          // FEntryAction is read when the unit runs, not when the runtime is made, so a test may
          // set it at any time before Deliver. Left unset, the unit does nothing.
          if (FEntryAction) FEntryAction();
        };
        return FRuntime;
      };
      return std::make_unique<TZtSessionManager>(std::move(managerServices));
    };
    services.ResetAssetCache = [this] { ++FAssetResets; };
    services.HasOpenScriptForm = [this] { return FFormOpen; };
    services.CaptureScriptError = [this](const QString& message) { FCrashReports << message; };
    // Short enough that a postponed close is tried many times within a test's brief waits.
    services.CloseRetryDelay = std::chrono::milliseconds(1);
    FRunner = std::make_unique<TProjectRunner>(std::move(services));
  }
  void TearDown() override {
    // A runtime still marked busy postpones a close, so the flag drops before the runner goes.
    if (FRuntime) FRuntime->Running = false;
    // FRunner is declared first and would be destroyed last, so it is released here while the
    // fields its callbacks write to still exist.
    FRunner.reset();
    ClearSystemGlobalsHooks();
    OnLastScriptFormClosed = nullptr;
    OnFetchProjectParam = nullptr;
    SetUiLanguageForTesting({});
  }

  void Open(const QString& project = "P1") {
    FRunner->OpenProject(
        "F1", project, "Demo", 2, [this](const QString& line) { FShell.Log << line; },
        [this] { ++FShell.Opened; }, [this](const QString& e) { FShell.Errors << e; },
        [this] { ++FShell.Reveals; });
  }
  // Call this after Open, which fills FBuildSuccess. The entry unit runs before the callback
  // returns, so a test can check the outcome on the next line.
  void Deliver(std::vector<TZtScriptUnit> units = {{"Main", "begin end.", ""}}) {
    TZtProject project;
    project.FirmGuid = "F1";
    project.Guid = "P1";
    project.Name = "Demo";
    project.Units = std::move(units);
    FBuildSuccess(project);
  }
  // Null before a manager exists as well as after the session has closed, so tests can poll it at
  // any time.
  TZtProjectSession* Session() const {
    return FRunner->Manager() ? FRunner->Manager()->Session() : nullptr;
  }

  std::unique_ptr<TProjectRunner> FRunner;
  std::shared_ptr<TFakeScriptRuntime> FRuntime;
  std::function<void()> FEntryAction;
  QStringList FBuilds;
  TProjectBuildSuccess FBuildSuccess;
  TProjectParamError FBuildError;
  int FAssetResets = 0;
  // Stands for whether the entry unit left a form on the screen; false makes the project end by
  // itself after the run.
  bool FFormOpen = true;
  QStringList FCrashReports;
  TShellSide FShell;
};

TEST_F(ProjectRunnerTest, OpensRunsAndReportsTheOpenOnce) {
  Open();
  EXPECT_EQ(FBuilds, QStringList({"F1/P1/Demo"}));
  EXPECT_EQ(FAssetResets, 1);
  EXPECT_TRUE(OnCloudQuery && OnProjectUserData && OnSendMailNoReplay && OnOpenLegacyForm);
  EXPECT_FALSE(FRunner->IsRunning()) << "running only once the units have arrived and run";
  Deliver();
  EXPECT_TRUE(FRunner->IsRunning());
  EXPECT_EQ(FShell.Opened, 1);
  FRunner->NotifyOpened();  // a second form shows
  EXPECT_EQ(FShell.Opened, 1);
  EXPECT_TRUE(FShell.Log.contains("[Run] Starting unit: Main"));
  EXPECT_EQ(FRunner->CurrentProjectName(), "Demo");

  // The refused open must leave the running project alone: no second build is requested and the
  // current GUID stays P1.
  Open("P2");
  EXPECT_EQ(FShell.Errors, QStringList({"A project is already open. Close it first."}));
  EXPECT_EQ(FBuilds.size(), 1);
  EXPECT_EQ(FRunner->CurrentProjectGuid(), "P1");
}

TEST_F(ProjectRunnerTest, AnEntryUnitThatShowsNoFormEndsTheProject) {
  // With no form on the screen after the entry unit, the runner closes the project within Deliver,
  // and the shell gets no opened call.
  FFormOpen = false;
  int closed = 0;
  FRunner->OnClosed = [&] { ++closed; };
  Open();
  Deliver();
  EXPECT_EQ(closed, 1);
  EXPECT_EQ(FShell.Opened, 0);
  EXPECT_FALSE(FRunner->IsRunning());
  EXPECT_EQ(Session(), nullptr);
  EXPECT_FALSE(FRunner->OnClosed) << "OnClosed is called once and forgotten";
}

TEST_F(ProjectRunnerTest, FailedBuildAndFailedRunReachTheShell) {
  Open();
  // A build error reaches the shell word for word and, unlike the failing run below, is not
  // reported as a script error.
  FBuildError("This project has no MAIN script.");
  EXPECT_EQ(FShell.Errors, QStringList({"This project has no MAIN script."}));
  EXPECT_FALSE(FRunner->IsRunning());
  EXPECT_TRUE(OnCloudQuery) << "the hooks stay filled until the next open or close";
  EXPECT_TRUE(FCrashReports.isEmpty());

  FShell = {};
  Open();
  // The exception leaves the entry unit, so the runner adds the unit name and the note that the
  // compile succeeded, then sends the same text to the shell and to the error capture.
  FEntryAction = [] { throw Exception("Division by zero"); };
  Deliver();
  const QString expected =
      "A native error occurred while running unit 'Main'. Compile succeeded. Detail: Division by "
      "zero";
  EXPECT_EQ(FShell.Errors, QStringList({expected}));
  EXPECT_EQ(FCrashReports, QStringList({expected}));
  EXPECT_FALSE(FRunner->IsRunning());
  EXPECT_EQ(FShell.Opened, 0);
}

TEST_F(ProjectRunnerTest, CloseWithNothingOpen) {
  int afterClose = 0;
  FRunner->OnAfterClose = [&] { ++afterClose; };
  FRunner->CloseProject();
  FRunner->CloseProject();
  // The handler is dropped after its first call, so the second close finds nothing to call.
  EXPECT_EQ(afterClose, 1);
  EXPECT_FALSE(FRunner->OnAfterClose);
}

TEST_F(ProjectRunnerTest, CloseUnbindsThePerProjectHooksAndKeepsTheIdentity) {
  Open();
  Deliver();
  // This is the one object counted in the "objects: 1 -> 0" line checked below.
  Session()->RegisterObject(new TComponent(nullptr));
  int afterClose = 0;
  FRunner->OnAfterClose = [&] { ++afterClose; };
  FRunner->CloseProject();
  EXPECT_FALSE(FRunner->IsRunning());
  EXPECT_EQ(Session(), nullptr);
  EXPECT_TRUE(FShell.Log.contains("[Session] Closed — objects: 1 -> 0"));
  EXPECT_EQ(afterClose, 1);
  // Hooks that serve one open project are emptied, while the cloud hooks and the firm GUID outlast
  // the close.
  EXPECT_FALSE(OnProjectUserData || OnGetNotifications || OnOpenLegacyForm || OnSaveProjectAs ||
               OnReloadFormData || OnSendMailNoReplay);
  EXPECT_TRUE(OnCloudQuery && OnCloudPost && OnCloudSqlSelect);
  EXPECT_EQ(FRunner->CurrentFirmGuid(), "F1");
  const int lines = FShell.Log.size();
  FRunner->LogLine("after the close");
  EXPECT_EQ(FShell.Log.size(), lines) << "the shell's log sink is let go";
}

TEST_F(ProjectRunnerTest, LastFormClosedFromInsideAScriptCall) {
  Open();
  Deliver();
  int closing = 0;
  int closed = 0;
  FRunner->OnClosing = [&] { ++closing; };
  FRunner->OnClosed = [&] { ++closed; };
  TZtProjectSession* session = Session();

  // The script's event handler closes the last form while the engine still runs.
  FRuntime->Running = true;
  // The end comes in three stages: OnClosing at once, OnClosed from the event loop, and the
  // session last, when a retry finds the engine idle.
  FRunner->LastScriptFormClosed();
  EXPECT_EQ(closing, 1);
  EXPECT_EQ(closed, 0) << "the end waits until the current call has returned";
  ASSERT_TRUE(test::PumpUntil([&] { return closed == 1; }));
  EXPECT_EQ(Session(), session) << "the close is postponed while the engine is busy";
  EXPECT_TRUE(FRunner->IsRunning());
  EXPECT_TRUE(FRunner->CloseRetryScheduled());

  // While the close waits, a new open is ignored without a word.
  Open("P2");
  EXPECT_TRUE(FShell.Errors.isEmpty());

  // The condition is never true, so this simply runs the event loop for 20 ms, room for several
  // retries at the 1 ms delay.
  test::PumpUntil([] { return false; }, std::chrono::milliseconds(20));
  EXPECT_EQ(Session(), session) << "retries go on while the engine stays busy";
  FRuntime->Running = false;
  ASSERT_TRUE(test::PumpUntil([&] { return Session() == nullptr; }));
  EXPECT_FALSE(FRunner->IsRunning());
  EXPECT_FALSE(FRunner->CloseRetryScheduled());
  // The retry that finally closes the session does not report the end a second time.
  EXPECT_EQ(closed, 1);
}

// A script waits for a program it started (as the Python engine does) when the user closes the
// project: the program is ended, the script returns and the project closes.
TEST_F(ProjectRunnerTest, ClosingEndsAProgramThatTheRunningScriptWaitsFor) {
  int closed = 0;
  bool ended = false;
  // All of this runs inside Deliver, so the script is still on the call stack when the close is
  // requested.
  FEntryAction = [&] {
    FRuntime->Running = true;
    QProcess child;
    child.start(QStringLiteral("sleep"), {QStringLiteral("5")});
    ASSERT_TRUE(child.waitForStarted());
    // The timer can fire only if WaitForChildProcess keeps the event loop turning while it waits.
    QTimer::singleShot(50, [&] { FRunner->LastScriptFormClosed(); });
    WaitForChildProcess(child);
    // QProcess reports CrashExit for a program ended by a signal; a sleep that ran its full time
    // would report NormalExit.
    ended = child.exitStatus() == QProcess::CrashExit;
    FRuntime->Running = false;
  };
  FRunner->OnClosed = [&] { ++closed; };
  const auto started = std::chrono::steady_clock::now();
  Open();
  Deliver();
  EXPECT_TRUE(ended);
  // The limit of 3 seconds lies between the close at 50 ms and the sleep of 5 seconds, so meeting
  // it shows the wait was cut short.
  EXPECT_LT(std::chrono::steady_clock::now() - started, std::chrono::seconds(3));
  ASSERT_TRUE(test::PumpUntil([&] { return Session() == nullptr; }));
  EXPECT_EQ(closed, 1);
  EXPECT_EQ(ChildProcessCount(), 0);
}

TEST_F(ProjectRunnerTest, BridgeHooksReachTheRunner) {
  Open();
  Deliver();
  ASSERT_TRUE(OnRevealConsole && OnScriptFormShown && OnSendNotification && OnSendNotifyAllUsers &&
              OnGetLastNotificationError && OnLastScriptFormClosed && OnFetchProjectParam);
  OnRevealConsole();
  EXPECT_EQ(FShell.Reveals, 1);
  OnScriptFormShown();
  EXPECT_EQ(FShell.Opened, 1);
  int closing = 0;
  FRunner->OnClosing = [&] { ++closing; };
  // CloseProject neither calls nor drops OnClosing here, so the count of one below comes from the
  // OnLastScriptFormClosed hook.
  FRunner->CloseProject();
  EXPECT_FALSE(OnRevealConsole || OnScriptFormShown || OnSendNotification || OnSendNotifyAllUsers ||
               OnGetLastNotificationError);
  ASSERT_TRUE(OnLastScriptFormClosed && OnFetchProjectParam) << "kept until the next open";
  OnLastScriptFormClosed();
  EXPECT_EQ(closing, 1);
  FRunner.reset();
  OnLastScriptFormClosed();  // a runner that is gone is not reached
  // The hook is still set but no longer has a runner behind it, so it answers that nothing was
  // found.
  EXPECT_FALSE(OnFetchProjectParam("M", "P").Found);
  OnLastScriptFormClosed = nullptr;
  OnFetchProjectParam = nullptr;
}

TEST_F(ProjectRunnerTest, ConsoleAndLegacyServicesFollowTheManager) {
  EXPECT_EQ(FRunner->HandleOpenLegacyForm(nullptr), 0) << "no session manager yet";
  FRunner->HandleSaveProjectAs("x.json");  // nothing to do without a manager
  Open();
  Deliver();
  FRunner->RevealConsole();
  EXPECT_EQ(FShell.Reveals, 1);
  EXPECT_EQ(FRunner->HandleOpenLegacyForm(nullptr), 0) << "no parameters";
}

}  // namespace
}  // namespace zt
