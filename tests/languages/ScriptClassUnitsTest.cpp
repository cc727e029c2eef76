#include "engine/codestream/CodeStream.h"
#include "engine/compiler/Script.h"
#include "engine/compiler/SymbolInfo.h"
#include "engine/machine/VirtualMachine.h"
#include "engine/objects/ScriptBaseObject.h"
#include "engine/parser/Parser.h"
#include "engine/scripter/Scripter.h"
#include "engine/values/ScriptValues.h"
#include "languages/ScriptInstanceHost.h"
#include "platform/rtl/TMemoryStream.h"
#include "platform/rtl/TStringList.h"

#include <gtest/gtest.h>

#include <QByteArray>
#include <algorithm>
#include <functional>
#include <span>

namespace zt::test {
namespace {

struct TScriptHost : TScriptInstanceHost {
  // The current unit and the unit a debugger shows while an object's main block runs.
  std::vector<std::pair<TvxScript*, TvxScript*>> Probed;
  // Whether the component said something runs, at each probe.
  std::vector<bool> RunningWhenProbed;

  TScriptHost() {
    Scripter.DefineMethod(QStringLiteral("Probe"), 0, TvxTypeKind::tkNone, nullptr,
                          TMachineProc::Of<&TScriptHost::Probe>(this));
  }
  std::vector<std::int64_t> Values;
  void KeepValue(TvxVirtualMachine* machine) {
    Values.push_back(machine->GetInputArg(0).AsInt64());
  }
  void Probe(TvxVirtualMachine*) {
    Probed.emplace_back(Scripter.CurrentScript(), Scripter.CurrentDebugScript());
    RunningWhenProbed.push_back(Scripter.Running());
  }
  static Variant Call(TObject* object, const QString& routine,
                      std::span<const Variant> arguments = {}) {
    TvxScript* unit = AsScriptBasedObject(object)->GetRunScript();
    return unit->VirtualMachine()->ExecuteSubroutine(routine, arguments);
  }
};

const QString kCounterUnit = QStringLiteral(
    "// {$CLASS Counter}\n"
    "var Count;\n"
    "procedure Bump;\n"
    "begin\n"
    "  Count := Count + 1;\n"
    "end;\n"
    "function Value;\n"
    "begin\n"
    "  Result := Count;\n"
    "end;\n"
    "function Me;\n"
    "begin\n"
    "  Result := Self;\n"
    "end;\n"
    "function Plus(N);\n"
    "begin\n"
    "  Result := Count + N;\n"
    "end;\n"
    "begin\n"
    "  Count := 10;\n"
    "  Probe;\n"
    "end.");

TEST_F(TScriptHost, EachObjectOfAScriptClassRunsInItsOwnCopyOfTheDeclaringUnit) {
  TvxScript* declaring = AddUnit(QStringLiteral("Counter"), kCounterUnit);
  declaring->Compile();
  EXPECT_EQ(declaring->ScriptInfo()->ScriptClassName, QStringLiteral("TCounter"));
  TvxScript* main =
      AddUnit(QStringLiteral("Main"), QStringLiteral("begin\n  Keep(TCounter.Create);\n"
                                                     "  Keep(TCounter.Create);\nend."));
  ASSERT_EQ(Run(main), QString());
  ASSERT_EQ(Kept.size(), 2u);

  auto* first = ObjectAs<TScriptBaseObject>(Kept[0]);
  auto* second = ObjectAs<TScriptBaseObject>(Kept[1]);
  ASSERT_TRUE(first && second);
  for (TScriptBaseObject* object : {first, second}) {
    TvxScript* unit = object->GetRunScript();
    ASSERT_NE(unit, nullptr);
    EXPECT_NE(unit, declaring);
    EXPECT_EQ(unit->OriginalScript(), declaring);
    EXPECT_EQ(unit->FOriginalObject, object);
    EXPECT_EQ(unit->ScriptInfo()->Behavior, sbClass);
    // The main block ran once for the object: its fields start as it left them.
    EXPECT_EQ(Call(object, QStringLiteral("Value")).AsInt64(), 10);
    EXPECT_EQ(VariantToObject(Call(object, QStringLiteral("Me"))), object);
  }
  EXPECT_NE(first->GetRunScript(), second->GetRunScript());
  EXPECT_EQ(declaring->DerivedScripts().size(), 2u);

  Call(first, QStringLiteral("Bump"));
  Call(first, QStringLiteral("Bump"));
  Call(second, QStringLiteral("Bump"));
  EXPECT_EQ(Call(first, QStringLiteral("Value")).AsInt64(), 12);
  EXPECT_EQ(Call(second, QStringLiteral("Value")).AsInt64(), 11);
  // The instance is its unit's, not an argument: a host that gives a method more arguments than
  // it declares leaves it its object and its leading argument.
  const Variant extra[] = {Variant(5), Variant(7), Variant(9)};
  EXPECT_EQ(Call(first, QStringLiteral("Plus"), extra).AsInt64(), 17);
  EXPECT_EQ(VariantToObject(Call(first, QStringLiteral("Me"), extra)), first);
  // While an object's unit runs, a debugger shows the declaring unit.
  ASSERT_EQ(Probed.size(), 2u);
  EXPECT_EQ(Probed[0], std::make_pair(first->GetRunScript(), declaring));
  EXPECT_EQ(Probed[1], std::make_pair(second->GetRunScript(), declaring));
  EXPECT_EQ(Scripter.CurrentDebugScript(), main);
}

// Objects share one reading of their class unit's code: a class unit compiled again or given
// stored code of another version makes objects that run the new code, while the objects made
// before keep theirs; each object's unit saves the same stream as its class unit.
TEST_F(TScriptHost, ObjectsMadeAfterTheirClassUnitChangesRunTheNewCode) {
  auto counterStartingAt = [](int start) {
    QString source = kCounterUnit;
    return source.replace(QStringLiteral("Count := 10;"),
                          QStringLiteral("Count := %1;").arg(start));
  };
  auto streamOf = [](TvxScript& unit) {
    TMemoryStream stream;
    SaveCodeToStream(unit, stream);
    return QByteArray(stream.Memory(), stream.Size());
  };
  // Stored code comes from another host (which has no Probe), so that this one's class stays
  // declared by its unit.
  auto storedCodeOf = [&](QString source) {
    TvxCustomScripter other;
    TvxScript* unit = other.AddScript(CreateLanguageUnit(QStringLiteral("pascal"), &other));
    unit->SetSourceCode(source.remove(QStringLiteral("  Probe;\n")).split(QLatin1Char('\n')));
    return streamOf(*unit);
  };
  TvxScript* declaring = AddUnit(QStringLiteral("Counter"), kCounterUnit);
  declaring->Compile();
  TvxScript* main =
      AddUnit(QStringLiteral("Main"), QStringLiteral("begin\n  Keep(TCounter.Create);\nend."));
  struct TCase {
    const char* Change;
    std::function<void()> Apply;
    int Start;
  };
  const TCase cases[] = {
      {"as it is", [] {}, 10},
      {"compiled again from a changed source",
       [&] {
         declaring->SetSourceCode(counterStartingAt(20).split(QLatin1Char('\n')));
         declaring->Compile();
       },
       20},
      {"given stored code",
       [&] {
         const QByteArray bytes = storedCodeOf(counterStartingAt(30));
         TMemoryStream stream;
         stream.WriteBuffer(bytes.constData(), bytes.size());
         stream.SetPosition(0);
         LoadCodeFromStream(*declaring, stream);
       },
       30},
      {"as it was last", [] {}, 30},
  };
  for (const TCase& c : cases) {
    SCOPED_TRACE(c.Change);
    c.Apply();
    const std::size_t made = Kept.size();
    ASSERT_EQ(Run(main), QString());
    ASSERT_EQ(Kept.size(), made + 1);
    EXPECT_EQ(Call(Kept.back(), QStringLiteral("Value")).AsInt64(), c.Start);
    EXPECT_EQ(Call(Kept.front(), QStringLiteral("Value")).AsInt64(), 10);
    TvxScript* unit = AsScriptBasedObject(Kept.back())->GetRunScript();
    EXPECT_EQ(streamOf(*unit), streamOf(*declaring));
  }
}

// An object's unit reads its class unit's source as it was when the object was made, whichever
// way the class unit was given its source; a later change of that source leaves it as it was.
TEST_F(TScriptHost, AnObjectsUnitHasTheSourceItsClassUnitHadWhenTheObjectWasMade) {
  struct TCase {
    const char* Given;
    std::function<void(TvxScript&)> Apply;
  };
  const TCase cases[] = {
      {"as lines",
       [](TvxScript& unit) { unit.SetSourceCode(kCounterUnit.split(QLatin1Char('\n'))); }},
      {"as a text", [](TvxScript& unit) { unit.SetSourceText(kCounterUnit); }},
      {"as a text with other line breaks",
       [](TvxScript& unit) {
         unit.SetSourceText(
             QString(kCounterUnit).replace(QLatin1Char('\n'), QStringLiteral("\r\n")));
       }},
      {"as a text whose list then takes settings of its own",
       [](TvxScript& unit) {
         unit.SetSourceText(kCounterUnit);
         unit.SourceCode()->SetDelimiter(QLatin1Char(';'));
         unit.SourceCode()->SetQuoteChar(QLatin1Char('\''));
         unit.SourceCode()->SetCaseSensitive(true);
       }},
  };
  for (const TCase& c : cases) {
    SCOPED_TRACE(c.Given);
    TvxScript* declaring = AddUnit(QStringLiteral("Counter"), QString());
    c.Apply(*declaring);
    declaring->Compile();
    const QString lines = declaring->SourceCode()->Text();
    TvxScript* main =
        AddUnit(QStringLiteral("Main"), QStringLiteral("begin\n  Keep(TCounter.Create);\nend."));
    Kept.clear();
    ASSERT_EQ(Run(main), QString());
    ASSERT_EQ(Kept.size(), 1u);
    TvxScript* unit = AsScriptBasedObject(Kept[0])->GetRunScript();
    EXPECT_EQ(unit->SourceCode()->Text(), lines);
    EXPECT_EQ(unit->SourceCode()->Count(), declaring->SourceCode()->Count());
    EXPECT_EQ(unit->SourceCode()->LineBreak(), declaring->SourceCode()->LineBreak());
    EXPECT_EQ(unit->SourceCode()->Delimiter(), declaring->SourceCode()->Delimiter());
    EXPECT_EQ(unit->SourceCode()->QuoteChar(), declaring->SourceCode()->QuoteChar());
    EXPECT_EQ(unit->SourceCode()->CaseSensitive(), declaring->SourceCode()->CaseSensitive());
    // The object's unit never parsed: its parser, made when asked for, reads the same text.
    EXPECT_EQ(unit->Parser()->MainInput(), declaring->Parser()->MainInput());
    declaring->SetSourceCode(QStringList{QStringLiteral("// {$CLASS Counter}"),
                                         QStringLiteral("begin"), QStringLiteral("end.")});
    EXPECT_EQ(unit->SourceCode()->Text(), lines);
    EXPECT_EQ(Call(Kept[0], QStringLiteral("Value")).AsInt64(), 10);
    delete Kept[0];
    Scripter.RemoveScript(main);
    Scripter.RemoveScript(declaring);
  }
}

// A host routine made of a lambda, stated where the test uses it.
class THostCall {
 public:
  explicit THostCall(std::function<void(TvxVirtualMachine*)> body) : FBody(std::move(body)) {}
  void Run(TvxVirtualMachine* machine) { FBody(machine); }

 private:
  std::function<void(TvxVirtualMachine*)> FBody;
};

// What a method gives reaches its caller's expression, call after call at one site: a number, a
// text, and Null from a procedure called for a value. So it does also where the object's machine
// tells a listener that it stops running after each call, and the listener runs a routine of the
// caller's machine, whose frame begins where the method's result waits.
TEST_F(TScriptHost, MethodResultsReachTheCallerAlsoWhenAListenerRunsTheCallerAfterEachCall) {
  std::vector<QString> texts;
  THostCall keepText(
      [&](TvxVirtualMachine* machine) { texts.push_back(machine->GetInputArgAsString(0)); });
  Scripter.DefineMethod(QStringLiteral("KeepText"), 1, TvxTypeKind::tkNone, nullptr,
                        TMachineProc::Of<&THostCall::Run>(&keepText));
  TvxScript* main = nullptr;
  bool listen = false;
  int noises = 0;
  THostCall listenTo([&](TvxVirtualMachine* machine) {
    if (!listen) return;
    TvxScript* unit = AsScriptBasedObject(machine->GetInputArgAsObject(0))->GetRunScript();
    unit->VirtualMachine()->OnRunningChanged = [&](TvxVirtualMachine*) {
      ++noises;
      main->VirtualMachine()->ExecuteSubroutine(QStringLiteral("Noise"));
    };
  });
  Scripter.DefineMethod(QStringLiteral("ListenTo"), 1, TvxTypeKind::tkNone, nullptr,
                        TMachineProc::Of<&THostCall::Run>(&listenTo));
  AddUnit(QStringLiteral("Results"), QStringLiteral("// {$CLASS Results}\n"
                                                    "var Calls;\n"
                                                    "function Twice(n);\n"
                                                    "begin\n"
                                                    "  Result := n * 2;\n"
                                                    "end;\n"
                                                    "function Named(n);\n"
                                                    "begin\n"
                                                    "  Result := 'n' + IntToStr(n);\n"
                                                    "end;\n"
                                                    "procedure Touch(n);\n"
                                                    "begin\n"
                                                    "  Calls := Calls + n;\n"
                                                    "end;\n"
                                                    "begin\n"
                                                    "  Calls := 0;\n"
                                                    "end."));
  main = AddUnit(QStringLiteral("Main"),
                 QStringLiteral("uses Results;\n"
                                "function Noise;\n"
                                "var a, b;\n"
                                "begin\n"
                                "  a := 'noise';\n"
                                "  b := 99;\n"
                                "  Result := a + IntToStr(b);\n"
                                "end;\n"
                                "var r, i, t, x;\n"
                                "begin\n"
                                "  r := TResults.Create;\n"
                                "  ListenTo(r);\n"
                                "  t := '';\n"
                                "  for i := 1 to 3 do\n"
                                "  begin\n"
                                "    x := r.Named(i);\n"
                                "    t := t + x + ':';\n"
                                "    t := t + IntToStr(r.Twice(i) + 1) + ':';\n"
                                "    x := r.Touch(i);\n"
                                "    if VarIsNull(x) then t := t + 'null;';\n"
                                "  end;\n"
                                "  KeepText(t);\n"
                                "  r.Free;\n"
                                "end."));
  for (const bool listening : {false, true}) {
    SCOPED_TRACE(listening ? "listening" : "not listening");
    listen = listening;
    texts.clear();
    ASSERT_EQ(Run(main), QString());
    EXPECT_EQ(texts, (std::vector<QString>{QStringLiteral("n1:3:null;n2:5:null;n3:7:null;")}));
  }
  EXPECT_GE(noises, 9);
}

const QString kNodeUnit = QStringLiteral(
    "// {$CLASS Node}\n"
    "var Value, Next;\n"
    "procedure Link(v, n);\n"
    "begin\n"
    "  Value := v;\n"
    "  Next := n;\n"
    "end;\n"
    "function Sum;\n"
    "begin\n"
    "  Result := Value;\n"
    "  if Next <> nil then Result := Result + Next.Sum;\n"
    "end;\n"
    "begin\n"
    "  Value := 0;\n"
    "  Next := nil;\n"
    "  Tell(1);\n"
    "end.");

// The objects of a class unit run one binding of its code, each with its own fields, also one
// made after the object whose unit bound it went, and a method that reaches other objects
// late-bound reads theirs. Code that names its object's own unit (Self) is bound for each object
// apart.
TEST_F(TScriptHost, ObjectsOfAClassUnitRunOneBindingOfItsCodeEachWithItsOwnFields) {
  Scripter.DefineMethod(QStringLiteral("KeepValue"), 1, TvxTypeKind::tkNone, nullptr,
                        TMachineProc::Of<&TScriptHost::KeepValue>(this));
  Scripter.DefineMethod(QStringLiteral("Tell"), 1, TvxTypeKind::tkNone, nullptr,
                        TMachineProc::Of<&TScriptHost::KeepValue>(this));
  TvxScript* declaring = AddUnit(QStringLiteral("Node"), kNodeUnit);
  TvxScript* main = AddUnit(QStringLiteral("Main"), QStringLiteral("uses Node;\n"
                                                                   "var a, b, c;\n"
                                                                   "begin\n"
                                                                   "  a := TNode.Create;\n"
                                                                   "  a.Link(1, nil);\n"
                                                                   "  b := TNode.Create;\n"
                                                                   "  b.Link(20, a);\n"
                                                                   "  c := TNode.Create;\n"
                                                                   "  c.Link(300, b);\n"
                                                                   "  Keep(a);\n"
                                                                   "  Keep(b);\n"
                                                                   "  Keep(c);\n"
                                                                   "  KeepValue(c.Sum);\n"
                                                                   "  KeepValue(b.Sum);\n"
                                                                   "end."));
  ASSERT_EQ(Run(main), QString());
  EXPECT_EQ(Values, (std::vector<std::int64_t>{1, 1, 1, 321, 21}));
  ASSERT_EQ(Kept.size(), 3u);
  auto codeOf = [](TObject* object) -> TCodeList& {
    return AsScriptBasedObject(object)->GetRunScript()->Code();
  };
  auto streamOf = [](TvxScript& unit) {
    TMemoryStream stream;
    SaveCodeToStream(unit, stream);
    return QByteArray(stream.Memory(), stream.Size());
  };
  for (TObject* object : Kept) {
    EXPECT_TRUE(codeOf(object).Shared());
    EXPECT_EQ(&codeOf(object)[0], &codeOf(Kept[0])[0]);
    EXPECT_EQ(streamOf(*AsScriptBasedObject(object)->GetRunScript()), streamOf(*declaring));
  }

  // The first object goes; the next one runs the same binding.
  delete Kept[0];
  Kept.erase(Kept.begin());
  Values.clear();
  TvxScript* next = AddUnit(QStringLiteral("Next"), QStringLiteral("uses Node;\n"
                                                                   "var d;\n"
                                                                   "begin\n"
                                                                   "  d := TNode.Create;\n"
                                                                   "  d.Link(4000, nil);\n"
                                                                   "  Keep(d);\n"
                                                                   "  KeepValue(d.Sum);\n"
                                                                   "end."));
  ASSERT_EQ(Run(next), QString());
  EXPECT_EQ(Values, (std::vector<std::int64_t>{1, 4000}));
  ASSERT_EQ(Kept.size(), 3u);
  EXPECT_EQ(&codeOf(Kept.back())[0], &codeOf(Kept[0])[0]);
  EXPECT_EQ(Call(Kept.back(), QStringLiteral("Sum")).AsInt64(), 4000);
  // The second object's next one is gone: its method fails as a script.
  EXPECT_TRUE(ErrorOf([&] {
                Call(Kept[0], QStringLiteral("Sum"));
              }).contains(QStringLiteral("Invalid object reference")));

  // A routine the host declares anew is the one the objects made afterwards call; the objects
  // made before keep the one they bound.
  Values.clear();
  Scripter.DefineMethod(QStringLiteral("Tell"), 1, TvxTypeKind::tkNone, nullptr,
                        TMachineProc::Of<&TScriptHost::Probe>(this));
  ASSERT_EQ(Run(next), QString());
  EXPECT_EQ(Values, (std::vector<std::int64_t>{4000}));
  EXPECT_EQ(Probed.size(), 1u);
  EXPECT_NE(&codeOf(Kept.back())[0], &codeOf(Kept[0])[0]);

  // Counter's Me names Self, its object's own.
  AddUnit(QStringLiteral("Counter"), kCounterUnit);
  TvxScript* counters =
      AddUnit(QStringLiteral("Counters"), QStringLiteral("uses Counter;\n"
                                                         "begin\n"
                                                         "  Keep(TCounter.Create);\n"
                                                         "  Keep(TCounter.Create);\n"
                                                         "end."));
  ASSERT_EQ(Run(counters), QString());
  ASSERT_EQ(Kept.size(), 6u);
  for (TObject* object : {Kept[4], Kept[5]}) {
    EXPECT_FALSE(codeOf(object).Shared());
    EXPECT_EQ(VariantToObject(Call(object, QStringLiteral("Me"))), object);
  }
}

// Objects whose methods reach other objects late-bound, made and freed round after round, the
// first ones first or the last ones first: each new object's machine, which may lie where a
// freed one's lay, starts with nothing of what the freed ones found, and each object reaches the
// ones it was given.
TEST_F(TScriptHost, ObjectsThatReachOtherObjectsLateBoundComeAndGoRoundAfterRound) {
  Scripter.DefineMethod(QStringLiteral("KeepValue"), 1, TvxTypeKind::tkNone, nullptr,
                        TMachineProc::Of<&TScriptHost::KeepValue>(this));
  Scripter.DefineMethod(QStringLiteral("Tell"), 1, TvxTypeKind::tkNone, nullptr,
                        TMachineProc::Of<&TScriptHost::Probe>(this));
  AddUnit(QStringLiteral("Node"), kNodeUnit);
  TvxScript* main =
      AddUnit(QStringLiteral("Main"), QStringLiteral("uses Node;\n"
                                                     "var nodes: array[0..4];\n"
                                                     "var r, i, head;\n"
                                                     "begin\n"
                                                     "  for r := 1 to 30 do\n"
                                                     "  begin\n"
                                                     "    head := nil;\n"
                                                     "    for i := 0 to 4 do\n"
                                                     "    begin\n"
                                                     "      nodes[i] := TNode.Create;\n"
                                                     "      nodes[i].Link(r * 10 + i, head);\n"
                                                     "      head := nodes[i];\n"
                                                     "    end;\n"
                                                     "    KeepValue(head.Sum);\n"
                                                     "    if r mod 2 = 0 then\n"
                                                     "      for i := 0 to 4 do nodes[i].Free\n"
                                                     "    else\n"
                                                     "      for i := 4 downto 0 do nodes[i].Free;\n"
                                                     "  end;\n"
                                                     "end."));
  const int units = Scripter.ScriptCount();
  ASSERT_EQ(Run(main).toStdString(), "");
  std::vector<std::int64_t> expected;
  for (int r = 1; r <= 30; ++r) expected.push_back(50 * r + 10);
  EXPECT_EQ(Values, expected);
  EXPECT_EQ(Scripter.ScriptCount(), units);
}

TEST_F(TScriptHost, ScriptsCallTheRoutinesAndFieldsOfAnObjectOfAUsedClassUnit) {
  AddUnit(QStringLiteral("Counter"), kCounterUnit);
  TvxScript* main = AddUnit(QStringLiteral("Main"), QStringLiteral("uses Counter;\n"
                                                                   "var a, b;\n"
                                                                   "begin\n"
                                                                   "  a := TCounter.Create;\n"
                                                                   "  b := TCounter.Create;\n"
                                                                   "  a.Bump;\n"
                                                                   "  a.Bump;\n"
                                                                   "  b.Count := 40;\n"
                                                                   "  b.Bump;\n"
                                                                   "  Keep(a.Value);\n"
                                                                   "  Keep(b.Value);\n"
                                                                   "  a.Free;\n"
                                                                   "end."));
  Scripter.DefineMethod(QStringLiteral("Keep"), 1, TvxTypeKind::tkNone, nullptr,
                        TMachineProc::Of<&TScriptHost::KeepValue>(this));
  const int units = Scripter.ScriptCount();
  ASSERT_EQ(Run(main).toStdString(), "");
  EXPECT_EQ(Values, (std::vector<std::int64_t>{12, 41}));
  // The first object went with its unit; the second is still there.
  EXPECT_EQ(Scripter.ScriptCount(), units + 1);
}

// A host reads and writes an object's fields by name through its unit's symbol table and finds
// there the routines of that unit's own code, as in any unit, whether scripts wrote the object's
// fields before or only called its methods (an object's unit reads its class unit's tables until
// something asks for its own).
TEST_F(TScriptHost, AnObjectsUnitsSymbolTablesNameItsOwnValuesAndCode) {
  AddUnit(QStringLiteral("Counter"), kCounterUnit);
  TvxScript* main = AddUnit(QStringLiteral("Main"), QStringLiteral("uses Counter;\n"
                                                                   "var a, b;\n"
                                                                   "begin\n"
                                                                   "  a := TCounter.Create;\n"
                                                                   "  b := TCounter.Create;\n"
                                                                   "  a.Bump;\n"
                                                                   "  b.Count := 40;\n"
                                                                   "  Keep(a);\n"
                                                                   "  Keep(b);\n"
                                                                   "end."));
  ASSERT_EQ(Run(main), QString());
  ASSERT_EQ(Kept.size(), 2u);
  const std::int64_t counts[] = {11, 40};
  for (std::size_t i = 0; i < Kept.size(); ++i) {
    SCOPED_TRACE(i);
    TvxScript* unit = AsScriptBasedObject(Kept[i])->GetRunScript();
    TvxScriptInfo& info = *unit->ScriptInfo();
    TvxVariableInfo* count = info.Globals().FindByName(QStringLiteral("Count"));
    ASSERT_NE(count, nullptr);
    EXPECT_EQ(count->ScriptInfo(), &info);
    EXPECT_EQ(count->Value().AsInt64(), counts[i]);
    count->SetValue(Variant(counts[i] * 2));
    EXPECT_EQ(Call(Kept[i], QStringLiteral("Value")).AsInt64(), counts[i] * 2);
    for (const char* name : {"Bump", "Plus"}) {
      const TvxRoutineInfo* routine = info.RoutineByName(QString::fromLatin1(name));
      ASSERT_NE(routine, nullptr);
      EXPECT_EQ(routine->ScriptInfo(), &info);
      EXPECT_EQ(routine->DeclarationInstruction.List, &unit->Code());
      ASSERT_NE(routine->DeclarationInstruction.Get(), nullptr);
      EXPECT_EQ(routine->DeclarationInstruction.Get()->vString, QString::fromLatin1(name));
    }
    ASSERT_NE(info.MainRoutine, nullptr);
    EXPECT_EQ(info.MainRoutine->ScriptInfo(), &info);
  }
  // The other object's fields are its own still.
  EXPECT_EQ(Call(Kept[0], QStringLiteral("Value")).AsInt64(), 22);
}

// A call in a loop that meets objects of two classes in turn runs each object's own method, with
// its var parameter passed back and its result used in an expression (and a method of more
// arguments than most passes its last one back too); once the second class's unit
// has been compiled again, the same calls run the new code on new objects.
TEST_F(TScriptHost, ACallThatMeetsObjectsOfSeveralClassesRunsEachObjectsOwnMethod) {
  AddUnit(QStringLiteral("Adder"), QStringLiteral("// {$CLASS Adder}\n"
                                                  "var Count;\n"
                                                  "procedure Bump;\n"
                                                  "begin\n"
                                                  "  Count := Count + 1;\n"
                                                  "end;\n"
                                                  "function Value(N);\n"
                                                  "begin\n"
                                                  "  Result := Count + N;\n"
                                                  "end;\n"
                                                  "procedure Grow(var X);\n"
                                                  "begin\n"
                                                  "  X := X + Count;\n"
                                                  "end;\n"
                                                  "procedure Nine(a, b, c, d, e, f, g, h; var X);\n"
                                                  "begin\n"
                                                  "  X := a + b + c + d + e + f + g + h + Count;\n"
                                                  "end;\n"
                                                  "begin\n"
                                                  "  Count := 10;\n"
                                                  "end."));
  auto doubler = [](int factor) {
    return QStringLiteral(
               "// {$CLASS Doubler}\n"
               "var Count;\n"
               "procedure Bump;\n"
               "begin\n"
               "  Count := Count + 2;\n"
               "end;\n"
               "function Value(N);\n"
               "begin\n"
               "  Result := Count * %1 - N;\n"
               "end;\n"
               "procedure Grow(var X);\n"
               "begin\n"
               "  X := X + Count * 100;\n"
               "end;\n"
               "begin\n"
               "  Count := 1;\n"
               "end.")
        .arg(factor);
  };
  TvxScript* declaring = AddUnit(QStringLiteral("Doubler"), doubler(2));
  TvxScript* main = AddUnit(QStringLiteral("Main"), QStringLiteral("uses Adder, Doubler;\n"
                                                                   "var objs, i, o, s, g;\n"
                                                                   "begin\n"
                                                                   "  objs := [TAdder.Create, "
                                                                   "TDoubler.Create, "
                                                                   "TAdder.Create];\n"
                                                                   "  s := 0;\n"
                                                                   "  g := 0;\n"
                                                                   "  for i := 0 to 8 do\n"
                                                                   "  begin\n"
                                                                   "    o := objs[i mod 3];\n"
                                                                   "    o.Bump;\n"
                                                                   "    s := s + o.Value(i) * 2;\n"
                                                                   "    o.Grow(g);\n"
                                                                   "  end;\n"
                                                                   "  KeepValue(s);\n"
                                                                   "  KeepValue(g);\n"
                                                                   "  o := objs[0];\n"
                                                                   "  o.Nine(1, 2, 3, 4, 5, 6, 7, "
                                                                   "8, g);\n"
                                                                   "  KeepValue(g);\n"
                                                                   "end."));
  Scripter.DefineMethod(QStringLiteral("KeepValue"), 1, TvxTypeKind::tkNone, nullptr,
                        TMachineProc::Of<&TScriptHost::KeepValue>(this));
  ASSERT_EQ(Run(main).toStdString(), "");
  EXPECT_EQ(Values, (std::vector<std::int64_t>{228, 1572, 49}));

  Values.clear();
  declaring->SetSourceCode(doubler(3).split(QLatin1Char('\n')));
  declaring->Compile();
  ASSERT_EQ(ErrorOf([&] { Scripter.Execute(); }).toStdString(), "");
  EXPECT_EQ(Values, (std::vector<std::int64_t>{258, 1572, 49}));
}

// Calls that meet more objects of two classes in turn than a machine keeps its findings for run
// each object's own method, and an object made in the place of a freed one (possibly where it
// lay) runs its own class's method, not what was found for the freed one.
TEST_F(TScriptHost, CallsThatMeetManyObjectsInTurnRunEachObjectsOwnMethod) {
  AddUnit(QStringLiteral("Adder"), QStringLiteral("// {$CLASS Adder}\n"
                                                  "var Count;\n"
                                                  "procedure Bump;\n"
                                                  "begin\n"
                                                  "  Count := Count + 1;\n"
                                                  "end;\n"
                                                  "function Value(N);\n"
                                                  "begin\n"
                                                  "  Result := Count + N;\n"
                                                  "end;\n"
                                                  "begin\n"
                                                  "  Count := 10;\n"
                                                  "end."));
  AddUnit(QStringLiteral("Doubler"), QStringLiteral("// {$CLASS Doubler}\n"
                                                    "var Count;\n"
                                                    "procedure Bump;\n"
                                                    "begin\n"
                                                    "  Count := Count + 2;\n"
                                                    "end;\n"
                                                    "function Value(N);\n"
                                                    "begin\n"
                                                    "  Result := Count * 2 - N;\n"
                                                    "end;\n"
                                                    "begin\n"
                                                    "  Count := 1;\n"
                                                    "end."));
  TvxScript* main = AddUnit(
      QStringLiteral("Main"),
      QStringLiteral("uses Adder, Doubler;\n"
                     "var objs: array[0..39];\n"
                     "var i, k, s, o;\n"
                     "begin\n"
                     "  for i := 0 to 39 do\n"
                     "    if i mod 3 = 0 then objs[i] := TDoubler.Create\n"
                     "    else objs[i] := TAdder.Create;\n"
                     "  s := 0;\n"
                     "  for k := 1 to 3 do\n"
                     "    for i := 0 to 39 do\n"
                     "    begin\n"
                     "      o := objs[i];\n"
                     "      o.Bump;\n"
                     "      s := s + o.Value(i);\n"
                     "    end;\n"
                     "  KeepValue(s);\n"
                     "  for k := 1 to 2 do\n"
                     "  begin\n"
                     "    objs[5].Free;\n"
                     "    if k = 1 then objs[5] := TDoubler.Create else objs[5] := TAdder.Create;\n"
                     "    s := 0;\n"
                     "    for i := 0 to 39 do s := s + objs[i].Value(1);\n"
                     "    KeepValue(s);\n"
                     "  end;\n"
                     "end."));
  Scripter.DefineMethod(QStringLiteral("KeepValue"), 1, TvxTypeKind::tkNone, nullptr,
                        TMachineProc::Of<&TScriptHost::KeepValue>(this));
  ASSERT_EQ(Run(main).toStdString(), "");
  EXPECT_EQ(Values, (std::vector<std::int64_t>{2058, 533, 543}));
}

// A call that meets a new object at each turn (made just before, often where a freed one of the
// other class lay, in its freed unit) runs the method of the object's own class, as the class
// units are compiled again between runs: objects made after a change run the new code, each one
// its own fields; an object freed is refused at the site that called its class's method before.
TEST_F(TScriptHost, ACallOnEveryNewObjectRunsItsOwnClasssMethodAsTheClassUnitsChange) {
  Scripter.DefineMethod(QStringLiteral("KeepValue"), 1, TvxTypeKind::tkNone, nullptr,
                        TMachineProc::Of<&TScriptHost::KeepValue>(this));
  const QString adder = QStringLiteral(
      "// {$CLASS Adder}\n"
      "var Count;\n"
      "function Mix(N, M);\n"
      "begin\n"
      "  Count := Count + N;\n"
      "  Result := Count * M;\n"
      "end;\n"
      "begin\n"
      "  Count := 10;\n"
      "end.");
  auto doubler = [](int factor) {
    return QStringLiteral(
               "// {$CLASS Doubler}\n"
               "var Count;\n"
               "function Mix(N, M);\n"
               "begin\n"
               "  Count := Count + 1;\n"
               "  Result := (Count * %1 + N) * M;\n"
               "end;\n"
               "begin\n"
               "  Count := 1;\n"
               "end.")
        .arg(factor);
  };
  TvxScript* adding = AddUnit(QStringLiteral("Adder"), adder);
  TvxScript* doubling = AddUnit(QStringLiteral("Doubler"), doubler(2));
  TvxScript* main = AddUnit(QStringLiteral("Main"),
                            QStringLiteral("uses Adder, Doubler;\n"
                                           "var i, o, old, s, t;\n"
                                           "begin\n"
                                           "  s := 0;\n"
                                           "  old := nil;\n"
                                           "  for i := 1 to 30 do\n"
                                           "  begin\n"
                                           "    if i mod 3 = 0 then o := TDoubler.Create\n"
                                           "    else o := TAdder.Create;\n"
                                           "    s := s + o.Mix(i, 2);\n"
                                           "    t := o.Mix(0, 1);\n"
                                           "    if old <> nil then old.Free;\n"
                                           "    old := o;\n"
                                           "  end;\n"
                                           "  KeepValue(s);\n"
                                           "  KeepValue(t);\n"
                                           "  old.Free;\n"
                                           "  try\n"
                                           "    old.Mix(1, 1);\n"
                                           "  except\n"
                                           "    if Pos('Invalid object reference', "
                                           "LastExceptionMessage) > 0 then KeepValue(-1);\n"
                                           "  end;\n"
                                           "end."));
  // Each object's first call gives (its start + i) * 2, its second what it holds then.
  auto expected = [](int factor) {
    std::int64_t sum = 0;
    for (int i = 1; i <= 30; ++i) sum += (i % 3 == 0 ? 1 * factor + factor + i : 10 + i) * 2;
    return std::vector<std::int64_t>{sum, 3 * factor, -1};
  };
  struct TCase {
    const char* Change;
    std::function<void()> Apply;
    int Factor;
  };
  const TCase cases[] = {
      {"as first compiled", [] {}, 2},
      {"run again", [] {}, 2},
      {"one class unit compiled again from a changed source",
       [&] {
         doubling->SetSourceCode(doubler(5).split(QLatin1Char('\n')));
         doubling->Compile();
       },
       5},
      {"both compiled again as they are",
       [&] {
         adding->Compile();
         doubling->Compile();
       },
       5},
  };
  for (const TCase& c : cases) {
    SCOPED_TRACE(c.Change);
    c.Apply();
    Values.clear();
    const int units = Scripter.ScriptCount();
    // The main unit is compiled once: its sites keep what they found across the runs.
    ASSERT_EQ(ErrorOf([&] {
                if (!main->Compiled()) main->Compile();
                Scripter.SetCurrentScript(main);
                Scripter.Execute();
              }).toStdString(),
              "");
    EXPECT_EQ(Values, expected(c.Factor));
    EXPECT_EQ(Scripter.ScriptCount(), units);
  }
}

// Late-bound reads and writes at one site meet objects of two class units whose fields of the
// same names lie in other places, while objects are made and freed between them (each making
// and freeing its unit's own class): each access reaches the object's own field.
TEST_F(TScriptHost, LateBoundAccessesAmidObjectsMadeAndFreedReachEachObjectsOwnFields) {
  Scripter.DefineMethod(QStringLiteral("KeepValue"), 1, TvxTypeKind::tkNone, nullptr,
                        TMachineProc::Of<&TScriptHost::KeepValue>(this));
  AddUnit(QStringLiteral("Pair"), QStringLiteral("// {$CLASS Pair}\n"
                                                 "var A, B;\n"
                                                 "begin\n"
                                                 "  A := 1;\n"
                                                 "  B := 2;\n"
                                                 "end."));
  AddUnit(QStringLiteral("Flip"), QStringLiteral("// {$CLASS Flip}\n"
                                                 "var Other, B, A;\n"
                                                 "begin\n"
                                                 "  A := 10;\n"
                                                 "  B := 20;\n"
                                                 "end."));
  TvxScript* main = AddUnit(QStringLiteral("Main"), QStringLiteral("uses Pair, Flip;\n"
                                                                   "var i, o, prev, s;\n"
                                                                   "begin\n"
                                                                   "  s := 0;\n"
                                                                   "  prev := nil;\n"
                                                                   "  for i := 1 to 40 do\n"
                                                                   "  begin\n"
                                                                   "    if i mod 2 = 0 then\n"
                                                                   "      o := TPair.Create\n"
                                                                   "    else\n"
                                                                   "      o := TFlip.Create;\n"
                                                                   "    o.A := o.A + i;\n"
                                                                   "    if prev <> nil then\n"
                                                                   "    begin\n"
                                                                   "      s := s + prev.A * 1000 + "
                                                                   "prev.B;\n"
                                                                   "      prev.Free;\n"
                                                                   "    end;\n"
                                                                   "    prev := o;\n"
                                                                   "  end;\n"
                                                                   "  s := s + prev.A * 1000 + "
                                                                   "prev.B;\n"
                                                                   "  prev.Free;\n"
                                                                   "  KeepValue(s);\n"
                                                                   "end."));
  std::int64_t expected = 0;
  for (int i = 1; i <= 40; ++i) expected += i % 2 == 0 ? (1 + i) * 1000 + 2 : (10 + i) * 1000 + 20;
  ASSERT_EQ(Run(main).toStdString(), "");
  EXPECT_EQ(Values, (std::vector<std::int64_t>{expected}));
}

TEST_F(TScriptHost, FreeingAnObjectOrItsUnitFreesBothOnce) {
  AddUnit(QStringLiteral("Counter"), kCounterUnit)->Compile();
  TvxScript* main =
      AddUnit(QStringLiteral("Main"),
              QStringLiteral("begin\n  Keep(TCounter.Create);\n  Keep(TCounter.Create);\nend."));
  ASSERT_EQ(Run(main), QString());
  ASSERT_EQ(Kept.size(), 2u);
  const int units = Scripter.ScriptCount();

  TvxScript* firstUnit = AsScriptBasedObject(Kept[0])->GetRunScript();
  delete Kept[0];
  EXPECT_EQ(Scripter.ScriptCount(), units - 1);
  EXPECT_FALSE(IsLiveObject(firstUnit));

  TObject* second = Kept[1];
  Scripter.RemoveScript(AsScriptBasedObject(second)->GetRunScript());
  EXPECT_EQ(Scripter.ScriptCount(), units - 2);
  EXPECT_FALSE(IsLiveObject(second));
}

// Units leave the host's list in any order, with or without a read of the list between: the others
// keep their order, a unit added meanwhile goes last, and the list read by index has no gaps.
TEST_F(TScriptHost, UnitsLeaveTheListInAnyOrderAndTheOthersKeepTheirs) {
  AddUnit(QStringLiteral("Counter"), kCounterUnit)->Compile();
  TvxScript* main =
      AddUnit(QStringLiteral("Main"),
              QStringLiteral("var i;\nbegin\n  for i := 1 to 6 do Keep(TCounter.Create);\nend."));
  ASSERT_EQ(Run(main), QString());
  ASSERT_EQ(Kept.size(), 6u);
  auto listed = [&] {
    std::vector<TvxScript*> units;
    for (int i = 0; i < Scripter.ScriptCount(); ++i) units.push_back(Scripter.Scripts(i));
    return units;
  };
  std::vector<TvxScript*> expected = listed();
  auto freeObject = [&](std::size_t k) {
    std::erase(expected, AsScriptBasedObject(Kept[k])->GetRunScript());
    delete Kept[k];
  };
  freeObject(1);
  freeObject(4);
  expected.push_back(AddUnit(QStringLiteral("Later"), QStringLiteral("begin\nend.")));
  EXPECT_EQ(listed(), expected);
  for (std::size_t k : {5u, 0u, 2u, 3u}) {
    freeObject(k);
    EXPECT_EQ(listed(), expected);
  }
  EXPECT_EQ(std::count(expected.begin(), expected.end(), nullptr), 0);
}

// Whether anything runs is kept as machines start and stop, not asked of every unit: through
// calls that nest across objects, a method that frees another object, and an error that escapes a
// method, the host sees the run start and end once and nothing running afterwards.
TEST_F(TScriptHost, TheRunningStateFollowsRunsThroughMethodsOfOtherObjects) {
  AddUnit(QStringLiteral("Link"), QStringLiteral("// {$CLASS Link}\n"
                                                 "var Depth;\n"
                                                 "function Chain(Next, N);\n"
                                                 "begin\n"
                                                 "  Probe;\n"
                                                 "  if N = 0 then Result := 1\n"
                                                 "  else Result := Next.Chain(Self, N - 1) + 1;\n"
                                                 "end;\n"
                                                 "procedure FreeOther(Other);\n"
                                                 "begin\n"
                                                 "  Other.Free;\n"
                                                 "  Probe;\n"
                                                 "end;\n"
                                                 "procedure Fail(N);\n"
                                                 "begin\n"
                                                 "  Depth := 10 div N;\n"
                                                 "end;\n"
                                                 "begin\n"
                                                 "  Depth := 0;\n"
                                                 "end."))
      ->Compile();
  struct TCase {
    const char* Body;
    bool Fails;
    std::vector<std::int64_t> Values;
  };
  const TCase cases[] = {
      {"a := TLink.Create;\n  b := TLink.Create;\n  KeepValue(a.Chain(b, 5));", false, {6}},
      {"a := TLink.Create;\n  b := TLink.Create;\n  a.FreeOther(b);\n  KeepValue(a.Chain(a, 2));",
       false,
       {3}},
      {"a := TLink.Create;\n  b := TLink.Create;\n  a.Chain(b, 1);\n  b.Fail(0);", true, {}},
  };
  Scripter.DefineMethod(QStringLiteral("KeepValue"), 1, TvxTypeKind::tkNone, nullptr,
                        TMachineProc::Of<&TScriptHost::KeepValue>(this));
  int changes = 0;
  bool running = false;
  Scripter.OnRunningChanged = [&](TvxVirtualMachine*) {
    ++changes;
    running = Scripter.Running();
  };
  for (const TCase& c : cases) {
    SCOPED_TRACE(c.Body);
    changes = 0;
    Values.clear();
    RunningWhenProbed.clear();
    EXPECT_EQ(RunMain(QStringLiteral("Link"), QStringLiteral("a, b"),
                      QStringLiteral("  ") + QString::fromLatin1(c.Body))
                  .isEmpty(),
              !c.Fails);
    EXPECT_EQ(Values, c.Values);
    EXPECT_EQ(changes, 2);
    EXPECT_FALSE(running);
    EXPECT_FALSE(Scripter.Running());
    EXPECT_FALSE(RunningWhenProbed.empty());
    EXPECT_EQ(std::count(RunningWhenProbed.begin(), RunningWhenProbed.end(), false), 0);
  }
}

// A method may free its own object, as its last statement or before statements that leave the
// object alone, directly or through a method of another object it calls: the method runs to its
// end, the object's unit goes once the run is over, and a reference kept to the object is stale.
TEST_F(TScriptHost, AMethodThatFreesItsOwnObjectFinishesAndTheObjectIsGoneAfterwards) {
  Scripter.DefineMethod(QStringLiteral("KeepValue"), 1, TvxTypeKind::tkNone, nullptr,
                        TMachineProc::Of<&TScriptHost::KeepValue>(this));
  AddUnit(QStringLiteral("Node"), QStringLiteral("// {$CLASS Node}\n"
                                                 "var Count;\n"
                                                 "procedure Drop;\n"
                                                 "begin\n"
                                                 "  Count := Count + 1;\n"
                                                 "  Self.Free;\n"
                                                 "end;\n"
                                                 "procedure DropThenKeep(N);\n"
                                                 "begin\n"
                                                 "  Self.Free;\n"
                                                 "  KeepValue(N);\n"
                                                 "end;\n"
                                                 "procedure FreeCaller(Caller);\n"
                                                 "begin\n"
                                                 "  Caller.Free;\n"
                                                 "end;\n"
                                                 "procedure AskToBeFreed(Other);\n"
                                                 "begin\n"
                                                 "  Other.FreeCaller(Self);\n"
                                                 "  KeepValue(Count);\n"
                                                 "end;\n"
                                                 "begin\n"
                                                 "  Count := 4;\n"
                                                 "end."))
      ->Compile();
  struct TCase {
    const char* Body;
    bool Fails;
    std::vector<std::int64_t> Values;
  };
  const TCase cases[] = {
      {"a := TNode.Create;\n  a.Drop;\n  KeepValue(1);", false, {1}},
      {"a := TNode.Create;\n  a.DropThenKeep(7);\n  KeepValue(2);", false, {7, 2}},
      {"a := TNode.Create;\n  b := TNode.Create;\n  a.AskToBeFreed(b);\n  KeepValue(3);\n"
       "  b.Free;",
       false,
       {4, 3}},
      {"a := TNode.Create;\n  a.Drop;\n  KeepValue(5);\n  a.Drop;\n  KeepValue(6);", true, {5}},
  };
  for (const TCase& c : cases) {
    SCOPED_TRACE(c.Body);
    const int units = Scripter.ScriptCount();
    Values.clear();
    EXPECT_EQ(RunMain(QStringLiteral("Node"), QStringLiteral("a, b"),
                      QStringLiteral("  ") + QString::fromLatin1(c.Body))
                  .isEmpty(),
              !c.Fails);
    EXPECT_EQ(Values, c.Values);
    EXPECT_EQ(Scripter.ScriptCount(), units);
    EXPECT_FALSE(Scripter.Running());
  }
}

// Objects made and freed one after another, each leaving texts deep in its machine's stack (one
// freeing itself from the bottom of a recursion): every new object's machine starts as a fresh
// one, its unassigned fields and locals Null, and a recursion too deep for it still ends in the
// stack-overflow error.
TEST_F(TScriptHost, EachNewObjectsMachineStartsCleanWhateverTheOnesBeforeLeft) {
  Scripter.DefineMethod(QStringLiteral("KeepValue"), 1, TvxTypeKind::tkNone, nullptr,
                        TMachineProc::Of<&TScriptHost::KeepValue>(this));
  AddUnit(QStringLiteral("Deep"),
          QStringLiteral("// {$CLASS Deep}\n"
                         "var Fresh, Mark;\n"
                         "function Down(N, S);\n"
                         "var Local;\n"
                         "begin\n"
                         "  Local := S + 'x';\n"
                         "  if N = 0 then Result := Length(Local)\n"
                         "  else Result := Down(N - 1, Local);\n"
                         "end;\n"
                         "procedure DownAndFree(N, S);\n"
                         "var Local;\n"
                         "begin\n"
                         "  Local := S + 'y';\n"
                         "  if N = 0 then Self.Free\n"
                         "  else DownAndFree(N - 1, Local);\n"
                         "end;\n"
                         "function Unset;\n"
                         "var Local;\n"
                         "begin\n"
                         "  if VarIsNull(Fresh) and VarIsNull(Local) then Result := Mark\n"
                         "  else Result := -1;\n"
                         "end;\n"
                         "procedure Spoil;\n"
                         "begin\n"
                         "  Fresh := 'spoiled';\n"
                         "end;\n"
                         "begin\n"
                         "  Mark := 5;\n"
                         "end."))
      ->Compile();
  TvxScript* main =
      AddUnit(QStringLiteral("Main"),
              QStringLiteral("uses Deep;\n"
                             "var a, i;\n"
                             "begin\n"
                             "  for i := 1 to 20 do\n"
                             "  begin\n"
                             "    a := TDeep.Create;\n"
                             "    KeepValue(a.Unset);\n"
                             "    KeepValue(a.Down(300 + i, 'ab'));\n"
                             "    a.Spoil;\n"
                             "    if i mod 2 = 0 then a.Free else a.DownAndFree(400, '');\n"
                             "  end;\n"
                             "  a := TDeep.Create;\n"
                             "  KeepValue(a.Unset);\n"
                             "  KeepValue(a.Down(100000, ''));\n"
                             "end."));
  main->Compile();
  const int units = Scripter.ScriptCount();
  const QString error = Run(main);
  EXPECT_TRUE(error.contains(QStringLiteral("Stack overflow"))) << error.toStdString();
  std::vector<std::int64_t> expected;
  for (int i = 1; i <= 20; ++i) expected.insert(expected.end(), {5, 303 + i});
  expected.push_back(5);
  EXPECT_EQ(Values, expected);
  // The last object stays, held by the failed run's variable until its unit is freed.
  EXPECT_EQ(Scripter.ScriptCount(), units + 1);
}

// A unit's own class leaves the registry with the unit: objects made and freed, the first ones
// first, the last ones first or one at a time, leave the registry no larger than the most alive
// at once needed. The classes registered after a gone unit's keep their places, where code bound
// after it went finds them.
TEST_F(TScriptHost, AGoneUnitsClassLeavesTheRegistryAndTheOthersKeepTheirPlaces) {
  Scripter.DefineMethod(QStringLiteral("KeepValue"), 1, TvxTypeKind::tkNone, nullptr,
                        TMachineProc::Of<&TScriptHost::KeepValue>(this));
  AddUnit(QStringLiteral("Counter"), kCounterUnit)->Compile();
  TvxScript* churn = AddUnit(QStringLiteral("Churn"),
                             QStringLiteral("uses Counter;\n"
                                            "var objs: array[0..9];\n"
                                            "var i, k, o;\n"
                                            "begin\n"
                                            "  for k := 1 to 20 do\n"
                                            "  begin\n"
                                            "    for i := 0 to 9 do objs[i] := TCounter.Create;\n"
                                            "    if k mod 2 = 0 then\n"
                                            "      for i := 0 to 9 do objs[i].Free\n"
                                            "    else\n"
                                            "      for i := 9 downto 0 do objs[i].Free;\n"
                                            "    o := TCounter.Create;\n"
                                            "    o.Bump;\n"
                                            "    o.Free;\n"
                                            "  end;\n"
                                            "end."));
  ASSERT_EQ(Run(churn), QString());
  const int classes = Scripter.Classes().Count();
  ASSERT_EQ(Run(churn), QString());
  EXPECT_EQ(Scripter.Classes().Count(), classes);

  TvxScript* keeper =
      AddUnit(QStringLiteral("Keeper"), QStringLiteral("begin\n  Keep(TCounter.Create);\nend."));
  ASSERT_EQ(Run(keeper), QString());
  ASSERT_EQ(Kept.size(), 1u);
  AddUnit(QStringLiteral("Other"), QStringLiteral("// {$CLASS Other}\n"
                                                  "var V;\n"
                                                  "function Value;\n"
                                                  "begin\n"
                                                  "  Result := V;\n"
                                                  "end;\n"
                                                  "begin\n"
                                                  "  V := 77;\n"
                                                  "end."))
      ->Compile();
  TvxScript* user = AddUnit(QStringLiteral("User"), QStringLiteral("uses Other;\n"
                                                                   "var o;\n"
                                                                   "begin\n"
                                                                   "  o := TOther.Create;\n"
                                                                   "  KeepValue(o.Value);\n"
                                                                   "  o.Free;\n"
                                                                   "end."));
  user->Compile();
  delete Kept[0];
  Kept.clear();
  EXPECT_EQ(ErrorOf([&] {
              Scripter.SetCurrentScript(user);
              Scripter.Execute();
            }),
            QString());
  EXPECT_EQ(Values, (std::vector<std::int64_t>{77}));
}

TEST_F(TScriptHost, ObjectsStillAliveWhenTheHostGoesAreFreedWithIt) {
  AddUnit(QStringLiteral("Counter"), kCounterUnit)->Compile();
  ASSERT_EQ(
      Run(AddUnit(QStringLiteral("Main"), QStringLiteral("begin\n  Keep(TCounter.Create);\nend."))),
      QString());
  ASSERT_EQ(Kept.size(), 1u);
  // The fixture's host frees the object with its unit; the sanitizer run sees no double free.
}

TEST_F(TScriptHost, CreatingAnObjectWithoutItsDeclaringUnitIsARuntimeError) {
  TvxScript* declaring = AddUnit(QStringLiteral("Counter"), kCounterUnit);
  declaring->Compile();
  TvxScript* main =
      AddUnit(QStringLiteral("Main"), QStringLiteral("begin\n  Keep(TCounter.Create);\nend."));
  main->Compile();
  // Clearing the declaring unit withdraws the declaration; code compiled against the class stays
  // bound to its entry and now fails cleanly.
  declaring->Clear();
  const int units = Scripter.ScriptCount();
  const QString error = Run(main);
  EXPECT_TRUE(
      error.contains(QStringLiteral("Cannot create script-based object: BaseScript not assigned.")))
      << error.toStdString();
  EXPECT_EQ(Scripter.ScriptCount(), units);
  EXPECT_TRUE(Kept.empty());
}

TEST_F(TScriptHost, AnErrorInTheObjectsMainBlockFreesTheHalfBuiltObject) {
  AddUnit(QStringLiteral("Broken"),
          QStringLiteral("// {$CLASS Broken}\nvar x;\nbegin\n  x := 1 div 0;\nend."))
      ->Compile();
  TvxScript* main =
      AddUnit(QStringLiteral("Main"), QStringLiteral("begin\n  Keep(TBroken.Create);\nend."));
  main->Compile();
  const int units = Scripter.ScriptCount();
  EXPECT_FALSE(Run(main).isEmpty());
  EXPECT_EQ(Scripter.ScriptCount(), units);
  EXPECT_TRUE(Kept.empty());
}

const QString kCellUnit = QStringLiteral(
    "// {$CLASS Cell}\n"
    "var Value, Name, Next;\n"
    "function Spawn(v, n);\n"
    "var c;\n"
    "begin\n"
    "  c := TCell.Create;\n"
    "  c.Value := v;\n"
    "  c.Next := n;\n"
    "  Result := c;\n"
    "end;\n"
    "function Sum;\n"
    "begin\n"
    "  Result := Value;\n"
    "  if Next <> nil then Result := Result + Next.Sum;\n"
    "end;\n"
    "function Fresh;\n"
    "begin\n"
    "  if (Value = Start) and (Name = 'new') and (Next = nil) then Result := 1 else Result := 0;\n"
    "end;\n"
    "procedure Spoil;\n"
    "begin\n"
    "  Value := -1;\n"
    "  Name := 'spoiled';\n"
    "  Next := TCell.Create;\n"
    "end;\n"
    "begin\n"
    "  Value := Start;\n"
    "  Name := 'new';\n"
    "  Next := nil;\n"
    "end.");

// Objects of a class made and freed by the hundred, many alive at once, round after round, made
// inside a method of their own class, left with fields that hold texts and objects: each new
// object starts as its class's main block leaves it, whatever the freed ones left, a reference
// to a freed object stays a script error though a new object runs where it ran, and the objects
// made after their class unit was compiled anew run the new code.
TEST_F(TScriptHost, ObjectsMadeWhereFreedOnesRanStartAsNewOnes) {
  Scripter.DefineMethod(QStringLiteral("KeepValue"), 1, TvxTypeKind::tkNone, nullptr,
                        TMachineProc::Of<&TScriptHost::KeepValue>(this));
  auto cellStartingAt = [](int start) {
    return QString(kCellUnit).replace(QStringLiteral("Start"), QString::number(start));
  };
  TvxScript* declaring = AddUnit(QStringLiteral("Cell"), cellStartingAt(0));
  declaring->Compile();
  std::vector<std::int64_t> rounds;
  for (std::int64_t k = 1; k <= 3; ++k) {
    std::int64_t sum = 0;
    for (int i = 0; i < 600; ++i) sum += i * k + QStringLiteral("cell%1").arg(i).size();
    rounds.insert(rounds.end(), {600, sum});
  }
  struct TCase {
    const char* Body;
    std::vector<std::int64_t> Values;
  };
  const TCase cases[] = {
      {"for k := 1 to 3 do\n"
       "begin\n"
       "  f := 0;\n"
       "  for i := 0 to 599 do\n"
       "  begin\n"
       "    cells[i] := TCell.Create;\n"
       "    f := f + cells[i].Fresh;\n"
       "    cells[i].Value := i * k;\n"
       "    cells[i].Name := 'cell' + IntToStr(i);\n"
       "  end;\n"
       "  s := 0;\n"
       "  for i := 0 to 599 do s := s + cells[i].Value + Length(cells[i].Name);\n"
       "  KeepValue(f);\n"
       "  KeepValue(s);\n"
       "  if k mod 2 = 0 then\n"
       "    for i := 0 to 599 do cells[i].Free\n"
       "  else\n"
       "    for i := 599 downto 0 do cells[i].Free;\n"
       "end;",
       rounds},
      {"a := TCell.Create;\n"
       "a.Value := 5;\n"
       "b := a.Spawn(7, a);\n"
       "c := b.Spawn(9, b);\n"
       "KeepValue(c.Sum);\n"
       "b.Free;\n"
       "d := TCell.Create;\n"
       "KeepValue(d.Fresh);\n"
       "KeepValue(c.Value);\n"
       "try\n"
       "  KeepValue(c.Sum);\n"
       "except\n"
       "  if Pos('Invalid object reference', LastExceptionMessage) > 0 then KeepValue(-1);\n"
       "end;\n"
       "try\n"
       "  KeepValue(b.Value);\n"
       "except\n"
       "  if Pos('Invalid object reference', LastExceptionMessage) > 0 then KeepValue(-2);\n"
       "end;\n"
       "a.Free;\n"
       "c.Free;\n"
       "d.Free;",
       {21, 1, 9, -1, -2}},
      {"for i := 1 to 50 do\n"
       "begin\n"
       "  a := TCell.Create;\n"
       "  a.Spoil;\n"
       "  b := a.Next;\n"
       "  f := a.Fresh + b.Fresh * 10;\n"
       "  a.Free;\n"
       "  b.Free;\n"
       "end;\n"
       "KeepValue(f);\n"
       "a := TCell.Create;\n"
       "KeepValue(a.Fresh);\n"
       "a.Free;",
       {10, 1}},
  };
  for (const TCase& c : cases) {
    SCOPED_TRACE(c.Body);
    Values.clear();
    const int units = Scripter.ScriptCount();
    EXPECT_EQ(RunMain(QStringLiteral("Cell"),
                      QStringLiteral("cells: array[0..599];\nvar a, b, c, d, f, i, k, s"),
                      QString::fromLatin1(c.Body)),
              QString());
    EXPECT_EQ(Values, c.Values);
    EXPECT_EQ(Scripter.ScriptCount(), units);
  }

  declaring->SetSourceCode(cellStartingAt(40).split(QLatin1Char('\n')));
  declaring->Compile();
  Values.clear();
  EXPECT_EQ(RunMain(QStringLiteral("Cell"), QStringLiteral("a"),
                    QStringLiteral("a := TCell.Create;\nKeepValue(a.Value);\nKeepValue(a.Fresh);")),
            QString());
  EXPECT_EQ(Values, (std::vector<std::int64_t>{40, 1}));
}

}  // namespace
}  // namespace zt::test
