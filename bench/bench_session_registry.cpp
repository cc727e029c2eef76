// Cost of the project session's object registry: scripts report every object they create, a
// stress test opens and closes screens every 15 ms, and a project may hold thousands of objects.

#include "runtime/ProjectSession.h"

#include "platform/rtl/TComponent.h"

#include <benchmark/benchmark.h>
#include <QCoreApplication>

namespace zt {
namespace {

class TIdleRuntime : public IZtScriptRuntime {
 public:
  void Prepare() override {}
  void AddUnit(const QString&, const QString&, const QString&) override {}
  void Compile() override {}
  void RunUnit(const QString&) override {}
  void RunProc(const QString&) override {}
  void Stop() override {}
  bool IsRunning() const override { return false; }
  void SetLogHandler(TZtRuntimeLogEvent) override {}
  void ExportApiJSON(const QString&) override {}
};

// Registers N plain objects and N components, then stops the session, which frees them all.
void BM_RegisterAndRelease(benchmark::State& state) {
  const auto count = static_cast<int>(state.range(0));
  for (auto _ : state) {
    TZtProjectSession session("F", "P", "Bench", std::make_shared<TIdleRuntime>());
    session.Start();
    for (int i = 0; i < count; ++i) {
      session.RegisterObject(new TObject());
      session.RegisterObject(new TComponent(nullptr));
    }
    session.Stop();
  }
  state.SetItemsProcessed(state.iterations() * count * 2);
}
BENCHMARK(BM_RegisterAndRelease)->Arg(1000)->Arg(10000);

// A component freed by its owner leaves a registry of N objects.
void BM_ForgetFreedComponent(benchmark::State& state) {
  TZtProjectSession session("F", "P", "Bench", std::make_shared<TIdleRuntime>());
  session.Start();
  for (int i = 0; i < state.range(0); ++i) session.RegisterObject(new TObject());
  for (auto _ : state) {
    auto* component = new TComponent(nullptr);
    session.RegisterObject(component);
    delete component;
  }
  session.Stop();
}
BENCHMARK(BM_ForgetFreedComponent)->Arg(10000);

}  // namespace
}  // namespace zt

int main(int argc, char** argv) {
  QCoreApplication app(argc, argv);
  benchmark::Initialize(&argc, argv);
  benchmark::RunSpecifiedBenchmarks();
  benchmark::Shutdown();
  return 0;
}
