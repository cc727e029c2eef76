#include "engine/libraries/ScriptBasedLibrary.h"

#include "engine/compiler/Script.h"
#include "engine/compiler/SymbolInfo.h"
#include "engine/machine/VirtualMachine.h"
#include "engine/objects/ScriptBaseObject.h"
#include "engine/objects/ScriptBasedObject.h"
#include "engine/values/ClassRegistry.h"
#include "engine/values/ScripterServices.h"
#include "platform/rtl/Exception.h"
#include "platform/rtl/StrUtils.h"

#include <algorithm>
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
const TvxVariableInfo* TvxScriptBasedLibrary::GlobalNamed(TvxScript& target, const QString& name) {
  const TvxVariablesInfo& globals = target.ScriptInfo()->DeclaredGlobals();
  TKnownGlobal& known = FKnownGlobals[(reinterpret_cast<std::uintptr_t>(name.constData()) >> 4) %
                                      FKnownGlobals.size()];
  if (known.Name.constData() == name.constData() && known.Name.size() == name.size() &&
      known.Index >= 0 && known.Index < globals.Count()) {
    TvxVariableInfo* global = globals[known.Index];
    if (global->VarName.constData() == known.VarName.constData() || SameText(global->VarName, name))
      return global;
  }
  const int index = globals.IndexOf(name);
  if (index < 0) return nullptr;
  TvxVariableInfo* global = globals[index];
  known = {name, global->VarName, index};
  return global;
}

void TvxScriptBasedLibrary::GetGlobal(TvxVirtualMachine* machine) {
  TvxScript& target = *TargetScript(machine);
  const TvxVariableInfo* global = GlobalNamed(target, machine->CurrentPropertyName());
  machine->ReturnOutputArg(global ? target.ScriptInfo()->GlobalValue(*global) : Variant::Null());
}

void TvxScriptBasedLibrary::SetGlobal(TvxVirtualMachine* machine) {
  TvxScript& target = *TargetScript(machine);
  const TvxVariableInfo* global = GlobalNamed(target, machine->CurrentPropertyName());
  if (global) target.ScriptInfo()->SetGlobalValue(*global, machine->GetInputArg(0));
}

}  // namespace zt
