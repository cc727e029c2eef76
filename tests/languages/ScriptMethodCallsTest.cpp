// A script's call of a script object's method runs the routine in the object's own unit: the
// arguments and the result keep their kinds whatever they are, errors inside the method report
// the method's own position and leave the object's unit ready for the next call, and calls that
// nest through other objects, free their own object or pass var parameters end as they should.
#include "engine/compiler/Script.h"
#include "engine/machine/VirtualMachine.h"
#include "engine/objects/ScriptBaseObject.h"
#include "engine/support/NotifyEventDispatcher.h"
#include "languages/PrintCapture.h"
#include "languages/ScriptInstanceHost.h"
#include "platform/rtl/NotifyEvent.h"
#include "platform/rtl/RttiBuilder.h"

#include <gtest/gtest.h>

namespace zt::test {
namespace {

const QString kProbeUnit = QStringLiteral(
    "// {$CLASS Probe}\n"
    "var Count, Name;\n"
    "function Text(S);\n"
    "begin\n"
    "  Result := S + Name;\n"
    "end;\n"
    "function Half(X);\n"
    "begin\n"
    "  Result := X / 2;\n"
    "end;\n"
    "function Big(X);\n"
    "begin\n"
    "  Result := X * 4000000000;\n"
    "end;\n"
    "function IsPositive(X);\n"
    "begin\n"
    "  Result := X > 0;\n"
    "end;\n"
    "function Nothing;\n"
    "begin\n"
    "end;\n"
    "function Pair(A, B);\n"
    "begin\n"
    "  Result := [A, B];\n"
    "end;\n"
    "function Me;\n"
    "begin\n"
    "  Result := Self;\n"
    "end;\n"
    "function Plus(N);\n"
    "begin\n"
    "  Count := Count + 1;\n"
    "  Result := Count + N;\n"
    "end;\n"
    "function Twice(N);\n"
    "begin\n"
    "  Result := N + N;\n"
    "end;\n"
    "function Fail(N);\n"
    "begin\n"
    "  Count := Count + 1;\n"
    "  Result := 10 div N;\n"
    "end;\n"
    "function Nested(Other, N);\n"
    "begin\n"
    "  if N = 0 then Result := Count\n"
    "  else Result := Other.Nested(Self, N - 1) + 1;\n"
    "end;\n"
    "function Kinds(A, B, C, D);\n"
    "begin\n"
    "  Result := VarToStr(A) + '|' + VarToStr(B) + '|' + VarToStr(C) + '|' + VarToStr(D);\n"
    "end;\n"
    "procedure Swap(var A; var B);\n"
    "var t;\n"
    "begin\n"
    "  t := A;\n"
    "  A := B;\n"
    "  B := t;\n"
    "end;\n"
    "procedure PassOn(Other; var A);\n"
    "begin\n"
    "  A := Other.Twice(A);\n"
    "end;\n"
    "function FreeMe(N);\n"
    "begin\n"
    "  Self.Free;\n"
    "  Result := N * 2;\n"
    "end;\n"
    "function CallBack(Other, N);\n"
    "begin\n"
    "  Result := Other.Plus(N) + Count;\n"
    "end;\n"
    "function FailInside(N);\n"
    "begin\n"
    "  Result := Fail(N) + 1;\n"
    "end;\n"
    "function FailDeeper(N);\n"
    "begin\n"
    "  Result := FailInside(N) * 2;\n"
    "end;\n"
    "begin\n"
    "  Count := 0;\n"
    "  Name := 'P';\n"
    "end.");

struct TScriptMethodCalls : TScriptInstanceHost {
  TPrintCapture Output;

  TScriptMethodCalls() {
    Scripter.DefineMethod(QStringLiteral("Print"), 1, TvxTypeKind::tkNone, nullptr,
                          TMachineProc::Of<&TPrintCapture::Print>(&Output));
    AddUnit(QStringLiteral("Probe"), kProbeUnit)->Compile();
  }
  // Runs `body` with two objects a and b of the class; the error message, or empty.
  QString RunBody(const char* body, const QString& units = QStringLiteral("Probe")) {
    Output.Lines.clear();
    return RunMain(units, QStringLiteral("a, b, c, x, y, i, s, v"),
                   QStringLiteral("  a := TProbe.Create;\n  b := TProbe.Create;\n") +
                       QString::fromLatin1(body));
  }
};

TEST_F(TScriptMethodCalls, ArgumentsAndResultsKeepTheirKinds) {
  struct TCase {
    const char* Body;
    QStringList Printed;
  };
  const TCase cases[] = {
      {"  Print(a.Text('ab'));", {"abP"}},
      {"  Print(a.Half(3));", {"1.5"}},
      {"  Print(a.Big(3));", {"12000000000"}},
      {"  Print(a.IsPositive(-1));", {"False"}},
      {"  Print(VarIsNull(a.Nothing));", {"True"}},
      {"  v := a.Pair('x', 2.5);\n  Print(v[0] + VarToStr(v[1]));", {"x2.5"}},
      {"  Print(a.Me.Plus(1));\n  Print(a.Plus(1) + b.Plus(10));", {"2", "14"}},
      // Read without parentheses, a method of one parameter gets Null for it.
      {"  Print(VarIsNull(a.Twice));", {"True"}},
      {"  Print(a.Kinds('t', 1.5, Null, 3000000000));", {"t|1.5||3000000000"}},
      {"  x := 1;\n  y := 'two';\n  a.Swap(x, y);\n  Print(x + '/' + VarToStr(y));", {"two/1"}},
      {"  s := 0;\n  for i := 1 to 1000 do s := s + a.Plus(i) + b.Twice(i);\n  Print(s);",
       {"2002000"}},
      {"  x := 'left';\n  for i := 1 to 3 do x := a.Text(x);\n  Print(x);", {"leftPPP"}},
      // A var parameter passed on to another object's method gives it the variable's value.
      {"  x := 4;\n  a.PassOn(b, x);\n  a.PassOn(b, x);\n  Print(x);", {"16"}},
  };
  for (const TCase& c : cases) {
    SCOPED_TRACE(c.Body);
    EXPECT_EQ(RunBody(c.Body).toStdString(), "");
    EXPECT_EQ(Output.Lines, c.Printed);
  }
}

// Calls that nest through other objects (one back into the calling object), and a method that
// frees its own object and still gives its result, after which a call on the object is a
// script error.
TEST_F(TScriptMethodCalls, NestedCallsAndAMethodThatFreesItsObject) {
  EXPECT_EQ(RunBody("  Print(a.Nested(b, 5));\n"
                    "  Print(a.CallBack(b, 5));\n"
                    "  Print(a.CallBack(a, 5));\n"
                    "  c := TProbe.Create;\n"
                    "  Print(c.FreeMe(21));\n"
                    "  try\n"
                    "    Print(c.Plus(1));\n"
                    "  except\n"
                    "    Print('stale: ' + LastExceptionMessage);\n"
                    "  end;\n"
                    "  Print(a.Plus(100));")
                .toStdString(),
            "");
  EXPECT_EQ(Output.Lines,
            (QStringList{"5", "6", "7", "42", "stale: Invalid object reference", "102"}));
}

// An error inside a method names the method's unit and position, whether a try block of the
// caller catches it or it ends the run; a caught one leaves the object's unit idle and ready.
TEST_F(TScriptMethodCalls, AnErrorInsideAMethodReportsTheMethodsPosition) {
  const QString failure = QStringLiteral(
      "RUNTIME ERROR\r\nFile library Probe: Division by zero when evaluating instruction OperDiv "
      "($0,$0,$0,$0,'').\r\nStack content is: [0,10,Null,0...].\r\nSource position: 42,20\r\n"
      "Position: 42, 20");
  EXPECT_EQ(RunBody("  try\n"
                    "    a.Fail(0);\n"
                    "  except\n"
                    "    Print(LastExceptionMessage);\n"
                    "  end;\n"
                    "  Print(a.Plus(0));\n"
                    "  Print(a.Fail(0));")
                .toStdString(),
            failure.toStdString());
  EXPECT_EQ(Output.Lines, (QStringList{failure, "2"}));
  EXPECT_FALSE(Scripter.Running());
}

// A call site that runs again and again sends its calls to the machine of the object it meets
// each time: objects of two classes in turn, objects made and freed between calls (a new one
// may take a gone one's memory), var parameters, errors caught by the caller, a method that
// calls back into its own busy object, and a method read without parentheses.
TEST_F(TScriptMethodCalls, RepeatedCallsAtOneSiteReachTheObjectTheyMeet) {
  AddUnit(QStringLiteral("Echo"), QStringLiteral("// {$CLASS Echo}\n"
                                                 "function Plus(N);\n"
                                                 "begin\n"
                                                 "  Result := 'e' + VarToStr(N);\n"
                                                 "end;\n"
                                                 "begin\n"
                                                 "end."))
      ->Compile();
  struct TCase {
    const char* Body;
    QStringList Printed;
  };
  const TCase cases[] = {
      {"  v := [a, TEcho.Create, b];\n  b.Plus(100);\n  s := '';\n"
       "  for i := 0 to 5 do s := s + VarToStr(v[i mod 3].Plus(i)) + ' ';\n  Print(s);",
       {"1 e1 4 5 e4 8 "}},
      {"  s := '';\n  for i := 1 to 4 do\n  begin\n    c := TProbe.Create;\n    c.Plus(10);\n"
       "    s := s + VarToStr(c.Plus(i)) + ' ';\n    c.Free;\n  end;\n  Print(s);",
       {"3 4 5 6 "}},
      {"  for i := 1 to 3 do\n  begin\n    c := TProbe.Create;\n    Print(c.FreeMe(i));\n"
       "  end;",
       {"2", "4", "6"}},
      {"  c := TProbe.Create;\n  for i := 1 to 3 do\n  try\n    Print(c.Plus(i));\n"
       "    if i = 2 then c.Free;\n  except\n    Print('stale: ' + LastExceptionMessage);\n"
       "  end;",
       {"2", "4", "stale: Invalid object reference"}},
      {"  x := 1;\n  y := 'two';\n  for i := 1 to 3 do a.Swap(x, y);\n"
       "  Print(VarToStr(x) + '/' + VarToStr(y));",
       {"two/1"}},
      {"  for i := -1 to 1 do\n  try\n    Print(a.Fail(i));\n  except\n    Print('caught');\n"
       "  end;\n  Print(a.Plus(0));",
       {"-10", "caught", "10", "4"}},
      // The error raised in a routine the method calls ends that call and the method's run.
      {"  for i := -1 to 1 do\n  try\n    Print(a.FailInside(i));\n  except\n"
       "    Print('caught');\n  end;\n  Print(a.Plus(0));",
       {"-9", "caught", "11", "4"}},
      // Two calls deep: each ends as the error passes, and the method's run ends with them.
      {"  for i := -1 to 1 do\n  try\n    Print(a.FailDeeper(i));\n  except\n"
       "    Print('caught');\n  end;\n  Print(a.Plus(0) + b.Plus(0));",
       {"-18", "caught", "22", "5"}},
      {"  for i := 1 to 3 do Print(a.CallBack(a, i));", {"3", "6", "9"}},
      {"  for i := 1 to 3 do Print(a.Nested(b, i));", {"1", "2", "3"}},
      {"  for i := 1 to 3 do Print(a.Me.Plus(i));", {"2", "4", "6"}},
      // Two sites that meet six objects in turn: twelve pairs, more than some sets hold.
      {"  v := [a, b, TProbe.Create, TProbe.Create, TProbe.Create, TProbe.Create];\n"
       "  s := '';\n  for i := 0 to 17 do\n"
       "    s := s + VarToStr(v[i mod 6].Plus((i mod 6) * 10)) + '/' +\n"
       "      VarToStr(v[5 - i mod 6].Plus(0)) + ' ';\n  Print(s);",
       {"1/1 11/1 21/1 32/2 42/2 52/2 3/3 13/3 23/3 34/4 44/4 54/4 5/5 15/5 25/5 36/6 46/6 "
        "56/6 "}},
  };
  for (const TCase& c : cases) {
    SCOPED_TRACE(c.Body);
    EXPECT_EQ(RunBody(c.Body, QStringLiteral("Probe, Echo")).toStdString(), "");
    EXPECT_EQ(Output.Lines, c.Printed);
  }
}

// The host hears of every call of a script object's method before it runs, on the object's
// machine, whichever way the call takes: the first at a site (found by name), the next ones of
// the same object (kept at the site), one of a new object of a class met before (kept for the
// class), a method read without parentheses and one called from inside another object's method.
TEST_F(TScriptMethodCalls, TheHostHearsOfEveryMethodCallBeforeItRuns) {
  struct TCase {
    const char* Body;
    QStringList Heard;
    QStringList Printed;
  };
  const TCase cases[] = {
      {"  for i := 1 to 3 do a.Plus(i);\n  Print(a.Plus(0));",
       {"a.Plus", "a.Plus", "a.Plus", "a.Plus"},
       {"4"}},
      {"  for i := 1 to 3 do\n  begin\n    c := TProbe.Create;\n    Print(c.Twice(i));\n"
       "    c.Free;\n  end;",
       {"c.Twice", "c.Twice", "c.Twice"},
       {"2", "4", "6"}},
      {"  for i := 1 to 2 do Print(VarIsNull(b.Twice));", {"b.Twice", "b.Twice"}, {"True", "True"}},
      {"  for i := 1 to 2 do Print(a.CallBack(b, i));",
       {"a.CallBack", "b.Plus", "a.CallBack", "b.Plus"},
       {"2", "4"}},
  };
  // What the host heard: each method's label and the machine told. The first run it hears of
  // is the calling unit's main block; the next with no label, the objects' main blocks.
  QStringList heard;
  std::vector<TvxVirtualMachine*> machines;
  TvxVirtualMachine* mainMachine = nullptr;
  Scripter.OnBeforeExecute = [&](TvxVirtualMachine* machine, const QString& label) {
    if (label.isEmpty()) {
      if (!mainMachine) mainMachine = machine;
      return;
    }
    machines.push_back(machine);
    heard << label;
  };
  for (const TCase& c : cases) {
    SCOPED_TRACE(c.Body);
    heard.clear();
    machines.clear();
    mainMachine = nullptr;
    EXPECT_EQ(RunBody(c.Body).toStdString(), "");
    EXPECT_NE(mainMachine, nullptr);
    EXPECT_EQ(Output.Lines, c.Printed);
    QStringList labels;
    for (const QString& call : c.Heard) labels << call.section(QLatin1Char('.'), 1);
    EXPECT_EQ(heard, labels);
    if (machines.size() != static_cast<std::size_t>(c.Heard.size())) continue;
    // Calls of one object are told its machine, those of two objects two machines, and none
    // the calling unit's.
    for (std::size_t i = 0; i < machines.size(); ++i) {
      EXPECT_NE(machines[i], mainMachine);
      for (std::size_t j = 0; j < i; ++j) {
        const QString one = c.Heard[static_cast<qsizetype>(i)].section(QLatin1Char('.'), 0, 0);
        const QString other = c.Heard[static_cast<qsizetype>(j)].section(QLatin1Char('.'), 0, 0);
        if (one == QLatin1String("c")) continue;
        EXPECT_EQ(machines[i] == machines[j], one == other) << i << " " << j;
      }
    }
  }
  Scripter.OnBeforeExecute = nullptr;
}

// A host object whose method fires its event, as a button's Click runs the routine bound to
// OnClick on the machine of the script that called it.
class TClickPad : public TComponent {
  ZT_CLASS(TClickPad, TComponent)
 public:
  explicit TClickPad(TComponent* owner = nullptr) : TComponent(owner) {}
  void Click() {
    if (FOnClick) FOnClick(this);
  }
  TNotifyEvent FOnClick;
};
ZT_DEFINE_CLASS(TClickPad, TComponent)
ZT_RTTI_CLASS(TClickPad) {
  b.Published();
  b.Property("Name", &TClickPad::Name, &TClickPad::SetName);
  b.Event("OnClick", &TClickPad::FOnClick);
}

// Made before the host and freed after it, which unbinds the pad's event as it goes.
struct TPadHolder {
  TClickPad Pad;
};

struct TScriptMethodCallsFromEvents : TPadHolder, TScriptMethodCalls {
  TScriptMethodCallsFromEvents() {
    TTestNotifyDispatcher::Define();
    Scripter.DefineClass(TClickPad::StaticClass())
        ->DefineMethod(QStringLiteral("Click"), 0, TvxTypeKind::tkNone, nullptr,
                       TMachineProc::Of<&TScriptMethodCallsFromEvents::Click>(this));
    Pad.SetName(QStringLiteral("Pad1"));
    Scripter.AddObject(QStringLiteral("Pad1"), &Pad);
  }
  void Click(TvxVirtualMachine* machine) {
    static_cast<TClickPad*>(machine->CurrentObject())->Click();
  }
};

// A late-bound call of a host method that runs script code calling script objects' methods
// (their calls sent to the objects' machines from the second on) stays a call of the host
// method, at each of its sites, however often it runs.
TEST_F(TScriptMethodCallsFromEvents, AHostMethodThatRunsScriptStaysTheHostsMethod) {
  TvxScript* main = AddUnit(QStringLiteral("Main"), QStringLiteral("uses Probe;\n"
                                                                   "var a, p, i;\n"
                                                                   "procedure Clicked(Sender);\n"
                                                                   "begin\n"
                                                                   "  Print(a.Plus(10));\n"
                                                                   "end;\n"
                                                                   "begin\n"
                                                                   "  a := TProbe.Create;\n"
                                                                   "  p := Pad1;\n"
                                                                   "  p.OnClick := 'Clicked';\n"
                                                                   "  for i := 1 to 3 do\n"
                                                                   "  begin\n"
                                                                   "    p.Click;\n"
                                                                   "    p.Click();\n"
                                                                   "  end;\n"
                                                                   "end."));
  EXPECT_EQ(Run(main).toStdString(), "");
  EXPECT_EQ(Output.Lines, (QStringList{"11", "12", "13", "14", "15", "16"}));
  Scripter.RemoveScript(main);
}

}  // namespace
}  // namespace zt::test
