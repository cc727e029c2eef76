#include "engine/machine/ScriptFieldSites.h"

#include <memory>

namespace zt {

thread_local constinit TScriptFieldAccesses* GScriptFieldAccesses = nullptr;

namespace {

// Set as the thread's own objects go: machines may still go after them (at exit), and none is
// made again then.
thread_local constinit bool GAccessesEnded = false;

// Owns the thread's accesses; the plain pointer beside it is what the steps read, without the
// guard a thread-local with a destructor costs at each use. It is cleared first as they go.
struct TOwnedAccesses {
  std::unique_ptr<TScriptFieldAccesses> Accesses;
  ~TOwnedAccesses() {
    GScriptFieldAccesses = nullptr;
    GAccessesEnded = true;
  }
};
thread_local TOwnedAccesses GOwnedAccesses;

}  // namespace

TScriptFieldAccesses* ScriptFieldAccesses() {
  if (!GScriptFieldAccesses && !GAccessesEnded) {
    GOwnedAccesses.Accesses = std::make_unique<TScriptFieldAccesses>();
    GScriptFieldAccesses = GOwnedAccesses.Accesses.get();
  }
  return GScriptFieldAccesses;
}

namespace {
thread_local constinit int GNameOverrides = 0;
}  // namespace

void BeginScriptFieldNameOverride() {
  ++GNameOverrides;
  if (TScriptFieldAccesses* const accesses = GScriptFieldAccesses) accesses->Last = {};
}

void EndScriptFieldNameOverride() {
  --GNameOverrides;
}

bool ScriptFieldNamesOverridden() {
  return GNameOverrides != 0;
}

void ForgetScriptFieldMachine(const TvxVirtualMachine& machine) {
  TScriptFieldAccesses* const accesses = GScriptFieldAccesses;
  if (accesses && accesses->Last.Held == &machine) accesses->Last = {};
}

}  // namespace zt
