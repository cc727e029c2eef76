// The machine's debug commands: stepping, running to a point or a line, breakpoints. They are
// given while the machine waits paused (from the host's debug hooks), on the same thread.
#include "engine/compiler/Script.h"
#include "engine/debugger/Breakpoints.h"
#include "engine/machine/VirtualMachine.h"
#include "engine/values/ScripterServices.h"

#include <climits>

namespace zt {

bool TvxVirtualMachine::PauseWaitOver() const {
  return !FPaused || !FNextInstruction || FNextInstruction == FStopInstruction;
}

void TvxVirtualMachine::DoDebugHook() {
  if (FScripter) FScripter->DoDebugHook();
}

void TvxVirtualMachine::DoSingleDebugHook() {
  if (FScripter) FScripter->DoSingleDebugHook(this);
}

// The instruction runs inside a run loop of its own at the nesting depth of the paused one; the
// check after each instruction ends that loop once the instruction is done at this depth, so
// routines it calls run (and may pause) in their own loops as usual. Steps nest: a step taken
// while a stepped call waits paused inside the callee ends before the outer one.
void TvxVirtualMachine::StepOneInstruction() {
  // The instruction that ends the block being run belongs to the loop outside it: the block's
  // loop must end first, and the machine, still paused, stops again after it.
  if (FNextInstruction == FStopInstruction) return;
  TSimplifiedCode* const stepped = FNextInstruction;
  struct TOuterStep {
    TvxVirtualMachine& M;
    int Depth = M.FStepDepth;
    TSimplifiedCode* Resume = M.FStepResume;
    ~TOuterStep() {
      M.FStepDepth = Depth;
      M.FStepResume = Resume;
      M.UpdateAttention();
    }
  } outer{*this};
  FStepDepth = NestingDepth();
  FStepResume = nullptr;
  UpdateAttention();
  RunLoop(nullptr, nullptr);
  if (!FHalted) FNextInstruction = FStepResume;
  FCurrentInstruction = stepped;
}

void TvxVirtualMachine::DebugTraceInto() {
  if (FPaused) {
    if (FNextInstruction)
      StepOneInstruction();
    else
      SetPausedFlag(false);
  }
  DoSingleDebugHook();
}

void TvxVirtualMachine::DebugStepOver() {
  if (FPaused) {
    SetPausedFlag(false);
    if (FNextInstruction) {
      StepOneInstruction();
      if (!FHalted) SetPausedFlag(true);
    }
  }
  DoSingleDebugHook();
}

void TvxVirtualMachine::ArmLineStepping(int maxPauseStackLevel) {
  if (FPaused) {
    FAutoPause = true;
    FAutoPauseCurLine = DebugExecutionLine();
    FMaxPauseStackLevel = maxPauseStackLevel;
    SetPausedFlag(false);
  }
  DoSingleDebugHook();
}

void TvxVirtualMachine::DebugTraceIntoLine() {
  ArmLineStepping(INT_MAX);
}

void TvxVirtualMachine::DebugStepOverLine() {
  ArmLineStepping(DebugStackLevel());
}

void TvxVirtualMachine::DebugRunUntilReturn() {
  ArmLineStepping(DebugStackLevel() - 1);
}

TvxScriptBreakPoints& TvxVirtualMachine::BreakPoints() {
  if (!FBreakPoints) FBreakPoints = std::make_unique<TvxScriptBreakPoints>(this);
  return *FBreakPoints;
}

void TvxVirtualMachine::DebugRunToPoint(TSimplifiedCode* instruction) {
  BreakPoints().InsertTempBreak(instruction);
  SetPaused(false);
  if (!FRunning) SetRunning(true);
  DoSingleDebugHook();
}

void TvxVirtualMachine::DebugRunToLine(int line) {
  if (FScript) FScript->Breaks().AddAutoDestroy(line);
  SetPaused(false);
  if (!FRunning) SetRunning(true);
  DoSingleDebugHook();
}

bool TvxVirtualMachine::DebugToggleBreakPoint(TSimplifiedCode* instruction) {
  if (!instruction) return false;
  if (BreakPoints().RemoveBreakPoint(instruction)) return true;
  FBreakPoints->InsertNormalBreak(instruction);
  return false;
}

TSimplifiedCode* TvxVirtualMachine::DebugToggleBreakLine(int line) {
  TSimplifiedCode* instruction = InstructionByLine(line);
  DebugToggleBreakPoint(instruction);
  return instruction;
}

}  // namespace zt
