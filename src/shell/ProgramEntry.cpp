#include "shell/ProgramEntry.h"

#include "api/ScriptRegistry.h"
#include "platform/rtl/MainThreadQueue.h"
#include "platform/ui/Application.h"
#include "platform/ui/WebBrowser.h"
#include "runtime/AppConfig.h"
#include "services/RunnerServiceLinks.h"
#include "shell/GlobalExceptionHandler.h"
#include "shell/MainForm.h"
#include "shell/UpdateService.h"

#include <memory>

namespace zt {

void InstallProgramServices() {
  InstallRunnerServiceLinks();
  InstallScriptApi();  // also the system globals' per-project identity calls
}

namespace {

void InstallExceptionHandler() {
  Application().OnException = &TGlobalExceptionHandler::Handle;
  // Work queued to the main thread runs outside any event handler; its exceptions take the same
  // road as the handlers' so that none is lost in the log.
  SetQueuedWorkErrorHandler([](std::exception_ptr error) { Application().HandleException(error); });
}

}  // namespace

int RunProgram(int argc, char** argv, const std::function<void(TFrmMain&)>& onStarted) {
  SetAppVersion(QString::fromLatin1(AppVersionText));
  // Our canvas always paints through QPainter: there is no renderer to choose before the
  // application object exists.
  PrepareWebEngineBeforeApplication();
  TQtApplication app(argc, argv);
  InstallExceptionHandler();
  InstallProgramServices();
  auto mainForm = std::make_unique<TFrmMain>();
  Application().SetMainForm(mainForm.get());
  mainForm->Show();
  if (onStarted) onStarted(*mainForm);
  const int exitCode = app.exec();
  mainForm.reset();
  return exitCode;
}

}  // namespace zt
