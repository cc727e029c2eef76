#pragma once

#include "engine/values/ScripterLibrary.h"

#include <QString>
#include <array>
#include <vector>

namespace zt {

class TvxClass;
class TvxScripterServices;
class TvxMethod;
class TvxProperty;
class TvxScript;
class TvxVariableInfo;
class TvxVirtualMachine;

// A script unit exposed as a library of a host component: its public routines become methods and
// its public globals properties of a registry entry of the library's own, so that other units
// call them by name. Every call runs on the unit's own machine.
class TvxScriptBasedLibrary : public TvxScripterLibrary {
  ZT_CLASS(TvxScriptBasedLibrary, TvxScripterLibrary)
 public:
  TvxScriptBasedLibrary(TvxScripterServices* scripter = nullptr, TvxScript* script = nullptr,
                        const QString& name = {}, TClass regClass = nullptr,
                        const QString& regClassName = {});

  TvxScripterServices* Scripter() const { return FScripter; }
  TvxScript* InternalScript() const { return FInternalScript; }
  const QString& Name() const { return FName; }
  TvxClass* NewClass() const { return FNewClass; }
  // Set while the unit is being freed: its registrations go whatever else runs.
  bool UnitGoing = false;

  // Defines the registry entry with one method per public routine and one property per public
  // global of the unit.
  void Init();
  // Removes what Init defined.
  void Finalize() override;

  // The routines every method and property of such a library shares.
  void CallMethod(TvxVirtualMachine* machine);
  void GetGlobal(TvxVirtualMachine* machine);
  void SetGlobal(TvxVirtualMachine* machine);

 private:
  // The unit a call goes to, decided by the object the machine calls the member on.
  TvxScript* TargetScript(TvxVirtualMachine* machine) const;
  TvxScript* TargetOf(TObject* object) const;
  void DefineRoutines();
  void DefineGlobals();
  // The global of that name of `target`, or nil; `index` is its place among the declared
  // globals.
  const TvxVariableInfo* GlobalNamed(TvxScript& target, const QString& name, int& index);
  static bool IsReady(const TvxScript& target);
  static void RememberGlobal(TvxVirtualMachine& machine, TvxScript& target,
                             const TvxVariableInfo& global, const QString& name);

  TvxScripterServices* FScripter;
  TvxScript* FInternalScript;
  QString FName;
  TClass FRegClass;
  QString FRegClassName;
  TvxClass* FNewClass = nullptr;
  std::vector<TvxMethod*> FMethodList;
  std::vector<TvxProperty*> FPropList;
  // Where globals were found by the names the calls gave (the texts held, so that their buffers
  // stay the ones compared), with the name each global there had.
  struct TKnownGlobal {
    QString Name;
    QString VarName;
    int Index = -1;
  };
  std::array<TKnownGlobal, 4> FKnownGlobals;
};

}  // namespace zt
