/*
 * Holds the callbacks that join the script routines to the project runner. The nine hooks are
 * plain globals, called directly by their users, while the identity calls and the form parameter
 * reader are kept private and reached through functions that test them for being empty. Nothing
 * here takes a lock.
 */
#include "runtime/SystemGlobalsHooks.h"

#include <utility>

namespace zt {

TZtCloudQueryHook OnCloudQuery;
TZtCloudPostHook OnCloudPost;
TZtCloudSqlSelectHook OnCloudSqlSelect;
TZtProjectUserDataHook OnProjectUserData;
TZtGetNotificationsHook OnGetNotifications;
TZtOpenLegacyFormHook OnOpenLegacyForm;
TZtSaveProjectAsHook OnSaveProjectAs;
TZtReloadFormDataHook OnReloadFormData;
TZtSendMailNoReplayHook OnSendMailNoReplay;

namespace {

// A function-local static is built on first use, so installing works even during another file's
// static initialization.
TZtSystemGlobalsIdentity& IdentityCalls() {
  static TZtSystemGlobalsIdentity calls;
  return calls;
}

TZtLegacyFormParamsReader& FormParamsReader() {
  static TZtLegacyFormParamsReader reader;
  return reader;
}

}  // namespace

// The identity calls and the form parameter reader stay installed.
void ClearSystemGlobalsHooks() {
  OnCloudQuery = nullptr;
  OnCloudPost = nullptr;
  OnCloudSqlSelect = nullptr;
  OnProjectUserData = nullptr;
  OnGetNotifications = nullptr;
  OnOpenLegacyForm = nullptr;
  OnSaveProjectAs = nullptr;
  OnReloadFormData = nullptr;
  OnSendMailNoReplay = nullptr;
}

void InstallSystemGlobalsIdentity(TZtSystemGlobalsIdentity calls) {
  // Replaces all three calls together; a member left empty turns its forwarder into a no-op.
  IdentityCalls() = std::move(calls);
}

void SystemGlobalsSetProjectIdentity(const QString& firmGuid, const QString& projectGuid,
                                     const QString& projectName) {
  if (const auto& call = IdentityCalls().SetProjectIdentity)
    call(firmGuid, projectGuid, projectName);
}

void SystemGlobalsSetUserIdentity(const QString& userGuid, const QString& displayName,
                                  std::int32_t profile) {
  if (const auto& call = IdentityCalls().SetUserIdentity) call(userGuid, displayName, profile);
}

void SystemGlobalsResetProjectState() {
  if (const auto& call = IdentityCalls().ResetProjectState) call();
}

void InstallLegacyFormParamsReader(TZtLegacyFormParamsReader reader) {
  FormParamsReader() = std::move(reader);
}

bool ReadLegacyFormParams(const TOpenFormParams* params, std::int32_t& formTemplate,
                          QString& customFormName) {
  const auto& reader = FormParamsReader();
  // Null parameters or a missing reader give false with both outputs untouched; calling an empty
  // std::function would throw.
  return params && reader && reader(params, formTemplate, customFormName);
}

}  // namespace zt
