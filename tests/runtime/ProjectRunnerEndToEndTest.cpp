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

  // Opens the demo project the way the shell does; true once the project has ended by itself.
  bool OpenHello(TProjectRunner& runner) {
    bool closed = false;
    runner.OnClosed = [&] { closed = true; };
    runner.OpenProject(
        stub::kDemoFirmGuid, stub::kHelloProjectGuid, "Hello Zentavo", 1,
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

TEST_F(ProjectRunnerEndToEndTest, DemoProjectOpensRunsLogsAndClosesClean) {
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
  EXPECT_TRUE(FConsole.contains("[Compile] Compiling 3 unit(s); entry: Main"))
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
