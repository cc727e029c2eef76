// Compile throughput: lines per second of a generated unit through the whole compile driver
// (parse, tree walk with code-generation handlers, labels, symbols, debug positions), with the
// tiny test language of the engine's tests.
#include "engine/machine/VirtualMachine.h"
#include "engine/scripter/Scripter.h"
#include "engine/support/TinyScript.h"

#include <benchmark/benchmark.h>

#include <QStringList>
#include <memory>

namespace {

using namespace zt;

// Routines of statements that exercise variables, calls (forward ones too), ifs and loops.
QStringList GeneratedUnit(int lines) {
  QStringList source{"global total = 0, count;"};
  int routine = 0;
  while (source.size() < lines - 4) {
    source << QStringLiteral("func r%1(a, b) begin").arg(routine);
    source << "  var x; var y;";
    for (int i = 0; i < 45 && source.size() < lines - 6; ++i) {
      switch (i % 5) {
        case 0:
          source << QStringLiteral("  x := a + %1 * b;").arg(i);
          break;
        case 1:
          source << "  if x > 10 then begin y := x - 1; total := total + y end;";
          break;
        case 2:
          source << "  while y < 3 do begin y := y + 1 end;";
          break;
        case 3:
          source << QStringLiteral("  count := r%1(x, 'text');").arg(routine + 1);
          break;
        default:
          source << "  y := x;";
          break;
      }
    }
    source << "  return x";
    source << "end";
    ++routine;
  }
  source << QStringLiteral("func r%1(a, b) begin return a end").arg(routine);
  source << "main begin"
         << "  return r0(1, 2)"
         << "end";
  return source;
}

void BM_CompileGeneratedUnit(benchmark::State& state) {
  const QStringList source = GeneratedUnit(static_cast<int>(state.range(0)));
  TvxCustomScripter scripter;
  auto* unit = static_cast<test::TTinyScript*>(
      scripter.AddScript(std::make_unique<test::TTinyScript>(&scripter)));
  unit->SetSourceCode(source);
  for (auto _ : state) {
    unit->Compile();
    benchmark::DoNotOptimize(unit->Code().Count());
  }
  state.counters["lines/s"] = benchmark::Counter(
      static_cast<double>(source.size()) * static_cast<double>(state.iterations()),
      benchmark::Counter::kIsRate);
}
BENCHMARK(BM_CompileGeneratedUnit)->Arg(20000)->Unit(benchmark::kMillisecond);

}  // namespace

BENCHMARK_MAIN();
