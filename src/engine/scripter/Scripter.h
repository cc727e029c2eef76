#pragma once

#include "engine/events/EventModes.h"
#include "engine/machine/VirtualMachine.h"
#include "engine/values/ClassRegistry.h"
#include "engine/values/DefaultInstances.h"
#include "engine/values/RecordWrapper.h"
#include "platform/rtl/RttiEvent.h"
#include "platform/rtl/TComponent.h"
#include "platform/rtl/TObject.h"
#include "platform/rtl/Variant.h"

#include <QString>
#include <functional>
#include <memory>
#include <span>
#include <vector>

namespace zt {

class TMemoryStream;
class TRttiProperty;
class TvxScript;
class TvxScripterEventBroker;
class TvxScriptBreakPoints;
class TvxScripterWatches;
struct TElementContext;
struct TSimplifiedCode;

using TScriptErrorEvent =
    TEvent<void(TObject* sender, QString& msg, int row, int col, bool& showException)>;
using TBeforeExecuteEvent = TEvent<void(TvxVirtualMachine* machine, const QString& label)>;
using TScripterNotifyEvent = TEvent<void(TObject* sender)>;
using TUnknownElementEvent = TEvent<void(TObject* sender, TElementContext& context)>;
using TScripterMachineEvent = TEvent<void(TvxVirtualMachine* sender)>;
// Translate a script's reading and writing of an event (method-typed) property.
using TTranslateMethodGetterProc = TEvent<void(TvxVirtualMachine* AMachine, TObject* AInstance,
                                               const TRttiProperty* APropInfo, Variant& AValue)>;
using TTranslateMethodSetterProc =
    TEvent<void(TvxVirtualMachine* AMachine, TObject* AInstance, const TRttiProperty* APropInfo,
                const Variant& AValue)>;
// Makes a unit of one language for a host component.
using TvxScriptClass = std::unique_ptr<TvxScript> (*)(TvxCustomScripter* scripter);

// The host component: the object through which a host reaches the script engine. It owns the
// units, the class registry and the default instances, and forwards run state and the argument
// protocol to the machine of its current unit.
class TvxCustomScripter : public TComponent {
  ZT_CLASS(TvxCustomScripter, TComponent)
 public:
  explicit TvxCustomScripter(TComponent* AOwner = nullptr);
  ~TvxCustomScripter() override;

  static QString ProductVersion() { return QStringLiteral("8.1"); }

  // Units.
  int ScriptCount() const { return static_cast<int>(FScripts.size()); }
  TvxScript* Scripts(int index) const { return FScripts.at(static_cast<std::size_t>(index)).get(); }
  // A unit of DefaultScriptClass, else of ScriptClass, else the engine's plain unit.
  TvxScript* AddScript();
  // Adds a unit made by the host (a unit of a language's class).
  TvxScript* AddScript(std::unique_ptr<TvxScript> script);
  void RemoveScript(TvxScript* script);
  TvxScript* CurrentScript() const { return FCurrentScript; }
  void SetCurrentScript(TvxScript* script) { FCurrentScript = script; }
  // The unit whose identity is `address`, when it is a live unit of this component.
  TvxScript* ScriptByAddress(std::uintptr_t address) const;
  TvxMachineClass MachineClass() const { return FMachineClass; }
  // The unit class of the units the host adds itself (library files among them).
  virtual TvxScriptClass DefaultScriptClass() const { return nullptr; }
  TvxScriptClass ScriptClass() const { return FScriptClass; }
  void SetScriptClass(TvxScriptClass value) { FScriptClass = value; }

  // The current unit's compiled code as the host streams it ("PCode"); emptied by Clear and by
  // a change of a unit's source. It is streamed only when SaveCompiledCode is set.
  TMemoryStream& PCode();
  bool SaveCompiledCode() const { return FSaveCompiledCode; }
  void SetSaveCompiledCode(bool value) { FSaveCompiledCode = value; }
  // Whether the "PCode" data is written: the current unit is compiled and SaveCompiledCode set.
  bool PCodeHasData() const;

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

  // Definitions from run-time type information.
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
  void SetScriptFormClass(TClass cls);
  // Class of the objects of classes declared in scripts: TScriptBaseObject or a descendant.
  TClass ScriptBaseObjectClass() const { return FScriptBaseObjectClass; }
  void SetScriptBaseObjectClass(TClass cls);
  // Whether the form texts of script forms bind the events they name.
  bool LoadFormEvents() const { return FLoadFormEvents; }
  void SetLoadFormEvents(bool value) { FLoadFormEvents = value; }
  // The unit the current unit is a copy of (instances of script classes and forms run in
  // copies), else the current unit.
  TvxScript* CurrentDebugScript() const;
  // The class methods "Create" of TScriptBaseObject and of the script form class
  // (ScriptObjectConstructors.cpp).
  void CreateScriptBaseObject(TvxVirtualMachine* machine);
  void CreateScriptForm(TvxVirtualMachine* machine);

  // The record wrappers this component made for scripts.
  TvxRecordWrapperPool& RecordWrappers() { return FRecordWrappers; }
  // Frees the record wrappers that no script value can reach: the globals of every unit (and
  // `extraRoot`, a value on its way to the host). Runs when the outermost run ends.
  void CollectRecordWrappers(const Variant* extraRoot = nullptr);

  // Routines installed for members defined from run-time type information.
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

  // Settings the registry and the machine read.
  bool DeferObjectResolution() const { return FDeferObjectResolution; }
  void SetDeferObjectResolution(bool value) { FDeferObjectResolution = value; }
  // And and or skip their right operand when the left one decides the result.
  bool ShortBooleanEval() const { return FShortBooleanEval; }
  void SetShortBooleanEval(bool value) { FShortBooleanEval = value; }
  bool AutoLoadClassUsingRTTI() const { return FAutoLoadClassUsingRTTI; }
  void SetAutoLoadClassUsingRTTI(bool value) { FAutoLoadClassUsingRTTI = value; }
  bool PreventStackInitialization() const { return FPreventStackInitialization; }
  void SetPreventStackInitialization(bool value) { FPreventStackInitialization = value; }
  const QString& LibraryNameUnderRegistration() const { return FLibraryNameUnderRegistration; }
  void SetLibraryNameUnderRegistration(const QString& name) {
    FLibraryNameUnderRegistration = name;
  }

  // Compiling (ScripterCompile.cpp).
  void Compile();
  void SilentCompile();
  // Clears every unit; the units stay.
  void Clear();
  // The current unit's state (false without one). Writing true compiles it, false clears it;
  // refused while it runs.
  bool Compiled() const;
  void SetCompiled(bool value);
  bool SilentCompiled() const;
  // Writing true compiles the current unit silently, false clears it; refused while it runs.
  void SetSilentCompiled(bool value);
  // An undeclared variable is a compile error instead of a new local.
  bool OptionExplicit() const { return FOptionExplicit; }
  void SetOptionExplicit(bool value) { FOptionExplicit = value; }
  // Called when a unit starts compiling, before it is cleared.
  virtual void BeforeCompileScript() {}
  // Called when a unit loads compiled code, after it is cleared.
  virtual void BeforeLoadScriptCode() {}
  // Called after the source lines of a unit (not a debug script) changed.
  virtual void ScriptSourceChanged(TvxScript* script) { (void)script; }
  void DoUnknownElement(TElementContext& context);
  TUnknownElementEvent OnUnknownElement;

  // Running the current unit.
  Variant Execute(const Variant& input);
  Variant Execute();
  Variant ExecuteAsVariant() { return Execute(); }
  // A label "[N]name" runs `name` on the unit whose identity is N (nothing for 0 or an unknown
  // unit: the result is then Empty); any other label runs on the current unit.
  Variant ExecuteSubroutine(const QString& label, const Variant& input);
  Variant ExecuteSubroutine(const QString& label);
  Variant ExecuteSubroutine(const QString& label, std::span<const Variant> arguments,
                            std::span<Variant*> byRef = {});
  Variant ExecuteSubroutineAsVariant(const QString& label) { return ExecuteSubroutine(label); }
  Variant ExecuteSubroutineAsVariant(const QString& label, std::span<const Variant> arguments) {
    return ExecuteSubroutine(label, arguments);
  }
  void Halt();
  bool Running() const { return AnyMachineRunning(); }
  // True starts the current unit's main block, false halts it.
  void SetRunning(bool value);
  bool AnyMachineRunning() const;
  bool Paused() const;
  // Sets the pause flag of every unit's machine; while anything runs the single-step hook fires.
  void SetPaused(bool value);
  bool Halted() const;
  // Runs script text inside the current unit's running routine; false without a current unit.
  bool InProcessExecute(const QString& scriptText);

  // Debugging (ScripterDebugger.cpp): the commands act on the current unit's machine.
  TSimplifiedCode* InstructionByLine(int row);
  TSimplifiedCode* EntryPoint(const QString& label);
  void DebugTraceInto();
  void DebugStepOver();
  void DebugTraceIntoLine();
  void DebugStepOverLine();
  void DebugRunUntilReturn();
  void DebugRunToPoint(TSimplifiedCode* instruction);
  void DebugRunToLine(int line);
  bool DebugToggleBreakPoint(TSimplifiedCode* instruction);
  TSimplifiedCode* DebugToggleBreakLine(int line);
  int DebugExecutionLine();
  bool CallExecHookEvent();
  void SetCallExecHookEvent(bool value);
  // The current unit's machine's events, read and written in place.
  TvxMachineNotifyEvent& OnExecHook();
  TvxMachineNotifyEvent& OnPauseChanged();
  TvxScriptBreakPoints& BreakPoints();
  TvxScripterWatches& Watches() { return *FWatches; }
  void DoBreakpointStop();
  TScripterNotifyEvent OnBreakpointStop;

  // "Button1" and "OnClick" give "Button1Click": a leading "on" of the property is dropped.
  static QString BuildEventHandlerName(const TComponent* instance, const QString& propName);
  // Declares a routine of that name in the current unit's source; the line where its body goes,
  // 0 without a current unit or refactor object.
  int DeclareEventHandler(const QString& procName);
  // Splits "[N]name" into the unit whose identity is N (nil for 0 or no live unit of this
  // component) and the routine name; a plain name runs on the current unit.
  TvxVirtualMachine* GetInfoFromRoutineName(const QString& label, QString& routine);

  // The argument protocol, forwarded to the current unit's machine.
  int InputArgCount();
  Variant GetInputArg(int index);
  QString GetInputArgAsString(int index);
  std::int32_t GetInputArgAsInteger(int index);
  std::int64_t GetInputArgAsInt64(int index);
  std::uint64_t GetInputArgAsUInt64(int index);
  double GetInputArgAsFloat(int index);
  bool GetInputArgAsBoolean(int index);
  double GetInputArgAsDateTime(int index);
  QString GetInputArgAsWideString(int index);
  TClass GetInputArgAsClass(int index);
  Variant GetArrayIndex(int dim);
  void SetInputArg(int index, const Variant& value);
  void SetInputArgIfByRef(int index, const Variant& value);
  void ReturnOutputArg(const Variant& value);

  // The current unit's record of its last runtime error.
  QString LastExceptionMessage();
  QString LastExceptionClassName();
  int LastExceptionLine();
  int LastExceptionCol();
  int LastExceptionHelpContext();

  // Routines are registered with SetProc: this form only says so (EvxDefinitionError).
  [[noreturn]] void AddFunction(const QString& name, const void* address);

  // Reports the machine and units call.
  [[noreturn]] void CompileError(const QString& message, int row, int col, TvxScript* script);
  [[noreturn]] void RuntimeError(const QString& message, TvxScript* script);
  void DoBeforeExecute(TvxVirtualMachine* machine, const QString& label);
  void NotifyRunningChanged(TvxVirtualMachine* machine);
  void DoRunningChanged(TvxVirtualMachine* sender);
  bool DoDebugHook();
  void DoSingleDebugHook(TvxVirtualMachine* sender);
  // The class method "Create" of TComponent and its descendants: an object of the class being
  // called, made by its virtual constructor with argument 0 as owner.
  void CreateComponent(TvxVirtualMachine* machine);

  // Event binding (ScripterEventBinding.cpp). With event support on, scripts read and write
  // event properties through the translators: a routine name binds, nil, 0 or '' unbinds.
  TvxScripterEventBroker* EventBroker() const { return FEventBroker.get(); }
  bool EventSupport() const { return FEventSupport; }
  void SetEventSupport(bool value);
  TEventSetMode EventSetMode() const { return FEventSetMode; }
  void SetEventSetMode(TEventSetMode value) { FEventSetMode = value; }
  TEventUnsetMode EventUnsetMode() const { return FEventUnsetMode; }
  void SetEventUnsetMode(TEventUnsetMode value) { FEventUnsetMode = value; }
  void TranslateEventGetter(TvxVirtualMachine* machine, TObject* instance,
                            const TRttiProperty* propInfo, Variant& value);
  void TranslateEventSetter(TvxVirtualMachine* machine, TObject* instance,
                            const TRttiProperty* propInfo, const Variant& value);
  TTranslateMethodGetterProc OnTranslateMethodGetter;
  TTranslateMethodSetterProc OnTranslateMethodSetter;

  TScriptErrorEvent OnCompileError;
  TScriptErrorEvent OnRuntimeError;
  TBeforeExecuteEvent OnBeforeExecute;
  TScripterMachineEvent OnRunningChanged;
  TScripterNotifyEvent OnDebugHook;
  TScripterNotifyEvent OnSingleDebugHook;

 protected:
  // A subclass may choose its unit class or settings here; runs before any owned part exists.
  virtual void InitializeScripter() {}
  virtual void DoCompileError(QString& message, int row, int col, bool& showException,
                              TvxScript* script);
  TvxVirtualMachine* CheckCurrentScript();

 private:
  TvxMachineClass FMachineClass;
  TvxScriptClass FScriptClass = nullptr;
  bool FSaveCompiledCode = false;
  std::unique_ptr<TMemoryStream> FPCode;
  bool FDeferObjectResolution = false;
  bool FShortBooleanEval = false;
  bool FAutoLoadClassUsingRTTI = false;
  bool FPreventStackInitialization = false;
  bool FOptionExplicit = false;
  bool FAllowDLLCalls = false;
  bool FLastRunning = false;
  std::uint32_t FTypeInfoFilter = 0;
  TClass FScriptFormClass = nullptr;
  TClass FScriptBaseObjectClass = nullptr;
  bool FLoadFormEvents = false;
  void RegisterScriptObjectConstructors();
  void RegisterScriptFormConstructor();
  TvxRecordWrapperPool FRecordWrappers;
  QString FLibraryNameUnderRegistration;
  std::unique_ptr<TvxClasses> FClasses;
  std::unique_ptr<TvxObjects> FDefaultInstances;
  std::vector<std::unique_ptr<TvxScript>> FScripts;
  TvxScript* FCurrentScript = nullptr;
  std::unique_ptr<TvxScripterWatches> FWatches;
  std::unique_ptr<TObject> FInternalObject;
  TvxObject* FInternalInstance = nullptr;
  std::unique_ptr<TvxScripterEventBroker> FEventBroker;
  bool FEventSupport = false;
  TEventSetMode FEventSetMode = TEventSetMode::esReplaceEvent;
  TEventUnsetMode FEventUnsetMode = TEventUnsetMode::euReplaceNil;
};

}  // namespace zt
