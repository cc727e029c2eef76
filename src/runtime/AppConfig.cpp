/*
 * Keeps the web API's base address and the program's version text behind one mutex. The address is
 * settled by the first read, which takes the environment's value or the compiled-in one; a value
 * set earlier for tests skips that choice.
 */
#include "runtime/AppConfig.h"

#include "platform/net/HttpSafety.h"

#include <QStringList>
#include <QUrl>
#include <mutex>

namespace zt {
namespace {

std::mutex gConfigLock;
QString gApiBaseUrl;
QString gAppVersion;

}  // namespace

bool IsAcceptableApiBaseUrl(const QString& url) {
  const QUrl parsed(url, QUrl::StrictMode);
  // An address with a user name or password in it is refused whatever its scheme.
  if (!parsed.isValid() || parsed.host().isEmpty() || !parsed.userInfo().isEmpty()) return false;
  const QString scheme = parsed.scheme().toLower();
  if (scheme == QLatin1String("https")) return true;
  return scheme == QLatin1String("http") && IsLoopbackHost(parsed.host());
}

QString ApiBaseUrl() {
  std::lock_guard lock(gConfigLock);
  // An empty text means not decided yet, so setting an empty address makes the next read consult
  // the environment again.
  if (gApiBaseUrl.isEmpty()) {
    const QString configured = qEnvironmentVariable(kApiBaseUrlVariable).trimmed();
    gApiBaseUrl = !configured.isEmpty() && IsAcceptableApiBaseUrl(configured)
                      ? configured
                      : QString::fromLatin1(kDefaultApiBaseUrl);
  }
  return gApiBaseUrl;
}

void SetApiBaseUrlForTesting(const QString& url) {
  std::lock_guard lock(gConfigLock);
  gApiBaseUrl = url;
}

QString AppVersion() {
  std::lock_guard lock(gConfigLock);
  return gAppVersion;
}

void SetAppVersion(const QString& version) {
  std::lock_guard lock(gConfigLock);
  gAppVersion = version;
}

}  // namespace zt
