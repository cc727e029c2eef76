#include "api/ScriptRegistry.h"

#include "api/ColorConstants.h"
#include "api/DesignerCatalog.h"
#include "api/LegacyDataAccessRegistry.h"
#include "api/LegacyRegistries.h"
#include "api/NativeFmxRegistry.h"
#include "api/ScriptApiExport.h"
#include "api/ScriptRegistryDefine.h"
#include "api/SystemGlobals.h"
#include "components/BridgeComponentHooks.h"
#include "components/LegacyForms.h"
#include "components/NativeMiscWrappers.h"
#include "components/NativeSensorWrappers.h"
#include "components/ProItems.h"
#include "engine/fmx/ScriptForm.h"
#include "engine/machine/VirtualMachine.h"
#include "engine/scripter/Scripter.h"
#include "platform/rtl/ClassInfo.h"
#include "platform/ui/Application.h"
#include "runtime/BridgeHooks.h"
#include "runtime/EventBridgeDispatchers.h"
#include "runtime/ScriptApiHooks.h"
#include "runtime/ZentavoRttiBridge.h"
#include "services/ETradeServices.h"
#include "services/HttpComponent.h"
#include "services/InputDialog.h"
#include "services/LegacyArrays.h"
#include "services/LegacyGlobalFunctions.h"
#include "services/LegacyJSON.h"
#include "services/LegacyPython.h"
#include "services/MQTTChannel.h"
#include "services/OpenAIEngine.h"
#include "services/RemoteService.h"

namespace zt {

namespace {

// Process-wide: the event adapters and the framework class registry entries are made once and
// stay until the process ends; every later scripter finds them in place.
bool GEventAdaptersDefined = false;
bool GFrameworkClassesRegistered = false;

// Classes that form texts and scripts create by name; the framework's class registry must know
// them. A row without a class names a component or form that is not built yet.
const TScriptClassRow kCreatableByName[] = {
    {"TZtTimer", TZtTimer::StaticClass()},
    {"TZtMotionSensor", TZtMotionSensor::StaticClass()},
    {"TZtMediaPlayer", nullptr},
    {"TZtBitMapListAnimation", nullptr},
    {"TztControl", TztControl::StaticClass()},
    {"TZtProItems", TZtProItems::StaticClass()},
    {"TZtHttp", TZtHttp::StaticClass()},
    {"TztMQTT", TztMQTT::StaticClass()},
    {"TztRemoteService", TztRemoteService::StaticClass()},
    {"TztETradeServices", TztETradeServices::StaticClass()},
    {"TztOpenAIEngine", TztOpenAIEngine::StaticClass()},
    {"TztForm", TztForm::StaticClass()},
    {"TztGuideForm", TztGuideForm::StaticClass()},
    {"TztGameForm", TztGameForm::StaticClass()},
    {"TztStyleForm", TztStyleForm::StaticClass()},
    {"TztDrawForm", TztDrawForm::StaticClass()},
    {"TztSyntaxForm", TztSyntaxForm::StaticClass()},
    {"TztPythonForm", TztPythonForm::StaticClass()},
};

bool IsFormObject(TObject* AObject) {
  return ObjectAs<TCustomForm>(AObject) || ObjectAs<TScriptForm>(AObject);
}

}  // namespace

void TZtScriptRegistry::RegisterTo(TvxCustomScripter* AScripter) {
  if (!AScripter) return;
  RegisterEventDispatchers();
  RegisterDesignerAndScriptClasses();
  RegisterFormApi(AScripter);
  RegisterNativeFmxClasses(AScripter);
  RegisterLegacyJsonApi(AScripter);
  RegisterLegacyCryptoApi(AScripter);
  RegisterLegacySensorsApi(AScripter);
  RegisterLegacyInfrastructureApi(AScripter);
  RegisterLegacyDataAccessApi(AScripter);
  RegisterLegacyPackApi(AScripter);
  RegisterLegacySystemApi(AScripter);
  RegisterLegacyGlobalFunctionsApi(AScripter);
  RegisterLegacyCompatibilityApi(AScripter);
  RegisterRuntimeRecordsAndMath(AScripter);
  RegisterComponentApi(AScripter);
  RegisterLegacyGlobalRoutines(AScripter);
  RegisterSystemGlobalsApi(AScripter);
}

void TZtScriptRegistry::RegisterEventDispatchers() {
  if (GEventAdaptersDefined) return;
  RegisterBridgeEventAdapters();
  GEventAdaptersDefined = true;
}

void TZtScriptRegistry::RegisterDesignerAndScriptClasses() {
  if (GFrameworkClassesRegistered) return;
  RegisterDesignerClasses();
  for (const TScriptClassRow& row : kCreatableByName)
    if (row.HostClass) RegisterClass(row.HostClass);
  GFrameworkClassesRegistered = true;
}

void TZtScriptRegistry::RegisterNativeFmxClasses(TvxCustomScripter* AScripter) {
  TZtNativeFmxRegistry::RegisterTo(AScripter);
}
// Steps 5 to 13 belong to the registries of the legacy library; each is one call here once its
// registry exists.
// The legacy library's classes reach scripts by their run-time type information, under their
// own names.
static void DefineLegacyClasses(TvxCustomScripter* AScripter,
                                std::initializer_list<TClass> AClasses) {
  for (const TClass cls : AClasses)
    AScripter->DefineClassByRTTI(cls, cls->Name, kPublicAndPublished, false,
                                 TRedefineOption::roInclude);
}
void TZtScriptRegistry::RegisterLegacyJsonApi(TvxCustomScripter* AScripter) {
  DefineLegacyClasses(AScripter, {TZTJSONValue::StaticClass(), TZTJSONArray::StaticClass(),
                                  TZTJSONObject::StaticClass(), TZTJSONPair::StaticClass(),
                                  TZTJSON::StaticClass()});
}
void TZtScriptRegistry::RegisterLegacyCryptoApi(TvxCustomScripter* AScripter) {
  TZtLegacyCryptoRegistry::RegisterTo(AScripter);
}
void TZtScriptRegistry::RegisterLegacySensorsApi(TvxCustomScripter* AScripter) {
  TZtLegacySensorsRegistry::RegisterTo(AScripter);
}
void TZtScriptRegistry::RegisterLegacyInfrastructureApi(TvxCustomScripter* AScripter) {
  TZtLegacyInfrastructureRegistry::RegisterTo(AScripter);
}
void TZtScriptRegistry::RegisterLegacyDataAccessApi(TvxCustomScripter* AScripter) {
  TZtLegacyDataAccessRegistry::RegisterTo(AScripter);
}
void TZtScriptRegistry::RegisterLegacyPackApi(TvxCustomScripter* AScripter) {
  TZtLegacyPackRegistry::RegisterTo(AScripter);
}
void TZtScriptRegistry::RegisterLegacySystemApi(TvxCustomScripter* AScripter) {
  TZtLegacySystemRegistry::RegisterTo(AScripter);
}
void TZtScriptRegistry::RegisterLegacyGlobalFunctionsApi(TvxCustomScripter* AScripter) {
  TZtLegacyGlobalFunctions::RegisterTo(AScripter);
}
// The typed value arrays, then the framework's application object as the global "Application".
void TZtScriptRegistry::RegisterLegacyCompatibilityApi(TvxCustomScripter* AScripter) {
  DefineLegacyClasses(AScripter, {TZtArrayInteger::StaticClass(), TZtArrayString::StaticClass(),
                                  TZtArrayDouble::StaticClass(), TZtArrayBoolean::StaticClass(),
                                  TZtArraySingle::StaticClass(), TZtArrayWord::StaticClass(),
                                  TZtArrayExtended::StaticClass()});
  SystemLibraryOf(AScripter)->AddObject(QStringLiteral("Application"), &Application());
}

// The system globals register the colour constants first and then their routines and the global
// objects Zentavo, ZenApp and console.
void TZtScriptRegistry::RegisterSystemGlobalsApi(TvxCustomScripter* AScripter) {
  TZtSystemGlobals::RegisterTo(AScripter);
}

void TZtScriptRegistry::RegisterFormShowMethods(TvxCustomScripter* AScripter,
                                                const QString& AClassName) {
  if (!AScripter) return;
  const QString name = AClassName.trimmed();
  if (name.isEmpty()) return;
  TvxClass* formClass = AScripter->ClassByName(name);
  if (!formClass) return;
  // Only the class's own methods count: a form class that inherits Show from TForm still gets
  // the method that shows any kind of form.
  if (!formClass->Methods.ByName(QStringLiteral("Show")))
    formClass->DefineMethod(QStringLiteral("Show"), 0, TvxTypeKind::tkNone, nullptr,
                            Host<&TZtScriptRegistry::ShowFormProc>());
  if (!formClass->Methods.ByName(QStringLiteral("ShowModal")))
    formClass->DefineMethod(QStringLiteral("ShowModal"), 0, TvxTypeKind::tkInteger, nullptr,
                            Host<&TZtScriptRegistry::ShowModalFormProc>());
  if (!formClass->Methods.ByName(QStringLiteral("TaskDialogMessage")))
    formClass->DefineMethod(QStringLiteral("TaskDialogMessage"), 1, TvxTypeKind::tkNone, nullptr,
                            Host<&TZentavoRttiBridge::ShowMessageProc>(), false, 1,
                            QStringLiteral("AMessage:String"));
}

void TZtScriptRegistry::ShowFormProc(TvxVirtualMachine* AMachine) {
  TObject* self = AMachine->CurrentObject();
  if (!IsFormObject(self)) return;
  static_cast<TCustomForm*>(self)->Show();
}

void TZtScriptRegistry::ShowModalFormProc(TvxVirtualMachine* AMachine) {
  TObject* self = AMachine->CurrentObject();
  if (!IsFormObject(self)) {
    AMachine->ReturnOutputArg(Variant::FromInteger(0));
    return;
  }
  const auto result = static_cast<TCustomForm*>(self)->ShowModal();
  AMachine->ReturnOutputArg(Variant::FromInteger(static_cast<std::int32_t>(result)));
}

void InstallScriptApi() {
  static const bool componentHooks = (InstallBridgeComponentHooks(), true);
  (void)componentHooks;
  OnAssignGlobalBitmap = [](TBitmap* ABitmap) { TZtSystemGlobals::AssignGlobalBitmap(ABitmap); };
  InstallSystemGlobals();
  ShowInputDialogHook = ShowInputDialog;
  // The Python form runs its scripts on a Python engine of its own for each script.
  TztPythonForm::PythonEngine = [](TztPythonForm*, const QString& AScript) {
    TztPythonEngine engine;
    return engine.ExecScript(AScript);
  };
  RegisterScriptApiHook = [](TvxCustomScripter* scripter) {
    TZtScriptRegistry::RegisterTo(scripter);
  };
  RegisterFormShowMethodsHook = [](TvxCustomScripter* scripter, const QString& name) {
    TZtScriptRegistry::RegisterFormShowMethods(scripter, name);
  };
  ExportScriptApiJsonHook = &ExportScriptApiJson;
}

}  // namespace zt
