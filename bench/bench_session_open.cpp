// Opening a project of many units, up to the compile: the load order, the uses each unit needs
// and the validator, through the session manager with the real validator and an engine that
// compiles nothing. Each unit calls the one before it through its unit name (so every unit gets
// an added uses entry), every tenth is a form whose class the next one names. The time per unit
// should stay flat as the project grows: 2,000 units open in well under a second.
#include "runtime/ScriptValidator.h"
#include "runtime/SessionManager.h"

#include <benchmark/benchmark.h>
#include <QCoreApplication>

namespace zt {
namespace {

// Prepared as the engine's runtime would prepare the validator, with no script API: the units
// below use only each other's routines.
class TNoCompileRuntime : public IZtScriptRuntime {
 public:
  void Prepare() override { TZtScriptValidator::BuildKnownIdentifiers(nullptr); }
  void AddUnit(const QString&, const QString&, const QString&) override {}
  void Compile() override {}
  void RunUnit(const QString&) override {}
  void RunProc(const QString&) override {}
  void Stop() override {}
  bool IsRunning() const override { return false; }
  void SetLogHandler(TZtRuntimeLogEvent) override {}
  void ExportApiJSON(const QString&) override {}
};

TZtProject ProjectOf(int unitCount) {
  TZtProject project;
  project.Guid = QStringLiteral("P");
  project.FirmGuid = QStringLiteral("F");
  project.Name = QStringLiteral("Bench");
  for (int i = 0; i < unitCount; ++i) {
    const QString n = QString::number(i);
    QString source = QStringLiteral("// Unit %1 of the benchmark project.\r\n").arg(n);
    source += QStringLiteral("procedure Run%1;\r\nvar s;\r\n").arg(n);
    if (i % 10 == 1) source += QStringLiteral("    f: TForm%1;\r\n").arg(i - 1);
    source += QStringLiteral("begin\r\n  s := 'step %1';\r\n").arg(n);
    if (i > 0) source += QStringLiteral("  Unit%1.Run%1;\r\n").arg(i - 1);
    source += QStringLiteral("end;\r\n\r\nbegin\r\nend.\r\n");
    const QString design =
        i % 10 == 0 ? QStringLiteral("object Form%1: TForm%1\r\nend\r\n").arg(n) : QString();
    project.Units.push_back({QStringLiteral("Unit") + n, source, design});
  }
  return project;
}

void BM_OpenProjectUpToCompile(benchmark::State& state) {
  const int units = static_cast<int>(state.range(0));
  const TZtProject project = ProjectOf(units);
  TZtSessionManagerServices services = DefaultSessionManagerServices();
  services.CreateRuntime = [] { return std::make_shared<TNoCompileRuntime>(); };
  TZtSessionManager manager(services);
  for (auto _ : state) {
    manager.LoadAndCompile(project, {}, QStringLiteral("U"), QStringLiteral("User"), 0);
    manager.CloseSession();
  }
  state.SetItemsProcessed(state.iterations() * units);
  TZtScriptValidator::Reset();
}
BENCHMARK(BM_OpenProjectUpToCompile)
    ->Arg(250)
    ->Arg(500)
    ->Arg(1000)
    ->Arg(2000)
    ->Unit(benchmark::kMillisecond);

}  // namespace
}  // namespace zt

int main(int argc, char** argv) {
  QCoreApplication app(argc, argv);
  benchmark::Initialize(&argc, argv);
  benchmark::RunSpecifiedBenchmarks();
  benchmark::Shutdown();
  return 0;
}
