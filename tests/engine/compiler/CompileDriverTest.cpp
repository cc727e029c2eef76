/*
 * Compiles small scripts through the fixture's unit and checks the results of running them, the
 * emitted instructions, the error texts and the state flags. Scripts go from source text through
 * the parser and the compile to the code list, which is then either executed or read back
 * instruction by instruction. A few tests instead compile a minimal script, clear the unit, set
 * FCurrentRoutine and emit by hand, so that a single push and store pair can be examined. The
 * tests work on the fixture's Unit and Scripter, so order matters: options, handlers and host
 * routines are set before the compile that has to see them.
 */
#include "engine/compiler/ElementContext.h"
#include "engine/machine/VirtualMachine.h"
#include "engine/parser/Parser.h"
#include "engine/support/TinyScriptFixture.h"
#include "engine/values/EngineErrors.h"
#include "platform/rtl/TStringList.h"

#include <span>

namespace zt {
namespace {

using test::TinyScriptFixture;

class CompileDriverTest : public TinyScriptFixture {
 protected:
  // The instructions of the routine `name`, from its prepare to its return, one disassembled line
  // each without the index.
  QStringList RoutineCode(const QString& name) {
    QStringList lines;
    TvxRoutineInfo* routine = Unit->ScriptInfo()->RoutineByName(name);
    // An unknown name gives an empty list, so a comparison fails with a visible difference instead
    // of reading through a null pointer.
    if (!routine) return lines;
    for (int i = routine->DeclarationInstruction.Index; i < Unit->Code().Count(); ++i) {
      // The first five characters hold the index; dropping them and collapsing the spaces makes
      // the expected lines independent of where the routine starts.
      lines << DisassembleInstruction(Unit->Code()[i], i).mid(5).simplified();
      // The inRet itself is kept in the list. A routine with several of them is listed only up to
      // the first.
      if (Unit->Code()[i].OpCode == inRet) break;
    }
    return lines;
  }
};

TEST_F(CompileDriverTest, CompiledUnitRunsWithLabelsAndRoutineEntriesResolved) {
  // twice calls add before the source declares it, so that call can only be resolved once later
  // routines are known. The loop sums 0 + 2 + 4 + 6 = 12, which is above 10, and the final
  // multiplication gives 1200.
  const Variant result =
      Run("global total;\n"
          "func twice(n) begin return add(n, n) end\n"
          "func add(a, b) begin return a + b end\n"
          "main begin\n"
          "  var i;\n"
          "  i := 0; total := 0;\n"
          "  while i < 4 do begin total := total + twice(i); i := i + 1 end;\n"
          "  if total > 10 then begin total := total * 100 end;\n"
          "  return total\n"
          "end");
  EXPECT_EQ(result.AsInteger(), 1200) << Disassemble(Unit->Code()).toStdString();
  EXPECT_TRUE(Unit->Compiled());
  EXPECT_TRUE(Unit->SilentCompiled());
  EXPECT_TRUE(Unit->ExpandedDebugInfo());
  const Variant arguments[] = {Variant(20), Variant(22)};
  // A single routine can be run by name on the unit that is already compiled, with its arguments
  // in declaration order.
  EXPECT_EQ(Scripter->ExecuteSubroutine("add", std::span<const Variant>(arguments)).AsInteger(),
            42);
  EXPECT_EQ(Unit->ScriptInfo()->CodeSize, Unit->Code().Count());
  EXPECT_EQ(Unit->ScriptInfo()->MainRoutineName(), "___MAIN___");
}

struct THostRoutines {
  static void Twice(TvxVirtualMachine* machine) {
    machine->ReturnOutputArg(Variant(machine->GetInputArgAsInteger(0) * 2));
  }
};

TEST_F(CompileDriverTest, HostRoutineIsCalledThroughItsEncodedReference) {
  Scripter->DefineMethod("Twice", 1, TvxTypeKind::tkInteger, nullptr,
                         TMachineProc::Function<&THostRoutines::Twice>());
  EXPECT_EQ(Run("main begin return twice(20) + 2 end").AsInteger(), 42);
  // Index 2 follows the prepare of the main routine and the push of the argument 20.
  const TSimplifiedCode& call = Unit->Code()[2];
  ASSERT_EQ(call.OpCode, inCallProc);
  TvxClass* scope = Scripter->GlobalScope();
  EXPECT_EQ(call.vString2, scope->Name);
  // The low two bits hold the reference kind, 3 for a method; the method index starts at bit 2 and
  // the class index at bit 17. Class 1 and method 4 would give 131072 + 16 + 3 = 131091.
  EXPECT_EQ(call.vSave2,
            (quint64(scope->Index()) << 17) + (quint64(scope->Methods.IndexOf("Twice")) << 2) + 3);
}

TEST_F(CompileDriverTest, SyntaxErrorReportsTheFurthestPositionAndTheUnitName) {
  const QString source = "main begin\n  x := (1 + 2\nend";
  EXPECT_EQ(CompileErrorOf(source), "Syntax error.\r\nSource position: 3,1");
  EXPECT_FALSE(Unit->Compiled());
  // Only a unit with a name gets the "Unit ...:" prefix, so the same source is compiled once
  // without and once with one.
  Unit->UnitName = "Calc";
  EXPECT_EQ(CompileErrorOf(source), "Unit Calc: Syntax error.\r\nSource position: 3,1");
}

TEST_F(CompileDriverTest, CodeGenerationErrorsCarryTheirTextsAndPositions) {
  struct TCase {
    const char* Source;
    bool Explicit;
    const char* Message;
  };
  // A name's error points at the name itself (the undeclared-variable cases report where the
  // scanner stood when the statement's handler ran).
  const TCase cases[] = {
      {"main begin\n  nothere(1); nothere(2)\nend", false,
       "Unknown method ou subroutine: 'nothere'.\r\nSource position: 2,3"},
      {"main begin var x; var x end", false,
       "Redeclaration of identifier 'x'.\r\nSource position: 1,23"},
      {"global g, g; main begin end", false,
       "Redeclaration of global identifier 'g'.\r\nSource position: 1,11"},
      {"main begin y := 1 end", true, "Undeclared variable 'y'.\r\nSource position: 1,17"},
      {"main begin var y; y := z end", true, "Undeclared variable 'z'.\r\nSource position: 1,24"},
  };
  // Columns count from 1: in "main begin var x; var x end" the second x is character 23. In "main
  // begin y := 1 end" the reported 17 is the 1 after the assignment, while y itself is character
  // 12.
  for (const TCase& c : cases) {
    // The option lives in the scripter and not in the source, so it has to be set before each
    // compile; otherwise a case would run with the previous one's setting.
    Scripter->SetOptionExplicit(c.Explicit);
    EXPECT_EQ(CompileErrorOf(c.Source), c.Message) << c.Source;
    EXPECT_FALSE(Unit->Compiled()) << c.Source;
  }
}

TEST_F(CompileDriverTest, OnCompileErrorMayRewriteOrSuppressTheReport) {
  // The message is passed by reference, and what the handler leaves in it becomes the text of the
  // exception.
  Scripter->OnCompileError = [](TObject*, QString& msg, int row, int, bool&) {
    msg = QStringLiteral("line %1: %2").arg(row).arg(msg);
  };
  EXPECT_EQ(CompileErrorOf("main begin\nnothere()\nend"),
            "line 2: Unknown method ou subroutine: 'nothere'.\r\nSource position: 2,1");
  // Clearing the flag does not make the compile succeed: it still ends by exception, but with
  // EAbort in place of the compile error.
  Scripter->OnCompileError = [](TObject*, QString&, int, int, bool& show) { show = false; };
  SetSource("main begin nothere() end");
  EXPECT_THROW(Unit->Compile(), EAbort);
}

TEST_F(CompileDriverTest, SilentCompileReportsNothingAndDeclaresUndeclaredVariables) {
  // Explicit declarations are demanded here, yet the silent compile still declares y in the main
  // routine and passes over the unknown nothere.
  Scripter->SetOptionExplicit(true);
  SetSource("main begin y := 1; nothere() end");
  Unit->SilentCompile();
  EXPECT_TRUE(Unit->SilentCompiled());
  EXPECT_FALSE(Unit->Compiled());
  EXPECT_FALSE(Unit->ExpandedDebugInfo());
  EXPECT_NE(Unit->ScriptInfo()->MainRoutine->VariableByName("y"), nullptr);
  // The next run compiles normally, and then the error shows.
  EXPECT_THROW(Scripter->Execute(), EvxCompileError);
  // The failed normal compile also takes back the silent flag, so the two states are not mixed up.
  EXPECT_FALSE(Unit->SilentCompiled());
}

TEST_F(CompileDriverTest, SilentCompileWalksWhateverTreeTheParserBuilt) {
  // The expression breaks off after the opening parenthesis, so no complete parse exists; the
  // silent compile must still finish without an exception and set its flag.
  SetSource("main begin var x; x := ( end");
  EXPECT_NO_THROW(Unit->SilentCompile());
  EXPECT_TRUE(Unit->SilentCompiled());
}

TEST_F(CompileDriverTest, AFailedCompileLeavesTheUnitUncompiledAndTheNextStartsEmpty) {
  EXPECT_FALSE(CompileErrorOf("main begin var x; var x end").isEmpty());
  EXPECT_FALSE(Unit->Compiled());
  // The instructions emitted before the error stay in the list, so a non-empty code list does not
  // mean a runnable unit; Compiled tells that.
  EXPECT_FALSE(Unit->Code().IsEmpty());
  EXPECT_EQ(Run("main begin return 7 end").AsInteger(), 7);
  // Only the main routine of the second source is left; a count of 2 would mean that the failed
  // compile's routine had survived.
  EXPECT_EQ(Unit->ScriptInfo()->Routines().Count(), 1);
}

TEST_F(CompileDriverTest, ChangingTheSourceClearsTheUnit) {
  EXPECT_EQ(Run("main begin return 1 end").AsInteger(), 1);
  SetSource("main begin return 2 end");
  EXPECT_FALSE(Unit->Compiled());
  EXPECT_TRUE(Unit->Code().IsEmpty());
  EXPECT_EQ(Unit->ScriptInfo()->Routines().Count(), 0);
  // Execute compiles the new source itself, since the change of source dropped the old code,
  // routines and flag.
  EXPECT_EQ(Scripter->Execute().AsInteger(), 2);
}

// Host routines that try to change the unit while it runs; each records what was refused.
struct TRunningUnitProbe {
  // Probe is bound as a plain function without an object, so the unit and the results travel
  // through statics. The test must set Unit and empty Refusals before each run that it checks.
  static inline TvxScript* Unit = nullptr;
  static inline QStringList Refusals;
  static void Probe(TvxVirtualMachine*) {
    // Only EvxScripterFatal is recorded. An action that goes through adds no entry, so the list
    // comes out shorter; another exception type leaves Probe.
    auto attempt = [](auto action) {
      try {
        action();
      } catch (const EvxScripterFatal& e) {
        Refusals << e.Message();
      }
    };
    attempt([] { Unit->Compile(); });
    attempt([] { Unit->SilentCompile(); });
    attempt([] { Unit->Clear(); });
    attempt([] { Unit->SetSourceCode(QStringList{"main begin end"}); });
    attempt([] { Unit->SetSourceText("main begin end"); });
  }
};

TEST_F(CompileDriverTest, CompilingClearingAndSourceChangesAreRefusedWhileRunning) {
  Scripter->DefineMethod("Probe", 0, TvxTypeKind::tkNone, nullptr,
                         TMachineProc::Function<&TRunningUnitProbe::Probe>());
  TRunningUnitProbe::Unit = Unit;
  TRunningUnitProbe::Refusals.clear();
  const QString source = "main begin Probe(); return 5 end";
  // The script still returns 5 after five refused attempts, so none of them disturbed the running
  // code.
  EXPECT_EQ(Run(source).AsInteger(), 5);
  EXPECT_EQ(TRunningUnitProbe::Refusals,
            (QStringList{"Cannot compile script while script is running.",
                         "Cannot compile script while script is running.",
                         "Cannot clear script while script is running.",
                         "Cannot change script source code while script is running.",
                         "Cannot change script source code while script is running."}));
  // Text() ends each line with a carriage return and line feed, also the last one, hence the added
  // break.
  EXPECT_EQ(Unit->SourceCode()->Text(), source + "\r\n");
  EXPECT_TRUE(Unit->Compiled());

  // A source given as text keeps no lines until asked: the refused change is undone from the
  // parser's text.
  TRunningUnitProbe::Refusals.clear();
  Unit->SetSourceText(source + "\n");
  Unit->Compile();
  EXPECT_EQ(Scripter->Execute().AsInteger(), 5);
  EXPECT_EQ(TRunningUnitProbe::Refusals.size(), 5);
  // The line feed at the end of the given text closes the only line and begins no second one.
  EXPECT_EQ(Unit->SourceCode()->ToStringList(), QStringList{source});
  EXPECT_TRUE(Unit->Compiled());
}

// A source given as text has the lines that the runtime's string list makes of it: a line feed,
// a carriage return or both end a line, and a break at the end begins no empty line, so that an
// error at the end of the text stands on the line after the last one, as where the runtime
// compiles the same text.
TEST_F(CompileDriverTest, SourceTextGivesWhatAStringListMakesOfIt) {
  // For example, "a\r\r\nb\n\n" has four lines: "a", an empty one, "b" and another empty one. The
  // first carriage return ends a line alone, the second together with its line feed.
  const QString texts[] = {"",
                           "main begin end",
                           "main begin end\n",
                           "a\r\nb",
                           "a\r\r\nb\n\n",
                           "x\ry\n",
                           "\n",
                           "\r\n\r\n",
                           "main begin\r\n  x := (1 + 2\r\nend",
                           "main begin\n  x := (1 + 2\n",
                           "main\rbegin\r  x := (1\r"};
  // An empty result stands for a compile without error, so sources that compile and sources that
  // fail can be compared in the same way.
  auto compileError = [this] {
    try {
      Unit->Compile();
    } catch (const Exception& e) {
      return e.Message();
    }
    return QString();
  };
  for (const QString& text : texts) {
    // The string list goes first and supplies the expected input, lines and error; the same text
    // is then given through SetSourceText and must match all three.
    Unit->SourceCode()->SetText(text);
    const QString listInput = Unit->Parser()->Input();
    const QStringList lines = Unit->SourceCode()->ToStringList();
    const QString listError = compileError();

    Unit->SetSourceText(text);
    EXPECT_EQ(Unit->Parser()->Input(), listInput) << text.toStdString();
    // The list round may have left the unit compiled, as "main begin end" does, so setting an
    // equal text must still clear the flag.
    EXPECT_FALSE(Unit->Compiled());
    EXPECT_EQ(compileError(), listError) << text.toStdString();
    EXPECT_EQ(Unit->SourceCode()->ToStringList(), lines) << text.toStdString();
    EXPECT_EQ(Unit->SourceCode()->Text(), listInput);
  }
}

TEST_F(CompileDriverTest, StoresOfConstantsIntoLocalsAreFusedWithTheirPush) {
  Run("global g;\n"
      "main begin var x; var s; var y;\n"
      "  x := 5; s := 'it''s'; y := x; g := 7; x := x + 1\n"
      "end");
  // x, s and y take slots 1 to 3, and slot 0 is pushed as the result before the return. The global
  // store keeps its separate push, and x := x + 1 is not fused because its value comes from
  // OperAdd, not from a push.
  EXPECT_EQ(
      RoutineCode("___MAIN___"),
      (QStringList{"Prepare 4 '___MAIN___'", "StoreVarInteger 1, 5", "StoreVarString 2, 'it's'",
                   "CopyVar 1 -> 3", "PushInteger 7", "StoreGlobalVar 0", "PushVar 1",
                   "PushInteger 1", "OperAdd", "StoreVar 1", "PushVar 0", "Ret"}));
  const TSimplifiedCode& text =
      Unit->Code()[Unit->ScriptInfo()->MainRoutine->DeclarationInstruction.Index + 2];
  // The string holds the value and then the variable's name, "it's" + "s"; vInteger3 is the length
  // of the value, 4, and tells where to split.
  EXPECT_EQ(text.vString, "it'ss");
  EXPECT_EQ(text.vInteger3, 4);
  const TSimplifiedCode& copy =
      Unit->Code()[Unit->ScriptInfo()->MainRoutine->DeclarationInstruction.Index + 3];
  // A copy joins both names in the same way, source first: "x" + "y" split at 1. vInteger is the
  // slot of the source x.
  EXPECT_EQ(copy.vString, "xy");
  EXPECT_EQ(copy.vInteger3, 1);
  EXPECT_EQ(copy.vInteger, 1);
}

TEST_F(CompileDriverTest, AssigningAConstantIsRefusedUnlessAllowed) {
  SetSource("main begin end");
  Unit->Compile();
  Unit->Clear();
  TvxRoutineInfo* routine = Unit->ScriptInfo()->DeclareRoutine("r", {}, false);
  Unit->FCurrentRoutine = routine;
  TvxVariableInfo* limit =
      Unit->DeclareScriptVariable("Limit", -1, TvxArgumentModifier::moConst, false, 1);
  Unit->EmitInstruction(inPushInteger).valueInt64 = 3;
  // The second argument permits the store into a constant, which its initial value needs; the same
  // call with false is refused below.
  EXPECT_NO_THROW(Unit->EmitStoreVariable(limit, true));
  EXPECT_EQ(Unit->LastInstruction()->OpCode, inStoreVarInteger);
  try {
    Unit->EmitStoreVariable(limit, false);
    FAIL();
  } catch (const EvxCompileError& e) {
    EXPECT_TRUE(e.Message().startsWith("Cannot assign a value to constant 'Limit'."));
  }
  // A global marked moVar has no reference form of the store, so emitting one ends in an internal
  // error.
  TvxVariableInfo* global =
      Unit->DeclareScriptVariable("G", -1, TvxArgumentModifier::moVar, true, 1);
  try {
    Unit->EmitStoreVariable(global, false);
    FAIL();
  } catch (const EvxCompileError& e) {
    EXPECT_TRUE(e.Message().startsWith("Internal error: Trying to generate StoreGlobalVarRef(G)."));
  }
}

TEST_F(CompileDriverTest, StoresIntoVarArgumentsUseTheReferenceForms) {
  SetSource("main begin end");
  Unit->Compile();
  Unit->Clear();
  Unit->FCurrentRoutine = Unit->ScriptInfo()->DeclareRoutine("r", {}, false);
  TvxVariableInfo* out =
      Unit->DeclareScriptVariable("Out", 0, TvxArgumentModifier::moVar, false, 1);
  TvxVariableInfo* local =
      Unit->DeclareScriptVariable("L", -1, TvxArgumentModifier::moNone, false, 1);
  const struct {
    TInstruction Push;
    TInstruction Store;
  } cases[] = {{inPushInteger, inStoreVarRefInteger},
               {inPushDouble, inStoreVarRefDouble},
               {inPushString, inStoreVarRefString},
               {inPushConst, inStoreVarRefConst},
               {inPushVar, inCopyVarRef},
               {inOperAdd, inStoreVarRef}};
  // A push is replaced by the store that carries its value; OperAdd is no push, so a separate
  // inStoreVarRef follows it. The code is only inspected and not run.
  for (const auto& c : cases) {
    Unit->EmitInstruction(c.Push);
    Unit->EmitStoreVariable(out, false);
    EXPECT_EQ(Unit->LastInstruction()->OpCode, c.Store) << InstructionName(c.Push).toStdString();
  }
  Unit->EmitInstruction(inPushInteger);
  Unit->EmitStoreVariable(local, false);
  EXPECT_EQ(Unit->LastInstruction()->OpCode, inStoreVarInteger);
  // The local was declared second but has slot 0, because the var argument takes no slot of its
  // own and reports -1.
  EXPECT_EQ(Unit->LastInstruction()->vInteger, 0);
  EXPECT_EQ(out->VarIndex(), -1);
}

// A jump that lands between a push and the store of its value must still run the store.
TEST_F(CompileDriverTest, AStoreAfterAPlacedLabelIsNotFused) {
  SetSource("main begin end");
  Unit->Compile();
  Unit->Clear();
  Unit->FCurrentRoutine = Unit->ScriptInfo()->DeclareRoutine("r", {}, false);
  TvxVariableInfo* x = Unit->DeclareScriptVariable("x", -1, TvxArgumentModifier::moNone, false, 1);
  Unit->EmitInstruction(inPushInteger).valueInt64 = 1;
  Unit->PlaceLabel("@after");
  Unit->EmitStoreVariable(x, false);
  // Fusing would leave one instruction, and a jump to "@after" would then skip the store.
  EXPECT_EQ(Unit->Code().Count(), 2);
  EXPECT_EQ(Unit->LastInstruction()->OpCode, inStoreVar);
}

TEST_F(CompileDriverTest, ExpandedPositionsArePackedRowsAndColumns) {
  Run("func f() begin end\nmain begin\nf()\nend");
  const TSimplifiedCode* call = nullptr;
  for (int i = 0; i < Unit->Code().Count(); ++i)
    if (Unit->Code()[i].OpCode == inCall) call = &Unit->Code()[i];
  ASSERT_NE(call, nullptr);
  // The column is stored from bit 20 upwards and the row below it: column 1 and row 3 give 1048576
  // + 3 = 1048579.
  EXPECT_EQ(call->vDebugInfo, (1 << 20) + 3);
  int row = 0, col = 0;
  Unit->GetInstructionRowCol(call, row, col);
  EXPECT_EQ(row, 3);
  EXPECT_EQ(col, 1);
  // The text begins with the full stop because it is appended to a message that has none yet.
  EXPECT_EQ(Unit->SourcePositionText(call->vDebugInfo), ".\r\nSource position: 3,1");
}

TEST_F(CompileDriverTest, ExpandingMapsLineEndsToTheirOwnLine) {
  SetSource("main begin\nend");
  Unit->SilentCompile();
  Unit->Clear();
  // Positions 11 and 12 are the carriage return and line feed of the first line (10 characters).
  for (int pos : {1, 10, 11, 12, 13}) Unit->EmitInstruction(inRet).vDebugInfo = pos;
  // Until this call vDebugInfo holds a plain character position counted from 1; afterwards Row()
  // and Col() read the packed form. Position 13 is 10 characters plus 2 for the line end plus 1,
  // so it becomes row 2, column 1.
  Unit->ExpandDebugInfo(false);
  QList<QPair<int, int>> seen;
  for (int i = 0; i < Unit->Code().Count(); ++i)
    seen << qMakePair(Unit->Code()[i].Row(), Unit->Code()[i].Col());
  EXPECT_EQ(seen, (QList<QPair<int, int>>{{1, 1}, {1, 10}, {1, 11}, {1, 12}, {2, 1}}));
}

TEST_F(CompileDriverTest, UnknownElementsReachTheHost) {
  QString seen;
  Scripter->OnUnknownElement = [&](TObject* sender, TElementContext& context) {
    EXPECT_EQ(sender, Scripter.get());
    seen = context.ElementName;
  };
  TElementContext context;
  context.ElementName = "Foo";
  Unit->DoUnknownElement(context);
  EXPECT_EQ(seen, "Foo");
}

}  // namespace
}  // namespace zt
