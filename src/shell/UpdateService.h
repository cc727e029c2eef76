#pragma once

#include "platform/net/HttpTypes.h"

#include <QByteArray>
#include <QString>
#include <functional>

namespace zt {

// The platform's answer to "must this build be updated?". The empty record means no.
struct TUpdateInfo {
  bool UpdateRequired = false;
  QString Title;
  QString Message;
  QString StoreUrl;
};

using TUpdateResultProc = std::function<void(const TUpdateInfo& info)>;

inline constexpr const char* AppVersionText = "1.0.24";
inline constexpr const char* UpdatePlatformName = "Exe";
// Configured endpoints: the package identifier the platform knows this program by, and the page
// a store address falls back to when the platform's is not safe to open.
inline constexpr const char* UpdatePackageName = "com.zentavo.app";
inline constexpr const char* ProductSiteRoot = "https://www.zentavo.com/";

// Asks the platform on a worker thread of its own, with its own HTTP client (no token, no busy
// signal, no session handling). Every failure counts as "no update required" and leaves one line
// in the debug log, so a broken check never blocks the program. `onResult` runs later on the
// main thread, exactly once per call; nothing happens when it is not assigned.
void CheckForUpdate(TUpdateResultProc onResult);

// Reads the platform's reply to the check for the platform that was sent.
TUpdateInfo ParseUpdateReply(const QByteArray& body, const QString& platform);

// Opens the address in the system browser only when it is an https address.
void OpenHttpsUrl(const QString& address);
// The trimmed address when it is an https address, else the product web site.
QString SafeStoreUrl(const QString& address);

// This platform has no push notification manager: no token, and registering does nothing.
QString PushDeviceToken();
void RegisterPushNotifications();

// Where the check's debug lines go (by default the debug output). Called on the worker thread.
using TUpdateLogSink = std::function<void(const QString& line)>;
void SetUpdateLogSink(TUpdateLogSink sink);

// Tests: shorter time-outs than the 8 seconds of the check (the response time-out is also the
// check's overall deadline), and a browser stand-in (an empty function restores the system
// browser).
void SetUpdateCheckTimeoutsForTesting(THttpTimeouts timeouts);
void SetUrlOpenerForTesting(std::function<void(const QString& url)> opener);

}  // namespace zt
