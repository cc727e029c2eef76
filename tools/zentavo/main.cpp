#include "DemoAutopilot.h"
#include "shell/ProgramEntry.h"

#include <QDebug>
#include <QDir>
#include <QTemporaryDir>
#include <cstdio>
#include <exception>

namespace {

// The demo's autopilot (ZENTAVO_DEMO_AUTOPILOT=1) with its picture folder (ZENTAVO_DEMO_SHOTS,
// else a new temporary folder that is kept and printed).
std::function<void(zt::TFrmMain&)> AutopilotFromEnvironment() {
  if (qgetenv("ZENTAVO_DEMO_AUTOPILOT") != "1") return {};
  QString folder = QString::fromLocal8Bit(qgetenv("ZENTAVO_DEMO_SHOTS"));
  if (folder.isEmpty()) {
    QTemporaryDir temporary(QDir::temp().filePath(QStringLiteral("zentavo-demo-XXXXXX")));
    temporary.setAutoRemove(false);
    folder = temporary.path();
  }
  std::printf("autopilot: pictures go to %s\n", qPrintable(folder));
  std::fflush(stdout);
  return [folder](zt::TFrmMain& window) { zt::StartDemoAutopilot(window, folder); };
}

}  // namespace

int main(int argc, char** argv) {
  // The last chance: whatever escapes start-up or the loop's end is reported and ends the process.
  try {
    return zt::RunProgram(argc, argv, AutopilotFromEnvironment());
  } catch (const std::exception& e) {
    qCritical().noquote() << "zentavo:" << e.what();
  } catch (...) {
    qCritical().noquote() << "zentavo: unknown error";
  }
  return 1;
}
