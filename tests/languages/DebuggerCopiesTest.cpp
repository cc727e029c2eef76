#include "engine/compiler/Script.h"
#include "engine/debugger/Breakpoints.h"
#include "engine/debugger/DebugWatches.h"
#include "engine/fmx/ScripterInit.h"
#include "engine/machine/VirtualMachine.h"
#include "engine/objects/ScriptBaseObject.h"
#include "engine/scripter/Scripter.h"
#include "engine/values/ScriptValues.h"
#include "languages/LanguageFactory.h"
#include "platform/rtl/Exception.h"

#include <gtest/gtest.h>

namespace zt {
namespace {

// Objects of a script class run in copies of the declaring unit; the framework machine waits in
// its own pause loop, which the host's debug hook drives here.
class DebuggerCopiesTest : public ::testing::Test {
 protected:
  struct TFrameworkScope {
    TFrameworkScope() { InitializeScripterFramework(); }
    ~TFrameworkScope() { FinalizeScripterFramework(); }
  } Framework;
  TvxCustomScripter Scripter;
  TvxScript* Declaring = nullptr;
  TvxScript* Main = nullptr;
  QStringList Printed;
  QStringList Watched;
  int Stops = 0;

  DebuggerCopiesTest() {
    Scripter.DefineMethod(QStringLiteral("Print"), 1, TvxTypeKind::tkNone, nullptr,
                          TMachineProc::Of<&DebuggerCopiesTest::Print>(this));
    Scripter.OnBreakpointStop = [this](TObject*) { ++Stops; };
    Declaring = AddUnit(QStringLiteral("Counter"), {"// {$CLASS Counter}",    // 1
                                                    "var Count;",             // 2
                                                    "procedure Bump;",        // 3
                                                    "begin",                  // 4
                                                    "  Count := Count + 1;",  // 5
                                                    "  Print(Count);",        // 6
                                                    "end;",                   // 7
                                                    "function Twice(N);",     // 8
                                                    "begin",                  // 9
                                                    "  Result := N * 2;",     // 10
                                                    "end;",                   // 11
                                                    "begin",                  // 12
                                                    "  Count := 10;",         // 13
                                                    "end."});
    Scripter.DefineMethod(QStringLiteral("Keep"), 1, TvxTypeKind::tkNone, nullptr,
                          TMachineProc::Of<&DebuggerCopiesTest::Keep>(this));
    Scripter.DefineMethod(QStringLiteral("Arm"), 0, TvxTypeKind::tkNone, nullptr,
                          TMachineProc::Of<&DebuggerCopiesTest::Arm>(this));
    Main = AddUnit(QStringLiteral("Main"),
                   {"begin", "  Keep(TCounter.Create);", "  Keep(TCounter.Create);", "end."});
  }
  TvxScript* AddUnit(const QString& name, const QStringList& lines) {
    TvxScript* unit = Scripter.AddScript(CreateLanguageUnit(QStringLiteral("pascal"), &Scripter));
    unit->UnitName = name;
    unit->SetSourceCode(lines);
    return unit;
  }
  void Print(TvxVirtualMachine* machine) { Printed << VariantToString(machine->GetInputArg(0)); }
  void Keep(TvxVirtualMachine* machine) { Kept.push_back(machine->GetInputArgAsObject(0)); }
  // What a debugger's user does while the script runs: a break on the method's Print line.
  void Arm(TvxVirtualMachine*) { Declaring->Breaks().ToggleBreak(6); }
  // Makes two objects, then bumps the first, the second and the first again.
  void Run() {
    Declaring->Compile();
    Main->Compile();
    Scripter.SetCurrentScript(Main);
    Scripter.Execute();
    ASSERT_EQ(Kept.size(), 2u);
    for (const std::size_t i : {0u, 1u, 0u})
      AsScriptBasedObject(Kept[i])->GetRunScript()->VirtualMachine()->ExecuteSubroutine(
          QStringLiteral("Bump"));
  }
  std::vector<TObject*> Kept;
};

TEST_F(DebuggerCopiesTest, LineBreaksOfTheDeclaringUnitStopEveryObjectsCopy) {
  Declaring->Breaks().ToggleBreak(6);
  Scripter.OnDebugHook = [this](TObject*) {
    // The paused unit is a copy; a host watch there sees the object's own variable.
    TvxScripterWatch* watch = Scripter.Watches().Add();
    watch->SetExpression(QStringLiteral("Count * 100"));
    watch->Evaluate();
    Watched << (watch->WatchStatus == wsEvaluated ? VariantToString(watch->LastResult())
                                                  : QStringLiteral("?"));
    Scripter.Watches().Delete(watch);
    Scripter.SetPaused(false);
  };
  Run();
  EXPECT_EQ(Printed, QStringList({"11", "11", "12"}));
  EXPECT_EQ(Stops, 3);
  EXPECT_EQ(Watched, QStringList({"1100", "1100", "1200"}));
  // Toggled off in the declaring unit, the break leaves the copies too.
  Declaring->Breaks().ToggleBreak(6);
  for (TvxScript* copy : Declaring->DerivedScripts())
    EXPECT_EQ(copy->VirtualMachine()->BreakPoints().Count(), 0);
}

// The class's code never names "Self": a watch in the paused copy still finds it, the object the
// copy runs for, and the copy's own fields after it.
TEST_F(DebuggerCopiesTest, AWatchInAnObjectsCopySeesItsObjectAsSelf) {
  Declaring->Breaks().ToggleBreak(6);
  std::vector<TObject*> selves;
  auto evaluate = [this](const QString& expression) {
    TvxScripterWatch* watch = Scripter.Watches().Add();
    watch->SetExpression(expression);
    watch->Evaluate();
    const Variant result = watch->WatchStatus == wsEvaluated ? watch->LastResult() : Variant();
    Scripter.Watches().Delete(watch);
    return result;
  };
  Scripter.OnDebugHook = [&](TObject*) {
    selves.push_back(VariantToObject(evaluate(QStringLiteral("Self"))));
    Watched << VariantToString(evaluate(QStringLiteral("Count * 100")));
    Scripter.SetPaused(false);
  };
  Run();
  EXPECT_EQ(Watched, QStringList({"1100", "1100", "1200"}));
  EXPECT_EQ(selves, (std::vector<TObject*>{Kept[0], Kept[1], Kept[0]}));
}

// A watch in a paused object's unit reads that object's fields and calls its class's routines:
// the unit's symbol tables, read from its class unit's until something asks for them, name the
// unit's own instructions and values.
TEST_F(DebuggerCopiesTest, WatchesInAnObjectsUnitReadItsFieldsAndCallItsClasssRoutines) {
  struct TCase {
    int Line;
    const char* Watch;
    QStringList Watched;
  };
  const TCase cases[] = {
      {6, "Twice(Count)", {"22", "22", "24"}},
      {5, "Twice(Count) + Count", {"30", "30", "33"}},
  };
  for (const TCase& c : cases) {
    SCOPED_TRACE(c.Watch);
    Kept.clear();
    Printed.clear();
    Watched.clear();
    Stops = 0;
    Declaring->Breaks().ToggleBreak(c.Line);
    Scripter.OnDebugHook = [&](TObject*) {
      TvxScripterWatch* watch = Scripter.Watches().Add();
      watch->SetExpression(QString::fromLatin1(c.Watch));
      watch->Evaluate();
      Watched << (watch->WatchStatus == wsEvaluated ? VariantToString(watch->LastResult())
                                                    : QStringLiteral("?"));
      Scripter.Watches().Delete(watch);
      Scripter.SetPaused(false);
    };
    Run();
    Declaring->Breaks().ToggleBreak(c.Line);
    EXPECT_EQ(Printed, QStringList({"11", "11", "12"}));
    EXPECT_EQ(Stops, 3);
    EXPECT_EQ(Watched, c.Watched);
  }
}

// A break set while the script runs (from a host routine, as a debugger's user sets one) stops the
// next calls the script makes of the objects' method: a call finds no break to apply until then.
TEST_F(DebuggerCopiesTest, ABreakSetWhileTheScriptRunsStopsTheMethodsItCallsAfterwards) {
  Scripter.OnDebugHook = [this](TObject*) { Scripter.SetPaused(false); };
  Main->SetSourceCode({"uses Counter;", "var a, b;", "begin", "  a := TCounter.Create;",
                       "  b := TCounter.Create;", "  a.Bump;", "  b.Bump;", "  Arm;", "  a.Bump;",
                       "  b.Bump;", "end."});
  Declaring->Compile();
  Main->Compile();
  Scripter.SetCurrentScript(Main);
  Scripter.Execute();
  EXPECT_EQ(Printed, QStringList({"11", "11", "12", "12"}));
  EXPECT_EQ(Stops, 2);
}

// The same for a call made again and again at one place of the script (a loop), whose routine
// the caller keeps from its first call there.
TEST_F(DebuggerCopiesTest, ABreakSetWhileALoopRunsStopsTheNextCallsAtTheSamePlace) {
  Scripter.OnDebugHook = [this](TObject*) { Scripter.SetPaused(false); };
  Main->SetSourceCode({"uses Counter;", "var a, i;", "begin", "  a := TCounter.Create;",
                       "  for i := 1 to 4 do", "  begin", "    a.Bump;", "    if i = 2 then Arm;",
                       "  end;", "end."});
  Declaring->Compile();
  Main->Compile();
  Scripter.SetCurrentScript(Main);
  Scripter.Execute();
  EXPECT_EQ(Printed, QStringList({"11", "12", "13", "14"}));
  EXPECT_EQ(Stops, 2);
}

}  // namespace
}  // namespace zt
