/*
 * Registers the Create constructors through which scripts make base objects and forms, and answers
 * their calls. Registration binds each constructor to a method of this component; that method
 * takes the calling machine, has the object made and returns it as the output argument. The form
 * constructor needs a form class, so SetScriptFormClass registers it anew after each change of
 * class.
 */
#include "engine/compiler/Script.h"
#include "engine/machine/VirtualMachine.h"
#include "engine/objects/ScriptBaseObject.h"
#include "engine/objects/ScriptFormFactory.h"
#include "engine/scripter/Scripter.h"
#include "engine/values/ClassRegistry.h"
#include "engine/values/EngineErrors.h"
#include "engine/values/ScriptValues.h"
#include "platform/rtl/TComponent.h"

// The host component's side of classes and forms declared in scripts: the script-side
// constructors and the classes they make.

namespace zt {

void TvxCustomScripter::RegisterScriptObjectConstructors() {
  DefineClass(TScriptBaseObject::StaticClass())
      ->DefineMethod(QStringLiteral("Create"), 0, TvxTypeKind::tkClass,
                     TScriptBaseObject::StaticClass(),
                     TMachineProc::Of<&TvxCustomScripter::CreateScriptBaseObject>(this), true);
  RegisterScriptFormConstructor();
}

void TvxCustomScripter::RegisterScriptFormConstructor() {
  // RegisterScriptObjectConstructors may run before a form class is set; SetScriptFormClass comes
  // back here once there is one.
  if (!FScriptFormClass) return;
  DefineClass(FScriptFormClass)
      ->DefineMethod(QStringLiteral("Create"), 1, TvxTypeKind::tkClass, FScriptFormClass,
                     TMachineProc::Of<&TvxCustomScripter::CreateScriptForm>(this), true, 0,
                     QStringLiteral("AOwner:TComponent"));
}

void TvxCustomScripter::SetScriptFormClass(TClass cls) {
  if (cls == FScriptFormClass) return;
  // Tested before anything is stored, so a refused class leaves the earlier form class in place.
  if (!ClassImplementsScriptBasedForm(cls))
    RaiseDefinitionError(QStringLiteral("Invalid value for property ScriptFormClass. Class %1 "
                                        "does not implement interface IScriptBasedForm")
                             .arg(cls ? cls->Name : QString()));
  FScriptFormClass = cls;
  RegisterClass(cls);
  // Forms declared in scripts descend from this class and take its constructor.
  RegisterScriptFormConstructor();
}

void TvxCustomScripter::SetScriptBaseObjectClass(TClass cls) {
  if (cls == FScriptBaseObjectClass) return;
  FScriptBaseObjectClass = cls;
  RegisterClass(cls);
}

// Prefers the OriginalScript of the current script, falls back on the current script itself, and
// gives null when there is none.
TvxScript* TvxCustomScripter::CurrentDebugScript() const {
  if (!FCurrentScript) return nullptr;
  return FCurrentScript->OriginalScript() ? FCurrentScript->OriginalScript() : FCurrentScript;
}

void TvxCustomScripter::CreateScriptBaseObject(TvxVirtualMachine* machine) {
  machine->ReturnOutputArg(ObjectToVariant(CreateScriptBaseObjectFromScript(machine)));
}

void TvxCustomScripter::CreateScriptForm(TvxVirtualMachine* machine) {
  if (!DefaultScriptFormFactory) RaiseNoScriptFormClass();
  // Input 0 is the single argument, AOwner, declared in RegisterScriptFormConstructor; the two
  // must be changed together.
  auto* owner = ObjectAs<TComponent>(machine->GetInputArgAsObject(0));
  machine->ReturnOutputArg(
      ObjectToVariant(DefaultScriptFormFactory->CreateScriptForm(owner, machine)));
}

}  // namespace zt
