#pragma once

#include <QString>
#include <cstdint>
#include <functional>

namespace zt {

// The channel between the system globals' script routines (API layer) and the project runner
// (runtime layer): the runner fills these hooks when a project opens, the script routines call
// them. An empty hook means "not connected"; callers test before calling.

class TOpenFormParams;  // legacy form parameters, defined by the legacy data access services

// Result of the cloud, project-user-data and notification-list hooks.
struct TZtCloudQueryResult {
  bool Success = false;
  QString Json;
  QString ErrorMessage;
  QString ResultGuid;
};

using TZtCloudQueryHook = std::function<TZtCloudQueryResult(
    std::int32_t dataSource, const QString& filterGuid, const QString& filterText)>;
using TZtCloudPostHook =
    std::function<TZtCloudQueryResult(std::int32_t dataSource, const QString& jsonText)>;
using TZtCloudSqlSelectHook = std::function<TZtCloudQueryResult(const QString& queryText)>;
using TZtProjectUserDataHook = std::function<TZtCloudQueryResult(const QString& dataId)>;
using TZtGetNotificationsHook =
    std::function<TZtCloudQueryResult(const QString& filterGuid, const QString& filterText)>;
using TZtOpenLegacyFormHook = std::function<std::int32_t(const TOpenFormParams* params)>;
using TZtSaveProjectAsHook = std::function<void(const QString& fileName)>;
using TZtReloadFormDataHook = std::function<void()>;
using TZtSendMailNoReplayHook =
    std::function<bool(const QString& subject, const QString& bodyText, const QString& recipients)>;

extern TZtCloudQueryHook OnCloudQuery;
extern TZtCloudPostHook OnCloudPost;
extern TZtCloudSqlSelectHook OnCloudSqlSelect;
extern TZtProjectUserDataHook OnProjectUserData;
extern TZtGetNotificationsHook OnGetNotifications;
extern TZtOpenLegacyFormHook OnOpenLegacyForm;
extern TZtSaveProjectAsHook OnSaveProjectAs;
extern TZtReloadFormDataHook OnReloadFormData;
extern TZtSendMailNoReplayHook OnSendMailNoReplay;

// Empties all nine hooks (program end, tests).
void ClearSystemGlobalsHooks();

// The per-project state of the system globals lives in the API layer; the session manager reaches
// it through these three calls, which the API layer installs. While nothing is installed the calls
// do nothing, as the system globals themselves do before their global object exists.
struct TZtSystemGlobalsIdentity {
  std::function<void(const QString& firmGuid, const QString& projectGuid,
                     const QString& projectName)>
      SetProjectIdentity;
  std::function<void(const QString& userGuid, const QString& displayName, std::int32_t profile)>
      SetUserIdentity;
  std::function<void()> ResetProjectState;
};

void InstallSystemGlobalsIdentity(TZtSystemGlobalsIdentity calls);
void SystemGlobalsSetProjectIdentity(const QString& firmGuid, const QString& projectGuid,
                                     const QString& projectName);
void SystemGlobalsSetUserIdentity(const QString& userGuid, const QString& displayName,
                                  std::int32_t profile);
void SystemGlobalsResetProjectState();

// Reads the two values the runner needs from legacy form parameters (their class lives above the
// runtime). Installed by the layer that defines the class; returns false for parameters it cannot
// read.
using TZtLegacyFormParamsReader = std::function<bool(
    const TOpenFormParams* params, std::int32_t& formTemplate, QString& customFormName)>;
void InstallLegacyFormParamsReader(TZtLegacyFormParamsReader reader);
bool ReadLegacyFormParams(const TOpenFormParams* params, std::int32_t& formTemplate,
                          QString& customFormName);

}  // namespace zt
