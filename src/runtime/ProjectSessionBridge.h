#pragma once

namespace zt {

class TZtProjectSession;

// Where the project session and the session manager meet the script form bridge: the bridge's
// hook variables they fill and empty, and the two questions they ask it.

// Points the bridge's object-created, form-closed, object-freed, auto-test and stress-test hooks
// at the session. Unbinding empties them, unless another session has bound them since: a failed
// session that is freed late must not cut off the one that replaced it.
void BindSessionBridgeHooks(TZtProjectSession& session);
void UnbindSessionBridgeHooks(TZtProjectSession& session);

// True when the hooks that a session and its runtime fill are all empty again.
bool SessionBridgeHooksClear();

// The script form navigation stack is not empty.
bool BridgeHasOpenScriptForm();
// Reloads the data of the top script form; true when it did.
bool BridgeReloadActiveFormData();

}  // namespace zt
