#include "engine/compiler/Script.h"
#include "engine/compiler/SymbolInfo.h"
#include "engine/machine/VirtualMachine.h"
#include "engine/values/EngineErrors.h"
#include "engine/values/NameRules.h"

// Values of script variables as the running machine holds them: hosts, script-based libraries
// and the debugger read and write variables of a script by name through these.

namespace zt {

namespace {

TvxVirtualMachine* MachineOf(const TvxVariableInfo& variable) {
  const TvxScriptInfo* info = variable.ScriptInfo();
  TvxScript* script = info ? info->Script() : nullptr;
  return script ? script->VirtualMachine() : nullptr;
}

// The machine whose slots hold the unit's globals, initialised first; nullptr while the unit has
// no main routine or no machine (a global then reads as Unassigned).
TvxVirtualMachine* GlobalMachine(const TvxScriptInfo& info) {
  if (!info.MainRoutine || !info.Script()) return nullptr;
  TvxVirtualMachine* machine = info.Script()->VirtualMachine();
  if (machine && !machine->Initialized()) machine->RunInitialization(false);
  return machine;
}

QString RoutineNameOf(const TvxVariableInfo& variable) {
  return variable.Routine() ? variable.Routine()->Name() : QString();
}

// The slot of a local or argument in the routine that runs now, after the availability checks.
Variant& LocalSlot(const TvxVariableInfo& variable, bool writing) {
  TvxVirtualMachine* machine = MachineOf(variable);
  const TSimplifiedCode* prepare = machine ? machine->PrepareInstruction() : nullptr;
  if (!prepare)
    RaiseScriptInfoError(
        QStringLiteral("Variable '%1' is only available while routine '%2' is running")
            .arg(variable.VarName, RoutineNameOf(variable)));
  if (prepare->OpCode != inPrepare || !SameText(prepare->vString, RoutineNameOf(variable))) {
    if (writing)
      RaiseScriptInfoError(
          QStringLiteral("Variable '%1' is not available during execution of routine '%2'")
              .arg(variable.VarName, prepare->vString));
    RaiseScriptInfoError(
        QStringLiteral("Variable '%1' of routine '%2' is not available during execution of "
                       "routine '%3'")
            .arg(variable.VarName, RoutineNameOf(variable), prepare->vString));
  }
  return machine->WritableSlot(machine->StackBase() + variable.VarIndex());
}

}  // namespace

Variant TvxVariableInfo::Value() const {
  if (Global) {
    const TvxScriptInfo* info = ScriptInfo();
    return info ? info->GlobalValue(*this) : Variant();
  }
  return Variant(LocalSlot(*this, false).Deref());
}

// A var argument's slot holds a reference to the caller's variable; the new value replaces the
// reference in the slot, as a store into the slot itself would.
void TvxVariableInfo::SetValue(const Variant& value) {
  if (Global) {
    if (const TvxScriptInfo* info = ScriptInfo()) info->SetGlobalValue(*this, value);
    return;
  }
  const Variant copy = value;
  LocalSlot(*this, true) = copy;
}

Variant TvxScriptInfo::GlobalValue(const TvxVariableInfo& global) const {
  TvxVirtualMachine* machine = GlobalMachine(*this);
  return machine ? Variant(machine->WritableSlot(global.VarIndex()).Deref()) : Variant();
}

void TvxScriptInfo::SetGlobalValue(const TvxVariableInfo& global, const Variant& value) const {
  const Variant copy = value;
  if (TvxVirtualMachine* machine = GlobalMachine(*this))
    machine->WritableSlot(global.VarIndex()) = copy;
}

}  // namespace zt
