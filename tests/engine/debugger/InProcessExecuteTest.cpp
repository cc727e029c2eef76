/*
 * Runs a piece of script text inside a routine that is already executing and checks its effect on
 * that routine's variables, the globals and the list of units. The script in kSource calls the
 * host routine Evaluate halfway through f, and Evaluate passes the current Text to
 * InProcessExecute. Text must therefore be set before Run.
 */
#include "engine/machine/VirtualMachine.h"
#include "engine/support/TinyScriptFixture.h"
#include "engine/values/EngineErrors.h"

namespace zt {
namespace {

using test::TinyScriptFixture;

// A host routine that runs a text inside the script routine that called it and records how it
// ended.
struct TEvaluator {
  static inline TvxCustomScripter* Scripter = nullptr;
  static inline QString Text;
  static inline QString Error;
  static inline int UnitsDuringRun = 0;
  static void Evaluate(TvxVirtualMachine*) {
    // The error is caught here so that the interrupted routine goes on and its result can still be
    // checked.
    try {
      Scripter->InProcessExecute(Text);
    } catch (const Exception& e) {
      Error = e.Message();
    }
    UnitsDuringRun = Scripter->ScriptCount();
  }
};

class InProcessExecuteTest : public TinyScriptFixture {
 protected:
  InProcessExecuteTest() {
    Scripter->DefineMethod("Evaluate", 0, TvxTypeKind::tkNone, nullptr,
                           TMachineProc::Function<&TEvaluator::Evaluate>());
    TEvaluator::Scripter = Scripter.get();
    // Error is static and would otherwise keep the message of an earlier test.
    TEvaluator::Error.clear();
  }

  static constexpr const char* kSource =
      "global g;\n"
      "func f(a) begin var x; x := a + 1; Evaluate(); return x end\n"
      "main begin g := 0; return f(4) * 1000 + g end";
};

TEST_F(InProcessExecuteTest, TextSeesAndChangesTheRunningRoutinesVariablesAndTheGlobals) {
  TEvaluator::Text = "main begin g := a * x; x := 7 end";
  // In f(4), x is 5 when the text runs, so g becomes 4 * 5 = 20 and x becomes 7. The result is 7 *
  // 1000 + 20.
  EXPECT_EQ(Run(kSource).AsInteger(), 7020) << TEvaluator::Error.toStdString();
  EXPECT_TRUE(TEvaluator::Error.isEmpty()) << TEvaluator::Error.toStdString();
  // The temporary unit is gone once the text has run.
  EXPECT_EQ(TEvaluator::UnitsDuringRun, 2);
  EXPECT_EQ(Scripter->ScriptCount(), 2);
}

TEST_F(InProcessExecuteTest, TextWithNewLocalsLeavesTheInterruptedFrameIntact) {
  TEvaluator::Text = "main begin var t; var u; t := x + 100; u := t * 2; g := u end";
  // The text computes t = 5 + 100 and u = 210 in locals of its own. The 5000 shows that x kept its
  // value beside them.
  EXPECT_EQ(Run(kSource).AsInteger(), 5000 + 210);
  EXPECT_TRUE(TEvaluator::Error.isEmpty()) << TEvaluator::Error.toStdString();
}

TEST_F(InProcessExecuteTest, FaultyTextFailsWithoutCompileEventAndLeavesNoUnitBehind) {
  int compileEvents = 0;
  Scripter->OnCompileError = [&](TObject*, QString&, int, int, bool&) { ++compileEvents; };
  TEvaluator::Text = "main begin x := end";
  // The text does not compile, so x stays 5 and g stays 0.
  EXPECT_EQ(Run(kSource).AsInteger(), 5000);
  EXPECT_FALSE(TEvaluator::Error.isEmpty());
  EXPECT_EQ(compileEvents, 0);
  EXPECT_EQ(TEvaluator::UnitsDuringRun, 2);
}

TEST_F(InProcessExecuteTest, RefusedWhenTheMachineIsNotRunning) {
  // The run has finished by the time InProcessExecute is called, so there is no frame to work in.
  Run(kSource);
  try {
    Scripter->InProcessExecute("main begin g := 1 end");
    FAIL() << "no error";
  } catch (const EvxInternalError& e) {
    EXPECT_EQ(e.Message(), "INTERNAL ERROR\r\nScript is not running for debug");
  }
  EXPECT_EQ(Scripter->ScriptCount(), 2);
}

TEST_F(InProcessExecuteTest, WithoutCurrentUnitNothingRuns) {
  // Without a current unit the call returns false; it does not throw as it does for an idle
  // machine.
  Scripter->SetCurrentScript(nullptr);
  EXPECT_FALSE(Scripter->InProcessExecute("main begin end"));
}

}  // namespace
}  // namespace zt
