// The virtual machine's hot paths on hand-built instruction lists: a plain Int64 loop (add,
// compare, jump), a script routine call and a host routine call. Counters report nanoseconds per
// instruction of the list and per call; the machine runs common steps of several instructions
// in one dispatch, so the per-instruction figure is what a program of that shape costs, not the
// cost of one dispatch. bench/compare measures whole programs against Lua and Python.
#include "engine/compiler/Script.h"
#include "engine/machine/SimplifiedCode.h"
#include "engine/machine/VirtualMachine.h"
#include "engine/scripter/Scripter.h"
#include "engine/values/ClassRegistry.h"
#include "platform/rtl/RttiBuilder.h"
#include "platform/rtl/Variant.h"

#include <benchmark/benchmark.h>

#include <memory>

namespace zt::bench {

class TCounter : public TObject {
  ZT_CLASS(TCounter, TObject)
 public:
  std::int64_t Inc(std::int64_t value) { return value + 1; }
};
ZT_DEFINE_CLASS(TCounter, TObject)
ZT_RTTI_CLASS(TCounter) {
  b.Method("Inc", &TCounter::Inc, {"Value"});
}

}  // namespace zt::bench

namespace {

using namespace zt;

constexpr std::int64_t kIterations = 100000;

// Emits instructions with label fixups by index.
class TEmitter {
 public:
  TSimplifiedCode& Op(TInstruction op, std::int32_t operand = 0) {
    TSimplifiedCode& c = FCode.Add(op);
    c.vInteger = operand;
    c.vDebugInfo = PackSourcePosition(FCode.Count(), 1);
    return c;
  }
  TSimplifiedCode& PushInteger(std::int64_t value) {
    TSimplifiedCode& c = Op(inPushInteger);
    c.valueInt64 = value;
    return c;
  }
  int Here() const { return FCode.Count(); }
  // Instructions move while the list grows: patch them by index.
  TSimplifiedCode& At(int index) { return FCode[index]; }
  TCodeList Take() { return std::move(FCode); }

 private:
  TCodeList FCode;
};

struct TBench {
  std::unique_ptr<TvxCustomScripter> Scripter = std::make_unique<TvxCustomScripter>();
  void Load(TCodeList code) { Scripter->CurrentScript()->SetCode(std::move(code)); }
};

// for i := 0 to kIterations-1 do sum := sum + i  — 13 instructions per pass.
TCodeList PlainLoop() {
  TEmitter e;
  e.Op(inPrepare, 2).vString = QStringLiteral("___MAIN___");
  e.Op(inStoreVarInteger, 0).valueInt64 = 0;
  e.Op(inStoreVarInteger, 1).valueInt64 = 0;
  const int loop = e.Here();
  e.Op(inPushVar, 0);
  e.PushInteger(kIterations);
  e.Op(inOperLess);
  const int exit = e.Here();
  e.Op(inJumpIfFalse);
  e.Op(inPushVar, 1);
  e.Op(inPushVar, 0);
  e.Op(inOperAdd);
  e.Op(inStoreVar, 1);
  e.Op(inPushVar, 0);
  e.PushInteger(1);
  e.Op(inOperAdd);
  e.Op(inStoreVar, 0);
  e.Op(inJump, loop);
  e.At(exit).vInteger = e.Here();
  e.Op(inPushVar, 1);
  return e.Take();
}

void BM_PlainInt64Loop(benchmark::State& state) {
  TBench bench;
  bench.Load(PlainLoop());
  for (auto _ : state) benchmark::DoNotOptimize(bench.Scripter->Execute());
  state.counters["ns_per_instruction"] =
      benchmark::Counter(static_cast<double>(state.iterations() * kIterations * 13),
                         benchmark::Counter::kIsRate | benchmark::Counter::kInvert);
}
BENCHMARK(BM_PlainInt64Loop)->Unit(benchmark::kMillisecond);

// A loop that calls a script function f(x) = x + 1 on every pass.
TCodeList CallLoop(TvxCustomScripter* hostScripter, bool host, TvxClass* entry = nullptr) {
  TEmitter e;
  e.Op(inPrepare, 1).vString = QStringLiteral("___MAIN___");
  e.Op(inStoreVarInteger, 0).valueInt64 = 0;
  const int loop = e.Here();
  const int test = e.Here();
  e.Op(inVarTestInteger).vInteger3 = static_cast<std::int32_t>(kIterations);
  e.At(test).vByte = 1;
  e.Op(inPushVar, 0);
  const int callIndex = e.Here();
  if (host) {
    TvxClass* scope = entry ? entry : hostScripter->GlobalScope();
    TSimplifiedCode* call = &e.Op(inCallProc, entry ? -2 : 0);
    call->vByte = 1;
    call->vSmallInt = 1;
    call->vString = QStringLiteral("Inc");
    call->vString2 = scope->Name;
    call->vSave2 = (std::uint64_t(scope->Index()) << 17) +
                   (std::uint64_t(scope->Methods.IndexOf(QStringLiteral("Inc"))) << 2) + 3;
  } else {
    e.Op(inCall).vByte = 1;
  }
  e.Op(inPushOutput, 0);
  e.Op(inStoreVar, 0);
  e.Op(inJump, loop);
  e.At(test).vInteger = e.Here();
  e.Op(inRet);
  const int function = e.Here();
  e.Op(inPrepare, 1).vString = QStringLiteral("f");
  e.Op(inPushVar, -1);
  e.PushInteger(1);
  e.Op(inOperAdd);
  e.Op(inStoreVar, 0);
  e.Op(inPushVar, 0);
  e.Op(inRet);
  if (!host) e.At(callIndex).vInteger = function;
  return e.Take();
}

void BM_ScriptRoutineCall(benchmark::State& state) {
  TBench bench;
  bench.Load(CallLoop(bench.Scripter.get(), false));
  for (auto _ : state) benchmark::DoNotOptimize(bench.Scripter->Execute());
  state.counters["ns_per_call"] =
      benchmark::Counter(static_cast<double>(state.iterations() * kIterations),
                         benchmark::Counter::kIsRate | benchmark::Counter::kInvert);
}
BENCHMARK(BM_ScriptRoutineCall)->Unit(benchmark::kMillisecond);

void Increment(TvxVirtualMachine* machine) {
  machine->ReturnOutputArg(Variant::FromInt64(machine->GetInputArgAsInt64(0) + 1));
}

void BM_HostMethodCall(benchmark::State& state) {
  TBench bench;
  bench.Scripter->DefineMethod(QStringLiteral("Inc"), 1, TvxTypeKind::tkInt64, nullptr,
                               TMachineProc::Function<&Increment>());
  bench.Load(CallLoop(bench.Scripter.get(), true));
  for (auto _ : state) benchmark::DoNotOptimize(bench.Scripter->Execute());
  state.counters["ns_per_call"] =
      benchmark::Counter(static_cast<double>(state.iterations() * kIterations),
                         benchmark::Counter::kIsRate | benchmark::Counter::kInvert);
}
BENCHMARK(BM_HostMethodCall)->Unit(benchmark::kMillisecond);

// The same call to a method defined from run-time type information: the generic routine looks
// the method up, converts the argument and invokes it on every call.
void BM_RttiMethodCall(benchmark::State& state) {
  TBench bench;
  zt::bench::TCounter counter;
  TvxClass* entry = bench.Scripter->DefineClassByRTTI(zt::bench::TCounter::StaticClass());
  bench.Scripter->CurrentScript()->DefaultInstances().Add(&counter);
  bench.Load(CallLoop(bench.Scripter.get(), true, entry));
  for (auto _ : state) benchmark::DoNotOptimize(bench.Scripter->Execute());
  state.counters["ns_per_call"] =
      benchmark::Counter(static_cast<double>(state.iterations() * kIterations),
                         benchmark::Counter::kIsRate | benchmark::Counter::kInvert);
}
BENCHMARK(BM_RttiMethodCall)->Unit(benchmark::kMillisecond);

}  // namespace

BENCHMARK_MAIN();
