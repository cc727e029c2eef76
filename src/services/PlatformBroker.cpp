/*
 * Keeps one process-wide settings object behind a mutex; readers get a copy, so a later change
 * doesn't reach settings they already hold.
 */
#include "services/PlatformBroker.h"

#include <mutex>

namespace zt {
namespace {

std::mutex gSettingsLock;

TPlatformBrokerSettings& Settings() {
  static TPlatformBrokerSettings settings;
  return settings;
}

}  // namespace

TPlatformBrokerSettings PlatformBrokerSettings() {
  std::lock_guard lock(gSettingsLock);
  return Settings();
}

void SetPlatformBrokerSettings(const TPlatformBrokerSettings& settings) {
  std::lock_guard lock(gSettingsLock);
  Settings() = settings;
}

}  // namespace zt
