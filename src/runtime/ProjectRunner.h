#pragma once

#include "runtime/ProjectScriptService.h"
#include "runtime/RunnerHostServices.h"
#include "runtime/SystemGlobalsHooks.h"

#include <QString>
#include <chrono>
#include <cstdint>
#include <functional>
#include <memory>

class QObject;

namespace zt {

class TZtSessionManager;

using TProjectRunnerLog = std::function<void(const QString& line)>;
using TProjectRunnerNotify = std::function<void()>;
using TProjectRunnerError = std::function<void(const QString& message)>;

// What the runner draws on besides the session manager, open so that tests can stand in for the
// platform and the script form runtime.
struct TProjectRunnerServices {
  std::function<void(const QString& firmGuid, const QString& projectGuid,
                     const QString& projectName, TProjectBuildSuccess onSuccess,
                     TProjectParamError onError)>
      BuildProject;
  std::function<std::unique_ptr<TZtSessionManager>()> CreateSessionManager;
  std::function<void()> ResetAssetCache;
  std::function<bool()> HasOpenScriptForm;
  std::function<void(const QString& message)> CaptureScriptError;
  TZtRunnerWebCalls WebCalls;
  TZtHostWaitLimits WaitLimits;
  // The pause before a postponed close is tried again.
  std::chrono::milliseconds CloseRetryDelay{50};
};

TProjectRunnerServices DefaultProjectRunnerServices();

// The top of the project runtime and the shell's only way into it: opens a project (download,
// load, compile, run), fills the hooks through which scripts reach the platform, reports the open
// and the end to the shell, and takes everything down again. A close that arrives while a script
// call is executing is postponed and retried until the engine is free. Main thread only.
class TProjectRunner {
 public:
  explicit TProjectRunner(TProjectRunnerServices services = DefaultProjectRunnerServices());
  ~TProjectRunner();
  TProjectRunner(const TProjectRunner&) = delete;
  TProjectRunner& operator=(const TProjectRunner&) = delete;

  void OpenProject(const QString& firmGuid, const QString& projectGuid, const QString& projectName,
                   std::int32_t memberProfile, TProjectRunnerLog onLog,
                   TProjectRunnerNotify onOpened, TProjectRunnerError onError,
                   TProjectRunnerNotify onConsoleReveal);
  void CloseProject();
  bool IsRunning() const { return FRunning; }

  TProjectRunnerNotify OnClosed;
  TProjectRunnerNotify OnClosing;
  TProjectRunnerNotify OnAfterClose;

  const QString& CurrentFirmGuid() const { return FCurrentFirmGuid; }
  const QString& CurrentProjectGuid() const { return FCurrentProjectGuid; }
  const QString& CurrentProjectName() const { return FCurrentProjectName; }
  bool CloseRetryScheduled() const { return FCloseRetryScheduled; }
  TZtSessionManager* Manager() const { return FManager.get(); }

  // Signals of the script form runtime.
  void LogLine(const QString& line);
  void NotifyOpened();
  void RevealConsole();
  void LastScriptFormClosed();

  // Host services: each starts a web request and waits for its answer (RunnerHostServices.cpp).
  TZtProjectParam HandleFetchProjectParam(const QString& moduleName, const QString& paramName);
  bool HandleSendNotification(const QString& title, const QString& body, const QString& userGuid);
  bool HandleSendNotifyAllUsers(const QString& title, const QString& body,
                                const QString& excludedUserGuids);
  bool HandleSendMailNoReplay(const QString& subject, const QString& bodyText,
                              const QString& recipients);
  QString LastNotificationError() const { return FLastNotificationError; }
  TZtCloudQueryResult HandleCloudQuery(std::int32_t dataSource, const QString& filterGuid,
                                       const QString& filterText);
  TZtCloudQueryResult HandleCloudPost(std::int32_t dataSource, const QString& jsonText);
  TZtCloudQueryResult HandleCloudSqlSelect(const QString& queryText);
  TZtCloudQueryResult HandleProjectUserData(const QString& dataId);
  TZtCloudQueryResult HandleGetNotifications(const QString& filterGuid, const QString& filterText);
  std::int32_t HandleOpenLegacyForm(const TOpenFormParams* params);
  void HandleSaveProjectAs(const QString& fileName);
  void HandleReloadFormData();

 private:
  void FillHooks();
  void ProjectBuilt(const TZtProject& project, std::int32_t memberProfile,
                    const TProjectRunnerError& onError);
  void EndOfProject();
  void ScheduleCloseRetry();
  enum class TSendKind { Notification, NotifyAll, Mail };
  // Starts a send with a success callback (taking the line to log) and an error callback.
  using TSendStart =
      std::function<void(std::function<void(const QString& successLine)>, TZtNotifyError)>;
  bool SendAndWait(TSendKind kind, const TSendStart& start);
  void SendFailed(TSendKind kind, const QString& text);
  TZtCloudQueryResult QueryAndWait(
      const std::function<void(std::function<void(const QString&, const QString&)>,
                               std::function<void(const QString&)>)>& start,
      const QString& presetJson, const char* timeoutText, const char* emptyErrorText);

  TProjectRunnerServices FServices;
  std::unique_ptr<TZtSessionManager> FManager;
  bool FRunning = false;
  TProjectRunnerLog FOnLog;
  TProjectRunnerNotify FOnOpened;
  bool FOpenNotified = false;
  TProjectRunnerNotify FOnConsoleReveal;
  QString FCurrentFirmGuid;
  QString FCurrentProjectGuid;
  QString FCurrentProjectName;
  QString FLastNotificationError;
  bool FCloseRetryScheduled = false;
  // Queued work and late web answers hold this weakly, so none of them reaches a freed runner.
  std::shared_ptr<TProjectRunner*> FAlive;
  std::unique_ptr<QObject> FRetryContext;
};

// The process-wide runner, created on first use.
TProjectRunner& ProjectRunner();

}  // namespace zt
