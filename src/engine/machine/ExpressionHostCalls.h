#pragma once

// The operations of expression steps that only the scan and the evaluator know of, numbered after
// the evaluator's own (kEvaluatorCodeCount), and the calls of host code that some of them make,
// which the machine publishes. Apart from ExpressionEvaluator.h, which the dispatch loop includes,
// so that the loop's own code does not move with them.
#include "engine/machine/ExpressionEvaluator.h"
#include "engine/machine/MachineHandlers.h"

#include <cstdint>

namespace zt {

// The operations that come after the operators' forms: those only the scan and the evaluator
// know of.
enum TExpressionLateCode : std::uint16_t {
  // "-x" of the top: a Double's sign changed, an Integer's or an Int64's negation of the same
  // kind, as the general operator gives them; the least Integer and Int64 (which it widens) and
  // anything else give way.
  kExpressionNegate = kEvaluatorCodeCount,
  // A member of a stored object (an object the host registered by name) called on it from a step,
  // as "call s; push output; call m" would call it, s's instruction at Bits, m and the push of
  // its result the two instructions after m's push output (binding checks that the list keeps
  // them there): the read of a member without arguments, its result the top (Register the depth
  // it lies at), and a property's setter as the end of a step of one value, which it takes.
  kExpressionStoredRead,
  kExpressionStoredWrite,
  // A member of the object a variable holds reached late-bound, as "push v; call m" would reach
  // it, v's push at Bits and the push of a read's result after m (binding checks that the list
  // keeps them there): a read without arguments and a setter, as above. A field of a script
  // object that the site found before is read or written where it lies, without a call.
  kExpressionLateRead,
  kExpressionLateWrite,
  kExpressionAllCodeCount
};

class TvxVirtualMachine;

// The calls a step makes of a stored object's members, which only the machine may make: it
// publishes them as the first machine is made (ExpressionHostCalls), with where a machine's
// `attention`, which every step is given, lies in it. Host code runs there, which may do anything,
// so a step that has called it never starts again from its first instruction: the values it holds
// below the call go first where the pushes one by one would have put them, and a step that cannot
// go on after the call leaves the machine as the instructions one by one would have left it right
// after the call, and goes on from there.
struct TExpressionHostCalls {
  // Where a machine's `attention` lies in it: its address less the machine's.
  std::uintptr_t AttentionOffset = 0;
  // The read that `stored` begins, with the stack top the step was given at `top` and values[0]
  // to values[depth - 1] written from there: the result as a register, the machine's stack top
  // back at `top`. Empty where the step must leave the rest to the instructions one by one (a
  // result that is no plain number or Boolean, a call that changed the flow or after which
  // something waits between instructions): the machine's stack top and next instruction are then
  // where the call left them.
  TExpressionValue (*Read)(TvxVirtualMachine& machine, const TSimplifiedCode& stored,
                           const TExpressionValue* values, int top, int depth) = nullptr;
  // The setter that `stored` begins, given `value` in the slot at `top` (the step's stack top,
  // where it stays): false where the call changed the flow or something waits between
  // instructions, the machine's next instruction then where the call left it.
  bool (*Write)(TvxVirtualMachine& machine, const TSimplifiedCode& stored, TExpressionValue value,
                int top) = nullptr;
  // Leaves the machine's stack top at `top`: a step that gives way after a read goes on at the
  // read's push of its result, with the values below as the read wrote them.
  void (*GiveWayAt)(TvxVirtualMachine& machine, int top) = nullptr;
  // Read and Write of a late-bound member that `push`, the push of the object's variable, begins.
  TExpressionValue (*ReadLate)(TvxVirtualMachine& machine, const TSimplifiedCode& push,
                               const TExpressionValue* values, int top, int depth) = nullptr;
  bool (*WriteLate)(TvxVirtualMachine& machine, const TSimplifiedCode& push, TExpressionValue value,
                    int top) = nullptr;
};
extern const TExpressionHostCalls* ExpressionHostCalls;

}  // namespace zt
