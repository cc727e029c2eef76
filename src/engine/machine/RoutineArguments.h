#pragma once

// How a run started from outside the machine's loop lays out a routine's arguments and takes its
// result: a host's run of a routine by name and a script's call of a script object's method do it
// alike. Inline, because such a call of a small method costs little more than this.
#include "engine/machine/RunRegisters.h"
#include "engine/machine/VirtualMachine.h"
#include "platform/rtl/VariantArray.h"

#include <utility>
#include <vector>

namespace zt {

// A routine finds its arguments below its frame by the count it declares, so a caller's
// arguments are made that many. One that gives fewer (an event that passes only its sender to a
// routine of three parameters) would leave it reading, and writing, the caller's slots there:
// the missing ones are Null. One that gives more (a mouse event's five values to a routine of the
// sender alone) would have it read the last ones: the extra ones are left out, so that its
// parameters take the leading ones in order.
[[gnu::always_inline]] inline int TvxVirtualMachine::MakeRoomForArguments(int given, int declared) {
  const int argCount = declared < 0 ? given : declared;
  // Room for all of them at once, rather than a step of the high-water mark for each.
  if (FStackTop + argCount > FHighWater) {
    if (FStackTop + argCount > kStackSize) RaiseStackOverflow();
    RaiseHighWater(FStackTop + argCount);
  }
  return argCount;
}

// The loop is called from here, in the frame of the method call, rather than through a function
// of its own: the way on after an error, which needs a frame of its own, is taken only when an
// error left the loop.
[[gnu::always_inline]] inline int TvxVirtualMachine::RunIdleRoutine(int argCount) {
  const TNesting nesting(*this);
  const int savedTop = FStackTop;
  EnterRoutineRun(argCount);
  const int inlineBase = FInlineCount;
  try {
    RunLoopOf<TLoopKind::Routine>(nullptr, nullptr, inlineBase);
  } catch (...) {
    return RecoverRun(inlineBase, TRunEnd{nullptr, savedTop});
  }
  return LeaveIdleRun(savedTop);
}

[[gnu::always_inline]] inline void TvxVirtualMachine::RunWithArguments(int taken, int argCount,
                                                                       bool resultMoves,
                                                                       Variant& result, bool idle) {
  for (int i = taken; i < argCount; ++i) FProcStack[FStackTop++].SetNull();
  const int locals = FCurrentInstruction->vInteger;
  int left = (idle ? RunIdleRoutine(argCount) : RunInstructions(argCount)) - locals;
  // A halted run stops between any two instructions, with the values of an unfinished
  // statement still on the stack: they are no result of the routine.
  if (FHalted) left = 0;
  const int base = FStackTop + locals;
  if (left == 1) {
    Variant& slot = SlotAt(base);
    if (resultMoves && !slot.IsRef())
      result = std::move(slot);
    else
      result = slot.Deref();
  } else if (left > 1) {
    std::vector<Variant> values;
    for (int i = 0; i < left; ++i) values.push_back(SlotAt(base + i));
    result = VarArrayOf(values);
  }
  Pop(argCount);
}

}  // namespace zt
