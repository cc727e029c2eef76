// Running script text inside the frame of the routine that a machine is running now.

#include "engine/compiler/Script.h"
#include "engine/compiler/SymbolInfo.h"
#include "engine/debugger/DebugWatches.h"
#include "engine/machine/MachineHandlers.h"
#include "engine/machine/VirtualMachine.h"
#include "engine/values/EngineErrors.h"
#include "engine/values/MachineProc.h"
#include "engine/values/ScripterServices.h"

#include <QStringList>
#include <utility>

namespace zt {

namespace {

// Names of generated labels and variables of the temporary unit start here, so they never meet
// those of the unit it runs in.
constexpr int kDebugCounterStart = 100000;

// Removes the temporary unit from the host component however the execution ends.
class TTemporaryUnit {
 public:
  TTemporaryUnit(TvxScripterServices* scripter, TvxScript* unit)
      : FScripter(scripter), FUnit(unit) {}
  ~TTemporaryUnit() { FScripter->RemoveScript(FUnit); }
  TTemporaryUnit(const TTemporaryUnit&) = delete;
  TTemporaryUnit& operator=(const TTemporaryUnit&) = delete;

 private:
  TvxScripterServices* FScripter;
  TvxScript* FUnit;
};

// The temporary unit resolves the names of the running unit's objects through that unit's default
// instances; they go back to their owner however the compile ends.
class TBorrowedInstances {
 public:
  TBorrowedInstances(TvxScript& owner, TvxScript& borrower)
      : FOwner(owner.DefaultInstances()), FBorrower(borrower.DefaultInstances()) {
    std::swap(FOwner, FBorrower);
  }
  ~TBorrowedInstances() { std::swap(FOwner, FBorrower); }
  TBorrowedInstances(const TBorrowedInstances&) = delete;
  TBorrowedInstances& operator=(const TBorrowedInstances&) = delete;

 private:
  TvxObjects& FOwner;
  TvxObjects& FBorrower;
};

}  // namespace

std::unique_ptr<TvxScript> TvxScript::NewUnitOfSameLanguage() {
  return std::make_unique<TvxScript>(FScripter);
}

void TvxVirtualMachine::InProcessExecute(const QString& scriptText) {
  if (!FRunning) RaiseInternalError(QStringLiteral("Script is not running for debug"));
  TvxScript* debugUnit = FScripter->AddScript(FScript->NewUnitOfSameLanguage());
  TTemporaryUnit removal(FScripter, debugUnit);
  debugUnit->FIsDebugScript = true;
  debugUnit->SetSourceCode(scriptText.split(QLatin1Char('\n')));
  CompileDebugScript(*debugUnit);
  RunDebugScript(*debugUnit);
}

void TvxVirtualMachine::CompileDebugScript(TvxScript& debugUnit) {
  if (!FPrepareInstruction) return;
  TvxScriptInfo& running = *FScript->ScriptInfo();
  TvxScriptInfo& info = *debugUnit.ScriptInfo();
  info.Routines().Assign(running.Routines());
  info.Globals().Assign(running.Globals());
  TvxRoutineInfo* routine = info.RoutineByName(FPrepareInstruction->vString);
  if (!routine)
    RaiseInternalError(
        QStringLiteral("Running routine '%1' not found").arg(FPrepareInstruction->vString));
  debugUnit.FDebugScriptMainRoutine = routine;
  debugUnit.FCounterInit = kDebugCounterStart;
  const int runningLocals = routine->LocalVarCount();
  for (int slot = FStackBase + runningLocals, n = 1; slot < FStackTop; ++slot, ++n)
    routine->DeclareVariable(QStringLiteral("#stack%1").arg(n), 0, -1, TvxArgumentModifier::moNone);

  // The running unit's first default instance stands for the temporary unit's own.
  FScript->IntInstance();
  if (FScript->DefaultInstances().Count() == 0)
    RaiseInternalError(QStringLiteral("Running script has no default instance"));
  TBorrowedInstances borrowed(*FScript, debugUnit);
  debugUnit.Compile();
  TvxRoutineInfo* main = debugUnit.FDebugScriptMainRoutine;
  if (TSimplifiedCode* prepare = main ? main->DeclarationInstruction.Get() : nullptr)
    prepare->vInteger -= runningLocals;
  TvxVirtualMachine* debugMachine = debugUnit.VirtualMachine();
  debugMachine->SolveAbsoluteAddressing();
  debugUnit.ExpandDebugInfo(false);
  BindRoutinesOfEvaluatedUnit(debugUnit);
  // The temporary unit's code runs on this machine, so late-bound member access must too.
  TCodeList& code = debugUnit.Code();
  for (int i = 0; i < code.Count(); ++i) {
    TSimplifiedCode& c = code[i];
    if (c.OpCode != inCallProc || c.vSave2 < 1 || c.vSave2 > 3) continue;
    if (c.vSave2 == 1)
      c.vProc = TMachineProc::Of<&TvxVirtualMachine::ReadMemberLateBound>(this);
    else if (c.vSave2 == 2)
      c.vProc = TMachineProc::Of<&TvxVirtualMachine::WriteMemberLateBound>(this);
    else
      c.vProc = TMachineProc::Of<&TvxVirtualMachine::CallMethodLateBound>(this);
  }
}

// The compile left the calls of the running unit's routines waiting for their labels; they reach
// those routines' prepare instructions in the running unit's code, which an instruction index of
// the temporary unit cannot express, so the reference goes straight into the bound call.
void TvxVirtualMachine::BindRoutinesOfEvaluatedUnit(TvxScript& debugUnit) {
  TLabelList& labels = debugUnit.Labels();
  TCodeList& code = debugUnit.Code();
  for (int i = 0; i < labels.Count(); ++i) {
    const TLabelSpec* label = labels.Items(i);
    if (label->PendingRefs.empty()) continue;
    const TvxRoutineInfo* routine = FScript->ScriptInfo()->RoutineByName(label->Name);
    TSimplifiedCode* prepare = routine ? routine->DeclarationInstruction.Get() : nullptr;
    for (const std::int32_t line : label->PendingRefs)
      if (TSimplifiedCode* call = code.At(line); call && call->OpCode == inCall)
        call->vPointer = prepare;
  }
  // The calls' handlers were chosen for the targets they had before.
  SelectHandlers(code);
}

bool TvxVirtualMachine::RunDebugScript(TvxScript& debugUnit, Variant* watchResult) {
  // A compile that failed leaves the code emitted up to the error behind: it never runs.
  if (debugUnit.Code().Count() == 0 || !debugUnit.Compiled())
    RaiseInternalError(QStringLiteral("Debugger script not compiled"));
  // The frame of the interrupted routine comes back exactly as it was, whatever the text did.
  struct TSavedState {
    TvxVirtualMachine& M;
    bool Paused = M.FPaused, CallExecHook = M.FCallExecHookEvent, AutoPause = M.FAutoPause;
    TSimplifiedCode* Current = M.FCurrentInstruction;
    TSimplifiedCode* Next = M.FNextInstruction;
    TSimplifiedCode* Prepare = M.FPrepareInstruction;
    int StackTop = M.FStackTop, StackBase = M.FStackBase, InputBase = M.FInputBase,
        OutputBase = M.FOutputBase, InputOffset = M.FInputOffset;
    int InputArgBase = M.FCurrentInputArgBase, ArrayIndexBase = M.FCurrentArrayIndexBase;
    Variant Output = M.SlotAt(M.FOutputBase);
    ~TSavedState() {
      for (int i = StackTop; i < M.FStackTop; ++i) M.FProcStack[i] = Variant();
      M.FStackTop = StackTop;
      M.FStackBase = StackBase;
      M.FInputBase = InputBase;
      M.FOutputBase = OutputBase;
      M.FInputOffset = InputOffset;
      M.FCurrentInputArgBase = InputArgBase;
      M.FCurrentArrayIndexBase = ArrayIndexBase;
      M.FProcStack[OutputBase] = Output;
      M.FCurrentInstruction = Current;
      M.FNextInstruction = Next;
      M.FPrepareInstruction = Prepare;
      M.FPaused = Paused;
      M.FCallExecHookEvent = CallExecHook;
      M.FAutoPause = AutoPause;
      M.UpdateAttention();
    }
  } saved{*this};
  TNesting nesting(*this);
  FPaused = false;
  FCallExecHookEvent = false;
  FAutoPause = false;
  UpdateAttention();
  FNextInstruction = debugUnit.FirstInstruction();
  RunLoop(nullptr, nullptr);
  return ReadWatchVariable(debugUnit, watchResult);
}

// Read before the frame is restored: the variable lives in the debug script's part of it.
bool TvxVirtualMachine::ReadWatchVariable(TvxScript& debugUnit, Variant* result) {
  if (!result) return false;
  const QString name = DebugWatchVariableName();
  if (const TvxVariableInfo* global = debugUnit.ScriptInfo()->Globals().FindByName(name)) {
    *result = SlotAt(global->VarIndex()).Deref();
    return true;
  }
  const TvxRoutineInfo* main = debugUnit.FDebugScriptMainRoutine;
  const TvxVariableInfo* local = main ? main->VariableByName(name) : nullptr;
  if (!local) return false;
  *result = SlotAt(FStackBase + local->VarIndex()).Deref();
  return true;
}

}  // namespace zt
