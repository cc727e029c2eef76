#include "engine/debugger/Breakpoints.h"

#include "engine/compiler/Script.h"
#include "engine/machine/LineBreakCount.h"
#include "engine/machine/VirtualMachine.h"
#include "engine/values/OwnedItems.h"
#include "engine/values/ScripterServices.h"

#include <algorithm>
#include <atomic>
#include <utility>

namespace zt {

// ---- line breaks -------------------------------------------------------------------------------

TvxScriptBreak::~TvxScriptBreak() {
  DeleteBreakPoints();
  GLineBreaks.fetch_sub(1, std::memory_order_relaxed);
}

void TvxScriptBreak::SetLine(int line) {
  if (line == FLine) return;
  FLine = line;
  DeleteBreakPoints();
  Apply();
}

// Every run re-applies the breaks of its unit. A break whose breakpoint is still in a unit's code
// stays as it is there: installing it again would reset its pass count and make a machine that
// is paused on it stop there a second time. Breakpoints of code that went (a recompile clears the
// machine's breakpoints) are gone from the list already.
void TvxScriptBreak::Apply() {
  TvxScript* unit = FCollection->Script();
  if (!unit) return;
  if (!InstalledIn(*unit)) InstallInto(*unit);
  // The copies that run the objects and forms of a unit's script class carry its breaks too.
  for (TvxScript* copy : std::vector<TvxScript*>(unit->DerivedScripts()))
    if (!InstalledIn(*copy)) InstallInto(*copy);
}

bool TvxScriptBreak::InstalledIn(TvxScript& unit) const {
  TvxVirtualMachine* machine = unit.VirtualMachine();
  return std::any_of(FBreakList.begin(), FBreakList.end(),
                     [&](const TvxScriptBreakPoint* b) { return b->Machine() == machine; });
}

void TvxScriptBreak::InstallInto(TvxScript& unit) {
  TvxVirtualMachine* machine = unit.VirtualMachine();
  if (!machine || !unit.Compiled() || !unit.FSolvedAddressing || !unit.ExpandedDebugInfo()) return;
  TvxScriptBreakPoint* breakPoint =
      machine->BreakPoints().InsertNormalBreak(machine->InstructionByLine(FLine));
  if (!breakPoint) return;
  breakPoint->NotifyBreak = this;
  FBreakList.push_back(breakPoint);
  if (FAutoDestroy)
    breakPoint->SetReachedHandler(TMachineProc::Of<&TvxScriptBreak::AutoDestroyReached>(this));
}

void TvxScriptBreak::DeleteBreakPoints() {
  while (!FBreakList.empty()) FBreakList.back()->Destroy();
}

void TvxScriptBreak::Forget(TvxScriptBreakPoint* breakPoint) {
  std::erase(FBreakList, breakPoint);
}

void TvxScriptBreak::AutoDestroyReached(TvxVirtualMachine* machine) {
  // Gone before the pause runs the host's hooks, which may toggle breaks themselves.
  std::unique_ptr<TvxScriptBreak> self = FCollection->Detach(this);
  TvxScripterServices* scripter = machine->ScripterServices();
  self.reset();
  if (scripter)
    scripter->SetPaused(true);
  else
    machine->SetPaused(true);
}

TvxScriptBreaks::~TvxScriptBreaks() {
  Clear();
}

void TvxScriptBreaks::Clear() {
  while (!FItems.empty()) Delete(FItems.back().get());
}

TvxScriptBreak* TvxScriptBreaks::Add() {
  // Counted once made: the count goes down again as it goes, also when it cannot be kept.
  auto item = std::make_unique<TvxScriptBreak>(this);
  GLineBreaks.fetch_add(1, std::memory_order_relaxed);
  FItems.push_back(std::move(item));
  return FItems.back().get();
}

TvxScriptBreak* TvxScriptBreaks::AddAutoDestroy(int line) {
  TvxScriptBreak* scriptBreak = Add();
  scriptBreak->FAutoDestroy = true;
  scriptBreak->SetLine(line);
  return scriptBreak;
}

TvxScriptBreak* TvxScriptBreaks::FindByLine(int line) const {
  for (const auto& item : FItems)
    if (item->Line() == line) return item.get();
  return nullptr;
}

void TvxScriptBreaks::ToggleBreak(int line) {
  if (TvxScriptBreak* existing = FindByLine(line))
    Delete(existing);
  else
    Add()->SetLine(line);
}

void TvxScriptBreaks::ApplyAll() {
  if (TvxScript* original = FScript ? FScript->OriginalScript() : nullptr)
    original->Breaks().ApplyAll();
  for (std::size_t i = 0; i < FItems.size(); ++i) FItems[i]->Apply();
}

std::unique_ptr<TvxScriptBreak> TvxScriptBreaks::Detach(TvxScriptBreak* item) {
  return TakeOwnedItem(FItems, item);
}

void TvxScriptBreaks::Delete(TvxScriptBreak* scriptBreak) {
  Detach(scriptBreak).reset();
}

// ---- the unit's line breaks ---------------------------------------------------------------------

TvxScriptBreaks& TvxScript::Breaks() {
  if (!FBreaks) FBreaks.reset(new TvxScriptBreaks(this));
  return *FBreaks;
}

void TvxScript::ApplyBreaks() {
  // Every run comes here, each call of a script object's method too: a unit whose chain of units
  // holds no break (nearly always) has nothing to apply.
  if (!AnyLineBreaks()) return;
  bool any = false;
  for (const TvxScript* unit = this; unit && !any; unit = unit->FOriginalScript)
    any = unit->FBreaks && unit->FBreaks->Count() > 0;
  if (any) Breaks().ApplyAll();
}

void TvxScript::TBreaksDeleter::operator()(TvxScriptBreaks* breaks) const {
  delete breaks;
}

}  // namespace zt
