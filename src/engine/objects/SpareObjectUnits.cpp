#include "engine/compiler/Script.h"
#include "engine/compiler/SymbolInfo.h"
#include "engine/machine/VirtualMachine.h"
#include "engine/values/ScripterServices.h"
#include "platform/rtl/LiveObjectWithdrawal.h"

#include <utility>

// The units of freed script objects, kept by their class unit to run its next objects. A program
// that makes and frees objects by the thousand (a list, a tree) made a unit for each, with its
// machine, its copy of the class's code and a dozen objects of its own, and freed them all again:
// nine tenths of the cost of an object. A kept unit is the same copy of the same code; what the
// object it ran for left (its fields, its own class in the registry, the events bound to its
// routines) goes as the object goes, and the next object's unit runs the unit's initialisation
// and main block as a new unit would.

namespace zt {

namespace {

// A class unit keeps no more units than this: a tree of a few thousand objects freed at once
// finds them all again when it is built anew, and what a kept unit holds is a few pages.
constexpr std::size_t kMostSpares = 4096;

}  // namespace

// A copy that ran one object and holds nothing another would see: no debugger, breaks, hooks,
// libraries, external routines, forms or copies of its own, and a machine that is idle.
bool TvxScript::CanRunAnotherObject() const {
  const TvxScript* base = FOriginalScript;
  if (!base || !FScripter || !base->FCopiesBinding || base->FSpares.size() >= kMostSpares)
    return false;
  if (FIsDebugScript || FCompiling || FRefactoring != 0 || FBreaks || !FLibraries.empty() ||
      FLoadedDLL || OnDestroy || !FDerivedScripts.empty() || FScriptForm || FOriginalForm ||
      FDesignScriptForm || FScriptInfo->Behavior != sbClass)
    return false;
  return FVirtualMachine && FVirtualMachine->OnlyRunsItsUnit();
}

bool TvxScript::KeepAsSpare() {
  if (!CanRunAnotherObject()) return false;
  TvxScript* base = FOriginalScript;
  std::unique_ptr<TvxScript> detached = FScripter->DetachScript(this);
  if (!detached) return false;
  UnbindEvents();
  ReleaseIntInstance();
  FOriginalObject = nullptr;
  SetOriginalScript(this, nullptr);
  FVirtualMachine->StartOverForNextObject();
  // Gone to everyone else, as a freed unit is: names of its routines are refused meanwhile.
  WithdrawLiveObject(this);
  base->FSpares.push_back(std::move(detached));
  return true;
}

TvxScript* TvxScript::TakeSpare(TvxScripterServices* scripter) {
  if (FSpares.empty()) return nullptr;
  std::unique_ptr<TvxScript> spare = std::move(FSpares.back());
  FSpares.pop_back();
  TvxVirtualMachine* machine = spare->MachineIfMade();
  if (spare->FScripter != scripter || !machine ||
      !machine->StillRunsSharedBinding(FCopiesBinding)) {
    // The class unit's code changed, or what it binds to in the registry: the spares run code
    // that is no longer the class's.
    DropSpares();
    return nullptr;
  }
  RestoreLiveObject(spare.get());
  return scripter->AddScript(std::move(spare));
}

void TvxScript::DropSpares() {
  // Taken out first: a unit that goes may free objects, whose units may come back here.
  std::vector<std::unique_ptr<TvxScript>> spares = std::move(FSpares);
  FSpares.clear();
}

}  // namespace zt
