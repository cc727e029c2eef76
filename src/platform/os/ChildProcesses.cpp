/*
 * Keeps a process-wide list of child programs being waited for, so that they can all be killed at
 * once. WaitForChildProcess lists its process through a scope object and runs a nested event loop;
 * EndChildProcesses, called from inside that loop, kills the program, whose finished signal then
 * ends the wait.
 */
#include "platform/os/ChildProcesses.h"

#include <QCoreApplication>
#include <QEventLoop>
#include <QProcess>
#include <algorithm>
#include <vector>

namespace zt {

namespace {

std::vector<QProcess*>& Children() {
  static std::vector<QProcess*> children;
  return children;
}

constexpr int kEndWaitMs = 3000;

}  // namespace

TChildProcessScope::TChildProcessScope(QProcess* process) : FProcess(process) {
  Children().push_back(process);
}

TChildProcessScope::~TChildProcessScope() {
  auto& children = Children();
  children.erase(std::remove(children.begin(), children.end(), FProcess), children.end());
}

void EndChildProcesses() {
  // Works on a copy, so the list may change while processes are being killed.
  for (QProcess* process : std::vector<QProcess*>(Children()))
    if (process->state() != QProcess::NotRunning) process->kill();
}

int ChildProcessCount() {
  return static_cast<int>(Children().size());
}

void WaitForChildProcess(QProcess& process) {
  TChildProcessScope scope(&process);
  if (!QCoreApplication::instance()) {
    process.waitForFinished(-1);
    return;
  }
  // A process that has already ended emits no further finished signal, and the loop would never
  // quit.
  if (process.state() != QProcess::NotRunning) {
    QEventLoop loop;
    QObject::connect(&process, &QProcess::finished, &loop, &QEventLoop::quit);
    // A failed start emits no finished signal; other errors can leave the program running, hence
    // the state check.
    QObject::connect(&process, &QProcess::errorOccurred, &loop, [&loop, &process] {
      if (process.state() == QProcess::NotRunning) loop.quit();
    });
    loop.exec();
  }
  // The loop also ends when the application quits: the program must not outlive it.
  if (process.state() != QProcess::NotRunning) {
    process.kill();
    process.waitForFinished(kEndWaitMs);
  }
}

}  // namespace zt
