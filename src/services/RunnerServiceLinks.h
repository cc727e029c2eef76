#pragma once

namespace zt {

// Connects the project runner to the services above it: the notification service for the
// scripts' send and read routines, and the reader of legacy form parameters for opening legacy
// forms. The program calls it once at start, before any project opens.
void InstallRunnerServiceLinks();

}  // namespace zt
