#pragma once

#include "runtime/CloudDataService.h"
#include "runtime/ProjectScriptService.h"

#include <QString>
#include <chrono>
#include <functional>

namespace zt {

// The web services behind the scripts' blocking platform routines. The runner's handlers start
// one of these and wait for its answer while the main thread keeps processing its messages.

using TZtNotifySuccess = std::function<void()>;
using TZtNotifyJsonSuccess = std::function<void(const QString& json)>;
using TZtNotifyError = std::function<void(const QString& message)>;

// The notification service lives above the runtime; it installs its three calls here.
struct TZtNotificationCalls {
  std::function<void(const QString& userGuid, const QString& title, const QString& body,
                     TZtNotifySuccess onSuccess, TZtNotifyError onError)>
      SendToUser;
  std::function<void(const QString& excludedUserGuids, const QString& title, const QString& body,
                     TZtNotifySuccess onSuccess, TZtNotifyError onError)>
      SendToAllWithoutUsers;
  std::function<void(const QString& filterGuid, const QString& filterText,
                     TZtNotifyJsonSuccess onSuccess, TZtNotifyError onError)>
      GetNotifications;
};

void InstallNotificationCalls(TZtNotificationCalls calls);
const TZtNotificationCalls& InstalledNotificationCalls();

struct TZtRunnerWebCalls {
  std::function<void(const QString& firmGuid, const QString& projectGuid, const QString& moduleName,
                     const QString& paramName, TProjectParamSuccess onSuccess,
                     TProjectParamError onError)>
      FetchParam;
  std::function<void(const QString& firmGuid, const QString& projectGuid, const QString& dataId,
                     TProjectUserDataSuccess onSuccess, TProjectParamError onError)>
      FetchProjectUserData;
  std::function<void(int datasource, const QString& firmGuid, const QString& projectGuid,
                     const QString& filterGuid, const QString& filterText,
                     TCloudListSuccess onSuccess, TCloudListError onError)>
      FetchList;
  std::function<void(int datasource, const QString& firmGuid, const QString& projectGuid,
                     const QString& jsonText, TCloudSaveSuccess onSuccess, TCloudListError onError)>
      SaveData;
  std::function<void(const QString& firmGuid, const QString& projectGuid, const QString& queryText,
                     TCloudListSuccess onSuccess, TCloudListError onError)>
      ExecuteQuery;
  std::function<void(const QString& firmGuid, const QString& projectGuid, const QString& recipients,
                     const QString& subject, const QString& bodyText, TCloudListError onSuccess,
                     TCloudListError onError)>
      SendNoReplay;
  // Empty members fall back to what the notification service installed.
  TZtNotificationCalls Notifications;
};

// The project script and cloud data services of the runtime.
TZtRunnerWebCalls DefaultRunnerWebCalls();

// How long a handler waits for its answer: sending, notification reads and parameter fetches
// use the short limit, cloud data and project user data the long one.
struct TZtHostWaitLimits {
  std::chrono::milliseconds Short{20000};
  std::chrono::milliseconds Long{30000};
};

// Processes the main thread's events until `done` holds or `limit` has passed.
void WaitWhilePumping(const std::function<bool()>& done, std::chrono::milliseconds limit);

}  // namespace zt
