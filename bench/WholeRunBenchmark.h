#pragma once

#include <benchmark/benchmark.h>

#include <algorithm>
#include <vector>

namespace zt::bench {

// Settings of a benchmark that times one whole run (a start, an open) per repetition with its own
// clock: the median of the repetitions is the figure to quote, the minimum the least disturbed run
// on a shared machine. Use as BENCHMARK(BM_X)->Apply(OneTimedRunPerRepetition).
inline void OneTimedRunPerRepetition(benchmark::internal::Benchmark* b) {
  b->UseManualTime()
      ->Unit(benchmark::kMillisecond)
      ->Iterations(1)
      ->Repetitions(15)
      ->ComputeStatistics(
          "min", [](const std::vector<double>& v) { return *std::min_element(v.begin(), v.end()); })
      ->ReportAggregatesOnly(true);
}

}  // namespace zt::bench
