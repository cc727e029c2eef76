#pragma once

// The evaluator of the machine's expression steps (see TExpressionStep): their operations over
// registers, run out of the dispatch loop, whose own registers are taken by its state.
#include "engine/machine/MachineHandlers.h"
#include "platform/rtl/Variant.h"

#include <atomic>
#include <cstdint>

namespace zt {

struct TSimplifiedCode;
class TvxVirtualMachine;

// A register of an expression step: the kind of a Variant that holds a plain number (Integer,
// Int64, Double) or a Boolean, and its payload as the Variant keeps it (a Double's bits in the
// integer slot, a Boolean's as 1 or 0). Empty stands for no value: an operation that gives way.
// No initializers: the step's registers are written before they are read, and clearing them at
// every step would cost more than the step's operations.
struct TExpressionValue {
  // A TVarType, kept in a whole word: in a field of its own width, each value made would be
  // merged into the word it shares with the padding, a load and a store more per operation.
  std::uint64_t Type;
  std::int64_t Bits;
};

// The registers a step runs on: one for each value it may leave (TExpressionStep::kMostDepth), and
// after them one whose Bits the caller sets to the index of the result slot of the last call,
// which a step that reads the result back finds there (an argument more would be passed on the
// stack).
inline constexpr int kResultSlotRegister = TExpressionStep::kMostDepth;
inline constexpr int kExpressionRegisters = kResultSlotRegister + 1;

// A register that holds a value a step moves as it is rather than computes with ("t := a[i]",
// "a[j] := a[i]", "a[j] := s", "x := y"): an element or a variable of any kind, which only a store
// takes. A plain number or Boolean, and an element an array keeps as a cell (a scalar of any
// kind, Empty and Null among them), is its kind with kExpressionMovedScalar added (so that a moved
// Empty is told from no value) and its payload. Anything else (a text, an array, an object
// reference, Null in a variable) is kExpressionMovedWhole with the address of the Variant where it
// lies, which stays where it is until the step's store: a step writes nothing before its end.
inline constexpr std::uint64_t kExpressionMovedScalar = std::uint64_t{1} << 16;
inline constexpr std::uint64_t kExpressionMovedWhole = std::uint64_t{1} << 17;

// The operation that linking the chains makes of a for loop's count (kExpressionCountUp,
// kExpressionCountDown, SkipTo 1 when it counts up) whose body is the test of a search: a step
// that compares the element, at a variable's index, of an array held in a variable with another
// variable ("if names[i] = name then"), moved as they are (kExpressionCompareMoved...), and whose
// way out when the test fails leads back to the count. The count runs that test itself, pass
// after pass, until the loop ends or the test holds, where it goes on as the test's step would; a
// test that gives way hands its step to the loop. It lies after the scan's operations
// (kExpressionCodeCount).
inline constexpr int kExpressionSearch = kExpressionCodeCount;
inline constexpr int kEvaluatorCodeCount = kExpressionCodeCount + 1;

// Where a step goes on once it has run; Done is false when it gave way.
struct TExpressionOutcome {
  TSimplifiedCode* Next = nullptr;
  bool Done = false;
};

// Runs the expression step that `c` begins, with the running frame at `frame` and the stack top at
// `top`: its operations and its end, a store, a branch or an element store. Nothing is written
// before every operation of a step has succeeded: a step that gives way leaves the instructions to
// run one by one from its first. A step that has ended goes straight on with the statement it
// leads to when an expression step runs that (TSimplifiedCode::Chain: one the instruction begins,
// or one kept beside a short step), while nothing waits between instructions in `machine` (its
// attention), so that a loop's statements run one after another in here; one of those that
// gives way leaves its instruction to the loop. No instruction where a try block's part begins or
// ends has a chained step, so the chain never passes where a loop that runs the part stops. Of a
// step whose values are pushed, `r` (kExpressionRegisters of them) holds the registers, and the
// step goes on at c's Continue. The steps that call a host object's members (ExpressionHostCalls.h)
// call them on `machine`, whose stack `stack` is.
TExpressionOutcome EvaluateExpression(const TSimplifiedCode& c, Variant* stack, int frame, int top,
                                      TExpressionValue* r, TvxVirtualMachine& machine);

// The same in the form that reads and writes the fields of script objects in line, for a step
// whose chain may reach a late-bound member (TExpressionStep::FieldsInLine); the plain form calls
// out of line for them, and its registers stay laid out for the other steps.
namespace fieldsinline {
TExpressionOutcome EvaluateExpression(const TSimplifiedCode& c, Variant* stack, int frame, int top,
                                      TExpressionValue* r, TvxVirtualMachine& machine);
}  // namespace fieldsinline

// A case's branch as the dispatch loop finds it (its own code, out of line), for a chain of steps
// that goes on with a case: nullptr where the loop's step would give way.
TSimplifiedCode* CaseBranchInChain(const TCaseTable& table, const Variant* stack, int frame,
                                   int top);

// Writes a register's value into a Variant, releasing what it held: SetInt64 releases, and the
// scalar written over it then gets the register's kind (a moved scalar's without its mark, which
// lies above the kind's bits).
inline void PutExpressionValue(Variant& out, TExpressionValue value) {
  out.SetInt64(value.Bits);
  out.ReplaceScalar(static_cast<TVarType>(value.Type), value.Bits);
}

}  // namespace zt
