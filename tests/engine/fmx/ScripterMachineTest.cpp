#include "engine/compiler/Script.h"
#include "engine/fmx/ScripterMachine.h"
#include "engine/machine/SimplifiedCode.h"
#include "engine/scripter/Scripter.h"
#include "platform/rtl/Exception.h"
#include "platform/ui/Application.h"

#include <gtest/gtest.h>
#include <QTimer>
#include <functional>

namespace zt {
namespace {

// A paused machine of a host, with the application's own exception handler counting what
// reaches it.
struct TPausedMachine : testing::Test {
  TvxCustomScripter Scripter;
  TScripterMachine Machine{Scripter.CurrentScript()};
  TSimplifiedCode Next;
  int ApplicationHandled = 0;

  TPausedMachine() {
    Application().OnException = [this](TObject*, Exception*) { ++ApplicationHandled; };
    Machine.SetNextInstruction(&Next);
    Machine.SetPaused(true);
  }
  ~TPausedMachine() override { Application().OnException = nullptr; }

  static void Later(std::function<void()> work) { QTimer::singleShot(0, std::move(work)); }
  // What an event handler raises reaches the application's handler with its own class.
  template <class E>
  static void RaiseInHandler(E e) {
    Application().HandleException(std::make_exception_ptr(std::move(e)));
  }
};

TEST_F(TPausedMachine, TheWaitPumpsMessagesUntilTheScriptIsResumed) {
  int singleHooks = 0;
  Scripter.OnSingleDebugHook = [&](TObject*) { ++singleHooks; };
  bool handled = false;
  Later([&] { handled = true; });
  Later([&] { Machine.SetPaused(false); });
  Machine.WaitWhilePaused();
  EXPECT_TRUE(handled);
  EXPECT_FALSE(Machine.Paused());
  EXPECT_EQ(singleHooks, 1);
  EXPECT_EQ(Machine.Hooking(), 0);
}

TEST_F(TPausedMachine, ADebugHookHandlerTakesOverTheWaiting) {
  int calls = 0;
  Scripter.OnDebugHook = [&](TObject* sender) {
    EXPECT_EQ(sender, &Scripter);
    if (++calls == 3) Machine.SetPaused(false);
  };
  Machine.WaitWhilePaused();
  EXPECT_EQ(calls, 3);
}

TEST_F(TPausedMachine, TheWaitEndsWhenThereIsNothingLeftToRun) {
  Machine.SetNextInstruction(nullptr);
  // The loop handles one message before it looks at the machine again.
  Later([] {});
  Machine.WaitWhilePaused();
  EXPECT_TRUE(Machine.Paused());
}

TEST_F(TPausedMachine, AnExceptionOfAHandlerEndsTheWaitAndReachesTheScript) {
  Later([] { RaiseInHandler(EConvertError(QStringLiteral("'x' is not a valid integer value"))); });
  try {
    Machine.WaitWhilePaused();
    ADD_FAILURE() << "the captured exception was not raised";
  } catch (const EConvertError& e) {
    EXPECT_EQ(e.Message(), QStringLiteral("'x' is not a valid integer value"));
  }
  EXPECT_EQ(ApplicationHandled, 0);
  EXPECT_EQ(Machine.Hooking(), 0);
  // The application's own handler is back.
  RaiseInHandler(Exception(QStringLiteral("later")));
  EXPECT_EQ(ApplicationHandled, 1);
}

TEST_F(TPausedMachine, ANestedWaitLeavesTheCaptureToTheOutermostOne) {
  int innerDepth = 0;
  Later([&] {
    Later([&] { Machine.SetPaused(false); });
    Machine.WaitWhilePaused();
    innerDepth = Machine.Hooking();
    // Still inside the outer wait: the exception is the script's, not the application's.
    RaiseInHandler(EInvalidOperation(QStringLiteral("after the inner wait")));
  });
  EXPECT_THROW(Machine.WaitWhilePaused(), EInvalidOperation);
  EXPECT_EQ(innerDepth, 1);
  EXPECT_EQ(ApplicationHandled, 0);
  RaiseInHandler(Exception(QStringLiteral("later")));
  EXPECT_EQ(ApplicationHandled, 1);
}

}  // namespace
}  // namespace zt
