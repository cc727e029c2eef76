#pragma once

#include <functional>

namespace zt {

class TFrmMain;

// Connects the layers above the runtime to the runtime's hooks: the services the project runner
// calls, the script API registry and the system globals' per-project identity. The program calls
// it once at start, before any project opens; tests that open projects call it too. Calling it
// again installs the same hooks.
void InstallProgramServices();

// The program's interface language. Its screens exist only in Turkish, so the runtime's bilingual
// texts (error explanations, script service errors) take their Turkish half and the framework's
// standard dialog buttons speak Turkish too: on a desktop whose locale is not Turkish they were
// English beside the Turkish screens. Needs the application object; the program calls it once at
// start, tests that look at texts call it too.
void InstallInterfaceLanguage();

// Sends every exception that escapes an event handler or queued work to the global exception
// handler (its crash report and its error card). The program calls it once at start; tests that
// look at what an escaping error shows call it too.
void InstallExceptionHandler();

// The whole program: start-up in the fixed order (version, application object, exception
// handler, main window), then the message loop until the main window closes. Returns the exit code.
// `onStarted`, when given, runs once the main window exists and is shown (the demo's autopilot).
int RunProgram(int argc, char** argv, const std::function<void(TFrmMain&)>& onStarted = {});

}  // namespace zt
