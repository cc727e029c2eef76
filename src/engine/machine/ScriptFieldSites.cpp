#include "engine/machine/ScriptFieldSites.h"

namespace zt {

namespace {
thread_local constinit int GNameOverrides = 0;
}  // namespace

void BeginScriptFieldNameOverride() {
  ++GNameOverrides;
  if (TScriptFieldAccesses* const accesses = TThreadFieldAccesses::Current()) accesses->Last = {};
}

void EndScriptFieldNameOverride() {
  --GNameOverrides;
}

bool ScriptFieldNamesOverridden() {
  return GNameOverrides != 0;
}

void ForgetScriptFieldMachine(const TvxVirtualMachine& machine) {
  TScriptFieldAccesses* const accesses = TThreadFieldAccesses::Current();
  if (accesses && accesses->Last.Held == &machine) accesses->Last = {};
}

}  // namespace zt
