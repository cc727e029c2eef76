/*
 * Holds one process-wide set of hooks, built with empty members on first use.
 */
#include "runtime/RuntimeHookSlots.h"

namespace zt {

TZtRuntimeHookSlots& RuntimeHookSlots() {
  static TZtRuntimeHookSlots hooks;
  return hooks;
}

bool ReportScriptObjectCreated(TObject* object) {
  (void)object;
  return false;
}

}  // namespace zt
