/*
 * Runs one small program in three script languages under the debugger and checks breakpoints,
 * stepping, pause state and watches. While the script is paused, the machine's wait loop calls the
 * fixture's hook, which logs the paused line and the amount of output so far, then runs one queued
 * command or, with none left, resumes the script. A test therefore sets its breaks and queues its
 * commands first, starts the run, and compares the logs once the run has returned. A second
 * fixture reuses all this for programs with nested protected blocks.
 */
#include "engine/codestream/CodeStream.h"
#include "engine/compiler/Script.h"
#include "engine/debugger/Breakpoints.h"
#include "engine/debugger/DebugWatches.h"
#include "engine/machine/VirtualMachine.h"
#include "engine/scripter/Scripter.h"
#include "engine/values/EngineErrors.h"
#include "engine/values/ScriptValues.h"
#include "languages/LanguageFactory.h"
#include "platform/rtl/Exception.h"
#include "platform/rtl/TMemoryStream.h"

#include <gtest/gtest.h>

#include <deque>
#include <functional>

namespace zt {
namespace {

// A machine whose wait while paused hands control to the host's debug hook on every pass, as a
// debugger front end does; the fixture's hook resumes the script once it has nothing more to do,
// so a paused test never blocks.
class TWaitingMachine : public TvxVirtualMachine {
 public:
  using TvxVirtualMachine::TvxVirtualMachine;
  // The single hook comes once on entering the wait, then the debug hook repeats until
  // PauseWaitOver holds. The loop has no other way out, so some hook has to change the machine's
  // state.
  void WaitWhilePaused() override {
    DoSingleDebugHook();
    while (!PauseWaitOver()) DoDebugHook();
  }
};

// The same program in the three languages, on the same lines: a one-line function, a procedure with
// a local, and a main block that calls the procedure three times.
struct TProgram {
  // Serves both as the name given to CreateLanguageUnit and as the suffix of the test's name, so
  // it has to stay alphanumeric.
  const char* Language;
  QStringList Lines;
};

// The constants below name lines of this text for the three programs together: a line moved here
// has to move in the other two as well.
const TProgram kPascal{"pascal",
                       {"function Twice(v); begin Result := v * 2; end;",  // 1
                        "procedure Work(a);",                              // 2
                        "var x;",                                          // 3
                        "begin",                                           // 4
                        "  x := a * 2;",                                   // 5
                        "  Print(x);",                                     // 6
                        "end;",                                            // 7
                        "var g;",                                          // 8
                        "begin",                                           // 9
                        "  g := 7; Work(1);",                              // 10
                        "  Work(2);",                                      // 11
                        "  Work(3);",                                      // 12
                        "  Print(100);",                                   // 13
                        "end."}};

const TProgram kVxo{"vxo",
                    {"function Twice(v) { Result = v * 2; }",  // 1
                     "void Work(a)",                           // 2
                     "var x;",                                 // 3
                     "{",                                      // 4
                     "  x = a * 2;",                           // 5
                     "  Print(x);",                            // 6
                     "}",                                      // 7
                     "var g;",                                 // 8
                     "{",                                      // 9
                     "  g = 7; Work(1);",                      // 10
                     "  Work(2);",                             // 11
                     "  Work(3);",                             // 12
                     "  Print(100);",                          // 13
                     "}"}};

const TProgram kBasic{"basic",
                      {"function Twice(v) Twice = v * 2 end function",  // 1
                       "sub Work(a)",                                   // 2
                       "  dim x",                                       // 3
                       "  ' twice a",                                   // 4
                       "  x = a * 2",                                   // 5
                       "  Print(x)",                                    // 6
                       "end sub",                                       // 7
                       "dim g",                                         // 8
                       "' main",                                        // 9
                       "g = 7 : Work(1)",                               // 10
                       "Work(2)",                                       // 11
                       "Work(3)",                                       // 12
                       "Print(100)"}};

// Line numbers count from 1, while Lines is indexed from 0; hence the "- 1" where a test replaces
// a line.
constexpr int kFunctionLine = 1;
constexpr int kProcedureHeaderLine = 2;
// Declares x and nothing else; a test relies on no instruction belonging to this line.
constexpr int kLocalsLine = 3;
constexpr int kAssignLine = 5;
constexpr int kPrintLine = 6;
// Holds two statements, the assignment to g and the call, so a step smaller than a line does not
// leave it at once.
constexpr int kCallLine = 10;
constexpr int kSecondCallLine = 11;
constexpr int kLastPrintLine = 13;

// Work prints twice its argument, so 1, 2 and 3 give 2, 4 and 6; the last line adds 100.
const QStringList kFullOutput{"2", "4", "6", "100"};

// Holds a scripter with one unit in the tested language, the logs of its runs and the queue of
// debugger commands. The logs grow from run to run, so a test that runs the script again either
// clears them or expects the results of both runs.
class DebuggerTest : public ::testing::TestWithParam<TProgram> {
 protected:
  DebuggerTest() {
    const TvxMachineClass saved = DefaultVirtualMachineClass;
    // The machine factory is a global, so it is replaced just while the scripter is built and then
    // put back for whatever else creates machines in this process.
    DefaultVirtualMachineClass = [](IvxMachineUnit* unit) -> std::unique_ptr<TvxVirtualMachine> {
      return std::make_unique<TWaitingMachine>(unit);
    };
    Scripter = std::make_unique<TvxCustomScripter>();
    DefaultVirtualMachineClass = saved;
    Scripter->DefineMethod(QStringLiteral("Print"), 1, TvxTypeKind::tkNone, nullptr,
                           TMachineProc::Of<&DebuggerTest::Print>(this));
    Scripter->OnDebugHook = [this](TObject*) { Hook(); };
    Scripter->OnBreakpointStop = [this](TObject*) { ++BreakpointStops; };
    Unit = Scripter->AddScript(
        CreateLanguageUnit(QString::fromLatin1(GetParam().Language), Scripter.get()));
    // The scripter's debug commands work on the current unit; with none set, DebugTraceInto raises
    // an error.
    Scripter->SetCurrentScript(Unit);
    Unit->SetSourceCode(GetParam().Lines);
  }

  TvxVirtualMachine& Machine() { return *Unit->VirtualMachine(); }

  // Binds the code right after compiling, so that a test can look up instructions and take code
  // images before the run. Binding takes installed breaks out of the machine: a break made with
  // DebugToggleBreakLine has to follow this call, while one in Unit->Breaks() may come before it.
  void Compile() {
    Unit->Compile();
    Machine().SolveAbsoluteAddressing();
  }

  void Run() { Scripter->Execute(); }

  // Queues a command for the next pass of the wait loop.
  void Then(std::function<void()> command) { Commands.push_back(std::move(command)); }
  // Queues a command that repeats until the paused line is no longer `line`.
  void RepeatWhileOnLine(int line, std::function<void()> command) {
    // The line is read right after the command returns. A repeat goes to the back of the queue,
    // behind the commands that already wait there.
    Then([this, line, command] {
      command();
      if (Scripter->DebugExecutionLine() == line) RepeatWhileOnLine(line, command);
    });
  }

  // The parts of an instruction that are compared to tell whether a break left its mark. Pointer
  // and Next are compared as addresses, so an image is meant for the same compiled code, not for
  // comparing across a recompile.
  struct TInstructionImage {
    TInstruction OpCode;
    void* Pointer;
    TSimplifiedCode* Next;
    TMachineProc::TCode Proc;
    std::int32_t DebugInfo;
    bool operator==(const TInstructionImage&) const = default;
  };
  // Copies the values, so an image taken before a break keeps the unpatched state while the unit's
  // code changes in place.
  std::vector<TInstructionImage> CodeImage() {
    std::vector<TInstructionImage> image;
    TCodeList& code = Unit->Code();
    for (int i = 0; i < code.Count(); ++i)
      image.push_back(
          {code[i].OpCode, code[i].vPointer, code[i].Next, code[i].vProc.Code, code[i].vDebugInfo});
    return image;
  }

  // Built in the constructor's body and not as a plain member, because the machine factory has to
  // be replaced first.
  std::unique_ptr<TvxCustomScripter> Scripter;
  TvxScript* Unit = nullptr;
  QStringList Printed;
  // The paused line at every pass of the wait loop, and how much had been printed then.
  QList<int> PausedLines;
  QList<qsizetype> PrintedAtPause;
  // Counts OnBreakpointStop events. A run-to break pauses without one, and a single stop can take
  // several passes of the wait loop, so this may be lower than the size of PausedLines.
  int BreakpointStops = 0;
  // Taken from the front, one for a pass. Commands left over when a run ends stay queued and would
  // act in the next run.
  std::deque<std::function<void()>> Commands;

 private:
  void Print(TvxVirtualMachine* machine) { Printed << VariantToString(machine->GetInputArg(0)); }
  // Logs before it acts, so a pass leaves its entry even when the command moves or ends the
  // script. With no commands queued it just resumes, so three hits of a break give three entries
  // and the run still finishes.
  void Hook() {
    PausedLines << Scripter->DebugExecutionLine();
    PrintedAtPause << Printed.size();
    // Far more passes than any test needs: a runaway debugger loop ends the script instead.
    if (Commands.empty() || PausedLines.size() > 500) {
      Scripter->SetPaused(false);
      return;
    }
    // Taken off the queue before it runs: the command may push more commands or bring the script
    // back into this hook, and that inner pass has to find the next command, not this one again.
    std::function<void()> command = std::move(Commands.front());
    Commands.pop_front();
    command();
  }
};

INSTANTIATE_TEST_SUITE_P(Languages, DebuggerTest, ::testing::Values(kPascal, kVxo, kBasic),
                         [](const auto& info) { return std::string(info.param.Language); });

// ---- breakpoints -----------------------------------------------------------------------------

TEST_P(DebuggerTest, LineBreakSetBeforeCompilingStopsEveryTimeItsLineRuns) {
  // There is no code to patch yet: the unit keeps the line number, and the machine gets its break
  // from it later.
  Unit->Breaks().ToggleBreak(kPrintLine);
  Compile();
  Run();
  EXPECT_EQ(Printed, kFullOutput);
  EXPECT_EQ(BreakpointStops, 3);
  EXPECT_EQ(PausedLines, QList<int>({kPrintLine, kPrintLine, kPrintLine}));
  // A stop comes before its line runs: at the first one Work(1) has not printed, hence 0, 1, 2 and
  // not 1, 2, 3.
  EXPECT_EQ(PrintedAtPause, QList<qsizetype>({0, 1, 2}));
  ASSERT_EQ(Machine().BreakPoints().Count(), 1);
  EXPECT_EQ(Machine().BreakPoints().Items(0)->PassCount, 3);
  EXPECT_EQ(Machine().BreakPoints().BreakPointByLine(kPrintLine), Machine().BreakPoints().Items(0));
}

TEST_P(DebuggerTest, LineBreakSurvivesRecompilationUntilTheBreaksAreCleared) {
  Unit->Breaks().Add()->SetLine(kPrintLine);
  Compile();
  Run();
  Compile();
  Run();
  // Two runs with three stops each; the recompile in between must neither lose the break nor
  // double it.
  EXPECT_EQ(BreakpointStops, 6);
  EXPECT_EQ(Printed, kFullOutput + kFullOutput);
  Unit->Breaks().Clear();
  // Read before the next run, so clearing the unit's list has to reach the machine at once.
  EXPECT_EQ(Machine().BreakPoints().Count(), 0);
  Run();
  EXPECT_EQ(BreakpointStops, 6);
}

TEST_P(DebuggerTest, ARunStartedWhilePausedLeavesTheBreakWhereTheMachineWaits) {
  Unit->Breaks().ToggleBreak(kPrintLine);
  Compile();
  QStringList nested;
  // Twice does not touch the line with the break. What matters is what its end does to the outer
  // run, which still waits on a patched instruction.
  Then([&] {
    nested << VariantToString(Scripter->ExecuteSubroutine(QStringLiteral("Twice"), Variant(5)));
  });
  Run();
  EXPECT_EQ(nested, QStringList{"10"});
  // The first stop takes two passes, one for the nested call and one to resume, but counts as one
  // stop. A break lost with the nested run would give 1 here.
  EXPECT_EQ(BreakpointStops, 3);
  EXPECT_EQ(Printed, kFullOutput);
  EXPECT_EQ(Machine().BreakPoints().Items(0)->PassCount, 3);
}

TEST_P(DebuggerTest, BindingTheCodeAgainTakesThePatchesOutAndLineBreaksComeBack) {
  Compile();
  const std::vector<TInstructionImage> before = CodeImage();
  // One break of each kind: the unit remembers the print line, while the assignment line is known
  // to the machine alone.
  Unit->Breaks().ToggleBreak(kPrintLine);
  Scripter->DebugToggleBreakLine(kAssignLine);
  EXPECT_EQ(Machine().BreakPoints().Count(), 2);
  Machine().SolveAbsoluteAddressing();
  EXPECT_EQ(Machine().BreakPoints().Count(), 0);
  EXPECT_TRUE(CodeImage() == before);
  Run();
  // The run brings back the break that the unit remembers; the assignment line no longer stops.
  EXPECT_EQ(PausedLines, QList<int>({kPrintLine, kPrintLine, kPrintLine}));
  EXPECT_EQ(Printed, kFullOutput);
}

TEST_P(DebuggerTest, LinesWithoutCodeAndRoutineHeadersOnTheirOwnLineGetNoBreak) {
  Compile();
  const std::vector<TInstructionImage> before = CodeImage();
  Unit->Breaks().ToggleBreak(kLocalsLine);
  // The entry point is the routine's prepare instruction, and on a header line of its own there is
  // no later instruction to take the break. False does not tell a refusal from a break newly set,
  // so the count below decides.
  EXPECT_FALSE(Scripter->DebugToggleBreakPoint(Scripter->EntryPoint(QStringLiteral("Work"))));
  // The result is the instruction found for the line, given back even though no break was set on
  // it.
  EXPECT_EQ(Scripter->DebugToggleBreakLine(kProcedureHeaderLine),
            Scripter->EntryPoint(QStringLiteral("Work")));
  EXPECT_EQ(Machine().BreakPoints().Count(), 0);
  EXPECT_TRUE(CodeImage() == before);
  Run();
  EXPECT_EQ(BreakpointStops, 0);
  EXPECT_EQ(Printed, kFullOutput);
}

TEST_P(DebuggerTest, BreakOnAOneLineRoutineLandsAfterItsPrepareInstruction) {
  QStringList lines = GetParam().Lines;
  // A Basic statement ends with its line; the other two languages need the semicolon.
  lines[kLastPrintLine - 1] = QStringLiteral("  Print(Twice(21))") +
                              (GetParam().Language == QStringLiteral("basic") ? "" : ";");
  Unit->SetSourceCode(lines);
  Compile();
  TSimplifiedCode* prepare = Scripter->EntryPoint(QStringLiteral("Twice"));
  EXPECT_FALSE(Scripter->DebugToggleBreakPoint(prepare));
  ASSERT_EQ(Machine().BreakPoints().Count(), 1);
  EXPECT_EQ(Machine().BreakPoints().Items(0)->BreakInstruction(), prepare->Next);
  EXPECT_EQ(prepare->OpCode, inPrepare);
  Run();
  EXPECT_EQ(PausedLines, QList<int>{kFunctionLine});
  EXPECT_EQ(Printed.last(), "42");
}

TEST_P(DebuggerTest, TogglingABreakpointTwiceRestoresTheCodeExactly) {
  Compile();
  const std::vector<TInstructionImage> before = CodeImage();
  TSimplifiedCode* instruction = Scripter->InstructionByLine(kAssignLine);
  ASSERT_NE(instruction, nullptr);
  EXPECT_FALSE(Scripter->DebugToggleBreakPoint(instruction));
  // A break is a patch in place: the opcode gives way to inBreakPoint until the break is taken
  // off.
  EXPECT_EQ(instruction->OpCode, inBreakPoint);
  // True means that the toggle removed a break.
  EXPECT_TRUE(Scripter->DebugToggleBreakPoint(instruction));
  EXPECT_TRUE(CodeImage() == before);
  EXPECT_EQ(Machine().BreakPoints().Count(), 0);
  Run();
  EXPECT_EQ(Printed, kFullOutput);
}

TEST_P(DebuggerTest, CodeSavedWithBreakpointsInstalledCarriesTheOriginalInstructions) {
  Compile();
  TMemoryStream clean;
  WriteCompiledCode(*Unit, clean);
  TSimplifiedCode* instruction = Scripter->InstructionByLine(kAssignLine);
  ASSERT_NE(instruction, nullptr);
  Scripter->DebugToggleBreakPoint(instruction);
  // A second, temporary break on the same instruction: the writer has to find the original opcode
  // beneath both.
  Machine().BreakPoints().InsertTempBreak(instruction);
  TMemoryStream patched;
  WriteCompiledCode(*Unit, patched);
  // Compared byte for byte, so nothing about a break may reach the saved code.
  EXPECT_EQ(QByteArray(patched.Memory(), patched.Size()), QByteArray(clean.Memory(), clean.Size()));
}

TEST_P(DebuggerTest, RemovingTheBreakpointWhilePausedThereRunsTheInstructionOnce) {
  Compile();
  Scripter->DebugToggleBreakLine(kPrintLine);
  // The machine waits at an instruction whose patch disappears under it. Resuming has to run that
  // instruction once: skipping it would lose the "2", repeating it would print it twice.
  Then([this] {
    EXPECT_TRUE(Scripter->DebugToggleBreakPoint(Scripter->InstructionByLine(kPrintLine)));
  });
  Run();
  // The break is gone before Work(2) and Work(3), so just the first call stops.
  EXPECT_EQ(BreakpointStops, 1);
  EXPECT_EQ(Printed, kFullOutput);
}

TEST_P(DebuggerTest, ReinstallingTheBreakpointWhilePausedThereStillRunsEachInstructionOnce) {
  Compile();
  Scripter->DebugToggleBreakLine(kPrintLine);
  // The first toggle removes the break and the second sets a new one on the instruction where the
  // machine waits. That new break must not make the machine run or skip the print differently.
  Then([this] {
    Scripter->DebugToggleBreakLine(kPrintLine);
    Scripter->DebugToggleBreakLine(kPrintLine);
  });
  Run();
  EXPECT_EQ(Printed, kFullOutput);
  EXPECT_EQ(Machine().BreakPoints().Count(), 1);
}

TEST_P(DebuggerTest, RunToLineStopsOnceAndRemovesItsBreak) {
  // Leaves out the explicit binding of Compile(), so the command is tried on a unit that has just
  // been compiled.
  Unit->Compile();
  // Starts the script by itself and returns after its end, because the hook resumes it at the
  // stop.
  Scripter->DebugRunToLine(kLastPrintLine);
  EXPECT_EQ(PausedLines, QList<int>{kLastPrintLine});
  EXPECT_EQ(PrintedAtPause, QList<qsizetype>{3});
  EXPECT_EQ(Printed, kFullOutput);
  // The run-to break belongs to neither list afterwards; the unit must not remember it, or the
  // next run would stop again.
  EXPECT_EQ(Unit->Breaks().Count(), 0);
  EXPECT_EQ(Machine().BreakPoints().Count(), 0);
  Run();
  EXPECT_EQ(PausedLines.size(), 1);
}

TEST_P(DebuggerTest, RunToPointStopsOnceAtThatInstruction) {
  Compile();
  Scripter->DebugRunToPoint(Scripter->InstructionByLine(kPrintLine));
  // The line runs three times but pauses once, since the break goes away at its first hit.
  EXPECT_EQ(PausedLines, QList<int>{kPrintLine});
  EXPECT_EQ(Printed, kFullOutput);
  EXPECT_EQ(Machine().BreakPoints().Count(), 0);
  // A stop at a run-to break is no breakpoint stop, so the event stays silent.
  EXPECT_EQ(BreakpointStops, 0);
}

TEST_P(DebuggerTest, RunToLineWhilePausedGoesOnToThatLine) {
  Compile();
  Scripter->DebugToggleBreakLine(kAssignLine);
  Then([this] {
    // Without this, Work(2) and Work(3) would stop at the assignment before the last line is
    // reached.
    Scripter->DebugToggleBreakLine(kAssignLine);
    Scripter->DebugRunToLine(kLastPrintLine);
  });
  Run();
  EXPECT_EQ(PausedLines, QList<int>({kAssignLine, kLastPrintLine}));
  EXPECT_EQ(Printed, kFullOutput);
}

// ---- stepping ----------------------------------------------------------------------------------

TEST_P(DebuggerTest, TraceIntoEntersTheCalledRoutineAndStepOverRunsItToItsEnd) {
  struct TCase {
    const char* Name;
    // A pointer to the scripter's command, so that one test body serves the different kinds of
    // step.
    void (TvxCustomScripter::*Step)();
    int LineAfterCall;
    qsizetype PrintedAfterCall;
  };
  for (const TCase& c :
       {TCase{"trace into", &TvxCustomScripter::DebugTraceInto, kAssignLine, 0},
        TCase{"step over", &TvxCustomScripter::DebugStepOver, kSecondCallLine, 1}}) {
    SCOPED_TRACE(c.Name);
    Printed.clear();
    PausedLines.clear();
    PrintedAtPause.clear();
    Compile();
    Scripter->DebugToggleBreakLine(kCallLine);
    // The first pass removes the break, so from there on the pauses come from stepping alone.
    Then([this] { Scripter->DebugToggleBreakLine(kCallLine); });
    // These commands may stop again on the same line, which holds an assignment as well as the
    // call, so they repeat until the line changes.
    RepeatWhileOnLine(kCallLine, [this, &c] { (Scripter.get()->*c.Step)(); });
    Run();
    EXPECT_EQ(Printed, kFullOutput);
    // One pass for the toggle, one for the first step and at least one at the line reached.
    ASSERT_GE(PausedLines.size(), 3);
    EXPECT_EQ(PausedLines.last(), c.LineAfterCall);
    EXPECT_EQ(PrintedAtPause.last(), c.PrintedAfterCall);
  }
}

TEST_P(DebuggerTest, LineStepsStopWhereTheRowChangesAtTheirDepth) {
  struct TCase {
    const char* Name;
    void (TvxCustomScripter::*Step)();
    int From;
    QList<int> Lines;
  };
  const TCase cases[] = {
      {"trace into line from the call",
       &TvxCustomScripter::DebugTraceIntoLine,
       kCallLine,
       {kCallLine, kAssignLine}},
      {"step over line from the call",
       &TvxCustomScripter::DebugStepOverLine,
       kCallLine,
       {kCallLine, kSecondCallLine}},
      {"step over line inside the routine",
       &TvxCustomScripter::DebugStepOverLine,
       kAssignLine,
       {kAssignLine, kPrintLine}},
      {"run until return",
       &TvxCustomScripter::DebugRunUntilReturn,
       kAssignLine,
       {kAssignLine, kSecondCallLine}},
  };
  for (const TCase& c : cases) {
    SCOPED_TRACE(c.Name);
    Printed.clear();
    PausedLines.clear();
    Compile();
    Scripter->DebugToggleBreakLine(c.From);
    // Removing the break and stepping share one pass, so the second logged line is where the step
    // ended.
    Then([this, &c] {
      Scripter->DebugToggleBreakLine(c.From);
      (Scripter.get()->*c.Step)();
    });
    Run();
    // The first entry is the break and the second the end of the step; later pauses are not
    // compared.
    EXPECT_EQ(PausedLines.mid(0, 2), c.Lines);
    EXPECT_EQ(Printed, kFullOutput);
  }
}

TEST_P(DebuggerTest, HaltWhilePausedEndsTheRun) {
  Compile();
  Scripter->DebugToggleBreakLine(kPrintLine);
  // Given at the first stop, before the print has run, so the output stays empty. The pause has to
  // end together with the run.
  Then([this] { Scripter->Halt(); });
  Run();
  EXPECT_TRUE(Printed.isEmpty());
  EXPECT_FALSE(Scripter->Running());
  EXPECT_FALSE(Scripter->Paused());
}

TEST_P(DebuggerTest, AnErrorInASteppedInstructionEndsTheRunWithItsPosition) {
  QStringList lines = GetParam().Lines;
  lines[kSecondCallLine - 1] = QStringLiteral("  Work(1 div 0)") +
                               (GetParam().Language == QStringLiteral("basic") ? "" : ";");
  Unit->SetSourceCode(lines);
  Compile();
  Scripter->DebugToggleBreakLine(kSecondCallLine);
  // More steps than it takes to reach the division: with an empty queue the hook would resume, and
  // the error would come outside a step.
  for (int i = 0; i < 20; ++i) Then([this] { Scripter->DebugStepOver(); });
  try {
    Run();
    FAIL() << "no error";
  } catch (const EvxScripterRuntime& e) {
    EXPECT_TRUE(e.Message().contains(QStringLiteral("Source position: %1,").arg(kSecondCallLine)))
        << e.Message().toStdString();
  }
  // Work(1) was done before the error; Work(2) and the lines after it never run.
  EXPECT_EQ(Printed, QStringList{"2"});
  EXPECT_FALSE(Scripter->Running());
  EXPECT_FALSE(Scripter->Paused());
}

TEST_P(DebuggerTest, BreakpointsOnOneInstructionGoInEitherOrder) {
  for (const bool normalFirst : {true, false}) {
    SCOPED_TRACE(normalFirst ? "normal break removed first" : "run-to break reached first");
    Printed.clear();
    PausedLines.clear();
    BreakpointStops = 0;
    Compile();
    const std::vector<TInstructionImage> before = CodeImage();
    TSimplifiedCode* instruction = Scripter->InstructionByLine(kPrintLine);
    Scripter->DebugToggleBreakPoint(instruction);
    if (normalFirst) {
      // A run-to break on top of the normal one, then the normal one goes while the other stays.
      Machine().BreakPoints().InsertTempBreak(instruction);
      // The first item is the normal break, set before the temporary one. Deleting it must leave
      // the instruction patched for the break that stays.
      Machine().BreakPoints().Delete(Machine().BreakPoints().Items(0));
      Run();
      // What is left is a run-to break: one pause, without the breakpoint event.
      EXPECT_EQ(BreakpointStops, 0);
      EXPECT_EQ(PausedLines, QList<int>{kPrintLine});
    } else {
      Scripter->DebugRunToPoint(instruction);
      // In the first call the two breaks pause one after the other on the same instruction; the
      // normal one then stops the second and third calls. That makes four pauses but three
      // breakpoint stops.
      EXPECT_EQ(PausedLines, QList<int>({kPrintLine, kPrintLine, kPrintLine, kPrintLine}));
      EXPECT_EQ(BreakpointStops, 3);
      // The run-to break has removed itself; this takes the normal one off, so both paths end with
      // untouched code.
      Scripter->DebugToggleBreakPoint(instruction);
    }
    EXPECT_EQ(Printed, kFullOutput);
    EXPECT_EQ(Machine().BreakPoints().Count(), 0);
    EXPECT_TRUE(CodeImage() == before);
  }
}

// Text run inside the paused routine may declare variables of its own outside every routine;
// they live above the paused frame, never in the slots of the frames below it.
TEST_P(DebuggerTest, TextDeclaringVariablesOfItsOwnLeavesTheFramesBelowAlone) {
  const QString language = QString::fromLatin1(GetParam().Language);
  QStringList lines = GetParam().Lines;
  // Prints g at the end, so a write into the main block's slots would show as something other than
  // 7.
  lines[kLastPrintLine - 1] = QStringLiteral("  Print(g)") + (language == "basic" ? "" : ";");
  Unit->SetSourceCode(lines);
  Compile();
  Scripter->DebugToggleBreakLine(kPrintLine);
  // Assigns to x and reads a, both of the paused routine, next to its own t and u.
  const QString text = language == "pascal"
                           ? "var t, u;\nbegin\n  t := 5; u := 6; x := t + u + a;\nend."
                       : language == "vxo" ? "var t, u;\n{\n  t = 5; u = 6; x = t + u + a;\n}"
                                           : "dim t, u\nt = 5 : u = 6 : x = t + u + a";
  Then([&] { Scripter->InProcessExecute(text); });
  Run();
  // At the first stop a is 1, so x becomes 5 + 6 + 1 = 12 and replaces the "2". The later calls
  // run without the text and print 4 and 6 as usual.
  EXPECT_EQ(Printed, QStringList({"12", "4", "6", "7"}));
}

TEST_P(DebuggerTest, WatchInTheMainBlockSeesItsVariables) {
  Compile();
  Scripter->DebugToggleBreakLine(kLastPrintLine);
  TvxDebugWatch* watch = Machine().DebugWatches().Add();
  watch->SetExpression(QStringLiteral("g + Twice(3)"));
  Then([&] {
    EXPECT_EQ(Scripter->DebugExecutionLine(), kLastPrintLine);
    watch->FullEvaluate();
  });
  Run();
  EXPECT_EQ(watch->WatchStatus, wsEvaluated);
  // g is 7 and Twice(3) is 6.
  EXPECT_EQ(VariantToString(watch->LastResult()), "13");
  EXPECT_EQ(Printed, kFullOutput);
  // Once the run is over there is no current line, which reads as -1.
  EXPECT_EQ(Scripter->DebugExecutionLine(), -1);
}

// ---- pause state -------------------------------------------------------------------------------

TEST_P(DebuggerTest, MachinePauseReachesEveryUnitAndFiresItsOwnEventOnly) {
  TvxScript* other = Scripter->AddScript(
      CreateLanguageUnit(QString::fromLatin1(GetParam().Language), Scripter.get()));
  int ownEvents = 0, otherEvents = 0, singleHooks = 0;
  Scripter->OnPauseChanged() = [&](TvxVirtualMachine*) { ++ownEvents; };
  other->VirtualMachine()->OnPauseChanged = [&](TvxVirtualMachine*) { ++otherEvents; };
  Scripter->OnSingleDebugHook = [&](TObject*) { ++singleHooks; };
  // Set on one machine, the pause reaches the other unit's machine too, but the event comes from
  // the machine it was set on.
  Machine().SetPaused(true);
  EXPECT_TRUE(Scripter->Paused());
  EXPECT_TRUE(other->VirtualMachine()->Paused());
  EXPECT_EQ(ownEvents, 1);
  EXPECT_EQ(otherEvents, 0);
  // Nothing runs: no single-step hook.
  EXPECT_EQ(singleHooks, 0);
  // Lifted through the scripter this time: the machine's flag clears without raising its event, so
  // the count stays at 1.
  Scripter->SetPaused(false);
  EXPECT_FALSE(Machine().Paused());
  EXPECT_EQ(ownEvents, 1);
}

TEST_P(DebuggerTest, ExecHookFiresAfterEveryInstructionWhileSet) {
  Compile();
  int hooks = 0;
  Scripter->OnExecHook() = [&](TvxVirtualMachine* machine) {
    EXPECT_EQ(machine, &Machine());
    // Switches itself off in the middle of the run; a count that stays at 5 shows that this takes
    // effect with the next instruction.
    if (++hooks == 5) Scripter->SetCallExecHookEvent(false);
  };
  Scripter->SetCallExecHookEvent(true);
  EXPECT_TRUE(Scripter->CallExecHookEvent());
  Run();
  EXPECT_EQ(hooks, 5);
  EXPECT_EQ(Printed, kFullOutput);
}

TEST_P(DebuggerTest, DebugCommandsWithoutCurrentUnitRaiseTheHostsError) {
  // Without a current unit there is no machine to step, and the command has to say so with an
  // exception.
  Scripter->SetCurrentScript(nullptr);
  try {
    Scripter->DebugTraceInto();
    FAIL() << "no error";
  } catch (const Exception& e) {
    EXPECT_EQ(e.Message(), "INTERNAL ERROR\r\nDefault script is not available");
  }
}

TEST_P(DebuggerTest, EntryPointOfAnUnknownRoutineIsARuntimeError) {
  Compile();
  try {
    Scripter->EntryPoint(QStringLiteral("Nowhere"));
    FAIL() << "no error";
  } catch (const Exception& e) {
    EXPECT_TRUE(e.Message().contains("Subroutine 'Nowhere' does not exist in script"))
        << e.Message().toStdString();
  }
  // Routine names are found regardless of case, in each of the three languages.
  EXPECT_EQ(Scripter->EntryPoint(QStringLiteral("WORK")), Scripter->EntryPoint("Work"));
}

// ---- watches -----------------------------------------------------------------------------------

TEST_P(DebuggerTest, MachineWatchesSeeThePausedRoutineAndCallItsUnitsRoutines) {
  struct TCase {
    const char* Expression;
    TWatchStatus Status;
    // Left empty and not compared for a watch that fails to compile.
    const char* Value;
  };
  // At the first stop a is 1 and x is 2, which gives 1 * 100 + 2 = 102 and Twice(2) + 1 = 5.
  const TCase cases[] = {
      {"x", wsEvaluated, "2"},
      {"a * 100 + x", wsEvaluated, "102"},
      {"Twice(x) + 1", wsEvaluated, "5"},
      // g is a local of the main block, out of sight of the paused routine.
      {"g", wsCompileError, ""},
      {"x +", wsCompileError, ""},
  };
  Compile();
  Scripter->DebugToggleBreakLine(kPrintLine);
  std::vector<TvxDebugWatch*> watches;
  for (const TCase& c : cases) {
    TvxDebugWatch* watch = Machine().DebugWatches().Add();
    watch->SetExpression(QString::fromLatin1(c.Expression));
    watches.push_back(watch);
  }
  Then([&] {
    for (std::size_t i = 0; i < watches.size(); ++i) {
      SCOPED_TRACE(cases[i].Expression);
      Machine().DebugWatches().Evaluate(watches[i]);
      EXPECT_EQ(watches[i]->WatchStatus, cases[i].Status);
      if (cases[i].Status == wsEvaluated) {
        EXPECT_EQ(VariantToString(watches[i]->LastResult()), cases[i].Value);
      }
    }
    // Ends the run at the first stop, before its print, so the output stays empty.
    Scripter->Halt();
  });
  Run();
  EXPECT_TRUE(Printed.isEmpty());
}

TEST_P(DebuggerTest, EvaluatingAWatchLeavesThePausedMachineAsItWas) {
  Compile();
  Scripter->DebugToggleBreakLine(kPrintLine);
  TvxDebugWatch* watch = Machine().DebugWatches().Add();
  watch->SetExpression(QStringLiteral("Twice(a) + x"));
  Then([&] {
    TvxVirtualMachine& m = Machine();
    // What resuming depends on is noted first: the stack bounds, the call depth, the instruction
    // pointers and the slots below the top. The watch calls a routine, so it could disturb them.
    const int top = m.StackTop(), base = m.StackBase(), level = m.DebugStackLevel();
    TSimplifiedCode* const next = m.NextInstruction();
    TSimplifiedCode* const current = m.CurrentInstruction();
    TSimplifiedCode* const prepare = m.PrepareInstruction();
    std::vector<Variant> stack;
    for (int i = 0; i < top; ++i) stack.push_back(m.Slot(i));
    watch->FullEvaluate();
    EXPECT_EQ(watch->WatchStatus, wsEvaluated);
    // Twice(1) is 2 and x is 2.
    EXPECT_EQ(VariantToString(watch->LastResult()), "4");
    EXPECT_EQ(m.StackTop(), top);
    EXPECT_EQ(m.StackBase(), base);
    EXPECT_EQ(m.DebugStackLevel(), level);
    EXPECT_EQ(m.NextInstruction(), next);
    EXPECT_EQ(m.CurrentInstruction(), current);
    EXPECT_EQ(m.PrepareInstruction(), prepare);
    EXPECT_TRUE(m.Paused());
    // Slots at or above the top are free for the evaluation and are not compared.
    for (int i = 0; i < top; ++i) {
      EXPECT_TRUE(m.Slot(i) == stack[static_cast<std::size_t>(i)]) << i;
    }
  });
  Run();
  EXPECT_EQ(Printed, kFullOutput);
}

TEST_P(DebuggerTest, MachineWatchReportsWhetherItsResultChanged) {
  Compile();
  Scripter->DebugToggleBreakLine(kPrintLine);
  TvxDebugWatch* watch = Machine().DebugWatches().Add();
  watch->SetExpression(QStringLiteral("a div 2"));
  QList<bool> changed;
  auto evaluate = [&] {
    Machine().DebugWatches().EvaluateAll();
    changed << watch->ResultChanged;
  };
  // a is 1, 2, 3 at the three stops: a div 2 is 0, 1, 1; the first value differs from Null.
  Then(evaluate);
  // Still the first stop, since the command before it did not resume: the same 0 comes out again
  // and counts as unchanged.
  Then([&] {
    evaluate();
    Scripter->SetPaused(false);
  });
  Then([&] {
    evaluate();
    Scripter->SetPaused(false);
  });
  Then(evaluate);
  Run();
  // Four results for three stops: Null to 0, 0 again, 0 to 1 when a is 2, and 1 again when a is 3.
  EXPECT_EQ(changed, QList<bool>({true, false, true, false}));
  EXPECT_EQ(Printed, kFullOutput);
}

TEST_P(DebuggerTest, WatchesOfAMachineThatDoesNotRun) {
  Compile();
  TvxDebugWatch* machineWatch = Machine().DebugWatches().Add();
  machineWatch->SetExpression(QStringLiteral("i"));
  Machine().DebugWatches().EvaluateAll();
  // The machine's own watch is compiled even without a run and fails, as the program declares no
  // i.
  EXPECT_EQ(machineWatch->WatchStatus, wsCompileError);

  TvxScripterWatch* hostWatch = Scripter->Watches().Add();
  hostWatch->SetExpression(QStringLiteral("i"));
  Scripter->Watches().EvaluateAll();
  // The scripter's watch reports that nothing runs before it comes to judging the expression.
  EXPECT_EQ(hostWatch->WatchStatus, wsProcessNotAvailable);
  hostWatch->Enabled = false;
  hostWatch->Evaluate();
  // Evaluating a disabled watch resets its status and does not keep the earlier result.
  EXPECT_EQ(hostWatch->WatchStatus, wsNotEvaluated);
}

TEST_P(DebuggerTest, HostWatchEvaluatesOnTheCurrentUnitsPausedMachine) {
  Compile();
  Scripter->DebugToggleBreakLine(kPrintLine);
  TvxScripterWatch* watch = Scripter->Watches().Add();
  watch->SetExpression(QStringLiteral("x * 10"));
  QStringList seen;
  // Handles one stop and resumes, so it is queued three times, once for each call of Work.
  auto evaluate = [&] {
    Scripter->Watches().EvaluateAll();
    seen << (watch->WatchStatus == wsEvaluated
                 ? VariantToString(watch->LastResult())
                 : QStringLiteral("status %1").arg(watch->WatchStatus));
    Scripter->SetPaused(false);
  };
  Then(evaluate);
  Then(evaluate);
  Then(evaluate);
  Run();
  // x is 2, 4 and 6 at the three stops.
  EXPECT_EQ(seen, QStringList({"20", "40", "60"}));
  EXPECT_EQ(Printed, kFullOutput);
}

TEST_P(DebuggerTest, WatchesOutliveRecompilationAndForgetUnitsFreedByOthers) {
  Compile();
  TvxDebugWatch* watch = Machine().DebugWatches().Add();
  // Lets the watch keep its compiled debug code between evaluations, the very thing that a
  // recompile of the unit makes stale.
  watch->AlwaysCompile = false;
  watch->SetExpression(QStringLiteral("Twice(x)"));
  Scripter->DebugToggleBreakLine(kPrintLine);
  Then([&] {
    Machine().DebugWatches().Evaluate(watch);
    Scripter->Halt();
  });
  Run();
  EXPECT_EQ(VariantToString(watch->LastResult()), "4");
  // After a recompile the old debug code must not run: the watch compiles again.
  Compile();
  // Set anew, because binding the recompiled code drops a break that the unit does not remember.
  Scripter->DebugToggleBreakLine(kPrintLine);
  Then([&] {
    Machine().DebugWatches().Evaluate(watch);
    Scripter->Halt();
  });
  Run();
  EXPECT_EQ(watch->WatchStatus, wsEvaluated);
  EXPECT_EQ(VariantToString(watch->LastResult()), "4");

  const int units = Scripter->ScriptCount();
  // The watch's debug code lives in a unit of the same scripter. When something else removes that
  // unit, the watch has to drop its pointer.
  Scripter->RemoveScript(watch->DebugScript());
  EXPECT_EQ(watch->DebugScript(), nullptr);
  EXPECT_EQ(Scripter->ScriptCount(), units - 1);
  Machine().DebugWatches().Delete(watch);
  // Deleting the watch must not remove a unit a second time, so the count stays where it was.
  EXPECT_EQ(Scripter->ScriptCount(), units - 1);
}

// Stepping through the ends of nested protected blocks and through an error that an except part
// takes.
class DebuggerTryBlockTest : public DebuggerTest {};

const TProgram kPascalTry{"pascal",
                          {"begin",                                        // 1
                           "  try",                                        // 2
                           "    try",                                      // 3
                           "      Print(1);",                              // 4
                           "    finally",                                  // 5
                           "      Print(2);",                              // 6
                           "    end;",                                     // 7
                           "    Print(3);",                                // 8
                           "  finally",                                    // 9
                           "    Print(4);",                                // 10
                           "  end;",                                       // 11
                           "  try Print(1 div 0); except Print(6); end;",  // 12
                           "  Print(5);",                                  // 13
                           "end."}};

// Here a closing brace ends a try block that has no opening one. The statements keep the line
// numbers of the Pascal program.
const TProgram kVxoTry{"vxo",
                       {"{",                                         // 1
                        "  try",                                     // 2
                        "    try",                                   // 3
                        "      Print(1);",                           // 4
                        "    finally",                               // 5
                        "      Print(2);",                           // 6
                        "    }",                                     // 7
                        "    Print(3);",                             // 8
                        "  finally",                                 // 9
                        "    Print(4);",                             // 10
                        "  }",                                       // 11
                        "  try Print(1 div 0); except Print(6); }",  // 12
                        "  Print(5);",                               // 13
                        "}"}};

INSTANTIATE_TEST_SUITE_P(Languages, DebuggerTryBlockTest, ::testing::Values(kPascalTry, kVxoTry),
                         [](const auto& info) { return std::string(info.param.Language); });

TEST_P(DebuggerTryBlockTest, StepsThroughTheEndsOfNestedBlocksKeepTheirOrder) {
  // By instruction over calls, by instruction into them and by line: the ends of the blocks have
  // to behave alike under the three.
  for (auto step : {&TvxCustomScripter::DebugStepOver, &TvxCustomScripter::DebugTraceInto,
                    &TvxCustomScripter::DebugStepOverLine}) {
    Printed.clear();
    PausedLines.clear();
    Compile();
    Scripter->DebugToggleBreakLine(4);
    Then([this] { Scripter->DebugToggleBreakLine(4); });
    // Steps given from the single-step hook too, which also comes when a wait is already over.
    Scripter->OnSingleDebugHook = [this](TObject*) {
      // Takes from the same queue as Hook, but leaves the command there when the script is no
      // longer paused, since a step given then would have no wait to end.
      if (!Scripter->Paused() || Commands.empty()) return;
      std::function<void()> command = std::move(Commands.front());
      Commands.pop_front();
      command();
    };
    // Meant to last through the program, so that the ends of the blocks are stepped and not just
    // run.
    for (int i = 0; i < 60; ++i) Then([this, step] { (Scripter.get()->*step)(); });
    Run();
    // Steps left over would otherwise act in the next round, ahead of the command that removes its
    // break.
    Commands.clear();
    // The inner finally prints 2 before 3, and the outer one prints 4 after it; a finally part run
    // twice or skipped would show here.
    EXPECT_EQ(Printed, QStringList({"1", "2", "3", "4", "6", "5"}));
  }
}

}  // namespace
}  // namespace zt
