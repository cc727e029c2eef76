#pragma once

#include "engine/machine/MachineUnit.h"
#include "engine/machine/SimplifiedCode.h"
#include "engine/values/MachineProc.h"
#include "platform/rtl/LargeBlocks.h"
#include "platform/rtl/NativeStack.h"
#include "platform/rtl/RttiEvent.h"
#include "platform/rtl/TObject.h"
#include "platform/rtl/Variant.h"

#include <QHash>
#include <QString>
#include <array>
#include <atomic>
#include <cstddef>
#include <cstdint>
#include <exception>
#include <functional>
#include <memory>
#include <new>
#include <span>
#include <utility>
#include <vector>

namespace zt {

class Exception;
struct TSharedBinding;
class TValue;
class TvxClass;
class TvxMethod;
class TvxProperty;
class TvxCustomScripter;
class TvxScripterServices;
class TvxDebugWatches;
class TvxScript;
class TvxScriptBreakPoints;
class TvxVirtualMachine;
struct TExpressionOutcome;
struct TFastNumber;
struct TFusedOperand;
struct TFusedStep;

using TvxMachineNotifyEvent = TEvent<void(TvxVirtualMachine*)>;

// The stack machine that runs the instructions of one script unit. It keeps one fixed array of
// Variant slots for globals, arguments, locals and expression values, and a few frame registers.
// Layout of a routine's frame (S = stack top at the call, n arguments, L locals):
//   S-n .. S-1  the arguments (a var argument is a reference to the caller's variable)
//   S .. S+L-1  the locals
//   S+L         the result slot of the call (FOutputBase)
// Everything runs on the thread that called into the engine; the only thing another thread may
// do is RequestHalt.
class TvxVirtualMachine : public TObject {
  ZT_CLASS(TvxVirtualMachine, TObject)
 public:
  static constexpr int kStackSize = 3000;
  static constexpr int kTempStackSize = 50;
  // Nesting of run loops (script calls, host call-backs, parts of try blocks). Each level takes
  // native stack, so a runaway recursion is stopped here, long before the native stack runs out.
  static constexpr int kMaxRunDepth = 1000;
  // Native stack kept free below the deepest nesting: frames are larger in some builds (the
  // sanitizers) and on some compilers, so the depth count alone does not keep every run off the
  // end of the stack; the error path needs room of its own.
  static constexpr std::size_t kNativeStackReserve = std::size_t{256} << 10;

  explicit TvxVirtualMachine(IvxMachineUnit* unit);
  ~TvxVirtualMachine() override;
  // A machine's memory is mapped fresh and zeroed, so that its stack slots are Empty before
  // anything writes them and a machine touches only the pages of the slots it uses (FFilled);
  // mapped, it begins a page, as the layout of its members expects (alignas(kPageBytes)).
  static void* operator new(std::size_t size);
  static void operator delete(void* memory, std::size_t size) noexcept;

  // Framework hooks (the framework machine shows message boxes, asks the user, pumps messages).
  virtual void ShowMessage(const QString& message);
  virtual bool InputQuery(const QString& caption, const QString& prompt, QString& value);
  virtual void WaitWhilePaused();
  virtual void DoRunningChanged();
  virtual void SolveAbsoluteAddressing();
  // The binding of the unit's code (just bound) as the copies of its class unit may share it
  // (see TSharedBinding): the unit's code list reads it from now on. Nil when the binding took
  // something of the unit itself or a breakpoint patched the code. `unbound` is the code as read.
  std::shared_ptr<TSharedBinding> ShareBinding(const TCodeList& unbound);
  // Runs `binding` (which the unit's code list reads already) as its binding, when every registry
  // reference of it still binds as it did; false otherwise, the unit's code left to be bound.
  bool AdoptSharedBinding(const std::shared_ptr<const TSharedBinding>& binding);
  // Whether the machine runs `binding` still and every registry reference of it binds as it did:
  // a unit kept for its class's next object runs it again only then.
  bool StillRunsSharedBinding(const std::shared_ptr<const TSharedBinding>& binding);
  // Whether nothing but the unit's own runs holds the machine (no debugger, hook or pause): only
  // such a machine may be reused for another object of the class (StartOverForNextObject).
  bool OnlyRunsItsUnit() const;
  // Makes the machine of a unit kept for the next object of its class as a new one would be:
  // the values the last object left go, and its next run runs the unit's initialisation. The
  // binding, the entry points found and the caches of its sites stay: the code is the same.
  void StartOverForNextObject();
  virtual Variant Execute(const Variant& input);
  virtual Variant Execute();

  void Clear();

  // Running.
  Variant ExecuteSubroutine(const QString& label, const Variant& input);
  Variant ExecuteSubroutine(const QString& label);
  // Arguments given one by one; `byRef` receives the values of arguments that the routine
  // declares var (its element i is written back when present).
  Variant ExecuteSubroutine(const QString& label, std::span<const Variant> arguments,
                            std::span<Variant*> byRef = {});
  // As above, with the routine's own var parameters passed by reference to their elements of
  // `arguments` (a script class's method called by a script, which passes them back after).
  Variant ExecuteSubroutineByRef(const QString& label, std::span<Variant> arguments);
  // A routine of this unit called by a script running on `caller` as a method of an object (a
  // script object's method, a script library's routine): the arguments are those of the
  // caller's current host call and the result goes to its result slot. The routine's var
  // parameters see copies of the caller's variables, which take the values back at the end.
  // `ownUnit`: the routine is a method of the caller's current object, a script object whose
  // unit (this machine's) runs its methods to its end; the caller may then send the next calls
  // of the same object at the same instruction straight here.
  void CallScriptMethod(TvxVirtualMachine& caller, const QString& label, bool ownUnit = false);
  void Halt();
  // Safe from any thread: the running script stops after its current instruction.
  void RequestHalt();
  TSimplifiedCode* EntryPoint(const QString& label);
  TSimplifiedCode* InstructionByLine(int row);
  void RunInitialization(bool fireBeforeExecute);
  // Raises a runtime error of the unit (with the current instruction's position).
  [[noreturn]] void RuntimeError(const QString& message);
  // Compiles `scriptText` as a temporary unit and runs it inside the frame of the routine that is
  // running now (debugger watches, the interpreter routine of the system library): it sees that
  // routine's locals, the values on its evaluation stack as "#stack1".. and the unit's globals.
  void InProcessExecute(const QString& scriptText);
  // The two steps of it, also used by watches. Compiling gives the temporary unit the running
  // routine's frame (nothing happens when no routine runs); running it leaves the machine's frame,
  // registers and pause state as they were. `watchResult`, when given, receives the value of the
  // watch variable; the result tells whether that variable was found.
  void CompileDebugScript(TvxScript& debugUnit);
  bool RunDebugScript(TvxScript& debugUnit, Variant* watchResult = nullptr);

  // Debugging (MachineDebugger.cpp). The commands are given while the machine waits paused, from
  // the host's debug hooks.
  TvxScriptBreakPoints& BreakPoints();
  // The watches live with the debugger (DebugWatches.cpp) and are made when first needed.
  TvxDebugWatches& DebugWatches();
  // Executes the next instruction with the pause kept, so a called routine stops at once.
  void DebugTraceInto();
  // Executes the next instruction with the pause cleared (a called routine runs to its end), then
  // pauses again.
  void DebugStepOver();
  // Run until the row of the next instruction changes: at any call depth, at this depth or an
  // outer one, in a caller of the running routine.
  void DebugTraceIntoLine();
  void DebugStepOverLine();
  void DebugRunUntilReturn();
  void DebugRunToPoint(TSimplifiedCode* instruction);
  void DebugRunToLine(int line);
  // Removes the breakpoint at the instruction (true) or installs one (false).
  bool DebugToggleBreakPoint(TSimplifiedCode* instruction);
  TSimplifiedCode* DebugToggleBreakLine(int line);
  // The host's pause: the flag alone, without events.
  void SetPausedFlag(bool value);
  // Breakpoints patch instructions in place (one more, or one fewer). While any instruction is
  // patched every instruction runs on its own handler: the fused steps were decoded from the
  // code as it was bound.
  void CountPatchedInstructions(int delta);
  // Whether a wait while paused is over: not paused any more, nothing to run next, or the next
  // instruction ends the innermost block being run.
  bool PauseWaitOver() const;
  void DoDebugHook();
  void DoSingleDebugHook();

  // State.
  TvxScript* Script() const { return FScript; }
  IvxMachineUnit* Unit() const { return FUnit; }
  // The host component; the engine's lower folders reach it through ScripterServices().
  TvxCustomScripter* Scripter() const { return FCustomScripter; }
  TvxScripterServices* ScripterServices() const { return FScripter; }
  bool Running() const { return FRunning; }
  void SetRunning(bool value);
  bool Paused() const { return FPaused; }
  void SetPaused(bool value);
  bool Halted() const { return FHalted; }
  bool CallExecHookEvent() const { return FCallExecHookEvent; }
  void SetCallExecHookEvent(bool value);
  bool Initialized() const { return FInitialized; }
  // Code loaded from a stream holds registry indexes of the process that saved it: the loader
  // turns fast solving off so that binding checks each index against its name.
  bool FastSolving() const { return FFastSolving; }
  void SetFastSolving(bool value) { FFastSolving = value; }
  // Packed row of the next instruction; -1 when there is none.
  int DebugExecutionLine() const;
  TSimplifiedCode* CurrentInstruction() const { return FCurrentInstruction; }
  TSimplifiedCode* NextInstruction() const { return FNextInstruction; }
  void SetNextInstruction(TSimplifiedCode* value) { FNextInstruction = value; }
  TSimplifiedCode* PrepareInstruction() const { return FPrepareInstruction; }
  int StackTop() const { return FStackTop; }
  // A slot no step has reached yet reads as the Null it stands for.
  const Variant& Slot(int index) const;
  // A slot to read or write from outside the run loop (symbol information, debugger); checked.
  Variant& WritableSlot(int index) { return SlotAt(index); }
  int StackBase() const { return FStackBase; }
  // Levels of script calls and nested loops: a call run inside its caller's loop counts one.
  int DebugStackLevel() const { return FDebugStackLevel + FInlineCount; }

  const QString& LastExceptionMessage() const { return FLastExceptionMessage; }
  int LastExceptionLine() const { return FLastExceptionLine; }
  int LastExceptionCol() const { return FLastExceptionCol; }
  int LastExceptionHelpContext() const { return FLastExceptionHelpContext; }
  const QString& LastExceptionClassName() const { return FLastExceptionClassName; }

  TvxMachineNotifyEvent OnExecHook;
  TvxMachineNotifyEvent OnPauseChanged;
  TvxMachineNotifyEvent OnRunningChanged;

  // The argument protocol of host routines: indexes count from 0; every read dereferences once.
  int InputArgCount() const;
  Variant GetInputArg(int index) const;
  Variant GetInputArgAsVariant(int index) const { return GetInputArg(index); }
  // The argument itself, read in place: no counted copy of a text or array. It stays valid
  // until the routine writes an argument or its result.
  const Variant& GetInputArgRef(int index) const { return InputArg(index); }
  QString GetInputArgAsString(int index) const;
  // The text of argument `index` read where it lies, when it is a text; otherwise its text form,
  // made in `scratch`. Valid until the routine writes an argument or its result.
  const QString& GetInputArgText(int index, QString& scratch) const;
  // Takes the text of argument `index` into `text` when the argument's slot holds the text
  // itself: a value pushed for this call, which nothing reads after it, so a routine may make
  // its result of it and change it in place while it has no other owner. The slot is left
  // Empty. False, with nothing taken, for any other argument (no text, or a variable passed by
  // reference, which stays the variable's).
  bool TakeInputArgText(int index, QString& text);
  QString GetInputArgAsWideString(int index) const;
  // The integer getters and the results are inline for the kinds that need no conversion: a
  // host routine's own work is often smaller than a call would be. An argument pushed as a
  // number is read from its slot as it lies; only the others (a variable passed by reference
  // among them) look through a reference first.
  // An object reference is no number (RejectObjectReference): it takes the converted way.
  std::int32_t GetInputArgAsInteger(int index) const {
    const Variant& value = InputSlot(index);
    if (value.VType() == varInteger ||
        (value.VType() == varInt64 && value.ObjectSerial() == 0 &&
         value.AsInt64Unchecked() == std::int32_t(value.AsInt64Unchecked())))
      return static_cast<std::int32_t>(value.AsInt64Unchecked());
    return ConvertedInteger(value.Deref());
  }
  bool GetInputArgAsBoolean(int index) const;
  std::int64_t GetInputArgAsInt64(int index) const {
    const Variant& value = InputSlot(index);
    if ((value.VType() == varInt64 && value.ObjectSerial() == 0) || value.VType() == varInteger)
      return value.AsInt64Unchecked();
    return ConvertedInt64(value.Deref());
  }
  std::uint64_t GetInputArgAsUInt64(int index) const;
  // A Double or a plain integer is read as it lies; any other kind takes the conversion.
  double GetInputArgAsFloat(int index) const {
    const Variant& value = InputSlot(index);
    if (value.IsDouble()) return value.AsDoubleUnchecked();
    if (value.IsInteger() || (value.IsInt64() && value.ObjectSerial() == 0))
      return static_cast<double>(value.AsInt64Unchecked());
    return ConvertedFloat(value.Deref());
  }
  double GetInputArgAsDateTime(int index) const;
  char16_t GetInputArgAsChar(int index) const;
  char16_t GetInputArgAsWideChar(int index) const;
  TObject* GetInputArgAsObject(int index) const;
  TClass GetInputArgAsClass(int index) const;
  Variant GetArrayIndex(int dim) const;
  std::int32_t GetArrayIndexAsInteger(int dim) const;
  QString GetArrayIndexAsString(int dim) const;
  void SetInputArg(int index, const Variant& value);
  void SetInputArgIfByRef(int index, const Variant& value);
  // Whether argument `index` is a variable passed by reference (SetInputArgIfByRef writes it).
  bool InputArgIsRef(int index) const { return InputSlot(index).IsRef(); }
  void ReturnOutputArg(const Variant& value) { OutputSlot() = value; }
  // A result made for the call (most are) moves into the result slot: a text is not counted up
  // for the slot and down again for the temporary. The call set the slot to Null, which owns
  // no payload, and the result is then built over it in place: with no release to call there,
  // and nothing left for the temporary to release, a routine that returns a number needs no
  // stack frame of its own. A number goes in as its kind and payload, read from the temporary
  // before the slot is found, rather than as a copy of the temporary's whole store; the
  // temporary is left Empty, as a move leaves it. The common way (a slot below the high-water
  // mark, Null as the call left it) is two tests and the writes, with no call; anything else
  // takes ReturnScalarOutputArg, out of line. The temporary is emptied after the slot is
  // written, with no call in between, so its release test folds away, and as that call raises
  // nothing, no way out of the routine runs the temporary's release either: its address is never
  // taken, and the routine keeps it in registers, with no frame. Only where it is the slot itself
  // (told by its address, which the compiler settles for a temporary) is it emptied first, as the
  // number then lands over it.
  void ReturnOutputArg(Variant&& value) {
    if (IsWholeInPayload(value)) {
      const TVarType type = value.VType();
      const std::int64_t payload = value.AsInt64Unchecked();
      if (static_cast<unsigned>(FOutputBase) < static_cast<unsigned>(FHighWater) &&
          FProcStack[FOutputBase].IsNull()) [[likely]] {
        FProcStack[FOutputBase].ReplaceScalar(type, payload);
        value.ReplaceScalar(varEmpty, 0);
        return;
      }
      if (static_cast<unsigned>(FOutputBase) < static_cast<unsigned>(kStackSize) &&
          &value == &FProcStack[FOutputBase]) {
        value.ReplaceScalar(varEmpty, 0);
        ReturnScalarOutputArg(type, payload);
        return;
      }
      ReturnScalarOutputArg(type, payload);
      value.ReplaceScalar(varEmpty, 0);
      return;
    }
    Variant& slot = OutputSlot();
    if (slot.IsNull() && &slot != &value)
      new (&slot) Variant(std::move(value));
    else
      MoveIntoOwningSlot(slot, value);
  }
  void ReturnOutputArgAsVariant(const Variant& value) { ReturnOutputArg(value); }
  // A number or Boolean, no object reference: the kind and the int64 payload are the whole value.
  static bool IsWholeInPayload(const Variant& value) {
    return (value.HasSignedIntPayload() || value.IsDouble() || value.IsBoolean()) &&
           value.ObjectSerial() == 0;
  }
  // Typed host values: records travel in a new wrapper, objects as references.
  void ReturnOutputArgValue(const TValue& value);
  void SetInputArgValue(int index, const TValue& value);
  // The globals of this unit, for the host component's collection of record wrappers.
  std::span<const Variant> GlobalSlots() const;
  TObject* CurrentObject() const { return FCurrentObject; }
  TvxClass* CurrentClass() const { return GetCurrentClass(); }
  TvxClass* GetCurrentClass() const;
  const Variant& CurrentOleObject() const { return FCurrentOleObject; }
  // Read where the instruction keeps them, for the run of the call.
  const QString& CurrentMethodName() const;
  const QString& CurrentPropertyName() const;

  // Late-bound member access, bound to calls whose member the compiler could not resolve.
  void ReadMemberLateBound(TvxVirtualMachine* machine);
  void WriteMemberLateBound(TvxVirtualMachine* machine);
  void CallMethodLateBound(TvxVirtualMachine* machine);

  // Text of the top stack values as runtime errors show them.
  QString DescribeStackTop() const;
  // Class names the script gives an object (script classes and forms); empty for host objects.
  // The name lies in the object's unit: it is read before anything runs there.
  virtual const QString& ScriptClassNameOf(TObject* object) const;
  // Whether the class scripts see for the object (its host class and `scriptClassName`, what
  // ScriptClassNameOf gave) stays the same from its making to its end.
  bool ScriptClassLasts(TObject* object, const QString& scriptClassName) const;
  // The unit that runs one instance of a form class declared in a script (ScriptObjectUnits.cpp).
  TvxScript* CreateScriptFormUnit(TObject* form);

 protected:
  // Runs the instructions of a routine until it ends; returns how much the stack top has grown.
  int RunInstructions(int argCount);

 private:
  // Expression steps call host members from the evaluator, outside the dispatch loop, and set up
  // the machine for them as a member call in the loop does (ExpressionHostCalls.h).
  friend struct TExpressionHostCalls;
  // Sets the running flag and keeps the component's count of running machines with it.
  void MarkRunning(bool value);
  // The entry point of a routine by name; nullptr when the unit has none of that name.
  TSimplifiedCode* FindEntryPoint(const QString& label);
  struct TNamedEntry;
  // The entry point of a routine by name and what the routine declares; nullptr when the unit
  // has none of that name. Valid until the next look-up.
  const TNamedEntry* FindNamedEntry(const QString& label);
  // `announced`: the host has been told of the run already (DoBeforeExecute).
  Variant RunSubroutine(const QString& label, std::span<const Variant> arguments,
                        std::span<Variant*> byRef, Variant* byRefArguments, bool announced = false);
  // The count of arguments a routine that declares `declared` of them (any number when
  // negative) is run with when `given` come, with room made for them above the stack top.
  int MakeRoomForArguments(int given, int declared);
  // Runs the routine FCurrentInstruction begins once the first `taken` of its `argCount`
  // arguments lie on the stack top: the others go there Null, and all are dropped at the end.
  // The routine's result goes to `result` (Null when it leaves none); `resultMoves`: it moves
  // out of its slot, which the caller clears next.
  // `idle`: the run starts at the top level of a machine that runs nothing (see
  // RunIdleRoutine).
  void RunWithArguments(int taken, int argCount, bool resultMoves, Variant& result,
                        bool idle = false);
  // RunInstructions' form for a run at the top level of a machine that runs nothing, whose
  // registers of calls hold nothing anyone reads again: it keeps only the stack top and gives the
  // machine back with no routine's frame prepared.
  int RunIdleRoutine(int argCount);
  // The registers of a routine's run: set up for it, and given back at its end
  // (RunRegisters.h).
  void EnterRoutineRun(int argCount);
  int LeaveIdleRun(int savedTop);
  struct TSavedRegisters;
  int LeaveNestedRun(const TSavedRegisters& saved);
  // How a run ends, for the way on after an error: a nested run gives its caller's registers
  // back, a run that began on an idle machine only the stack top it found.
  struct TRunEnd {
    const TSavedRegisters* Nested;  // nullptr: the run began on an idle machine
    int IdleStackTop;
  };
  // The way on of a routine's run after an error left the dispatch loop (the exception being
  // handled, RunRecovery.cpp): the calls run inline above `inlineBase` deal with it level by
  // level, then the run ends as `end` says. Answers what the run's end answers when a report
  // quiets the error; throws it otherwise.
  int RecoverRun(int inlineBase, const TRunEnd& end);
  // CallScriptMethod's way for the common case, a call that finds this machine idle while
  // another one runs: it takes the arguments straight from the caller's slots and leaves out
  // what only a run started by the host needs. False, with nothing done, when the case is
  // another (the general way then runs the call).
  // The entry point of a routine that a call finding the machine idle ran, its count of
  // arguments and the machine's FEntryEpoch then: while the count stays, the next call there
  // needs no look-up of the routine's name.
  struct TIdleEntry {
    TSimplifiedCode* Entry = nullptr;
    int ArgCount = 0;
    std::uint32_t Epoch = 0;
  };
  // `entry` receives the routine's entry point when the call takes this way.
  bool CallMethodWhileIdle(TvxVirtualMachine& caller, const QString& label, TIdleEntry& entry);
  // Whether a call made by a script on another machine finds this one idle: compiled, bound and
  // initialised, running nothing, while the host runs a script.
  bool IdleForMethodCall() const;
  // The routine `named`, as such a call runs it: it takes no var parameter and begins with its
  // frame (nil otherwise).
  static const TNamedEntry* IdleCallEntry(const TNamedEntry* named);
  // The run of that way, once the entry point `entry` of a routine that declares `declared`
  // arguments is found.
  // `given`: the count of arguments the caller gives, when known (negative: the caller's
  // instruction is asked). `unitReady`: the unit has nothing to do before the run (its positions
  // expanded, no line break to apply), which the caller knows.
  // Answers true, the call made: a caller whose own answer that is gives it back as it comes,
  // with nothing of its own to do after the call.
  bool RunMethodWhileIdle(TvxVirtualMachine& caller, TSimplifiedCode* entry, int declared,
                          int given = -1, bool unitReady = false);
  // InputArgCount for the call instruction `c`, when it is not the default property's call.
  static int ArgCountOf(const TSimplifiedCode* c);
  // CallScriptMethod's general way, after the host's hook before a run: the routine runs on
  // copies of the arguments, which its var parameters give back. False when the caller halted.
  bool RunScriptMethodWithCopies(TvxVirtualMachine& caller, const QString& label);
  // CallScriptMethod for a site `site` of `caller` that made the call before: the routine's entry
  // point kept there spares its look-up when the call finds this machine idle. `given`: the count
  // of arguments the site gives; `keptHere`: a run of this machine kept the entry.
  // Answers true, the call made (see RunMethodWhileIdle).
  bool CallKnownScriptMethodHere(TvxVirtualMachine& caller, const TSimplifiedCode* site,
                                 TIdleEntry entry, int given, bool keptHere);
  // Tells the host that the running state changed, when it listens to this machine or the
  // component's state has changed unnoticed.
  void NoticeRunningChange();
  // The end of such a call: the slots it used above the globals go back to Null.
  void ClearFrameSlots();
  // FindNamedEntry with its first test, the label's own buffer, made in place.
  const TNamedEntry* FindNamedEntryInline(const QString& label) {
    for (const TNamedEntry& known : FNamedEntries)
      if (known.Entry && known.Label.constData() == label.constData() &&
          known.Label.size() == label.size())
        return &known;
    return FindNamedEntry(label);
  }
  // The registers a routine's run gives back to its caller when it ends.
  struct TSavedRegisters {
    int StackTop, StackBase, InputBase, OutputBase, InputOffset;
    int CurrentInputArgBase, CurrentArrayIndexBase;
    TSimplifiedCode* PrepareInstruction;
    TSimplifiedCode* NextInstruction;
  };
  // A script call that runs inside its caller's loop instead of a nested one: what its caller
  // needs back when it ends. Less than a nested loop keeps: the caller's stack top at the call
  // is the callee's stack base, and the registers of host calls are set afresh by every host
  // call (a host routine that calls back into the script does so through a nested loop, which
  // keeps them), so the caller, being script code, never reads them after the call. Nor does it
  // keep the count of arguments: the callee's input base, which it keeps to its end, is where
  // they begin; and the record's place in FPastStack.InlineCalls is the call's level of nesting.
  struct TInlineCall {
    TSimplifiedCode* NextInstruction;
    TSimplifiedCode* PrepareInstruction;
    int StackBase, InputBase, InputOffset, OutputBase;
  };
  // Which dispatch loop runs: a plain one, one that ends at stop instructions (the parts of a try
  // block), or a routine's own loop, which runs the script calls it makes inside itself.
  enum class TLoopKind { Plain, Stops, Routine };
  // Counts one level of native nesting for its lifetime; refuses to go beyond kMaxRunDepth, or
  // closer to the end of the thread's stack than kNativeStackReserve.
  class TNesting {
   public:
    explicit TNesting(TvxVirtualMachine& machine) : FMachine(machine) {
      if (FMachine.NestingDepth() >= kMaxRunDepth || NativeStackBelow(FMachine.FStackFloor))
        RaiseStackOverflow();
      ++FMachine.FNestingDepth;
    }
    ~TNesting() { --FMachine.FNestingDepth; }
    TNesting(const TNesting&) = delete;
    TNesting& operator=(const TNesting&) = delete;

   private:
    TvxVirtualMachine& FMachine;
  };

  // The dispatch loop: runs from FNextInstruction until it is nil or one of the stop
  // instructions (the bounds of a try block's parts).
  void RunLoop(const TSimplifiedCode* stopA, const TSimplifiedCode* stopB);
  // Argument `index` of the current host call, read in place (the typed getters convert it).
  const Variant& InputArg(int index) const { return InputSlot(index).Deref(); }
  // The slot of argument `index`: the argument itself, or a reference to the variable passed.
  const Variant& InputSlot(int index) const {
    const int slot = FCurrentInputArgBase + index;
    if (static_cast<unsigned>(slot) >= static_cast<unsigned>(kStackSize)) RaiseBadSlot(slot);
    return FProcStack[slot];
  }
  // The slot a host call's result goes to, counted as used. Below the high-water mark (which
  // never passes the end of the stack) a slot is inside the stack and counted already, as the
  // result slot of a call is once the call has cleared it: one test then does for both.
  Variant& OutputSlot() {
    if (static_cast<unsigned>(FOutputBase) < static_cast<unsigned>(FHighWater))
      return FProcStack[FOutputBase];
    return TouchedOutputSlot();
  }
  Variant& TouchedOutputSlot();
  // A number as a host call's result, into a slot that may own something or lie past the mark.
  void ReturnScalarOutputArg(TVarType type, std::int64_t payload) noexcept;
  static void MoveIntoOwningSlot(Variant& slot, Variant& value);
  static std::int32_t ConvertedInteger(const Variant& value);
  static std::int64_t ConvertedInt64(const Variant& value);
  static double ConvertedFloat(const Variant& value);
  // Whether nothing waits between instructions (FAttention clear), as the loop tests it.
  bool Quiet() const;
  // The loop itself. A routine's loop ends its inline calls above `inlineBase` as they return.
  template <TLoopKind kKind>
  void RunLoopOf(const TSimplifiedCode* stopA, const TSimplifiedCode* stopB, int inlineBase);
  // Gives the caller of the innermost inline call its registers back, as the end of a nested
  // loop does when an error leaves it (the arguments stay for the error's handler).
  void LeaveInlineCall();
  // LeaveInlineCall for the way on after an error outside the dispatch loop's file.
  void LeaveInlineCallAfterError();
  // Levels of nesting: nested loops, and script calls run inside their callers' loops.
  int NestingDepth() const { return FNestingDepth + FInlineCount; }
  // Ends the innermost inline call: its caller's registers but the stack top given back; `next`
  // is the instruction after the call, or none once the machine is halted. kQuiet: the end is
  // made only while nothing waits between instructions, which a halted machine never is (its
  // attention is set), so the halt is not asked.
  template <bool kQuiet = false>
  void PopInlineCall(TSimplifiedCode*& next);
  // The normal end of the innermost inline call: the caller's registers back and its arguments
  // dropped. Answers the instruction after the call, or none once the machine is halted (kQuiet
  // as for PopInlineCall).
  template <bool kQuiet = false>
  TSimplifiedCode* ReturnFromInlineCall();
  // Sets up the frame of the routine that `prepare` begins: its `count` slots from `first`, all
  // Null, go on the stack, and `prepare` becomes the routine's. The stack must hold them.
  void OpenFrame(TSimplifiedCode* prepare, int first, int count);
  void AfterInstruction();
  // An error caught by a try block ends the instruction that raised it without passing through
  // AfterInstruction. The host's hook and a halt request see that end here, before the except
  // part starts: an except part that fails at once, nested level on level, would otherwise run
  // on with no instruction ever ending, out of reach of a budget or the Stop command. Answers
  // whether the run has halted, in which case no except part runs.
  bool StopsBeforeExceptPart();
  bool ReportInstructionError(const Exception& e);
  void CheckNotHalted();
  void PrepareTopLevelStack();
  void UpdateAttention();
  // Ends a halt: the machine's attention, which the halt set, follows.
  void ClearHalted() {
    if (FHalted) [[unlikely]] {
      FHalted = false;
      UpdateAttention();
    }
  }
  void BindInstruction(TSimplifiedCode& code, int count);
  // Whether every registry reference of `binding` binds now as it did when it was bound.
  bool BindsAsShared(const TSharedBinding& binding);
  // Initialises the unit at once when its shared binding's initialisation only reserves slots
  // (TSharedBinding::ReservingMainBegin); false, with nothing done, otherwise.
  bool ReserveSharedInitialisation();
  void BindCallProc(TSimplifiedCode& code);
  void BindCallClassProc(TSimplifiedCode& code);
  TvxClass* ResolveClass(int index, const QString& name) const;
  void BindRoutinesOfEvaluatedUnit(TvxScript& debugUnit);
  bool ReadWatchVariable(TvxScript& debugUnit, Variant* result);
  // Runs the next instruction alone, at this nesting depth (trace into, step over).
  void StepOneInstruction();
  void ArmLineStepping(int maxPauseStackLevel);

  // Stack access. Slot indexes come from code, which may be loaded from outside: every access is
  // checked so that bad code raises an error instead of touching memory outside the stack.
  Variant& SlotAt(int index) {
    if (static_cast<unsigned>(index) >= static_cast<unsigned>(FFilled)) return FilledSlot(index);
    return FProcStack[index];
  }
  Variant& FilledSlot(int index);
  Variant& Local(int v) { return SlotAt(FStackBase + v); }
  Variant& Top() { return SlotAt(FStackTop - 1); }
  // Slots at and above FHighWater are all Null, so that a run clears only what was used.
  Variant& PushSlot() {
    if (FStackTop >= FHighWater) GrowHighWater();
    return FProcStack[FStackTop++];
  }
  void Push(const Variant& value) { PushSlot() = value; }
  void Pop(int n) {
    if (n < 0 || n > FStackTop) RaiseStackUnderflow();
    FStackTop -= n;
  }
  void Reserve(int n);
  void GrowHighWater();
  void TouchSlot(int index) {
    if (index >= FHighWater && index < kStackSize) RaiseHighWater(index + 1);
  }
  // Moves the high-water mark up to `end`, which is above it, with the slots it passes Null.
  void RaiseHighWater(int end) {
    if (end > FFilled) FillSlots(end, -1);
    FHighWater = end;
  }
  // The same past slot `written`, at or above the mark, which a step has just written.
  void RaiseHighWaterPast(int written) {
    if (written >= FFilled) FillSlots(written + 1, written);
    FHighWater = written + 1;
  }
  // Sets Null the slots from FFilled up to a whole chunk at or past `end`, all but `written`.
  void FillSlots(int end, int written);
  [[noreturn]] static void RaiseStackOverflow();
  [[noreturn]] static void RaiseStackUnderflow();
  [[noreturn]] static void RaiseBadSlot(int index);
  const Variant& Constant(int code) const;

  // The fused steps of the dispatch loop (MachineDispatch.cpp): each runs a short run of
  // instructions at once and sets the next instruction, or answers false when the instructions
  // must run one by one. `op` is the step's operator (of a three-operand step the outer one):
  // the loop passes a constant where the binding chose a step of that operator, so the step is
  // compiled for it alone. `form`: the form of a three-operand step's third operand, which
  // binding chose (see TThirdOperand).
  enum class TThirdOperand : std::uint8_t {
    // Any operand, read and told as it runs.
    General,
    // An Int64 constant binding found safe to divide by, and the inner operator divides by it.
    ConstantDivisor,
    // A Double constant (binding left out a divisor of zero), so the inner result is a Double.
    DoubleConstant,
  };
  bool StepPushPushPushOpOpStore(const TSimplifiedCode& c, TSimplifiedCode*& next, TInstruction op,
                                 TInstruction inner, TThirdOperand form = TThirdOperand::General);
  bool StepPushPushOp(const TSimplifiedCode& c, TSimplifiedCode*& next, TInstruction op);
  template <bool kAfterCall, bool kFieldsInLine = false>
  bool StepExpression(const TSimplifiedCode& c, TSimplifiedCode*& next);
  template <bool kFieldsInLine>
  TExpressionOutcome StepOutOfLoop(TSimplifiedCode& c);
  TExpressionOutcome StepReadingFields(TSimplifiedCode& c);
  TExpressionOutcome StepIntegerBranchMissed(TSimplifiedCode& c);
  bool StoreStoredValueElement(const TSimplifiedCode& c);
  bool StoreStoredValue(const TSimplifiedCode& c);
  TSimplifiedCode* TestOfSum(TSimplifiedCode& test, TFastNumber v);
  bool StepPushPushOpStore(const TSimplifiedCode& c, TSimplifiedCode*& next, TInstruction op);
  bool StepPushPushCompareJump(const TSimplifiedCode& c, TSimplifiedCode*& next, TInstruction op);
  // The same three on a local and an Int64 constant, while the local holds an integer.
  bool StepLocalPushPushOp(const TSimplifiedCode& c, TSimplifiedCode*& next, TInstruction op);
  bool StepLocalPushPushOpStore(const TSimplifiedCode& c, TSimplifiedCode*& next, TInstruction op);
  bool StepLocalPushPushCompareJump(const TSimplifiedCode& c, TSimplifiedCode*& next,
                                    TInstruction op);
  // "push output; op; store v" on two Int64s.
  bool StepResultInt64OpStore(const TSimplifiedCode& c, TSimplifiedCode*& next, TInstruction op);
  bool StepResultIntegerOpStore(const TSimplifiedCode& c, TSimplifiedCode*& next, TInstruction op);
  bool StepForStep(const TSimplifiedCode& c, TSimplifiedCode*& next, int direction);
  bool StepPushStore(const TSimplifiedCode& c, TSimplifiedCode*& next);
  bool StoreResult(const TSimplifiedCode& c, TSimplifiedCode*& next);
  bool StepResultOperator(const TSimplifiedCode& c, TSimplifiedCode*& next, TInstruction op);
  bool UpdateResultOperator(const TSimplifiedCode& c, TInstruction op, int& top);
  bool StepPushPush(const TSimplifiedCode& c, TSimplifiedCode*& next);
  int StepCallPushes(const TCallPushes& pushes);
  template <int... kIndex>
  int CallPushesOf(const TCallPushes& pushes, std::integer_sequence<int, kIndex...>);
  bool OperandInStack(const TFusedOperand& operand) const;
  bool PushOperand(const TFusedOperand& operand);
  void PushOperandFrom(const TFusedOperand& operand, int from, int to);
  bool StepPushOp(const TSimplifiedCode& c, TSimplifiedCode*& next, TInstruction op);
  bool StepPushOpStore(const TSimplifiedCode& c, TSimplifiedCode*& next, TInstruction op);
  bool StepReferencePushAddStore(const TSimplifiedCode& c, TSimplifiedCode*& next);
  // An addition of "v := v + e1 + e2 ..." or of "e0 + e1 + e2 ..." (TextChain.cpp): the text
  // added goes after the sum.
  bool AppendToTextChain(const TSimplifiedCode& c);
  bool AppendToTextSum(const TSimplifiedCode& c, Variant& sum);
  const Variant* TextChainVariable(const TFusedOperand& variable) const;
  qsizetype TextChainRoom(const TFusedStep& first) const;
  bool StepPushCompareJump(const TSimplifiedCode& c, TSimplifiedCode*& next, TInstruction op);
  bool StepOpStore(const TSimplifiedCode& c, TSimplifiedCode*& next, TInstruction op);
  bool StepCompareJump(const TSimplifiedCode& c, TSimplifiedCode*& next, TInstruction op);
  bool PushedPair(const TSimplifiedCode& c, TFastNumber& a, TFastNumber& b);
  bool TopAndPushed(const TSimplifiedCode& c, TFastNumber& a, TFastNumber& b);
  bool TopPair(TFastNumber& a, TFastNumber& b);
  bool StoreBinary(const TFusedStep& f, TInstruction op, TFastNumber a, TFastNumber b);

  // Handlers of the instructions that do more than a few loads and stores.
  void DoPushClass(TSimplifiedCode& c);
  void DoBinaryOperator(TInstruction op);
  void DoOperIs();
  void DoStoreIndexed(int slot, int indexCount);
  void DoPushIndexed(int slot, int indexCount);
  // DoPushIndexed past its reads in place of one index.
  [[gnu::noinline]] void PushIndexedOtherwise(int slot, int indexCount);
  void StoreIndexed(Variant& target, const Variant& value, int firstIndexSlot, int p, int k);
  Variant ReadIndexed(const Variant& source, int firstIndexSlot, int p, int k);
  bool ReadCharacterInPlace(const Variant& source, Variant& indexSlot);
  void IndexLateBoundResult(int usedIndexes, int givenIndexes);
  void CallDefaultProperty(TObject* object, bool write, int argumentSlot, int indexCount,
                           int outputSlot);
  void CallDefaultPropertySetter(TObject* object, const Variant& value, int indexSlot,
                                 int indexCount, int freeSlot);
  void PushReferenceTo(Variant& slot) { PushSlot().SetReference(&slot); }
  // The push of a variable's text as the argument of a routine that only reads its arguments
  // (hPushReaderArgument): a reference to the variable; false, with nothing pushed, when the
  // variable holds no text of its own (a number is copied as cheaply; a reference is followed by
  // the push itself).
  bool PushTextReference(const TSimplifiedCode& c);
  void DoInitArray();
  void DoSaveStackValue(int n);
  void DoLoadStackValue(int n);
  void DoCall(TSimplifiedCode& c);
  // Host calls (HostCallEntry.h, inline in the dispatch loop).
  void DoCallProc(TSimplifiedCode& c);
  void DoCallClassProc(TSimplifiedCode& c);
  void TakeCallInstance(TSimplifiedCode& c);
  void TakeInstanceFrom(const Variant& value);
  bool CachedInstance(const Variant& instance) const;
  bool EnterStoredMemberCall(const TSimplifiedCode& s, TSimplifiedCode& m, bool setter);
  // The two halves of "Obj.P := Obj.P op b" run as one step (dCallStoredUpdate_<op>): each
  // enters its member only when the instance cache still names the object the stored value
  // holds, and answers false, with nothing changed, otherwise.
  void TakeCachedInstance(const Variant& value);
  bool EnterStoredUpdateRead(const TSimplifiedCode& s, TSimplifiedCode& m);
  bool EnterStoredUpdateWrite(const TSimplifiedCode& s, TSimplifiedCode& m, int top);
  // The instance of a host call taken from the stack when the last one found is not known to be
  // it: the live-object table decides.
  void TakeStackInstance(const Variant& instance);
  [[noreturn]] void RaiseMissingRoutine(const TSimplifiedCode& c);
  void DoTryFinally(TSimplifiedCode& c);
  void DoTryExcept(TSimplifiedCode& c);
  void DoArrayOf(int n);
  void DoCastClass(TSimplifiedCode& c);
  void DoWithObject(TSimplifiedCode& c);
  TvxClass* LateBoundClassOf(TObject* object, const QString& scriptClassName);
  // The registry entry of a late-bound access's object and its members of the instruction's
  // name (each nil when there is none).
  struct TLateBoundMembers {
    TvxClass* Entry = nullptr;
    TvxProperty* Property = nullptr;
    TvxMethod* Method = nullptr;
  };
  TLateBoundMembers LateBoundMembersOf(TObject* object);
  // The late-bound call or read of a method at the current instruction, on the current object,
  // sent to the machine of a script object that ran it there before (FScriptMethodSites); false,
  // with nothing done, when none is known.
  bool CallKnownScriptMethod();
  // What a late-bound access knows before it runs a member's routine, to keep the machine of a
  // script object that runs it (RememberScriptMethod).
  struct TScriptMethodCall {
    const TSimplifiedCode* Site;
    std::uint64_t Serial;
    std::uint64_t MachinesGone;
    std::uint32_t Generation;
  };
  TScriptMethodCall BeginScriptMethodCall();
  void RememberScriptMethod(const TScriptMethodCall& call);
  // The late-bound call or read of a script method at the current instruction, on an object of a
  // class whose objects the site called the method of before (ScriptClassMethodSites.h); false,
  // with nothing done, when none is known. Out of line: asked only after the sites kept by
  // object missed.
  [[gnu::noinline]] bool CallKnownClassMethod();
  // Keeps what the call `call` found in `target`, the machine of its object's unit, where it ran
  // the routine from `entry`, for the next objects of the object's class.
  void RememberClassMethod(const TScriptMethodCall& call, TvxVirtualMachine& target,
                           const TIdleEntry& entry);
  // The binding this machine runs as the other copies of its class unit do; nil when it runs
  // code of its own.
  const TSharedBinding* RunningSharedBinding() const;
  // The machine of the unit that runs `object`, a script object, and its script class's name
  // there (`className`); nil when the object has no unit or the unit no machine.
  static TvxVirtualMachine* MachineOfScriptObject(TObject* object, const QString*& className);
  // The script object whose unit this machine runs; nil when it runs none.
  TObject* ScriptObjectRunHere() const;
  bool TakeLateBoundInstance();
  // The rare ways of a late-bound read or call: no object to take the member from, or a member
  // found by its name rather than kept at the site. Out of line, so that an access that finds its
  // member kept sets up no frame for them.
  [[gnu::noinline]] void ReadLateBoundWithoutInstance();
  [[gnu::noinline]] void ReadLateBoundByName();
  [[gnu::noinline]] void CallLateBoundWithoutInstance();
  [[gnu::noinline]] void CallLateBoundByName();
  [[noreturn]] void LateBoundError(const QString& format);
  bool Test(const Variant& value) const;
  // An operand of the integer operators: converted to a number and rounded to an integer.
  static std::int64_t RoundedOperand(const Variant& value);
  void RecordException(const Exception& e, bool always);

  TvxScript* FScript;
  IvxMachineUnit* FUnit;
  TvxScripterServices* FScripter;
  TvxCustomScripter* FCustomScripter;

  TObject* FCurrentObject = nullptr;
  TvxClass* FCurrentClass = nullptr;
  Variant FCurrentOleObject;

  int FStackTop = 0;
  int FStackBase = 0;
  int FInputBase = 0;
  int FOutputBase = 0;
  int FInputOffset = 0;
  int FCurrentInputArgBase = 0;
  int FCurrentArrayIndexBase = 0;
  TSimplifiedCode* FNextInstruction = nullptr;
  TSimplifiedCode* FCurrentInstruction = nullptr;
  TSimplifiedCode* FPrepareInstruction = nullptr;
  TSimplifiedCode* FStopInstruction = nullptr;
  TSimplifiedCode* FMainBegin = nullptr;

  QString FLastExceptionMessage;
  int FLastExceptionLine = 0;
  int FLastExceptionCol = 0;
  int FLastExceptionHelpContext = 0;
  QString FLastExceptionClassName;

  bool FHalted = false;
  bool FRunning = false;
  bool FPaused = false;
  bool FCallExecHookEvent = false;
  bool FInitialized = false;
  bool FFastSolving = true;
  bool FAutoPause = false;
  // Set when anything must happen between instructions (pause, hook, line stepping, halt
  // request), so the dispatch loop tests one flag per instruction.
  std::atomic<bool> FAttention{false};
  std::atomic<bool> FHaltRequested{false};
  int FPatchedInstructions = 0;
  int FInTryExcept = 0;
  int FAutoPauseCurLine = 0;
  // Levels of nested loops; calls run inline count through FInlineCount (DebugStackLevel(),
  // NestingDepth()), so that such a call changes one counter, not three.
  int FDebugStackLevel = 0;
  int FNestingDepth = 0;
  const char* FStackFloor = nullptr;  // see kNativeStackReserve; set when a run starts
  int FMaxPauseStackLevel = 0;
  int FInitialStackTop = 0;
  // Nesting depth at which the instruction being stepped alone ends its run loop; -1 when no
  // step runs. The instruction after it waits in FStepResume.
  int FStepDepth = -1;
  TSimplifiedCode* FStepResume = nullptr;
  // Made with the first breakpoint (BreakPoints): most machines, each script object's among
  // them, never get one.
  std::unique_ptr<TvxScriptBreakPoints> FBreakPoints;
  struct TDebugWatchesDeleter {
    void operator()(TvxDebugWatches* watches) const;
  };
  std::unique_ptr<TvxDebugWatches, TDebugWatchesDeleter> FDebugWatches;
  // Watches compiled against code that goes compile again before they run (DebugWatches.cpp).
  void WatchesCodeCleared();
  // Slots below this hold the unit's globals; a top-level run clears only the slots above them
  // that earlier runs used.
  int FGlobalCount = 0;
  int FHighWater = 0;
  // Slots below FFilled hold values or Null; those above are still the zeroed memory the machine
  // was made in, Empty, and become Null a chunk at a time as the high-water mark or a slot access
  // reaches them. A run that uses a few slots writes no more than a page or two of the stack
  // rather than all of it. FFilled never falls below FHighWater. A script object's machine uses
  // a few slots: what is filled is also what its end releases and zeroes again.
  static constexpr int kFillChunk = 32;
  int FFilled = 0;
  QString FTempCurrentPropertyName;
  // The default property an indexing instruction calls on an object: that instruction, and the
  // count of the arguments the property's routine gets, which are not the instruction's own.
  struct TDefaultPropertyCall {
    const TSimplifiedCode* Instruction = nullptr;
    int ArgCount = 0;
  };
  TDefaultPropertyCall FDefaultPropertyCall;

  // The object the last host call found from an instance on the stack. Scripts call members of
  // one object again and again ("Obj.Value := Obj.Value + 1"): while no object has left the
  // live-object table since, the same reference names the same live object.
  struct TInstanceCache {
    std::int64_t Address = 0;
    std::uint64_t Serial = 0;
    std::uint64_t Removals = 0;
    TObject* Object = nullptr;
    // FCurrentOleObject holds that reference itself (not through a reference), as the last
    // call that found it left it. Every other write of FCurrentOleObject clears this.
    bool HeldAsCurrent = false;
  };
  TInstanceCache FInstanceCache;
  // Objects found lately besides the last one, by address: a loop that calls members of a few
  // objects in turn finds each again without a look-up in the live-object table, on the same
  // terms as the last one.
  std::array<TInstanceCache, 8> FRecentInstances;

  // The count of FPastStack.InlineCalls in use.
  int FInlineCount = 0;

  // Routine entry points by name (first inPrepare of each name), built when the code is bound.
  QHash<QString, TSimplifiedCode*> FEntryPoints;
  // The last binding took something of the unit itself (its named objects or default instances),
  // which another unit's machine running the code would not find as its own.
  bool FBindingNamesUnit = false;
  // The binding shared with other copies of the class unit that this machine ran or runs: kept
  // while instructions of it may still be named by the machine (a breakpoint gives the unit code
  // of its own, bound from the code as read kept there).
  std::shared_ptr<const TSharedBinding> FSharedBinding;
  // The entry points last found by name, as the caller spelled it: a host that runs routines by
  // name (a script class's methods, an event's handler) asks for the same few again and again,
  // and the key of a name costs a copy of it. Emptied whenever the entry points are found anew.
  struct TNamedEntry {
    QString Label;
    TSimplifiedCode* Entry = nullptr;
    TRoutineSignature Signature;
  };
  std::array<TNamedEntry, 4> FNamedEntries;
  unsigned FNextNamedEntry = 0;
  // Counts the times the entry points were found anew: an entry point a caller keeps for its
  // calls of this machine's routines is still one while the count is the one it was kept with.
  std::uint32_t FEntryEpoch = 0;
  // Whether the late-bound caches (in FPastStack) were written since the machine was made.
  bool FLateBoundMet = false;

  // What late-bound accesses found by name, per instruction and class of object, while no
  // registry has changed since: the look-ups compare the name with every class's and member's.
  // Two ways per set, so that a site that meets two classes in turn keeps both.
  struct TLateBoundSite {
    const TSimplifiedCode* Site = nullptr;
    // The instruction's member name, held so that its buffer stays the one the site names.
    QString Name;
    TClass HostClass = nullptr;
    QString ScriptClassName;
    std::uint32_t Generation = 0;
    TLateBoundMembers Members;
  };
  // The objects sites met lately and the members found for them, by the objects' serial
  // numbers: a loop that calls the methods of a few objects, or reads and writes their
  // properties, finds them without asking each object its class and script class, which stay the
  // same while the object lives (ScriptClassLasts).
  struct TLateBoundObject {
    const TSimplifiedCode* Site = nullptr;
    QString Name;
    std::uint64_t Serial = 0;
    std::uint32_t Generation = 0;
    TLateBoundMembers Members;
  };
  // The late-bound sites that called a method of a script object lately, by site and object, and
  // the machine of the object's unit that ran it: the next call there goes to that machine at
  // once, without finding the member, checking the count of arguments and asking the object for
  // its unit. The same object at the same site finds the same member while the registry stays as
  // it was, and its unit lasts as long as the object; the machine is known to be that unit's
  // while no machine has gone since (a new machine may take a gone one's place).
  struct TScriptMethodSite {
    const TSimplifiedCode* Site = nullptr;
    // The instruction's member name, held so that its buffer stays the one the site names.
    QString Name;
    std::uint64_t Serial = 0;
    std::uint64_t MachinesGone = 0;
    std::uint32_t Generation = 0;
    // The count of arguments the site gives (ArgCountOf), in what would be padding.
    int Given = 0;
    TvxVirtualMachine* Machine = nullptr;
    // The routine's entry point there, when the call found the machine idle.
    TIdleEntry Entry;
  };
  // Made at the first such call: most objects' machines never call another object's method.
  std::unique_ptr<std::array<TScriptMethodSite, 16>> FScriptMethodSites;
  // The last routine CallScriptMethod ran for this machine as the method of a script object
  // that keeps its unit to its end, named by the calling instruction itself: the instruction,
  // the object's serial number and the machine of the object's unit. Read and cleared by
  // RememberScriptMethod, which keeps it only for the access that made the call (a host method
  // may run script code that calls script objects' methods meanwhile).
  struct TScriptObjectRun {
    const TSimplifiedCode* Site = nullptr;
    std::uint64_t Serial = 0;
    TvxVirtualMachine* Machine = nullptr;
  };
  TScriptObjectRun FScriptObjectRun;

  Variant FTempStack[kTempStackSize];
  int FTempStackTop = 0;
  // No constructor runs over the slots: the zeroed memory they start in is Empty (see FFilled).
  union {
    Variant FProcStack[kStackSize];
  };
  // What lies past the stack, from the start of a page (the machine's memory begins one, see
  // operator new), with no constructor run over it: the zeroed memory the machine is made in is
  // its empty state, so that a machine that never uses it (most script objects' machines) neither
  // fills nor clears it, and the first page of the machine holds what it uses.
  struct TPastStack {
    // The caches of late-bound accesses (see TLateBoundSite, TLateBoundObject).
    std::array<TLateBoundSite, 16> LateBoundSites;
    std::array<TLateBoundObject, 32> LateBoundObjects;
    // The entry point of FScriptObjectRun's routine, when the call found the machine idle: it is
    // written with FScriptObjectRun before it is read.
    TIdleEntry ScriptObjectRunEntry;
    // Script calls running inside their callers' loops, innermost last. Each one counts a level
    // of nesting, which stays below kMaxRunDepth, so the fixed array never runs over.
    TInlineCall InlineCalls[kMaxRunDepth];
  };
  // The caches and the entry fill less than a page, and the first few calls the rest of it: a
  // script object's machine that reads members late-bound, calls other objects' methods and its
  // own routines touches one page for them all, besides its first, where the same laid anywhere
  // else cost two or three, each a fault in a new object's machine.
  union alignas(kPageBytes) {
    TPastStack FPastStack;
  };
};

// Creates the machine of a new unit; the framework installs its own.
extern TvxMachineClass DefaultVirtualMachineClass;

// Counts a machine that goes: the machines callers kept for their calls of script objects'
// methods are no longer known to be there (ScriptMethodCalls.cpp).
void NoteMachineGone();

}  // namespace zt
