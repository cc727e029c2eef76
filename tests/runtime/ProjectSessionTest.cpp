/*
 * Drives a project session from creation to stop against a fake script runtime that records its
 * calls, throws where a test names a failure and runs a test's lambda in place of a unit. The
 * fixture builds one session per test and collects its log lines, so checks compare that log, the
 * recorded calls, the session state and which objects are still alive. The later walkthrough tests
 * reuse the fixture with a started session whose units open forms. Their steps run from the event
 * loop, so those tests pump events before they look at results.
 */
#include "runtime/ProjectSession.h"

#include "FakeScriptRuntime.h"
#include "platform/rtl/TComponent.h"
#include "platform/ui/Form.h"
#include "runtime/BridgeHooks.h"
#include "runtime/UiText.h"
#include "support/PumpEvents.h"

#include <gtest/gtest.h>
#include <QRegularExpression>

namespace zt {
namespace {

using test::TFakeScriptRuntime;

// A plain (non-component) object that tells when it is freed.
class TTracked : public TObject {
 public:
  explicit TTracked(int* freeCount) : FFreeCount(freeCount) {}
  ~TTracked() override { ++*FFreeCount; }

 private:
  // Points at a counter in the test body, because the count is read after the object is gone. The
  // object must therefore be freed before that local goes out of scope.
  int* FFreeCount;
};

class ProjectSessionTest : public ::testing::Test {
 protected:
  void SetUp() override {
    // Set before the session exists, because the tests compare whole log lines with their English
    // text.
    SetUiLanguageForTesting("en");
    FRuntime = std::make_shared<TFakeScriptRuntime>();
    FSession = std::make_unique<TZtProjectSession>("F1", "P1", "Demo", FRuntime);
    FSession->SetLogHandler([this](const QString& line) { FLog << line; });
  }
  void TearDown() override {
    // Released here and not left to the fixture's destructor: FLog is declared after FSession and
    // would be destroyed first, while the session's log handler still appends to it.
    FSession.reset();
    SetUiLanguageForTesting({});
  }

  // A pattern matches anywhere in a line, so tests that mean the whole line anchor it with ^ and
  // $.
  bool Logged(const QString& pattern) const {
    return !FLog.filter(QRegularExpression(pattern)).isEmpty();
  }

  // Shared with the session, so a test can plant failures and actions or read the recorded calls
  // while the session uses the same object.
  std::shared_ptr<TFakeScriptRuntime> FRuntime;
  std::unique_ptr<TZtProjectSession> FSession;
  QStringList FLog;
};

TEST_F(ProjectSessionTest, LifecycleAndStateRules) {
  EXPECT_EQ(FSession->State(), TZtProjectSessionState::psCreated);
  EXPECT_THROW(FSession->Compile(), Exception);
  FSession->Start();
  // A second Start on a running session does nothing: Prepare is recorded once and the two start
  // lines are logged once.
  FSession->Start();
  EXPECT_EQ(FRuntime->Calls.filter("Prepare").size(), 1);
  EXPECT_EQ(FLog, QStringList({"[Session] Starting: Demo", "[Session] Running"}));

  FSession->LoadUnit("Main", "begin end.", "");
  FSession->Compile();
  FSession->RunUnit("Main");
  EXPECT_EQ(FSession->LastRunUnitName(), "Main");

  FLog.clear();
  FSession->Stop();
  // The exact list below also proves that a repeated Stop adds no lines and runs no second
  // cleanup.
  FSession->Stop();
  EXPECT_EQ(FLog, QStringList({"[Session] Stopping", "[Session] Cleanup: 0 objects released",
                               "[Session] Stopped"}));
  EXPECT_EQ(FSession->State(), TZtProjectSessionState::psStopped);
  // Caught by hand because the message is compared too. FAIL returns from the test and throws
  // nothing, so the handler cannot swallow it.
  try {
    FSession->Start();
    FAIL() << "a stopped session started again";
  } catch (const Exception& e) {
    EXPECT_EQ(e.Message(), "Project session cannot be started from its current state");
  }
  try {
    FSession->RunUnit("Main");
    FAIL() << "a stopped session ran a unit";
  } catch (const Exception& e) {
    EXPECT_EQ(e.Message(), "Project session is not running");
  }
}

TEST_F(ProjectSessionTest, IdsAreConsecutiveAndTheRuntimeIsRequired) {
  TZtProjectSession next("F", "P", "N", std::make_shared<TFakeScriptRuntime>());
  // Ids are compared with each other and not with fixed numbers, since other sessions in the same
  // process take ids as well.
  EXPECT_EQ(next.SessionId(), FSession->SessionId() + 1);
  try {
    TZtProjectSession missing("F", "P", "N", nullptr);
    FAIL();
  } catch (const Exception& e) {
    EXPECT_EQ(e.Message(), "ARuntime");
  }
  TZtProjectSession after("F", "P", "N", std::make_shared<TFakeScriptRuntime>());
  EXPECT_EQ(after.SessionId(), next.SessionId() + 1) << "a failed construction takes no id";
}

TEST_F(ProjectSessionTest, FailedStartStopsTheSession) {
  // The key is the name of the recorded call and the value is the error text. The failed start
  // goes through the stop path, so the runtime's Stop is called although Prepare did not succeed.
  FRuntime->Failures["Prepare"] = "no classes";
  EXPECT_THROW(FSession->Start(), Exception);
  EXPECT_EQ(FSession->State(), TZtProjectSessionState::psStopped);
  EXPECT_TRUE(FRuntime->Calls.contains("Stop"));
  EXPECT_EQ(FLog.last(), "[Session] Stopped");
}

TEST_F(ProjectSessionTest, StopReleasesObjectsEvenWhenTheRuntimeFails) {
  FSession->Start();
  int freed = 0;
  FSession->RegisterObject(new TTracked(&freed));
  FRuntime->Failures["Stop"] = "engine stuck";
  // The runtime's error still reaches the caller, but by then the object is freed, the state is
  // psStopped and the last line is logged.
  EXPECT_THROW(FSession->Stop(), Exception);
  EXPECT_EQ(freed, 1);
  EXPECT_EQ(FSession->State(), TZtProjectSessionState::psStopped);
  EXPECT_EQ(FLog.last(), "[Session] Stopped");
}

TEST_F(ProjectSessionTest, RunGuard) {
  FSession->Start();
  // Takes the guard by hand, as if a run were in progress. It does not nest, so the second attempt
  // is refused even for the same caller.
  ASSERT_TRUE(FSession->TryEnterRun());
  EXPECT_FALSE(FSession->TryEnterRun());
  EXPECT_TRUE(FSession->IsBusy());
  // With the guard taken, both run calls return without an exception and log the busy line, which
  // is why it is counted twice.
  FSession->RunUnit("Main");
  FSession->RunProc("Main.Go");
  EXPECT_FALSE(FRuntime->Calls.contains("RunUnit Main"));
  const QString busy =
      QString("[Session] Busy; the run was skipped, session %1").arg(FSession->SessionId());
  EXPECT_EQ(FLog.count(busy), 2);
  FSession->LeaveRun();
  EXPECT_FALSE(FSession->IsBusy());
  FRuntime->Running = true;
  EXPECT_TRUE(FSession->IsBusy()) << "a running engine counts as busy";
  FRuntime->Running = false;

  // The guard is held during the run and given back when the run raises.
  bool busyInside = false;
  // The action runs inside the runtime's RunUnit, so it sees the guard that the session's own
  // RunUnit has taken.
  FRuntime->Actions["Main"] = [&] { busyInside = FSession->IsBusy(); };
  FRuntime->Failures["RunUnit Bad"] = "boom";
  FSession->RunUnit("Main");
  EXPECT_TRUE(busyInside);
  EXPECT_THROW(FSession->RunUnit("Bad"), Exception);
  EXPECT_FALSE(FSession->IsBusy());
}

TEST_F(ProjectSessionTest, RuntimeLinesReachTheLogHandler) {
  FRuntime->Log("from the engine");
  EXPECT_EQ(FLog, QStringList({"from the engine"}));
  // With an empty handler the next line is dropped and nothing is raised.
  FSession->SetLogHandler({});
  FRuntime->Log("dropped");
  EXPECT_EQ(FLog.size(), 1);
}

TEST_F(ProjectSessionTest, ClosingAFormReleasesWhatBelongsToIt) {
  FSession->Start();
  int freed = 0;
  auto* form = new TForm(nullptr);
  FSession->RegisterObject(form);
  EXPECT_TRUE(Logged(R"(^\[Test\] Form opened \(unit=\) — Bellek: .* — objects: 1$)"));
  // The panel is not registered but the button under it is, so releasing the form's tree has to
  // reach the button through an unregistered owner.
  auto* panel = new TComponent(form);
  auto* button = new TComponent(panel);
  FSession->RegisterObject(button);
  auto* plain = new TTracked(&freed);
  FSession->RegisterObject(plain);
  FSession->RegisterObject(plain);
  // Form, button and plain object make 3. The second registration of the plain object adds
  // nothing.
  EXPECT_EQ(FSession->ObjectCount(), 3);

  FSession->UnregisterObjectTree(form);
  EXPECT_EQ(freed, 1) << "the plain object made while the form was built is freed";
  EXPECT_TRUE(IsLiveObject(button)) << "what the form owns is left to the form";
  EXPECT_EQ(FSession->ObjectCount(), 0);
  // The form and the button are the 2 objects, and the plain one is counted apart as +1, which
  // takes the registry from 3 to 0. The memory figures vary by run, so the pattern skips them.
  EXPECT_TRUE(Logged(R"(^\[Session\] Form closed: 2 objects released \(\+1 non-components\) — )"
                     R"(Bellek: .* — objects: 0$)"));
  // Unregistering only made the session forget the form, so the test deletes it, and the button
  // goes with it. Stop then finds nothing left and the counter stays at 1.
  delete form;
  FSession->Stop();
  EXPECT_EQ(freed, 1);
}

TEST_F(ProjectSessionTest, StopFreesOnlyWhatNoRegisteredOwnerFrees) {
  FSession->Start();
  TComponent outsideOwner(nullptr);
  // Stop has to free this one itself. It must also leave outsideOwner's list, or that owner would
  // free it again at the end of the test.
  auto* orphan = new TComponent(&outsideOwner);  // its owner is not registered
  auto* parent = new TComponent(nullptr);
  auto* child = new TComponent(parent);
  int freed = 0;
  for (TObject* obj : {static_cast<TObject*>(orphan), static_cast<TObject*>(parent),
                       static_cast<TObject*>(child), static_cast<TObject*>(new TTracked(&freed))})
    FSession->RegisterObject(obj);
  // The child goes with its registered parent and must not be freed a second time, yet the cleanup
  // line counts it: orphan, parent, child and plain object make 4.
  FSession->Stop();
  EXPECT_FALSE(IsLiveObject(orphan));
  EXPECT_FALSE(IsLiveObject(parent));
  EXPECT_FALSE(IsLiveObject(child));
  EXPECT_EQ(freed, 1);
  EXPECT_EQ(outsideOwner.ComponentCount(), 0);
  EXPECT_TRUE(FLog.contains("[Session] Cleanup: 4 objects released"));
}

TEST_F(ProjectSessionTest, AComponentFreedElsewhereLeavesTheRegistry) {
  FSession->Start();
  auto* component = new TComponent(nullptr);
  FSession->RegisterObject(component);
  delete component;
  EXPECT_EQ(FSession->ObjectCount(), 0);
  FSession->Stop();  // must not free it again
}

TEST_F(ProjectSessionTest, StopClosesRegisteredForms) {
  FSession->Start();
  TComponent owner(nullptr);
  auto* form = new TForm(&owner);
  bool closed = false;
  form->OnClose = [&](TObject*, TCloseAction& action) {
    closed = true;
    action = TCloseAction::caFree;
  };
  FSession->RegisterObject(form);
  // The close handler has run by the time Stop returns, but caFree releases the form later, so the
  // last check pumps events until it is gone.
  FSession->Stop();
  EXPECT_TRUE(closed);
  EXPECT_EQ(owner.ComponentCount(), 0) << "the form leaves its owner before it closes";
  EXPECT_TRUE(test::PumpUntil([&] { return !IsLiveObject(form); }));
}

TEST_F(ProjectSessionTest, ScriptHooksFollowTheRunningSession) {
  // The hooks are process-wide, so this also relies on earlier sessions having cleared theirs.
  EXPECT_FALSE(OnScriptObjectCreated);
  FSession->Start();
  ASSERT_TRUE(OnScriptObjectCreated && OnScriptFormClosed && OnScriptObjectFreed && OnRunAutoTest &&
              OnRunStressTest);
  int freed = 0;
  auto* plain = new TTracked(&freed);
  OnScriptObjectCreated(plain);
  EXPECT_TRUE(FSession->IsRegistered(plain));
  // The hook only takes the object off the registry. Freeing it stays with the caller, hence the
  // delete below.
  OnScriptObjectFreed(plain);
  EXPECT_FALSE(FSession->IsRegistered(plain));
  delete plain;
  OnRunAutoTest(" , ");
  EXPECT_EQ(FLog.last(), "[Test] Walkthrough: unit list is empty");

  // A session freed late (after a failed open) leaves its successor's hooks alone.
  TZtProjectSession successor("F", "P", "N", std::make_shared<TFakeScriptRuntime>());
  successor.Start();
  // The hooks belong to the successor by now, so stopping the older session must not clear them.
  // Only the successor's own Stop, further down, does.
  FSession->Stop();
  ASSERT_TRUE(OnScriptObjectCreated);
  auto* component = new TComponent(nullptr);
  OnScriptObjectCreated(component);
  EXPECT_TRUE(successor.IsRegistered(component));
  successor.Stop();
  EXPECT_FALSE(OnScriptObjectCreated || OnScriptFormClosed || OnScriptObjectFreed ||
               OnRunAutoTest || OnRunStressTest);
}

class WalkthroughTest : public ProjectSessionTest {
 protected:
  // The base SetUp comes first because it creates the session that is started here and the runtime
  // that receives the actions.
  void SetUp() override {
    ProjectSessionTest::SetUp();
    FSession->Start();
    // Each unit opens one form; closing it frees it and tells the session, as script forms do.
    for (const char* unit : {"A", "B"}) {
      FRuntime->Actions[unit] = [this] {
        auto* form = new TForm(nullptr);
        form->OnClose = [this, form](TObject*, TCloseAction& action) {
          // The registry forgets the form before caFree has it destroyed, so a later Stop does not
          // meet it again.
          FSession->UnregisterObjectTree(form);
          action = TCloseAction::caFree;
        };
        FSession->RegisterObject(form);
      };
    }
    FLog.clear();
  }

  bool RunToEnd() {
    return test::PumpUntil([this] { return !FSession->IsWalkthroughRunning(); });
  }
};

TEST_F(WalkthroughTest, OneLapOpensAndClosesEachScreen) {
  // Names are trimmed and blank ones dropped, so this list is the two units A and B. The last
  // argument is the number of laps.
  FSession->RunAutoWalkthroughCsv("  A , , B ", 0, 1);
  ASSERT_TRUE(RunToEnd());
  EXPECT_EQ(FRuntime->Calls.filter("RunUnit"), QStringList({"RunUnit A", "RunUnit B"}));
  EXPECT_TRUE(Logged(R"(^\[Test\] Walkthrough starting: 2 screens — Bellek: .* — objects: 0$)"));
  const QStringList steps = FLog.filter(QRegularExpression(R"(^\[Test\] (Opening|Closing): )"));
  EXPECT_EQ(steps, QStringList({"[Test] Opening: A", "[Test] Closing: A", "[Test] Opening: B",
                                "[Test] Closing: B"}));
  EXPECT_TRUE(Logged(R"(^\[Test\] Walkthrough finished: 1 laps — memory: \d+\.\d MB -> \d+\.\d MB )"
                     R"(\([+-]\d+\.\d MB\) — malloc: .* — objects: 0 -> 0 \(\+0\)$)"));
}

TEST_F(WalkthroughTest, EmptyListAndSecondStartAreRefused) {
  FSession->RunAutoWalkthroughCsv(" , ", 0, 1);
  EXPECT_EQ(FLog.last(), "[Test] Walkthrough: unit list is empty");
  // The steps run from the event loop, so the walkthrough is still going when the next call
  // arrives and is refused. The refusal leaves the first one running.
  FSession->RunAutoWalkthroughCsv("A", 0, 1);
  FSession->RunAutoWalkthroughCsv("B", 0, 1);
  EXPECT_EQ(FLog.last(), "[Test] Walkthrough already running; ignored");
  FSession->StopAutoWalkthrough();
  EXPECT_EQ(FLog.last(), "[Test] Walkthrough stopped");
  EXPECT_FALSE(FSession->IsWalkthroughRunning());
}

TEST_F(WalkthroughTest, StressTestOfSixLapsIsQuiet) {
  FRuntime->Actions.erase("B");  // B opens no screen
  FSession->RunAutoWalkthroughCsv("A,B", 0, 6);
  ASSERT_TRUE(RunToEnd());
  // Six laps of two units give 12 runs. B is still run although it opens nothing, and is warned
  // about once a lap, 6 times in all.
  EXPECT_EQ(FRuntime->Calls.filter("RunUnit").size(), 12);
  EXPECT_TRUE(Logged(R"(^\[Test\] Stress test starting: 6 laps x 2 screens = 12 steps — )"));
  EXPECT_EQ(FLog.filter(QRegularExpression(R"(^\[Test\] Progress: lap 1/6 — )")).size(), 1);
  EXPECT_EQ(FLog.filter(QRegularExpression("Progress")).size(), 1);
  EXPECT_EQ(FLog.count("[Test] Warning: no open form for B"), 6);
  // In a stress run the lines for each step and each form are left out, while warnings, the
  // progress line and the summary stay.
  EXPECT_FALSE(Logged("Opening|Closing|Form opened|Form closed"));
  EXPECT_TRUE(Logged(R"(^\[Test\] Walkthrough finished: 6 laps .* objects: 0 -> 0 \(\+0\)$)"));
}

TEST_F(WalkthroughTest, AFailingStepHaltsTheWalkthroughUntilStopped) {
  FRuntime->Failures["RunUnit A"] = "broken screen";
  FSession->RunAutoWalkthroughCsv("A,B", 0, 1);
  // The condition is never true, so events are pumped for the full 120 ms. That gives a wrongly
  // scheduled step for B time to show up.
  test::PumpUntil([] { return false; }, std::chrono::milliseconds(120));
  EXPECT_EQ(FRuntime->Calls.filter("RunUnit"), QStringList({"RunUnit A"}));
  EXPECT_TRUE(FSession->IsWalkthroughRunning());
  // The halted walkthrough still counts as running, and stopping the session is what ends it and
  // logs that it stopped.
  FSession->Stop();
  EXPECT_FALSE(FSession->IsWalkthroughRunning());
  EXPECT_TRUE(FLog.contains("[Test] Walkthrough stopped"));
}

}  // namespace
}  // namespace zt
