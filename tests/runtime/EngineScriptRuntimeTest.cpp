/*
 * Drives the script runtime through its whole cycle and checks what scripts print, what is logged
 * and what is raised. The order is Prepare, AddUnit, Compile, then RunUnit or RunProc, and finally
 * Stop; Load covers the steps up to Compile for tests that need nothing special. Prepare also
 * fills a set of global hooks through which forms, dialogs and script routines reach the runtime,
 * and Stop empties them again. Failures take two ways: compiling and running a unit raise, while
 * unknown units and failing single routines are only logged.
 */
#include "engine/compiler/Script.h"
#include "engine/compiler/SymbolInfo.h"
#include "engine/machine/VirtualMachine.h"
#include "engine/support/NotifyEventDispatcher.h"
#include "languages/VxoPascalLanguage.h"
#include "platform/rtl/TStringList.h"
#include "platform/ui/Dialogs.h"
#include "platform/ui/Edit.h"
#include "runtime/BridgeHooks.h"
#include "runtime/LifecycleScriptForm.h"
#include "runtime/RuntimeTestSupport.h"
#include "runtime/Scripter.h"
#include "runtime/ZentavoRttiBridge.h"

#include <vector>

namespace zt::test {
namespace {

// Adds host methods that tests register as script routines, so that a running script can call back
// into the runtime.
class EngineScriptRuntimeTest : public TRuntimeFixture {
 public:
  // Goes through the global hook and not through Runtime, so the hook installed by Prepare is what
  // gets tested.
  void RunIt(TvxVirtualMachine* machine) { OnRunUnit(machine->GetInputArgAsString(0)); }
  void StopNow(TvxVirtualMachine*) {
    // Read before Stop, because only here, inside the script's own call, is the machine known to
    // be running.
    RunningInCall = Runtime->IsRunning();
    Runtime->Stop();
  }
  bool RunningInCall = false;
};

// No language is passed with a unit; it is found from the source text, here Pascal, a brace style
// with void, and Basic. Unit names are matched without regard to case, so "main" runs Main.
TEST_F(EngineScriptRuntimeTest, RunsTheMainUnitOfEachLanguage) {
  Load({{"Main", "var x;\nbegin\n  x := 2;\n  Print('pascal ' + IntToStr(x));\nend."},
        {"VxoUnit", "void Go\n{\n  Print('vxo');\n}\n"},
        {"BasicUnit", "Sub Go\n  Print(\"basic\")\nEnd Sub\n"}});
  Runtime->RunUnit(QStringLiteral("main"));
  Runtime->RunProc(QStringLiteral("VxoUnit.Go"));
  Runtime->RunProc(QStringLiteral("BasicUnit.Go"));
  EXPECT_EQ(Printed, QStringList({"pascal 2", "vxo", "basic"})) << Log.join('\n').toStdString();
}

}  // namespace
}  // namespace zt::test

namespace zt::test {
namespace {

// The event lines name routines of kFormCode below, so the two texts must be changed together.
const char* kFormDesign = R"(object MainForm: TMainForm
  Caption = 'Start'
  OnShow = FormShow
  object Button1: TButton
    Text = 'Go'
    OnClick = Button1Click
  end
end
)";

const char* kFormCode = R"(procedure FormShow(Sender);
begin
  Print('shown ' + Self.Caption);
end;

procedure Button1Click(Sender);
begin
end;

begin
end.
)";

TEST_F(EngineScriptRuntimeTest, AFormUnitGetsItsDirectiveAndDesignAndIsUsable) {
  TTestNotifyDispatcher::Define();
  QStringList shown;
  // The hook refers to a local list, so it is removed once the form unit has been added.
  RegisterFormShowMethodsHook = [&](TvxCustomScripter*, const QString& name) { shown << name; };
  Runtime->Prepare();
  Runtime->AddUnit(QStringLiteral("Unit1"), QString::fromUtf8(kFormCode),
                   QString::fromUtf8(kFormDesign));
  RegisterFormShowMethodsHook = nullptr;
  // Main creates the form without an owner and hands it to the test through Keep, so it outlives
  // the script's run.
  Runtime->AddUnit(QStringLiteral("Main"),
                   QStringLiteral("uses Unit1;\nvar f;\nbegin\n  f := TMainForm.Create(nil);\n"
                                  "  Print(f.Caption + ' ' + f.Button1.Text);\n  Keep(f);\nend."),
                   {});
  Runtime->Compile();
  EXPECT_EQ(shown, QStringList{"TMainForm"});
  // Unit1 is the first unit added here, yet it stands at index 1, as another script comes before
  // it.
  TvxScript* unit = Runtime->Scripter()->Scripts(1);
  ASSERT_EQ(unit->UnitName, "Unit1");
  EXPECT_EQ(unit->SourceCode()->Strings(0), "procedure FormShow(Sender);");
  // The form directive is added after the last line, so the unit's own lines keep their numbers
  // for error positions.
  EXPECT_EQ(unit->SourceCode()->Strings(unit->SourceCode()->Count() - 1),
            "//{$FORM TMainForm, Unit1");
  EXPECT_EQ(unit->ScriptInfo()->Behavior, sbForm);
  EXPECT_TRUE(unit->DesignFormResource().contains("'MainForm.OnShow=FormShow'"));
  EXPECT_EQ(unit->ScriptInfo()->FormResource, unit->DesignFormResource());
  Runtime->RunUnit(QStringLiteral("Main"));
  ASSERT_EQ(Kept.size(), 1u);
  // The form was created with nil as owner, so the test takes it over and frees it.
  std::unique_ptr<TForm> form(ObjectAs<TForm>(Kept[0]));
  ASSERT_NE(form, nullptr);
  EXPECT_TRUE(form->InheritsFrom(TZtLifecycleScriptForm::StaticClass()));
  // Showing the form fires OnShow, which runs FormShow in the script after Main has ended and
  // prints the second line.
  form->Show();
  EXPECT_TRUE(TZentavoRttiBridge::HasOpenScriptForm());
  EXPECT_EQ(Printed, QStringList({"Start Go", "shown Start"})) << Log.join('\n').toStdString();
}

}  // namespace
}  // namespace zt::test

namespace zt::test {
namespace {

TEST_F(EngineScriptRuntimeTest, PrepareInstallsTheScriptHooksAndStopClearsThem) {
  // The object published as "Self" goes to the session, which frees it with the project.
  std::vector<std::unique_ptr<TObject>> created;
  // Takes ownership of each object handed over, as the session would.
  OnScriptObjectCreated = [&](TObject* object) { created.emplace_back(object); };
  Runtime->Prepare();
  OnScriptObjectCreated = nullptr;
  ASSERT_EQ(created.size(), 1u);
  // The class must be exactly TComponent; a descendant would fail this comparison.
  EXPECT_EQ(created[0]->ClassType(), TComponent::StaticClass());
  EXPECT_TRUE(LogHas("[Runtime] Script engine ready"));
  ASSERT_TRUE(OnScriptLog && OnRunUnit && OnRegisterScriptForm && OnSleep && OnAskAndCall &&
              OnCallRoutine);
  OnScriptLog(QStringLiteral("hello"));
  EXPECT_EQ(Log.last(), "[Script] hello");
  Runtime->Stop();
  EXPECT_FALSE(OnScriptLog || OnRunUnit || OnRegisterScriptForm || OnSleep || OnAskAndCall ||
               OnCallRoutine);
  // Stop removes the scripts too, not only the hooks.
  EXPECT_EQ(Runtime->Scripter()->ScriptCount(), 0);
}

TEST_F(EngineScriptRuntimeTest, AFailingPreparationStopsTheRuntimeAndPropagates) {
  // Makes Prepare fail part of the way through. The log hook being empty afterwards shows that the
  // failure also undid the set-up.
  RegisterScriptApiHook = [](TvxCustomScripter*) { throw Exception(QStringLiteral("no API")); };
  EXPECT_EQ(ErrorOf([&] { Runtime->Prepare(); }), "no API");
  EXPECT_FALSE(OnScriptLog);
  // A runtime that was never prepared stops quietly.
  TZtEngineScriptRuntime fresh;
  fresh.Stop();
  fresh.Stop();
}

TEST_F(EngineScriptRuntimeTest, UnitsAreLoadedOnceByNameAndNormalised) {
  Runtime->Prepare();
  Runtime->AddUnit(QStringLiteral("Lib"),
                   QStringLiteral("procedure Go;\nbegin\n  L.Items.Add(1);\nend;"), {});
  // A second unit of the same name, whatever its case, replaces the source of the first and adds
  // no script. The Basic text therefore ends up in a Pascal script, as the language was fixed at
  // the first load.
  Runtime->AddUnit(QStringLiteral("LIB"), QStringLiteral("Sub Go\r\n  Print(\"again\")\r\nEnd Sub"),
                   {});
  int named = 0;
  TvxScript* lib = nullptr;
  // Scripts without a name are not units added by the test, so they are left out of the count.
  for (int i = 0; i < Runtime->Scripter()->ScriptCount(); ++i)
    if (!Runtime->Scripter()->Scripts(i)->UnitName.isEmpty()) {
      ++named;
      lib = Runtime->Scripter()->Scripts(i);
    }
  ASSERT_EQ(named, 1);
  // The unit keeps its first name and its first language.
  EXPECT_EQ(lib->UnitName, "Lib");
  EXPECT_EQ(lib->ClassType(), TvxVXOPascalScript::StaticClass());
  // Text() ends each line with CR LF, the last one too, though the source given had none there.
  EXPECT_EQ(lib->SourceCode()->Text(), "Sub Go\r\n  Print(\"again\")\r\nEnd Sub\r\n");
  Runtime->AddUnit(QStringLiteral("Items"), QStringLiteral("x.Items .Add (2)"), {});
  // The source is rewritten as it is loaded: Items.Add becomes AddItem, even with spaces around
  // the dot and before the bracket.
  EXPECT_EQ(Runtime->Scripter()
                ->Scripts(Runtime->Scripter()->ScriptCount() - 1)
                ->SourceCode()
                ->Strings(0),
            "x.AddItem(2)");
}

TEST_F(EngineScriptRuntimeTest, AClassDirectiveMakesAPascalClassUnitWhateverItsMarkerWords) {
  Runtime->Prepare();
  // The words void, Dim and Sub would point to the other languages, but the class directive
  // decides first. Braces inside the class name are dropped, so T{Person} becomes TPerson, and the
  // directive is kept as a // comment on the first line.
  Runtime->AddUnit(QStringLiteral("Person"),
                   QStringLiteral("{$CLASS T{Person}}\nvar Name;\nvoid\nDim\nSub\n"), {});
  TvxScript* unit = Runtime->Scripter()->Scripts(Runtime->Scripter()->ScriptCount() - 1);
  EXPECT_EQ(unit->ClassType(), TvxVXOPascalScript::StaticClass());
  EXPECT_EQ(unit->SourceCode()->Strings(0), "//{$CLASS TPerson}");
}

TEST_F(EngineScriptRuntimeTest, CompileTakesFormAndClassUnitsThenOnlyMain) {
  // Utils would not compile, but it is neither a form nor a class unit and Main does not use it,
  // so it is never looked at and the count is 1. The main unit is found under the name "main" as
  // well.
  Load({{"Utils", "procedure Broken;\nbegin\n  Undeclared := 1;\nend;"},
        {"main", "begin\n  Print('main');\nend."}});
  EXPECT_TRUE(LogHas("[Compile] Success: main"));
  EXPECT_FALSE(LogHas("Utils"));
  EXPECT_TRUE(LogHas("[Compile] Project ready: 1 unit(s) compiled."));
  Runtime->RunUnit(QStringLiteral("Main"));
  EXPECT_EQ(Printed, QStringList{"main"});
}

TEST_F(EngineScriptRuntimeTest, CompileWithoutUnitsIsReadyWithNone) {
  // A project without a main unit is not an error for Compile.
  Load({});
  EXPECT_EQ(Log.last(), "[Compile] Project ready: 0 unit(s) compiled.");
}

TEST_F(EngineScriptRuntimeTest, EveryFailingUnitIsReportedInOneException) {
  Runtime->Prepare();
  // A class unit compiles while it is loaded; its failure is logged and raised then, and again
  // by Compile, which collects it with the others.
  const QString loadError = ErrorOf([&] {
    Runtime->AddUnit(QStringLiteral("Shape"),
                     QStringLiteral("{$CLASS TShape}\nbegin\n  Missing := 1;\nend."), {});
  });
  EXPECT_FALSE(loadError.isEmpty());
  EXPECT_TRUE(LogHas("[Runtime] Error (Compile Shape): "));
  // The second failure. Compile must go on after Shape fails, or this unit would be missing from
  // the message.
  Runtime->AddUnit(QStringLiteral("Main"), QStringLiteral("begin\n  Print(;\nend."), {});
  const QString error = ErrorOf([&] { Runtime->Compile(); });
  const QStringList lines = error.split(QStringLiteral("\r\n"));
  // One summary line, then at least one line for each of the two units.
  ASSERT_GE(lines.size(), 3);
  EXPECT_EQ(lines[0], "Compile failed: 2 unit(s) have errors. The script was not run.");
  EXPECT_TRUE(error.contains("Unit \"Shape\"")) << error.toStdString();
  EXPECT_TRUE(error.contains("Unit \"Main\"")) << error.toStdString();
  EXPECT_TRUE(LogHas("[Compile] Error: Unit \"Main\""));
  EXPECT_FALSE(LogHas("Project ready"));
}

TEST_F(EngineScriptRuntimeTest, ACompileErrorInAUsedUnitNamesThatUnitItsLineAndItsSource) {
  Runtime->Prepare();
  Runtime->AddUnit(QStringLiteral("TaskList"),
                   QStringLiteral("procedure Add;\nbegin\n  Print(1);\n  Print(2 +);\nend;\n"
                                  "begin\nend."),
                   {});
  Runtime->AddUnit(
      QStringLiteral("Main"),
      QStringLiteral("uses TaskList;\nvar x;\nbegin\n  x := 1;\n  TaskList.Add;\nend."), {});
  const QString error = ErrorOf([&] { Runtime->Compile(); });
  const QStringList lines = error.split(QStringLiteral("\r\n"));
  ASSERT_GE(lines.size(), 3) << error.toStdString();
  EXPECT_TRUE(lines[1].startsWith("Unit \"TaskList\": Syntax error.")) << error.toStdString();
  EXPECT_TRUE(lines[1].endsWith("(Line 4, column 12)")) << error.toStdString();
  EXPECT_EQ(lines[2], "  Source line 4: Print(2 +);");
  EXPECT_FALSE(error.contains("x := 1")) << "Main's own line 4 is not the error's";
}

TEST_F(EngineScriptRuntimeTest, ARuntimeErrorIsLoggedRedactedAndRaisedWithItsPosition) {
  Load({{"Main", "var a, b;\nbegin\n  a := 0;\n  b := 10 div a;\nend."}});
  const QString error = ErrorOf([&] { Runtime->RunUnit(QStringLiteral("Main")); });
  EXPECT_TRUE(error.contains("Source position: 4,")) << error.toStdString();
  ASSERT_FALSE(Log.isEmpty());
  const QString logged = Log.last();
  EXPECT_TRUE(logged.startsWith("[Runtime] Error (RunUnit Main): ")) << logged.toStdString();
  EXPECT_TRUE(logged.contains("Source position: 4,")) << logged.toStdString();
  // The raised text keeps the machine's stack; the log never shows it.
  EXPECT_TRUE(error.contains("Stack content is: [0")) << error.toStdString();
  // Only the stack text is replaced; the position after it is kept, as it is needed to find the
  // error.
  EXPECT_TRUE(logged.contains("Stack content is: [REDACTED].\r\nSource position: 4,"))
      << logged.toStdString();
}

TEST_F(EngineScriptRuntimeTest, AnUnknownUnitIsOnlyLogged) {
  Load({});
  // RunUnit returns normally here; an exception would fail the test.
  Runtime->RunUnit(QStringLiteral("Nowhere"));
  EXPECT_EQ(Log.last(), "[Runtime] Error: unit not found Nowhere");
}

TEST_F(EngineScriptRuntimeTest, RunProcRunsARoutineByPathAndOnlyLogsFailures) {
  Load({{"Lib",
         "procedure Go;\nbegin\n  Print('go');\nend;\n\nprocedure Fail;\nvar a;\nbegin\n  "
         "a := 0;\n  a := 1 div a;\nend;\n\nbegin\nend."},
        {"Main", "uses Lib;\nbegin\nend."}});
  struct TCase {
    const char* Path;
    const char* Logged;
  };
  // The path is split at its last dot: "Lib.Sub.Do" means routine Do of unit Lib.Sub. A path with
  // no dot or with nothing before it is refused before any unit is searched.
  const TCase cases[] = {
      {"Main", "[Runtime] Error (RunProc): invalid path Main"},
      {".Go", "[Runtime] Error (RunProc): invalid path .Go"},
      {"Lib.Sub.Do", "[Runtime] Error (RunProc): unit not found Lib.Sub"},
      {"Lib.Missing", "[Runtime] Error (RunProc Lib.Missing): "},
      {"lib.Fail", "[Runtime] Error (RunProc lib.Fail): "},
  };
  for (const TCase& c : cases) {
    Log.clear();
    // An empty text means nothing was raised, so even the division by zero in Lib.Fail ends in the
    // log alone.
    EXPECT_EQ(ErrorOf([&] { Runtime->RunProc(QString::fromUtf8(c.Path)); }), "");
    ASSERT_EQ(Log.size(), 1) << c.Path;
    EXPECT_TRUE(Log[0].startsWith(QString::fromUtf8(c.Logged))) << Log[0].toStdString();
  }
  // Unit and routine names both ignore case.
  Runtime->RunProc(QStringLiteral("LIB.go"));
  EXPECT_EQ(Printed, QStringList{"go"});
}

// A host gives a routine the arguments it has, which need not be as many as the routine declares:
// RunProc none, a host's call of a routine by name (as an event's dispatcher makes) fewer or more.
// The parameters take the leading ones in order and read Null for those not given, rather than
// the unit's globals, which lie below the routine's frame; writing them leaves the globals alone.
// A var parameter given a reference changes the host's value; a reference left over is not
// touched.
TEST_F(EngineScriptRuntimeTest, ARoutineTakesTheLeadingArgumentsAHostGivesAndNullForTheRest) {
  // Keep fills the globals first, and Two writes to both of its parameters, so a parameter that
  // shared storage with a global would spoil the text Show prints at the end.
  Load({{"Lib",
         "var G1, G2;\nprocedure Keep;\nbegin\n  G1 := 'one'; G2 := 'two';\nend;\n"
         "function Shown(V): String;\nbegin\n"
         "  if VarIsNull(V) then Result := 'null' else Result := VarToStr(V);\nend;\n"
         "procedure Two(A, B);\nbegin\n  Print(Shown(A) + ' ' + Shown(B));\n"
         "  A := 'x'; B := 'x';\nend;\n"
         "function Bump(var N);\nbegin\n  N := N + 1;\n  Result := N;\nend;\n"
         "procedure Show;\nbegin\n  Print(G1 + G2);\nend;\nbegin\nend."},
        {"Main", "uses Lib;\nbegin\nend."}});
  // RunProc passes no arguments, so the calls that do are made on the unit's own machine.
  TvxVirtualMachine* lib = nullptr;
  for (int i = 0; i < Runtime->Scripter()->ScriptCount(); ++i)
    if (Runtime->Scripter()->Scripts(i)->UnitName == "Lib")
      lib = Runtime->Scripter()->Scripts(i)->VirtualMachine();
  ASSERT_NE(lib, nullptr);
  Runtime->RunProc(QStringLiteral("Lib.Keep"));
  Runtime->RunProc(QStringLiteral("Lib.Two"));
  // One, two and five arguments for two parameters print "1 null", "1 2" and "1 2"; the three
  // extra values are ignored.
  for (const std::vector<Variant>& arguments :
       {std::vector<Variant>{Variant(1)}, std::vector<Variant>{Variant(1), Variant(2)},
        std::vector<Variant>{Variant(1), Variant(2), Variant(3), Variant(4), Variant(5)}})
    lib->ExecuteSubroutine(QStringLiteral("Two"), arguments);
  Variant counter(1);
  Variant left(10);
  // Two references for a routine with a single parameter. Bump raises counter from 1 to 2 through
  // the first, and the second has no parameter to go to, so left stays 10.
  Variant* byRef[] = {&counter, &left};
  const Variant bumped[] = {counter, left};
  EXPECT_EQ(lib->ExecuteSubroutine(QStringLiteral("Bump"), bumped, byRef), Variant::FromInt64(2));
  EXPECT_EQ(counter, Variant::FromInt64(2));
  EXPECT_EQ(left, Variant(10));
  // "onetwo" shows that none of the calls above changed the globals.
  Runtime->RunProc(QStringLiteral("Lib.Show"));
  EXPECT_EQ(Printed, (QStringList{"null null", "1 null", "1 2", "1 2", "onetwo"}))
      << Log.join('\n').toStdString();
}

TEST_F(EngineScriptRuntimeTest, CallRoutineFindsTheFirstUnitThatDeclaresTheRoutine) {
  Load({{"First", "procedure DoIt;\nbegin\n  Print('first');\nend;\nbegin\nend."},
        {"Second",
         "procedure DoIt;\nbegin\n  Print('second');\nend;\nprocedure Bad;\nvar a;\n"
         "begin\n  a := 0;\n  a := 2 div a;\nend;\nbegin\nend."},
        {"Main", "uses First, Second;\nbegin\nend."}});
  // The name is trimmed, and without a unit the units are searched in order, so First wins
  // although Second declares DoIt too.
  OnCallRoutine(QStringLiteral(" DoIt "));
  OnCallRoutine(QStringLiteral("Second.DoIt"));
  EXPECT_EQ(Printed, QStringList({"first", "second"}));
  Log.clear();
  OnCallRoutine(QStringLiteral("Nothing"));
  // A name with a unit is looked up in that unit alone: Second has a routine Bad, but it is not
  // used here.
  OnCallRoutine(QStringLiteral("First.Bad"));
  OnCallRoutine(QStringLiteral("Second.Bad"));
  OnCallRoutine(QStringLiteral("   "));
  // Four calls, three lines: a blank name is ignored without a message.
  ASSERT_EQ(Log.size(), 3);
  EXPECT_EQ(Log[0], "[Runtime] Error (AskAndCall): routine not found Nothing");
  EXPECT_EQ(Log[1], "[Runtime] Error (AskAndCall): routine not found First.Bad");
  EXPECT_TRUE(Log[2].startsWith("[Runtime] Error (AskAndCall Second.Bad): "))
      << Log[2].toStdString();
}

TEST_F(EngineScriptRuntimeTest, AskAndCallRunsTheRoutineOfTheAnswer) {
  Load({{"Main",
         "procedure Yes;\nbegin\n  Print('yes');\nend;\nprocedure No;\nbegin\n  "
         "Print('no');\nend;\nbegin\nend."}});
  QStringList questions;
  // Captured by reference below, so changing it between the calls changes the next reply.
  int answer = mrYes;
  // Answers in place of a real dialog and records the caption and text it was asked with.
  SetDialogResponder([&](const TDialogRequest& request) {
    questions << request.Caption + u':' + request.Text;
    return TDialogAnswer{answer, {}};
  });
  OnAskAndCall(QStringLiteral("Sure?"), QStringLiteral("Main.Yes"), QStringLiteral("Main.No"));
  answer = mrCancel;
  // Cancel counts as a no. The routine is given without its unit here, so both forms of name are
  // covered.
  OnAskAndCall(QStringLiteral("Really?"), QStringLiteral("Main.Yes"), QStringLiteral("No"));
  SetDialogResponder(nullptr);
  EXPECT_EQ(questions, QStringList({"Soru:Sure?", "Soru:Really?"}));
  EXPECT_EQ(Printed, QStringList({"yes", "no"}));
}

TEST_F(EngineScriptRuntimeTest, ARegisteredFormAndItsNamedChildrenBecomeScriptObjects) {
  Load({});
  TForm form(nullptr);
  form.SetName(QStringLiteral("LoginForm"));
  form.SetCaption(QStringLiteral("Login"));
  auto* edit = new TEdit(&form);
  edit->SetName(QStringLiteral("UserEdit"));
  edit->SetText(QStringLiteral("ada"));
  new TEdit(&form);  // unnamed: not published
  // A null form is passed over without an error.
  OnRegisterScriptForm(nullptr, QStringLiteral("Nothing"));
  // The form becomes known under its own name and under the one given here, so the script below
  // reads the same caption twice.
  OnRegisterScriptForm(&form, QStringLiteral("Dlg"));
  // Added after Load has compiled the project; RunUnit still runs it without another call of
  // Compile.
  Runtime->AddUnit(QStringLiteral("Reader"),
                   QStringLiteral("begin\n  Print(LoginForm.Caption + ' ' + Dlg.Caption + ' ' + "
                                  "UserEdit.Text);\nend."),
                   {});
  Runtime->RunUnit(QStringLiteral("Reader"));
  EXPECT_EQ(Printed, QStringList{"Login Login ada"}) << Log.join('\n').toStdString();
}

TEST_F(EngineScriptRuntimeTest, AScriptRunsAnotherUnitThroughTheRunUnitHook) {
  // Registered before the units are loaded, so that Main can be compiled with RunIt as a known
  // routine.
  AddTestRoutine<&EngineScriptRuntimeTest::RunIt>("RunIt", 1, this);
  Load({{"Other", "Dim n\r\nn = 6 * 7\r\nPrint(\"other \" & n)\r\n"},
        {"Main",
         "begin\n  Print('before');\n  RunIt('other');\n  RunIt('missing');\n  "
         "Print('after');\nend."}});
  Runtime->RunUnit(QStringLiteral("Main"));
  // The nested unit finishes before Main goes on, and 6 * 7 gives 42. The missing unit is only
  // logged, so Main still reaches its last line.
  EXPECT_EQ(Printed, QStringList({"before", "other 42", "after"}));
  EXPECT_TRUE(LogHas("[Runtime] Error: unit not found missing"));
}

TEST_F(EngineScriptRuntimeTest, StopInsideAScriptCallLeavesTheUnitsInPlace) {
  AddTestRoutine<&EngineScriptRuntimeTest::StopNow>("StopNow", 0, this);
  Load({{"Main", "begin\n  StopNow;\n  Print('after');\nend."}});
  // Stopping may end the script with an error. Its text does not matter here, so it is caught and
  // dropped.
  ErrorOf([&] { Runtime->RunUnit(QStringLiteral("Main")); });
  EXPECT_TRUE(RunningInCall);
  // While the machine is inside a host call its scripts are still in use, so Stop leaves them in
  // the list and says so in the log.
  EXPECT_TRUE(
      LogHas("[Runtime] Stop: VM is still running (blocked in a native call); Clear was "
             "skipped."));
  EXPECT_TRUE(Printed.isEmpty());
  EXPECT_GT(Runtime->Scripter()->ScriptCount(), 0);
  EXPECT_FALSE(Runtime->IsRunning());
  // The call has returned by now, so this second Stop can remove the scripts.
  Runtime->Stop();
  EXPECT_EQ(Runtime->Scripter()->ScriptCount(), 0);
}

TEST_F(EngineScriptRuntimeTest, ExportWritesThroughTheRegistryAndLogsTheFile) {
  Load({});
  Log.clear();
  Runtime->ExportApiJSON(QStringLiteral("/tmp/api.json"));
  EXPECT_TRUE(Log.isEmpty()) << "nothing is written without the script API layer";
  QString written;
  // Stands in for the API layer and only notes the name, so no file is written. It refers to a
  // local string and is therefore removed right after the call.
  ExportScriptApiJsonHook = [&](TvxCustomScripter*, const QString& file) { written = file; };
  Runtime->ExportApiJSON(QStringLiteral("/tmp/api.json"));
  ExportScriptApiJsonHook = nullptr;
  EXPECT_EQ(written, "/tmp/api.json");
  EXPECT_EQ(Log.last(), "[Runtime] Script API JSON exported: /tmp/api.json");
}

}  // namespace
}  // namespace zt::test
