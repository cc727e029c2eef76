// Finally parts on the way out of errors that end runs: a depth error ("Stack overflow") and a
// halt. Each finally part runs once per unwinding, and neither can keep a script running.
#include "engine/compiler/Script.h"
#include "engine/machine/VirtualMachine.h"
#include "engine/scripter/Scripter.h"
#include "engine/values/ScriptValues.h"
#include "languages/LanguageFactory.h"
#include "platform/rtl/Exception.h"
#include "support/LargeStack.h"

#include <gtest/gtest.h>

#include <QStringList>

#include <functional>

namespace zt::test {
namespace {

// More instructions than any of these scripts needs once it unwinds as it should; the hook ends
// a run that goes beyond (the unwinding that doubled per level would go on for ages).
constexpr long kRunaway = 3000000;

struct TRun {
  QStringList Printed;
  QString Error;
  long Instructions = 0;
  int PrintedAtHalt = -1;  // lines printed when the halt was requested; -1: no halt
};

struct TPrinter {
  QStringList* Lines;
  void Print(TvxVirtualMachine* machine) { *Lines << VariantToString(machine->GetInputArg(0)); }
};

// The run itself, on the calling thread.
TRun RunCountedHere(const QString& source, long haltAfter) {
  TRun run;
  TPrinter printer{&run.Printed};
  TvxCustomScripter scripter;
  scripter.DefineMethod(QStringLiteral("Print"), 1, TvxTypeKind::tkNone, nullptr,
                        TMachineProc::Of<&TPrinter::Print>(&printer));
  TvxScript* unit = scripter.AddScript(CreateLanguageUnit(QStringLiteral("pascal"), &scripter));
  scripter.SetCurrentScript(unit);
  try {
    unit->SetSourceCode(source.split(QLatin1Char('\n')));
    unit->Compile();
    TvxVirtualMachine* machine = unit->VirtualMachine();
    machine->SetCallExecHookEvent(true);
    machine->OnExecHook = [&](TvxVirtualMachine* m) {
      ++run.Instructions;
      if (haltAfter > 0 && run.Instructions == haltAfter) {
        run.PrintedAtHalt = static_cast<int>(run.Printed.size());
        m->RequestHalt();
      }
      if (run.Instructions > kRunaway) throw Exception(QStringLiteral("runaway"));
    };
    scripter.Execute();
  } catch (const Exception& e) {
    run.Error = e.Message();
  }
  return run;
}

// Runs a VXO-Pascal script, counting its instructions; `haltAfter` > 0 requests a halt once that
// many instructions have run.
TRun RunCounted(const QString& source, long haltAfter = 0) {
  TRun run;
  OnLargeStack([&] { run = RunCountedHere(source, haltAfter); });
  return run;
}

TEST(TryFinallyUnwindingTest, EachFinallyPartRunsOnceOnTheWayOutOfADepthError) {
  // Every level of the recursion has one finally part; the depth error passes each once.
  const TRun run = RunCounted(QStringLiteral(
      "var depth, finals;\n"
      "procedure P; begin try depth := depth + 1; P; finally finals := finals + 1; end; end;\n"
      "begin depth := 0; finals := 0; try P; except Print('caught'); end;\n"
      "Print(depth = finals); Print(depth > 100); end."));
  EXPECT_EQ(run.Error, "");
  EXPECT_EQ(run.Printed, QStringList({"caught", "True", "True"}));
}

TEST(TryFinallyUnwindingTest, AFinallyPartThatRecursesEndsInBoundedTime) {
  // Each finally part starts the recursion again: unwinding it level by level with all the depth
  // left would double the work per level.
  const TRun run =
      RunCounted(QStringLiteral("procedure P; begin try P; finally P; end; end;\n"
                                "begin P; end."));
  EXPECT_TRUE(run.Error.contains(QLatin1String("Stack overflow"))) << run.Error.toStdString();
  EXPECT_LT(run.Instructions, kRunaway);
  // The script catches the error and goes on with all its depth.
  const TRun caught = RunCounted(QStringLiteral(
      "procedure P; begin try P; finally P; end; end;\n"
      "function Deep(n); begin if n = 0 then Result := 0 else Result := Deep(n - 1) + 1; end;\n"
      "begin try P; except Print('caught'); end; Print(Deep(500)); end."));
  EXPECT_EQ(caught.Error, "");
  EXPECT_EQ(caught.Printed, QStringList({"caught", "500"}));
  EXPECT_LT(caught.Instructions, kRunaway);
}

TEST(TryFinallyUnwindingTest, AHaltStopsTheRunWithoutRunningFinallyParts) {
  const char* const sources[] = {
      // Finally parts that call routines, which would recurse again after the halt.
      "procedure P; begin try P; finally Print('f'); P; end; end;\nbegin P; end.",
      // A finally part that loops.
      "var i; begin i := 0; try while true do i := i + 1; finally while true do Print('f'); end; "
      "end.",
      // The halt comes while finally parts run on the way out of an error.
      "procedure P; begin try P; finally while true do Print('f'); end; end;\nbegin P; end.",
  };
  for (const char* source : sources) {
    const TRun run = RunCounted(QString::fromLatin1(source), 2000);
    ASSERT_GE(run.PrintedAtHalt, 0) << source;
    EXPECT_LE(run.Printed.size(), run.PrintedAtHalt + 1) << source;
    EXPECT_LT(run.Instructions, kRunaway) << source;
  }
  // Except parts that start the recursion again: at the deepest levels each fails at once.
  const TRun recursing = RunCounted(
      QStringLiteral("procedure P; begin try P; except P; end; end;\nbegin P; end."), 2000);
  ASSERT_GE(recursing.PrintedAtHalt, 0);
  EXPECT_LT(recursing.Instructions, kRunaway);
  // A run that is not halted runs its finally parts as usual.
  const TRun normal = RunCounted(
      QStringLiteral("var i; begin i := 0; try i := 1; finally Print(i); end; Print('end'); end."));
  EXPECT_EQ(normal.Printed, QStringList({"1", "end"}));
}

}  // namespace
}  // namespace zt::test
