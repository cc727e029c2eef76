/*
 * Drops this thread's lately met script objects when a name override begins or a machine is
 * cleared, so that no later access finds fields through them.
 */
#include "engine/machine/ScriptFieldSites.h"

namespace zt {

void BeginScriptFieldNameOverride() {
  ++GScriptFieldNameOverrides;
  if (TScriptFieldAccesses* const accesses = TThreadFieldAccesses::Current())
    accesses->ForgetMetObjects();
}

void EndScriptFieldNameOverride() {
  --GScriptFieldNameOverrides;
}

void ForgetScriptFieldMachine(const TvxVirtualMachine& machine) {
  TScriptFieldAccesses* const accesses = TThreadFieldAccesses::Current();
  if (!accesses) return;
  // An emptied Last need not be refilled, as lookups go on to Previous.
  if (accesses->Last.Held == &machine) accesses->Last = {};
  if (accesses->Previous.Held == &machine) accesses->Previous = {};
}

}  // namespace zt
