#pragma once

#include "engine/machine/SimplifiedCode.h"
#include "engine/values/MachineProc.h"

#include <memory>
#include <vector>

namespace zt {

class TvxScriptBreakPoint;
class TvxScriptBreakPoints;
class TvxVirtualMachine;

// What a breakpoint stands for (a line break of a unit's debugger): told when the breakpoint goes.
class IvxBreakPointOwner {
 public:
  virtual void Forget(TvxScriptBreakPoint* breakPoint) = 0;

 protected:
  ~IvxBreakPointOwner() = default;
};

// A breakpoint on one instruction. Installing it patches the instruction in place into an
// inBreakPoint whose procedure is the breakpoint's reached-handler and whose successor is a saved
// copy of the patched instruction, so the run loop needs no breakpoint test of its own: after the
// handler the machine goes on with the copy and from there with the copy's own successor.
class TvxScriptBreakPoint {
 public:
  explicit TvxScriptBreakPoint(TvxScriptBreakPoints* collection);
  // Restores the instruction and leaves the line break that owns it.
  ~TvxScriptBreakPoint();
  TvxScriptBreakPoint(const TvxScriptBreakPoint&) = delete;
  TvxScriptBreakPoint& operator=(const TvxScriptBreakPoint&) = delete;

  // A full copy of the instruction as it was before the patch.
  TSimplifiedCode& OriginalInst() { return *FOriginalInst; }
  // The patched instruction of the unit's code; nil when not installed.
  TSimplifiedCode* BreakInstruction() const { return FBreakInstruction; }
  int PassCount = 0;
  // Not consulted by the engine; hosts may use it.
  bool Enabled = true;
  bool AutoDestroy = false;
  // The line break this breakpoint stands for, if any.
  IvxBreakPointOwner* NotifyBreak = nullptr;

  TvxVirtualMachine* Machine() const;
  TvxScriptBreakPoints* Collection() const { return FCollection; }
  void PatchInstruction(TSimplifiedCode* target);
  void RestoreInstruction();
  // What the machine calls when it reaches the patched instruction.
  void SetReachedHandler(TMachineProc handler);
  // Deletes the breakpoint through its collection.
  void Destroy();

  void NormalBreakReached(TvxVirtualMachine* machine);
  void TempBreakReached(TvxVirtualMachine* machine);

 private:
  TSimplifiedCode* FindPatch() const;

  TvxScriptBreakPoints* FCollection;
  // On the heap of its own: the machine may be executing the copy (a call that is still running)
  // when the breakpoint goes, and the collection then keeps the copy until the run has ended.
  std::unique_ptr<TSimplifiedCode> FOriginalInst;
  TSimplifiedCode* FBreakInstruction = nullptr;
};

// The instruction breakpoints of one machine.
class TvxScriptBreakPoints {
 public:
  explicit TvxScriptBreakPoints(TvxVirtualMachine* machine) : FMachine(machine) {}
  ~TvxScriptBreakPoints();
  TvxScriptBreakPoints(const TvxScriptBreakPoints&) = delete;
  TvxScriptBreakPoints& operator=(const TvxScriptBreakPoints&) = delete;

  TvxVirtualMachine* Machine() const { return FMachine; }
  int Count() const { return static_cast<int>(FItems.size()); }
  TvxScriptBreakPoint* Items(int i) const { return FItems.at(static_cast<std::size_t>(i)).get(); }
  TvxScriptBreakPoint* Add();
  // A breakpoint at `target` (a routine's prepare instruction passes the break on to the next
  // instruction of the same row, else nothing is installed); nil when nothing was installed.
  TvxScriptBreakPoint* InsertNormalBreak(TSimplifiedCode* target);
  // The same with the self-deleting handler of run-to-point.
  TvxScriptBreakPoint* InsertTempBreak(TSimplifiedCode* target);
  // Deletes the breakpoint installed at `target`; false when there is none.
  bool RemoveBreakPoint(TSimplifiedCode* target);
  // The first breakpoint whose saved instruction has that row.
  TvxScriptBreakPoint* BreakPointByLine(int line) const;
  void Delete(TvxScriptBreakPoint* breakPoint);
  // Takes the breakpoint out of the collection; the caller owns it.
  std::unique_ptr<TvxScriptBreakPoint> Detach(TvxScriptBreakPoint* breakPoint);
  // Deletes every breakpoint, restoring their instructions.
  void Clear();

  // Keeps the saved copy of a deleted breakpoint while the machine may still execute it.
  void Retire(std::unique_ptr<TSimplifiedCode> copy);
  void ReleaseRetired();

 private:
  TvxVirtualMachine* FMachine;
  std::vector<std::unique_ptr<TvxScriptBreakPoint>> FItems;
  std::vector<std::unique_ptr<TSimplifiedCode>> FRetired;
};

}  // namespace zt
