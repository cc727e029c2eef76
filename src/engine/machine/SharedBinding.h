#pragma once

#include "engine/machine/SimplifiedCode.h"

#include <QHash>
#include <QString>
#include <array>
#include <cstdint>
#include <memory>
#include <vector>

namespace zt {

// The code of a class unit bound once for the units that run its objects (its copies), which run
// it together, each in its own machine with its own globals: binding the code anew cost more than
// all the rest of making an object. Only code whose binding takes nothing of the unit that bound
// it (its own named objects and default instances) is shared, and a copy runs it only while its
// references into the host's registry still bind as they did (see
// TvxVirtualMachine::AdoptSharedBinding).
struct TSharedBinding {
  // Tells this binding from one made later at the same address: what a caller kept of a binding
  // (ScriptClassMethodSites.h) is still true of a binding a machine runs only when it is the same.
  std::uint64_t Stamp = 0;
  // The bound instructions and their records, which the copies' code lists read.
  std::shared_ptr<TCodeList> Code;
  // The code as it was read, before binding: a copy that needs code of its own (a breakpoint
  // patches the instruction it stops at) binds a copy of it.
  TCodeList Unbound;
  // The instructions whose binding asks the host's registry (classes, members, default
  // instances), by index.
  std::vector<int> RegistryReferences;
  QHash<QString, TSimplifiedCode*> EntryPoints;
  int GlobalCount = 0;
  // The unit's initialisation (the code before its main block) when it does no more than reserve
  // the globals' slots and jump over the routines, as a class unit's mostly does: the main block's
  // prepare it ends at and the slots it reserves. Each new object's machine reserves them at once
  // rather than running the code. Nil when the initialisation does more.
  TSimplifiedCode* ReservingMainBegin = nullptr;
  int ReservedSlots = 0;
  // The routines the copies' machines were asked for lately by name, as the caller spelled it
  // (mostly a calling instruction's own text, whose buffer, held here, tells it at once): the
  // first call of a method on each new object finds its entry here, rather than through a key
  // made of the name for each object's machine (see TvxVirtualMachine::FindNamedEntry).
  struct TNamedRoutine {
    QString Label;
    TSimplifiedCode* Entry = nullptr;
  };
  mutable std::array<TNamedRoutine, 8> NamedRoutines;
  mutable unsigned NextNamedRoutine = 0;
};

}  // namespace zt
