/*
 * Runs short scripts under the debugger and checks where they pause and what each pause reports. A
 * run call does not return while the script is paused: the handler records the state and queues
 * one command, which the event loop runs to resume, step or stop. A test therefore fills Commands
 * beforehand, makes one run call and reads States afterwards. Units are prepared, added and
 * compiled before debugging is switched on, and breakpoints are set after that.
 */
#include "platform/rtl/MainThreadQueue.h"
#include "runtime/RuntimeTestSupport.h"

#include <algorithm>
#include <deque>

namespace zt::test {
namespace {

// Lines of the main unit the debugger tests run; 4 to 6 hold no code.
const char* kMain =
    "var s, Name, Unset;\n"   // 1
    "begin\n"                 // 2
    "  s := 1;\n"             // 3
    "  // a\n"                // 4
    "  // b\n"                // 5
    "  // c\n"                // 6
    "  Name := 'O''Neil';\n"  // 7
    "  s := Twice(s);\n"      // 8
    "  Print(s);\n"           // 9
    "end.";                   // 10

// Added without a line in front, so its line numbers are reported as they stand here, while those
// of the main unit shift by one.
const char* kLib =
    "function Twice(x);\n"  // 1
    "begin\n"               // 2
    "  Result := x * 2;\n"  // 3
    "end;\n"                // 4
    "begin\n"               // 5
    "end.";                 // 6

// Each pause is recorded, and the next queued command runs from the event loop afterwards, as a
// user's click would.
class ScriptDebuggerTest : public TRuntimeFixture {
 protected:
  ScriptDebuggerTest() {
    Runtime->SetOnDebugPaused([this](const TZtDebugState& state) {
      States.push_back(state);
      // Queued and not called directly, so the command runs once the handler has returned and the
      // script is really waiting.
      QueueToMainThread([this] { NextCommand(); });
    });
  }

  void NextCommand() {
    // With no command left the script is simply continued, so a test that queues none still
    // finishes. Past 50 pauses any leftover commands are ignored as well.
    if (Commands.empty() || States.size() > 50) {
      Runtime->DebugContinue();
      return;
    }
    auto command = std::move(Commands.front());
    // Removed before it runs, because a command can lead to the next pause, which must find the
    // following command at the front.
    Commands.pop_front();
    command();
  }
  void Start() {
    Runtime->Prepare();
    Runtime->AddUnit(QStringLiteral("Lib"), QString::fromUtf8(kLib), {});
    Runtime->AddUnit(QStringLiteral("Main"), QStringLiteral("uses Lib;\n") + kMain, {});
    Runtime->Compile();
    Runtime->SetDebugEnabled(true);
  }
  std::vector<int> PausedLines() const {
    std::vector<int> lines;
    for (const TZtDebugState& state : States) lines.push_back(state.Line);
    return lines;
  }

 public:
  // Public because the test bodies are derived classes and could not form a pointer to this member
  // through ScriptDebuggerTest if it were protected.
  void PauseHere(TvxVirtualMachine*) { Runtime->DebugPause(); }

 protected:
  std::vector<TZtDebugState> States;
  std::deque<std::function<void()>> Commands;
};

// With "uses Lib;" in front, the main unit's lines are one further down.
constexpr int kShift = 1;

TEST_F(ScriptDebuggerTest, BreakpointsMoveToTheNearestLineWithCodeOrAreRefused) {
  Start();
  Log.clear();
  Runtime->SetBreakpoints({{"Main", 4 + kShift},
                           {"main", 6 + kShift},
                           {"Main", 40},
                           {"Nowhere", 3},
                           {"Main", 0},
                           {"  ", 3}});
  EXPECT_EQ(Log, QStringList({"[Debug] Breakpoint moved Main:5 -> 4",
                              "[Debug] Breakpoint moved main:7 -> 8",
                              "[Debug] No executable code at Main:40",
                              "[Debug] Breakpoint unit not found: Nowhere:3"}));
  // At equal distance the line below wins.
  Log.clear();
  Runtime->SetBreakpoints({{"Main", 5 + kShift}});
  EXPECT_EQ(Log, QStringList{"[Debug] Breakpoint moved Main:6 -> 8"});
}

TEST_F(ScriptDebuggerTest, APauseReportsPositionStackAndWatches) {
  Start();
  Runtime->SetBreakpoints({{"Main", 8 + kShift}});
  // The results keep the order and number of these expressions. The blank one yields neither value
  // nor error, and the malformed one yields only an error and does not disturb the run.
  Runtime->SetWatchExpressions({"Name", "s + 1", "Unset", "", "Nothing("});
  Runtime->RunUnit(QStringLiteral("Main"));
  EXPECT_EQ(Printed, QStringList{"2"});
  ASSERT_EQ(States.size(), 1u);
  const TZtDebugState& state = States[0];
  EXPECT_TRUE(state.Paused);
  // A paused script still counts as running.
  EXPECT_TRUE(state.Running);
  EXPECT_EQ(state.UnitName, "Main");
  EXPECT_EQ(state.Line, 8 + kShift);
  ASSERT_EQ(state.Stack.size(), 1u);
  EXPECT_EQ(state.Stack[0].UnitName, "Main");
  EXPECT_EQ(state.Stack[0].Line, 8 + kShift);
  ASSERT_EQ(state.Watches.size(), 5u);
  // Text is shown as a script literal, in quotes and with the inner quote doubled.
  EXPECT_EQ(state.Watches[0].Value, "'O''Neil'");
  // The pause comes before the line is executed, so s is still 1 and s + 1 gives 2. The printed 2
  // is a different one, from Twice(1) after the script went on.
  EXPECT_EQ(state.Watches[1].Value, "2");
  EXPECT_EQ(state.Watches[2].Value, "(empty)");
  EXPECT_EQ(state.Watches[3].Expression, "");
  EXPECT_EQ(state.Watches[3].Value, "");
  EXPECT_EQ(state.Watches[3].Error, "");
  EXPECT_EQ(state.Watches[4].Value, "");
  EXPECT_FALSE(state.Watches[4].Error.isEmpty());
  EXPECT_TRUE(LogHas("[Debug] Paused at Main:9"));
}

TEST_F(ScriptDebuggerTest, SteppingOverAndIntoFollowsTheLines) {
  Start();
  Runtime->SetBreakpoints({{"Main", 3 + kShift}});
  const auto stepOver = [this] { Runtime->DebugStepOver(); };
  const auto stepInto = [this] { Runtime->DebugStepInto(); };
  Commands = {stepOver, stepOver, stepInto, stepInto, stepInto, stepInto};
  Runtime->RunUnit(QStringLiteral("Main"));
  EXPECT_EQ(Printed, QStringList{"2"});
  ASSERT_GE(States.size(), 5u);
  EXPECT_EQ(PausedLines()[0], 3 + kShift);
  EXPECT_EQ(PausedLines()[1], 7 + kShift);
  EXPECT_EQ(PausedLines()[2], 8 + kShift);
  // Stepping into the call enters the other unit (its main block first runs once, as it
  // initialises) and then the routine, which the stack names.
  const auto inRoutine = std::find_if(States.begin(), States.end(), [](const TZtDebugState& s) {
    return s.UnitName == "Lib" && s.Line == 3;
  });
  ASSERT_NE(inRoutine, States.end());
  ASSERT_EQ(inRoutine->Stack.size(), 1u);
  EXPECT_EQ(inRoutine->Stack[0].Routine, "Twice");
  EXPECT_EQ(States.back().UnitName, "Main");
}

TEST_F(ScriptDebuggerTest, AWatchNeedsARunningScript) {
  Start();
  // Starts with a value to show that a failed evaluation clears the output and does not leave the
  // old text in it.
  QString value = QStringLiteral("stale");
  QString error;
  Runtime->EvaluateWatch(QStringLiteral("s"), value, error);
  EXPECT_EQ(value, "");
  EXPECT_EQ(error, "Process is not accessible");
}

TEST_F(ScriptDebuggerTest, AScriptExceptionPausesUntilTheRuntimeStops) {
  Runtime->Prepare();
  Runtime->AddUnit(QStringLiteral("Main"),
                   QStringLiteral("var a;\nbegin\n  a := 0;\n  a := 5 div a;\nend."), {});
  Runtime->Compile();
  Runtime->SetDebugEnabled(true);
  Commands = {[this] { Runtime->DebugContinue(); }, [this] { Runtime->DebugStepOver(); },
              [this] { Runtime->Stop(); }};
  // An empty text means nothing was thrown: once stopped, the run returns normally, the error
  // having been reported by the pause and the log.
  EXPECT_EQ(ErrorOf([&] { Runtime->RunUnit(QStringLiteral("Main")); }), "");
  // The pause and one repeat for each resume command; Stop ended it.
  ASSERT_EQ(States.size(), 3u);
  for (const TZtDebugState& state : States) {
    EXPECT_TRUE(state.Paused);
    EXPECT_EQ(state.UnitName, "Main");
    EXPECT_EQ(state.Line, 4);
    EXPECT_TRUE(
        state.ExceptionText.startsWith("RUNTIME ERROR File library Main: Division by "
                                       "zero"))
        << state.ExceptionText.toStdString();
    EXPECT_FALSE(state.ExceptionText.contains("Stack content"));
  }
  EXPECT_TRUE(LogHas("[Runtime] Error: RUNTIME ERROR File library Main: Division by zero"));
  // Three states were recorded, but the pause is logged once, so the repeats notify the handler
  // without adding lines.
  EXPECT_EQ(Log.filter("[Debug] Paused").size(), 1);
  EXPECT_FALSE(LogHas("(RunUnit"));
}

TEST_F(ScriptDebuggerTest, SwitchingTheDebuggerOffEndsAnExceptionPause) {
  Runtime->Prepare();
  Runtime->AddUnit(QStringLiteral("Main"),
                   QStringLiteral("procedure Bad;\nvar a;\nbegin\n  a := 0;\n  a := 1 div a;\nend;"
                                  "\nbegin\nend."),
                   {});
  Runtime->Compile();
  Runtime->SetDebugEnabled(true);
  // Switching off has to release the waiting run as well, or RunProc would not return.
  Commands = {[this] { Runtime->SetDebugEnabled(false); }};
  Runtime->RunProc(QStringLiteral("Main.Bad"));
  ASSERT_EQ(States.size(), 1u);
  EXPECT_EQ(States[0].Line, 5);
  // Read after the run to show that neither the pause nor the error text is left behind.
  const TZtDebugState after = Runtime->GetDebugState();
  EXPECT_FALSE(after.Paused);
  EXPECT_EQ(after.ExceptionText, "");
}

TEST_F(ScriptDebuggerTest, APauseRequestStopsAtTheNextLine) {
  // Added before Prepare, because the extra routines are defined while the runtime is being
  // prepared.
  AddTestRoutine<&ScriptDebuggerTest::PauseHere>("PauseHere", 0, this);
  Runtime->Prepare();
  Runtime->AddUnit(QStringLiteral("Main"),
                   QStringLiteral("begin\n  PauseHere;\n  Print('on');\nend."), {});
  Runtime->Compile();
  Runtime->SetDebugEnabled(true);
  Runtime->RunUnit(QStringLiteral("Main"));
  EXPECT_EQ(Printed, QStringList{"on"});
  ASSERT_EQ(States.size(), 1u);
  EXPECT_EQ(States[0].Line, 3);
}

}  // namespace
}  // namespace zt::test

namespace zt::test {
namespace {

// A form unit's breakpoints and pauses are in the lines the user wrote, whether the runtime
// adds its form directive or rewrites the one the unit has.
TEST_F(ScriptDebuggerTest, FormUnitBreakpointsAndPausesAreInTheUsersLines) {
  struct TCase {
    const char* Unit;
    const char* Source;
    int Line;  // of Print('x')
  };
  const TCase cases[] = {
      {"Unit1", "procedure Go;\nbegin\n  Print('x');\nend;\nbegin\nend.", 3},
      {"Unit2",
       "{$FORM TUnit2Form, Unit2}\nprocedure Go;\nbegin\n\n  Print('x');\nend;\nbegin\nend.", 5},
  };
  Runtime->Prepare();
  for (const TCase& c : cases)
    Runtime->AddUnit(QString::fromUtf8(c.Unit), QString::fromUtf8(c.Source),
                     QStringLiteral("object F: T%1Form\nend\n").arg(QString::fromUtf8(c.Unit)));
  Runtime->Compile();
  Runtime->SetDebugEnabled(true);
  for (const TCase& c : cases) {
    const QString unit = QString::fromUtf8(c.Unit);
    // Cleared for each unit, so the single state checked below belongs to this run.
    States.clear();
    Runtime->SetBreakpoints({{unit, c.Line}});
    Runtime->RunProc(unit + QStringLiteral(".Go"));
    ASSERT_EQ(States.size(), 1u) << c.Unit;
    EXPECT_EQ(States[0].UnitName, unit);
    EXPECT_EQ(States[0].Line, c.Line) << c.Unit;
    EXPECT_TRUE(LogHas(QStringLiteral("[Debug] Paused at %1:%2").arg(unit).arg(c.Line)));
    // Lines counted with an offset could still end on a nearby line with code, so the test also
    // requires that the breakpoint was not moved.
    EXPECT_FALSE(LogHas(QStringLiteral("Breakpoint moved %1").arg(unit))) << c.Unit;
  }
  EXPECT_EQ(Printed, QStringList({"x", "x"}));
}

}  // namespace
}  // namespace zt::test
