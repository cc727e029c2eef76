#pragma once

#include "engine/events/EventModes.h"
#include "engine/machine/VirtualMachine.h"
#include "engine/values/ClassRegistry.h"
#include "engine/values/DefaultInstances.h"
#include "engine/values/RecordWrapper.h"
#include "engine/values/ScripterServices.h"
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
using TScripterNotifyEvent = TEvent<void(TObject* sender)>;
using TUnknownElementEvent = TEvent<void(TObject* sender, TElementContext& context)>;
using TScripterMachineEvent = TEvent<void(TvxVirtualMachine* sender)>;
// Makes a unit of one language for a host component.
using TvxScriptClass = std::unique_ptr<TvxScript> (*)(TvxCustomScripter* scripter);

// The host component: the object through which a host reaches the script engine. It owns the
// units, the class registry and the default instances, and forwards run state and the argument
// protocol to the machine of its current unit. What the engine's lower folders reach of it is
// declared by TvxScripterServices.
class TvxCustomScripter : public TvxScripterServices {
  ZT_CLASS(TvxCustomScripter, TComponent)
 public:
  explicit TvxCustomScripter(TComponent* AOwner = nullptr);
  ~TvxCustomScripter() override;

  static QString ProductVersion() { return QStringLiteral("8.1"); }

  // Units.
  int ScriptCount() const override {
    CloseScriptGaps();
    return static_cast<int>(FScripts.size());
  }
  TvxScript* Scripts(int index) const override {
    CloseScriptGaps();
    return FScripts.at(static_cast<std::size_t>(index)).get();
  }
  // A unit of DefaultScriptClass, else of ScriptClass, else the engine's plain unit.
  TvxScript* AddScript() override;
  // Adds a unit made by the host (a unit of a language's class).
  TvxScript* AddScript(std::unique_ptr<TvxScript> script) override;
  void RemoveScript(TvxScript* script) override;
  std::unique_ptr<TvxScript> DetachScript(TvxScript* script) override;
  void RemoveScriptWhenStopped(TvxScript* script) override;
  void RemoveStoppedScripts(const TvxVirtualMachine* finishing) override;
  // The unit whose identity is `address`, when it is a live unit of this component.
  TvxScript* ScriptByAddress(std::uintptr_t address) const;
  // The unit class of the units the host adds itself (library files among them).
  virtual TvxScriptClass DefaultScriptClass() const { return nullptr; }
  TvxScriptClass ScriptClass() const { return FScriptClass; }
  void SetScriptClass(TvxScriptClass value) { FScriptClass = value; }

  // The current unit's compiled code ("PCode") is streamed only when SaveCompiledCode is set.
  bool SaveCompiledCode() const { return FSaveCompiledCode; }
  void SetSaveCompiledCode(bool value) { FSaveCompiledCode = value; }
  // Whether the "PCode" data is written: the current unit is compiled and SaveCompiledCode set.
  bool PCodeHasData() const;

  // A class assigned must implement IScriptBasedForm.
  void SetScriptFormClass(TClass cls);
  void SetScriptBaseObjectClass(TClass cls);
  // The unit the current unit is a copy of (instances of script classes and forms run in
  // copies), else the current unit.
  TvxScript* CurrentDebugScript() const;
  // The class methods "Create" of TScriptBaseObject and of the script form class
  // (ScripterObjectConstructors.cpp).
  void CreateScriptBaseObject(TvxVirtualMachine* machine);
  void CreateScriptForm(TvxVirtualMachine* machine);

  void CollectRecordWrappers(const Variant* extraRoot = nullptr) override;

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
  void DoUnknownElement(TElementContext& context) override;
  void UnbindScriptEvents(TvxScript* script) override;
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
                            std::span<Variant*> byRef = {}) override;
  Variant ExecuteSubroutineAsVariant(const QString& label) { return ExecuteSubroutine(label); }
  Variant ExecuteSubroutineAsVariant(const QString& label, std::span<const Variant> arguments) {
    return ExecuteSubroutine(label, arguments);
  }
  void Halt();
  bool Running() const { return AnyMachineRunning(); }
  // True starts the current unit's main block, false halts it.
  void SetRunning(bool value);
  bool Paused() const;
  void SetPaused(bool value) override;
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
  void DoBreakpointStop() override;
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
  [[noreturn]] void CompileError(const QString& message, int row, int col,
                                 TvxScript* script) override;
  [[noreturn]] void RuntimeError(const QString& message, TvxScript* script) override;
  void NotifyRunningChanged(TvxVirtualMachine* machine) override;
  void DoRunningChanged(TvxVirtualMachine* sender);
  bool DoDebugHook() override;
  void DoSingleDebugHook(TvxVirtualMachine* sender) override;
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

  TScriptErrorEvent OnCompileError;
  TScriptErrorEvent OnRuntimeError;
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
  TvxScriptClass FScriptClass = nullptr;
  bool FSaveCompiledCode = false;
  void RegisterScriptObjectConstructors();
  void RegisterScriptFormConstructor();
  // In the order they were added. A unit that goes leaves a gap, so that removing one of many
  // (a script object's, as its object is freed) costs no move of the units after it; the gaps
  // close when they are as many as the units, or when the list is read by index.
  mutable std::vector<std::unique_ptr<TvxScript>> FScripts;
  mutable std::size_t FScriptGaps = 0;
  void CloseScriptGaps() const {
    if (FScriptGaps > 0) CloseGapsNow();
  }
  void CloseGapsNow() const;
  // The place of `script` in FScripts; FScripts.size() when it is not there.
  std::size_t SlotOf(const TvxScript* script) const;
  // Units to remove once their machines stop; they stay in FScripts until then.
  std::vector<TvxScript*> FStoppingScripts;
  std::unique_ptr<TvxScripterWatches> FWatches;
  std::unique_ptr<TObject> FInternalObject;
  std::unique_ptr<TvxScripterEventBroker> FEventBroker;
  bool FEventSupport = false;
  TEventSetMode FEventSetMode = TEventSetMode::esReplaceEvent;
  TEventUnsetMode FEventUnsetMode = TEventUnsetMode::euReplaceNil;
};

}  // namespace zt
