#pragma once

namespace zt {

class TZtProjectSession;
class TProjectRunner;

// Where the project session, the session manager and the runner meet the script form bridge:
// the bridge's hook variables they fill and empty, and the two questions they ask it.

// Points the bridge's object-created, form-closed, object-freed, auto-test and stress-test hooks
// at the session; the unbinding empties them.
void BindSessionBridgeHooks(TZtProjectSession& session);
void UnbindSessionBridgeHooks();

// Points the bridge's parameter-fetch, console, form-shown, notification, last-error and
// last-form-closed hooks at the runner. The close empties the console, form-shown, notification
// and last-error hooks; the parameter fetch and last-form-closed hooks stay until the next open.
void BindRunnerBridgeHooks(TProjectRunner& runner);
void UnbindRunnerBridgeHooksOnClose();

// True when the hooks that a session and its runtime fill are all empty again.
bool SessionBridgeHooksClear();

// The script form navigation stack is not empty.
bool BridgeHasOpenScriptForm();
// Reloads the data of the top script form; true when it did.
bool BridgeReloadActiveFormData();

}  // namespace zt
