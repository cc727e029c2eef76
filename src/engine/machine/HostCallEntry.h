#pragma once

// How the dispatch loop enters a host routine: the frame registers of the call, its instance
// and the result slot. Inline in the loop, because a host routine's own work (a getter, a small
// function) is often smaller than the calls around it would be.
#include "engine/machine/VirtualMachine.h"
#include "engine/values/ClassRegistry.h"

namespace zt {

// The routine of a stored value (a constant, an object the host registered by name): it hands
// out the property's value, which the call can copy itself.
inline const TMachineProc::TCode kStoredValueCode =
    TMachineProc::Of<&TvxProperty::GetStoredValue>(static_cast<TvxProperty*>(nullptr)).Code;

[[gnu::always_inline]] inline void TvxVirtualMachine::TakeCallInstance(TSimplifiedCode& c) {
  FCurrentObject = static_cast<TObject*>(c.vPointer);
  if (FCurrentObject) return;
  Pop(1);
  FCurrentOleObject = FProcStack[FStackTop];
  const Variant& instance = FCurrentOleObject.Deref();
  // Scripts call members of one object again and again ("Obj.Value := Obj.Value + 1"): while no
  // object has left the live-object table since, the same reference names the same live object.
  if (instance.IsInt64() && instance.AsInt64Unchecked() == FInstanceCache.Address &&
      instance.ObjectSerial() == FInstanceCache.Serial &&
      LiveObjectRemovals() == FInstanceCache.Removals) {
    FCurrentObject = FInstanceCache.Object;
    return;
  }
  TakeStackInstance(instance);
}

[[gnu::always_inline]] inline void TvxVirtualMachine::DoCallProc(TSimplifiedCode& c) {
  FCurrentOutputArgIndex = FOutputBase = FStackTop;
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
}

[[gnu::always_inline]] inline void TvxVirtualMachine::DoCallClassProc(TSimplifiedCode& c) {
  FCurrentOutputArgIndex = FOutputBase = FStackTop;
  Pop(c.vInteger1);
  FCurrentArrayIndexBase = FStackTop;
  FCurrentObject = nullptr;
  FCurrentOleObject = Variant::Null();
  FCurrentClass = static_cast<TvxClass*>(c.vPointer);
  Pop(c.vByte);
  FCurrentInputArgBase = FStackTop;
  if (!c.vProc.Code) RaiseMissingRoutine(c);
  OutputSlot().SetNull();
  c.vProc(this);
}

}  // namespace zt
