/*
 * Sets the environment variable only when the effective user is root and it is not already
 * present, so repeated calls warn once.
 */
#include "platform/webengine/WebEngineSandbox.h"

#include <unistd.h>
#include <QDebug>
#include <QtGlobal>

namespace zt {

void DisableWebEngineSandboxForRoot() {
  static const char* const kDisableSandbox = "QTWEBENGINE_DISABLE_SANDBOX";
  if (geteuid() != 0 || qEnvironmentVariableIsSet(kDisableSandbox)) return;
  qputenv(kDisableSandbox, "1");
  qWarning().noquote()
      << "Warning: running as root, the web page engine starts without its sandbox.";
}

}  // namespace zt
