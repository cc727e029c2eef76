#include "engine/core/EngineErrors.h"
#include "engine/core/Script.h"
#include "engine/core/Scripter.h"

namespace zt {

void TvxCustomScripter::Compile() {
  if (FCurrentScript) FCurrentScript->Compile();
}

void TvxCustomScripter::SilentCompile() {
  if (FCurrentScript) FCurrentScript->SilentCompile();
}

void TvxCustomScripter::CompileError(const QString& message, int row, int col, TvxScript* script) {
  QString text = message;
  if (script && !script->UnitName.isEmpty())
    text = QStringLiteral("Unit ") + script->UnitName + QStringLiteral(": ") + text;
  bool showException = true;
  if (!(script && script->FIsDebugScript)) DoCompileError(text, row, col, showException, script);
  if (!showException) throw EAbort(QStringLiteral("Operation aborted"));
  throw EvxCompileError(text + QStringLiteral(".\r\nSource position: %1,%2").arg(row).arg(col));
}

void TvxCustomScripter::DoCompileError(QString& message, int row, int col, bool& showException,
                                       TvxScript*) {
  if (OnCompileError) OnCompileError(this, message, row, col, showException);
}

void TvxCustomScripter::DoUnknownElement(TElementContext& context) {
  if (OnUnknownElement) OnUnknownElement(this, context);
}

}  // namespace zt
