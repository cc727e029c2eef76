// Cold start of the program to its first painted sign-in view: the real zentavo process, offscreen,
// against the platform stand-in on loopback, with a home folder of its own (no saved sign-in).
// The time runs from starting the process to the autopilot's report that the sign-in view has been
// painted.
#include "WholeRunBenchmark.h"
#include "platform-stub/StubServer.h"

#include <QCoreApplication>
#include <QElapsedTimer>
#include <QProcess>
#include <QTemporaryDir>

namespace {

void BM_ColdStartToSignInView(benchmark::State& state) {
  zt::stub::TPlatformStub server;
  server.Start(0);
  for (auto _ : state) {
    QTemporaryDir home;
    QProcessEnvironment environment = QProcessEnvironment::systemEnvironment();
    environment.insert("HOME", home.path());
    environment.insert("XDG_DATA_HOME", home.filePath("data"));
    environment.insert("XDG_CONFIG_HOME", home.filePath("config"));
    environment.insert("QT_QPA_PLATFORM", "offscreen");
    environment.insert("ZENTAVO_API_BASE_URL", QString::fromStdString(server.BaseUrl()));
    environment.insert("ZENTAVO_DEMO_AUTOPILOT", "1");
    environment.insert("ZENTAVO_DEMO_SHOTS", home.filePath("shots"));
    QProcess program;
    program.setProcessEnvironment(environment);
    QElapsedTimer clock;
    clock.start();
    program.start(QStringLiteral(ZT_ZENTAVO_PATH), {});
    bool seen = false;
    while (!seen && program.waitForReadyRead(30000)) {
      while (program.canReadLine())
        if (program.readLine().startsWith("autopilot: sign-in at")) seen = true;
    }
    const double seconds = static_cast<double>(clock.nsecsElapsed()) / 1e9;
    program.kill();
    program.waitForFinished(5000);
    if (!seen) {
      state.SkipWithError("the sign-in view was not reported");
      break;
    }
    state.SetIterationTime(seconds);
  }
}
// One start per repetition.
BENCHMARK(BM_ColdStartToSignInView)->Apply(zt::bench::OneTimedRunPerRepetition);

}  // namespace

int main(int argc, char** argv) {
  QCoreApplication app(argc, argv);
  benchmark::Initialize(&argc, argv);
  benchmark::RunSpecifiedBenchmarks();
  benchmark::Shutdown();
  return 0;
}
