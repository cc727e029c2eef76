#include "runtime/ProjectRunner.h"

#include "platform/os/ChildProcesses.h"
#include "platform/rtl/MainThreadQueue.h"
#include "platform/ui/Application.h"
#include "runtime/AppSession.h"
#include "runtime/AssetManager.h"
#include "runtime/BridgeHooks.h"
#include "runtime/CrashReporter.h"
#include "runtime/CurrentProject.h"
#include "runtime/ProjectSessionBridge.h"
#include "runtime/SessionManager.h"
#include "runtime/UiText.h"

#include <QCoreApplication>
#include <QObject>
#include <QTimer>
#include <exception>

namespace zt {

namespace {

// The process-wide runner while it lives: it alone answers for the open project.
TProjectRunner* GProcessRunner = nullptr;

}  // namespace

TProjectRunnerServices DefaultProjectRunnerServices() {
  TProjectRunnerServices services;
  services.BuildProject = &TProjectScriptService::BuildProject;
  services.CreateSessionManager = [] { return std::make_unique<TZtSessionManager>(); };
  services.ResetAssetCache = &ResetAssetCache;
  services.HasOpenScriptForm = &BridgeHasOpenScriptForm;
  services.CaptureScriptError = &TCrashReporter::CaptureScriptError;
  services.WebCalls = DefaultRunnerWebCalls();
  return services;
}

TProjectRunner::TProjectRunner(TProjectRunnerServices services)
    : FServices(std::move(services)),
      FAlive(std::make_shared<TProjectRunner*>(this)),
      FRetryContext(std::make_unique<QObject>()) {}

TProjectRunner::~TProjectRunner() {
  // Closing frees forms and their windows, which needs the application object; when the
  // process-wide runner goes after it, the process is ending and the system takes back the rest.
  if (QCoreApplication::instance()) {
    try {
      CloseProject();
    } catch (...) {
      // The program is ending; a failing close must not stop it.
    }
  }
  if (GProcessRunner == this) {
    SetCurrentProjectProvider({});
    GProcessRunner = nullptr;
  }
  FAlive.reset();
  FRetryContext.reset();
  FManager.reset();
}

void TProjectRunner::OpenProject(const QString& firmGuid, const QString& projectGuid,
                                 const QString& projectName, std::int32_t memberProfile,
                                 TProjectRunnerLog onLog, TProjectRunnerNotify onOpened,
                                 TProjectRunnerError onError,
                                 TProjectRunnerNotify onConsoleReveal) {
  if (FRunning) {
    // While a postponed close is waiting the shell is already taking the project down.
    if (!FCloseRetryScheduled && onError)
      onError(
          PickUiText(QString::fromUtf8("A project is already open. Close it first.|Zaten açık "
                                       "bir proje var. Önce onu kapatın.")));
    return;
  }
  FCurrentFirmGuid = firmGuid;
  FCurrentProjectGuid = projectGuid;
  FCurrentProjectName = projectName;
  if (FServices.ResetAssetCache) FServices.ResetAssetCache();
  FOnLog = std::move(onLog);
  FOnOpened = std::move(onOpened);
  FOpenNotified = false;
  FOnConsoleReveal = std::move(onConsoleReveal);
  FillHooks();
  std::weak_ptr<TProjectRunner*> alive = FAlive;
  FServices.BuildProject(
      firmGuid, projectGuid, projectName,
      [alive, memberProfile, onError](const TZtProject& project) {
        if (auto runner = alive.lock()) (*runner)->ProjectBuilt(project, memberProfile, onError);
      },
      [onError](const QString& message) {
        // The runner stays idle; the hooks stay filled until the next open or close.
        if (onError) onError(message);
      });
}

void TProjectRunner::FillHooks() {
  // Each handler holds the runner weakly: the fetch and last-form hooks outlive a close.
  std::weak_ptr<TProjectRunner*> alive = FAlive;
  auto with = [alive](auto call) {
    return [alive, call](auto&&... args) {
      auto runner = alive.lock();
      using Result = decltype(call(static_cast<TProjectRunner*>(nullptr), args...));
      if (!runner) return Result();
      return call(*runner, std::forward<decltype(args)>(args)...);
    };
  };
  OnFetchProjectParam = with([](TProjectRunner* r, const QString& module, const QString& name) {
    const TZtProjectParam param = r->HandleFetchProjectParam(module, name);
    return TZtRemoteParamResult{param.Found, param.ValueStr, param.ValueText, param.ValueInteger,
                                param.ValueDate};
  });
  OnCloudQuery = with([](TProjectRunner* r, std::int32_t source, const QString& guid,
                         const QString& text) { return r->HandleCloudQuery(source, guid, text); });
  OnCloudPost = with([](TProjectRunner* r, std::int32_t source, const QString& json) {
    return r->HandleCloudPost(source, json);
  });
  OnCloudSqlSelect =
      with([](TProjectRunner* r, const QString& query) { return r->HandleCloudSqlSelect(query); });
  OnProjectUserData = with(
      [](TProjectRunner* r, const QString& dataId) { return r->HandleProjectUserData(dataId); });
  OnGetNotifications = with([](TProjectRunner* r, const QString& guid, const QString& text) {
    return r->HandleGetNotifications(guid, text);
  });
  OnOpenLegacyForm = with([](TProjectRunner* r, const TOpenFormParams* params) {
    return r->HandleOpenLegacyForm(params);
  });
  OnSaveProjectAs =
      with([](TProjectRunner* r, const QString& fileName) { r->HandleSaveProjectAs(fileName); });
  OnReloadFormData = with([](TProjectRunner* r) { r->HandleReloadFormData(); });
  OnSendMailNoReplay = with([](TProjectRunner* r, const QString& subject, const QString& body,
                               const QString& recipients) {
    return r->HandleSendMailNoReplay(subject, body, recipients);
  });
  OnRevealConsole = with([](TProjectRunner* r) { r->RevealConsole(); });
  OnScriptFormShown = with([](TProjectRunner* r) { r->NotifyOpened(); });
  OnSendNotification = with(
      [](TProjectRunner* r, const QString& title, const QString& body, const QString& userGuid) {
        return r->HandleSendNotification(title, body, userGuid);
      });
  OnSendNotifyAllUsers = with([](TProjectRunner* r, const QString& title, const QString& body,
                                 const QString& withoutUsers) {
    return r->HandleSendNotifyAllUsers(title, body, withoutUsers);
  });
  OnGetLastNotificationError = with([](TProjectRunner* r) { return r->LastNotificationError(); });
  OnLastScriptFormClosed = with([](TProjectRunner* r) { r->LastScriptFormClosed(); });
}

void TProjectRunner::ProjectBuilt(const TZtProject& project, std::int32_t memberProfile,
                                  const TProjectRunnerError& onError) {
  if (!FManager) FManager = FServices.CreateSessionManager();
  try {
    FManager->OpenProject(
        project, [this](const QString& line) { LogLine(line); }, SessionMemberGuid(),
        SessionMemberName(), memberProfile);
  } catch (const std::exception& e) {
    const QString message = QString::fromUtf8(e.what());
    if (FServices.CaptureScriptError) FServices.CaptureScriptError(message);
    if (onError) onError(message);
    return;
  }
  FRunning = true;
  const bool formOpen = FServices.HasOpenScriptForm && FServices.HasOpenScriptForm();
  if (formOpen)
    NotifyOpened();
  else
    EndOfProject();
}

void TProjectRunner::LogLine(const QString& line) {
  if (FOnLog) FOnLog(line);
}

void TProjectRunner::NotifyOpened() {
  if (FOpenNotified) return;
  FOpenNotified = true;
  FRunning = true;
  if (FOnOpened) FOnOpened();
}

void TProjectRunner::RevealConsole() {
  if (FOnConsoleReveal) FOnConsoleReveal();
}

void TProjectRunner::EndOfProject() {
  TProjectRunnerNotify closed = std::move(OnClosed);
  OnClosed = nullptr;
  CloseProject();
  if (closed) closed();
}

void TProjectRunner::LastScriptFormClosed() {
  if (OnClosing) OnClosing();
  // Never inside the script call that closed the form: the end runs once that call has returned.
  std::weak_ptr<TProjectRunner*> alive = FAlive;
  QueueToMainThread([alive] {
    if (auto runner = alive.lock()) (*runner)->EndOfProject();
  });
}

void TProjectRunner::CloseProject() {
  if (FManager && FManager->IsBusy()) {
    // A script that waits for a program it started (Python) is busy for as long as the program
    // runs, maybe for ever: the program is ended so that the script can return and the close
    // go on.
    EndChildProcesses();
    if (!FCloseRetryScheduled) ScheduleCloseRetry();
    return;
  }
  FCloseRetryScheduled = false;
  FRunning = false;
  OnOpenLegacyForm = nullptr;
  OnSaveProjectAs = nullptr;
  OnReloadFormData = nullptr;
  OnProjectUserData = nullptr;
  OnGetNotifications = nullptr;
  if (FManager) FManager->CloseSession();
  FOnLog = nullptr;
  FOnOpened = nullptr;
  FOpenNotified = false;
  FOnConsoleReveal = nullptr;
  OnRevealConsole = nullptr;
  OnScriptFormShown = nullptr;
  OnSendNotification = nullptr;
  OnSendNotifyAllUsers = nullptr;
  OnSendMailNoReplay = nullptr;
  OnGetLastNotificationError = nullptr;
  TProjectRunnerNotify afterClose = std::move(OnAfterClose);
  OnAfterClose = nullptr;
  if (afterClose) afterClose();
}

void TProjectRunner::ScheduleCloseRetry() {
  FCloseRetryScheduled = true;
  // A main-thread timer gives the same pause-then-queue as a sleeping worker, without a thread;
  // it dies with the runner, so a retry never reaches a freed one.
  QTimer::singleShot(FServices.CloseRetryDelay, FRetryContext.get(), [this] {
    FCloseRetryScheduled = false;
    try {
      CloseProject();
    } catch (...) {
      Application().HandleException(std::current_exception());
    }
  });
}

namespace {

std::unique_ptr<TProjectRunner> CreateProcessRunner() {
  auto runner = std::make_unique<TProjectRunner>();
  GProcessRunner = runner.get();
  // Services that report about the open project read it from the process-wide runner.
  SetCurrentProjectProvider([runner = runner.get()] {
    return TCurrentProject{runner->CurrentFirmGuid(), runner->CurrentProjectGuid(),
                           runner->CurrentProjectName()};
  });
  return runner;
}

}  // namespace

TProjectRunner& ProjectRunner() {
  static const std::unique_ptr<TProjectRunner> runner = CreateProcessRunner();
  return *runner;
}

}  // namespace zt
