#pragma once

#include "engine/machine/InstructionBreakpoints.h"
#include "engine/machine/SimplifiedCode.h"
#include "engine/values/MachineProc.h"

#include <memory>
#include <vector>

namespace zt {

class TvxScript;
class TvxScriptBreak;
class TvxScriptBreakPoints;
class TvxScriptBreaks;
class TvxVirtualMachine;

// A breakpoint on a source line of a unit. It survives recompilation: each time the unit's debug
// information is expanded it installs an instruction breakpoint at the line's first instruction.
class TvxScriptBreak final : public IvxBreakPointOwner {
 public:
  explicit TvxScriptBreak(TvxScriptBreaks* collection) : FCollection(collection) {}
  // Deletes its instruction breakpoints first.
  ~TvxScriptBreak();
  TvxScriptBreak(const TvxScriptBreak&) = delete;
  TvxScriptBreak& operator=(const TvxScriptBreak&) = delete;

  int Line() const { return FLine; }
  // Re-installs the break when the line changes.
  void SetLine(int line);
  bool AutoDestroy() const { return FAutoDestroy; }
  const std::vector<TvxScriptBreakPoint*>& BreakList() const { return FBreakList; }
  TvxScriptBreaks* Collection() const { return FCollection; }

  // Installs the break in its unit where it is not installed yet.
  void Apply();
  void DeleteBreakPoints();
  // A deleted instruction breakpoint leaves the list.
  void Forget(TvxScriptBreakPoint* breakPoint) override;
  // Reached-handler of a self-deleting break (run to line): pauses every machine of the host and
  // deletes the break.
  void AutoDestroyReached(TvxVirtualMachine* machine);

 private:
  friend class TvxScriptBreaks;
  void InstallInto(TvxScript& unit);
  bool InstalledIn(TvxScript& unit) const;

  TvxScriptBreaks* FCollection;
  int FLine = -1;
  std::vector<TvxScriptBreakPoint*> FBreakList;
  bool FAutoDestroy = false;
};

// The line breaks of one unit.
class TvxScriptBreaks {
 public:
  explicit TvxScriptBreaks(TvxScript* script) : FScript(script) {}
  ~TvxScriptBreaks();
  TvxScriptBreaks(const TvxScriptBreaks&) = delete;
  TvxScriptBreaks& operator=(const TvxScriptBreaks&) = delete;

  TvxScript* Script() const { return FScript; }
  int Count() const { return static_cast<int>(FItems.size()); }
  TvxScriptBreak* Items(int i) const { return FItems.at(static_cast<std::size_t>(i)).get(); }
  TvxScriptBreak* Add();
  // A self-deleting break for `line` (run to line), installed at once.
  TvxScriptBreak* AddAutoDestroy(int line);
  TvxScriptBreak* FindByLine(int line) const;
  // Deletes the break of that line, or adds one.
  void ToggleBreak(int line);
  // Re-installs every break (after the unit's debug information was expanded).
  void ApplyAll();
  void Delete(TvxScriptBreak* scriptBreak);
  std::unique_ptr<TvxScriptBreak> Detach(TvxScriptBreak* scriptBreak);
  // Deletes every break with its breakpoints.
  void Clear();

 private:
  TvxScript* FScript;
  std::vector<std::unique_ptr<TvxScriptBreak>> FItems;
};

}  // namespace zt
