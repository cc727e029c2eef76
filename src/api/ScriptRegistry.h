#pragma once

#include <QString>

namespace zt {

class TvxCustomScripter;
class TvxVirtualMachine;

// Puts the whole script API on a scripter. It has no instances: RegisterTo runs its seventeen
// steps in a fixed order, because a later definition of a name that a class or the global scope
// already has replaces the earlier one in place, so the order decides what scripts see.
class TZtScriptRegistry {
 public:
  TZtScriptRegistry() = delete;

  // Registers everything on a newly created scripter, before its first unit; nil does nothing.
  // Exceptions of a step propagate and the later steps do not run.
  static void RegisterTo(TvxCustomScripter* AScripter);
  // Gives the registered class AClassName (trimmed, any letter case) Show, ShowModal and
  // TaskDialogMessage where its own method list lacks them. The runtime calls it for every unit
  // that carries a form design.
  static void RegisterFormShowMethods(TvxCustomScripter* AScripter, const QString& AClassName);

  // The steps, in the order RegisterTo runs them. Steps 1 and 2 fill process-wide registries
  // once per process.
  static void RegisterEventDispatchers();                                      // 1
  static void RegisterDesignerAndScriptClasses();                              // 2
  static void RegisterFormApi(TvxCustomScripter* AScripter);                   // 3
  static void RegisterNativeFmxClasses(TvxCustomScripter* AScripter);          // 4
  static void RegisterLegacyJsonApi(TvxCustomScripter* AScripter);             // 5
  static void RegisterLegacyCryptoApi(TvxCustomScripter* AScripter);           // 6
  static void RegisterLegacySensorsApi(TvxCustomScripter* AScripter);          // 7
  static void RegisterLegacyInfrastructureApi(TvxCustomScripter* AScripter);   // 8
  static void RegisterLegacyDataAccessApi(TvxCustomScripter* AScripter);       // 9
  static void RegisterLegacyPackApi(TvxCustomScripter* AScripter);             // 10
  static void RegisterLegacySystemApi(TvxCustomScripter* AScripter);           // 11
  static void RegisterLegacyGlobalFunctionsApi(TvxCustomScripter* AScripter);  // 12
  static void RegisterLegacyCompatibilityApi(TvxCustomScripter* AScripter);    // 13
  static void RegisterRuntimeRecordsAndMath(TvxCustomScripter* AScripter);     // 14
  static void RegisterComponentApi(TvxCustomScripter* AScripter);              // 15
  static void RegisterLegacyGlobalRoutines(TvxCustomScripter* AScripter);      // 16
  static void RegisterSystemGlobalsApi(TvxCustomScripter* AScripter);          // 17

  // Host procedures of the methods RegisterFormShowMethods adds: show the current object when it
  // is a form, else do nothing (ShowModal then returns 0).
  static void ShowFormProc(TvxVirtualMachine* AMachine);
  static void ShowModalFormProc(TvxVirtualMachine* AMachine);

 private:
  // Parts of RegisterFormApi.
  static void RegisterFormClassMembers(TvxCustomScripter* AScripter);
  static void RegisterScriptFormBasics(TvxCustomScripter* AScripter);
  static void RegisterFormMenuStubs(TvxCustomScripter* AScripter);
};

// Installs the registry into the runtime's hooks (script API, form show methods) and the
// component layer's services the form runtime needs (those once per process). The program calls
// it before the first project is prepared; calling it again installs the same hooks.
void InstallScriptApi();

}  // namespace zt
