#pragma once

#include "engine/machine/VirtualMachine.h"
#include "platform/ui/Application.h"

#include <memory>

namespace zt {

class Exception;

// The machine of programs with a user interface: scripts' messages and questions are the
// framework's modal dialogs, and a paused script keeps the application's messages flowing until
// it is resumed.
class TScripterMachine : public TvxVirtualMachine {
  ZT_CLASS(TScripterMachine, TvxVirtualMachine)
 public:
  explicit TScripterMachine(IvxMachineUnit* unit);
  ~TScripterMachine() override;

  void ShowMessage(const QString& message) override;
  bool InputQuery(const QString& caption, const QString& prompt, QString& value) override;
  // Returns when the script may go on. An exception that a message handler raises meanwhile does
  // not reach the application's handler: it ends the wait and is raised again here, into the
  // script.
  void WaitWhilePaused() override;

  // Nesting depth of the wait loop.
  int Hooking() const { return FHooking; }

 private:
  void CaptureException(Exception* e);
  void PumpOneMessage();
  bool WaitIsOver() const;

  TExceptionEvent FOldOnException;
  int FHooking = 0;
  std::unique_ptr<Exception> FExceptionRaised;
};

}  // namespace zt
