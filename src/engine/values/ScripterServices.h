#pragma once

#include "engine/values/ClassRegistry.h"
#include "engine/values/DefaultInstances.h"
#include "engine/values/MachineProc.h"
#include "engine/values/RecordWrapper.h"
#include "platform/rtl/RttiEvent.h"
#include "platform/rtl/TComponent.h"
#include "platform/rtl/Variant.h"

#include <QString>
#include <cstdint>
#include <memory>
#include <span>

namespace zt {

class TMemoryStream;
class TRttiProperty;
class TRttiRecordType;
class TRttiType;
class TvxCustomScripter;
class TvxScript;
class TvxVirtualMachine;
struct TElementContext;

// Told of a run about to start on a machine, and the routine's label.
using TBeforeExecuteEvent = TEvent<void(TvxVirtualMachine* machine, const QString& label)>;
// Translate a script's reading and writing of an event (method-typed) property.
using TTranslateMethodGetterProc = TEvent<void(TvxVirtualMachine* AMachine, TObject* AInstance,
                                               const TRttiProperty* APropInfo, Variant& AValue)>;
using TTranslateMethodSetterProc =
    TEvent<void(TvxVirtualMachine* AMachine, TObject* AInstance, const TRttiProperty* APropInfo,
                const Variant& AValue)>;

// The host component as the engine's lower folders see it: the class registry and default
// instances it owns, the settings they read, the definitions they make, and the reports and units
// they hand back. The units, the machines, events and debugging sit above the registry, so what
// needs them is virtual here and implemented by TvxCustomScripter; what the machine reads while it
// runs (the registry, the current unit, the settings) is plain data, so that no run pays for an
// indirection.
class TvxScripterServices : public TComponent {
 public:
  ~TvxScripterServices() override;

  // The full host component this is the base of.
  TvxCustomScripter* AsScripter() const { return FScripter; }
  TvxMachineClass MachineClass() const { return FMachineClass; }

  // Registry and scope.
  TvxClasses& Classes() { return *FClasses; }
  const TvxClasses& Classes() const { return *FClasses; }
  TvxObjects& DefaultInstances() { return *FDefaultInstances; }
  const TvxObjects& DefaultInstances() const { return *FDefaultInstances; }
  TvxObject* InternalInstance() const { return FInternalInstance; }
  // The registry entry of the global scope.
  TvxClass* GlobalScope() const;
  TvxClass* ClassByName(const QString& name) const { return FClasses->ClassByName(name); }
  TvxClass* DefineClass(TClass hostClass, const QString& className = {});
  TvxClass* UsesObject(TObject* object, const QString& name = {}, const QString& className = {});
  void AddObject(const QString& name, TObject* object);
  void AddConstant(const QString& name, const Variant& value);
  template <class T>
  void AddVariable(const QString& name, T& variable) {
    GlobalScope()->AddVariable(name, variable);
  }
  TvxProperty* DefineProp(const QString& name, TvxTypeKind dataType, TMachineProc getter,
                          TMachineProc setter, TClass propertyClass = nullptr,
                          bool isClassProp = false, int indexCount = 0);
  TvxMethod* DefineMethod(const QString& name, int argCount, TvxTypeKind resultDataType,
                          TClass resultClass, TMachineProc proc, bool isClassMethod = false,
                          int defArgCount = 0, const QString& parameterHints = {});
  void RemoveProperty(const QString& name);
  bool PropertyExists(const QString& name) const;

  // Definitions from run-time type information (RttiBinding.cpp).
  TvxClass* DefineClassByRTTI(TClass hostClass, const QString& className = {},
                              TMemberVisibilitySet visibilityFilter = kVisibilityPublic |
                                                                      kVisibilityPublished,
                              bool recursive = false,
                              TRedefineOption redefine = TRedefineOption::roNone);
  // The record's entry with the methods "Create" and "Free".
  TvxClass* DefineRecord(const TRttiRecordType* type, const QString& recordName = {});
  // The same with the record's fields and methods.
  TvxClass* DefineRecordByRTTI(const TRttiRecordType* type);
  // A component as a global object under its name; AddComponents does it for every component
  // that `owner` owns.
  void AddComponent(TComponent* component);
  void AddComponents(TComponent* owner);
  // Registers a form's class with one property per named component the form owns; AddForm also
  // makes the form a global object.
  TvxClass* DefineFormClass(TComponent* form, const QString& formClassName = {});
  void AddForm(TComponent* form, const QString& formClassName = {});
  void AddDataModule(TComponent* dataModule, const QString& dataModuleClassName = {});
  // Each value of the enumeration becomes a global constant.
  void AddEnumeration(const TRttiType* type);

  // Routines installed for members defined from run-time type information; they run on the
  // machine's argument protocol (machine/RttiCalls.cpp).
  void InvokeRttiMethod(TvxVirtualMachine* machine);
  void GetRttiProperty(TvxVirtualMachine* machine);
  void SetRttiProperty(TvxVirtualMachine* machine);
  void GetRttiIndexedProperty(TvxVirtualMachine* machine);
  void SetRttiIndexedProperty(TvxVirtualMachine* machine);
  void GetRttiField(TvxVirtualMachine* machine);
  void SetRttiField(TvxVirtualMachine* machine);
  void CreateRecord(TvxVirtualMachine* machine);
  void FreeRecord(TvxVirtualMachine* machine);
  void GetRecordField(TvxVirtualMachine* machine);
  void SetRecordField(TvxVirtualMachine* machine);
  void InvokeRecordMethod(TvxVirtualMachine* machine);

  // The record wrappers this component made for scripts.
  TvxRecordWrapperPool& RecordWrappers() { return FRecordWrappers; }
  // Frees the record wrappers that no script value can reach: the globals of every unit (and
  // `extraRoot`, a value on its way to the host). Runs when the outermost run ends.
  virtual void CollectRecordWrappers(const Variant* extraRoot = nullptr) = 0;

  // The current unit's compiled code as the host streams it ("PCode"); emptied by Clear and by
  // a change of a unit's source.
  TMemoryStream& PCode();

  // Settings the registry, the compiler and the machine read.
  // Scripts may call routines of shared libraries they declare external. Off until the host
  // turns it on; the engine never sets it.
  bool AllowDLLCalls() const { return FAllowDLLCalls; }
  void SetAllowDLLCalls(bool value) { FAllowDLLCalls = value; }
  // Kinds of published properties that class registration takes.
  bool TypeInfoFilterHas(TvxTypeKind kind) const {
    return (FTypeInfoFilter >> static_cast<unsigned>(kind)) & 1u;
  }
  // Form class of forms declared in scripts (nil until the framework installs one). A class
  // assigned must implement IScriptBasedForm.
  TClass ScriptFormClass() const { return FScriptFormClass; }
  // Class of the objects of classes declared in scripts: TScriptBaseObject or a descendant.
  TClass ScriptBaseObjectClass() const { return FScriptBaseObjectClass; }
  // Whether the form texts of script forms bind the events they name.
  bool LoadFormEvents() const { return FLoadFormEvents; }
  void SetLoadFormEvents(bool value) { FLoadFormEvents = value; }
  bool DeferObjectResolution() const { return FDeferObjectResolution; }
  void SetDeferObjectResolution(bool value) { FDeferObjectResolution = value; }
  // And and or skip their right operand when the left one decides the result.
  bool ShortBooleanEval() const { return FShortBooleanEval; }
  void SetShortBooleanEval(bool value) { FShortBooleanEval = value; }
  bool AutoLoadClassUsingRTTI() const { return FAutoLoadClassUsingRTTI; }
  void SetAutoLoadClassUsingRTTI(bool value) { FAutoLoadClassUsingRTTI = value; }
  bool PreventStackInitialization() const { return FPreventStackInitialization; }
  void SetPreventStackInitialization(bool value) { FPreventStackInitialization = value; }
  // An undeclared variable is a compile error instead of a new local.
  bool OptionExplicit() const { return FOptionExplicit; }
  void SetOptionExplicit(bool value) { FOptionExplicit = value; }
  const QString& LibraryNameUnderRegistration() const { return FLibraryNameUnderRegistration; }
  void SetLibraryNameUnderRegistration(const QString& name) {
    FLibraryNameUnderRegistration = name;
  }

  // Units.
  TvxScript* CurrentScript() const { return FCurrentScript; }
  void SetCurrentScript(TvxScript* script) { FCurrentScript = script; }
  virtual int ScriptCount() const = 0;
  virtual TvxScript* Scripts(int index) const = 0;
  // A unit of the host's own unit class (library files among them).
  virtual TvxScript* AddScript() = 0;
  // Adds a unit made by the host (a unit of a language's class).
  virtual TvxScript* AddScript(std::unique_ptr<TvxScript> script) = 0;
  virtual void RemoveScript(TvxScript* script) = 0;
  // Takes the unit out of the list without freeing it (nil when the list does not hold it): a
  // class unit keeps the units of its freed objects for its next objects.
  virtual std::unique_ptr<TvxScript> DetachScript(TvxScript* script) = 0;
  // A unit whose machine still runs (an object's method that frees its own object) cannot go
  // under that run: it goes once the outermost run is over.
  virtual void RemoveScriptWhenStopped(TvxScript* script) = 0;
  // Removes the units left for later whose machines have stopped, but the one of `finishing`,
  // whose caller may still use it: that one waits for the next run's end or the host's.
  virtual void RemoveStoppedScripts(const TvxVirtualMachine* finishing) = 0;
  // Called when a unit starts compiling, before it is cleared.
  virtual void BeforeCompileScript() {}
  // Called when a unit loads compiled code, after it is cleared.
  virtual void BeforeLoadScriptCode() {}
  // Called after the source lines of a unit (not a debug script) changed.
  virtual void ScriptSourceChanged(TvxScript* script) { (void)script; }
  virtual void DoUnknownElement(TElementContext& context) = 0;
  // Removes the event bindings to the unit's routines.
  virtual void UnbindScriptEvents(TvxScript* script) = 0;

  // Running.
  // A label "[N]name" runs `name` on the unit whose identity is N (nothing for 0 or an unknown
  // unit: the result is then Empty); any other label runs on the current unit.
  virtual Variant ExecuteSubroutine(const QString& label, std::span<const Variant> arguments,
                                    std::span<Variant*> byRef = {}) = 0;
  // Kept by the machines as they start and stop rather than asked of every unit: each script
  // object is a unit of its own, and a run asks this on every call of one of its methods.
  bool AnyMachineRunning() const { return FRunningMachines > 0; }
  void CountRunningMachine(bool running) { FRunningMachines += running ? 1 : -1; }
  // Whether the running state differs from the one the host was last told of.
  bool RunningChangeUnnoticed() const { return AnyMachineRunning() != FRunningNoticed; }
  // Sets the pause flag of every unit's machine; while anything runs the single-step hook fires.
  virtual void SetPaused(bool value) = 0;

  // Reports the machine and units call.
  [[noreturn]] virtual void CompileError(const QString& message, int row, int col,
                                         TvxScript* script) = 0;
  [[noreturn]] virtual void RuntimeError(const QString& message, TvxScript* script) = 0;
  // Told before each run of a routine that a host or a script starts on a machine. Kept here and
  // asked in line, not through a virtual call: every call of a script object's method tells it,
  // and the host mostly listens to none of them.
  TBeforeExecuteEvent OnBeforeExecute;
  void DoBeforeExecute(TvxVirtualMachine* machine, const QString& label) {
    if (OnBeforeExecute) [[unlikely]]
      OnBeforeExecute(machine, label);
  }
  virtual void NotifyRunningChanged(TvxVirtualMachine* machine) = 0;
  virtual bool DoDebugHook() = 0;
  virtual void DoSingleDebugHook(TvxVirtualMachine* sender) = 0;
  virtual void DoBreakpointStop() = 0;

  TTranslateMethodGetterProc OnTranslateMethodGetter;
  TTranslateMethodSetterProc OnTranslateMethodSetter;

 protected:
  TvxScripterServices(TComponent* AOwner, TvxCustomScripter* scripter);

  TvxMachineClass FMachineClass = nullptr;
  std::unique_ptr<TvxClasses> FClasses;
  std::unique_ptr<TvxObjects> FDefaultInstances;
  TvxObject* FInternalInstance = nullptr;
  TvxRecordWrapperPool FRecordWrappers;
  TvxScript* FCurrentScript = nullptr;
  std::unique_ptr<TMemoryStream> FPCode;
  bool FDeferObjectResolution = false;
  bool FShortBooleanEval = false;
  bool FAutoLoadClassUsingRTTI = false;
  bool FPreventStackInitialization = false;
  bool FOptionExplicit = false;
  bool FAllowDLLCalls = false;
  std::uint32_t FTypeInfoFilter = 0;
  int FRunningMachines = 0;
  // The running state the host was last told of (NotifyRunningChanged).
  bool FRunningNoticed = false;
  TClass FScriptFormClass = nullptr;
  TClass FScriptBaseObjectClass = nullptr;
  bool FLoadFormEvents = false;
  QString FLibraryNameUnderRegistration;

 private:
  TvxCustomScripter* FScripter;
};

}  // namespace zt
