/*
 * Checks the symbol tables a compiled unit keeps: routines, their arguments and locals, globals,
 * type codes and links into the code. The first tests fill a TvxScriptInfo by hand and need no
 * running script. The later ones use SymbolValuesTest, whose host routine Peek is called from a
 * script and reads or writes variables through those tables while the routine's frame is live.
 */
#include "engine/compiler/SymbolInfo.h"
#include "engine/machine/VirtualMachine.h"
#include "engine/support/Assembler.h"
#include "engine/support/TinyScriptFixture.h"
#include "engine/values/EngineErrors.h"
#include "platform/rtl/TComponent.h"

#include <span>

namespace zt {
namespace {

using M = TvxArgumentModifier;

// The third argument of DeclareVariable is the argument's position, or -1 for a local. An
// argument's index is its position less the argument count, so with two arguments a gets 0 - 2 =
// -2 and b gets 1 - 2 = -1. Locals count up from 0 in order of declaration.
TEST(SymbolInfoTest, ArgumentsHaveNegativeIndexesAndLocalsCountFromZero) {
  TvxScriptInfo info;
  TvxRoutineInfo* routine = info.DeclareRoutine("f", {}, true);
  TvxVariableInfo* a = routine->DeclareVariable("a", 1, 0, M::moNone);
  TvxVariableInfo* b = routine->DeclareVariable("b", 2, 1, M::moVar);
  TvxVariableInfo* x = routine->DeclareVariable("x", 3, -1, M::moNone);
  TvxVariableInfo* y = routine->DeclareVariable("y", 4, -1, M::moNone);
  EXPECT_EQ(a->VarIndex(), -2);
  EXPECT_EQ(b->VarIndex(), -1);
  EXPECT_EQ(x->VarIndex(), 0);
  EXPECT_EQ(y->VarIndex(), 1);
  EXPECT_EQ(routine->ArgCount, 2);
  EXPECT_EQ(routine->LocalVarCount(), 2);
  // Only b is a var argument; it stands at position 1, so the mask is 1 << 1 = 2.
  EXPECT_EQ(routine->ByRefArgMask, 2);
  EXPECT_EQ(x->Routine(), routine);
  EXPECT_EQ(x->ScriptInfo(), &info);
  EXPECT_EQ(routine->ScriptInfo(), &info);

  TvxVariableInfo* g0 = info.Globals().Add();
  TvxVariableInfo* g1 = info.Globals().Add();
  // For a global the index is its place in the Globals list, so the second one gets 1.
  g0->Global = g1->Global = true;
  EXPECT_EQ(g1->VarIndex(), 1);
}

TEST(SymbolInfoTest, VarArgumentsSetTheirBitModulo32) {
  TvxScriptInfo info;
  TvxRoutineInfo* routine = info.DeclareRoutine("f", {}, false);
  routine->DeclareVariable("a", 0, 3, M::moVar);
  EXPECT_TRUE(routine->IsByRefArg(3));
  EXPECT_FALSE(routine->IsByRefArg(2));
  TvxRoutineInfo* other = info.DeclareRoutine("g", {}, false);
  other->DeclareVariable("z", 0, 35, M::moVar);
  // Position 35 modulo 32 is 3, and 1 << 3 = 8. IsByRefArg must reduce its argument in the same
  // way to find the bit again.
  EXPECT_EQ(other->ByRefArgMask, 8);
  EXPECT_TRUE(other->IsByRefArg(35));
}

TEST(SymbolInfoTest, ALaterVariableOfANameHidesAnEarlierOne) {
  // Each check runs with a short list and with one of more than thirty variables, since the
  // answers must not depend on the list's length.
  for (int fillers : {0, 30}) {
    TvxScriptInfo info;
    TvxRoutineInfo* routine = info.DeclareRoutine("f", {}, false);
    TvxVariableInfo* first = routine->DeclareVariable("Total", 0, -1, M::moNone);
    for (int i = 0; i < fillers; ++i)
      routine->DeclareVariable(QStringLiteral("v%1").arg(i), 0, -1, M::moNone);
    // This lookup comes before the second declaration on purpose: an answer remembered from it
    // would be stale afterwards.
    EXPECT_EQ(routine->VariableByName("TOTAL"), first);
    TvxVariableInfo* second = routine->DeclareVariable("total", 0, -1, M::moNone);
    EXPECT_EQ(routine->VariableByName("Total"), second) << fillers;
    EXPECT_EQ(routine->VariableByName("v7") != nullptr, fillers > 7);
    EXPECT_EQ(routine->VariableByName("missing"), nullptr);
    EXPECT_EQ(routine->Variables().IndexOf("missing"), -1);
  }
}

TEST(SymbolInfoTest, RoutinesAreFoundIgnoringAsciiCaseOnly) {
  for (int fillers : {0, 30}) {
    TvxScriptInfo info;
    for (int i = 0; i < fillers; ++i) info.DeclareRoutine(QStringLiteral("r%1").arg(i), {}, false);
    TvxRoutineInfo* first = info.DeclareRoutine("Compute", {}, true);
    TvxRoutineInfo* umlaut = info.DeclareRoutine("Ärger", {}, false);
    info.DeclareRoutine("compute", {}, false);
    // Routines follow the opposite rule to variables: of two names equal but for case, the earlier
    // one is found.
    EXPECT_EQ(info.RoutineByName("COMPUTE"), first) << fillers;
    // The letters r, g, e and r fold, but the umlaut must match exactly, so a capital one finds
    // the routine and a small one does not.
    EXPECT_EQ(info.RoutineByName("ÄRGER"), umlaut);
    EXPECT_EQ(info.RoutineByName("äRGER"), nullptr);
    EXPECT_EQ(info.Routines().IndexOf("nothing"), -1);
    // A forward declaration renamed out of the way lets the implementation be found.
    first->SetName("#Compute");
    // The fillers take places 0 to fillers - 1, then come Compute, the umlaut routine and compute,
    // so the implementation stands at fillers + 2, which is 32 in the long round.
    EXPECT_EQ(info.RoutineByName("Compute"), info.Routines().Items(fillers + 2));
    EXPECT_EQ(info.RoutineByName("#compute"), first);
    QStringList names;
    info.Routines().GetNames(names);
    EXPECT_EQ(names.size(), fillers + 3);
    EXPECT_EQ(names.last(), "compute");
  }
}

TEST(SymbolInfoTest, TypeNamesGiveTheirSystemTypeCodes) {
  TvxCustomScripter scripter;
  // The class has to be registered first, or the name TComponent could not be resolved to a class
  // below.
  scripter.DefineClass(TComponent::StaticClass());
  TvxScriptInfo* info = scripter.CurrentScript()->ScriptInfo();
  TvxRoutineInfo* routine = info->DeclareRoutine("f", {}, false);
  const struct {
    const char* Name;
    int Code;
  } cases[] = {{"Integer", 0},    {"TDateTime", 1112}, {"string", 17},  {"PChar", 10},
               {"pansichar", 6},  {"WORD", 709},       {"Variant", 13}, {"Double", 912},
               {"TComponent", 7}, {"TNothing", -1},    {"", -1}};
  // Every case declares another variable called v, which is allowed; the test works on the
  // returned pointer and not on a lookup by name.
  for (const auto& c : cases) {
    TvxVariableInfo* v = routine->DeclareVariable("v", 0, -1, M::moNone);
    v->TypeDecl = c.Name;
    v->SetTypeFromString(c.Name);
    EXPECT_EQ(v->SystemType, c.Code) << c.Name;
    // Only a name that resolves to a registered class gives a declared class name; for simple
    // types and unknown names it stays empty.
    EXPECT_EQ(v->DeclaredClassName(), QString(c.Code == 7 ? "TComponent" : "")) << c.Name;
  }
  routine->SetResultTypeDecl("TComponent");
  EXPECT_EQ(routine->ResultClassName(), "TComponent");
  // An unknown class name does not leave the earlier TComponent in place but resets the result
  // class to null.
  routine->SetResultClassName("Nope");
  EXPECT_EQ(routine->ResultClass, nullptr);
}

TEST(SymbolInfoTest, SameDeclarationComparesNameArgumentModifierAndClass) {
  TvxScriptInfo info;
  TvxRoutineInfo* a = info.DeclareRoutine("a", {}, false);
  TvxRoutineInfo* b = info.DeclareRoutine("b", {}, false);
  TvxVariableInfo* x = a->DeclareVariable("X", 0, 0, M::moVar);
  // The source positions 0 and 9 differ and so does the case of the name, yet neither counts in
  // the comparison. The three checks after it change one thing each: the modifier, the name, then
  // the argument's position.
  EXPECT_TRUE(x->SameDeclaration(b->DeclareVariable("x", 9, 0, M::moVar)));
  EXPECT_FALSE(x->SameDeclaration(b->DeclareVariable("x", 9, 0, M::moNone)));
  EXPECT_FALSE(x->SameDeclaration(b->DeclareVariable("y", 9, 0, M::moVar)));
  EXPECT_FALSE(x->SameDeclaration(b->DeclareVariable("x", 9, 1, M::moVar)));
}

TEST(SymbolInfoTest, AssignCopiesRoutinesAndClearForgetsEverything) {
  TvxScriptInfo info;
  TvxRoutineInfo* f = info.DeclareRoutine("f", {}, true);
  f->DeclareVariable("a", 5, 0, M::moVar);
  f->ResultIndex = 3;
  // The routine points to itself here so that the copy can be checked for not carrying over a
  // pointer into the source's tables.
  f->Prototype = f;
  info.MainRoutine = f;
  info.Behavior = sbForm;
  info.ScriptClassName = "TMyForm";

  TvxScriptInfo copy;
  copy.Routines().Assign(info.Routines());
  TvxRoutineInfo* g = copy.RoutineByName("F");
  ASSERT_NE(g, nullptr);
  EXPECT_EQ(g->ArgCount, 1);
  EXPECT_EQ(g->ByRefArgMask, 1);
  EXPECT_EQ(g->ResultIndex, 3);
  EXPECT_EQ(g->Prototype, nullptr);
  EXPECT_EQ(g->Variables()[0]->DeclarationSourcePos, 5);
  // The copied variable must belong to the copied routine; a link back to f would dangle once info
  // is cleared.
  EXPECT_EQ(g->Variables()[0]->Routine(), g);

  EXPECT_TRUE(info.IsForm());
  // Clear frees the routines, so MainRoutine has to become null with them, and the behaviour and
  // class name return to their defaults.
  info.Clear();
  EXPECT_EQ(info.Routines().Count(), 0);
  EXPECT_EQ(info.MainRoutine, nullptr);
  EXPECT_EQ(info.Behavior, sbNormal);
  EXPECT_TRUE(info.ScriptClassName.isEmpty());
}

TEST(SymbolInfoTest, LoadedCodeRelinksRoutinesToTheirPrepares) {
  TvxScriptInfo info;
  TvxRoutineInfo* b = info.DeclareRoutine("B", {}, false);
  // The instructions count from 0: GlobalPrepare 0, Jump 1, Prepare 'a' 2, Ret 3, Prepare 'b' 4,
  // Ret 5, and the main routine's Prepare 6 and Ret 7, eight in all.
  TCodeList code = test::Assembled(
      "GlobalPrepare 0\nJump @main\nPrepare 'a' 0\nRet\nPrepare 'b' 0\nRet\n"
      "main: Prepare '___MAIN___' 0\nRet\n");
  // The declared routine B is matched to 'b' without regard to case and keeps its object, while
  // 'a' and the main routine had no entry and get one from their Prepare instructions.
  info.LinkRoutineDeclarations(code);
  EXPECT_EQ(info.CodeSize, 8);
  EXPECT_EQ(b->DeclarationInstruction.Get(), &code[4]);
  ASSERT_NE(info.RoutineByName("a"), nullptr);
  EXPECT_EQ(info.RoutineByName("a")->DeclarationInstruction.Index, 2);
  EXPECT_EQ(info.RoutineByName("___MAIN___")->DeclarationInstruction.Index, 6);
}

// Values of variables of a running unit.
class SymbolValuesTest : public test::TinyScriptFixture {
 protected:
  // Peek is a static function that receives only the machine, so it reaches the running test
  // through this pointer, which the constructor sets anew for each test.
  static inline SymbolValuesTest* Current = nullptr;
  static inline QStringList Seen;

  // Host routine "Peek": reads the variable named by its argument in the routine named in
  // PeekRoutine, records its value or error, and sets it to 99 when asked to.
  static void Peek(TvxVirtualMachine* machine) {
    const QString name = machine->GetInputArgAsString(0);
    TvxScriptInfo* info = Current->Unit->ScriptInfo();
    // Globals are searched first, so a global hides a local of the same name. For any other name
    // PeekRoutine must name a routine that exists in the unit.
    TvxVariableInfo* variable = info->Globals().FindByName(name);
    if (!variable) variable = info->RoutineByName(Current->PeekRoutine)->VariableByName(name);
    try {
      // The value is recorded before the write, so Seen holds what the script had stored. If the
      // read throws, the write is skipped and the message is recorded instead.
      Seen << variable->Value().ToString();
      if (Current->WriteValue) variable->SetValue(Variant(99));
    } catch (const EvxScriptInfoError& e) {
      Seen << e.Message();
    }
  }

  SymbolValuesTest() {
    Current = this;
    Seen.clear();
    Scripter->DefineMethod("Peek", 1, TvxTypeKind::tkNone, nullptr,
                           TMachineProc::Function<&SymbolValuesTest::Peek>());
  }

  QString PeekRoutine = "f";
  bool WriteValue = false;
};

TEST_F(SymbolValuesTest, AGlobalReadBeforeInitialisationRunsItFirst) {
  SetSource("global g = 41, h;\nmain begin g := g + 1; return g end");
  Unit->Compile();
  TvxVariableInfo* g = Unit->ScriptInfo()->Globals().FindByName("g");
  ASSERT_NE(g, nullptr);
  EXPECT_FALSE(Unit->VirtualMachine()->Initialized());
  EXPECT_EQ(g->Value().AsInteger(), 41);
  EXPECT_TRUE(Unit->VirtualMachine()->Initialized());
  // The read above has already initialised the globals, and Execute does not do it again: g goes
  // from 41 to 42 here. For the same reason the 10 written below survives into the next run, which
  // returns 11.
  EXPECT_EQ(Scripter->Execute().AsInteger(), 42);
  EXPECT_EQ(g->Value().AsInteger(), 42);
  g->SetValue(Variant(10));
  EXPECT_EQ(Scripter->Execute().AsInteger(), 11);
}

// Nothing is compiled here, so there is no main routine that could initialise the global. The read
// gives an empty value and the write is accepted without an error.
TEST_F(SymbolValuesTest, AGlobalWithoutMainRoutineReadsUnassigned) {
  TvxVariableInfo* g = Unit->ScriptInfo()->Globals().Add();
  g->Global = true;
  EXPECT_TRUE(g->Value().IsEmpty());
  EXPECT_NO_THROW(g->SetValue(Variant(1)));
}

TEST_F(SymbolValuesTest, LocalsAreReadableAndWritableWhileTheirRoutineRuns) {
  WriteValue = true;
  // Here x is 21 * 2 = 42 when first peeked at and is then set to 99, which is what f returns.
  // Peek('a') still records 21 because each write comes after its read.
  EXPECT_EQ(Run("func f(a) begin var x; x := a * 2; Peek('x'); Peek('a'); return x end\n"
                "main begin return f(21) end")
                .AsInteger(),
            99);
  EXPECT_EQ(Seen, (QStringList{"42", "21"}));
}

TEST_F(SymbolValuesTest, ALocalOfAnotherRoutineOrOfNoRunningRoutineIsRefused) {
  Run("func f(a) begin return a end\nmain begin Peek('a') end");
  EXPECT_EQ(Seen, (QStringList{"ScriptInfo ERROR\r\nVariable 'a' of routine 'f' is not available "
                               "during execution of routine '___MAIN___'"}));
  TvxVariableInfo* a = Unit->ScriptInfo()->RoutineByName("f")->VariableByName("a");
  try {
    // The run has ended, so no routine is active at all and the message differs from the one given
    // while another routine runs.
    a->Value();
    FAIL();
  } catch (const EvxScriptInfoError& e) {
    EXPECT_EQ(e.Message(),
              "ScriptInfo ERROR\r\nVariable 'a' is only available while routine 'f' is running");
  }
  Seen.clear();
  WriteValue = true;
  PeekRoutine = "g";
  // Both g and f take one argument, so b's index of -1 would also fit f's frame and reach a.
  // Comparing the routines is what refuses the access.
  Run("func g(b) begin return b end\nfunc f(a) begin Peek('b') end\nmain begin f(1) end");
  EXPECT_EQ(Seen, (QStringList{"ScriptInfo ERROR\r\nVariable 'b' of routine 'g' is not available "
                               "during execution of routine 'f'"}));
}

TEST_F(SymbolValuesTest, AVarArgumentReadsTheCallersVariable) {
  SetSource("func f(a) begin Peek('a') end\nmain begin end");
  Unit->Compile();
  const Variant arguments[] = {Variant()};
  Variant callers(7);
  Variant* byRef[] = {&callers};
  // The plain argument is empty and the caller's variable holds 7, so a recorded 7 proves that the
  // read went through the pointer.
  Scripter->ExecuteSubroutine("f", std::span<const Variant>(arguments), std::span<Variant*>(byRef));
  EXPECT_EQ(Seen, QStringList{"7"});
}

}  // namespace
}  // namespace zt
