#pragma once

// The common way of a step's read and setter of a stored object's member, in line in the
// evaluator, which alone includes this: a loop over one object's members ("Point.X := Point.X +
// Point.VX * dt") calls the same object's routines again and again, and a call out of line to
// set up the host call cost more than the machine's registers it sets. So too the field of the
// script object met last reached late-bound ("p.X := p.X + p.VX * dt"), read or written where
// it lies.
#include "engine/machine/ExpressionHostCalls.h"
#include "engine/machine/HostCallEntry.h"
#include "engine/machine/ScriptFieldSites.h"
#include "engine/values/ClassRegistry.h"
#include "platform/rtl/LiveObjectRemovals.h"

#include <type_traits>

namespace zt {

// The late-bound read of an expression step that made a call last on this thread, rather than
// finding a field where it lies: a step that gives way after it goes on from it (CalledAt). The
// read marks it after its call, which may run other steps, and a read that finds a field clears
// its own mark, so that a read that called in an earlier pass of its step is not taken for one
// that called in this pass.
inline thread_local constinit const TExpressionOperation* GLateReadCalled = nullptr;

// A plain number or Boolean as a step's register takes it; Empty for anything else.
[[gnu::always_inline]] inline TExpressionValue PlainStepValue(const Variant& value) {
  const TVarType type = value.VType();
  const std::int64_t payload = value.AsInt64Unchecked();
  if (type == varDouble || type == varInteger || (type == varInt64 && value.ObjectSerial() == 0))
      [[likely]]
    return {type, payload};
  if (type != varBoolean) return {};
  return {varBoolean, payload != 0 ? 1 : 0};
}

[[gnu::always_inline]] inline bool TExpressionHostCalls::HoldsFoundInstance(
    const TvxVirtualMachine& machine, const TSimplifiedCode& stored) {
  const Variant& object = static_cast<const TvxProperty*>(stored.vProc.Data)->Value;
  return machine.FInstanceCache.HeldAsCurrent && machine.CachedInstance(object);
}

// The flag is read with the compiler's own load, which is always in line: in a function as large
// as the evaluator, the compiler leaves std::atomic<bool>::load out of line, a call at each read.
// The flag is the atomic's first member, so that the two share their address.
[[gnu::always_inline]] inline bool TExpressionHostCalls::AttentionInLine(
    const TvxVirtualMachine& machine) {
  using TFlag = decltype(machine.FAttention);
  static_assert(std::is_standard_layout_v<TFlag> && sizeof(TFlag) == sizeof(bool) &&
                TFlag::is_always_lock_free);
  return __atomic_load_n(reinterpret_cast<const bool*>(&machine.FAttention), __ATOMIC_RELAXED);
}

[[gnu::always_inline]] inline bool TExpressionHostCalls::RunEntered(TvxVirtualMachine& machine,
                                                                    TSimplifiedCode& member) {
  machine.FNextInstruction = member.Next;
  member.vProc(&machine);
  // The member's own instruction after it, which binding set and no call changes, read again
  // rather than kept across the call.
  return machine.FNextInstruction == member.Next && !AttentionInLine(machine);
}

template <bool kKeepingBelow>
[[gnu::always_inline]] inline TExpressionValue TExpressionHostCalls::ReadInLine(
    TvxVirtualMachine& machine, const TExpressionOperation& read, const TExpressionValue* r,
    int top) {
  const TSimplifiedCode& stored = StoredInstruction(read);
  const int depth = read.Register;
  const int at = top + depth;
  Variant* const below = &machine.FProcStack[top];
  // The values below the call go where the pushes one by one would have put them, over slots
  // that own nothing (what a step leaves there), unless the read keeps them in their registers.
  bool plain = at < machine.FHighWater && HoldsFoundInstance(machine, stored);
  if constexpr (!kKeepingBelow) {
    for (int i = 0; plain && i < depth; ++i) plain = below[i].VType() < varOleStr;
  }
  if (!plain) [[unlikely]]
    return Read(machine, read, r, top);
  if constexpr (!kKeepingBelow) {
    for (int i = 0; i < depth; ++i)
      below[i].ReplaceScalar(static_cast<TVarType>(r[i].Type), r[i].Bits);
  }
  TSimplifiedCode& member = MemberOfStored(stored);
  Variant& result = below[depth];
  machine.FStackTop = at;
  machine.FCurrentInstruction = &member;
  machine.FCurrentClass = nullptr;
  machine.FOutputBase = at;
  machine.FCurrentArrayIndexBase = at + 1;
  machine.FCurrentInputArgBase = at + 1;
  machine.FCurrentObject = machine.FInstanceCache.Object;
  result.SetNull();
  // Where the instructions one by one go on after the call, the values below lie where they
  // would have pushed them.
  if (!RunEntered(machine, member)) {
    if constexpr (kKeepingBelow) WriteKeptBelow(machine, read, r, top);
    return {};
  }
  const TExpressionValue value = PlainStepValue(result);
  if (value.Type != varEmpty) [[likely]]
    machine.FStackTop = top;
  else if constexpr (kKeepingBelow)
    WriteKeptBelow(machine, read, r, top);
  return value;
}

[[gnu::always_inline]] inline bool TExpressionHostCalls::WriteInLine(
    TvxVirtualMachine& machine, const TExpressionOperation& write, TExpressionValue value,
    int top) {
  const TSimplifiedCode& stored = StoredInstruction(write);
  // The value lies below the object, which the call takes off: the stack top stays.
  const int at = top + 1;
  Variant& argument = machine.FProcStack[top];
  if (at >= machine.FHighWater || !HoldsFoundInstance(machine, stored) ||
      argument.VType() >= varOleStr) [[unlikely]]
    return Write(machine, write, value, top);
  argument.ReplaceScalar(static_cast<TVarType>(value.Type), value.Bits);
  TSimplifiedCode& member = MemberOfStored(stored);
  machine.FStackTop = top;
  machine.FCurrentInstruction = &member;
  machine.FCurrentClass = nullptr;
  machine.FOutputBase = at;
  machine.FCurrentArrayIndexBase = at + 1;
  machine.FCurrentInputArgBase = top;
  machine.FCurrentObject = machine.FInstanceCache.Object;
  return RunEntered(machine, member);
}

// The object a variable holds is told from the object met last by its reference alone; a
// reference to the variable (a parameter passed by reference) names none, and is followed out of
// line. No machine is asked: no object is met last while a name other than the instruction's is
// set aside for the member (ScriptFieldNamesOverridden), and a member bound to an object of its
// own (a breakpoint's) is no field.
[[gnu::always_inline]] inline Variant* TExpressionHostCalls::LastObjectField(
    const TExpressionOperation& access, const char* locals, const char* globals) {
  const TScriptFieldAccesses* const accesses = TThreadFieldAccesses::Current();
  if (!accesses) [[unlikely]]
    return nullptr;
  const TSimplifiedCode& push = StoredInstruction(access);
  const Variant& object = *reinterpret_cast<const Variant*>(
      (push.OpCode == inPushGlobalVar ? globals : locals) +
      static_cast<std::ptrdiff_t>(push.vInteger) * static_cast<std::ptrdiff_t>(sizeof(Variant)));
  const TScriptFieldObject& last = accesses->Last;
  if (!TScriptFieldAccesses::IsMet(last, object)) [[unlikely]]
    return nullptr;
  const TSimplifiedCode& member = (&push)[1];
  const TScriptFieldSite* const known = KnownScriptFieldSite(*accesses, member, last);
  if (!known || member.vPointer ||
      static_cast<unsigned>(known->Slot) >= static_cast<unsigned>(last.Held->FFilled)) [[unlikely]]
    return nullptr;
  return &last.Held->FProcStack[known->Slot];
}

// "push v; call m; push output", a late-bound read of a variable's object ("p.X"): a field of a
// script object found before that holds a number is read where it lies and nothing is written, so
// that a step that gives way after it may run the instructions again from its first (or from a
// read before it that called), which read the same.
[[gnu::always_inline]] inline TExpressionValue TExpressionHostCalls::ReadLateField(
    const TExpressionOperation& read, const char* locals, const char* globals) {
  if (const Variant* const field = LastObjectField(read, locals, globals)) [[likely]] {
    const TVarType type = field->VType();
    if (type == varDouble || type == varInteger || (type == varInt64 && field->ObjectSerial() == 0))
        [[likely]] {
      if (GLateReadCalled == &read) [[unlikely]]
        GLateReadCalled = nullptr;
      return {type, field->AsInt64Unchecked()};
    }
  }
  return {varEmpty, 0};
}

// "push v; call m" with m a setter reached late-bound ("p.X := ..."), given `value`: the field of
// the object met last, holding no value that owns anything or refers elsewhere, written as it
// lies.
[[gnu::always_inline]] inline bool TExpressionHostCalls::WriteLateField(
    const TExpressionOperation& write, TExpressionValue value, const char* locals,
    const char* globals) {
  if (Variant* const field = LastObjectField(write, locals, globals)) [[likely]] {
    const TVarType type = field->VType();
    if (type < varOleStr || type == varInt64) [[likely]] {
      field->ReplaceScalar(static_cast<TVarType>(value.Type), value.Bits);
      return true;
    }
  }
  return false;
}

}  // namespace zt
