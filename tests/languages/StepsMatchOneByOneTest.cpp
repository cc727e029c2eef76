// Scripts whose loops the machine runs in its steps (a for loop's count that goes straight on with
// the body's statements, chains of statements, element reads and stores) print what they print
// when the machine runs them one instruction at a time, with values of the same kinds, and fail
// with the same error text at the same row and column.
#include "engine/compiler/Script.h"
#include "engine/machine/ExpressionEvaluator.h"
#include "engine/machine/MachineHandlers.h"
#include "engine/machine/VirtualMachine.h"
#include "engine/scripter/Scripter.h"
#include "engine/values/ScriptValues.h"
#include "languages/LanguageFactory.h"
#include "platform/rtl/Exception.h"

#include <gtest/gtest.h>

#include <QString>
#include <QStringList>

namespace zt::test {
namespace {

// The host's Print: each value's kind beside its text, so that 5 and 5.0 differ.
struct TKindedPrint {
  QStringList Lines;
  void Print(TvxVirtualMachine* machine) {
    const Variant& value = machine->GetInputArg(0);
    Lines << QString::number(value.VType()) + QLatin1Char(':') + VariantToString(value);
  }
};

struct TScriptRun {
  QStringList Printed;
  QString Error;
  bool Compiled = false;
  // Whether binding made a for loop's step an expression step that goes on with its body.
  bool CountEntersBody = false;
  // Whether binding made a for loop's count run the test of a search in its body.
  bool CountSearches = false;
};

TScriptRun RunScriptSteppedOrOneByOne(const QString& language, const QString& source,
                                      bool oneByOne) {
  TScriptRun run;
  TKindedPrint printer;
  TvxCustomScripter scripter;
  scripter.DefineMethod(QStringLiteral("Print"), 1, TvxTypeKind::tkNone, nullptr,
                        TMachineProc::Of<&TKindedPrint::Print>(&printer));
  TvxScript* unit = scripter.AddScript(CreateLanguageUnit(language, &scripter));
  scripter.SetCurrentScript(unit);
  try {
    unit->SetSourceCode(source.split(QLatin1Char('\n')));
    unit->Compile();
    run.Compiled = true;
    TvxVirtualMachine* machine = unit->VirtualMachine();
    machine->SolveAbsoluteAddressing();
    const TCodeList& code = unit->Code();
    for (int i = 0; i < code.Count(); ++i) {
      run.CountEntersBody |= code[i].Handler == hForStep && code[i].Dispatch == hExpression;
      const TExpressionStep* chain = code[i].Chain;
      run.CountSearches |= chain && chain->Operations[0].Code == kExpressionSearch;
    }
    machine->SetCallExecHookEvent(oneByOne);
    machine->OnExecHook = [](TvxVirtualMachine*) {};
    scripter.Execute();
  } catch (const Exception& e) {
    run.Error = e.Message();
  }
  run.Printed = printer.Lines;
  return run;
}

// Runs `source` with the machine's steps and one instruction at a time; the runs must agree.
// Gives the run with the steps.
TScriptRun ExpectScriptSameAsOneByOne(const QString& source,
                                      const QString& language = QStringLiteral("pascal")) {
  SCOPED_TRACE(source.toStdString());
  const TScriptRun stepped = RunScriptSteppedOrOneByOne(language, source, false);
  const TScriptRun reference = RunScriptSteppedOrOneByOne(language, source, true);
  EXPECT_TRUE(stepped.Compiled) << stepped.Error.toStdString();
  EXPECT_EQ(stepped.Printed.join(QLatin1Char('\n')).toStdString(),
            reference.Printed.join(QLatin1Char('\n')).toStdString());
  EXPECT_EQ(stepped.Error.toStdString(), reference.Error.toStdString());
  return stepped;
}

// A for loop in the main block whose body begins with a statement of the steps. %1: what the sum
// s starts as; %2: the loop's head; %3: the body. The array a holds values of every kind, read
// and written by some bodies; the counter and the sums are printed after the loop.
const char kForLoopProgram[] =
    "var i, n, s, t, k, a, op;\n"
    "begin\n"
    "  a := VarArrayCreate([0, 6], 12);\n"
    "  a[0] := 5; a[1] := 9223372036854775807; a[2] := 2.5; a[3] := 'x'; a[4] := Null;\n"
    "  a[5] := True;\n"
    "  s := %1; t := 0; k := 3; n := 100;\n"
    "  %2\n"
    "  begin\n"
    "    %3\n"
    "  end;\n"
    "  Print(s); Print(t); Print(i);\n"
    "end.";

QString ForLoopProgram(const char* sum, const char* head, const char* body) {
  return QString::fromLatin1(kForLoopProgram)
      .arg(QString::fromLatin1(sum), QString::fromLatin1(head), QString::fromLatin1(body));
}

TEST(StepsMatchOneByOneTest, AForLoopWhoseBodyBeginsAChainMatches) {
  // What s starts as: numbers of each kind, one that overflows on the way, a text (the body's
  // first statement then gives way at every pass), Null, Empty, a Boolean, an array.
  const char* const sums[] = {
      "0",          "100 div 1", "9223372036854775000",        "0.5", "'x'", "Null",
      "Unassigned", "True",      "VarArrayCreate([0, 1], 12)",
  };
  // Bodies that run on, give way at their first statement or later, continue, break, raise, run
  // a case of constant labels, read and write elements of every kind, call a routine.
  const char* const bodies[] = {
      "s := s + i * k; t := t + 1;",
      "s := s + i; if i mod 7 = 0 then continue; t := t + s mod 3;",
      "s := s + i; if i > 40 then break; t := t - 1;",
      "op := i mod 6; case op of 0: s := s + i; 1: s := s + 3; 2: s := s div 2; 4: s := s + op "
      "* 2; else s := s - 1; end;",
      "t := t + i; s := s + 100 div (i - 50);",
      "t := t + a[i mod 7]; a[i mod 7] := s; s := s + 1;",
      "t := t + i; s := s + IntToStr(i);",
  };
  for (const char* sum : sums) {
    for (const char* body : bodies)
      ExpectScriptSameAsOneByOne(ForLoopProgram(sum, "for i := 1 to n do", body));
  }
  // The for step of a loop whose body begins a chain goes on with it as an expression step.
  EXPECT_TRUE(ExpectScriptSameAsOneByOne(ForLoopProgram("0", "for i := 1 to n do", bodies[1]))
                  .CountEntersBody);
  EXPECT_TRUE(ExpectScriptSameAsOneByOne(ForLoopProgram("0", "for i := n downto 1 do", bodies[3]))
                  .CountEntersBody);
}

TEST(StepsMatchOneByOneTest, AForLoopOfEveryCounterAndLimitMatches) {
  // The loop's head: up and down, steps of integers and of a Double, limits and starts of every
  // kind (an Integer, a Double, a text, Null, Int64s whose count overflows at the end, a loop
  // that runs no pass); a Double limit runs more passes than the count gives way before it
  // hands the loop back to its own step.
  const char* const heads[] = {
      "for i := 1 to n do",
      "for i := n downto 1 do",
      "for i := 1 to n step 3 do",
      "for i := n to 1 step -3 do",
      "for i := 1 to n step 0.5 do",
      "n := 100 div 1; for i := 1 to n do",
      "n := 99.5; for i := 1 to n do",
      "n := 99.5; for i := n downto 1 do",
      "n := '70'; for i := 1 to n do",
      "n := Null; for i := 1 to n do",
      "for i := 1.5 to n do",
      "for i := '1' to n do",
      "n := 9223372036854775807; for i := 9223372036854775800 to n do",
      "n := -9223372036854775806; for i := -9223372036854775800 downto n do",
      "n := -5; for i := 1 to n do",
      "for i := 1 to n do if i mod 2 = 0 then",
  };
  const char* const bodies[] = {
      "s := s + i * k; t := t + 1;",
      "s := s + i; if i = 10 then i := i + 0.5; t := t + 1;",
      "s := s + i; if i > 40 then break; t := t - 1;",
  };
  for (const char* head : heads) {
    for (const char* body : bodies) ExpectScriptSameAsOneByOne(ForLoopProgram("0", head, body));
  }
}

TEST(StepsMatchOneByOneTest, ForLoopsInRoutinesNestedAndProtectedMatch) {
  const char* const programs[] = {
      // Nested loops, both bodies chains; the inner one counts down to the outer counter.
      "var i, j, s, t;\n"
      "begin\n"
      "  s := 0; t := 0;\n"
      "  for i := 1 to 30 do\n"
      "  begin\n"
      "    s := s + i;\n"
      "    for j := i downto 1 do t := t + j * 2 - 1;\n"
      "    t := t - s;\n"
      "  end;\n"
      "  Print(s); Print(t); Print(i); Print(j);\n"
      "end.",
      // The counter a local of a routine, which leaves its loop by exit; called with limits of
      // several kinds, a Double one first so that the count hands its loop back to its step,
      // which then counts the later calls' integers, up and down (the body of the loop down
      // ends in a call, after which the loop comes back to its step through the dispatch).
      "function Sum(n);\n"
      "var i, r;\n"
      "begin\n"
      "  r := 0;\n"
      "  for i := 1 to n do\n"
      "  begin\n"
      "    r := r + i * 2 - 1;\n"
      "    if r > 5000 then exit;\n"
      "  end;\n"
      "  Result := r + i;\n"
      "end;\n"
      "procedure Nothing; begin end;\n"
      "function Down(n);\n"
      "var i, r;\n"
      "begin\n"
      "  r := 0;\n"
      "  for i := 100 downto n do begin r := r + i - 1; Nothing; end;\n"
      "  Result := r + i;\n"
      "end;\n"
      "begin\n"
      "  Print(Sum(80.5)); Print(Sum(10)); Print(Sum(1000)); Print(Sum('12')); Print(Sum(0));\n"
      "  Print(Sum(Null));\n"
      "  Print(Down(0.5)); Print(Down(7)); Print(Down('90')); Print(Down(100.5));\n"
      "end.",
      // The counter a var parameter: the loop stores through the reference.
      "var s, c, g;\n"
      "procedure Count(var v; n);\n"
      "begin\n"
      "  for v := 1 to n do s := s + v * 3 - 1;\n"
      "end;\n"
      "begin\n"
      "  s := 0; Count(c, 70); Print(c); Print(s);\n"
      "  g := 2.5; Count(g, 7.5); Print(g); Print(s);\n"
      "end.",
      // A loop inside a protected block and a body that is one, with errors caught and not.
      "var i, s, t;\n"
      "begin\n"
      "  s := 0; t := 0;\n"
      "  try\n"
      "    for i := 1 to 90 do\n"
      "    begin\n"
      "      s := s + i;\n"
      "      try t := t + 100 div (i mod 9); except t := t - 1; end;\n"
      "    end;\n"
      "  finally\n"
      "    Print(s); Print(t);\n"
      "  end;\n"
      "  try\n"
      "    for i := 10 downto -10 do begin s := s - i; t := t + s div i; end;\n"
      "  except\n"
      "    Print(i);\n"
      "  end;\n"
      "  for i := 1 to 5 do begin s := s + i; t := t div (i - 4); end;\n"
      "end.",
      // A loop whose chain joins statements that push few values to one that pushes many, run
      // in frames ever deeper until the stack overflows: near its end the chain must give way
      // where one statement of it would not fit, even if the one before it would.
      "var depth;\n"
      "function Deep(n);\n"
      "var i, s, a, b, c;\n"
      "begin\n"
      "  s := 0;\n"
      "  for i := 1 to 3 do\n"
      "  begin\n"
      "    a := i * 2 + n;\n"
      "    b := a - (i * (n + (a * (i + (n - (a + (i * (n + 1))))))));\n"
      "    s := s + b mod 7;\n"
      "  end;\n"
      "  depth := n;\n"
      "  Result := s + Deep(n + 1);\n"
      "end;\n"
      "begin\n"
      "  depth := 0;\n"
      "  try\n"
      "    Print(Deep(1));\n"
      "  except\n"
      "    Print(depth);\n"
      "  end;\n"
      "  Print(Deep(1));\n"
      "end.",
      // Constants stored into locals before a loop and among the statements of its body, which
      // a chain goes through: a Double, an Int64, one that replaces a text.
      "function Mix(n);\n"
      "var i, r, k;\n"
      "begin\n"
      "  r := 0.5;\n"
      "  k := -7;\n"
      "  for i := 1 to n do\n"
      "  begin\n"
      "    r := r * 1.5 + k;\n"
      "    k := 'x';\n"
      "    k := 3;\n"
      "    r := r - k;\n"
      "  end;\n"
      "  Result := r + k;\n"
      "end;\n"
      "begin\n"
      "  Print(Mix(5)); Print(Mix(0)); Print(Mix(2.5)); Print(Mix('3'));\n"
      "end.",
  };
  // Every loop here begins its body with a statement of the steps.
  for (const char* program : programs)
    EXPECT_TRUE(ExpectScriptSameAsOneByOne(QString::fromLatin1(program)).CountEntersBody);
}

// A short loop nested in another, whose start a chain of steps comes to after the outer loop's
// statements. %1: the inner loop's head; the routine's argument m and var parameter r are
// numbers of both kinds, then texts.
const char kInnerLoopProgram[] =
    "var s, t, g, a;\n"
    "procedure Run(m; var r);\n"
    "var i, j, u;\n"
    "begin\n"
    "  for i := 1 to 6 do\n"
    "  begin\n"
    "    u := i * 2;\n"
    "    %1\n"
    "      s := s + i * j - u;\n"
    "    t := t + j;\n"
    "  end;\n"
    "end;\n"
    "begin\n"
    "  s := 0; t := 0; g := 3; a := VarArrayCreate([0, 3], 12); a[0] := 2; a[1] := 'x';\n"
    "  Run(3, g);\n"
    "  Print(s); Print(t);\n"
    "  g := 2.5;\n"
    "  Run(2.5, g);\n"
    "  Print(s); Print(t);\n"
    "  g := '4';\n"
    "  Run('4', g);\n"
    "  Print(s); Print(t);\n"
    "end.";

TEST(StepsMatchOneByOneTest, ShortInnerLoopsOfEveryStartAndLimitMatch) {
  // Starts and limits that are constants (of both number kinds, negative), computed, the
  // routine's argument, its var parameter, the counter of the outer loop or of the inner loop
  // itself, texts, elements that hold a number or a text, and a loop that runs no pass.
  const char* const heads[] = {
      "for j := -1 to 1 do",        "for j := 1 to 2.5 do",       "for j := 0.5 to 3 do",
      "for j := u - 1 to u + 1 do", "for j := 1 to m do",         "for j := m downto 1 do",
      "for j := 1 to r do",         "for j := i to i * 2 do",     "for j := j to 4 do",
      "for j := 2 to j do",         "for j := 1 to '3' do",       "for j := '1' to 3 do",
      "for j := 1 to a[0] do",      "for j := a[1] to 3 do",      "for j := 1 to a[i mod 2] do",
      "for j := 3 to 1 do",         "for j := i - 4 to m * 2 do", "for j := 1 to u - i step 2 do",
  };
  for (const char* head : heads)
    ExpectScriptSameAsOneByOne(
        QString::fromLatin1(kInnerLoopProgram).arg(QString::fromLatin1(head)));
}

TEST(StepsMatchOneByOneTest, ReadsAndStoresOfTwoIndexesMatch) {
  // The arrays two indexes reach: of two dimensions (bounds from 0 and from 1, rows and columns
  // of other counts), a table of records (inner arrays of numbers as cells, of whole Variants,
  // one holding a text), rows of other lengths, an inner array of two dimensions, an element that
  // holds no array, a variable that holds no array; each read, computed with (Integers, Int64s
  // and Doubles mixed) and written at indexes inside the bounds and then past them.
  const char* const arrays[] = {
      "g := VarArrayCreate([0, 3, 0, 3], 12); for i := 0 to 3 do for j := 0 to 3 do g[i, j] := "
      "i * 4 + j;",
      "g := VarArrayCreate([0, 3, 0, 5], 12); for i := 0 to 3 do for j := 0 to 5 do g[i, j] := "
      "i * 6 + j;",
      "g := VarArrayCreate([1, 4, 1, 4], 12); for i := 1 to 4 do for j := 1 to 4 do g[i, j] := "
      "(i mod 3) * 1.5 + j;",
      "g := VarArrayCreate([0, 3], 12); for i := 0 to 3 do g[i] := [i, i * 2.5, i mod 2, 7];",
      "g := VarArrayCreate([0, 3], 12); for i := 0 to 3 do begin row := VarArrayCreate([0, 3], "
      "12); for j := 0 to 3 do row[j] := i + j; g[i] := row; end;",
      "g := VarArrayCreate([0, 3], 12); for i := 0 to 3 do g[i] := [i, 'x', i * 3, 1.25];",
      "g := VarArrayCreate([0, 3], 12); for i := 0 to 3 do g[i] := [i, i + 1]; g[2] := [5, 6, 7, "
      "8, 9];",
      "g := VarArrayCreate([0, 3], 12); for i := 0 to 3 do g[i] := [i, i, i, i]; g[1] := "
      "VarArrayCreate([0, 1, 0, 1], 12);",
      "g := VarArrayCreate([0, 3], 12); for i := 0 to 3 do g[i] := [i, i, i, i]; g[3] := 12;",
      "g := 'abcd';",
  };
  const char* const bodies[] = {
      "s := s + g[i][j] * 2 + g[j][i]; t := t + g[i][j] * 0.5;",
      "g[i][j] := g[i][j] + i; s := s + g[i][j];",
      "if g[i][j] > t then t := g[i][j]; g[j][i] := t * 2;",
      "s := s + g[i][j + 1];",
      "g[i + 1][j] := s; s := s + 1;",
  };
  for (const char* array : arrays) {
    for (const char* body : bodies) {
      ExpectScriptSameAsOneByOne(QStringLiteral("var g, row, i, j, s, t;\n"
                                                "begin\n"
                                                "  %1\n"
                                                "  s := 0; t := 0;\n"
                                                "  for i := 0 to 3 do\n"
                                                "    for j := 0 to 3 do\n"
                                                "    begin\n"
                                                "      %2\n"
                                                "    end;\n"
                                                "  Print(s); Print(t);\n"
                                                "end.")
                                     .arg(QString::fromLatin1(array), QString::fromLatin1(body)));
    }
  }
}

TEST(StepsMatchOneByOneTest, StoresIntoArraysHeldInArraysMatch) {
  // The element's field written from itself, from a number, a text, another element, from the
  // element of another array held in the array; a copy of the inner array or of the outer one
  // taken amid the loop, an inner array two elements share, a text in an inner array written by
  // character.
  const char* const bodies[] = {
      "items[j][1] := items[j][1] + i;",
      "items[j][2] := 'v' + IntToStr(i); items[j][1] := items[j][2];",
      "items[j][1] := items[(j + 1) mod 4][0] * 2; if i = 30 then row := items[j];",
      "items[j][0] := items[j][0] - 1; if i = 30 then whole := items;",
      "if i = 20 then items[1] := items[2]; items[j][1] := items[j][1] + 1;",
      "items[j][1] := i / 4; items[3][2] := 'abc'; items[3][2][j + 1] := 'Z';",
  };
  for (const char* body : bodies) {
    ExpectScriptSameAsOneByOne(
        QStringLiteral(
            "var items: array[0..3];\n"
            "var i, j, row, whole;\n"
            "begin\n"
            "  for i := 0 to 3 do items[i] := [i, i * 10, ''];\n"
            "  row := items[0]; whole := items;\n"
            "  for i := 1 to 100 do begin j := i mod 4; %1 end;\n"
            "  for i := 0 to 3 do begin Print(items[i][0]); Print(items[i][1]); end;\n"
            "  Print(row[1]); Print(whole[2][0]); Print(whole[3][1]); Print(items[3][2]);\n"
            "end.")
            .arg(QString::fromLatin1(body)));
  }
}

// Searches of an array's elements for a key ("for i := lo to hi do if names[i] = key then"), which
// the loop's count runs itself. %1: the elements; %2: the loop's head in i, lo and hi; %3: the
// comparison; %4: the calls, each printing what it finds. Find breaks at the first element that
// passes, Hits counts them all (a global counter), FindIn takes the key by reference and searches
// a local array.
const char kSearchProgram[] =
    "var names: array[0..7];\n"
    "var hits, g;\n"
    "function Find(key, lo, hi);\n"
    "var i;\n"
    "begin\n"
    "  Result := -1;\n"
    "  %2\n"
    "    if names[i] %3 key then\n"
    "    begin\n"
    "      Result := i;\n"
    "      break;\n"
    "    end;\n"
    "end;\n"
    "function FindIn(var key; lo, hi);\n"
    "var i, local;\n"
    "begin\n"
    "  Result := -1;\n"
    "  local := names;\n"
    "  %2\n"
    "    if local[i] %3 key then\n"
    "    begin\n"
    "      Result := i;\n"
    "      break;\n"
    "    end;\n"
    "end;\n"
    "procedure Hits(key, lo, hi);\n"
    "begin\n"
    "  hits := 0;\n"
    "  for g := lo to hi do if names[g] %3 key then hits := hits + g + 1;\n"
    "  Print(hits); Print(g);\n"
    "end;\n"
    "var k;\n"
    "begin\n"
    "  %1\n"
    "  %4\n"
    "end.";

TEST(StepsMatchOneByOneTest, SearchesOfElementsMatch) {
  // Keys found and not, of other lengths, an empty one, ranges that run no pass, a key of another
  // kind last (a number beside texts: the comparison raises its error).
  const char* const textCalls =
      "k := 'a'; Print(Find('a', 0, 7)); Print(FindIn(k, 0, 7)); Hits('a', 0, 7);"
      "k := 'abc'; Print(Find('abc', 2, 6)); Print(FindIn(k, 1, 5)); Hits('zz', 1, 7);"
      "Print(Find('', 0, 7)); Print(Find('a', 5, 2)); Hits('b', 5, 2); Print(Find('q', 0, 7));"
      "Print(Find(Null, 0, 7)); k := 2; Print(FindIn(k, 0, 7));";
  // Elements: texts only (empty, of one length, beyond ASCII); texts with Null, a number and an
  // element never written after them; numbers, searched for numbers and then a text.
  const struct {
    const char* Elements;
    const char* Calls;
  } searches[] = {
      {"names[0] := 'b'; names[1] := 'a'; names[2] := 'ab'; names[3] := 'abc'; names[4] := ''; "
       "names[5] := 'a'; names[6] := 'zz'; names[7] := Chr(228) + 'x';",
       textCalls},
      {"names[0] := 'b'; names[1] := 'a'; names[2] := 'ab'; names[3] := Null; names[4] := 'a'; "
       "names[5] := 'abc'; names[6] := 3;",
       textCalls},
      {"for k := 0 to 7 do names[k] := k * 3 mod 5;",
       "k := 2; Print(FindIn(k, 0, 7)); Print(Find(4, 0, 7)); Hits(1, 0, 7); Print(Find(2.0, 0, "
       "7)); Print(Find(Null, 0, 7)); Print(Find('3', 0, 7)); Print(Find('a', 0, 7));"},
  };
  const char* const heads[] = {
      "for i := lo to hi do",
      "for i := hi downto lo do",
      "for i := lo to hi step 2 do",
  };
  const char* const comparisons[] = {"=", "<>", "<", ">="};
  for (const auto& search : searches) {
    for (const char* head : heads) {
      for (const char* comparison : comparisons) {
        ExpectScriptSameAsOneByOne(
            QString::fromLatin1(kSearchProgram)
                .arg(QString::fromLatin1(search.Elements), QString::fromLatin1(head),
                     QString::fromLatin1(comparison), QString::fromLatin1(search.Calls)));
      }
    }
  }
  // Searches that end in an error: past the last element, before the first, at an element that
  // cannot be compared with the key, in a variable that holds no array.
  const char* const failing[] = {
      "Print(Find('q', 0, 9));",
      "Print(Find('a', -2, 3));",
      "names[2] := 5; Print(Find('x', 0, 7));",
      "names := 5; Print(Find('a', 1, 2));",
  };
  for (const char* call : failing) {
    const TScriptRun run = ExpectScriptSameAsOneByOne(
        QString::fromLatin1(kSearchProgram)
            .arg(QString::fromLatin1(searches[0].Elements), QString::fromLatin1(heads[0]),
                 QStringLiteral("="), QString::fromLatin1(call)));
    EXPECT_FALSE(run.Error.isEmpty()) << call;
  }
  EXPECT_TRUE(ExpectScriptSameAsOneByOne(
                  QString::fromLatin1(kSearchProgram)
                      .arg(QString::fromLatin1(searches[0].Elements), QString::fromLatin1(heads[1]),
                           QStringLiteral("="), QString::fromLatin1(textCalls)))
                  .CountSearches);
}

// "v := t + IntToStr(n)" written into v at once. %1: the statement, whose variable s is printed
// after each pass of a loop over i (so that v's own text is written again and again) and after a
// copy of it has been taken into t; a routine runs it on its locals.
const char kJoinProgram[] =
    "var g, t;\n"
    "function InRoutine(n);\n"
    "var s, i;\n"
    "begin\n"
    "  s := '';\n"
    "  for i := n to n + 2 do %1;\n"
    "  Result := s;\n"
    "end;\n"
    "var s, i;\n"
    "begin\n"
    "  s := '';\n"
    "  for i := -2 to 12 do\n"
    "  begin\n"
    "    %1;\n"
    "    Print(s);\n"
    "  end;\n"
    "  Print(InRoutine(99999));\n"
    "  t := s;\n"
    "  %1;\n"
    "  Print(t); Print(s);\n"
    "end.";

TEST(StepsMatchOneByOneTest, TextsJoinedWithNumbersMatch) {
  // Heads of every length (the empty text, the variable itself), numbers of every size and sign,
  // a global written, and heads and numbers of other kinds (a number, Null, a Double, a text, an
  // integer too large), which take the call and the addition as they are.
  const char* const statements[] = {
      "s := 'opt' + IntToStr(i)",
      "s := '' + IntToStr(i * 1000003)",
      "s := s + IntToStr(i)",
      "s := Copy(s + 'ab', 1, 3) + IntToStr(-i)",
      "s := 'big' + IntToStr(i * 768614336404564650)",
      "g := 'g' + IntToStr(i); s := g + ''",
      "s := i + IntToStr(i)",
      "s := Null + IntToStr(i)",
      "s := 'd' + IntToStr(i / 4)",
      "s := 't' + IntToStr('1' + IntToStr(i))",
      "s := 'n' + IntToStr(Null)",
      "s := 'u' + IntToStr(i * 9223372036854775807)",
  };
  for (const char* statement : statements)
    ExpectScriptSameAsOneByOne(
        QString::fromLatin1(kJoinProgram).arg(QString::fromLatin1(statement)));
}

// Copies of one local into another, and into a var parameter's variable, between statements of
// the steps in a routine's loops. %1: what the values start as.
const char kCopiesProgram[] =
    "var g, h, r;\n"
    "function Gcd(a, b);\n"
    "var t;\n"
    "begin\n"
    "  repeat t := a mod b; a := b; b := t; until b = 0;\n"
    "  Result := a;\n"
    "end;\n"
    "procedure Rotate(var x, y; n);\n"
    "var i, t, u, c;\n"
    "begin\n"
    "  u := x; c := 0;\n"
    "  for i := 1 to n do\n"
    "  begin\n"
    "    t := x; x := y; y := t; u := u; c := c + i;\n"
    "  end;\n"
    "  y := u; Print(c);\n"
    "end;\n"
    "procedure Keep(v);\n"
    "var k, w, i;\n"
    "begin\n"
    "  for i := 1 to 3 do begin k := v; w := k; v := w; i := i + 0; end;\n"
    "  w[0] := 7; Print(v[0]); Print(w[0]);\n"
    "end;\n"
    "begin\n"
    "  Print(Gcd(1071, 462)); Print(Gcd(17, 5)); Print(Gcd(-9, 6));\n"
    "  g := %1; h := 3;\n"
    "  Rotate(g, h, 5); Print(g); Print(h);\n"
    "  Rotate(g, h, 4); Print(g); Print(h);\n"
    "  r := VarArrayCreate([0, 1], 12); r[0] := 1; Keep(r); Print(r[0]);\n"
    "  Print(Gcd(g, 0));\n"
    "end.";

TEST(StepsMatchOneByOneTest, CopiesOfVariablesInChainsMatch) {
  // Values of every kind go through the copies: numbers, a text, Null, a Boolean, an array; the
  // last call divides by zero (or fails to take a text or an array as a number).
  const char* const starts[] = {
      "5", "9223372036854775807", "2.5", "'x'", "Null", "True", "VarArrayCreate([0, 1], 12)",
  };
  for (const char* start : starts)
    ExpectScriptSameAsOneByOne(QString::fromLatin1(kCopiesProgram).arg(QString::fromLatin1(start)));
}

// Comparisons of a variable with a one-character text constant. %1: the comparison of c; %2: the
// same of the global g, each beside a test of t that never holds (a step takes two operators or
// more). Each is made by a routine's local, through a var parameter and by the
// global, stored and tested, for texts of every order beside 'b': the empty text, the character
// itself (also made as the program runs), characters before and after it, longer texts that
// begin with it or with another, a character far beyond the ASCII ones and the NUL character.
const char kCharacterProgram[] =
    "var texts: array[0..11];\n"
    "var g, i, r, t;\n"
    "procedure Local(c);\n"
    "var r;\n"
    "begin\n"
    "  r := (%1) or (t < 0); Print(r);\n"
    "  if (%1) or (t < 0) then Print(1) else Print(0);\n"
    "end;\n"
    "procedure ByReference(var c);\n"
    "begin\n"
    "  if (%1) or (t < 0) then Print(2) else Print(3);\n"
    "end;\n"
    "begin\n"
    "  t := 0;\n"
    "  texts[0] := ''; texts[1] := 'b'; texts[2] := Chr(98); texts[3] := 'a';\n"
    "  texts[4] := 'c'; texts[5] := 'ba'; texts[6] := 'b' + Chr(0); texts[7] := 'aZ';\n"
    "  texts[8] := 'B'; texts[9] := Chr(0); texts[10] := Chr(233); texts[11] := 'bb';\n"
    "  for i := 0 to 11 do\n"
    "  begin\n"
    "    g := texts[i];\n"
    "    Local(g); ByReference(g);\n"
    "    r := (%2) or (t < 0); Print(r);\n"
    "    if (%2) or (t < 0) then Print(4) else Print(5);\n"
    "  end;\n"
    "end.";

TEST(StepsMatchOneByOneTest, ComparisonsWithOneCharacterMatch) {
  // Every comparison, the constant on either side; constants below and above the ASCII ones.
  const char* const comparisons[] = {
      "%1 = 'b'",
      "%1 <> 'b'",
      "%1 < 'b'",
      "%1 <= 'b'",
      "%1 > 'b'",
      "%1 >= 'b'",
      "'b' = %1",
      "'b' <> %1",
      "'b' < %1",
      "'b' <= %1",
      "'b' > %1",
      "'b' >= %1",
      "%1 >= #0",
      "%1 < #233",
      "%1 > #233",
      "#233 = %1",
      "(%1 >= 'a') and (%1 <= 'z') or (%1 = '_')",
  };
  for (const char* comparison : comparisons) {
    const QString form = QString::fromLatin1(comparison);
    ExpectScriptSameAsOneByOne(
        QString::fromLatin1(kCharacterProgram)
            .arg(QString(form).replace(QLatin1String("%1"), QLatin1String("c")),
                 QString(form).replace(QLatin1String("%1"), QLatin1String("g"))));
  }
  // Values that are no text take the general comparison, and fail as it fails.
  for (const char* value : {"5", "2.5", "Null", "True", "Unassigned"})
    ExpectScriptSameAsOneByOne(QStringLiteral("var g, c, n;\n"
                                              "begin\n"
                                              "  n := 0; g := 'b';\n"
                                              "  for c := 1 to 3 do if g >= 'a' then n := n + 1;\n"
                                              "  g := %1; Print(n);\n"
                                              "  for c := 1 to 3 do if g >= 'a' then n := n + 1;\n"
                                              "  Print(n);\n"
                                              "end.")
                                   .arg(QString::fromLatin1(value)));
}

// An insertion sort of rows (arrays) by their first field, rows moved up one place at a time.
// %1: what the table holds before the sort, and what else holds it or its rows.
const char kRowSortProgram[] =
    "var rows: array[0..7];\n"
    "var i, j, key, row, whole, kept;\n"
    "begin\n"
    "  for i := 0 to 7 do rows[i] := [(i * 5) mod 8, 'r' + IntToStr(i)];\n"
    "  %1\n"
    "  for i := 1 to 7 do\n"
    "  begin\n"
    "    row := rows[i]; key := row[0]; j := i - 1;\n"
    "    while j >= 0 do\n"
    "    begin\n"
    "      if rows[j][0] <= key then break;\n"
    "      rows[j + 1] := rows[j];\n"
    "      j := j - 1;\n"
    "    end;\n"
    "    rows[j + 1] := row;\n"
    "  end;\n"
    "  for i := 0 to 7 do begin Print(rows[i][0]); Print(rows[i][1]); end;\n"
    "  Print(kept[0]); Print(whole[1][1]);\n"
    "  for i := 1 to 2 do begin rows[3] := 'text'; rows[3] := rows[4]; end;\n"
    "  for i := 1 to 2 do begin rows[5] := 7; rows[5] := rows[6]; rows[6] := rows[6]; end;\n"
    "  Print(rows[3][1]); Print(rows[5][1]); Print(rows[6][1]);\n"
    "  for i := 1 to 2 do rows[7] := rows;\n"
    "  Print(VarArrayHighBound(rows[7], 1)); Print(rows[7][7][1]);\n"
    "end.";

TEST(StepsMatchOneByOneTest, RowsMovedWithinATableMatch) {
  // Rows of whole Variants and of numbers alone, a Double key, a row another variable keeps, the
  // table shared with another variable, an object in a row, and a row that holds no array
  // (whose read of a field fails).
  const char* const setups[] = {
      "kept := rows[2]; whole := rows[0];",
      "rows[3] := [1.5, 'x']; rows[6] := [2, 9]; kept := rows[6]; whole := rows[3];",
      "whole := rows; kept := rows[1];",
      "rows[4] := [3, 'o', TObject.Create]; kept := rows[4]; whole := rows[0];",
      "rows[5] := 'abc'; kept := rows[1]; whole := rows[0];",
  };
  for (const char* setup : setups)
    ExpectScriptSameAsOneByOne(
        QString::fromLatin1(kRowSortProgram).arg(QString::fromLatin1(setup)));
  // An object as a row's first field, read at two indexes and compared, as the general read
  // reads it.
  ExpectScriptSameAsOneByOne(
      QStringLiteral("var rows: array[0..2];\n"
                     "var i, n, o;\n"
                     "begin\n"
                     "  o := TObject.Create; n := 0;\n"
                     "  rows[0] := [1, 'a']; rows[1] := [o, 'b']; rows[2] := [2, 'c'];\n"
                     "  for i := 0 to 2 do if rows[i][0] = o then n := n + i + 1;\n"
                     "  for i := 0 to 2 do if rows[i][0] <> o then n := n + 10;\n"
                     "  Print(n);\n"
                     "end."));
}

// Library routines of one number (Sqrt, Sin, Cos...) called amid the operators of a statement.
// %1: an expression of x that calls them. Arguments of every kind: Doubles, Integers, an Int64
// too large for a Double to hold exactly, negative numbers and zero (a NaN or an infinity as the
// result), a Boolean and a text (which the routine converts), also read through a var parameter.
const char kNumberFunctionProgram[] =
    "var values: array[0..9];\n"
    "var i, s, x, r;\n"
    "procedure ByReference(var v);\n"
    "begin\n"
    "  r := Sqrt(v) * 2 + Abs(v); Print(r);\n"
    "end;\n"
    "begin\n"
    "  values[0] := 2.25; values[1] := 9; values[2] := 9223372036854775807; values[3] := -4;\n"
    "  values[4] := 0; values[5] := -0.5; values[6] := 1000; values[7] := -2147483648;\n"
    "  values[8] := True; values[9] := '6.25';\n"
    "  s := 0.0;\n"
    "  for i := 0 to 9 do\n"
    "  begin\n"
    "    x := values[i];\n"
    "    r := %1; Print(r);\n"
    "    if %1 > 1 then Print(1) else Print(0);\n"
    "    s := s + %1;\n"
    "    ByReference(x);\n"
    "  end;\n"
    "  Print(s);\n"
    "end.";

TEST(StepsMatchOneByOneTest, LibraryRoutinesOfOneNumberMatch) {
  const char* const expressions[] = {
      "Sqrt(x) + 0",       "Sin(x) * Cos(x) + Exp(x / 1000)",
      "Ln(x) - ArcTan(x)", "Sqr(x) + Abs(x)",
      "Sqrt(Abs(x)) * 2",  "Sqrt(values[i]) * Sin(x) + Cos(x) / (1.0 + x)",
      "-Sqrt(x * x + 1)",  "Exp(x) * 0.5",
  };
  for (const char* expression : expressions)
    ExpectScriptSameAsOneByOne(
        QString::fromLatin1(kNumberFunctionProgram).arg(QString::fromLatin1(expression)));
  // Arguments the routine refuses (an object, Null, a text that is no number) fail as it fails.
  for (const char* value : {"TObject.Create", "Null", "'abc'"})
    ExpectScriptSameAsOneByOne(QStringLiteral("var i, x, r;\n"
                                              "begin\n"
                                              "  r := 0; x := 4;\n"
                                              "  for i := 1 to 3 do r := r + Sqrt(x) * 2;\n"
                                              "  Print(r); x := %1;\n"
                                              "  for i := 1 to 3 do r := r + Sqrt(x) * 2;\n"
                                              "  Print(r);\n"
                                              "end.")
                                   .arg(QString::fromLatin1(value)));
}

// Calls of script routines with one or two arguments, whose pushes the call's step makes, in a
// routine, in the main block and in a try block. %1: the loop's body, over the locals (or globals)
// i, x and s and the global g.
const char kShortCallProgram[] =
    "var g, i, x, s;\n"
    "function Two(a, b); begin Result := a * 10 + b; end;\n"
    "function One(a); begin Result := a + 1; end;\n"
    "function Join(a, b); begin Result := a + '-' + b; end;\n"
    "procedure Bump(var v); begin v := v + 1; end;\n"
    "function Pass(var v, w); begin Result := Two(v, w) + One(v); Bump(v); Bump(w); end;\n"
    "function Run(n);\n"
    "var i, x, s;\n"
    "begin\n"
    "  s := 0; x := 3;\n"
    "  for i := 1 to n do begin %1 end;\n"
    "  Result := s;\n"
    "end;\n"
    "begin\n"
    "  g := 5;\n"
    "  Print(Run(4));\n"
    "  s := 0; x := 3;\n"
    "  for i := 1 to 4 do begin %1 end;\n"
    "  Print(s);\n"
    "  s := 0;\n"
    "  for i := 1 to 4 do try %1 except s := s + 1000; end;\n"
    "  Print(s);\n"
    "end.";

TEST(StepsMatchOneByOneTest, CallsOfOneOrTwoArgumentsMatch) {
  const char* const bodies[] = {
      "s := s + Two(i, x);",
      "s := s + Two(g, i) + Two(i, 7) + Two(2.5, x);",
      "s := s + One(i) + One(g) + One(4) + One(-0.5);",
      "x := 'k' + IntToStr(i); s := s + Length(Join('ab', x)) + Length(Join(x, 'c'));",
      "Bump(s); Bump(g);",
      "s := s + Pass(x, s);",
      "s := s + Two(One(i), x) + Two(x, One(i)) + One(One(One(i)));",
      "x := i; s := s + Two(x, s) + One(x);",
      "s := s + Two(i, Null);",
      "if i = 3 then x := 'q'; s := s + Two(i, x);",
      "if i = 2 then s := 9223372036854775807; s := s + One(s);",
  };
  for (const char* body : bodies)
    ExpectScriptSameAsOneByOne(
        QString::fromLatin1(kShortCallProgram).arg(QString::fromLatin1(body)));
}

// Functions that end in "Result := v", whose end gives v as the result: at once ("else Result :=
// z; end"), past the jump over the other branch, after an exit, with v a var parameter, a text, a
// Double or Result itself, inside and after a try block; called inline from a routine, in a sum,
// as another call's argument, from the main block and from a try block. %1: the function's body,
// over its parameters a, b and the var parameter v.
const char kCopyThenReturnProgram[] =
    "var g, i, s, t;\n"
    "function F(a, b; var v);\n"
    "begin\n"
    "  %1\n"
    "end;\n"
    "function Deep(n, a, b);\n"
    "begin\n"
    "  if n > 0 then Result := Deep(n - 1, a, b) else Result := F(a, b, g);\n"
    "end;\n"
    "function Run;\n"
    "var i, s;\n"
    "begin\n"
    "  s := 0;\n"
    "  for i := 1 to 5 do s := s + F(i, 3, g) + F(F(2, i, g), 1, g);\n"
    "  Result := s;\n"
    "end;\n"
    "begin\n"
    "  g := 7;\n"
    "  Print(Run);\n"
    "  s := 0;\n"
    "  for i := 1 to 5 do begin t := F(i, 4, g); s := s + t; end;\n"
    "  Print(s); Print(g);\n"
    "  Print(Deep(20, 2, 9));\n"
    "  for i := 1 to 3 do try Print(F(i, 2, g)); except Print(-1); end;\n"
    "end.";

TEST(StepsMatchOneByOneTest, FunctionsEndingInACopyOfTheResultMatch) {
  const char* const bodies[] = {
      "if a < b then Result := a * 2 else Result := b;",
      "if a < b then Result := a else Result := a + b;",
      "if a = 3 then begin Result := b; exit; end; Result := a;",
      "v := v + 1; Result := v;",
      "Result := a; Result := Result;",
      "if a < b then Result := IntToStr(a) else Result := 2.5; Result := Result;",
      "try Result := a; finally v := v + 1; end;",
      "try v := v + a; finally Result := b; end; Result := v;",
      "if a < b then Result := a div (b - 4) else Result := b;",
  };
  for (const char* body : bodies)
    ExpectScriptSameAsOneByOne(
        QString::fromLatin1(kCopyThenReturnProgram).arg(QString::fromLatin1(body)));
}

TEST(StepsMatchOneByOneTest, ForLoopsOfTheOtherLanguagesMatch) {
  const char* const vxo =
      "var i, j, s;\n"
      "{\n"
      "  s = 0;\n"
      "  for (i = 1 to 70) { s = s + i; if (i mod 9 == 0) continue; s = s - 1; }\n"
      "  for (i = 70 downto 1) { s = s - i; for (j = 1 to 3) s = s + j; }\n"
      "  Print(s); Print(i);\n"
      "  s = 'x';\n"
      "  for (i = 1 to 3) s = s + i;\n"
      "  Print(s);\n"
      "}";
  EXPECT_TRUE(
      ExpectScriptSameAsOneByOne(QString::fromLatin1(vxo), QStringLiteral("vxo")).CountEntersBody);
  const char* const basic =
      "dim i, j, s\n"
      "s = 0\n"
      "for i = 1 to 70\n"
      "  s = s + i\n"
      "  if i > 60 then exit for\n"
      "  s = s - 1\n"
      "next\n"
      "for i = 70 to 1 step -2\n"
      "  s = s - i\n"
      "  for j = 1 to 3\n"
      "    s = s + j * i\n"
      "  next\n"
      "next\n"
      "Print(s)\n"
      "Print(i)\n"
      "for i = 1 to 3\n"
      "  s = s / (i - 2)\n"
      "next\n";
  EXPECT_TRUE(ExpectScriptSameAsOneByOne(QString::fromLatin1(basic), QStringLiteral("basic"))
                  .CountEntersBody);
}

}  // namespace
}  // namespace zt::test
