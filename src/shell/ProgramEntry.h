#pragma once

namespace zt {

// Connects the layers above the runtime to the runtime's hooks: the services the project runner
// calls, the script API registry and the system globals' per-project identity. The program calls
// it once at start, before any project opens; tests that open projects call it too. Calling it
// again installs the same hooks.
void InstallProgramServices();

// The system globals' identity calls (project, user, reset) for the session manager. The system
// globals' per-project state is not in the API layer yet; until it is, this leaves the runtime's
// calls unconnected and they do nothing, as they do before the globals exist.
void InstallSystemGlobalsIdentityLinks();

// The whole program: start-up in the fixed order (version, application object, exception
// handler, main window), then the message loop until the main window closes. Returns the exit code.
int RunProgram(int argc, char** argv);

}  // namespace zt
