/*
 * Runs a script routine that calls back into the host, which then has the scripter execute a
 * second text while that routine is still active. RunEvaluating sets up the scripter with the two
 * host routines, compiles and executes the source, and returns the printed values along with any
 * error the text raised. The tests check that the text sees the routine's variables and arguments,
 * follows the unit's language and can call the unit's routines.
 */
#include "engine/compiler/Script.h"
#include "engine/machine/VirtualMachine.h"
#include "engine/scripter/Scripter.h"
#include "engine/values/ScriptValues.h"
#include "languages/LanguageFactory.h"
#include "platform/rtl/Exception.h"

#include <gtest/gtest.h>

namespace zt {
namespace {

// A host routine that evaluates a text inside the script routine that called it, as a watch or
// the debugger does, and a Print that records values.
struct TEvaluatingHost {
  // Must be set before the script runs, since Evaluate uses it without a check.
  TvxCustomScripter* Scripter = nullptr;
  QString Text;
  QString Error;
  QStringList Printed;
  void Evaluate(TvxVirtualMachine*) {
    try {
      Scripter->InProcessExecute(Text);
    } catch (const Exception& e) {
      // Keeping the message here stops the exception from passing into the running machine, so the
      // script goes on after Evaluate and the test can tell a failed text from a wrong result.
      Error = e.Message();
    }
  }
  void Print(TvxVirtualMachine* machine) { Printed << VariantToString(machine->GetInputArg(0)); }
};

QStringList RunEvaluating(const QString& language, const QStringList& source, const QString& text,
                          QString* error) {
  // Declared before the scripter and so destroyed after it: the methods defined below are bound to
  // this object's address.
  TEvaluatingHost host;
  TvxCustomScripter scripter;
  host.Scripter = &scripter;
  host.Text = text;
  scripter.DefineMethod(QStringLiteral("Evaluate"), 0, TvxTypeKind::tkNone, nullptr,
                        TMachineProc::Of<&TEvaluatingHost::Evaluate>(&host));
  scripter.DefineMethod(QStringLiteral("Print"), 1, TvxTypeKind::tkNone, nullptr,
                        TMachineProc::Of<&TEvaluatingHost::Print>(&host));
  TvxScript* unit = scripter.AddScript(CreateLanguageUnit(language, &scripter));
  scripter.SetCurrentScript(unit);
  unit->SetSourceCode(source);
  unit->Compile();
  scripter.Execute();
  *error = host.Error;
  return host.Printed;
}

TEST(LanguageInProcessExecuteTest, TextRunsInTheUnitsLanguageInsideTheRunningRoutine) {
  QString error;
  const QStringList printed =
      RunEvaluating(QStringLiteral("pascal"),
                    {"procedure Work(a);", "var x;", "begin", "  x := a * 2;", "  Evaluate;",
                     "  Print(x);", "end;", "begin", "  Work(21);", "end."},
                    QStringLiteral("x := x + a;"), &error);
  EXPECT_TRUE(error.isEmpty()) << error.toStdString();
  // Work(21) sets x to 42, then the text adds the argument: 42 + 21 = 63.
  EXPECT_EQ(printed, QStringList{"63"});
}

TEST(LanguageInProcessExecuteTest, VxObjectTextUsesVxObjectSyntax) {
  QString error;
  const QStringList printed =
      RunEvaluating(QStringLiteral("vxo"),
                    {"void Work(a)", "var x;", "{", "  x = a * 2;", "  Evaluate;", "  Print(x);",
                     "}", "{", "  Work(5);", "}"},
                    QStringLiteral("x = x + 100;"), &error);
  EXPECT_TRUE(error.isEmpty()) << error.toStdString();
  // x is 10 when the text adds 100.
  EXPECT_EQ(printed, QStringList{"110"});
}

TEST(LanguageInProcessExecuteTest, TextCallsTheRoutinesOfTheRunningUnit) {
  // The text's calls reach the running unit's routines only once its code is bound; they run as
  // any call of that unit does.
  QString error;
  const QStringList printed = RunEvaluating(
      QStringLiteral("pascal"),
      {"function Twice(v);", "begin", "  Result := v * 2;", "end;", "procedure Work(a);", "var x;",
       "begin", "  x := a;", "  Evaluate;", "  Print(x);", "end;", "begin", "  Work(5);", "end."},
      QStringLiteral("x := Twice(x) + Twice(1);"), &error);
  EXPECT_TRUE(error.isEmpty()) << error.toStdString();
  // Twice(5) + Twice(1) is 10 + 2.
  EXPECT_EQ(printed, QStringList{"12"});
}

}  // namespace
}  // namespace zt
