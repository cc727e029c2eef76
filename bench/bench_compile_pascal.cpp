// Compile speed of the three front-ends: a generated 20,000-line unit of routines with
// declarations, expressions, if and while statements in VXO-Pascal, VXObject and Basic, compiled
// from source to bound-ready code. The counter reports source lines per second (goal: 500,000 or
// more). The second argument turns the parser's replay of first-character outcomes off (0) or on
// (1), to show what it is worth.
#include "engine/compiler/Script.h"
#include "engine/parser/Parser.h"
#include "engine/scripter/Scripter.h"
#include "languages/LanguageFactory.h"

#include <benchmark/benchmark.h>

#include <QStringList>
#include <memory>

namespace {

using namespace zt;

// Each routine adds nine list entries, the blank one included, and the loop ends once no more than
// four lines are left. For 20,000 it starts at 2, runs 2,222 times to reach 20,000, and the main
// block makes it 20,003.
QStringList PascalUnit(int lines) {
  QStringList source = {QStringLiteral("var total;"), QString()};
  for (int r = 0; source.size() < lines - 4; ++r) {
    const QString n = QString::number(r);
    source << QStringLiteral("function F%1(a, b);").arg(n) << QStringLiteral("var x, y;")
           << QStringLiteral("begin") << QStringLiteral("  x := a * %1 + b;").arg(n)
           << QStringLiteral("  if x > 100 then y := x - 1 else y := x + 1;")
           << QStringLiteral("  while y > 10 do y := y div 2;") << QStringLiteral("  Result := y;")
           << QStringLiteral("end;") << QString();
  }
  // F0 is there to call only if the loop ran at least once, which needs a request of more than 6
  // lines.
  source << QStringLiteral("begin") << QStringLiteral("  total := F0(1, 2);")
         << QStringLiteral("end.");
  return source;
}

// Mirrors PascalUnit statement for statement, also nine lines a routine and 20,003 in total, so
// the rates of the two languages can be compared directly. Change both together.
QStringList VxoUnit(int lines) {
  QStringList source = {QStringLiteral("var total;"), QString()};
  for (int r = 0; source.size() < lines - 4; ++r) {
    const QString n = QString::number(r);
    source << QStringLiteral("function F%1(a, b)").arg(n) << QStringLiteral("var x, y;")
           << QStringLiteral("{") << QStringLiteral("  x = a * %1 + b;").arg(n)
           << QStringLiteral("  if (x > 100) y = x - 1; else y = x + 1;")
           << QStringLiteral("  while (y > 10) y = y div 2;") << QStringLiteral("  Result = y;")
           << QStringLiteral("}") << QString();
  }
  source << QStringLiteral("{") << QStringLiteral("  total = F0(1, 2);") << QStringLiteral("}");
  return source;
}

// The while loop takes three lines here, and a routine ten with its blank line. The margin is 2
// because a single statement closes the unit: 2 + 2,000 * 10 + 1 gives 20,003 lines, as in the
// other two generators.
QStringList BasicUnit(int lines) {
  QStringList source = {QStringLiteral("dim total = 0"), QString()};
  for (int r = 0; source.size() < lines - 2; ++r) {
    const QString n = QString::number(r);
    source << QStringLiteral("function F%1(a, b)").arg(n) << QStringLiteral("  dim x, y")
           << QStringLiteral("  x = a * %1 + b").arg(n)
           << QStringLiteral("  if x > 100 then y = x - 1 else y = x + 1")
           << QStringLiteral("  while y > 10") << QStringLiteral("    y = y div 2")
           << QStringLiteral("  end while") << QStringLiteral("  F%1 = y").arg(n)
           << QStringLiteral("end function") << QString();
  }
  source << QStringLiteral("total = F0(1, 2)");
  return source;
}

// Scripter, unit and source are set up outside the timed loop, so only clearing and compiling are
// measured. The scripter is a local that must live as long as the unit pointer is used.
void CompileUnit(benchmark::State& state, const QString& language, const QStringList& source) {
  TvxCustomScripter scripter;
  TvxScript* unit = scripter.AddScript(CreateLanguageUnit(language, &scripter));
  unit->SetSourceCode(source);
  // The benchmark's argument is the switch: 0 turns the replay off, any other value turns it on.
  unit->Parser()->SetFirstCharReplay(state.range(0) != 0);
  for (auto _ : state) {
    // Clears the unit ahead of each compile, so that an iteration does not start from the previous
    // one's result.
    unit->Clear();
    unit->Compile();
    benchmark::DoNotOptimize(unit->Code().Count());
  }
  // Uses the list's real size, not the requested 20,000. As a rate it is divided by the elapsed
  // time: 10 iterations of 20,003 lines in 0.4 s show as about 500,000.
  state.counters["lines/s"] = benchmark::Counter(
      static_cast<double>(source.size()) * static_cast<double>(state.iterations()),
      benchmark::Counter::kIsRate);
}

void BM_CompileVxoPascalUnit(benchmark::State& state) {
  CompileUnit(state, QStringLiteral("pascal"), PascalUnit(20000));
}
void BM_CompileVxoUnit(benchmark::State& state) {
  CompileUnit(state, QStringLiteral("vxo"), VxoUnit(20000));
}
void BM_CompileBasicUnit(benchmark::State& state) {
  CompileUnit(state, QStringLiteral("basic"), BasicUnit(20000));
}
BENCHMARK(BM_CompileVxoPascalUnit)->Arg(0)->Arg(1)->Unit(benchmark::kMillisecond);
BENCHMARK(BM_CompileVxoUnit)->Arg(0)->Arg(1)->Unit(benchmark::kMillisecond);
BENCHMARK(BM_CompileBasicUnit)->Arg(0)->Arg(1)->Unit(benchmark::kMillisecond);

}  // namespace

BENCHMARK_MAIN();
