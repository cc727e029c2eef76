#include "engine/codestream/CodeStream.h"
#include "engine/compiler/Script.h"
#include "engine/compiler/SymbolInfo.h"
#include "engine/machine/VirtualMachine.h"
#include "engine/objects/ScriptBaseObject.h"
#include "engine/values/ClassRegistry.h"
#include "engine/values/EngineErrors.h"
#include "engine/values/RecordWrapper.h"
#include "engine/values/ScriptValues.h"
#include "engine/values/ScripterServices.h"
#include "platform/rtl/TComponent.h"
#include "platform/rtl/TMemoryStream.h"
#include "platform/rtl/TStringList.h"

#include <algorithm>

// Instances of classes and forms declared in scripts: each runs in a copy of the declaring unit
// that shares its compiled code and sees the instance as "Self".

namespace zt {

ZT_DEFINE_CLASS(TScriptBaseObject, TPersistent)

namespace {

// The wording of the creation checks differs between objects and forms only in the noun.
struct TInstanceWords {
  const char* NoScripter;
  const char* NoCurrentClass;
  const char* NoBaseScript;
};

constexpr TInstanceWords kObjectWords{
    "Cannot creat script-based object: Scripter property of machine is not specified.",
    "Cannot create script-based object: CurrentClass not specified.",
    "Cannot create script-based object: BaseScript not assigned."};
constexpr TInstanceWords kFormWords{
    "Cannot creat script form: Scripter property of machine is not specified.",
    "Cannot create script form: CurrentClass not specified.",
    "Cannot create script form: BaseScript not assigned."};

// The declaring unit of the class being constructed: the current class's base script.
TvxScript* DeclaringUnit(TvxVirtualMachine& machine, const TInstanceWords& words) {
  // Without a host component there is nobody to report a runtime error through.
  if (!machine.Scripter()) RaiseRuntimeError(QString::fromLatin1(words.NoScripter));
  TvxClass* declared = machine.GetCurrentClass();
  if (!declared) machine.RuntimeError(QString::fromLatin1(words.NoCurrentClass));
  auto* base = static_cast<TvxScript*>(declared->FBaseScript);
  if (!base) machine.RuntimeError(QString::fromLatin1(words.NoBaseScript));
  return base;
}

// Frees the unit when the caller does not take it over.
struct TUnitGuard {
  TvxScripterServices* Scripter;
  TvxScript* Unit;
  ~TUnitGuard() {
    if (Unit) Scripter->RemoveScript(Unit);
  }
};

}  // namespace

// ---- script-based objects ---------------------------------------------------------------------

TScriptBaseObject::~TScriptBaseObject() {
  FDestroying = true;
  TvxScript* unit = FRunScript;
  FRunScript = nullptr;
  FreeInstanceUnit(unit);
}

void TScriptBaseObject::CreateFromScript(TvxVirtualMachine* machine) {
  TvxScript* base = DeclaringUnit(*machine, kObjectWords);
  TvxScripterServices* scripter = machine->ScripterServices();
  if (TvxScript* spare = base->TakeSpare(scripter)) {
    FRunScript = spare;
    spare->UseOwnObject(this, base->ScriptInfo()->ScriptClassName);
  } else {
    FRunScript = scripter->AddScript(base->NewUnitOfSameLanguage());
    FRunScript->ShareSourceCode(*base);
    FRunScript->UseOwnObject(this, base->ScriptInfo()->ScriptClassName);
    CopyBoundCompiledCode(*base, *FRunScript);
    FRunScript->ScriptInfo()->Behavior = sbClass;
  }
  TvxScript* unit = FRunScript;
  TvxScript::SetOriginalScript(unit, base);
  unit->FOriginalObject = this;
  unit->VirtualMachine()->Execute();
}

TScriptBaseObject* CreateScriptBaseObjectFromScript(TvxVirtualMachine* machine) {
  TvxScripterServices* scripter = machine->ScripterServices();
  const TClass cls =
      scripter ? scripter->ScriptBaseObjectClass() : TScriptBaseObject::StaticClass();
  TObject* made = cls && cls->Factory ? cls->Factory(nullptr) : nullptr;
  auto* object = ObjectAs<TScriptBaseObject>(made);
  if (!object) {
    delete made;
    throw EInvalidCast(QStringLiteral("Invalid class typecast"));
  }
  try {
    object->CreateFromScript(machine);
  } catch (...) {
    delete object;
    throw;
  }
  return object;
}

// ---- script forms -----------------------------------------------------------------------------

TvxScript* TvxVirtualMachine::CreateScriptFormUnit(TObject* form) {
  TvxScript* base = DeclaringUnit(*this, kFormWords);
  TvxScripterServices* scripter = FScripter;
  TUnitGuard guard{scripter, scripter->AddScript(base->NewUnitOfSameLanguage())};
  TvxScript* unit = guard.Unit;
  const QString className = base->ScriptInfo()->ScriptClassName;
  unit->ShareSourceCode(*base);
  unit->UsesObject(form, {}, className);
  unit->AddObject(QStringLiteral("Self"), form);
  CopyCompiledCode(*base, *unit);
  unit->ScriptInfo()->Behavior = sbForm;
  TvxScript::SetOriginalScript(unit, base);
  unit->FOriginalForm = form;
  unit->ScriptInfo()->FormResource = base->ScriptInfo()->FormResource;
  guard.Unit = nullptr;
  return unit;
}

// ---- units and their copies -------------------------------------------------------------------

void FreeInstanceUnit(TvxScript* unit) {
  if (!unit) return;
  TvxScripterServices* scripter = unit->ScripterServices();
  if (!scripter) {
    delete unit;
    return;
  }
  // A method that frees its own object (Self.Free, or through another object it calls) still
  // runs in this unit's machine: freeing the unit now would free the machine under that run. The
  // object is gone already, so the unit forgets it and goes once the run is over.
  const TvxVirtualMachine* machine = unit->MachineIfMade();
  if (machine && machine->Running()) {
    unit->FOriginalObject = nullptr;
    scripter->RemoveScriptWhenStopped(unit);
    return;
  }
  if (unit->KeepAsSpare()) return;
  scripter->RemoveScript(unit);
}

void TvxScript::SetOriginalScript(TvxScript* script, TvxScript* base) {
  if (TvxScript* old = script->FOriginalScript) {
    // The last copy takes the leaving one's place: every object is a copy of its class's unit,
    // and closing the gap cost a move of all the copies made after it.
    auto& copies = old->FDerivedScripts;
    const std::size_t slot = script->FDerivedSlot;
    if (slot < copies.size() && copies[slot] == script) {
      copies[slot] = copies.back();
      copies[slot]->FDerivedSlot = slot;
      copies.pop_back();
    } else {
      copies.erase(std::remove(copies.begin(), copies.end(), script), copies.end());
    }
  }
  script->FOriginalScript = base;
  if (!base) return;
  script->FDerivedSlot = base->FDerivedScripts.size();
  base->FDerivedScripts.push_back(script);
  base->ApplyBreaks();
}

void TvxScript::GetOriginalObject(TvxVirtualMachine* machine) {
  machine->ReturnOutputArg(ObjectToVariant(FOriginalObject));
}

void TvxScript::DefineSelfProperty() {
  DefineProp(QStringLiteral("Self"), TvxTypeKind::tkVariant,
             TMachineProc::Of<&TvxScript::GetOriginalObject>(this), {});
}

void TvxScript::ReleaseInstanceLinks() {
  SetOriginalScript(this, nullptr);
  for (TvxScript* copy : std::vector<TvxScript*>(FDerivedScripts)) copy->FOriginalScript = nullptr;
  FDerivedScripts.clear();
  // A freed unit must not leave its class behind naming it as the declaring unit.
  if (FScripter) {
    UndefineScriptForm();
    UndefineScriptClass();
  }
  FScriptForm.reset();
  // The form owns its unit; when the unit goes first (its host component is freed), the form
  // forgets it instead of freeing it a second time later.
  if (FOriginalForm && IsLiveObject(FOriginalForm))
    if (IScriptBasedForm* form = AsScriptBasedForm(FOriginalForm))
      if (form->GetRunScript() == this) form->SetRunScript(nullptr);
  FOriginalForm = nullptr;
  if (TScriptBaseObject* object = FOriginalObject) {
    FOriginalObject = nullptr;
    if (!object->Destroying()) {
      object->ForgetRunScript();
      delete object;
    }
  }
}

// An object of a script class made as the component makes them keeps its unit, and so its script
// class, to its end, and a plain host object ("p := Point; p.X := p.X + p.VX") is seen as its host
// class throughout. Not a form, which may be given its unit later, nor a record, whose entry is
// its record type's.
bool TvxVirtualMachine::ScriptClassLasts(TObject* object, const QString& scriptClassName) const {
  if (!object || !FScripter) return false;
  if (object->ClassType() == FScripter->ScriptBaseObjectClass()) return !scriptClassName.isEmpty();
  const TClass formClass = FScripter->ScriptFormClass();
  return scriptClassName.isEmpty() && !ObjectAs<TScriptBaseObject>(object) &&
         !ObjectAs<TGenericRecordWrapper>(object) &&
         !(formClass && object->InheritsFrom(formClass));
}

// The caller knows the object for a script object: its host class is one a script object was
// found of.
TvxVirtualMachine* TvxVirtualMachine::MachineOfScriptObject(TObject* object,
                                                            const QString*& className) {
  TvxScript* const unit = static_cast<TScriptBaseObject*>(object)->GetRunScript();
  if (!unit) return nullptr;
  className = &unit->ScriptInfo()->ScriptClassName;
  return unit->MachineIfMade();
}

TObject* TvxVirtualMachine::ScriptObjectRunHere() const {
  return FScript ? FScript->FOriginalObject : nullptr;
}

// The class names scripts give their objects: the declared class of an object or form.
const QString& TvxVirtualMachine::ScriptClassNameOf(TObject* object) const {
  static const QString none;
  if (auto* scripted = AsScriptBaseObject(object)) {
    TvxScript* unit = scripted->GetRunScript();
    return unit ? unit->ScriptInfo()->ScriptClassName : none;
  }
  if (!object || !FScripter || !FScripter->ScriptFormClass() ||
      !object->InheritsFrom(FScripter->ScriptFormClass()))
    return none;
  IScriptBasedForm* form = AsScriptBasedForm(object);
  if (!form) FScript->RuntimeError(QStringLiteral("IScriptBasedForm not found in ScriptFormClass"));
  TvxScript* unit = form->GetRunScript();
  return unit ? unit->ScriptInfo()->ScriptClassName : none;
}

}  // namespace zt
