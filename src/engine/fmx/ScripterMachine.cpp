#include "engine/fmx/ScripterMachine.h"

#include "engine/scripter/Scripter.h"
#include "platform/ui/Dialogs.h"

#include <QCoreApplication>
#include <QThread>

namespace zt {

ZT_DEFINE_CLASS(TScripterMachine, TvxVirtualMachine)

TScripterMachine::TScripterMachine(IvxMachineUnit* unit) : TvxVirtualMachine(unit) {}

TScripterMachine::~TScripterMachine() = default;

void TScripterMachine::ShowMessage(const QString& message) {
  zt::ShowMessage(message);
}

bool TScripterMachine::InputQuery(const QString& caption, const QString& prompt, QString& value) {
  return zt::InputQuery(caption, prompt, value);
}

void TScripterMachine::WaitWhilePaused() {
  TApplication& application = Application();
  if (++FHooking == 1) {
    FOldOnException = application.OnException;
    application.OnException = [this](TObject*, Exception* e) { CaptureException(e); };
  }
  struct TLeave {
    TScripterMachine& Machine;
    TApplication& Application;
    ~TLeave() {
      if (--Machine.FHooking == 0) Application.OnException = std::move(Machine.FOldOnException);
    }
  } leave{*this, application};

  TvxCustomScripter* scripter = Scripter();
  if (scripter) scripter->DoSingleDebugHook(this);
  do {
    if (!(scripter && scripter->DoDebugHook())) PumpOneMessage();
  } while (!WaitIsOver());
  if (FExceptionRaised) {
    const std::unique_ptr<Exception> captured = std::move(FExceptionRaised);
    captured->Raise();
  }
}

bool TScripterMachine::WaitIsOver() const {
  return PauseWaitOver() || FExceptionRaised != nullptr;
}

// Handles what is waiting, or sleeps until something arrives. Only the main thread's loop is
// pumped; elsewhere the wait spins until another thread ends the pause.
void TScripterMachine::PumpOneMessage() {
  QCoreApplication* application = QCoreApplication::instance();
  if (!application || QThread::currentThread() != application->thread()) return;
  QCoreApplication::processEvents(QEventLoop::WaitForMoreEvents);
}

// The reported exception stays the application's; the script gets a copy of it.
void TScripterMachine::CaptureException(Exception* e) {
  if (e) FExceptionRaised = e->Clone();
}

}  // namespace zt
