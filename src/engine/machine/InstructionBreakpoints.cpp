#include "engine/machine/InstructionBreakpoints.h"

#include "engine/machine/MachineUnit.h"
#include "engine/machine/VirtualMachine.h"
#include "engine/values/OwnedItems.h"
#include "engine/values/ScripterServices.h"

#include <algorithm>
#include <utility>

namespace zt {

// ---- instruction breakpoints -------------------------------------------------------------------

TvxScriptBreakPoint::TvxScriptBreakPoint(TvxScriptBreakPoints* collection)
    : FCollection(collection), FOriginalInst(std::make_unique<TSimplifiedCode>()) {}

TvxScriptBreakPoint::~TvxScriptBreakPoint() {
  RestoreInstruction();
  if (NotifyBreak) NotifyBreak->Forget(this);
  TvxVirtualMachine* machine = Machine();
  if (machine && machine->Running()) FCollection->Retire(std::move(FOriginalInst));
}

TvxVirtualMachine* TvxScriptBreakPoint::Machine() const {
  return FCollection ? FCollection->Machine() : nullptr;
}

void TvxScriptBreakPoint::PatchInstruction(TSimplifiedCode* target) {
  RestoreInstruction();
  if (!target) return;
  *FOriginalInst = *target;
  target->OpCode = inBreakPoint;
  target->Handler = inBreakPoint;  // the machine dispatches on the handler bound with the code
  target->Dispatch = inBreakPoint;
  target->vPointer = this;
  target->vProc = TMachineProc::Of<&TvxScriptBreakPoint::NormalBreakReached>(this);
  target->Next = FOriginalInst.get();
  FBreakInstruction = target;
  if (TvxVirtualMachine* machine = Machine()) machine->CountPatchedInstructions(1);
}

void TvxScriptBreakPoint::SetReachedHandler(TMachineProc handler) {
  if (FBreakInstruction) FindPatch()->vProc = handler;
}

// Two breakpoints may sit on one instruction (a run-to-point on a line that has a break): the
// later one then patched the earlier one's patch, whose record lives on in the later one's saved
// copy. The patch of this breakpoint is found by walking down that chain.
TSimplifiedCode* TvxScriptBreakPoint::FindPatch() const {
  TSimplifiedCode* slot = FBreakInstruction;
  while (slot && slot->OpCode == inBreakPoint && slot->vPointer != this)
    slot = &static_cast<TvxScriptBreakPoint*>(slot->vPointer)->OriginalInst();
  return slot && slot->OpCode == inBreakPoint ? slot : nullptr;
}

void TvxScriptBreakPoint::RestoreInstruction() {
  if (!FBreakInstruction) return;
  TvxVirtualMachine* machine = Machine();
  if (TSimplifiedCode* patch = FindPatch()) {
    *patch = *FOriginalInst;
    if (machine && machine->NextInstruction() == FOriginalInst.get())
      machine->SetNextInstruction(patch);
  }
  FBreakInstruction = nullptr;
  if (machine) machine->CountPatchedInstructions(-1);
}

void TvxScriptBreakPoint::Destroy() {
  FCollection->Delete(this);
}

void TvxScriptBreakPoint::NormalBreakReached(TvxVirtualMachine* machine) {
  ++PassCount;
  // The pause runs the host's hooks, which may delete this breakpoint: nothing of it is used
  // afterwards.
  TvxScripterServices* scripter = machine->ScripterServices();
  machine->SetPaused(true);
  if (scripter) scripter->DoBreakpointStop();
}

void TvxScriptBreakPoint::TempBreakReached(TvxVirtualMachine* machine) {
  // The break is gone before the pause runs the host's hooks, so they see the code as it is.
  std::unique_ptr<TvxScriptBreakPoint> self = FCollection->Detach(this);
  RestoreInstruction();
  machine->SetNextInstruction(machine->CurrentInstruction());
  self.reset();
  machine->SetPaused(true);
}

// ---- the machine's collection ----------------------------------------------------------------

TvxScriptBreakPoints::~TvxScriptBreakPoints() {
  Clear();
}

TvxScriptBreakPoint* TvxScriptBreakPoints::Add() {
  ReleaseRetired();
  FItems.push_back(std::make_unique<TvxScriptBreakPoint>(this));
  return FItems.back().get();
}

namespace {

// A routine's prepare instruction is never patched: its break goes to the next instruction when
// that one is on the same row.
TSimplifiedCode* BreakTarget(TSimplifiedCode* target) {
  if (!target || target->OpCode != inPrepare) return target;
  TSimplifiedCode* next = target->Next;
  return next && next->Row() == target->Row() ? next : nullptr;
}

}  // namespace

TvxScriptBreakPoint* TvxScriptBreakPoints::InsertNormalBreak(TSimplifiedCode* target) {
  // Binding rewrites every successor and resolved reference, so patches go into bound code only.
  if (target && FMachine && FMachine->Unit() && !FMachine->Unit()->AddressingSolved())
    FMachine->SolveAbsoluteAddressing();
  if (target && FMachine && FMachine->Unit() && FMachine->Unit()->Code().Shared()) {
    // The code is the binding the copies of a class unit share: a patch would stop them all. The
    // unit binds code of its own first, unless its machine runs now, in the shared code: then the
    // break is applied when the unit next starts a run.
    if (FMachine->Running()) return nullptr;
    const int index = FMachine->Unit()->Code().IndexOf(target);
    FMachine->SolveAbsoluteAddressing();
    target = FMachine->Unit()->Code().At(index);
  }
  target = BreakTarget(target);
  if (!target) return nullptr;
  TvxScriptBreakPoint* breakPoint = Add();
  breakPoint->PatchInstruction(target);
  return breakPoint;
}

TvxScriptBreakPoint* TvxScriptBreakPoints::InsertTempBreak(TSimplifiedCode* target) {
  TvxScriptBreakPoint* breakPoint = InsertNormalBreak(target);
  if (breakPoint)
    breakPoint->SetReachedHandler(
        TMachineProc::Of<&TvxScriptBreakPoint::TempBreakReached>(breakPoint));
  return breakPoint;
}

bool TvxScriptBreakPoints::RemoveBreakPoint(TSimplifiedCode* target) {
  target = BreakTarget(target);
  if (!target || target->OpCode != inBreakPoint) return false;
  auto* breakPoint = static_cast<TvxScriptBreakPoint*>(target->vPointer);
  // The operand is only trusted when it is one of this machine's breakpoints.
  auto it = std::find_if(FItems.begin(), FItems.end(),
                         [&](auto& item) { return item.get() == breakPoint; });
  if (it == FItems.end()) return false;
  Delete(breakPoint);
  return true;
}

TvxScriptBreakPoint* TvxScriptBreakPoints::BreakPointByLine(int line) const {
  for (const auto& item : FItems)
    if (item->OriginalInst().Row() == line) return item.get();
  return nullptr;
}

std::unique_ptr<TvxScriptBreakPoint> TvxScriptBreakPoints::Detach(TvxScriptBreakPoint* item) {
  return TakeOwnedItem(FItems, item);
}

void TvxScriptBreakPoints::Delete(TvxScriptBreakPoint* breakPoint) {
  Detach(breakPoint).reset();
}

void TvxScriptBreakPoints::Clear() {
  while (!FItems.empty()) Delete(FItems.back().get());
  ReleaseRetired();
}

void TvxScriptBreakPoints::Retire(std::unique_ptr<TSimplifiedCode> copy) {
  if (copy) FRetired.push_back(std::move(copy));
}

void TvxScriptBreakPoints::ReleaseRetired() {
  if (!FMachine || !FMachine->Running()) FRetired.clear();
}

}  // namespace zt
