/*
 * Gives code that runs under Qt's event dispatch one process-wide place to send its exceptions.
 * RunGuarded catches whatever its work throws and passes it to HandleUiException, which tries the
 * installed handler and falls back to the log.
 */
#include "platform/ui/UiExceptions.h"

#include "platform/rtl/Exception.h"

#include <QDebug>

namespace zt {

namespace {
// Function-local, so the handler exists on first use whatever the order of static initialisation.
TUiExceptionHandler& Handler() {
  static TUiExceptionHandler handler;
  return handler;
}
}  // namespace

void SetUiExceptionHandler(TUiExceptionHandler handler) {
  Handler() = std::move(handler);
}

void HandleUiException(std::exception_ptr error) {
  if (auto& h = Handler()) {
    try {
      h(error);
      return;
    } catch (...) {
      // A failing handler must not take the event loop down; fall through to the log.
    }
  }
  try {
    std::rethrow_exception(error);
  } catch (const Exception& e) {
    qWarning().noquote() << e.ClassName() << e.Message();
  } catch (const std::exception& e) {
    qWarning() << e.what();
  } catch (...) {
    qWarning() << "unknown exception";
  }
}

bool RunGuarded(const std::function<void()>& work) {
  try {
    work();
    return true;
  } catch (...) {
    HandleUiException(std::current_exception());
    return false;
  }
}

}  // namespace zt
