// A script reads and writes the fields of script objects from outside ("p.X := p.X + p.VX"): each
// access reaches the field of the object it meets, whatever objects the same access met before
// (many of one class, objects of classes that declare the same names elsewhere or as a method,
// objects made where freed ones lay), a freed object's field is a script error, and a class unit
// compiled again or an object whose unit was asked for its own tables is read as it now is.
#include "engine/compiler/Script.h"
#include "engine/compiler/SymbolInfo.h"
#include "engine/machine/VirtualMachine.h"
#include "engine/objects/ScriptBaseObject.h"
#include "languages/PrintCapture.h"
#include "languages/ScriptInstanceHost.h"

#include <gtest/gtest.h>

namespace zt::test {
namespace {

const QString kParticleUnit = QStringLiteral(
    "// {$CLASS Particle}\n"
    "var X, Y, Name, Next;\n"
    "function Speed;\n"
    "begin\n"
    "  Result := X + Y;\n"
    "end;\n"
    "begin\n"
    "  X := 0.5;\n"
    "  Y := 0;\n"
    "  Name := 'p';\n"
    "  Next := nil;\n"
    "end.");

// The same names in another order, and Speed a field rather than a method.
const QString kShuffledUnit = QStringLiteral(
    "// {$CLASS Shuffled}\n"
    "var Next, Speed, Name, Y, X;\n"
    "begin\n"
    "  X := 100;\n"
    "  Y := 200;\n"
    "  Name := 's';\n"
    "  Next := nil;\n"
    "  Speed := 7;\n"
    "end.");

struct TScriptObjectFields : TScriptInstanceHost {
  TPrintCapture Output;

  TScriptObjectFields() {
    Scripter.DefineMethod(QStringLiteral("Print"), 1, TvxTypeKind::tkNone, nullptr,
                          TMachineProc::Of<&TPrintCapture::Print>(&Output));
    Scripter.DefineMethod(QStringLiteral("OwnTables"), 1, TvxTypeKind::tkNone, nullptr,
                          TMachineProc::Of<&TScriptObjectFields::OwnTables>(this));
    Scripter.DefineMethod(QStringLiteral("SetXByHost"), 2, TvxTypeKind::tkNone, nullptr,
                          TMachineProc::Of<&TScriptObjectFields::SetXByHost>(this));
    AddUnit(QStringLiteral("Particle"), kParticleUnit)->Compile();
    AddUnit(QStringLiteral("Shuffled"), kShuffledUnit)->Compile();
  }
  static TvxScriptInfo& InfoOf(TObject* object) {
    return *AsScriptBasedObject(object)->GetRunScript()->ScriptInfo();
  }
  // A host that asks an object's unit for its tables gets tables of the unit's own.
  void OwnTables(TvxVirtualMachine* machine) { InfoOf(machine->GetInputArgAsObject(0)).Globals(); }
  // Through the object's own tables, which it is given then.
  void SetXByHost(TvxVirtualMachine* machine) {
    TvxScriptInfo& info = InfoOf(machine->GetInputArgAsObject(0));
    info.Globals().FindByName(QStringLiteral("X"))->SetValue(machine->GetInputArg(1));
  }
  QString RunBody(const char* body) {
    Output.Lines.clear();
    return RunMain(QStringLiteral("Particle, Shuffled"), QStringLiteral("a, b, c, i, s, v"),
                   QString::fromLatin1(body));
  }
};

TEST_F(TScriptObjectFields, EachAccessReachesTheFieldOfTheObjectItMeets) {
  struct TCase {
    const char* Body;
    QStringList Printed;
  };
  const TCase cases[] = {
      // Many objects of one class: numbers, texts and references written and read at the same
      // sites, each object freed as the walk leaves it.
      {"  c := nil;\n"
       "  for i := 1 to 50 do\n"
       "  begin\n"
       "    a := TParticle.Create;\n"
       "    a.X := a.X + i * 0.25;\n"
       "    a.Name := a.Name + IntToStr(i);\n"
       "    a.Next := c;\n"
       "    c := a;\n"
       "  end;\n"
       "  s := 0;\n"
       "  while c <> nil do\n"
       "  begin\n"
       "    s := s + c.X;\n"
       "    if c.Next = nil then v := c.Name;\n"
       "    b := c.Next;\n"
       "    c.Free;\n"
       "    c := b;\n"
       "  end;\n"
       "  Print(s);\n"
       "  Print(v);",
       {"343.75", "p1"}},
      // One site meets objects of two classes in turn: the names lie at other places, and one
      // is a method of the first class and a field of the second.
      {"  s := 0;\n"
       "  for i := 1 to 20 do\n"
       "  begin\n"
       "    if i mod 2 = 0 then a := TParticle.Create else a := TShuffled.Create;\n"
       "    a.Y := a.Y + i;\n"
       "    s := s + a.X + a.Y + a.Speed;\n"
       "    a.Free;\n"
       "  end;\n"
       "  Print(s);",
       {"3400"}},
      // Two live objects met in turn at the same sites keep their own values.
      {"  a := TParticle.Create;\n"
       "  b := TParticle.Create;\n"
       "  b.X := 3;\n"
       "  for i := 1 to 4 do\n"
       "  begin\n"
       "    if i mod 2 = 0 then c := a else c := b;\n"
       "    c.X := c.X * 2;\n"
       "  end;\n"
       "  Print(a.X);\n"
       "  Print(b.X);",
       {"2", "12"}},
      // The fields of two objects in one statement, written and read in turn, over a ring of
      // objects of two classes where each pass meets one anew; one of them freed midway is a
      // script error at the reads that reach it, its neighbours still themselves.
      {"  v := VarArrayCreate([0, 11], 12);\n"
       "  for i := 0 to 11 do\n"
       "  begin\n"
       "    if i mod 5 = 0 then v[i] := TShuffled.Create else v[i] := TParticle.Create;\n"
       "    a := v[i];\n"
       "    a.X := i;\n"
       "  end;\n"
       "  s := 0;\n"
       "  for i := 0 to 47 do\n"
       "  begin\n"
       "    a := v[i mod 12];\n"
       "    b := v[(i + 1) mod 12];\n"
       "    if i = 30 then v[7].Free;\n"
       "    try\n"
       "      b.Y := b.Y + a.X;\n"
       "      s := s + a.X * b.Y - b.X * a.Y;\n"
       "    except\n"
       "      s := s + 100000;\n"
       "    end;\n"
       "  end;\n"
       "  Print(s);\n"
       "  for i := 0 to 11 do\n"
       "  begin\n"
       "    a := v[i];\n"
       "    if i <> 7 then Print(a.X * 1000 + a.Y);\n"
       "  end;",
       {"406219", "244", "1000", "2004", "3008", "4012", "5216", "6020", "8014", "9032", "10236",
        "11040"}},
      // A field that holds an array, read with an index.
      {"  a := TParticle.Create;\n"
       "  for i := 1 to 3 do\n"
       "  begin\n"
       "    a.Next := [i, i * 10, 'e'];\n"
       "    Print(VarToStr(a.Next[1]) + a.Next[2]);\n"
       "  end;",
       {"10e", "20e", "30e"}},
      // A freed object's field, read or written where the field was found before, is a script
      // error; an object made afterwards is reached there as itself.
      {"  a := TParticle.Create;\n"
       "  b := a;\n"
       "  for i := 1 to 3 do\n"
       "  begin\n"
       "    try\n"
       "      a.X := a.X + 1;\n"
       "      Print(b.X);\n"
       "    except\n"
       "      Print('stale: ' + LastExceptionMessage);\n"
       "    end;\n"
       "    try\n"
       "      b.Y := i;\n"
       "    except\n"
       "      Print('stale: ' + LastExceptionMessage);\n"
       "    end;\n"
       "    if i = 2 then\n"
       "    begin\n"
       "      a.Free;\n"
       "      c := TParticle.Create;\n"
       "    end;\n"
       "  end;\n"
       "  a := c;\n"
       "  a.X := a.X + 1;\n"
       "  Print(a.X);",
       {"1.5", "2.5", "stale: Invalid object reference", "stale: Invalid object reference", "1.5"}},
      // An object whose unit was given tables of its own, and a field the host wrote.
      {"  a := TParticle.Create;\n"
       "  b := TParticle.Create;\n"
       "  for i := 1 to 4 do\n"
       "  begin\n"
       "    if i = 2 then OwnTables(a);\n"
       "    if i = 3 then SetXByHost(b, 40);\n"
       "    a.X := a.X + 1;\n"
       "    b.X := b.X + 1;\n"
       "    Print(a.X + b.X * 1000);\n"
       "  end;",
       {"1501.5", "2502.5", "41003.5", "42004.5"}},
      // Fields read and written inside expressions: an Integer sum that overflows after the
      // reads (the general operator widens it), a field that holds a text and a number in turn
      // at the same sites, a Boolean field in a condition, and a method read among the fields.
      {"  a := TParticle.Create;\n"
       "  a.X := 2147483647;\n"
       "  a.Y := 5;\n"
       "  for i := 1 to 2 do\n"
       "  begin\n"
       "    v := a.X + i + a.Y;\n"
       "    Print(v);\n"
       "  end;\n"
       "  a.X := 0.5;\n"
       "  for i := 1 to 4 do\n"
       "  begin\n"
       "    if i mod 2 = 0 then a.Y := 'n' + IntToStr(i) else a.Y := i * 1.5;\n"
       "    v := a.Y + a.Y;\n"
       "    Print(v);\n"
       "    a.Next := i > 2;\n"
       "    if a.Next and (a.X < 1) then Print('late');\n"
       "  end;\n"
       "  a.Y := 2;\n"
       "  for i := 1 to 3 do\n"
       "  begin\n"
       "    a.X := -a.X + a.Speed * 2;\n"
       "    Print(a.X);\n"
       "  end;\n"
       "  a.Free;",
       {"2147483653", "2147483654", "3", "n2n2", "9", "late", "n4n4", "late", "4.5", "8.5",
        "12.5"}},
      // A loop whose statements go on one into another, past a branch and a case, over two
      // objects of two classes met in turn at the same sites: fields read and written in sums,
      // beside a method of one class that is a field of the other, a host call's result and a
      // text.
      {"  a := TParticle.Create;\n"
       "  b := TShuffled.Create;\n"
       "  s := 0;\n"
       "  v := 0;\n"
       "  for i := 1 to 30 do\n"
       "  begin\n"
       "    if i mod 3 = 0 then c := b else c := a;\n"
       "    c.X := c.X + i * 0.5;\n"
       "    s := s + c.Speed * 2 + c.X;\n"
       "    v := v + Length(c.Name) * c.Y;\n"
       "    case i mod 4 of\n"
       "      0: c.Y := c.Y + 1;\n"
       "      1: c.Y := c.Y - 0.25;\n"
       "    end;\n"
       "    c.Name := c.Name + 'x';\n"
       "  end;\n"
       "  Print(s);\n"
       "  Print(v);\n"
       "  Print(a.X + a.Y * 1000);\n"
       "  Print(b.X + b.Y * 1000);\n"
       "  Print(a.Name + b.Name);\n"
       "  a.Free;\n"
       "  b.Free;",
       {"4798", "11516.25", "3650.5", "201682.5", "pxxxxxxxxxxxxxxxxxxxxsxxxxxxxxxx"}},
      // A variable that holds no object, read and written inside expressions: nil, a text, a
      // number that names none.
      {"  c := nil;\n"
       "  for i := 1 to 6 do\n"
       "  begin\n"
       "    try\n"
       "      if i mod 2 = 1 then v := c.X + 1 else c.X := 2 * i;\n"
       "    except\n"
       "      if Pos('Object or Record required to access property: ''X''',\n"
       "             LastExceptionMessage) > 0 then Print('no object')\n"
       "      else if Pos('Invalid object reference', LastExceptionMessage) > 0 then\n"
       "        Print('no reference')\n"
       "      else Print(LastExceptionMessage);\n"
       "    end;\n"
       "    if i = 2 then c := 'text';\n"
       "    if i = 4 then c := 12345;\n"
       "  end;",
       {"no object", "no object", "no object", "no object", "no reference", "no reference"}},
  };
  for (const TCase& c : cases) {
    SCOPED_TRACE(c.Body);
    EXPECT_EQ(RunBody(c.Body).toStdString(), "");
    EXPECT_EQ(Output.Lines, c.Printed);
  }
}

// The fields of objects that a routine's local and its parameter passed by reference hold.
TEST_F(TScriptObjectFields, FieldsOfObjectsInLocalsAndParametersByReference) {
  TvxScript* main = AddUnit(QStringLiteral("Main"), QStringLiteral("uses Particle;\n"
                                                                   "var b, i;\n"
                                                                   "procedure Shift(var q; d);\n"
                                                                   "var t;\n"
                                                                   "begin\n"
                                                                   "  t := q;\n"
                                                                   "  t.X := t.X + d;\n"
                                                                   "  q.Y := q.Y - t.X * 2;\n"
                                                                   "end;\n"
                                                                   "begin\n"
                                                                   "  b := TParticle.Create;\n"
                                                                   "  for i := 1 to 3 do\n"
                                                                   "  begin\n"
                                                                   "    Shift(b, i);\n"
                                                                   "    Print(b.X + b.Y / 100);\n"
                                                                   "  end;\n"
                                                                   "  b.Free;\n"
                                                                   "end."));
  ASSERT_EQ(Run(main).toStdString(), "");
  EXPECT_EQ(Output.Lines, (QStringList{"1.47", "3.4", "6.27"}));
}

// A routine's statements that read and write the fields of the objects a global and the
// routine's own local hold, side by side: each access reaches the object its own variable holds,
// whichever of the two the access before met.
TEST_F(TScriptObjectFields, FieldsOfObjectsInGlobalsReadInsideRoutines) {
  TvxScript* main = AddUnit(QStringLiteral("Main"), QStringLiteral("uses Particle;\n"
                                                                   "var g, i;\n"
                                                                   "function Advance(k);\n"
                                                                   "var t;\n"
                                                                   "begin\n"
                                                                   "  t := TParticle.Create;\n"
                                                                   "  t.X := k;\n"
                                                                   "  g.X := g.X + t.X * 2;\n"
                                                                   "  t.Y := g.X - t.X;\n"
                                                                   "  g.Y := g.Y + t.Y / 2;\n"
                                                                   "  Result := t.Y + g.X * t.X;\n"
                                                                   "  t.Free;\n"
                                                                   "end;\n"
                                                                   "begin\n"
                                                                   "  g := TParticle.Create;\n"
                                                                   "  for i := 1 to 3 do\n"
                                                                   "    Print(Advance(i));\n"
                                                                   "  Print(g.X + g.Y);\n"
                                                                   "  g.Free;\n"
                                                                   "end."));
  ASSERT_EQ(Run(main).toStdString(), "");
  // g.X: 0.5 -> 2.5 -> 6.5 -> 12.5; t.Y: 1.5, 4.5, 9.5; g.Y: 0.75, 3, 7.75.
  EXPECT_EQ(Output.Lines, (QStringList{"4", "17.5", "47", "20.25"}));
}

// A loop with more sites than are kept for them, side by side and far apart in its code: sites
// push each other out, and each access still reaches the field it names, of whichever class.
TEST_F(TScriptObjectFields, SitesBeyondThoseKeptReachTheirOwnFields) {
  QString body = QStringLiteral(
      "  s := 0;\n"
      "  for i := 1 to 4 do\n"
      "  begin\n"
      "    if i mod 2 = 0 then a := TParticle.Create else a := TShuffled.Create;\n");
  for (int k = 0; k < 300; ++k)
    body += k % 2 == 0 ? QStringLiteral("    s := s + a.X;\n")
                       : QStringLiteral("    a.Y := a.Y + 1;\n");
  body += QStringLiteral(
      "    s := s + a.Y;\n"
      "    a.Free;\n"
      "  end;\n"
      "  Print(s);");
  EXPECT_EQ(RunBody(body.toLatin1().constData()).toStdString(), "");
  // Each object adds X 150 times, counts Y up 150 times from its start and adds it: two objects
  // of each class, 2 * (150 * 100 + 350) + 2 * (150 * 0.5 + 150).
  EXPECT_EQ(Output.Lines, (QStringList{"31150"}));
}

// Thousands of live objects, a third of them freed and others made where they may have lain:
// each reference reaches its own object while it lives and is a script error once it is gone.
TEST_F(TScriptObjectFields, ManyObjectsAreFoundAliveUntilTheyGo) {
  TvxScript* main =
      AddUnit(QStringLiteral("Main"), QStringLiteral("uses Particle;\n"
                                                     "var list: array[0..4999];\n"
                                                     "var more: array[0..1999];\n"
                                                     "var i, p, s, gone;\n"
                                                     "begin\n"
                                                     "  for i := 0 to 4999 do\n"
                                                     "  begin\n"
                                                     "    p := TParticle.Create;\n"
                                                     "    p.X := i;\n"
                                                     "    list[i] := p;\n"
                                                     "  end;\n"
                                                     "  for i := 0 to 4999 do\n"
                                                     "    if i mod 3 = 0 then list[i].Free;\n"
                                                     "  for i := 0 to 1999 do\n"
                                                     "  begin\n"
                                                     "    p := TParticle.Create;\n"
                                                     "    p.X := -1;\n"
                                                     "    more[i] := p;\n"
                                                     "  end;\n"
                                                     "  s := 0;\n"
                                                     "  gone := 0;\n"
                                                     "  for i := 0 to 4999 do\n"
                                                     "  try\n"
                                                     "    s := s + list[i].X;\n"
                                                     "  except\n"
                                                     "    gone := gone + 1;\n"
                                                     "  end;\n"
                                                     "  Print(s);\n"
                                                     "  Print(gone);\n"
                                                     "  for i := 0 to 4999 do\n"
                                                     "    if i mod 3 <> 0 then list[i].Free;\n"
                                                     "  for i := 0 to 1999 do more[i].Free;\n"
                                                     "end."));
  ASSERT_EQ(Run(main).toStdString(), "");
  // The sum of 0..4999 less that of its multiples of 3 (1667 of them, freed).
  EXPECT_EQ(Output.Lines, (QStringList{"8331667", "1667"}));
}

// A statement whose sum overflows the Integer range after its reads gives way to the instructions
// one by one: it goes on after the last read that called a method (which runs once), or from its
// start where every read found a field, also where the same site called a method of the object
// met before and finds a field of this one. Tick is a method of TMeter and a field of TGauge.
TEST_F(TScriptObjectFields, AStatementThatGivesWayAfterItsReadsCallsEachMethodOnce) {
  AddUnit(QStringLiteral("Meter"), QStringLiteral("// {$CLASS Meter}\n"
                                                  "var Big, Small, Calls;\n"
                                                  "function Tick;\n"
                                                  "begin\n"
                                                  "  Calls := Calls + 1;\n"
                                                  "  Result := Calls;\n"
                                                  "end;\n"
                                                  "begin\n"
                                                  "  Big := 2147483647;\n"
                                                  "  Small := 1;\n"
                                                  "  Calls := 0;\n"
                                                  "end."))
      ->Compile();
  AddUnit(QStringLiteral("Gauge"), QStringLiteral("// {$CLASS Gauge}\n"
                                                  "var Small, Tick, Big;\n"
                                                  "begin\n"
                                                  "  Big := 2147483647;\n"
                                                  "  Small := 2;\n"
                                                  "  Tick := 10;\n"
                                                  "end."))
      ->Compile();
  Output.Lines.clear();
  const QString error = RunMain(QStringLiteral("Meter, Gauge"), QStringLiteral("t, u, o, i"),
                                QStringLiteral("  t := TMeter.Create;\n"
                                               "  u := TGauge.Create;\n"
                                               "  for i := 1 to 6 do\n"
                                               "  begin\n"
                                               "    if i mod 3 = 0 then o := u else o := t;\n"
                                               "    Print(o.Tick + o.Big + o.Small);\n"
                                               "    Print(o.Big + o.Tick + o.Small);\n"
                                               "    Print(o.Small + o.Big + i);\n"
                                               "  end;\n"
                                               "  Print(t.Calls);\n"
                                               "  t.Free;\n"
                                               "  u.Free;"));
  EXPECT_EQ(error.toStdString(), "");
  // Each pass of a TMeter calls Tick twice (1 and 2, then 3 and 4...); a TGauge holds 10.
  EXPECT_EQ(Output.Lines,
            (QStringList{"2147483649", "2147483650", "2147483649", "2147483651", "2147483652",
                         "2147483650", "2147483659", "2147483659", "2147483652", "2147483653",
                         "2147483654", "2147483652", "2147483655", "2147483656", "2147483653",
                         "2147483659", "2147483659", "2147483655", "8"}));
}

// Sites that found a field keep reaching it by name once the class unit, compiled again, declares
// its fields in another order.
TEST_F(TScriptObjectFields, AClassUnitCompiledAgainIsReadAsItNowIs) {
  auto unit = [](const char* fields) {
    return QStringLiteral(
               "// {$CLASS Pair}\n"
               "var %1;\n"
               "begin\n"
               "  A := 1;\n"
               "  B := 2;\n"
               "end.")
        .arg(QString::fromLatin1(fields));
  };
  TvxScript* declaring = AddUnit(QStringLiteral("Pair"), unit("A, B"));
  TvxScript* main = AddUnit(QStringLiteral("Main"), QStringLiteral("uses Pair;\n"
                                                                   "var o, i, s;\n"
                                                                   "begin\n"
                                                                   "  s := 0;\n"
                                                                   "  for i := 1 to 5 do\n"
                                                                   "  begin\n"
                                                                   "    o := TPair.Create;\n"
                                                                   "    o.B := o.B + i;\n"
                                                                   "    s := s + o.A * 100 + o.B;\n"
                                                                   "    o.Free;\n"
                                                                   "  end;\n"
                                                                   "  Print(s);\n"
                                                                   "end."));
  ASSERT_EQ(Run(main).toStdString(), "");
  declaring->SetSourceCode(unit("Other, B, A").split(QLatin1Char('\n')));
  declaring->Compile();
  ASSERT_EQ(ErrorOf([&] { Scripter.Execute(); }).toStdString(), "");
  EXPECT_EQ(Output.Lines, (QStringList{"525", "525"}));
}

}  // namespace
}  // namespace zt::test
