// Micro-benchmarks of the script value: the virtual machine's hot operations.
#include "platform/rtl/Variant.h"
#include "platform/rtl/VariantArray.h"
#include "platform/rtl/VariantOps.h"

#include <benchmark/benchmark.h>

namespace zt {
namespace {

void BM_VariantCopyInt64(benchmark::State& state) {
  const Variant source = Variant::FromInt64(42);
  for (auto _ : state) {
    // The copy is destroyed at the end of each pass, so the time covers both making and releasing
    // it.
    Variant copy = source;
    benchmark::DoNotOptimize(copy);
  }
}
BENCHMARK(BM_VariantCopyInt64);

void BM_VariantCopyString(benchmark::State& state) {
  const Variant source(QStringLiteral("a script text"));
  for (auto _ : state) {
    Variant copy = source;
    benchmark::DoNotOptimize(copy);
  }
}
BENCHMARK(BM_VariantCopyString);

void BM_VariantCopyArray(benchmark::State& state) {
  // The bounds are inclusive: 0 to 99 makes 100 elements, each a Variant itself.
  const Variant source = VarArrayCreate({0, 99}, varVariant);
  for (auto _ : state) {
    Variant copy = source;
    benchmark::DoNotOptimize(copy);
  }
}
BENCHMARK(BM_VariantCopyArray);

void BM_VarAddInt64(benchmark::State& state) {
  Variant sum = Variant::FromInt64(0);
  const Variant one = Variant::FromInt64(1);
  for (auto _ : state) {
    // The sum carries over between passes and needs no reset, since steps of 1 would take about
    // 9.2e18 passes to leave the Int64 range.
    sum = VarAdd(sum, one);
    benchmark::DoNotOptimize(sum);
  }
}
BENCHMARK(BM_VarAddInt64);

void BM_VarAddInteger(benchmark::State& state) {
  Variant sum = Variant::FromInteger(0);
  const Variant one = Variant::FromInteger(1);
  for (auto _ : state) {
    sum = VarAdd(sum, one);
    // Once an addition gives something other than an Integer, the sum restarts at 0; otherwise
    // later passes would time a different pair of types. The check itself is part of the measured
    // time.
    if (!sum.IsInteger()) sum = Variant::FromInteger(0);
    benchmark::DoNotOptimize(sum);
  }
}
BENCHMARK(BM_VarAddInteger);

void BM_VarMulDouble(benchmark::State& state) {
  Variant product(1.0);
  // A factor this close to 1 keeps the product finite: 10 million passes bring it to only about
  // 2.72, and overflow would take some 7 billion.
  const Variant factor(1.0000001);
  for (auto _ : state) {
    product = VarMul(product, factor);
    benchmark::DoNotOptimize(product);
  }
}
BENCHMARK(BM_VarMulDouble);

void BM_VarCompareInt64(benchmark::State& state) {
  const Variant a = Variant::FromInt64(3);
  const Variant b = Variant::FromInt64(4);
  for (auto _ : state) benchmark::DoNotOptimize(VarCompareOp(a, b, TVarCompareOp::Less));
}
BENCHMARK(BM_VarCompareInt64);

// `s := s + 'x'` run n times: in place the whole loop is linear.
void BM_StringAppendInPlace(benchmark::State& state) {
  const Variant suffix(QStringLiteral("x"));
  for (auto _ : state) {
    // Each pass starts from an empty text, so it ends with exactly as many characters as the range
    // value.
    Variant s(QString{});
    for (int64_t i = 0; i < state.range(0); ++i) VarAddInPlace(s, suffix);
    benchmark::DoNotOptimize(s);
  }
  // Hands the length to Complexity(), which fits the times measured at 256, 1024, 4096 and 16384
  // to a growth curve.
  state.SetComplexityN(state.range(0));
}
BENCHMARK(BM_StringAppendInPlace)->RangeMultiplier(4)->Range(256, 16384)->Complexity();

// The same loop through the plain operator: each step builds a new text.
void BM_StringConcatPlain(benchmark::State& state) {
  const Variant suffix(QStringLiteral("x"));
  for (auto _ : state) {
    Variant s(QString{});
    // The old text is copied into each new one, so 16384 steps move about 134 million characters
    // in all.
    for (int64_t i = 0; i < state.range(0); ++i) s = VarAdd(s, suffix);
    benchmark::DoNotOptimize(s);
  }
  state.SetComplexityN(state.range(0));
}
// Same sizes as the in-place benchmark, so the two fitted curves compare directly.
BENCHMARK(BM_StringConcatPlain)->RangeMultiplier(4)->Range(256, 16384)->Complexity();

}  // namespace
}  // namespace zt

BENCHMARK_MAIN();
