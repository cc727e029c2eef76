#pragma once

// The operations of expression steps that only the scan and the evaluator know of, numbered after
// the evaluator's own (kEvaluatorCodeCount), and the calls of host code that some of them make.
// Apart from ExpressionEvaluator.h, which the dispatch loop includes, so that the loop's own code
// does not move with them.
#include "engine/machine/ExpressionEvaluator.h"
#include "engine/machine/MachineHandlers.h"
#include "engine/machine/VirtualMachine.h"

#include <atomic>
#include <bit>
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
  // kExpressionStoredRead where no operation after it, up to the step's end or its next such
  // read, writes a register below it: the values below then stay in their registers, which still
  // hold them wherever the step gives way after the read, and are written to the stack only there
  // rather than before every call.
  kExpressionStoredReadKeepingBelow,
  // A comparison of the variable at Left (a local, a global) with a text constant of one
  // character ("c >= 'a'"), kExpressionTextLocal's, whose code unit Bits holds: the order of a
  // text beside one character is told by its first code unit and its length, with no call.
  kExpressionCharLocal,
  kExpressionCharGlobal,
  // The top := the function (a TNumberFunction) at Bits of the top, a Double: the call of a host
  // routine declared with DeclareNumberFunction and the push of its result ("Sqrt(x)"). Anything
  // but a Double, an Integer or an Int64 gives way.
  kExpressionNumberFunction,
  kExpressionAllCodeCount
};

// The calls a step makes of a stored object's members, which set up the machine's private state
// as a member call in the dispatch loop does (the machine names this its friend). Host code runs
// there, which may do anything, so a step that has called it never starts again from its first
// instruction: the values it holds below the call go first where the pushes one by one would have
// put them, and a step that cannot go on after the call leaves the machine as the instructions
// one by one would have left it right after the call, and goes on from there. Binding made sure
// that the stored value's instruction binds its object and the member's none, and a step runs only
// where its room keeps the slots the calls use inside the stack.
struct TExpressionHostCalls {
  // What nothing may wait on for a step to go on to the next (the machine's attention).
  static const std::atomic<bool>& AttentionOf(const TvxVirtualMachine& machine) {
    return machine.FAttention;
  }
  // Whether something waits between instructions, read in line (ExpressionHostCallsInLine.h).
  static bool AttentionInLine(const TvxVirtualMachine& machine);
  // The read `read` (kExpressionStoredRead) with the stack top the step was given at `top` and
  // r[0] to r[depth - 1] written from there: the result as a register, the machine's stack top
  // back at `top`. Empty where the step must leave the rest to the instructions one by one (a
  // result that is no plain number or Boolean, a call that changed the flow or after which
  // something waits between instructions): the machine's stack top and next instruction are then
  // where the call left them.
  static TExpressionValue Read(TvxVirtualMachine& machine, const TExpressionOperation& read,
                               const TExpressionValue* r, int top);
  // The setter `write` (kExpressionStoredWrite) given `value` in the slot at `top` (the step's
  // stack top, where it stays): false where the call changed the flow or something waits between
  // instructions, the machine's next instruction then where the call left it.
  static bool Write(TvxVirtualMachine& machine, const TExpressionOperation& write,
                    TExpressionValue value, int top);
  // Read and Write where the stored object is the one the last call found, held as the stored
  // value itself, the slots the call uses lie below the high-water mark and those below it hold
  // no text: the common way of a loop over one object's members, in line in the evaluator, so
  // that a call costs no frame and no passing of its operands besides the host routine's own.
  // Anything else takes Read and Write, out of line, before anything has changed.
  // With `kKeepingBelow` (kExpressionStoredReadKeepingBelow) the values below are written only
  // where the read leaves the rest to the instructions one by one.
  template <bool kKeepingBelow>
  static TExpressionValue ReadInLine(TvxVirtualMachine& machine, const TExpressionOperation& read,
                                     const TExpressionValue* r, int top);
  static bool WriteInLine(TvxVirtualMachine& machine, const TExpressionOperation& write,
                          TExpressionValue value, int top);
  // Read and Write of a late-bound member (kExpressionLateRead, kExpressionLateWrite) that
  // `read`'s instruction, the push of the object's variable, begins, where ReadLateField and
  // WriteLateField did not take it.
  static TExpressionValue ReadLate(TvxVirtualMachine& machine, const TExpressionOperation& read,
                                   const TExpressionValue* r, int top);
  static bool WriteLate(TvxVirtualMachine& machine, const TExpressionOperation& write,
                        TExpressionValue value, int top);
  // The common way of those in a loop over many objects' fields, in line in the evaluator, which
  // knows where the step's variables lie (`locals`, `globals`) and that the variable lies inside
  // the stack: the field of the object met last, holding a number, read where it lies with
  // nothing written (Empty where ReadLate must take the read), or written where it owns nothing
  // (false, with nothing done, where WriteLate must). They ask nothing of the machine, which the
  // evaluator then need not keep at hand for them.
  static TExpressionValue ReadLateField(const TExpressionOperation& read, const char* locals,
                                        const char* globals);
  static bool WriteLateField(const TExpressionOperation& write, TExpressionValue value,
                             const char* locals, const char* globals);
  // The same out of line, for the evaluator of the steps whose chains reach no late-bound member,
  // which keeps its registers for the rest: the step's variables lie in `machine`'s stack.
  static TExpressionValue ReadLateFieldCalled(const TvxVirtualMachine& machine,
                                              const TExpressionOperation& read);
  static bool WriteLateFieldCalled(const TvxVirtualMachine& machine,
                                   const TExpressionOperation& write, TExpressionValue value);
  // Whether the read `read` (kExpressionStoredRead or kExpressionLateRead) that ran in this pass
  // of its step called its member: a step that gives way after it goes on from the push of its
  // result. A late-bound read that found a field changed nothing the instructions would not
  // read the same again.
  static bool CalledAt(const TExpressionOperation& read);
  // Leaves the machine's stack top at `top`: a step that gives way after a read goes on at the
  // read's push of its result, with the values below as the read wrote them.
  static void GiveWayAt(TvxVirtualMachine& machine, int top) { machine.FStackTop = top; }
  // The values that the read `read` (kExpressionStoredReadKeepingBelow) kept in the registers
  // `r`, written where the pushes one by one would have put them, from `top` on, over slots of
  // any kind: where the step gives way after the read. Out of line.
  static void WriteKeptBelow(TvxVirtualMachine& machine, const TExpressionOperation& read,
                             const TExpressionValue* r, int top);

 private:
  // The instruction of the stored value that ReadInLine or WriteInLine begins with, and the
  // member's call two after it ("call s; push output; call m").
  static const TSimplifiedCode& StoredInstruction(const TExpressionOperation& operation) {
    return *std::bit_cast<const TSimplifiedCode*>(operation.Bits);
  }
  static TSimplifiedCode& MemberOfStored(const TSimplifiedCode& stored) {
    return const_cast<TSimplifiedCode&>((&stored)[2]);
  }
  // Whether the object that `stored` hands out is the one the last call found, held as the
  // stored value itself: the instance the call then takes by its pointer alone.
  static bool HoldsFoundInstance(const TvxVirtualMachine& machine, const TSimplifiedCode& stored);
  // Enters `member` of the object that `stored` hands out, as EnterStoredMemberCall does, with
  // its result slot at `output` and its arguments from `input`.
  static void Enter(TvxVirtualMachine& machine, const TSimplifiedCode& stored,
                    TSimplifiedCode& member, int output, int input);
  // Runs the member entered, as the instruction before `after`: whether the step may go on.
  static bool RunEntered(TvxVirtualMachine& machine, TSimplifiedCode& member);
  // The rarer ways, out of line: slots past the high-water mark set up, an instance other than
  // the one the last call found (another object, a reference to it, a freed one) taken as any
  // member call takes it.
  static void RaiseHighWater(TvxVirtualMachine& machine, int end);
  static void TakeInstance(TvxVirtualMachine& machine, const Variant& object);
  // The value "push v" pushes, v the variable of a late-bound access "push v; call m".
  static const Variant& PushedValue(TvxVirtualMachine& machine, const TSimplifiedCode& push);
  // The slot of the field that the late-bound access `member` reaches in the object `object`
  // names, where the site found a field of the same class before; nullptr where the call's way
  // must reach the member.
  static Variant* KnownField(TvxVirtualMachine& machine, const Variant& object,
                             TSimplifiedCode& member);
  // The same for the object met last, as a variable that holds it itself names it, told in line
  // (the step's variables lie from `locals` and `globals`); nullptr where anything else must be
  // asked.
  static Variant* LastObjectField(const TExpressionOperation& access, const char* locals,
                                  const char* globals);
  // "push v; call m" as the dispatch loop runs them, the value pushed at `at`, the stack top
  // below it: true where the call left the flow alone and nothing waits between instructions.
  static bool CallLate(TvxVirtualMachine& machine, const Variant& object, TSimplifiedCode& member,
                       int at);
  // The values a step holds below the read `read`, written where the pushes one by one would
  // have put them before its call or the push of its result.
  static void SpillBelowRead(TvxVirtualMachine& machine, const TExpressionOperation& read,
                             const TExpressionValue* r, int top);
  // The rest of ReadLate and WriteLate where no field was found, the call as the instructions
  // make it, out of line, so that the read or write of a field keeps fewer registers.
  static TExpressionValue ReadLateByCall(TvxVirtualMachine& machine,
                                         const TExpressionOperation& read,
                                         const TExpressionValue* r, int top, const Variant& object);
  static bool WriteLateByCall(TvxVirtualMachine& machine, const Variant& object,
                              TSimplifiedCode& member, TExpressionValue value, int top);
  // The property of a host object that the late-bound access `member` reaches in `object`, where
  // that is the object the last call found, held as itself, and the site found the property for
  // it before; nullptr where the access takes the call's way.
  static const TvxProperty* KnownHostProperty(TvxVirtualMachine& machine, const Variant& object,
                                              TSimplifiedCode& member);
  // The same where the site knows nothing of the object yet: the member found by name, as the
  // access would find it, and kept for the site (also when it is none a step calls itself).
  static const TvxProperty* FindHostProperty(TvxVirtualMachine& machine, TSimplifiedCode& member);
  // The getter or setter of `property` called on the object the last call found as "push v; call
  // m" would call it through the late-bound access, `object` pushed at `at`; as CallLate.
  static bool CallHostProperty(TvxVirtualMachine& machine, const Variant& object,
                               const TvxProperty& property, TSimplifiedCode& member, int at);
  // A field found that holds no number (a text, an object): it lies in the result slot as the
  // getter returns it, and the instructions go on with the push of it. Empty.
  static TExpressionValue LeaveFieldToPush(TvxVirtualMachine& machine,
                                           const TExpressionOperation& read,
                                           const TExpressionValue* r, int top,
                                           const Variant& value);
};

}  // namespace zt
