// Text forms that every layer produces in bulk: float and date texts, Format, parsing.
#include "platform/rtl/DateTimeFormat.h"
#include "platform/rtl/FloatFormat.h"
#include "platform/rtl/Format.h"
#include "platform/rtl/FormatFloat.h"
#include "platform/rtl/StrConvert.h"

#include <benchmark/benchmark.h>

namespace {

// The value moves on by 0.001 each time, so the conversion meets changing digits instead of one
// repeated input. The addition is timed too, but is tiny beside the text work.
void BM_FloatToStr(benchmark::State& state) {
  double value = 1234.5678;
  for (auto _ : state) {
    benchmark::DoNotOptimize(zt::FloatToStr(value));
    value += 0.001;
  }
}
BENCHMARK(BM_FloatToStr);

// Steps of 1 stay exact in a double up to 2^53, so the input remains a whole number throughout.
void BM_FloatToStrInteger(benchmark::State& state) {
  double value = 1;
  for (auto _ : state) {
    benchmark::DoNotOptimize(zt::FloatToStr(value));
    value += 1;
  }
}
BENCHMARK(BM_FloatToStrInteger);

// The arguments match the pattern in order: 42 for %d, the name for %s, 3.14159 with two decimals,
// and 12345.678 with one decimal and digit grouping, which is already wider than the 5 places
// asked for.
void BM_FormatMixed(benchmark::State& state) {
  const QString pattern = QStringLiteral("%d-%s: %.2f (%5.1n)");
  const QString name = QStringLiteral("item");
  for (auto _ : state)
    benchmark::DoNotOptimize(zt::Format(pattern, {42, name, 3.14159, 12345.678}));
}
BENCHMARK(BM_FormatMixed);

void BM_FormatFloatPicture(benchmark::State& state) {
  const QString pattern = QStringLiteral("#,##0.00");
  for (auto _ : state) benchmark::DoNotOptimize(zt::FormatFloat(pattern, 1234567.891));
}
BENCHMARK(BM_FormatFloatPicture);

// Encoded once outside the loop: 5 March 2024, 14:07:09 and 45 ms.
void BM_DateTimeToStr(benchmark::State& state) {
  const zt::TDateTime value = zt::EncodeDateTime(2024, 3, 5, 14, 7, 9, 45);
  for (auto _ : state) benchmark::DoNotOptimize(zt::DateTimeToStr(value));
}
BENCHMARK(BM_DateTimeToStr);

// Covers sign, fraction and exponent in one text; its value is -1.2345678.
void BM_StrToFloat(benchmark::State& state) {
  const QString text = QStringLiteral("-1234.5678e-3");
  for (auto _ : state) benchmark::DoNotOptimize(zt::StrToFloat(text));
}
BENCHMARK(BM_StrToFloat);

void BM_StrToInt(benchmark::State& state) {
  const QString text = QStringLiteral("-123456789");
  for (auto _ : state) benchmark::DoNotOptimize(zt::StrToInt(text));
}
BENCHMARK(BM_StrToInt);

}  // namespace

BENCHMARK_MAIN();
