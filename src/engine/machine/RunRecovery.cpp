// The way on of a routine's run after an error left the dispatch loop. Out of the dispatch
// loop's file: code added there changes how the compiler builds the loop for every program, and
// this runs only once an error has left it.
#include "engine/machine/RunRegisters.h"
#include "engine/machine/VirtualMachine.h"
#include "engine/values/EngineErrors.h"
#include "platform/rtl/Exception.h"

#include <exception>
#include <new>
#include <utility>

namespace zt {

namespace {

// A failed allocation inside an instruction (a script that builds a string or an array too big
// for the process) is reported as the script error "Out of memory", like any error of the
// instruction.
std::exception_ptr ErrorOfInstruction() {
  try {
    try {
      throw;
    } catch (const std::bad_alloc&) {
      throw EOutOfMemory(QStringLiteral("Out of memory"));
    }
  } catch (...) {
    return std::current_exception();
  }
}

}  // namespace

int TvxVirtualMachine::RecoverRun(int inlineBase, const TRunEnd& end) {
  std::exception_ptr error = ErrorOfInstruction();
  int grown = 0;
  auto leave = [&] {
    grown = end.Nested ? LeaveNestedRun(*end.Nested) : LeaveIdleRun(end.IdleStackTop);
  };
  // An error inside a call run inline is dealt with level by level, as nested loops would: the
  // innermost call reports it, gives its caller the registers back and hands the error (or the
  // one its report raised) on; a quiet report lets the caller go on as after a return.
  int dropAfterQuietReturn = -1;
  for (;;) {
    try {
      if (error) std::rethrow_exception(std::exchange(error, nullptr));
      if (dropAfterQuietReturn >= 0) Pop(std::exchange(dropAfterQuietReturn, -1));
      try {
        RunLoopOf<TLoopKind::Routine>(nullptr, nullptr, inlineBase);
      } catch (const std::bad_alloc&) {
        throw EOutOfMemory(QStringLiteral("Out of memory"));  // reported below like any error
      }
      break;
    } catch (const Exception& e) {
      if (FInlineCount > inlineBase) {
        bool quiet = false;
        try {
          quiet = ReportInstructionError(e);
        } catch (...) {
          error = std::current_exception();
        }
        // The arguments of the call that failed lie from its input base to its stack base.
        if (!error && quiet) dropAfterQuietReturn = FStackBase - FInputBase;
        LeaveInlineCallAfterError();
        if (!error && !quiet) error = std::current_exception();
        continue;
      }
      bool quiet = false;
      try {
        quiet = ReportInstructionError(e);
      } catch (...) {
        leave();
        throw;
      }
      leave();
      if (quiet) return grown;
      throw;
    } catch (...) {
      while (FInlineCount > inlineBase) LeaveInlineCallAfterError();
      leave();
      throw;
    }
  }
  leave();
  return grown;
}

}  // namespace zt
