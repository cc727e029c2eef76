#pragma once

namespace zt {

// Connects the project runner's notification routines (send to a user, send to all but some,
// read the project's notifications) to the notification service. The program calls it once at
// start, before any project opens.
void InstallRunnerNotificationCalls();

}  // namespace zt
