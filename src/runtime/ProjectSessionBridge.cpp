/*
 * Connects one session to the script bridge through global hook variables. Binding fills five of
 * them with lambdas that call the session and records which session owns them; unbinding empties
 * them only for that owner. The lambdas hold the session by reference, so it must be unbound
 * before it is destroyed.
 */
#include "runtime/ProjectSessionBridge.h"

#include "runtime/BridgeHooks.h"
#include "runtime/ProjectSession.h"
#include "runtime/ZentavoRttiBridge.h"

namespace zt {

namespace {

constexpr int kAutoTestStepMs = 900;
constexpr int kStressTestStepMs = 15;

TZtProjectSession* GBoundSession = nullptr;

}  // namespace

void BindSessionBridgeHooks(TZtProjectSession& session) {
  GBoundSession = &session;
  OnScriptObjectCreated = [&session](TObject* obj) { session.RegisterObject(obj); };
  OnScriptFormClosed = [&session](TObject* form) { session.UnregisterObjectTree(form); };
  OnScriptObjectFreed = [&session](TObject* obj) { session.ForgetObject(obj); };
  OnRunAutoTest = [&session](const QString& unitNamesCsv) {
    session.RunAutoWalkthroughCsv(unitNamesCsv, kAutoTestStepMs, 1);
  };
  OnRunStressTest = [&session](const QString& unitNamesCsv, int repeatCount) {
    session.RunAutoWalkthroughCsv(unitNamesCsv, kStressTestStepMs, repeatCount);
  };
}

void UnbindSessionBridgeHooks(TZtProjectSession& session) {
  // If session B was bound after A, a late unbind of A returns here and leaves B's hooks working.
  if (GBoundSession != &session) return;
  GBoundSession = nullptr;
  OnScriptObjectCreated = nullptr;
  OnScriptFormClosed = nullptr;
  OnScriptObjectFreed = nullptr;
  OnRunAutoTest = nullptr;
  OnRunStressTest = nullptr;
}

bool SessionBridgeHooksClear() {
  // OnScriptLog, OnRunUnit and OnSleep are filled elsewhere, so unbinding alone need not make this
  // true.
  return !OnScriptObjectCreated && !OnScriptLog && !OnRunUnit && !OnSleep;
}

bool BridgeHasOpenScriptForm() {
  return TZentavoRttiBridge::HasOpenScriptForm();
}

bool BridgeReloadActiveFormData() {
  return TZentavoRttiBridge::ReloadActiveFormData();
}

}  // namespace zt
