/*
 * Composes the text of the engine's errors and throws them. Definition, internal and script-info
 * errors get a heading line, while runtime and fatal errors pass their text through.
 * EvxScripterRuntime fills its three placeholders in one arg call, so a "%2" inside the message is
 * not taken for the row.
 */
#include "engine/values/EngineErrors.h"

namespace zt {

ZT_DEFINE_CLASS(EvxCompileError, Exception)
ZT_DEFINE_CLASS(EvxRuntimeError, Exception)
ZT_DEFINE_CLASS(EvxDefinitionError, Exception)
ZT_DEFINE_CLASS(EvxInternalError, Exception)
ZT_DEFINE_CLASS(EvxScriptInfoError, Exception)
ZT_DEFINE_CLASS(EvxScripterFatal, Exception)
ZT_DEFINE_CLASS(EvxScripterRuntime, Exception)

EvxScripterRuntime::EvxScripterRuntime(TvxScript* script, int row, int col, const QString& message)
    : Exception(QStringLiteral("RUNTIME ERROR\r\n%1\r\nPosition: %2, %3")
                    .arg(message, QString::number(row), QString::number(col))),
      FScript(script),
      FCol(col),
      FRow(row),
      FOriginalMessage(message) {}

void RaiseRuntimeError(const QString& text) {
  throw EvxRuntimeError(text);
}

void RaiseScripterFatal(const QString& text) {
  throw EvxScripterFatal(text);
}

void RaiseDefinitionError(const QString& text) {
  // The text "Bad name" leaves here as "Definition ERROR\r\nBad name".
  throw EvxDefinitionError(QStringLiteral("Definition ERROR\r\n") + text);
}

void RaiseInternalError(const QString& text) {
  throw EvxInternalError(QStringLiteral("INTERNAL ERROR\r\n") + text);
}

void RaiseScriptInfoError(const QString& text) {
  throw EvxScriptInfoError(QStringLiteral("ScriptInfo ERROR\r\n") + text);
}

void RaiseNoMachineClass() {
  // Going through RaiseInternalError adds the heading and lets a handler for EvxInternalError
  // catch this case too.
  RaiseInternalError(
      QStringLiteral("Virtual Machine class not specified. Please add unit \"ScripterInit\" to "
                     "the uses clause of your application"));
}

void RaiseNoScriptFormClass() {
  RaiseInternalError(
      QStringLiteral("DefaultScriptFormClass class not specified. Please add unit "
                     "\"ScripterInit\" to the uses clause of your application"));
}

}  // namespace zt
