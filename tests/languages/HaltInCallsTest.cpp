// A halt made by a host routine that a script function calls, while that function and its callers
// run inside one another's loops and read each other's results back: the run ends there, no
// caller goes on with the result, and the unit runs again, whole, once the halted run is over.
#include "engine/compiler/Script.h"
#include "engine/machine/VirtualMachine.h"
#include "engine/scripter/Scripter.h"
#include "engine/values/ScriptValues.h"
#include "languages/LanguageFactory.h"
#include "platform/rtl/Exception.h"
#include "support/LargeStack.h"

#include <gtest/gtest.h>

#include <QStringList>

namespace zt::test {
namespace {

struct THost {
  QStringList Printed;
  // Whether Stop halts the run: the second run of a unit goes on past it.
  bool Halts = true;
  void Print(TvxVirtualMachine* machine) { Printed << VariantToString(machine->GetInputArg(0)); }
  void Stop(TvxVirtualMachine* machine) {
    if (Halts) machine->Halt();
  }
};

// Runs the unit twice: first with Stop halting, then with Stop doing nothing. Answers the lines
// printed by each run, joined by spaces, and "|" between the runs.
QString RunTwiceHere(const QString& source) {
  THost host;
  TvxCustomScripter scripter;
  scripter.DefineMethod(QStringLiteral("Print"), 1, TvxTypeKind::tkNone, nullptr,
                        TMachineProc::Of<&THost::Print>(&host));
  scripter.DefineMethod(QStringLiteral("Stop"), 0, TvxTypeKind::tkNone, nullptr,
                        TMachineProc::Of<&THost::Stop>(&host));
  TvxScript* unit = scripter.AddScript(CreateLanguageUnit(QStringLiteral("pascal"), &scripter));
  scripter.SetCurrentScript(unit);
  try {
    unit->SetSourceCode(source.split(QLatin1Char('\n')));
    unit->Compile();
    scripter.Execute();
    const QString first = host.Printed.join(QLatin1Char(' '));
    host.Printed.clear();
    host.Halts = false;
    scripter.Execute();
    return first + QStringLiteral("|") + host.Printed.join(QLatin1Char(' '));
  } catch (const Exception& e) {
    return QStringLiteral("error: ") + e.Message();
  }
}

QString RunTwice(const QString& source) {
  QString outcome;
  OnLargeStack([&] { outcome = RunTwiceHere(source); });
  return outcome;
}

TEST(HaltInCallsTest, AHaltInsideCallsEndsTheRunThereAndTheUnitRunsAgainWhole) {
  const struct {
    const char* Source;
    const char* Printed;
  } cases[] = {
      // The result read back as an argument (a push alone), then in a step (a sum, a store).
      {"function Inner(n); begin if n = 3 then Stop; Result := n * 2; end;\n"
       "function Outer(n); begin Result := Inner(n) + 1; end;\n"
       "var i; begin for i := 1 to 5 do Print(Outer(i)); Print('end'); end.",
       "3 5|3 5 7 9 11 end"},
      // Deep recursion whose every level reads back the level below, halted at the bottom.
      {"function Depth(n); begin if n = 0 then begin Stop; Result := 0; end\n"
       "else Result := Depth(n - 1) + 1; end;\n"
       "begin Print('start'); Print(Depth(200)); Print('end'); end.",
       "start|start 200 end"},
      // Three-argument recursion whose results are arguments of the next call (pushed alone and
      // first of a pair), halted at its hundredth leaf.
      {"var leaves;\n"
       "function Tak(x, y, z); begin\n"
       "if y < x then Result := Tak(Tak(x - 1, y, z), Tak(y - 1, z, x), Tak(z - 1, x, y))\n"
       "else begin leaves := leaves + 1; if leaves = 100 then Stop; Result := z; end; end;\n"
       "begin leaves := 0; Print(Tak(12, 8, 4)); Print(leaves); end.",
       "|5 1300"},
      // The halt inside a function called inside a try statement: no finally part runs.
      {"function Inner(n); begin Stop; Result := n; end;\n"
       "var r; begin r := 0; try r := Inner(4) + 1; finally Print(r); end; Print('end'); end.",
       "|5 end"},
  };
  for (const auto& c : cases)
    EXPECT_EQ(RunTwice(QString::fromLatin1(c.Source)).toStdString(), c.Printed) << c.Source;
}

}  // namespace
}  // namespace zt::test
