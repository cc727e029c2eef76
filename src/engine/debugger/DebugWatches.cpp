/*
 * Evaluates watch expressions on a running script machine. Each watch owns a debug unit whose
 * source assigns the expression to a reserved variable; the unit is compiled and run on that
 * machine, and the variable's value becomes the result. Machine watches can reuse their compiled
 * unit, while host watches start afresh each time on the current unit's machine. Failed compiles
 * and runs end as a status, so check WatchStatus before using LastResult.
 */
#include "engine/debugger/DebugWatches.h"

#include "engine/compiler/Script.h"
#include "engine/machine/VirtualMachine.h"
#include "engine/values/OwnedItems.h"
#include "engine/values/ScripterServices.h"

#include <QStringList>
#include <utility>

namespace zt {

QString DebugWatchVariableName() {
  return QStringLiteral("_TvxDebugWatch_expression_");
}

// ---- the debug script of a watch ---------------------------------------------------------------

TWatchDebugScript::TWatchDebugScript(TvxScripterServices* scripter, TvxScript* languageOf)
    : FScripter(scripter) {
  if (!FScripter) return;
  Attach(FScripter->AddScript(languageOf ? languageOf->NewUnitOfSameLanguage()
                                         : std::make_unique<TvxScript>(FScripter)));
}

TWatchDebugScript::~TWatchDebugScript() {
  Release();
}

void TWatchDebugScript::Attach(TvxScript* unit) {
  FUnit = unit;
  FUnit->FIsDebugScript = true;
  // The unit belongs to the host, which may free it first; the hook then drops the pointer so that
  // it is not used again. The hook captures this object, so it must be removed before this object
  // goes.
  FUnit->OnDestroy = [this](TObject*) { FUnit = nullptr; };
}

void TWatchDebugScript::Release() {
  if (!FUnit) return;
  // The pointer and the hook are cleared before the host removes the unit, so its destruction does
  // not call back into this object.
  TvxScript* unit = std::exchange(FUnit, nullptr);
  unit->OnDestroy = nullptr;
  FScripter->RemoveScript(unit);
}

void TWatchDebugScript::Prepare(TvxScript& evaluated, const QString& expression) {
  if (!FScripter) return;
  // The class name stands for the language: the unit is kept while it matches and replaced when
  // the evaluated unit is of another class.
  if (!FUnit || FUnit->ClassName() != evaluated.ClassName()) {
    Release();
    Attach(FScripter->AddScript(evaluated.NewUnitOfSameLanguage()));
  }
  SetExpression(expression);
}

void TWatchDebugScript::SetExpression(const QString& expression) {
  if (!FUnit) return;
  const QString text = FUnit->BuildAssignmentScript(DebugWatchVariableName(), expression);
  FUnit->SetSourceCode(text.split(QLatin1Char('\n')));
}

void TWatchDebugScript::Clear() {
  if (FUnit) FUnit->Clear();
}

TWatchStatus TWatchDebugScript::Run(TvxVirtualMachine& machine, Variant& result) {
  if (!FUnit) return wsRuntimeError;
  try {
    return machine.RunDebugScript(*FUnit, &result) ? wsEvaluated : wsRuntimeError;
  } catch (...) {
    return wsRuntimeError;
  }
}

bool TWatchDebugScript::Compile(TvxVirtualMachine& machine) {
  if (!FUnit) return false;
  try {
    machine.CompileDebugScript(*FUnit);
  } catch (...) {
    return false;
  }
  // A compile may return without throwing and still leave the unit uncompiled, so success is read
  // from the unit itself.
  return FUnit->Compiled();
}

// ---- machine watches -------------------------------------------------------------------------

TvxDebugWatch::TvxDebugWatch(TvxDebugWatches* collection)
    : FCollection(collection),
      FDebugScript(collection->Machine() ? collection->Machine()->ScripterServices() : nullptr,
                   collection->Machine() ? collection->Machine()->Script() : nullptr) {}

TvxVirtualMachine* TvxDebugWatch::Machine() const {
  return FCollection->Machine();
}

void TvxDebugWatch::SetExpression(const QString& value) {
  if (value == FExpression) return;
  FExpression = value;
  FDebugScript.SetExpression(value);
  // Makes the collection's next evaluation compile the new source even when AlwaysCompile is off.
  WatchStatus = wsNotEvaluated;
}

void TvxDebugWatch::SetLastResult(const Variant& value) {
  // Evaluate comes here only after a successful run, so a failed one leaves the previous value and
  // flag in place.
  ResultChanged = !(value == FLastResult);
  if (ResultChanged) FLastResult = value;
}

void TvxDebugWatch::CompileAndEvaluate() {
  WatchStatus = wsNotEvaluated;
  TvxVirtualMachine* machine = Machine();
  // Compiling needs the running machine, so an idle one counts as a compile error here, whereas
  // Evaluate reports it as a runtime error.
  if (!machine || !machine->Running() || !FDebugScript.Compile(*machine)) {
    WatchStatus = wsCompileError;
    return;
  }
  Evaluate();
}

void TvxDebugWatch::Evaluate() {
  WatchStatus = wsNotEvaluated;
  TvxVirtualMachine* machine = Machine();
  if (!machine || !machine->Running()) {
    WatchStatus = wsRuntimeError;
    return;
  }
  Variant result;
  WatchStatus = FDebugScript.Run(*machine, result);
  if (WatchStatus == wsEvaluated) SetLastResult(result);
}

void TvxDebugWatch::FullEvaluate() {
  FCollection->Evaluate(this);
}

void TvxDebugWatch::Reset() {
  FDebugScript.Clear();
  // Goes through the change check, so a watch that held 5 is marked as changed by the reset.
  SetLastResult(Variant::Null());
  WatchStatus = wsNotEvaluated;
}

TvxDebugWatch* TvxDebugWatches::Add() {
  FItems.push_back(std::make_unique<TvxDebugWatch>(this));
  return FItems.back().get();
}

void TvxDebugWatches::Delete(TvxDebugWatch* watch) {
  TakeOwnedItem(FItems, watch).reset();
}

void TvxDebugWatches::Evaluate(TvxDebugWatch* watch) {
  if (!watch || !watch->Enabled || watch->Expression().isEmpty()) return;
  // With AlwaysCompile off, the first evaluation compiles and later ones only run, until a new
  // expression, a reset or cleared code brings back wsNotEvaluated.
  if (watch->AlwaysCompile || watch->WatchStatus == wsNotEvaluated)
    watch->CompileAndEvaluate();
  else
    watch->Evaluate();
}

void TvxDebugWatches::CompileAndEvaluate(TvxDebugWatch* watch) {
  if (!watch || !watch->Enabled || watch->Expression().isEmpty()) return;
  watch->CompileAndEvaluate();
}

void TvxDebugWatches::EvaluateAll() {
  // Walks by index and rereads the size, so a watch added while another is evaluated does not
  // invalidate the loop.
  for (std::size_t i = 0; i < FItems.size(); ++i) Evaluate(FItems[i].get());
}

void TvxDebugWatches::CompileAndEvaluateAll() {
  for (std::size_t i = 0; i < FItems.size(); ++i) CompileAndEvaluate(FItems[i].get());
}

void TvxDebugWatches::Reset() {
  for (auto& watch : FItems) watch->Reset();
}

// Unlike Reset, keeps the last result, so the next evaluation can still tell whether the value
// changed.
void TvxDebugWatches::CodeCleared() {
  for (auto& watch : FItems) {
    watch->FDebugScript.Clear();
    watch->WatchStatus = wsNotEvaluated;
  }
}

// ---- host watches ----------------------------------------------------------------------------

TvxScripterWatch::TvxScripterWatch(TvxScripterServices* scripter)
    : FScripter(scripter), FDebugScript(scripter, scripter ? scripter->CurrentScript() : nullptr) {
  Reset();
}

void TvxScripterWatch::SetExpression(const QString& value) {
  if (value == FExpression) return;
  Reset();
  FExpression = value;
  FDebugScript.SetExpression(value);
}

void TvxScripterWatch::Reset() {
  FDebugScript.Clear();
  FLastResult = Variant::Null();
  WatchStatus = wsNotEvaluated;
}

void TvxScripterWatch::Evaluate() {
  // Resetting first means an early return leaves no stale value: a disabled watch ends as
  // wsNotEvaluated with Null.
  Reset();
  TvxScript* current = FScripter ? FScripter->CurrentScript() : nullptr;
  TvxVirtualMachine* machine = current ? current->VirtualMachine() : nullptr;
  if (!machine) return;
  if (!Enabled) return;
  if (!machine->Running()) {
    WatchStatus = wsProcessNotAvailable;
    return;
  }
  // The current unit may differ from the one at the last evaluation, so the debug unit's language
  // and source are set again each time.
  FDebugScript.Prepare(*current, FExpression);
  if (!FDebugScript.Compile(*machine)) {
    WatchStatus = wsCompileError;
    return;
  }
  Variant result;
  WatchStatus = FDebugScript.Run(*machine, result);
  if (WatchStatus == wsEvaluated) FLastResult = result;
}

TvxScripterWatch* TvxScripterWatches::Add() {
  FItems.push_back(std::make_unique<TvxScripterWatch>(FScripter));
  return FItems.back().get();
}

void TvxScripterWatches::Delete(TvxScripterWatch* watch) {
  TakeOwnedItem(FItems, watch).reset();
}

void TvxScripterWatches::EvaluateAll() {
  for (std::size_t i = 0; i < FItems.size(); ++i) FItems[i]->Evaluate();
}

// ---- the machine's watches ----------------------------------------------------------------------

TvxDebugWatches& TvxVirtualMachine::DebugWatches() {
  // Created on first use, so a machine without watches has nothing to clear when its code goes.
  if (!FDebugWatches) FDebugWatches.reset(new TvxDebugWatches(this));
  return *FDebugWatches;
}

void TvxVirtualMachine::WatchesCodeCleared() {
  if (FDebugWatches) FDebugWatches->CodeCleared();
}

// Defined where TvxDebugWatches is a complete type, which delete needs to run its destructor.
void TvxVirtualMachine::TDebugWatchesDeleter::operator()(TvxDebugWatches* watches) const {
  delete watches;
}

}  // namespace zt
