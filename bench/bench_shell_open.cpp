// Opening a project of 10 units and 5,000 lines from the platform stand-in over loopback, through
// the whole runtime and script API, to its first painted form.
#include "WholeRunBenchmark.h"
#include "platform-stub/DemoData.h"
#include "platform-stub/StubServer.h"
#include "platform/ui/Application.h"
#include "platform/ui/Form.h"
#include "platform/ui/WebBrowser.h"
#include "runtime/AppConfig.h"
#include "runtime/AppSession.h"
#include "runtime/ProjectRunner.h"
#include "shell/AuthService.h"
#include "shell/ProgramEntry.h"

#include <QApplication>
#include <QElapsedTimer>
#include <QTemporaryDir>

#include <chrono>
#include <cstdlib>
#include <string>
#include <thread>
#include <vector>

namespace {

using namespace zt;

// Used both to register the project with the server and to open it, so the two always match.
const char* const kBenchGuid = "E5B8C9DA-6A37-4B9E-A5F2-0C6A3B4E8F55";
constexpr int kUnits = 10;
constexpr int kLines = 5000;

// Runs the event loop until the condition holds or 60 seconds have passed. It does not report
// which, so callers check the outcome themselves. The short sleep keeps it from taking a full core
// and adds about 0.2 ms to a wait at most times.
void Pump(const std::function<bool()>& done) {
  const auto deadline = std::chrono::steady_clock::now() + std::chrono::seconds(60);
  while (!done() && std::chrono::steady_clock::now() < deadline) {
    QCoreApplication::processEvents(QEventLoop::AllEvents, 5);
    std::this_thread::sleep_for(std::chrono::microseconds(200));
  }
}

// Nine library units of small routines and a main unit that uses them all and shows a form:
// 5,000 lines in all, CR LF like the platform's editor.
std::vector<stub::TStubUnit> BenchUnits() {
  std::vector<stub::TStubUnit> units;
  // Sets 20 lines aside for the main unit: 4,980 / 9 gives 553 per library. At 8 lines a routine,
  // 69 routines fill 552, and the closing begin and end bring a library to 554.
  const int perLibrary = (kLines - 20) / (kUnits - 1);
  std::string main = "uses";
  for (int u = 1; u < kUnits; ++u) {
    std::string text;
    int lines = 0;
    int routine = 0;
    while (lines + 8 <= perLibrary) {
      ++routine;
      const std::string name = "U" + std::to_string(u) + "F" + std::to_string(routine);
      text += "function " + name + "(X: Integer): Integer;\r\n";
      text += "var\r\n  I: Integer;\r\nbegin\r\n  Result := X;\r\n";
      // The factor makes the bodies differ. F1(1) returns 1 + 1 + 2 + 3 = 7, and F2(1) returns 1 +
      // 2 + 4 + 6 = 13.
      text += "  for I := 1 to 3 do Result := Result + I * " + std::to_string(routine) + ";\r\n";
      text += "end;\r\n\r\n";
      lines += 8;
    }
    for (; lines < perLibrary - 2; ++lines) text += "// filler\r\n";
    text += "begin\r\nend.\r\n";
    units.push_back({"PROJECT.SCRIPT.UNIT", "BenchUnit" + std::to_string(u), "VXLibrary", text});
    main += std::string(u == 1 ? " " : ", ") + "BenchUnit" + std::to_string(u);
  }
  main += ";\r\n\r\nvar\r\n  F: TForm;\r\n  Total: Integer;\r\nbegin\r\n  Total := 0;\r\n";
  for (int u = 1; u < kUnits; ++u)
    main += "  Total := Total + U" + std::to_string(u) + "F1(1);\r\n";
  // Nine calls of F1(1) add up to 63, so the caption reads Bench 63 and the form depends on code
  // from each library.
  main += "  F := TForm.Create(nil);\r\n  F.Caption := 'Bench ' + IntToStr(Total);\r\n";
  main += "  F.Show;\r\nend.\r\n";
  units.insert(units.begin(), {"PROJECT.SCRIPT", "MAIN", "VXOPascal", main});
  return units;
}

// Finds the form the script has shown. It returns the first visible one, so no other form may be
// visible meanwhile, and null when there is none.
TCustomForm* ScriptForm() {
  for (TCustomForm* form : Application().Forms())
    if (form->Visible()) return form;
  return nullptr;
}

void BM_OpenProjectToFirstPaintedForm(benchmark::State& state) {
  QTemporaryDir folder;
  stub::TPlatformStub server;
  server.AddProject(kBenchGuid, "Bench", "BENCH", BenchUnits(), true);
  // Port 0 lets the system choose a free port, so the address can be read only after the start.
  server.Start(0);
  SetApiBaseUrlForTesting(QString::fromStdString(server.BaseUrl()));
  // Keeps the session files in the temporary folder, away from those of a real installation. Set
  // before signing in, which may write them.
  SetSessionStorePaths(folder.filePath("zentavo.session"), folder.filePath("session.key"));
  InstallProgramServices();
  // Means that the sign-in has ended, not that it worked: both callbacks set it so the wait ends
  // early on failure too. HasSession decides below.
  bool signedIn = false;
  TAuthService::Login(
      QString::fromLatin1(stub::kDemoEmail), QString::fromLatin1(stub::kDemoPassword),
      [&](const QString&) { signedIn = true; }, [&](const QString&) { signedIn = true; });
  Pump([&] { return signedIn; });
  if (!HasSession()) {
    state.SkipWithError("the demo account did not sign in");
    return;
  }
  TProjectRunner& runner = ProjectRunner();
  for (auto _ : state) {
    QString error;
    bool opened = false;
    QElapsedTimer clock;
    // Starts ahead of the open request, so loading, compiling, running and the first paint are all
    // included.
    clock.start();
    runner.OpenProject(
        QString::fromLatin1(stub::kDemoFirmGuid), QString::fromLatin1(kBenchGuid),
        QStringLiteral("Bench"), 1, {}, [&] { opened = true; },
        [&](const QString& message) { error = message; }, {});
    Pump([&] { return opened || !error.isEmpty(); });
    TCustomForm* form = ScriptForm();
    if (!opened || !form) {
      state.SkipWithError(("the project did not open: " + error.toStdString()).c_str());
      break;
    }
    // Painting comes before the clock is read, as the figure is meant to cover the first painted
    // form.
    benchmark::DoNotOptimize(form->RenderToImage());
    // Manual timing expects seconds: 250,000,000 ns become 0.25. Closing the project comes
    // afterwards and is not counted.
    state.SetIterationTime(static_cast<double>(clock.nsecsElapsed()) / 1e9);
    runner.CloseProject();
    // Closing may finish through the event loop, so wait until the runner has stopped before the
    // settings and server go away.
    Pump([&] { return !runner.IsRunning(); });
  }
  SetApiBaseUrlForTesting({});
  SetSessionStorePaths({}, {});
}
// One open per repetition, each setting the stand-in and the sign-in up anew.
BENCHMARK(BM_OpenProjectToFirstPaintedForm)->Apply(zt::bench::OneTimedRunPerRepetition);

}  // namespace

int main(int argc, char** argv) {
  setenv("QT_QPA_PLATFORM", "offscreen", 0);
  // Has to come before QApplication, because Qt WebEngine needs its setup done before the
  // application object exists.
  PrepareWebEngineBeforeApplication();
  QApplication app(argc, argv);
  benchmark::Initialize(&argc, argv);
  benchmark::RunSpecifiedBenchmarks();
  benchmark::Shutdown();
  return 0;
}
