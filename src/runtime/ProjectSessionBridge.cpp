#include "runtime/ProjectSessionBridge.h"

#include "runtime/ProjectRunner.h"
#include "runtime/ProjectSession.h"

namespace zt {

void BindSessionBridgeHooks(TZtProjectSession&) {}

void UnbindSessionBridgeHooks() {}

void BindRunnerBridgeHooks(TProjectRunner&) {}

void UnbindRunnerBridgeHooksOnClose() {}

bool SessionBridgeHooksClear() {
  return true;
}

bool BridgeHasOpenScriptForm() {
  return false;
}

bool BridgeReloadActiveFormData() {
  return false;
}

}  // namespace zt
