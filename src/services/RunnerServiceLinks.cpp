/*
 * Fills in the hooks through which the runner reaches notification routines and legacy form
 * parameters, so the runner needs no direct dependency on these services.
 */
#include "services/RunnerServiceLinks.h"

#include "runtime/RunnerHostServices.h"
#include "runtime/SystemGlobalsHooks.h"
#include "services/LegacyDataAccess.h"
#include "services/NotificationService.h"

namespace zt {

void InstallRunnerServiceLinks() {
  TZtNotificationCalls calls;
  calls.SendToUser = &TNotificationService::SendToUser;
  calls.SendToAllWithoutUsers = &TNotificationService::SendToAllWithoutUsers;
  calls.GetNotifications = &TNotificationService::GetNotifications;
  InstallNotificationCalls(std::move(calls));
  InstallLegacyFormParamsReader(
      [](const TOpenFormParams* params, std::int32_t& formTemplate, QString& customFormName) {
        // False means there was nothing to read; both output arguments are then left unchanged.
        if (!params) return false;
        formTemplate = static_cast<std::int32_t>(params->FOpenFormTemplate);
        customFormName = params->FCustomFormName;
        return true;
      });
}

}  // namespace zt
