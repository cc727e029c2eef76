/*
 * Fills the runner's set of notification calls with static functions of TNotificationService and
 * hands it over, so each call goes straight to the service.
 */
#include "services/NotificationRunnerLink.h"

#include "runtime/RunnerHostServices.h"
#include "services/NotificationService.h"

namespace zt {

void InstallRunnerNotificationCalls() {
  TZtNotificationCalls calls;
  calls.SendToUser = &TNotificationService::SendToUser;
  calls.SendToAllWithoutUsers = &TNotificationService::SendToAllWithoutUsers;
  calls.GetNotifications = &TNotificationService::GetNotifications;
  InstallNotificationCalls(std::move(calls));
}

}  // namespace zt
