// Calls of a unit's routines made by a script running on another machine: the methods of script
// objects (each object runs in a unit of its own) and the routines of script libraries.
#include "engine/machine/VirtualMachine.h"

#include "engine/machine/LineBreakCount.h"
#include "engine/machine/RoutineArguments.h"
#include "engine/machine/ScriptClassMethodSites.h"
#include "engine/machine/SharedBinding.h"
#include "engine/values/ClassRegistry.h"
#include "engine/values/ScripterServices.h"
#include "platform/rtl/Exception.h"
#include "platform/rtl/NativeStack.h"
#include "platform/rtl/VariantArray.h"

#include <algorithm>
#include <atomic>
#include <cstdint>
#include <exception>
#include <memory>
#include <new>
#include <span>
#include <utility>
#include <vector>

namespace zt {

namespace {

// Copies of the values of a call's arguments, in order. Few methods take more than a handful:
// theirs lie here, made one by one, rather than in a list made for each call.
class TArgumentCopies {
 public:
  explicit TArgumentCopies(TvxVirtualMachine& machine) {
    const int count = std::max(machine.InputArgCount(), 0);
    if (count > kInPlace) {
      FMore.reserve(static_cast<std::size_t>(count));
      for (int i = 0; i < count; ++i) FMore.push_back(machine.GetInputArgRef(i));
      return;
    }
    try {
      for (; FMade < count; ++FMade) new (&FInPlace[FMade]) Variant(machine.GetInputArgRef(FMade));
    } catch (...) {
      std::destroy_n(FInPlace, FMade);
      throw;
    }
  }
  TArgumentCopies(const TArgumentCopies&) = delete;
  TArgumentCopies& operator=(const TArgumentCopies&) = delete;
  ~TArgumentCopies() { std::destroy_n(FInPlace, FMade); }

  std::span<Variant> Items() {
    return FMore.empty() ? std::span<Variant>(FInPlace, static_cast<std::size_t>(FMade))
                         : std::span<Variant>(FMore);
  }

 private:
  static constexpr int kInPlace = 8;
  union {
    Variant FInPlace[kInPlace];
  };
  int FMade = 0;
  std::vector<Variant> FMore;
};

// Machines gone so far, in any thread.
std::atomic<std::uint64_t> GMachinesGone{0};

// FScriptMethodSites holds its sites and objects in sets of four places. A loop that calls two
// methods of each of four objects in turn (eight pairs) fits whichever sets its pairs fall in
// nearly always, where with sets of two three of them fell in one set as often as not and kept
// taking each other's place, whether they did depending on where the instructions lay.
constexpr std::size_t kScriptMethodWays = 4;

// The mixed bits of a site and object, from which its set and its place in a full set come.
std::uint64_t ScriptMethodMix(const TSimplifiedCode* site, std::uint64_t serial) {
  return ((reinterpret_cast<std::uintptr_t>(site) >> 4) ^ serial) * 0x9E3779B97F4A7C15u;
}

// The first of the places of a site and object in `sites`.
template <std::size_t kCount>
std::size_t ScriptMethodSet(std::uint64_t mixed) {
  static_assert(kCount % kScriptMethodWays == 0);
  return (mixed >> 32) % (kCount / kScriptMethodWays) * kScriptMethodWays;
}

// The sites a machine keeps, made when it first keeps one: most machines never call another
// object's method.
template <class TSites>
TSites& MadeOnFirstUse(std::unique_ptr<TSites>& sites) {
  if (!sites) sites = std::make_unique<TSites>();
  return *sites;
}

// Keeps in `sites` (TScriptMethodSite) for the site `site` and the object numbered `serial` the
// machine of the object's unit and the entry of the routine the call ran there. The pair's own
// place (kept before, gone stale), else a free one, else one chosen by the pair's bits: a set
// that more pairs share than it holds keeps most of them, and only those that choose the same
// place take it from each other in turn.
template <class TSite, std::size_t kCount, class TEntry>
void KeepScriptMethodSite(std::array<TSite, kCount>& sites, const TSimplifiedCode* site,
                          std::uint64_t serial, std::uint64_t machinesGone,
                          std::uint32_t generation, int given, TvxVirtualMachine* machine,
                          const TEntry& entry) {
  const std::uint64_t mixed = ScriptMethodMix(site, serial);
  TSite* const first = sites.data() + ScriptMethodSet<kCount>(mixed);
  TSite* place = first + (mixed >> 8) % kScriptMethodWays;
  for (std::size_t way = 0; way < kScriptMethodWays; ++way) {
    const TSite& kept = first[way];
    if (!kept.Site || (kept.Site == site && kept.Serial == serial)) {
      place = first + way;
      break;
    }
  }
  // The place mostly held the site's name already (another object's call there).
  if (place->Name.constData() != site->vString.constData() ||
      place->Name.size() != site->vString.size())
    place->Name = site->vString;
  place->Site = site;
  place->Serial = serial;
  place->MachinesGone = machinesGone;
  place->Generation = generation;
  place->Given = given;
  place->Machine = machine;
  place->Entry = entry;
}

// Whether every place of the set of `site` and the object numbered `serial` in `sites` holds
// `site` for another object, none gone stale: the site meets more objects than a set keeps (a loop
// over many objects of a class), where keeping this one would push out one that comes round again
// and pays its way in turn.
template <class TSite, std::size_t kCount>
bool SiteFillsItsSet(const std::array<TSite, kCount>& sites, const TSimplifiedCode* site,
                     std::uint64_t serial, std::uint64_t machinesGone) {
  const TSite* const first = sites.data() + ScriptMethodSet<kCount>(ScriptMethodMix(site, serial));
  for (std::size_t way = 0; way < kScriptMethodWays; ++way)
    if (first[way].Site != site || first[way].MachinesGone != machinesGone) return false;
  return true;
}

// The value of an argument's slot: a variable passed lies mostly one reference away.
const Variant& ArgumentValue(const Variant& slot) {
  if (!slot.IsRef()) return slot;
  const Variant& target = *slot.RefTargetUnchecked();
  return target.Deref();
}

}  // namespace

// An initialised machine's unit is compiled and bound: its initialisation ran the bound code, and
// only the unit's Clear takes the code or its binding away, which clears the machine (and so
// FInitialized) first. The unit is not asked again here, as every call of a method came here.
[[gnu::always_inline]] inline bool TvxVirtualMachine::IdleForMethodCall() const {
  return FScript && FScripter && !FRunning && !FHalted && !FPrepareInstruction && FInitialized &&
         FScripter->AnyMachineRunning();
}

[[gnu::always_inline]] inline const TvxVirtualMachine::TNamedEntry*
TvxVirtualMachine::IdleCallEntry(const TNamedEntry* named) {
  if (!named || named->Signature.ByRefArgMask != 0 || named->Entry->OpCode != inPrepare)
    return nullptr;
  return named;
}

void TvxVirtualMachine::CallScriptMethod(TvxVirtualMachine& caller, const QString& label,
                                         bool ownUnit) {
  // What the caller may keep of the call: the routine its instruction names, run here for an
  // object whose unit and class stay the same to its end. (The object may go during the call.)
  TScriptObjectRun run;
  if (ownUnit) {
    const TSimplifiedCode* const site = caller.FCurrentInstruction;
    TObject* const object = caller.FCurrentObject;
    if (site && object && label.constData() == site->vString.constData() &&
        caller.ScriptClassLasts(object, caller.ScriptClassNameOf(object)))
      run = {site, object->ObjectSerial(), this};
  }
  if (FScripter) FScripter->DoBeforeExecute(this, label);
  TIdleEntry entry;
  if (!CallMethodWhileIdle(caller, label, entry) && !RunScriptMethodWithCopies(caller, label))
    return;
  if (!run.Machine) return;
  caller.FScriptObjectRun = run;
  caller.FPastStack.ScriptObjectRunEntry = entry;
}

// The general way, out of line: what it keeps on the native stack would otherwise be set up for
// every call, most of which take the way of an idle machine.
[[gnu::noinline]] bool TvxVirtualMachine::RunScriptMethodWithCopies(TvxVirtualMachine& caller,
                                                                    const QString& label) {
  TArgumentCopies copies(caller);
  const std::span<Variant> arguments = copies.Items();
  // Only the routine's var parameters see the caller's values by reference; the others get
  // copies.
  Variant result = RunSubroutine(label, arguments, {}, arguments.data(), true);
  caller.ReturnOutputArg(std::move(result));
  if (caller.Halted()) return false;
  const int count = static_cast<int>(arguments.size());
  for (int i = 0; i < count; ++i) {
    if (!caller.InputArgIsRef(i)) continue;
    const Variant& back = arguments[static_cast<std::size_t>(i)];
    const Variant& now = caller.GetInputArgRef(i);
    // A variable that holds the very number it would be given back (an argument the method
    // only read, mostly) is left as it is: the store would change nothing.
    if (IsWholeInPayload(back) && IsWholeInPayload(now) && now.VType() == back.VType() &&
        now.AsInt64Unchecked() == back.AsInt64Unchecked())
      continue;
    caller.SetInputArgIfByRef(i, back);
  }
  return true;
}

// In line in its callers: a call of a method made known at its site then passes through one
// function less on its way to the run. `site` is the caller's instruction, which gives `given`
// arguments; `keptHere`: the entry was kept by a run of this machine at this binding of the code,
// which expanded the unit's positions.
[[gnu::always_inline]] inline bool TvxVirtualMachine::CallKnownScriptMethodHere(
    TvxVirtualMachine& caller, const TSimplifiedCode* site, TIdleEntry entry, int given,
    bool keptHere) {
  struct TWays {
    // The run of the routine at the entry kept, once the machine is known idle.
    [[gnu::always_inline]] static bool RunKept(TvxVirtualMachine& self, TvxVirtualMachine& caller,
                                               const TSimplifiedCode* site, TIdleEntry entry,
                                               int given, bool keptHere) {
      // The site gives its count of arguments unless the caller calls a default property there
      // now.
      const bool own = caller.FDefaultPropertyCall.Instruction != site;
      // Only a line break set since the entry was kept would give the unit anything to do
      // before the run.
      return self.RunMethodWhileIdle(caller, entry.Entry, entry.ArgCount, own ? given : -1,
                                     keptHere && !AnyLineBreaks());
    }
    // Every other case: the host's hook before a run, a machine that is not idle, an entry kept
    // for other code.
    [[gnu::noinline]] static bool RunOther(TvxVirtualMachine& self, TvxVirtualMachine& caller,
                                           const TSimplifiedCode* site, TIdleEntry entry, int given,
                                           bool keptHere) {
      const QString& label = site->vString;
      if (self.FScripter) self.FScripter->DoBeforeExecute(&self, label);
      if (entry.Entry && entry.Epoch == self.FEntryEpoch && self.IdleForMethodCall())
        return RunKept(self, caller, site, entry, given, keptHere);
      TIdleEntry unkept;
      if (!self.CallMethodWhileIdle(caller, label, unkept))
        self.RunScriptMethodWithCopies(caller, label);
      return true;
    }
  };
  // The common case, a kept entry run on an idle machine with no hook of the host to tell (which
  // it mostly leaves unset), ends in the run with nothing else called: it keeps nothing on the
  // native stack and saves no registers, where the calls of the other ways, in line beside it,
  // made every call save them.
  const bool hooked = FScripter && FScripter->OnBeforeExecute;
  if (hooked || !entry.Entry || entry.Epoch != FEntryEpoch || !IdleForMethodCall()) [[unlikely]]
    return TWays::RunOther(*this, caller, site, entry, given, keptHere);
  return TWays::RunKept(*this, caller, site, entry, given, keptHere);
}

void NoteMachineGone() {
  GMachinesGone.fetch_add(1, std::memory_order_relaxed);
}

bool TvxVirtualMachine::CallKnownScriptMethod() {
  const TSimplifiedCode* const site = FCurrentInstruction;
  // A read names its routine by the instruction's name only while no other name is set aside.
  if (site->vSmallInt != 1 && !FTempCurrentPropertyName.isEmpty()) return false;
  if (!FScriptMethodSites) return false;
  const std::uint64_t serial = FCurrentObject->ObjectSerial();
  // The set's places by their offset from its first, which the compiler knows stay inside it.
  const TScriptMethodSite* const set =
      FScriptMethodSites->data() + ScriptMethodSet<16>(ScriptMethodMix(site, serial));
  for (std::size_t way = 0; way < kScriptMethodWays; ++way) {
    const TScriptMethodSite& known = set[way];
    if (known.Site == site && known.Serial == serial &&
        known.Name.data_ptr().data() == site->vString.data_ptr().data() &&
        known.Name.size() == site->vString.size() &&
        known.Generation == ClassRegistryGeneration() &&
        known.MachinesGone == GMachinesGone.load(std::memory_order_relaxed)) {
      // The hook or the run may make calls that change these sites: the call takes copies.
      return known.Machine->CallKnownScriptMethodHere(*this, known.Site, known.Entry, known.Given,
                                                      true);
    }
  }
  return false;
}

TvxVirtualMachine::TScriptMethodCall TvxVirtualMachine::BeginScriptMethodCall() {
  FScriptObjectRun.Machine = nullptr;
  return {FCurrentInstruction, FCurrentObject->ObjectSerial(),
          GMachinesGone.load(std::memory_order_relaxed), ClassRegistryGeneration()};
}

void TvxVirtualMachine::RememberScriptMethod(const TScriptMethodCall& call) {
  const TScriptObjectRun run = std::exchange(FScriptObjectRun, {});
  // Only a run for this access tells what it called (the member may be a host method that ran
  // script code, which called other objects' methods). A machine that went during the call may
  // have been the one that ran it, or taken its place.
  if (!run.Machine || run.Site != call.Site || run.Serial != call.Serial ||
      call.MachinesGone != GMachinesGone.load(std::memory_order_relaxed))
    return;
  KeepScriptMethodSite(MadeOnFirstUse(FScriptMethodSites), call.Site, call.Serial,
                       call.MachinesGone, call.Generation, std::max(ArgCountOf(call.Site), 0),
                       run.Machine, FPastStack.ScriptObjectRunEntry);
  RememberClassMethod(call, *run.Machine, FPastStack.ScriptObjectRunEntry);
}

// ---- methods kept for every object of a class -------------------------------------------------

namespace {

// Whether `known` is what `site` found for an object of its host class whose unit, of the script
// class `className` names, runs `binding`.
bool IsKnownFor(const TScriptClassMethodSite& known, const TSimplifiedCode& site,
                const QString& className, const TSharedBinding& binding) {
  return known.Site == &site && known.Binding == &binding && known.BindingStamp == binding.Stamp &&
         known.Name.constData() == site.vString.constData() &&
         known.Name.size() == site.vString.size() &&
         known.ClassName.constData() == className.constData() &&
         known.ClassName.size() == className.size() &&
         known.Generation == ClassRegistryGeneration();
}

}  // namespace

const TSharedBinding* TvxVirtualMachine::RunningSharedBinding() const {
  const TSharedBinding* const shared = FSharedBinding.get();
  // Binding its code anew (a breakpoint does) gives the machine entry points of its own.
  return shared && FEntryPoints.isSharedWith(shared->EntryPoints) ? shared : nullptr;
}

bool TvxVirtualMachine::CallKnownClassMethod() {
  const TScriptClassMethodSites* const sites = TThreadClassMethodSites::Current();
  if (!sites) return false;
  const TSimplifiedCode* const site = FCurrentInstruction;
  // A read names its routine by the instruction's name only while no other name is set aside.
  if (site->vSmallInt != 1 && !FTempCurrentPropertyName.isEmpty()) return false;
  const TScriptClassMethodSite* const set = &sites->Sites[TScriptClassMethodSites::SetOf(site)];
  if (set[0].Site != site && set[1].Site != site) return false;
  // Only a host class kept at the site tells a script object, whose unit is asked for then.
  const TClass hostClass = FCurrentObject->ClassType();
  if ((set[0].Site != site || set[0].HostClass != hostClass) &&
      (set[1].Site != site || set[1].HostClass != hostClass))
    return false;
  const QString* className = nullptr;
  TvxVirtualMachine* const target = MachineOfScriptObject(FCurrentObject, className);
  const TSharedBinding* const binding = target ? target->RunningSharedBinding() : nullptr;
  if (!binding) return false;
  for (std::size_t way = 0; way < TScriptClassMethodSites::kWays; ++way) {
    const TScriptClassMethodSite& known = set[way];
    if (known.HostClass != hostClass || !IsKnownFor(known, *site, *className, *binding)) continue;
    // The next calls of this object here take the way of the objects met before: its machine
    // is kept at the site while no machine goes, unless the site meets more objects than it keeps.
    const TIdleEntry entry{known.Entry, known.ArgCount, target->FEntryEpoch};
    const int given = std::max(ArgCountOf(site), 0);
    auto& kept = MadeOnFirstUse(FScriptMethodSites);
    const std::uint64_t serial = FCurrentObject->ObjectSerial();
    const std::uint64_t machinesGone = GMachinesGone.load(std::memory_order_relaxed);
    if (!SiteFillsItsSet(kept, site, serial, machinesGone))
      KeepScriptMethodSite(kept, site, serial, machinesGone, known.Generation, given, target,
                           entry);
    // The object's machine may never have run the routine: its unit applies its line breaks.
    return target->CallKnownScriptMethodHere(*this, site, entry, given, false);
  }
  return false;
}

void TvxVirtualMachine::RememberClassMethod(const TScriptMethodCall& call,
                                            TvxVirtualMachine& target, const TIdleEntry& entry) {
  if (!entry.Entry) return;
  // The object the call ran for, which still has its unit in that machine.
  TObject* const object = target.ScriptObjectRunHere();
  if (!object || object->ObjectSerial() != call.Serial) return;
  const QString* className = nullptr;
  if (MachineOfScriptObject(object, className) != &target) return;
  const TSharedBinding* const binding = target.RunningSharedBinding();
  if (!binding) return;
  TScriptClassMethodSites* const sites = TThreadClassMethodSites::Made();
  if (!sites) return;
  TScriptClassMethodSite* const set = &sites->Sites[TScriptClassMethodSites::SetOf(call.Site)];
  const TClass hostClass = object->ClassType();
  // The site's place for another class, or the one met longest ago (the set's last), makes room
  // at the front; the site's place for this class is written again where it is.
  if (set[0].Site != call.Site || set[0].HostClass != hostClass || set[0].Binding != binding ||
      set[0].ClassName.constData() != className->constData())
    set[1] = std::move(set[0]);
  set[0] = {call.Site,      call.Site->vString, hostClass,   *className,    binding,
            binding->Stamp, call.Generation,    entry.Entry, entry.ArgCount};
}

// PrepareTopLevelStack at the end of such a call, which used the slots from the globals up to the
// high-water mark: they are cleared, unless the host keeps them.
[[gnu::always_inline]] inline void TvxVirtualMachine::ClearFrameSlots() {
  if (FScripter->PreventStackInitialization() || FGlobalCount < 0 || FGlobalCount > FFilled ||
      FHighWater < FGlobalCount) {
    PrepareTopLevelStack();
    return;
  }
  for (Variant *slot = &FProcStack[FHighWater], *const end = &FProcStack[FGlobalCount];
       slot != end;)
    (--slot)->SetNull();
  FHighWater = FGlobalCount;
}

bool TvxVirtualMachine::CallMethodWhileIdle(TvxVirtualMachine& caller, const QString& label,
                                            TIdleEntry& entry) {
  if (!IdleForMethodCall()) return false;
  const TNamedEntry* const named = IdleCallEntry(FindNamedEntryInline(label));
  if (!named) return false;
  entry = {named->Entry, named->Signature.ArgCount, FEntryEpoch};
  return RunMethodWhileIdle(caller, entry.Entry, entry.ArgCount);
}

// What RunSubroutine does for such a call, less what this case never needs: the unit is compiled,
// bound and initialised, nothing runs on this machine (so the run starts at the top level and
// ends there), and the host runs a script already (so the floating-point state, the record
// wrappers and the units freed while running are the outer run's business). The routine takes
// no var parameter: the arguments are copied straight from the caller's slots into the frame.
// The compiler would pack the counts of nesting and of the debug stack, which lie side by side and
// change together, into a vector register around the run: more instructions than the two plain
// additions and subtractions, waiting on the narrow stores before them.
#if defined(__GNUC__) && !defined(__clang__)
[[gnu::optimize("no-tree-slp-vectorize")]]
#endif
bool TvxVirtualMachine::RunMethodWhileIdle(TvxVirtualMachine& caller, TSimplifiedCode* entry,
                                           int declared, int given, bool unitReady) {
  // The positions of code bound anew are expanded, and the line breaks set since the last run
  // reach this one.
  if (!unitReady) FUnit->ExpandDebugInfo(true);
  FLastExceptionMessage.clear();
  FLastExceptionLine = 0;
  FLastExceptionCol = 0;
  FLastExceptionHelpContext = 0;
  FLastExceptionClassName.clear();
  if (!FStackFloor) FStackFloor = NativeStackFloor(kNativeStackReserve);
  TvxScript* const savedCurrent = FScripter->CurrentScript();
  // MarkRunning and NoticeRunningChange, for a machine known not to run: the host mostly listens
  // to none of them, and the component runs on.
  FRunning = true;
  FScripter->CountRunningMachine(true);
  FScripter->SetCurrentScript(FScript);
  auto stop = [&] {
    FNextInstruction = nullptr;
    ClearFrameSlots();
    FCurrentOleObject.SetNull();
    FInstanceCache.HeldAsCurrent = false;
    FRunning = false;
    FScripter->CountRunningMachine(false);
  };
  auto changeNoticed = [&] { return !OnRunningChanged && !FScripter->RunningChangeUnnoticed(); };
  auto leave = [&] {
    stop();
    if (!changeNoticed()) DoRunningChanged();
    FScripter->SetCurrentScript(savedCurrent);
  };
  // The result goes straight into the caller's result slot, which nothing reads while the
  // routine runs: a run on the caller's machine begins its frame there and writes it first.
  Variant* result = nullptr;
  try {
    if (!changeNoticed()) DoRunningChanged();
    // The last call left the slots above the globals as they were at the start (nearly always).
    if (FHighWater != FGlobalCount || FGlobalCount > FFilled) PrepareTopLevelStack();
    FStackTop = FInitialStackTop;
    FNextInstruction = FMainBegin;
    FCurrentInstruction = entry;
    if (given < 0) given = std::max(caller.InputArgCount(), 0);
    const int argCount = MakeRoomForArguments(given, declared);
    const int taken = std::min(given, argCount);
    const int first = caller.FCurrentInputArgBase;
    if (first < 0 || first > kStackSize - taken)
      RaiseBadSlot(first < 0 ? first : std::max(first, kStackSize));
    // Copied with the stack top kept in a register: the copies write the stack, which the
    // compiler cannot tell from the machine's top, and would read the top back for each.
    const int top = FStackTop;
    for (int i = 0; i < taken; ++i)
      FProcStack[top + i] = ArgumentValue(caller.FProcStack[first + i]);
    FStackTop = top + taken;
    // Null unless the routine gives a result (a halted run gives none). The frame is cleared
    // below: the result moves out of its slot.
    result = &caller.OutputSlot();
    result->SetNull();
    RunWithArguments(taken, argCount, true, *result, true);
  } catch (...) {
    leave();
    throw;
  }
  stop();
  if (!changeNoticed()) [[unlikely]] {
    // The host is told of the change, and its handler may run a routine of the caller's
    // machine, whose frame begins at the result slot: the result waits aside until then.
    Variant kept = std::move(*result);
    DoRunningChanged();
    FScripter->SetCurrentScript(savedCurrent);
    ClearHalted();
    caller.ReturnOutputArg(std::move(kept));
    return true;
  }
  FScripter->SetCurrentScript(savedCurrent);
  ClearHalted();
  return true;
}

}  // namespace zt
