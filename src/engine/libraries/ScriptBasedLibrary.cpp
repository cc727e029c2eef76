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

#include <algorithm>
#include <array>
#include <cstdint>
#include <memory>
#include <span>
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
  if (global && ready) RememberGlobal(*machine, target, *global, index, name);
}

void TvxScriptBasedLibrary::SetGlobal(TvxVirtualMachine* machine) {
  TvxScript& target = *TargetScript(machine);
  const QString& name = machine->CurrentPropertyName();
  int index = -1;
  const TvxVariableInfo* global = GlobalNamed(target, name, index);
  if (!global) return;
  const bool ready = IsReady(target);
  target.ScriptInfo()->SetGlobalValue(*global, machine->GetInputArg(0));
  if (ready) RememberGlobal(*machine, target, *global, index, name);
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
                                           const TvxVariableInfo& global, int index,
                                           const QString& name) {
  RememberScriptField(machine, &target.ScriptInfo()->DeclaredGlobals(), index, global.VarName,
                      global.VarIndex(), name);
}

// ---- fields of script objects reached late-bound ----------------------------------------------

namespace {

// What a late-bound site found for a field of an object of a script class. The objects of one
// class read their globals' declarations from one table of their class unit's code, in the same
// order, so that the next object of that class at the site finds the global at the same place of
// the table and its value in its own machine. The place holds that global while its name is the
// very text found there (held here, so that it cannot be another's); the member is the same
// while the registry stays as it was. Nothing of it is a machine's: the sites lately met on this
// thread are kept together, whichever machine ran them.
struct TFieldSite {
  const TSimplifiedCode* Site = nullptr;
  // The instruction's member name, held so that its buffer stays the one the site names.
  QString Name;
  TClass HostClass = nullptr;
  const void* Table = nullptr;
  int Index = -1;
  int Slot = -1;
  QString VarName;
  std::uint32_t Generation = 0;
};

// Two places a set, the one met last first. A set is chosen by the instruction's place among
// the instructions, which a code list keeps side by side: the sites of one loop, a few hundred
// instructions apart at most, never share a set, and two sites of different units would have to
// meet a third one in the same set to push each other out.
constexpr std::size_t kFieldSiteWays = 2;
constexpr std::size_t kFieldSiteSets = 256;
using TFieldSites = std::array<TFieldSite, kFieldSiteSets * kFieldSiteWays>;

// The object whose fields were reached last, and what its fields are found through. An object
// that lives has the same class, unit and machine for as long as no object (a unit and a machine
// are objects too) has left the live-object table since it was met (Removals), so that the
// accesses that follow one another to the fields of one object ("p.X := p.X + p.VX * dt") ask the
// object for them once; what a unit may change while it lives (its tables, the state of its
// machine) is asked at each access.
struct TFieldObject {
  const TObject* Object = nullptr;
  std::uint64_t Removals = 0;
  TClass HostClass = nullptr;
  TvxScript* Unit = nullptr;
  TvxVirtualMachine* Held = nullptr;
};

struct TFieldAccesses {
  TFieldSites Sites;
  TFieldObject Last;
};

// Made at the first field found so: most programs never reach a script object's field.
thread_local std::unique_ptr<TFieldAccesses> GFieldAccesses;

// The first of the places of a site.
std::size_t FieldSiteSet(const TSimplifiedCode* site) {
  return reinterpret_cast<std::uintptr_t>(site) / sizeof(TSimplifiedCode) % kFieldSiteSets *
         kFieldSiteWays;
}

// The place that keeps what `site` found, the last met first; nullptr when none does. Asked first
// by every late-bound read, so that a site that reads no field (a method's) costs a comparison or
// two.
TFieldSite* KnownFieldSite(TFieldSites& sites, const TSimplifiedCode* site) {
  const std::size_t set = FieldSiteSet(site);
  if (sites[set].Site == site) return &sites[set];
  if (sites[set + 1].Site != site) return nullptr;
  std::swap(sites[set], sites[set + 1]);
  return &sites[set];
}

// Whether the name the member's routine reads is the instruction's own (no other name is set
// aside).
bool ReadsOwnName(const TvxVirtualMachine& machine, const QString& name) {
  const TSimplifiedCode* const site = machine.CurrentInstruction();
  return site && &name == &site->vString;
}

// What `object`, met at a site that found a field of its class `hostClass`, is kept with: its
// unit and that unit's machine; false where the machine is not made yet, which the getter or
// setter makes itself.
[[gnu::always_inline]] inline bool MeetFieldObject(TObject* object, TClass hostClass,
                                                   TFieldObject& met) {
  if (object->ClassType() != hostClass) return false;
  // The host class is the one found for an object of a script class: the object is one.
  TvxScript* const unit = static_cast<TScriptBaseObject*>(object)->GetRunScript();
  TvxVirtualMachine* const held = unit ? unit->MachineIfMade() : nullptr;
  if (!held || !unit->ScriptInfo()->MainRoutine) return false;
  met.Unit = unit;
  met.Held = held;
  return true;
}

// The slot of `known`'s field in the machine of the object `met` tells; nullptr where its unit
// reads other tables or its machine has not run its initialisation, which the getter or setter
// runs itself.
[[gnu::always_inline]] inline Variant* SlotOf(const TFieldSite& known, const TFieldObject& met) {
  const TvxVariablesInfo& globals = met.Unit->ScriptInfo()->DeclaredGlobals();
  if (&globals != known.Table || known.Index >= globals.Count() ||
      globals[known.Index]->VarName.data_ptr().data() != known.VarName.data_ptr().data() ||
      !met.Held->Initialized())
    return nullptr;
  return &met.Held->WritableSlot(known.Slot);
}

// The place of a site that found a field (KnownFieldSite) as long as the member and the registry
// are as they were.
[[gnu::always_inline]] inline const TFieldSite* KnownField(TFieldAccesses& accesses,
                                                           const TSimplifiedCode& site) {
  const TFieldSite* const known = KnownFieldSite(accesses.Sites, &site);
  if (!known || known->Name.data_ptr().data() != site.vString.data_ptr().data() ||
      known->Name.size() != site.vString.size() || known->Generation != ClassRegistryGeneration())
    return nullptr;
  return known;
}

// KnownScriptFieldSlot for an object other than the one kept: kept now. Out of line, so that the
// accesses that follow one another to one object go through no more than they use.
[[gnu::noinline]] Variant* MeetAndFindFieldSlot(const TFieldSite& known, TObject* object,
                                                TFieldObject& last, std::uint64_t removals) {
  last.Object = nullptr;
  TFieldObject met;
  if (!MeetFieldObject(object, known.HostClass, met)) return nullptr;
  last = {object, removals, known.HostClass, met.Unit, met.Held};
  return SlotOf(known, last);
}

}  // namespace

Variant* KnownScriptFieldSlot(const TSimplifiedCode& site, TObject* object) {
  TFieldAccesses* const accesses = GFieldAccesses.get();
  const TFieldSite* const known = accesses ? KnownField(*accesses, site) : nullptr;
  if (!known) return nullptr;
  TFieldObject& last = accesses->Last;
  const std::uint64_t removals = LiveObjectRemovalsInline();
  if (last.Object != object || last.Removals != removals || last.HostClass != known->HostClass)
      [[unlikely]]
    return MeetAndFindFieldSlot(*known, object, last, removals);
  return SlotOf(*known, last);
}

bool IsKnownScriptFieldSite(const TSimplifiedCode& site) {
  TFieldAccesses* const accesses = GFieldAccesses.get();
  return accesses && KnownFieldSite(accesses->Sites, &site);
}

bool AccessKnownScriptField(TvxVirtualMachine& machine, bool write) {
  TFieldAccesses* const accesses = GFieldAccesses.get();
  const TFieldSite* const known =
      accesses ? KnownField(*accesses, *machine.CurrentInstruction()) : nullptr;
  TFieldObject met;
  if (!known || !MeetFieldObject(machine.CurrentObject(), known->HostClass, met)) return false;
  Variant* const slot = SlotOf(*known, met);
  if (!slot || !ReadsOwnName(machine, machine.CurrentPropertyName())) return false;
  if (write) {
    Variant value = machine.GetInputArgRef(0);
    *slot = std::move(value);
  } else {
    machine.ReturnOutputArg(slot->Deref());
  }
  return true;
}

void RememberScriptField(TvxVirtualMachine& machine, const void* table, int index,
                         const QString& varName, int slot, const QString& name) {
  // Only the getter or setter of the member the instruction names, reading the member's value
  // as it is (no indexes applied to it after).
  if (!ReadsOwnName(machine, name)) return;
  const TSimplifiedCode* const site = machine.CurrentInstruction();
  if (site->vInteger1 > 0) return;
  TScriptBaseObject* const object = AsScriptBaseObject(machine.CurrentObject());
  TvxScript* const unit = object ? object->GetRunScript() : nullptr;
  if (!unit || &unit->ScriptInfo()->DeclaredGlobals() != table) return;
  if (!GFieldAccesses) GFieldAccesses = std::make_unique<TFieldAccesses>();
  TFieldSites& sites = GFieldAccesses->Sites;
  const std::size_t set = FieldSiteSet(site);
  // The one met longest ago (the set's last) makes room at the front.
  if (sites[set].Site != site) sites[set + 1] = std::move(sites[set]);
  sites[set] = {site, site->vString, object->ClassType(),      table, index,
                slot, varName,       ClassRegistryGeneration()};
}

}  // namespace zt
