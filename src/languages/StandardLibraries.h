#pragma once

namespace zt {

// Enters "General" (loaded by every host component's default libraries) and "Math" (loaded when
// a uses entry names it) into the process's library list; runs once, later calls do nothing.
void RegisterStandardLibraries();

}  // namespace zt
