#include "engine/machine/ExpressionHostCalls.h"

#include "engine/machine/HostCallEntry.h"
#include "engine/machine/ScriptFieldSites.h"
#include "engine/machine/SimplifiedCode.h"

#include <bit>

namespace zt {

namespace {

// The instruction of the stored value that a read or a setter of a step begins with: the member's
// call lies two after it ("call s; push output; call m").
const TSimplifiedCode& StoredOf(const TExpressionOperation& operation) {
  return *std::bit_cast<const TSimplifiedCode*>(operation.Bits);
}

TSimplifiedCode& MemberAfter(const TSimplifiedCode& stored) {
  return const_cast<TSimplifiedCode&>((&stored)[2]);
}

// A plain number or Boolean as a step's register takes it; Empty for anything else.
[[gnu::always_inline]] inline TExpressionValue PlainValue(const Variant& value) {
  const TVarType type = value.VType();
  const std::int64_t payload = value.AsInt64Unchecked();
  if (type == varDouble || type == varInteger || (type == varInt64 && value.ObjectSerial() == 0))
      [[likely]]
    return {type, payload};
  if (type != varBoolean) return {};
  return {varBoolean, payload != 0 ? 1 : 0};
}

// The values a step holds below a call, written where the pushes one by one would have put
// them, over slots of any kind.
[[gnu::noinline]] void WriteBelow(Variant* below, const TExpressionValue* r, int depth) {
  for (int i = 0; i < depth; ++i) PutExpressionValue(below[i], r[i]);
}

// WriteBelow where the slots hold numbers, Empty or Null (what a step leaves there), which own
// nothing to release: with no call in it, the loop keeps its values in the registers a call
// may change, and the read around it fewer of those a call keeps. False, with the slots before
// the first other one written, where WriteBelow must write them.
[[gnu::always_inline]] inline bool WriteBelowOverNumbers(Variant* below, const TExpressionValue* r,
                                                         int depth) {
  for (int i = 0; i < depth; ++i) {
    if (below[i].VType() >= varOleStr) [[unlikely]]
      return false;
    below[i].ReplaceScalar(static_cast<TVarType>(r[i].Type), r[i].Bits);
  }
  return true;
}

}  // namespace

[[gnu::noinline, gnu::cold]] void TExpressionHostCalls::RaiseHighWater(TvxVirtualMachine& machine,
                                                                       int end) {
  machine.RaiseHighWater(end);
}

[[gnu::noinline, gnu::cold]] void TExpressionHostCalls::TakeInstance(TvxVirtualMachine& machine,
                                                                     const Variant& object) {
  machine.TakeInstanceFrom(object);
}

[[gnu::always_inline]] inline void TExpressionHostCalls::Enter(TvxVirtualMachine& machine,
                                                               const TSimplifiedCode& stored,
                                                               TSimplifiedCode& member, int output,
                                                               int input) {
  machine.FCurrentInstruction = &member;
  machine.FCurrentClass = nullptr;
  machine.FOutputBase = output;
  machine.FCurrentArrayIndexBase = output + 1;
  const Variant& object = static_cast<const TvxProperty*>(stored.vProc.Data)->Value;
  // The object the last call found, held as the stored value itself, needs only its pointer;
  // anything else (the same object held otherwise, another object) is taken as any instance
  // is, out of line, so that the common way keeps no copy of a value in its frame.
  if (machine.CachedInstance(object) && machine.FInstanceCache.HeldAsCurrent) [[likely]]
    machine.FCurrentObject = machine.FInstanceCache.Object;
  else
    TakeInstance(machine, object);
  // Apart from its neighbour above, which the compiler would otherwise join to it through a
  // vector register.
  machine.FCurrentInputArgBase = input;
}

[[gnu::always_inline]] inline bool TExpressionHostCalls::RunEntered(TvxVirtualMachine& machine,
                                                                    TSimplifiedCode& member) {
  machine.FNextInstruction = member.Next;
  member.vProc(&machine);
  // The member's own instruction after it, which binding set and no call changes, read again
  // rather than kept across the call.
  return machine.FNextInstruction == member.Next &&
         !machine.FAttention.load(std::memory_order_relaxed);
}

TExpressionValue TExpressionHostCalls::Read(TvxVirtualMachine& machine,
                                            const TExpressionOperation& read,
                                            const TExpressionValue* r, int top) {
  if (top + read.Register >= machine.FHighWater) [[unlikely]]
    RaiseHighWater(machine, top + read.Register + 1);
  if (!WriteBelowOverNumbers(&machine.FProcStack[top], r, read.Register)) [[unlikely]]
    WriteBelow(&machine.FProcStack[top], r, read.Register);
  // What the call of WriteBelow passes is read again after it, rather than kept across it.
  const TSimplifiedCode& stored = StoredOf(read);
  const int at = top + read.Register;
  Variant& result = machine.FProcStack[at];
  TSimplifiedCode& member = MemberAfter(stored);
  machine.FStackTop = at;
  Enter(machine, stored, member, at, at + 1);
  result.SetNull();
  if (!RunEntered(machine, member)) return {};
  const TVarType type = result.VType();
  const std::int64_t payload = result.AsInt64Unchecked();
  if (type == varDouble || type == varInteger || (type == varInt64 && result.ObjectSerial() == 0))
      [[likely]] {
    machine.FStackTop = top;
    return {type, payload};
  }
  if (type != varBoolean) return {};
  machine.FStackTop = top;
  return {varBoolean, payload != 0 ? 1 : 0};
}

bool TExpressionHostCalls::Write(TvxVirtualMachine& machine, const TExpressionOperation& write,
                                 TExpressionValue value, int top) {
  const TSimplifiedCode& stored = StoredOf(write);
  // The value lies below the object, which the call takes off: the stack top stays.
  const int at = top + 1;
  if (at >= machine.FHighWater) [[unlikely]]
    RaiseHighWater(machine, at + 1);
  if (!WriteBelowOverNumbers(&machine.FProcStack[top], &value, 1)) [[unlikely]]
    WriteBelow(&machine.FProcStack[top], &value, 1);
  machine.FStackTop = top;
  Enter(machine, stored, MemberAfter(stored), at, top);
  return RunEntered(machine, MemberAfter(stored));
}

[[gnu::always_inline]] inline const Variant& TExpressionHostCalls::PushedValue(
    TvxVirtualMachine& machine, const TSimplifiedCode& push) {
  return (push.OpCode == inPushGlobalVar ? machine.SlotAt(push.vInteger)
                                         : machine.Local(push.vInteger))
      .Deref();
}

// The member named by the instruction's own name, bound to no object of its own. An object other
// than the one the last call found is taken as the call would take it (where a lost one is an
// error of that instruction) at a site that found a field before; what names none takes the
// call's way.
[[gnu::always_inline]] inline Variant* TExpressionHostCalls::KnownField(TvxVirtualMachine& machine,
                                                                        const Variant& object,
                                                                        TSimplifiedCode& member) {
  if (member.vPointer || !machine.FTempCurrentPropertyName.isEmpty()) return nullptr;
  if (!machine.CachedInstance(object)) {
    if (!object.IsInt64() || object.AsInt64Unchecked() == 0 || !IsKnownScriptFieldSite(member))
      return nullptr;
    machine.FCurrentInstruction = &member;
    TakeInstance(machine, object);
    if (!machine.CachedInstance(object)) return nullptr;
  }
  if (!machine.FInstanceCache.Object) return nullptr;
  return KnownScriptFieldSlot(member, machine.FInstanceCache.Object);
}

[[gnu::always_inline]] inline bool TExpressionHostCalls::CallLate(TvxVirtualMachine& machine,
                                                                  const Variant& object,
                                                                  TSimplifiedCode& member, int at) {
  machine.FProcStack[at] = object;
  machine.FStackTop = at + 1;
  machine.FCurrentInstruction = &member;
  TSimplifiedCode* const after = member.Next;
  machine.FNextInstruction = after;
  machine.DoCallProc(member);
  return machine.FNextInstruction == after && !machine.FAttention.load(std::memory_order_relaxed);
}

[[gnu::noinline]] TExpressionValue TExpressionHostCalls::ReadLateByCall(TvxVirtualMachine& machine,
                                                                        const Variant& object,
                                                                        TSimplifiedCode& member,
                                                                        int top, int at) {
  if (!CallLate(machine, object, member, at) || machine.FStackTop != at ||
      machine.FOutputBase != at + 1)
    return {};
  const TExpressionValue plain = PlainValue(machine.FProcStack[at + 1]);
  if (plain.Type != varEmpty) machine.FStackTop = top;
  return plain;
}

[[gnu::noinline, gnu::cold]] void TExpressionHostCalls::LeaveFieldToPush(TvxVirtualMachine& machine,
                                                                         const Variant& value,
                                                                         TSimplifiedCode& member,
                                                                         int at) {
  machine.FProcStack[at + 1] = value;
  machine.FStackTop = at;
  machine.FCurrentInstruction = &member;
  machine.FNextInstruction = member.Next;
}

// "push v; call m; push output", a late-bound read of a variable's object ("p.X"): a field of a
// script object found before is read where it lies, anything else called as the instructions
// would call it. Either way the values below and the result lie where the instructions one by
// one would have left them, for a step that gives way after the read.
TExpressionValue TExpressionHostCalls::ReadLate(TvxVirtualMachine& machine,
                                                const TExpressionOperation& read,
                                                const TExpressionValue* r, int top) {
  const TSimplifiedCode& push = StoredOf(read);
  const int depth = read.Register;
  // The object is pushed at `at` and the call's result goes to the slot above it.
  const int at = top + depth;
  if (at + 1 >= machine.FHighWater) [[unlikely]]
    RaiseHighWater(machine, at + 2);
  for (int i = 0; i < depth; ++i) PutExpressionValue(machine.FProcStack[top + i], r[i]);
  TSimplifiedCode& member = const_cast<TSimplifiedCode&>((&push)[1]);
  const Variant& object = PushedValue(machine, push);
  const Variant* const field = KnownField(machine, object, member);
  if (!field) return ReadLateByCall(machine, object, member, top, at);
  const Variant& value = field->Deref();
  const TExpressionValue plain = PlainValue(value);
  machine.FOutputBase = at + 1;
  if (plain.Type == varEmpty) [[unlikely]] {
    LeaveFieldToPush(machine, value, member, at);
    return {};
  }
  PutExpressionValue(machine.FProcStack[at + 1], {value.VType(), value.AsInt64Unchecked()});
  machine.FStackTop = top;
  return plain;
}

[[gnu::noinline]] bool TExpressionHostCalls::WriteLateByCall(TvxVirtualMachine& machine,
                                                             const Variant& object,
                                                             TSimplifiedCode& member,
                                                             TExpressionValue value, int top) {
  // The value, the object above it and the setter's result slot above that.
  const int at = top + 2;
  if (at >= machine.FHighWater) [[unlikely]]
    RaiseHighWater(machine, at + 1);
  PutExpressionValue(machine.FProcStack[top], value);
  return CallLate(machine, object, member, top + 1) && machine.FStackTop == top;
}

// "push v; call m" with m a setter reached late-bound ("p.X := ..."), given `value` in the slot
// at `top`, as Write makes it.
bool TExpressionHostCalls::WriteLate(TvxVirtualMachine& machine, const TExpressionOperation& write,
                                     TExpressionValue value, int top) {
  const TSimplifiedCode& push = StoredOf(write);
  TSimplifiedCode& member = const_cast<TSimplifiedCode&>((&push)[1]);
  const Variant& object = PushedValue(machine, push);
  Variant* const field = KnownField(machine, object, member);
  if (!field) [[unlikely]]
    return WriteLateByCall(machine, object, member, value, top);
  PutExpressionValue(*field, value);
  return true;
}

}  // namespace zt
