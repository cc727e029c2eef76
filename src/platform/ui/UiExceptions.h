#pragma once

#include <exception>
#include <functional>

namespace zt {

// Nothing may throw through Qt's event dispatch: code that runs inside it (paint, input, timers,
// queued work) catches everything and hands it here. The application object installs the handler;
// without one the exception is written to the log.
using TUiExceptionHandler = std::function<void(std::exception_ptr)>;
void SetUiExceptionHandler(TUiExceptionHandler handler);
void HandleUiException(std::exception_ptr error);

// Runs `work`, routing any exception to HandleUiException. Returns false when it threw.
bool RunGuarded(const std::function<void()>& work);

}  // namespace zt
