#pragma once

#include <QString>
#include <cstdint>

namespace zt {

// Where the platform's per-project message channel connects, and with which account. The values
// below are the defaults; the account is a fixed one of the platform, so its password is a secret
// that is never logged.
struct TPlatformBrokerSettings {
  QString Host = QStringLiteral("mqtt.zentavo.com");
  std::uint16_t Port = 1884;
  QString Username = QStringLiteral("Zentavo");
  QString Password = QStringLiteral("Brenwix846!");
};

// The settings in force; thread-safe.
TPlatformBrokerSettings PlatformBrokerSettings();
// Tests point the channel at a broker of their own.
void SetPlatformBrokerSettings(const TPlatformBrokerSettings& settings);

}  // namespace zt
