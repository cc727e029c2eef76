/*
 * Evaluates debugger watch expressions by wrapping each one in a small script that assigns it to a
 * reserved variable, compiling that script and running it on the machine being debugged.
 * TWatchDebugScript holds the script unit, which belongs to the scripter and can vanish before the
 * watch does. Machine watches keep their unit between evaluations and compile it again when their
 * status or AlwaysCompile asks for it. Host watches look up the current script and rebuild the
 * source on each evaluation. Failures, exceptions included, end up in WatchStatus instead of
 * reaching the caller.
 */
#include "engine/core/DebugWatches.h"

#include "engine/core/Script.h"
#include "engine/core/Scripter.h"
#include "engine/core/VirtualMachine.h"

#include <QStringList>
#include <algorithm>
#include <utility>

namespace zt {

QString DebugWatchVariableName() {
  return QStringLiteral("_TvxDebugWatch_expression_");
}

namespace {

template <class T>
void DeleteItem(std::vector<std::unique_ptr<T>>& items, T* item) {
  auto it = std::find_if(items.begin(), items.end(), [&](auto& p) { return p.get() == item; });
  if (it == items.end()) return;
  // The item is moved out before the erase, so its destructor runs only after the list has stopped
  // holding it.
  std::unique_ptr<T> owned = std::move(*it);
  items.erase(it);
}

}  // namespace

// ---- the debug script of a watch ---------------------------------------------------------------

TWatchDebugScript::TWatchDebugScript(TvxCustomScripter* scripter, TvxScript* languageOf)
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
  // The scripter may destroy the unit first; this hook then clears FUnit, so that Release and the
  // other methods do nothing instead of using a dead unit. It captures this object's address, so
  // the object has to stay in place while attached.
  FUnit->OnDestroy = [this](TObject*) { FUnit = nullptr; };
}

void TWatchDebugScript::Release() {
  if (!FUnit) return;
  // FUnit and the hook are cleared before the removal, so destroying the unit cannot call back
  // into this object, and a second Release returns at once.
  TvxScript* unit = std::exchange(FUnit, nullptr);
  unit->OnDestroy = nullptr;
  FScripter->RemoveScript(unit);
}

void TWatchDebugScript::Prepare(TvxScript& evaluated, const QString& expression) {
  if (!FScripter) return;
  // A unit of another class than the evaluated script's would parse the expression in the wrong
  // language, so it is replaced. This also makes a new unit when the old one was destroyed.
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

bool TWatchDebugScript::Compile(TvxVirtualMachine& machine) {
  if (!FUnit) return false;
  try {
    // An exception here counts as a failed compile, so callers need to test only the returned
    // flag.
    machine.CompileDebugScript(*FUnit);
  } catch (...) {
    return false;
  }
  return FUnit->Compiled();
}

// ---- machine watches -------------------------------------------------------------------------

TvxDebugWatch::TvxDebugWatch(TvxDebugWatches* collection)
    : FCollection(collection),
      FDebugScript(collection->Machine() ? collection->Machine()->Scripter() : nullptr,
                   collection->Machine() ? collection->Machine()->Script() : nullptr) {}

TvxVirtualMachine* TvxDebugWatch::Machine() const {
  return FCollection->Machine();
}

void TvxDebugWatch::SetExpression(const QString& value) {
  // Setting the same text again keeps the compiled unit and the status; new text resets the
  // status, which makes the collection's Evaluate compile first.
  if (value == FExpression) return;
  FExpression = value;
  FDebugScript.SetExpression(value);
  WatchStatus = wsNotEvaluated;
}

void TvxDebugWatch::SetLastResult(const Variant& value) {
  // The comparison has to come before the store. With 5 as the last result, a new 5 leaves
  // ResultChanged false, and a new 6 sets it and is stored.
  ResultChanged = !(value == FLastResult);
  if (ResultChanged) FLastResult = value;
}

void TvxDebugWatch::CompileAndEvaluate() {
  WatchStatus = wsNotEvaluated;
  TvxVirtualMachine* machine = Machine();
  // The checks run from left to right, so nothing is compiled unless the machine is running; a
  // missing or stopped machine gives wsCompileError here but wsRuntimeError in Evaluate.
  if (!machine || !machine->Running() || !FDebugScript.Compile(*machine)) {
    WatchStatus = wsCompileError;
    return;
  }
  Evaluate();
}

void TvxDebugWatch::Evaluate() {
  WatchStatus = wsNotEvaluated;
  TvxVirtualMachine* machine = Machine();
  TvxScript* unit = FDebugScript.Unit();
  if (!machine || !machine->Running() || !unit) {
    WatchStatus = wsRuntimeError;
    return;
  }
  try {
    Variant result;
    if (machine->RunDebugScript(*unit, &result)) {
      SetLastResult(result);
      WatchStatus = wsEvaluated;
    } else {
      WatchStatus = wsRuntimeError;
    }
  } catch (...) {
    WatchStatus = wsRuntimeError;
  }
}

void TvxDebugWatch::FullEvaluate() {
  FCollection->Evaluate(this);
}

void TvxDebugWatch::Reset() {
  FDebugScript.Clear();
  SetLastResult(Variant::Null());
  WatchStatus = wsNotEvaluated;
}

TvxDebugWatch* TvxDebugWatches::Add() {
  FItems.push_back(std::make_unique<TvxDebugWatch>(this));
  return FItems.back().get();
}

void TvxDebugWatches::Delete(TvxDebugWatch* watch) {
  DeleteItem(FItems, watch);
}

void TvxDebugWatches::Evaluate(TvxDebugWatch* watch) {
  if (!watch || !watch->Enabled || watch->Expression().isEmpty()) return;
  // SetExpression, Reset and CodeCleared leave wsNotEvaluated behind, which leads to a compile
  // here; otherwise the unit is run as it stands.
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
  // Indexing with the size read again on each turn keeps the loop valid if an evaluation changes
  // the list, where an iterator could dangle.
  for (std::size_t i = 0; i < FItems.size(); ++i) Evaluate(FItems[i].get());
}

void TvxDebugWatches::CompileAndEvaluateAll() {
  for (std::size_t i = 0; i < FItems.size(); ++i) CompileAndEvaluate(FItems[i].get());
}

void TvxDebugWatches::Reset() {
  for (auto& watch : FItems) watch->Reset();
}

// Unlike Reset, this keeps each watch's last result and drops only the contents of its debug
// script.
void TvxDebugWatches::CodeCleared() {
  for (auto& watch : FItems) {
    watch->FDebugScript.Clear();
    watch->WatchStatus = wsNotEvaluated;
  }
}

// ---- host watches ----------------------------------------------------------------------------

TvxScripterWatch::TvxScripterWatch(TvxCustomScripter* scripter)
    : FScripter(scripter), FDebugScript(scripter, scripter ? scripter->CurrentScript() : nullptr) {
  Reset();
}

void TvxScripterWatch::SetExpression(const QString& value) {
  if (value == FExpression) return;
  // Reset clears the debug script, so it has to run before the new source is set.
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
  // The old result is dropped first, so after any early return or failure below the last result
  // reads Null.
  Reset();
  TvxScript* current = FScripter ? FScripter->CurrentScript() : nullptr;
  TvxVirtualMachine* machine = current ? current->VirtualMachine() : nullptr;
  // Without a machine, or when disabled, the watch stays at wsNotEvaluated; a machine that exists
  // but is idle gives wsProcessNotAvailable.
  if (!machine) return;
  if (!Enabled) return;
  if (!machine->Running()) {
    WatchStatus = wsProcessNotAvailable;
    return;
  }
  FDebugScript.Prepare(*current, FExpression);
  if (!FDebugScript.Compile(*machine)) {
    WatchStatus = wsCompileError;
    return;
  }
  try {
    Variant result;
    // Unit() is not null here, since Compile returns false when there is no unit.
    if (machine->RunDebugScript(*FDebugScript.Unit(), &result)) {
      FLastResult = result;
      WatchStatus = wsEvaluated;
    } else {
      WatchStatus = wsRuntimeError;
    }
  } catch (...) {
    WatchStatus = wsRuntimeError;
  }
}

TvxScripterWatch* TvxScripterWatches::Add() {
  FItems.push_back(std::make_unique<TvxScripterWatch>(FScripter));
  return FItems.back().get();
}

void TvxScripterWatches::Delete(TvxScripterWatch* watch) {
  DeleteItem(FItems, watch);
}

void TvxScripterWatches::EvaluateAll() {
  for (std::size_t i = 0; i < FItems.size(); ++i) FItems[i]->Evaluate();
}

}  // namespace zt
