#pragma once

namespace zt {

// Enters "General" (loaded by every host component's default libraries), "_DLL_" (the external
// routines scripts declare, with the bridge that calls them) and "Math" (loaded when
// a uses entry names it) into the process's library list; runs once, later calls do nothing.
void RegisterStandardLibraries();

}  // namespace zt
