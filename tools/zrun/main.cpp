// zrun [--screenshot FILE.png] [--seconds N] FOLDER
// Runs a project kept as a folder of units (see ProjectFolder.h) the way the program runs a
// downloaded one: the same project runner, session manager, validator, script API and system
// globals. Log and console lines go to standard output. After the run has settled (and, with
// --seconds, after N more seconds of the event loop for timers and network replies), the active
// form can be written as a PNG picture. A failed validation, compilation or run writes the
// translated error text to standard error and ends with status 1; so does a script error that
// the runtime reports in the log while events and called routines run.
// Offscreen unless QT_QPA_PLATFORM says otherwise.
#include "ProjectFolder.h"
#include "platform/rtl/Exception.h"
#include "platform/rtl/MainThreadQueue.h"
#include "platform/ui/Application.h"
#include "platform/ui/Form.h"
#include "platform/ui/WebBrowser.h"
#include "runtime/AppConfig.h"
#include "runtime/CurrentProject.h"
#include "runtime/ErrorTranslator.h"
#include "runtime/ProjectRunner.h"
#include "shell/ProgramEntry.h"
#include "shell/UpdateService.h"

#include <QEventLoop>
#include <QImage>
#include <QTimer>
#include <cstdio>
#include <cstdlib>
#include <memory>

namespace zt {

namespace {

struct TOptions {
  QString Folder;
  QString Screenshot;
  int Seconds = 0;
};

void WriteLine(std::FILE* stream, QString text) {
  text.replace(QLatin1String("\r\n"), QLatin1String("\n"));
  const QByteArray bytes = text.toUtf8();
  std::fwrite(bytes.constData(), 1, static_cast<std::size_t>(bytes.size()), stream);
  std::fputc('\n', stream);
  std::fflush(stream);
}

bool ParseOptions(const QStringList& args, TOptions& options, QString& error) {
  for (int i = 1; i < args.size(); ++i) {
    const QString& arg = args[i];
    if (arg == QLatin1String("--screenshot") && i + 1 < args.size()) {
      options.Screenshot = args[++i];
    } else if (arg == QLatin1String("--seconds") && i + 1 < args.size()) {
      bool ok = false;
      options.Seconds = args[++i].toInt(&ok);
      if (!ok || options.Seconds < 0) {
        error = QStringLiteral("--seconds takes a whole number of seconds");
        return false;
      }
    } else if (arg.startsWith(QLatin1String("--")) || !options.Folder.isEmpty()) {
      error = QStringLiteral("Unknown argument %1").arg(arg);
      return false;
    } else {
      options.Folder = arg;
    }
  }
  if (!options.Folder.isEmpty()) return true;
  error = QStringLiteral("Usage: zrun [--screenshot FILE.png] [--seconds N] FOLDER");
  return false;
}

// The text the program's error card shows for a failed open or run.
QString TranslatedError(const QString& message) {
  const QString summary = TranslateRuntimeError(message).Summary;
  return summary.isEmpty() ? message : summary;
}

// Lets the work the run left queued (shown forms, deferred deletes, queued calls) take place.
void Settle() {
  for (int pass = 0; pass < 8; ++pass) {
    QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
    QCoreApplication::processEvents(QEventLoop::AllEvents);
  }
}

TCustomForm* FormToCapture() {
  if (TCustomForm* active = Application().ActiveForm()) return active;
  const auto& forms = Application().Forms();
  for (auto it = forms.rbegin(); it != forms.rend(); ++it)
    if ((*it)->Visible()) return *it;
  return nullptr;
}

class TZRun {
 public:
  explicit TZRun(TOptions options) : FOptions(std::move(options)) {}

  int Run() {
    InstallProgramServices();
    // No dialog may wait for a click here: errors that reach the message loop end the run.
    Application().OnException = [this](TObject*, Exception* e) {
      if (e) Fail(QStringLiteral("[HATA] ") + e->ClassName() + QStringLiteral(": ") + e->Message());
    };
    SetQueuedWorkErrorHandler(
        [](std::exception_ptr error) { Application().HandleException(error); });
    TZtProject project;
    try {
      project = LoadProjectFolder(FOptions.Folder);
    } catch (const Exception& e) {
      WriteLine(stderr, e.Message());
      return 1;
    }
    Open(project);
    Settle();
    if (!FFailed && FOptions.Seconds > 0 && FRunner->IsRunning()) RunLoopFor(FOptions.Seconds);
    Settle();
    if (!FFailed && !FOptions.Screenshot.isEmpty()) Capture();
    FRunner->CloseProject();
    Settle();
    FRunner.reset();
    SetCurrentProjectProvider({});
    Settle();
    return FFailed ? 1 : 0;
  }

 private:
  void Open(const TZtProject& project) {
    TProjectRunnerServices services = DefaultProjectRunnerServices();
    services.BuildProject = [project](const QString&, const QString&, const QString&,
                                      TProjectBuildSuccess onSuccess,
                                      TProjectParamError) { onSuccess(project); };
    // A development run files no crash reports.
    services.CaptureScriptError = nullptr;
    FRunner = std::make_unique<TProjectRunner>(std::move(services));
    SetCurrentProjectProvider([runner = FRunner.get()] {
      return TCurrentProject{runner->CurrentFirmGuid(), runner->CurrentProjectGuid(),
                             runner->CurrentProjectName()};
    });
    FRunner->OnClosed = [this] { FLoop.quit(); };
    FRunner->OpenProject(
        project.FirmGuid, project.Guid, project.Name, 0,
        [this](const QString& line) { Logged(line); }, nullptr,
        [this](const QString& message) { Fail(message); }, nullptr);
  }

  // The runtime reports a script error inside an event or a called routine only in the log; here
  // it fails the run like any other.
  void Logged(const QString& line) {
    WriteLine(stdout, line);
    if (line.startsWith(QLatin1String("[Runtime] Error")) ||
        line.startsWith(QLatin1String("[Runtime] HATA")))
      Fail(line);
  }

  void RunLoopFor(int seconds) {
    QTimer::singleShot(seconds * 1000, &FLoop, [this] { FLoop.quit(); });
    FLoop.exec();
  }

  void Capture() {
    TCustomForm* form = FormToCapture();
    if (!form) {
      WriteLine(stderr, QStringLiteral("No form is open to capture"));
      FFailed = true;
      return;
    }
    if (!form->RenderToImage().save(FOptions.Screenshot, "PNG")) {
      WriteLine(stderr, QStringLiteral("Cannot write %1").arg(FOptions.Screenshot));
      FFailed = true;
    }
  }

  void Fail(const QString& message) {
    WriteLine(stderr, TranslatedError(message));
    FFailed = true;
    FLoop.quit();
  }

  TOptions FOptions;
  std::unique_ptr<TProjectRunner> FRunner;
  QEventLoop FLoop;
  bool FFailed = false;
};

}  // namespace

}  // namespace zt

int main(int argc, char** argv) {
  if (!qEnvironmentVariableIsSet("QT_QPA_PLATFORM")) qputenv("QT_QPA_PLATFORM", "offscreen");
  zt::SetAppVersion(QString::fromLatin1(zt::AppVersionText));
  zt::PrepareWebEngineBeforeApplication();
  zt::TQtApplication app(argc, argv);
  zt::TOptions options;
  QString error;
  if (!zt::ParseOptions(app.arguments(), options, error)) {
    zt::WriteLine(stderr, error);
    return 2;
  }
  try {
    return zt::TZRun(std::move(options)).Run();
  } catch (const std::exception& e) {
    zt::WriteLine(stderr, zt::TranslatedError(QString::fromUtf8(e.what())));
  }
  return 1;
}
