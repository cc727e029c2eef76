#pragma once

// The registers of a routine's run: how a run sets them up for the routine and gives them back
// at its end, whether it began inside another run (a nested loop) or on an idle machine. Inline:
// every call of a script routine from outside the dispatch loop passes through here.
#include "engine/machine/VirtualMachine.h"

namespace zt {

// The registers of a routine's run, FCurrentInstruction its prepare, with `argCount` arguments
// on the stack top.
[[gnu::always_inline]] inline void TvxVirtualMachine::EnterRoutineRun(int argCount) {
  FInputBase = FStackTop - argCount;
  FInputOffset = 0;
  ++FDebugStackLevel;
  FStackBase = FStackTop;
  FNextInstruction = FCurrentInstruction;
}

// The end of an idle machine's run: the run that began at the top level ends there, with no next
// instruction and no routine's frame prepared. The number of values the routine left above the
// stack top the run began at.
[[gnu::always_inline]] inline int TvxVirtualMachine::LeaveIdleRun(int savedTop) {
  const int grown = FStackTop - savedTop;
  --FDebugStackLevel;
  if (!FHalted) FNextInstruction = nullptr;
  FStackTop = savedTop;
  FPrepareInstruction = nullptr;
  return grown;
}

// The end of a nested run: the caller's registers back as they were at the run's start. The
// number of values the routine left above the caller's stack top.
[[gnu::always_inline]] inline int TvxVirtualMachine::LeaveNestedRun(const TSavedRegisters& saved) {
  const int grown = FStackTop - saved.StackTop;
  --FDebugStackLevel;
  if (!FHalted) FNextInstruction = saved.NextInstruction;
  FStackTop = saved.StackTop;
  FStackBase = saved.StackBase;
  FInputBase = saved.InputBase;
  FOutputBase = saved.OutputBase;
  FInputOffset = saved.InputOffset;
  FPrepareInstruction = saved.PrepareInstruction;
  FCurrentInputArgBase = saved.CurrentInputArgBase;
  FCurrentArrayIndexBase = saved.CurrentArrayIndexBase;
  return grown;
}

}  // namespace zt
