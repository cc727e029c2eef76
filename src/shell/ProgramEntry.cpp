#include "shell/ProgramEntry.h"

#include "api/ScriptRegistry.h"
#include "platform/rtl/MainThreadQueue.h"
#include "platform/ui/Application.h"
#include "platform/ui/WebBrowser.h"
#include "runtime/AppConfig.h"
#include "runtime/UiText.h"
#include "services/RunnerServiceLinks.h"
#include "shell/GlobalExceptionHandler.h"
#include "shell/MainForm.h"
#include "shell/UpdateService.h"

#include <QCoreApplication>
#include <QLibraryInfo>
#include <QTranslator>
#include <memory>

namespace zt {

void InstallProgramServices() {
  InstallRunnerServiceLinks();
  InstallScriptApi();  // also the system globals' per-project identity calls
}

void InstallInterfaceLanguage() {
  static const QString kShellLanguage = QStringLiteral("tr");
  FixUiLanguage(kShellLanguage);
  static QTranslator* installed = nullptr;
  if (installed || !QCoreApplication::instance()) return;
  auto translator = std::make_unique<QTranslator>();
  if (!translator->load(QStringLiteral("qtbase_") + kShellLanguage,
                        QLibraryInfo::path(QLibraryInfo::TranslationsPath)))
    return;
  installed = translator.release();  // lives as long as the process
  QCoreApplication::installTranslator(installed);
}

void InstallExceptionHandler() {
  Application().OnException = &TGlobalExceptionHandler::Handle;
  // Work queued to the main thread runs outside any event handler; its exceptions take the same
  // road as the handlers' so that none is lost in the log.
  SetQueuedWorkErrorHandler([](std::exception_ptr error) { Application().HandleException(error); });
}

int RunProgram(int argc, char** argv, const std::function<void(TFrmMain&)>& onStarted) {
  SetAppVersion(QString::fromLatin1(AppVersionText));
  // Our canvas always paints through QPainter: there is no renderer to choose before the
  // application object exists.
  PrepareWebEngineBeforeApplication();
  TQtApplication app(argc, argv);
  InstallInterfaceLanguage();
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
