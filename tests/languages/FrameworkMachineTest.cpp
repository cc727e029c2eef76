/*
 * Tests how a script that was suspended inside a host routine continues, either by a plain resume
 * or with a host exception raised in it. The fixture registers two routines on the scripter: one
 * pauses the machine and queues a zero-delay timer, the other collects texts in Reported. The
 * timer callback hands the machine to the test's WhilePaused, which decides how the script goes
 * on. Each test therefore sets WhilePaused before Run, expects Run to return an empty text, and
 * then compares Reported.
 */
#include "engine/fmx/ScripterMachine.h"
#include "engine/values/ScriptValues.h"
#include "languages/ScriptInstanceHost.h"
#include "platform/ui/Application.h"

#include <gtest/gtest.h>
#include <QTimer>

namespace zt::test {
namespace {

// A script that pauses itself through a host routine while the application keeps running.
struct TPausingScript : TScriptInstanceHost {
  QStringList Reported;
  // Has to be set before a script calls PauseHere: invoking an empty std::function throws
  // std::bad_function_call from the timer callback.
  std::function<void(TvxVirtualMachine*)> WhilePaused;

  TPausingScript() {
    Scripter.DefineMethod(QStringLiteral("PauseHere"), 0, TvxTypeKind::tkNone, nullptr,
                          TMachineProc::Of<&TPausingScript::PauseHere>(this));
    Scripter.DefineMethod(QStringLiteral("Report"), 1, TvxTypeKind::tkNone, nullptr,
                          TMachineProc::Of<&TPausingScript::Report>(this));
  }
  void PauseHere(TvxVirtualMachine* machine) {
    machine->SetPaused(true);
    // The callback runs only once control is back in an event loop, so it finds the machine
    // already paused and this routine already left.
    QTimer::singleShot(0, [this, machine] { WhilePaused(machine); });
  }
  void Report(TvxVirtualMachine* machine) { Reported << VariantToString(machine->GetInputArg(0)); }
};

TEST_F(TPausingScript, AnExceptionOfAHandlerWhileTheScriptIsPausedIsRaisedInTheScript) {
  int applicationHandled = 0;
  // Counts exceptions that reach the application's own handler; zero at the end shows that the
  // script took the exception instead.
  Application().OnException = [&](TObject*, Exception*) { ++applicationHandled; };
  WhilePaused = [](TvxVirtualMachine* machine) {
    machine->SetPaused(false);
    Application().HandleException(std::make_exception_ptr(
        EConvertError(QStringLiteral("'abc' is not a valid integer value"))));
  };
  TvxScript* main =
      AddUnit(QStringLiteral("Main"), QStringLiteral("begin\n"
                                                     "  try\n"
                                                     "    PauseHere;\n"
                                                     "    Report('went on');\n"
                                                     "  except\n"
                                                     "    Report(LastExceptionClassName);\n"
                                                     "    Report(LastExceptionMessage);\n"
                                                     "  end;\n"
                                                     "end."));
  ASSERT_NE(dynamic_cast<TScripterMachine*>(main->VirtualMachine()), nullptr);
  EXPECT_EQ(Run(main).toStdString(), "");
  // The handler holds a reference to the local counter, so it is removed before that local goes
  // out of scope.
  Application().OnException = nullptr;
  // 'went on' is absent: the exception surfaces at the PauseHere call, so the rest of the try
  // block is skipped and the except part reports class and message.
  EXPECT_EQ(Reported, (QStringList{QStringLiteral("EConvertError"),
                                   QStringLiteral("'abc' is not a valid integer value")}));
  EXPECT_EQ(applicationHandled, 0);
}

TEST_F(TPausingScript, APausedScriptGoesOnWhenResumed) {
  WhilePaused = [](TvxVirtualMachine* machine) { machine->SetPaused(false); };
  TvxScript* main = AddUnit(QStringLiteral("Main"),
                            QStringLiteral("begin\n  PauseHere;\n  Report('went on');\nend."));
  EXPECT_EQ(Run(main).toStdString(), "");
  EXPECT_EQ(Reported, QStringList{QStringLiteral("went on")});
}

}  // namespace
}  // namespace zt::test
