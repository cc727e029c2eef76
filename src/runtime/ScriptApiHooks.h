#pragma once

#include <QString>
#include <functional>

namespace zt {

class TvxCustomScripter;

// The script API registry and the input dialog live in layers above the runtime. They install
// these process-wide hooks when they start; the runtime skips a call whose hook is empty.

// Registers the whole script API (classes, routines, libraries, global objects) on a scripter.
extern std::function<void(TvxCustomScripter* scripter)> RegisterScriptApiHook;
// Adds Show, ShowModal and TaskDialogMessage to the script class of the named form class.
extern std::function<void(TvxCustomScripter* scripter, const QString& formClassName)>
    RegisterFormShowMethodsHook;
// Writes the JSON catalog of the script API registered on the scripter to the file.
extern std::function<void(TvxCustomScripter* scripter, const QString& fileName)>
    ExportScriptApiJsonHook;
// The program's own input dialog; the script's input query falls back to the framework's when it
// is empty.
extern std::function<bool(const QString& caption, const QString& prompt, QString& value)>
    ShowInputDialogHook;

}  // namespace zt
