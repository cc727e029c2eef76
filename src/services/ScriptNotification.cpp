/*
 * Gives scripts this device's details as JSON and passes its push token on for registration. The
 * token comes from a replaceable provider function held in a global behind a lock, and is asked
 * for anew on each use.
 */
#include "services/ScriptNotification.h"

#include "platform/rtl/JsonValue.h"
#include "platform/rtl/JsonWriter.h"
#include "platform/rtl/RttiBuilder.h"
#include "runtime/DeviceIdentity.h"
#include "services/NotificationService.h"

#include <mutex>

namespace zt {

ZT_DEFINE_CLASS(TZtScriptNotification, TPersistent)

namespace {

std::mutex gProviderLock;
TPushTokenProvider gProvider;

}  // namespace

void SetPushTokenProvider(TPushTokenProvider provider) {
  std::lock_guard lock(gProviderLock);
  gProvider = std::move(provider);
}

// The platform keeps one push channel per client kind; this program registers as the desktop
// client the platform knows.
QString PlatformName() {
  return QStringLiteral("windows");
}

QString GetPushToken() {
  // The provider is copied under the lock but called after its release, so a slow provider, or one
  // that installs another, cannot block or deadlock callers.
  TPushTokenProvider provider;
  {
    std::lock_guard lock(gProviderLock);
    provider = gProvider;
  }
  return provider ? provider() : QString();
}

QString TZtScriptNotification::GetDeviceInfo() {
  TJSONObject info;
  // Without a provider the token is an empty string, but the key is still written.
  info.AddPair(QStringLiteral("fcmToken"), GetPushToken());
  info.AddPair(QStringLiteral("deviceId"), GetDeviceId());
  info.AddPair(QStringLiteral("platform"), PlatformName());
  return WriteJson(info, TJsonTextForm::AsciiEscaped);
}

void TZtScriptNotification::RegisterToken() {
  TNotificationService::RegisterDeviceToken(GetPushToken(), {}, {});
}

ZT_RTTI_CLASS(TZtScriptNotification) {
  using C = TZtScriptNotification;
  b.Constructor<>("Create");
  b.Method("GetDeviceInfo", &C::GetDeviceInfo);
  b.Method("RegisterToken", &C::RegisterToken);
}

}  // namespace zt
