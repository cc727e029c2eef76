#pragma once

class QProcess;

namespace zt {

// The programs that scripts start and wait for (the Python interpreter). Closing a project ends
// them: a script waiting for one that never ends would otherwise keep its project open for ever.
// Main thread only.

// Keeps `process` on the list while it lives.
class TChildProcessScope {
 public:
  explicit TChildProcessScope(QProcess* process);
  ~TChildProcessScope();
  TChildProcessScope(const TChildProcessScope&) = delete;
  TChildProcessScope& operator=(const TChildProcessScope&) = delete;

 private:
  QProcess* FProcess;
};

// Kills every listed program that still runs; whoever waits for one sees it end.
void EndChildProcesses();
int ChildProcessCount();

// Waits until the program ends. With an application the window goes on painting and taking input
// meanwhile (a program may run as long as its script wants), and when the application quits the
// program is ended; without one (a headless run) it simply waits.
void WaitForChildProcess(QProcess& process);

}  // namespace zt
