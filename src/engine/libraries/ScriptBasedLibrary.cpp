#include "engine/libraries/ScriptBasedLibrary.h"

#include "engine/compiler/Script.h"
#include "engine/compiler/SymbolInfo.h"
#include "engine/machine/ScriptFieldSites.h"
#include "engine/machine/VirtualMachine.h"
#include "engine/objects/ScriptBaseObject.h"
#include "engine/objects/ScriptBasedObject.h"
#include "engine/values/ClassRegistry.h"
#include "engine/values/ScripterServices.h"
#include "platform/rtl/Exception.h"
#include "platform/rtl/LiveObjectRemovals.h"
#include "platform/rtl/StrUtils.h"
#include "platform/rtl/TObject.h"

#include <algorithm>
#include <array>
#include <cstdint>
#include <memory>
#include <utility>

namespace zt {

ZT_DEFINE_CLASS(TvxScriptBasedLibrary, TvxScripterLibrary)

namespace {

const QString kMainRoutineName = QStringLiteral("___MAIN___");

bool IsExposedRoutine(const TvxScriptInfo& info, const TvxRoutineInfo& routine) {
  if (&routine == info.MainRoutine || routine.Name().compare(kMainRoutineName) == 0) return false;
  return routine.Visibility != rvPrivate;
}

}  // namespace

TvxScriptBasedLibrary::TvxScriptBasedLibrary(TvxScripterServices* scripter, TvxScript* script,
                                             const QString& name, TClass regClass,
                                             const QString& regClassName)
    : FScripter(scripter),
      FInternalScript(script),
      FName(name),
      FRegClass(regClass),
      FRegClassName(regClassName) {}

void TvxScriptBasedLibrary::Init() {
  if (!FRegClass) FRegClass = ClassType();
  if (FRegClassName.isEmpty()) FRegClassName = FRegClass->Name;
  FNewClass = FScripter->DefineClass(FRegClass, FRegClassName);
  FNewClass->FBaseScript = FInternalScript;
  DefineRoutines();
  DefineGlobals();
}

void TvxScriptBasedLibrary::DefineRoutines() {
  const TvxScriptInfo& info = *FInternalScript->ScriptInfo();
  const TvxRoutinesInfo& routines = info.Routines();
  for (int r = 0; r < routines.Count(); ++r) {
    TvxRoutineInfo* routine = routines[r];
    if (!IsExposedRoutine(info, *routine)) continue;
    TvxClass* resultClass = routine->ResultClass;
    TvxMethod* method =
        FNewClass->DefineNewMethod(routine->Name(), routine->ArgCount,
                                   resultClass ? TvxTypeKind::tkClass : TvxTypeKind::tkVariant,
                                   resultClass ? resultClass->ClassRef : nullptr,
                                   TMachineProc::Of<&TvxScriptBasedLibrary::CallMethod>(this));
    if (resultClass) method->FResultVirtualClass = resultClass;
    const TvxVariablesInfo& variables = routine->Variables();
    if (routine->ByRefArgMask != 0) {
      std::vector<int> byRef;
      for (int v = 0; v < variables.Count(); ++v)
        if (variables[v]->Modifier == TvxArgumentModifier::moVar) byRef.push_back(v);
      method->SetVarArgs(byRef);
    }
    const int named = std::min({variables.Count(), routine->ArgCount, method->ArgCount()});
    for (int v = 0; v < named; ++v) {
      method->ArgDefs[static_cast<std::size_t>(v)].Name = variables[v]->VarName;
      method->ArgDefs[static_cast<std::size_t>(v)].DataTypeName = variables[v]->TypeDecl;
    }
    FMethodList.push_back(method);
  }
}

void TvxScriptBasedLibrary::DefineGlobals() {
  const TvxVariablesInfo& globals = FInternalScript->ScriptInfo()->Globals();
  for (int g = 0; g < globals.Count(); ++g) {
    TvxVariableInfo* global = globals[g];
    if (global->Visibility != vvPublic) continue;
    TvxClass* declared = global->DeclaredClass;
    TvxProperty* property = FNewClass->DefineNewProp(
        global->VarName, declared ? TvxTypeKind::tkClass : TvxTypeKind::tkVariant,
        TMachineProc::Of<&TvxScriptBasedLibrary::GetGlobal>(this),
        TMachineProc::Of<&TvxScriptBasedLibrary::SetGlobal>(this),
        declared ? declared->ClassRef : nullptr);
    if (!property) continue;
    if (declared) property->FVirtualClass = declared;
    FPropList.push_back(property);
  }
}

void TvxScriptBasedLibrary::Finalize() {
  for (TvxMethod* method : FMethodList) method->vxClass()->Methods.Remove(method);
  for (TvxProperty* property : FPropList) {
    TvxClass* owner = property->vxClass();
    if (owner->DefaultProperty == property) owner->DefaultProperty = nullptr;
    owner->Properties.Remove(property);
  }
  FMethodList.clear();
  FPropList.clear();
}

TvxScript* TvxScriptBasedLibrary::TargetScript(TvxVirtualMachine* machine) const {
  TvxScript* target = TargetOf(machine->CurrentObject());
  // An instance whose unit is gone has nothing to run in.
  if (!target) throw EAccessViolation(QStringLiteral("Access Violation: Object reference in null"));
  return target;
}

TvxScript* TvxScriptBasedLibrary::TargetOf(TObject* object) const {
  // An instance of a script class or form runs in a unit of its own. (Asked first, as the most
  // frequent: no class is both an instance and a library.)
  if (auto* instance = AsScriptBaseObject(object)) return instance->GetRunScript();
  if (auto* library = ObjectAs<TvxScriptBasedLibrary>(object)) return library->FInternalScript;
  const TClass formClass = FScripter->ScriptFormClass();
  if (object && formClass && object->InheritsFrom(formClass)) {
    IScriptBasedForm* form = AsScriptBasedForm(object);
    if (!form)
      FInternalScript->RuntimeError(
          QStringLiteral("IScriptBasedForm not found in ScriptFormClass"));
    return form->GetRunScript();
  }
  // A class or form unit holds the code of its instances: without an instance there is no
  // object for its routines to work on.
  const TvxScriptBehavior behavior = FInternalScript->ScriptInfo()->Behavior;
  if (behavior == sbClass || behavior == sbForm)
    throw EAccessViolation(QStringLiteral("Access Violation: Object reference in null"));
  return FInternalScript;
}

void TvxScriptBasedLibrary::CallMethod(TvxVirtualMachine* machine) {
  // A method's name stays in the calling instruction for the whole run; a property's may be a
  // name the caller keeps aside, which the run could change: that one is copied.
  const QString& method = machine->CurrentMethodName();
  const QString property = method.isEmpty() ? machine->CurrentPropertyName() : QString();
  const QString& name = method.isEmpty() ? property : method;
  if (name.isEmpty())
    FInternalScript->RuntimeError(
        QStringLiteral("Could not execute script-based method. Property/method not specified."));
  // A script object's unit runs its methods as long as the object lives.
  const bool ownUnit = AsScriptBaseObject(machine->CurrentObject()) != nullptr;
  TargetScript(machine)->VirtualMachine()->CallScriptMethod(*machine, name, ownUnit);
}

// The units of one class's objects declare the same globals in the same order: a name is looked
// for where it was found last, and searched for only when the global there has another name.
// The global found may be the declaration an object's unit reads from its class's unit: its
// value is read through the target's table.
const TvxVariableInfo* TvxScriptBasedLibrary::GlobalNamed(TvxScript& target, const QString& name,
                                                          int& index) {
  const TvxVariablesInfo& globals = target.ScriptInfo()->DeclaredGlobals();
  TKnownGlobal& known = FKnownGlobals[(reinterpret_cast<std::uintptr_t>(name.constData()) >> 4) %
                                      FKnownGlobals.size()];
  if (known.Name.constData() == name.constData() && known.Name.size() == name.size() &&
      known.Index >= 0 && known.Index < globals.Count()) {
    TvxVariableInfo* global = globals[known.Index];
    index = known.Index;
    if (global->VarName.constData() == known.VarName.constData() || SameText(global->VarName, name))
      return global;
  }
  index = globals.IndexOf(name);
  if (index < 0) return nullptr;
  TvxVariableInfo* global = globals[index];
  known = {name, global->VarName, index};
  return global;
}

void TvxScriptBasedLibrary::GetGlobal(TvxVirtualMachine* machine) {
  TvxScript& target = *TargetScript(machine);
  const QString& name = machine->CurrentPropertyName();
  int index = -1;
  const TvxVariableInfo* global = GlobalNamed(target, name, index);
  const bool ready = IsReady(target);
  machine->ReturnOutputArg(global ? target.ScriptInfo()->GlobalValue(*global) : Variant::Null());
  if (global && ready) RememberGlobal(*machine, target, *global, name);
}

void TvxScriptBasedLibrary::SetGlobal(TvxVirtualMachine* machine) {
  TvxScript& target = *TargetScript(machine);
  const QString& name = machine->CurrentPropertyName();
  int index = -1;
  const TvxVariableInfo* global = GlobalNamed(target, name, index);
  if (!global) return;
  const bool ready = IsReady(target);
  target.ScriptInfo()->SetGlobalValue(*global, machine->GetInputArg(0));
  if (ready) RememberGlobal(*machine, target, *global, name);
}

// Whether the unit's machine holds its globals already: reaching one may make it and run the
// unit's initialisation, which may change the registry the member was found in.
bool TvxScriptBasedLibrary::IsReady(const TvxScript& target) {
  const TvxVirtualMachine* held = target.MachineIfMade();
  return held && held->Initialized();
}

// A late-bound access to an object's field finds the same global of the next object of its class
// without the registry and this library (AccessKnownScriptField).
void TvxScriptBasedLibrary::RememberGlobal(TvxVirtualMachine& machine, TvxScript& target,
                                           const TvxVariableInfo& global, const QString& name) {
  RememberScriptField(machine, &target.ScriptInfo()->DeclaredGlobals(), global.VarIndex(), name);
}

// ---- fields of script objects reached late-bound ----------------------------------------------

namespace {

// Whether the name the member's routine reads is the instruction's own (no other name is set
// aside).
bool ReadsOwnName(const TvxVirtualMachine& machine, const QString& name) {
  const TSimplifiedCode* const site = machine.CurrentInstruction();
  return site && &name == &site->vString;
}

// What the fields of `object` (of the host class `hostClass`) are found through: its unit's table
// of declarations and that unit's machine; false where the machine is not made or has not run the
// unit's initialisation yet, which the getter or setter does itself.
bool MeetFieldObject(TScriptBaseObject& object, TClass hostClass, TScriptFieldObject& met) {
  TvxScript* const unit = object.GetRunScript();
  TvxVirtualMachine* const held = unit ? unit->MachineIfMade() : nullptr;
  if (!held || !held->Initialized() || !unit->ScriptInfo()->MainRoutine) return false;
  met.Table = &unit->ScriptInfo()->DeclaredGlobals();
  met.HostClass = hostClass;
  met.Held = held;
  return true;
}

// Whether `site` found a field of a script object before, for whichever class: an access that
// meets an object other than the last one asks it for its unit only then.
bool IsFieldSite(const TScriptFieldAccesses& accesses, const TSimplifiedCode& site) {
  const TScriptFieldSite* const places = &accesses.Sites[TScriptFieldAccesses::SetOf(&site)];
  return places[0].Site == &site || places[1].Site == &site;
}

// `live` as a script object of a host class the field site `site` found a field of before;
// nullptr where it is none. (The host classes a site keeps are script objects',
// RememberScriptField.)
TScriptBaseObject* FieldObjectOf(const TScriptFieldAccesses& accesses, const TSimplifiedCode& site,
                                 TObject* live, TClass& hostClass) {
  if (!live) return nullptr;
  hostClass = live->ClassType();
  const TScriptFieldSite* const places = &accesses.Sites[TScriptFieldAccesses::SetOf(&site)];
  if ((places[0].Site != &site || places[0].HostClass != hostClass) &&
      (places[1].Site != &site || places[1].HostClass != hostClass))
    return nullptr;
  return static_cast<TScriptBaseObject*>(live);
}

// The live object that `object` names (`live`, where the caller knows it), as FieldObjectOf; a
// freed or forged reference names none, which the call reports.
TScriptBaseObject* FieldObjectAt(const TScriptFieldAccesses& accesses, const TSimplifiedCode& site,
                                 const Variant& object, TObject* live, TClass& hostClass) {
  if (!object.IsInt64() || object.AsInt64Unchecked() == 0) return nullptr;
  if (!live)
    live = FindLiveObject(static_cast<std::uintptr_t>(object.AsInt64Unchecked()),
                          object.ObjectSerial());
  return FieldObjectOf(accesses, site, live, hostClass);
}

}  // namespace

Variant* MeetScriptFieldObject(const TSimplifiedCode& site, const Variant& object, TObject* live) {
  TScriptFieldAccesses& accesses = *TThreadFieldAccesses::Current();
  // A site that reads no field (a method's) keeps the objects met lately for those that do; none
  // is kept under a default property's call.
  if (!IsFieldSite(accesses, site) || ScriptFieldNamesOverridden()) return nullptr;
  const std::uint64_t removals = LiveObjectRemovalsInline();
  TClass hostClass = nullptr;
  TScriptBaseObject* const instance = FieldObjectAt(accesses, site, object, live, hostClass);
  TScriptFieldObject met;
  if (!instance || !MeetFieldObject(*instance, hostClass, met)) return nullptr;
  met.Address = object.AsInt64Unchecked();
  met.Serial = object.ObjectSerial();
  met.Removals = removals;
  accesses.Remember(met);
  const TScriptFieldSite* const known = KnownScriptFieldSite(accesses, site, met);
  return known ? &met.Held->WritableSlot(known->Slot) : nullptr;
}

bool AccessKnownScriptField(TvxVirtualMachine& machine, bool write) {
  TScriptFieldAccesses* const accesses = TThreadFieldAccesses::Current();
  if (!accesses || !IsFieldSite(*accesses, *machine.CurrentInstruction())) return false;
  TClass hostClass = nullptr;
  TScriptBaseObject* const instance =
      FieldObjectOf(*accesses, *machine.CurrentInstruction(), machine.CurrentObject(), hostClass);
  TScriptFieldObject met;
  if (!instance || !MeetFieldObject(*instance, hostClass, met)) return false;
  const TScriptFieldSite* const known =
      KnownScriptFieldSite(*accesses, *machine.CurrentInstruction(), met);
  if (!known || !ReadsOwnName(machine, machine.CurrentPropertyName())) return false;
  Variant& slot = met.Held->WritableSlot(known->Slot);
  if (write) {
    Variant value = machine.GetInputArgRef(0);
    slot = std::move(value);
  } else {
    machine.ReturnOutputArg(slot.Deref());
  }
  return true;
}

void RememberScriptField(TvxVirtualMachine& machine, const void* table, int slot,
                         const QString& name) {
  // Only the getter or setter of the member the instruction names, reading the member's value
  // as it is (no indexes applied to it after).
  if (!ReadsOwnName(machine, name)) return;
  const TSimplifiedCode* const site = machine.CurrentInstruction();
  if (site->vInteger1 > 0) return;
  TScriptBaseObject* const object = AsScriptBaseObject(machine.CurrentObject());
  TScriptFieldObject met;
  if (!object || !MeetFieldObject(*object, object->ClassType(), met) || met.Table != table) return;
  TScriptFieldAccesses* const accesses = TThreadFieldAccesses::Made();
  if (!accesses) return;
  TScriptFieldSite* const places = &accesses->Sites[TScriptFieldAccesses::SetOf(site)];
  // The site's place for another class, or the one met longest ago (the set's last), makes room
  // at the front; the site's place for this class is written again where it is.
  if (places[0].Site != site || places[0].Table != table) places[1] = std::move(places[0]);
  places[0] = {site,
               table,
               met.HostClass,
               site->vString,
               ScriptFieldTablesChanged(),
               ClassRegistryGeneration(),
               slot};
}

}  // namespace zt
