// Compile speed of the VXO-Pascal front-end: a generated 20,000-line unit of routines with
// declarations, expressions, if and while statements, compiled from source to bound-ready code.
// The counter reports source lines per second (goal: 50,000 or more).
#include "engine/compiler/Script.h"
#include "engine/scripter/Scripter.h"
#include "languages/VxoPascalLanguage.h"

#include <benchmark/benchmark.h>

#include <QStringList>
#include <memory>

namespace {

using namespace zt;

QStringList GeneratedUnit(int lines) {
  QStringList source = {QStringLiteral("var total;"), QString()};
  for (int r = 0; source.size() < lines - 4; ++r) {
    const QString n = QString::number(r);
    source << QStringLiteral("function F%1(a, b);").arg(n) << QStringLiteral("var x, y;")
           << QStringLiteral("begin") << QStringLiteral("  x := a * %1 + b;").arg(n)
           << QStringLiteral("  if x > 100 then y := x - 1 else y := x + 1;")
           << QStringLiteral("  while y > 10 do y := y div 2;") << QStringLiteral("  Result := y;")
           << QStringLiteral("end;") << QString();
  }
  source << QStringLiteral("begin") << QStringLiteral("  total := F0(1, 2);")
         << QStringLiteral("end.");
  return source;
}

void BM_CompileVxoPascalUnit(benchmark::State& state) {
  const QStringList source = GeneratedUnit(20000);
  TvxCustomScripter scripter;
  TvxScript* unit = scripter.AddScript(std::make_unique<TvxVXOPascalScript>(&scripter));
  unit->SetSourceCode(source);
  for (auto _ : state) {
    unit->Clear();
    unit->Compile();
    benchmark::DoNotOptimize(unit->Code().Count());
  }
  state.counters["lines/s"] = benchmark::Counter(
      static_cast<double>(source.size()) * static_cast<double>(state.iterations()),
      benchmark::Counter::kIsRate);
}
BENCHMARK(BM_CompileVxoPascalUnit)->Unit(benchmark::kMillisecond);

}  // namespace

BENCHMARK_MAIN();
