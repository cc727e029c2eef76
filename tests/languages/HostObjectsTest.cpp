// Scripts reaching host objects: properties through getters and setters, methods, class members,
// with statements, late binding, and the compile errors of member access.
#include "engine/compiler/Script.h"
#include "engine/machine/ExpressionEvaluator.h"
#include "engine/machine/ExpressionHostCalls.h"
#include "engine/machine/MachineHandlers.h"
#include "engine/machine/VirtualMachine.h"
#include "engine/scripter/Scripter.h"
#include "engine/values/ClassRegistry.h"
#include "engine/values/ScriptValues.h"
#include "languages/VxoPascalLanguage.h"
#include "platform/rtl/Exception.h"

#include <gtest/gtest.h>

#include <memory>

namespace zt::test {
namespace {

class TCounter : public TObject {
  ZT_CLASS(TCounter, TObject)
 public:
  int Value = 0;
  double Level = 0;
  QString Caption;
};
ZT_DEFINE_CLASS(TCounter, TObject)

class HostObjectsTest : public testing::Test {
 protected:
  HostObjectsTest() {
    TvxClass* counter = Scripter.DefineClass(TCounter::StaticClass());
    counter->DefineIntegerProp("Value", TMachineProc::Of<&HostObjectsTest::GetValue>(this),
                               TMachineProc::Of<&HostObjectsTest::SetValue>(this));
    counter->DefineProp("Twice", TvxTypeKind::tkInteger,
                        TMachineProc::Of<&HostObjectsTest::GetTwice>(this), {});
    counter->DefineMethod("Add", 1, TvxTypeKind::tkInteger, nullptr,
                          TMachineProc::Of<&HostObjectsTest::Add>(this));
    counter->DefineMethod("Reset", 0, TvxTypeKind::tkNone, nullptr,
                          TMachineProc::Of<&HostObjectsTest::Reset>(this));
    counter
        ->DefineMethod("Bump", 1, TvxTypeKind::tkNone, nullptr,
                       TMachineProc::Of<&HostObjectsTest::Bump>(this))
        ->SetVarArgs({0});
    // Members that watch what a statement does with them: each read is counted, so that a run
    // shows whether a getter ran twice.
    counter->DefineProp("Tick", TvxTypeKind::tkInteger,
                        TMachineProc::Of<&HostObjectsTest::GetTick>(this), {});
    counter->DefineProp("Half", TvxTypeKind::tkFloat,
                        TMachineProc::Of<&HostObjectsTest::GetHalf>(this), {});
    counter->DefineProp("Caption", TvxTypeKind::tkString,
                        TMachineProc::Of<&HostObjectsTest::GetCaption>(this),
                        TMachineProc::Of<&HostObjectsTest::SetCaption>(this));
    counter->DefineProp("Nothing", TvxTypeKind::tkVariant,
                        TMachineProc::Of<&HostObjectsTest::GetNothing>(this), {});
    counter->DefineProp("Checked", TvxTypeKind::tkInteger,
                        TMachineProc::Of<&HostObjectsTest::GetChecked>(this), {});
    counter->DefineProp("Limited", TvxTypeKind::tkInteger,
                        TMachineProc::Of<&HostObjectsTest::GetValue>(this),
                        TMachineProc::Of<&HostObjectsTest::SetLimited>(this));
    counter->DefineProp("Swap", TvxTypeKind::tkInteger,
                        TMachineProc::Of<&HostObjectsTest::GetSwap>(this), {});
    counter->DefineProp("Drop", TvxTypeKind::tkInteger,
                        TMachineProc::Of<&HostObjectsTest::GetDrop>(this), {});
    counter->DefineFloatProp("Level", TMachineProc::Of<&HostObjectsTest::GetLevel>(this),
                             TMachineProc::Of<&HostObjectsTest::SetLevel>(this));
    CounterName = Scripter.GlobalScope()->AddObject("Counter", &Object);
    Scripter.AddObject("Other", &Other);
    SpareName = Scripter.GlobalScope()->AddObject("Spare", Spare.get());
    Mode = Scripter.GlobalScope()->AddConstant("Mode", Variant(7));
    Scripter.DefineMethod("Redefine", 1, TvxTypeKind::tkNone, nullptr,
                          TMachineProc::Of<&HostObjectsTest::Redefine>(this));
    Scripter.DefineMethod("Print", 1, TvxTypeKind::tkNone, nullptr,
                          TMachineProc::Of<&HostObjectsTest::Print>(this));
    Unit = Scripter.AddScript(std::make_unique<TvxVXOPascalScript>(&Scripter));
    Scripter.SetCurrentScript(Unit);
  }

  static TCounter* Self(TvxVirtualMachine* m) { return static_cast<TCounter*>(m->CurrentObject()); }
  void GetValue(TvxVirtualMachine* m) { m->ReturnOutputArg(Variant(Self(m)->Value)); }
  void SetValue(TvxVirtualMachine* m) { Self(m)->Value = m->GetInputArgAsInteger(0); }
  void GetTwice(TvxVirtualMachine* m) { m->ReturnOutputArg(Variant(Self(m)->Value * 2)); }
  void Add(TvxVirtualMachine* m) {
    Self(m)->Value += m->GetInputArgAsInteger(0);
    m->ReturnOutputArg(Variant(Self(m)->Value));
  }
  void Reset(TvxVirtualMachine* m) { Self(m)->Value = 0; }
  void GetLevel(TvxVirtualMachine* m) { m->ReturnOutputArg(Variant(Self(m)->Level)); }
  void SetLevel(TvxVirtualMachine* m) { Self(m)->Level = m->GetInputArgAsFloat(0); }
  void Bump(TvxVirtualMachine* m) { m->SetInputArg(0, Variant(m->GetInputArgAsInteger(0) + 1)); }
  void Print(TvxVirtualMachine* m) { Output << VariantToString(m->GetInputArg(0)); }
  // Tick gives the value and counts it up; Half gives half the value as a Double; Caption a
  // text; Nothing Null; Checked the value, raising once it passes 3; Limited's setter raises
  // past 100; Swap gives the value and makes the name Counter stand for the other of two
  // objects; Drop gives the value and frees the object.
  void GetTick(TvxVirtualMachine* m) {
    ++Reads;
    m->ReturnOutputArg(Variant(Self(m)->Value++));
  }
  void GetHalf(TvxVirtualMachine* m) {
    ++Reads;
    m->ReturnOutputArg(Variant(Self(m)->Value / 2.0));
  }
  void GetCaption(TvxVirtualMachine* m) {
    ++Reads;
    m->ReturnOutputArg(Variant(Self(m)->Caption));
  }
  void SetCaption(TvxVirtualMachine* m) { Self(m)->Caption = m->GetInputArgAsString(0); }
  void GetNothing(TvxVirtualMachine* m) {
    ++Reads;
    m->ReturnOutputArg(Variant::Null());
  }
  void GetChecked(TvxVirtualMachine* m) {
    ++Reads;
    if (Self(m)->Value > 3) m->RuntimeError(QStringLiteral("Value too large"));
    m->ReturnOutputArg(Variant(Self(m)->Value));
  }
  void SetLimited(TvxVirtualMachine* m) {
    const int value = m->GetInputArgAsInteger(0);
    if (value > 100) m->RuntimeError(QStringLiteral("Limit passed"));
    Self(m)->Value = value;
  }
  void GetSwap(TvxVirtualMachine* m) {
    ++Reads;
    m->ReturnOutputArg(Variant(Self(m)->Value));
    CounterName->Value = ObjectToVariant(Self(m) == &Object ? &Other : &Object);
  }
  void GetDrop(TvxVirtualMachine* m) {
    ++Reads;
    m->ReturnOutputArg(Variant(Self(m)->Value));
    if (Self(m) == Spare.get()) Spare.reset();
  }

  // The objects as every run of RunSteppedOrOneByOne begins with them.
  void ResetObjects() {
    Object.Value = 0;
    Object.Level = 1.5;
    Object.Caption.clear();
    Other.Value = 100;
    Other.Level = -2.25;
    CounterName->Value = ObjectToVariant(&Object);
    if (!Spare) Spare = std::make_unique<TCounter>();
    Spare->Value = 5;
    SpareName->Value = ObjectToVariant(Spare.get());
    Reads = 0;
  }

  struct TStepRun {
    QStringList Output;
    QString Error;
    int Reads = 0;
    // Whether binding made a step that calls a stored object's member, and one that calls a
    // member of a variable's object late-bound.
    bool CallsInStep = false;
    bool LateCallsInStep = false;
    // Whether binding made "Obj.P := Obj.P op Obj.Q" one step.
    bool PairUpdateStep = false;
  };

  // Runs `source` as the machine runs it, or one instruction at a time (the steps left out).
  TStepRun RunSteppedOrOneByOne(const QString& source, bool oneByOne) {
    ResetObjects();
    TStepRun run;
    Output.clear();
    Unit->SetSourceCode(source.split(QLatin1Char('\n')));
    try {
      Unit->Compile();
      TvxVirtualMachine* machine = Unit->VirtualMachine();
      machine->SolveAbsoluteAddressing();
      const TCodeList& code = Unit->Code();
      for (int i = 0; i < code.Count(); ++i) {
        const TSimplifiedCode& c = code[i];
        run.PairUpdateStep |= c.Dispatch >= dCallStoredPairUpdate_OperAdd &&
                              c.Dispatch <= dCallStoredPairUpdate_OperMod;
        for (const TExpressionStep* step :
             {c.Handler == hExpression ? c.Expression : nullptr, c.Chain}) {
          for (int k = 0; step && k < step->Count; ++k) {
            const int code = step->Operations[k].Code;
            run.CallsInStep |= code == kExpressionStoredRead ||
                               code == kExpressionStoredReadKeepingBelow ||
                               code == kExpressionStoredWrite;
            run.LateCallsInStep |= code == kExpressionLateRead || code == kExpressionLateWrite;
          }
        }
      }
      machine->SetCallExecHookEvent(oneByOne);
      machine->OnExecHook = [](TvxVirtualMachine*) {};
      Scripter.Execute();
    } catch (const Exception& e) {
      run.Error = e.Message();
    }
    run.Output = Output;
    run.Reads = Reads;
    return run;
  }

  // Each of `bodies` run as the body of a loop of six passes after `setUp` (the declarations and
  // the first statements), as the machine runs it and one instruction at a time: the same output,
  // error and getter reads, with binding having made the steps that `calls` names.
  template <std::size_t Count>
  void ExpectLoopBodiesRunAsOneByOne(const char* const (&bodies)[Count], const QString& setUp,
                                     bool TStepRun::*calls) {
    for (const char* body : bodies) {
      const QString source = setUp + QStringLiteral(
                                         "  for i := 1 to 6 do\n"
                                         "  begin\n"
                                         "    %1\n"
                                         "  end;\n"
                                         "  Print(a); Print(b); Print(s); Print(Counter.Value); "
                                         "Print(Other.Value);\n"
                                         "end.")
                                         .arg(QString::fromLatin1(body));
      SCOPED_TRACE(body);
      const TStepRun stepped = RunSteppedOrOneByOne(source, false);
      const TStepRun reference = RunSteppedOrOneByOne(source, true);
      EXPECT_TRUE(stepped.*calls);
      EXPECT_EQ(stepped.Output.join(QLatin1Char('|')).toStdString(),
                reference.Output.join(QLatin1Char('|')).toStdString());
      EXPECT_EQ(stepped.Error.toStdString(), reference.Error.toStdString());
      EXPECT_EQ(stepped.Reads, reference.Reads);
    }
  }
  // Redefine(k): the host gives the constant Mode the k-th of a few values of other kinds.
  void Redefine(TvxVirtualMachine* m) {
    const Variant values[] = {Variant("text"), Variant(2.5), Variant::Null(), Variant(false),
                              Variant::FromInt64(-3)};
    Mode->Value = values[m->GetInputArgAsInteger(0)];
  }

  // Compiles and runs; the error message, or empty.
  QString Run(const QString& source) {
    Output.clear();
    Unit->SetSourceCode(source.split(QLatin1Char('\n')));
    try {
      Unit->Compile();
      Scripter.Execute();
    } catch (const Exception& e) {
      return e.Message();
    }
    return {};
  }

  TCounter Object;
  TCounter Other;
  std::unique_ptr<TCounter> Spare = std::make_unique<TCounter>();
  TvxProperty* CounterName = nullptr;
  TvxProperty* SpareName = nullptr;
  int Reads = 0;
  TvxProperty* Mode = nullptr;
  TvxCustomScripter Scripter;
  TvxScript* Unit = nullptr;
  QStringList Output;
};

TEST_F(HostObjectsTest, PropertiesAndMethodsOfADefaultInstanceAndATypedVariable) {
  ASSERT_EQ(Run("var c: TCounter;\n"
                "begin\n"
                "  Counter.Value := 5;\n"
                "  Print(Counter.Value);\n"
                "  Print(Counter.Add(2));\n"
                "  c := Counter;\n"
                "  c.Value := c.Value + 10;\n"
                "  Print(c.Twice);\n"
                "  c.Reset;\n"
                "  Print(Counter.Value);\n"
                "end."),
            QString());
  EXPECT_EQ(Output, QStringList({"5", "7", "34", "0"}));
}

TEST_F(HostObjectsTest, LateBoundMembersOfAnUntypedVariable) {
  ASSERT_EQ(Run("var c;\n"
                "begin\n"
                "  c := Counter;\n"
                "  c.Value := 3;\n"
                "  c.Add(4);\n"
                "  Print(c.Value);\n"
                "end."),
            QString());
  EXPECT_EQ(Output, QStringList({"7"}));
}

TEST_F(HostObjectsTest, WithStatementReachesTheObjectsMembersButVariablesWin) {
  ASSERT_EQ(Run("var c: TCounter; Twice;\n"
                "begin\n"
                "  c := Counter; Twice := 'mine';\n"
                "  with c do\n"
                "  begin\n"
                "    Value := 21;\n"
                "    Print(Twice);\n"
                "    Add(1);\n"
                "  end;\n"
                "  Print(Counter.Value);\n"
                "end."),
            QString());
  EXPECT_EQ(Output, QStringList({"mine", "22"}));
}

TEST_F(HostObjectsTest, VarArgumentsOfHostMethodsWriteBack) {
  ASSERT_EQ(Run("var x;\nbegin\n  x := 1;\n  Counter.Bump(x);\n  Print(x);\nend."), QString());
  EXPECT_EQ(Output, QStringList({"2"}));
  EXPECT_TRUE(Run("begin\n  Counter.Bump(1 + 1);\nend.")
                  .startsWith("Method 'Bump' expects variable reference"));
}

TEST_F(HostObjectsTest, CompileErrorsOfMemberAccess) {
  const struct {
    const char* Source;
    const char* Message;
  } cases[] = {
      {"var c: TCounter;\nbegin\n c.Foo(1);\nend.", "Unknown member method: 'Foo'"},
      {"var c: TCounter;\nbegin\n c.Foo := 1;\nend.", "Unknown member identifier: 'Foo'"},
      {"function F; begin end;\nbegin\n F.Value := 1;\nend.",
       "Object required to access member: 'Value'"},
      {"begin\n Counter.Twice := 1;\nend.", "Property 'Twice' cannot be written"},
      {"begin\n Counter.Value(1);\nend.", "Unknown member method: 'Value'"},
      {"begin\n Counter.Value[1] := 1;\nend.",
       "Invalid array indexing for property 'Value'. Expected 0 dimensions"},
      {"begin\n x := Counter.Reset;\nend.", "Method 'Reset' not result any value"},
      {"begin\n Counter.Add;\nend.",
       "Not enough actual parameters for method 'Add'. Expected 1 parameters"},
      {"begin\n Counter.Add(1, 2);\nend.",
       "Too many parameters for method 'Add'. Expected 1 parameters"},
      {"begin\n Counter.Add := 1;\nend.", "Assign to method 'Add' is not allowed"},
      {"var v;\nbegin\n v(1);\nend.", "Unknown method or routine: 'v'"},
      {"begin\n Nope(1);\nend.", "Unknown method or routine: 'Nope'"},
      {"var v;\nbegin\n with v do v := 1;\nend.", "Undefined class in \"with\" clause."},
      {"begin\n with 1 do x := 1;\nend.", "Syntax error"},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.Source);
    const QString message = Run(QString::fromLatin1(c.Source));
    EXPECT_TRUE(message.startsWith(QString::fromLatin1(c.Message))) << message.toStdString();
  }
}

TEST_F(HostObjectsTest, OptionExplicitRefusesUndeclaredVariables) {
  Scripter.SetOptionExplicit(true);
  EXPECT_TRUE(Run("begin\n x := 1;\nend.")
                  .startsWith("Unknown identifier or variable is not declared: 'x'"));
  EXPECT_TRUE(
      Run("begin\n for i := 1 to 2 do Print(i);\nend.").startsWith("Undeclared variable 'i'"));
}

TEST_F(HostObjectsTest, ClassNamesAndConstants) {
  ASSERT_EQ(Run("var True2;\nbegin\n Print(Counter is TCounter);\n Print(Nil);\n"
                " True2 := True;\n Print(True2);\nend."),
            QString());
  EXPECT_EQ(Output, QStringList({"True", "0", "True"}));
}

// "s := Mode", "b := False": a statement that stores what a host constant holds reads the value
// the host gives it as the statement runs, even when the host redefines it between two passes
// of a loop, whatever the kind, into a global, a local or a variable passed by reference.
TEST_F(HostObjectsTest, StoredConstantsAreReadAsTheStatementRuns) {
  ASSERT_EQ(Run("var i, s, b;\n"
                "procedure Take(var r);\nbegin\n  r := Mode;\nend;\n"
                "function Local: Variant;\nvar v;\nbegin\n  v := Mode;\n  Result := v;\nend;\n"
                "begin\n"
                "  for i := 0 to 4 do\n  begin\n"
                "    s := Mode;\n    b := True;\n    Print(s);\n    Print(Local);\n"
                "    Take(b);\n    Print(b);\n    b := False;\n    Print(b);\n"
                "    Redefine(i);\n  end;\n"
                "  s := Mode;\n  Print(s);\n"
                "end."),
            QString());
  EXPECT_EQ(Output, QStringList({"7",     "7",     "7",     "False", "text",  "text",  "text",
                                 "False", "2.5",   "2.5",   "2.5",   "False", "",      "",
                                 "",      "False", "False", "False", "False", "False", "-3"}));
}

// "Obj.P := Obj.P op Obj.Q": a property updated from two reads of the host object, in a loop and
// alone, with each operator; a typed variable names the same object as the default instance.
TEST_F(HostObjectsTest, APropertyUpdatedFromTwoReadsOfItsObject) {
  ASSERT_EQ(Run("var i, c: TCounter;\n"
                "begin\n"
                "  Counter.Value := 1;\n"
                "  for i := 1 to 4 do\n"
                "  begin\n"
                "    Counter.Value := Counter.Value + Counter.Twice;\n"
                "    Print(Counter.Value);\n"
                "  end;\n"
                "  c := Counter;\n"
                "  c.Value := c.Value * Counter.Twice;\n"
                "  Print(c.Value);\n"
                "  Counter.Value := Counter.Value - c.Twice;\n"
                "  Print(Counter.Value);\n"
                "  Counter.Value := Counter.Value mod 7000 + 5;\n"
                "  Counter.Value := Counter.Value div Counter.Twice;\n"
                "  Print(Counter.Value);\n"
                "  Counter.Value := 6;\n"
                "  Counter.Value := Counter.Value / Counter.Twice;\n"
                "  Print(Counter.Value);\n"
                "end."),
            QString());
  EXPECT_EQ(Output, QStringList({"3", "9", "27", "81", "13122", "-13122", "0", "0"}));
}

// "Obj.P := Obj.P op Obj.Q" on number properties that answer Doubles (the members of a point):
// each operator, a Double with an Integer, a Double divided by a Double zero, Div and Mod of
// Doubles, the other object's member, and a getter that makes the name stand for the other object
// or frees it, run as the instructions one by one run them.
TEST_F(HostObjectsTest, ADoublePropertyUpdatedFromTwoReadsRunsAsOneByOne) {
  const char* const bodies[] = {
      "Counter.Level := Counter.Level + Counter.Half; b := Counter.Level;",
      "Counter.Level := Counter.Level - Counter.Level; b := b + Counter.Level;",
      "Counter.Level := Counter.Level * Counter.Half; b := Counter.Level;",
      "Counter.Level := Counter.Level / Counter.Half; b := Counter.Level;",
      "Counter.Level := Counter.Level / Counter.Level; b := Counter.Level;",
      "Counter.Level := Counter.Level div Counter.Half; b := Counter.Level;",
      "Counter.Level := Counter.Level mod Counter.Half; b := Counter.Level;",
      "Counter.Level := Counter.Level + Counter.Value; b := Counter.Level;",
      "Counter.Level := Counter.Level * Other.Level; b := Counter.Level;",
      "Counter.Level := Counter.Level + Counter.Swap; b := Counter.Level + Other.Level;",
      "if i < 5 then Spare.Level := Spare.Level - Spare.Drop; b := b + 1;",
  };
  for (const char* body : bodies) {
    const QString source = QStringLiteral(
                               "var i, a, b, s;\n"
                               "begin\n"
                               "  a := 0; b := 0; s := 'x';\n"
                               "  for i := 1 to 6 do\n"
                               "  begin\n"
                               "    Counter.Value := i - 2;\n"
                               "    %1\n"
                               "    Print(b);\n"
                               "  end;\n"
                               "  Print(Counter.Level); Print(Other.Level);\n"
                               "end.")
                               .arg(QString::fromLatin1(body));
    SCOPED_TRACE(body);
    const TStepRun stepped = RunSteppedOrOneByOne(source, false);
    const TStepRun reference = RunSteppedOrOneByOne(source, true);
    EXPECT_TRUE(stepped.PairUpdateStep);
    EXPECT_EQ(stepped.Output.join(QLatin1Char('|')).toStdString(),
              reference.Output.join(QLatin1Char('|')).toStdString());
    EXPECT_EQ(stepped.Error.toStdString(), reference.Error.toStdString());
  }
  // The values themselves, with no division by zero on the way.
  ASSERT_EQ(Run("var i;\n"
                "begin\n"
                "  Counter.Value := 3; Counter.Level := 2.5; Other.Level := 4.0;\n"
                "  for i := 1 to 3 do Counter.Level := Counter.Level * Other.Level;\n"
                "  Print(Counter.Level);\n"
                "  Counter.Level := Counter.Level / Counter.Half;\n"
                "  Print(Counter.Level);\n"
                "  Counter.Level := Counter.Level - Counter.Half;\n"
                "  Print(Counter.Level);\n"
                "end."),
            QString());
  EXPECT_EQ(Output, QStringList({"160", "106.666666666667", "105.166666666667"}));
}

// Host members read and written inside computed statements ("a := -Counter.Tick * 2 - i *
// Counter.Half", "Counter.Value := Counter.Value + Counter.Tick * i") run as the instructions one
// by one run them, whatever the getters do: change their object, make the name stand for another
// object, free it, raise, give a text or Null, a number that overflows what follows; and a setter
// that raises; or where the slots the values below a call go to hold a text from a statement
// before, or the step gives way after a read with values below it. Each getter runs once for each
// read the script makes: the reads counted agree.
TEST_F(HostObjectsTest, HostMembersInComputedStatementsRunAsOneByOne) {
  const char* const bodies[] = {
      "a := -Counter.Tick * 2 - i * Counter.Half; b := b + a;",
      "Counter.Value := Counter.Value + Counter.Tick * i; b := Counter.Half * 4;",
      "a := Counter.Half * 2 + Counter.Caption; Counter.Caption := Counter.Caption + 'x';",
      "a := 1 + Counter.Nothing; b := i + Counter.Tick;",
      "a := i + Counter.Checked * 2; b := b + a;",
      "Counter.Limited := Counter.Tick * 30 + i; b := Counter.Value;",
      "a := Counter.Swap + Counter.Tick * 10 + Other.Half; b := b + Counter.Value;",
      "a := a + i; if i = 3 then b := Spare.Drop + Spare.Value; if i = 4 then b := Spare.Half;",
      "a := Counter.Tick + 9223372036854775804; b := b - 1;",
      "if Counter.Tick > s then b := b + 1 else b := b - Counter.Half;",
      "a := Counter.Half * 2 + 100 div (i - 3); b := b + Counter.Tick;",
      "if Counter.Tick mod 2 = 0 then b := b + 1 else b := b - Counter.Half;",
      "a := -i * 2 - -Counter.Half; Counter.Value := i * 3 + 1;",
      "a := i + (2 * (3 + (4 - Counter.Tick * (5 - Counter.Half)))); b := a;",
      "a := s + Counter.Tick; s := s + 'y';",
      "if (i > 2) and (Counter.Tick > 3) then b := Counter.Half;",
      "Counter.Value := Counter.Swap * 2 + i;",
      "s := Format('%d', [i]); Counter.Value := -b * Counter.Half - i * Counter.Tick; b := b + i;",
      "a := -b - i * (Counter.Half * 2 + 100 div (i - 3)); b := b + 1;",
      "a := -i * 3 - (Counter.Tick + 9223372036854775804); b := b - 1;",
      // Reads with several values below them in registers, giving way after the read (an
      // overflow, a division by zero), at it (Null) or raising in the getter.
      "a := b * 2 - i * (Counter.Tick + 9223372036854775804); b := b - 1;",
      "a := i * 2 + b * Counter.Nothing; b := b + 1;",
      "a := i * 3 - b * Counter.Checked; b := b + a;",
      "a := -i * Counter.Tick - b * (Counter.Half + 100 div (i - 3)); b := b + 1;",
      "s := Format('%d', [i]); a := -b * Counter.Half - i * (Counter.Tick + 9223372036854775805);",
  };
  ExpectLoopBodiesRunAsOneByOne(bodies,
                                QStringLiteral("var i, a, b, s;\n"
                                               "begin\n"
                                               "  a := 0; b := 0; s := 'x';\n"
                                               "  Counter.Value := 1; Counter.Caption := '7';\n"),
                                &TStepRun::CallsInStep);
}

// The same for the members of host objects that variables hold, reached late-bound ("a := -c.Tick
// * 2 - i * c.Half", "c.Value := c.Value + c.Tick * i"): each site calls the property it found
// for the object it met, and must call the same routine the access would find by name, whatever
// the getters and setters do (change or free their object, raise, give a text or Null), also
// where a variable names another object from one pass to the next, or one freed since.
TEST_F(HostObjectsTest, HostMembersOfVariablesInComputedStatementsRunAsOneByOne) {
  const char* const bodies[] = {
      "a := -c.Tick * 2 - i * c.Half; b := b + a;",
      "c.Value := c.Value + c.Tick * i; b := c.Half * 4;",
      "a := c.Half * 2 + c.Caption; c.Caption := c.Caption + 'x';",
      "a := 1 + c.Nothing; b := i + c.Tick;",
      "a := i + c.Checked * 2; b := b + a;",
      "c.Limited := c.Tick * 30 + i; b := c.Value;",
      "c := Counter; a := c.Swap + c.Tick * 10 + o.Half; b := b + c.Value;",
      "a := a + i; if i = 3 then b := d.Drop + d.Value; if i = 4 then b := d.Half;",
      "a := a + i; if i = 3 then b := d.Drop; if i > 3 then d.Value := i * 2 + b;",
      "a := c.Tick + 9223372036854775804; b := b - 1;",
      "if c.Tick > s then b := b + 1 else b := b - c.Half;",
      "a := c.Half * 2 + 100 div (i - 3); b := b + c.Tick;",
      "a := s + c.Tick; s := s + 'y';",
      "c.Value := c.Swap * 2 + i;",
      "s := Format('%d', [i]); c.Value := -b * c.Half - i * c.Tick; b := b + i;",
      "if i mod 2 = 0 then c := Counter else c := o; c.Value := c.Value + c.Tick * i; "
      "b := b + c.Half;",
      "a := -b - i * (c.Half * 2 + 100 div (i - 3)); b := b + 1;",
  };
  ExpectLoopBodiesRunAsOneByOne(
      bodies,
      QStringLiteral("var i, a, b, s, c, d, o;\n"
                     "begin\n"
                     "  a := 0; b := 0; s := 'x'; c := Counter; d := Spare; o := Other;\n"
                     "  c.Value := 1; c.Caption := '7';\n"),
      &TStepRun::LateCallsInStep);
}

}  // namespace
}  // namespace zt::test
