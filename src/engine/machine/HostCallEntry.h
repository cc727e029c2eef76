#pragma once

// How the dispatch loop enters a host routine: the frame registers of the call, its instance
// and the result slot. Inline in the loop, because a host routine's own work (a getter, a small
// function) is often smaller than the calls around it would be.
#include "engine/machine/VirtualMachine.h"
#include "engine/values/ClassRegistry.h"
#include "platform/rtl/LiveObjectRemovals.h"
#include "platform/rtl/UpperVectorState.h"

namespace zt {

// The routine of a stored value (a constant, an object the host registered by name): it hands
// out the property's value, which the call can copy itself.
inline const TMachineProc::TCode kStoredValueCode =
    TMachineProc::Of<&TvxProperty::GetStoredValue>(static_cast<TvxProperty*>(nullptr)).Code;

// Whether the instance cache names the object `instance` holds: the same reference, and no object
// has left the live-object table since it was found. A reference the host made (how scripts get
// their objects) is told by one test of its kind and tag and two of its words; a plain number
// compares as a number.
[[gnu::always_inline]] inline bool TvxVirtualMachine::CachedInstance(
    const Variant& instance) const {
  return (instance.IsObjectReference(FInstanceCache.Address, FInstanceCache.Serial) ||
          (instance.IsInt64() && instance.AsInt64Unchecked() == FInstanceCache.Address &&
           instance.ObjectSerial() == FInstanceCache.Serial)) &&
         LiveObjectRemovalsInline() == FInstanceCache.Removals;
}

// The instance of a member call that CachedInstance found in `value` (a stored object's value,
// held as itself), as TakeInstanceFrom takes it on a hit.
[[gnu::always_inline]] inline void TvxVirtualMachine::TakeCachedInstance(const Variant& value) {
  if (!FInstanceCache.HeldAsCurrent) {
    FCurrentOleObject = value;
    FInstanceCache.HeldAsCurrent = true;
  }
  FCurrentObject = FInstanceCache.Object;
}

// The instance of a member call held in `value` (the slot the call pops, or the value a stored
// object hands out).
[[gnu::always_inline]] inline void TvxVirtualMachine::TakeInstanceFrom(const Variant& value) {
  const Variant& instance = value.Deref();
  // Scripts call members of one object again and again ("Obj.Value := Obj.Value + 1"): while no
  // object has left the live-object table since, the same reference names the same live object.
  if (CachedInstance(instance)) {
    // The same reference, held as itself, is what the last call found: the value that named
    // the instance is then the one kept for the routine already.
    const bool plain = &instance == &value;
    if (!plain || !FInstanceCache.HeldAsCurrent) {
      FCurrentOleObject = value;
      FInstanceCache.HeldAsCurrent = plain;
    }
    FCurrentObject = FInstanceCache.Object;
    return;
  }
  FInstanceCache.HeldAsCurrent = false;
  FCurrentOleObject = value;
  TakeStackInstance(instance);
}

[[gnu::always_inline]] inline void TvxVirtualMachine::TakeCallInstance(TSimplifiedCode& c) {
  FCurrentObject = static_cast<TObject*>(c.vPointer);
  if (FCurrentObject) return;
  Pop(1);
  TakeInstanceFrom(FProcStack[FStackTop]);
}

[[gnu::always_inline]] inline void TvxVirtualMachine::DoCallProc(TSimplifiedCode& c) {
  FOutputBase = FStackTop;
  Pop(c.vInteger1);
  FCurrentArrayIndexBase = FStackTop;
  if (c.vByte == 255) {
    TakeCallInstance(c);
    Pop(1);
    FCurrentInputArgBase = FStackTop;
  } else {
    Pop(c.vByte);
    FCurrentInputArgBase = FStackTop;
    TakeCallInstance(c);
  }
  FCurrentClass = nullptr;
  if (c.vProc.Code == kStoredValueCode) {
    OutputSlot() = static_cast<const TvxProperty*>(c.vProc.Data)->Value;
    return;
  }
  if (!c.vProc.Code) RaiseMissingRoutine(c);
  // A routine that returns nothing yields Null, never what the slot held before.
  OutputSlot().SetNull();
  c.vProc(this);
  // The routine may have hashed texts (any QHash keyed by them), which slows the script after it.
  ClearUpperVectorState();
}

// "call s; push output; call m" as one step: s hands out the value it stores (an object the
// host registered by name) and m, a member without arguments or a property setter (`setter`,
// a constant where the loop compiled the step for one kind), takes its instance from the
// stack. Leaves m's routine to run with the registers and instance the three
// instructions would give it; false, with nothing changed, when they must run one by one. The
// value is not pushed to be popped at once: m gets it as its instance straight away, and its
// result goes to the slot the value would have taken, where the push that reads the result back
// ("Obj.Value + 1") finds it already in place.
[[gnu::always_inline]] inline bool TvxVirtualMachine::EnterStoredMemberCall(
    const TSimplifiedCode& s, TSimplifiedCode& m, bool setter) {
  const int top = FStackTop;
  if (!s.vPointer || m.vPointer || top >= kStackSize - 1 || (setter && top < 1)) return false;
  FCurrentInstruction = &m;
  FCurrentClass = nullptr;
  FOutputBase = top;
  FCurrentArrayIndexBase = top + 1;
  // A setter's argument lies below the instance.
  FCurrentInputArgBase = setter ? top - 1 : top + 1;
  // The object the last call found, held as the stored value itself (as the host registers one),
  // is taken as it is; anything else (a reference to it, another object) as any instance is.
  const Variant& value = static_cast<const TvxProperty*>(s.vProc.Data)->Value;
  if (CachedInstance(value))
    TakeCachedInstance(value);
  else
    TakeInstanceFrom(value);
  if (setter) FStackTop = top - 1;
  // A setter's result is read only by a push of the result slot right after the call (the
  // instructions one by one would give Null there); nothing else reads that slot. The test above
  // keeps `top` inside the stack.
  if (!setter || (m.Next && m.Next->OpCode == inPushOutput)) {
    if (top >= FHighWater) RaiseHighWater(top + 1);
    FProcStack[top].SetNull();
  }
  return true;
}

// The read of "Obj.P := Obj.P op b": "call s; push output; call m" as EnterStoredMemberCall
// enters a member without arguments, when the stored object is the one the last call found and
// the stack has room for the setter's result slot too.
[[gnu::always_inline]] inline bool TvxVirtualMachine::EnterStoredUpdateRead(
    const TSimplifiedCode& s, TSimplifiedCode& m) {
  const int top = FStackTop;
  const Variant& value = static_cast<const TvxProperty*>(s.vProc.Data)->Value;
  if (!s.vPointer || static_cast<unsigned>(top) >= static_cast<unsigned>(kStackSize - 2) ||
      !CachedInstance(value))
    return false;
  FCurrentInstruction = &m;
  FCurrentClass = nullptr;
  FOutputBase = top;
  FCurrentArrayIndexBase = top + 1;
  FCurrentInputArgBase = top + 1;
  TakeCachedInstance(value);
  // The test above keeps `top` inside the stack. The mark must not pass the slots set up so far:
  // those it passes are set Null now, not later over what a push has put there.
  if (top >= FHighWater) RaiseHighWater(top + 1);
  FProcStack[top].SetNull();
  return true;
}

// The write of "Obj.P := Obj.P op b" after the read and the operator: "call s; push output;
// call m" with m the setter, whose argument is the operator's result in slot `top`, the stack
// top. The instructions one by one would push that result and the setter pop it again, so the
// stack top stays where it is. The getter may have freed the object or stored another in s, so
// the stored value is checked again. Binding chose this step only where no push of the result
// slot follows the setter, so the slot above `top` is left as it is.
[[gnu::always_inline]] inline bool TvxVirtualMachine::EnterStoredUpdateWrite(
    const TSimplifiedCode& s, TSimplifiedCode& m, int top) {
  const Variant& value = static_cast<const TvxProperty*>(s.vProc.Data)->Value;
  if (!CachedInstance(value)) return false;
  FCurrentInstruction = &m;
  FCurrentClass = nullptr;
  FOutputBase = top + 1;
  FCurrentArrayIndexBase = top + 2;
  FCurrentInputArgBase = top;
  TakeCachedInstance(value);
  return true;
}

[[gnu::always_inline]] inline void TvxVirtualMachine::DoCallClassProc(TSimplifiedCode& c) {
  FOutputBase = FStackTop;
  Pop(c.vInteger1);
  FCurrentArrayIndexBase = FStackTop;
  FCurrentObject = nullptr;
  FCurrentOleObject = Variant::Null();
  FInstanceCache.HeldAsCurrent = false;
  FCurrentClass = static_cast<TvxClass*>(c.vPointer);
  Pop(c.vByte);
  FCurrentInputArgBase = FStackTop;
  if (!c.vProc.Code) RaiseMissingRoutine(c);
  OutputSlot().SetNull();
  c.vProc(this);
  ClearUpperVectorState();
}

}  // namespace zt
