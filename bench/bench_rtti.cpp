// Cost of reaching host members through run-time type information: the path every script call
// of a host method or property takes.

#include "platform/rtl/NotifyEvent.h"
#include "platform/rtl/RttiBuilder.h"

#include <benchmark/benchmark.h>

namespace zt {
namespace {

// A small host class that offers the member shapes measured below: a method with a result, one
// with a by-reference parameter, and an integer and a string property. The bodies do next to
// nothing, so the time is that of the call path.
class TCounter : public TObject {
  ZT_CLASS(TCounter, TObject)
 public:
  int Add(int a, int b) { return a + b; }
  void Bump(int& value) { ++value; }
  int GetValue() const { return FValue; }
  void SetValue(int value) { FValue = value; }
  QString GetCaption() const { return FCaption; }
  void SetCaption(const QString& caption) { FCaption = caption; }

 private:
  int FValue = 0;
  QString FCaption;
};

ZT_DEFINE_CLASS(TCounter, TObject)
ZT_RTTI_CLASS(TCounter) {
  // The registered names are what the benchmarks look up; renaming one here without its lookup
  // leaves them without a member to call.
  b.Method("Add", &TCounter::Add, {"A", "B"});
  b.Method("Bump", &TCounter::Bump, {"Value"});
  b.Published();
  b.Property("Value", &TCounter::GetValue, &TCounter::SetValue);
  b.Property("Caption", &TCounter::GetCaption, &TCounter::SetCaption);
}

const TRttiInstanceType* CounterType() {
  return RttiTypeOf(TCounter::StaticClass());
}

void BM_InvokeMethod(benchmark::State& state) {
  TCounter counter;
  // Found once before the loop, so only the call itself is timed. With 1 and 2 as arguments Add
  // returns 3.
  auto* add = CounterType()->GetMethod("Add");
  std::vector<TValue> args{1, 2};
  for (auto _ : state) benchmark::DoNotOptimize(add->Invoke(&counter, args));
}
BENCHMARK(BM_InvokeMethod);

void BM_InvokeVarMethod(benchmark::State& state) {
  TCounter counter;
  auto* bump = CounterType()->GetMethod("Bump");
  // Kept across iterations because Bump's parameter is a reference: its result is read back from
  // args[0], not from a return value.
  std::vector<TValue> args{1};
  for (auto _ : state) {
    bump->Invoke(&counter, args);
    benchmark::DoNotOptimize(args[0]);
  }
}
BENCHMARK(BM_InvokeVarMethod);

// Lookup by name on every call, as the engine's binding does.
void BM_LookUpAndInvokeMethod(benchmark::State& state) {
  TCounter counter;
  std::vector<TValue> args{1, 2};
  // Lower case on purpose or not, the method is registered as Add and the result is used without a
  // null check, so this relies on a lookup that ignores case.
  const QString name = QStringLiteral("add");
  for (auto _ : state)
    benchmark::DoNotOptimize(
        RttiTypeOf(counter.ClassType())->GetMethod(name)->Invoke(&counter, args));
}
BENCHMARK(BM_LookUpAndInvokeMethod);

void BM_GetIntegerProperty(benchmark::State& state) {
  TCounter counter;
  auto* value = CounterType()->GetProperty("Value");
  for (auto _ : state) benchmark::DoNotOptimize(value->GetValue(&counter));
}
BENCHMARK(BM_GetIntegerProperty);

void BM_SetIntegerProperty(benchmark::State& state) {
  TCounter counter;
  auto* value = CounterType()->GetProperty("Value");
  // Wrapped once outside the loop, so creating the value is not part of the time.
  TValue five(5);
  for (auto _ : state) value->SetValue(&counter, five);
}
BENCHMARK(BM_SetIntegerProperty);

void BM_SetStringProperty(benchmark::State& state) {
  TCounter counter;
  auto* caption = CounterType()->GetProperty("Caption");
  TValue text(QStringLiteral("Caption"));
  for (auto _ : state) caption->SetValue(&counter, text);
}
BENCHMARK(BM_SetStringProperty);

// An event whose handler forwards to a generic receiver, as script-bound events do.
void BM_ForwardEvent(benchmark::State& state) {
  // Receives the event's arguments as a generic list and adds up their number, which gives the
  // call a visible effect.
  class TCountingForwarder : public TRttiEventForwarder {
   public:
    TValue ForwardEvent(const TRttiMethodType&, std::span<TValue> args) override {
      Count += args.size();
      return {};
    }
    std::size_t Count = 0;
  } forwarder;
  TCounter counter;
  // The event reaches the forwarder through a plain pointer. The forwarder is declared first and
  // therefore destroyed last, so it outlives the event.
  auto event = TNotifyEvent::FromMethod(TypeOf<TNotifyEvent>()->MakeForwarder(&forwarder));
  for (auto _ : state) event(&counter);
  // The event is called with the sender alone, so 1,000 calls should leave a count of 1,000.
  benchmark::DoNotOptimize(forwarder.Count);
}
BENCHMARK(BM_ForwardEvent);

}  // namespace
}  // namespace zt

BENCHMARK_MAIN();
