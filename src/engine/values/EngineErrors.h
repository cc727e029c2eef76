#pragma once

#include "platform/rtl/Exception.h"

#include <QString>

namespace zt {

class TvxScript;

// The engine's exception classes. Each carries its final message; the raisers below build it.

// A compile error; the host's compile-error report composes the message (unit, message, source
// position).
ZT_EXCEPTION(EvxCompileError, Exception)
// Errors of library routines and external routine calls: the text unchanged.
ZT_EXCEPTION(EvxRuntimeError, Exception)
// Bad class, variable, object or function definitions: "Definition ERROR\r\n" and the text.
ZT_EXCEPTION(EvxDefinitionError, Exception)
// Engine states a caller must not produce: "INTERNAL ERROR\r\n" and the text.
ZT_EXCEPTION(EvxInternalError, Exception)
// Reading or writing a global variable through symbol information: "ScriptInfo ERROR\r\n" and
// the text.
ZT_EXCEPTION(EvxScriptInfoError, Exception)
// Fatal engine errors: the text unchanged.
ZT_EXCEPTION(EvxScripterFatal, Exception)

// A runtime error as the host reports it: "RUNTIME ERROR\r\n<message>\r\nPosition: <row>, <col>",
// keeping the failing unit, the position and the unformatted message for hosts that show them
// separately.
class EvxScripterRuntime : public Exception {
  ZT_CLASS(EvxScripterRuntime, Exception)
 public:
  EvxScripterRuntime(TvxScript* script, int row, int col, const QString& message);

  TvxScript* Script() const { return FScript; }
  int Row() const { return FRow; }
  int Col() const { return FCol; }
  const QString& OriginalMessage() const { return FOriginalMessage; }

  std::unique_ptr<Exception> Clone() const override {
    return std::make_unique<EvxScripterRuntime>(*this);
  }
  [[noreturn]] void Raise() const override { throw *this; }

 private:
  TvxScript* FScript;
  int FCol;
  int FRow;
  QString FOriginalMessage;
};

[[noreturn]] void RaiseRuntimeError(const QString& text);
[[noreturn]] void RaiseScripterFatal(const QString& text);
[[noreturn]] void RaiseDefinitionError(const QString& text);
[[noreturn]] void RaiseInternalError(const QString& text);
[[noreturn]] void RaiseScriptInfoError(const QString& text);
// A script unit has no virtual machine because no machine class was set.
[[noreturn]] void RaiseNoMachineClass();
// A script form is needed and no script form class was set.
[[noreturn]] void RaiseNoScriptFormClass();

}  // namespace zt
