#pragma once

#include "platform/rtl/TPersistent.h"

#include <QString>
#include <functional>

namespace zt {

// Returns the platform push token the shell has received (empty when none). The shell installs
// it at start and removes it when its main window goes; unset means there is no push token.
using TPushTokenProvider = std::function<QString()>;
void SetPushTokenProvider(TPushTokenProvider provider);

QString PlatformName();
QString GetPushToken();

// The notification service as scripts see it: this device's details and the push token's
// registration.
class TZtScriptNotification : public TPersistent {
  ZT_CLASS(TZtScriptNotification, TPersistent)
 public:
  // {"fcmToken", "deviceId", "platform"} as JSON text.
  QString GetDeviceInfo();
  // Registers the push token with the platform; nothing is sent without one.
  void RegisterToken();
};

}  // namespace zt
