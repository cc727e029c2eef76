/*
 * Defines the hook variables, which start empty; calling an empty std::function throws, so callers
 * test the hook first.
 */
#include "runtime/ScriptApiHooks.h"

namespace zt {

std::function<void(TvxCustomScripter*)> RegisterScriptApiHook;
std::function<void(TvxCustomScripter*, const QString&)> RegisterFormShowMethodsHook;
std::function<void(TvxCustomScripter*, const QString&)> ExportScriptApiJsonHook;
std::function<bool(const QString&, const QString&, QString&)> ShowInputDialogHook;

}  // namespace zt
