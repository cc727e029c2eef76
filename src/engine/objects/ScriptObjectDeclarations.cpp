#include "engine/compiler/Script.h"
#include "engine/compiler/SymbolInfo.h"
#include "engine/objects/ScriptBaseObject.h"
#include "engine/objects/ScriptFormFactory.h"
#include "engine/values/ClassRegistry.h"
#include "engine/values/EngineErrors.h"
#include "engine/values/NameRules.h"
#include "engine/values/ScripterServices.h"
#include "platform/rtl/TComponent.h"
#include "platform/rtl/TStringList.h"

// A unit declares itself a script class or a script form (the front-ends' directives): its class
// is registered with this unit as the declaring unit, and the unit sees its instance as "Self".

namespace zt {

void TvxScript::DeclareScriptClass(const QString& className) {
  FScriptInfo->ScriptClassName = className;
  FScriptInfo->Behavior = sbClass;
  DefineScriptClass();
}

void TvxScript::DefineScriptClass() {
  if (FScriptInfo->Behavior != sbClass || !FScripter) return;
  TvxClass* declared =
      FScripter->DefineClass(FScripter->ScriptBaseObjectClass(), FScriptInfo->ScriptClassName);
  declared->FBaseScript = this;
  DefineSelfProperty();
}

// The registry entry stays: compiled code of other units may hold it. Without a declaring unit,
// creating an instance fails with "BaseScript not assigned" until a unit declares it again.
void TvxScript::UndefineScriptClass() {
  if (FScriptInfo->Behavior == sbClass && FScripter) UndeclareInstanceClass();
}

void TvxScript::UndeclareInstanceClass() {
  // An object's unit whose own class was never made holds neither its object nor "Self" yet.
  if (FOwnObjectPending && SameText(FOwnObjectClassName, FScriptInfo->ScriptClassName)) {
    FOwnObjectPending = nullptr;
  } else {
    RemoveObject(QStringLiteral("Self"));
    UnuseObject(FScriptInfo->ScriptClassName);
  }
  TvxClass* declared = FScripter->ClassByName(FScriptInfo->ScriptClassName);
  if (declared && declared->FBaseScript == this) declared->FBaseScript = nullptr;
}

void TvxScript::DeclareScriptForm(const QString& className, const QString& formFileName) {
  FScriptInfo->ScriptClassName = className;
  FScriptInfo->FormResource =
      FDesignFormResource.isEmpty() ? LoadFormFile(formFileName) : FDesignFormResource;
  FScriptInfo->Behavior = sbForm;
  DefineScriptForm();
}

void TvxScript::DefineScriptForm() {
  if (!FScripter) return;
  const TClass formClass = FScripter->ScriptFormClass();
  if (!formClass || !DefaultScriptFormFactory) RaiseNoScriptFormClass();
  if (FScriptInfo->Behavior != sbForm) return;
  TComponent* form = FDesignScriptForm;
  if (!form) {
    FScriptForm.reset();
    TObject* made = formClass->Factory ? formClass->Factory(nullptr) : nullptr;
    FScriptForm.reset(ObjectAs<TComponent>(made));
    if (!FScriptForm) delete made;
    IScriptBasedForm* scripted = AsScriptBasedForm(FScriptForm.get());
    if (!scripted)
      RaiseInternalError(QStringLiteral("IScriptBasedForm not found in ScriptFormClass"));
    DefaultScriptFormFactory->LoadFormResource(*scripted, FScriptInfo->FormResource,
                                               FScripter->LoadFormEvents());
    form = FScriptForm.get();
  }
  TvxClass* declared = FScripter->DefineFormClass(form, FScriptInfo->ScriptClassName);
  declared->FBaseScript = this;
  UsesObject(form, {}, FScriptInfo->ScriptClassName);
  AddObject(QStringLiteral("Self"), form);
}

void TvxScript::UndefineScriptForm() {
  if (FScriptInfo->Behavior == sbForm && FScripter) UndeclareInstanceClass();
}

void TvxScript::DefineScriptBehavior() {
  DefineScriptClass();
  if (FScriptInfo->Behavior == sbForm) DefineScriptForm();
}

}  // namespace zt
