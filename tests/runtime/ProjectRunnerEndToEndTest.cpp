#include "engine/machine/VirtualMachine.h"
#include "engine/scripter/Scripter.h"
#include "engine/values/ClassRegistry.h"
#include "engine/values/ScriptValues.h"
#include "platform/rtl/MainThreadQueue.h"
#include "platform/ui/Form.h"
#include "platform/ui/StdCtrls.h"
#include "runtime/BridgeHooks.h"
#include "runtime/ProjectRunner.h"
#include "runtime/ScriptApiHooks.h"
#include "runtime/SessionManager.h"
#include "runtime/StubFixture.h"
#include "runtime/SystemGlobalsHooks.h"
#include "runtime/UiText.h"

namespace zt {

// The one script object of this test's script API: "Zentavo", whose Log writes a line and may
// ask the runner to close from inside the running script.
class TZtEndToEndLogger : public TObject {
  ZT_CLASS(TZtEndToEndLogger, TObject)
 public:
  void Log(TvxVirtualMachine* machine) {
    const QString text = VariantToString(machine->GetInputArg(0));
    Lines << text;
    if (OnLine) OnLine(text);
    // Something the script made for itself, which the session must free at the close.
    if (OnScriptObjectCreated) OnScriptObjectCreated(new TObject());
  }

  QStringList Lines;
  std::function<void(const QString&)> OnLine;
};

ZT_DEFINE_CLASS(TZtEndToEndLogger, TObject)

namespace {

using test::TStubTest;
using test::WaitFor;

// A project that logs three lines and ends by itself: no form is shown.
constexpr const char* kLoggingProjectGuid = "E5B1C2D3-6A47-4B8E-A5F2-0C6A3B4E8F55";

std::vector<stub::TStubUnit> LoggingProjectUnits() {
  const std::string main =
      "uses MathUtils;\r\n"
      "var\r\n  I, Total: Integer;\r\n"
      "begin\r\n"
      "  Total := 0;\r\n"
      "  for I := 1 to 10 do\r\n    Total := Total + Square(I);\r\n"
      "  Zentavo.Log('Sum of squares 1..10 = ' + IntToStr(Total));\r\n"
      "  Zentavo.Log('5! = ' + IntToStr(Factorial(5)));\r\n"
      "  if IsEven(Total) then\r\n    Zentavo.Log('The sum is even')\r\n"
      "  else\r\n    Zentavo.Log('The sum is odd');\r\n"
      "end.\r\n";
  const std::string mathUtils =
      "function Square(X: Integer): Integer;\r\nbegin\r\n  Result := X * X;\r\nend;\r\n"
      "function Factorial(N: Integer): Integer;\r\nbegin\r\n"
      "  if N <= 1 then\r\n    Result := 1\r\n  else\r\n    Result := N * Factorial(N - 1);\r\n"
      "end;\r\n"
      "function IsEven(N: Integer): Boolean;\r\nbegin\r\n  Result := N mod 2 = 0;\r\nend;\r\n"
      "begin\r\nend.\r\n";
  return {{"PROJECT.SCRIPT", "MAIN", "VXOPascal", main},
          {"PROJECT.SCRIPT.UNIT", "MathUtils", "VXLibrary", mathUtils}};
}

class ProjectRunnerEndToEndTest : public TStubTest {
 protected:
  void SetUp() override {
    TStubTest::SetUp();
    SetUiLanguageForTesting("en");
    RegisterScriptApiHook = [this](TvxCustomScripter* scripter) {
      TvxClass* logger = scripter->DefineClass(TZtEndToEndLogger::StaticClass());
      logger->DefineMethod("Log", 1, TvxTypeKind::tkNone, nullptr,
                           TMachineProc::Of<&TZtEndToEndLogger::Log>(&FLogger));
      scripter->AddObject("Zentavo", &FLogger);
      // The classes of the demo project's form.
      for (TClass cls : {TForm::StaticClass(), TLabel::StaticClass(), TButton::StaticClass()})
        scripter->DefineClassByRTTI(cls);
    };
  }
  void TearDown() override {
    RegisterScriptApiHook = nullptr;
    ClearSystemGlobalsHooks();
    SetUiLanguageForTesting({});
    TStubTest::TearDown();
  }

  // Opens the logging project the way the shell does; true once the project has ended by itself.
  bool OpenHello(TProjectRunner& runner) {
    bool closed = false;
    runner.OnClosed = [&] { closed = true; };
    runner.OpenProject(
        stub::kDemoFirmGuid, kLoggingProjectGuid, "Logging Sums", 1,
        [this](const QString& line) { FConsole << line; }, [this] { ++FOpened; },
        [this](const QString& e) { FErrors << e; }, {});
    const bool ended = WaitFor([&] { return closed || !FErrors.isEmpty(); });
    runner.OnClosed = nullptr;
    return ended && closed;
  }

  TZtEndToEndLogger FLogger;
  QStringList FConsole;
  QStringList FErrors;
  int FOpened = 0;
};

TEST_F(ProjectRunnerEndToEndTest, AProjectOpensRunsLogsAndClosesClean) {
  FStub->AddProject(kLoggingProjectGuid, "Logging Sums", "LOGSM", LoggingProjectUnits(), true);
  SignIn();
  TProjectRunner runner;
  // A first run settles what the engine keeps for the whole process.
  ASSERT_TRUE(OpenHello(runner)) << FErrors.join('\n').toStdString();
  WaitFor([] { return false; }, std::chrono::milliseconds(20));
  const std::size_t liveBefore = LiveObjectCount();

  // The script asks for the close while it still runs: the close waits for the engine.
  bool sessionKeptDuringScript = false;
  FLogger.OnLine = [&](const QString& text) {
    if (!text.startsWith("5! = ")) return;
    runner.CloseProject();
    sessionKeptDuringScript = runner.Manager()->Session() != nullptr;
  };
  FLogger.Lines.clear();
  FConsole.clear();
  ASSERT_TRUE(OpenHello(runner)) << FErrors.join('\n').toStdString();
  EXPECT_TRUE(sessionKeptDuringScript);
  EXPECT_EQ(FLogger.Lines,
            QStringList({"Sum of squares 1..10 = 385", "5! = 120", "The sum is odd"}));
  EXPECT_TRUE(FConsole.contains("[Compile] Compiling 2 unit(s); entry: Main"))
      << FConsole.join('\n').toStdString();
  // The runtime's "Self" object is one of them: the session frees it with the others.
  EXPECT_TRUE(FConsole.contains("[Session] Closed — objects: 4 -> 0"))
      << FConsole.join('\n').toStdString();
  EXPECT_EQ(FOpened, 0) << "a project that shows no form ends without the opened call";
  EXPECT_FALSE(runner.IsRunning());
  EXPECT_TRUE(runner.Manager()->IsCleanAfterClose());
  WaitFor([&] { return !runner.CloseRetryScheduled(); });
  WaitFor([] { return false; }, std::chrono::milliseconds(20));
  EXPECT_EQ(LiveObjectCount(), liveBefore) << "everything the project made is freed";
}

}  // namespace
}  // namespace zt
