/*
 * Asks the service whether this build must be updated and turns the reply into a record whose
 * default state means no. CheckForUpdate fixes the request values and starts a detached worker,
 * which posts them as JSON, asks once more with GET if the answer is 405, and queues the outcome
 * to the main thread. A 200 body goes through ParseUpdateReply, which gives up at the first
 * condition that does not hold. The log sink, time-outs and URL opener are process-wide and
 * guarded by one mutex; readers copy them under the lock and use the copy after releasing it.
 */
#include "shell/UpdateService.h"

#include "platform/net/HttpClient.h"
#include "platform/rtl/JsonValue.h"
#include "platform/rtl/MainThreadQueue.h"
#include "runtime/AppConfig.h"
#include "runtime/JsonEnvelope.h"
#include "shell/ServiceReplies.h"

#include <QDebug>
#include <QDesktopServices>
#include <QUrl>
#include <algorithm>
#include <chrono>
#include <mutex>
#include <thread>

namespace zt {

namespace {

std::mutex gLock;
TUpdateLogSink gLogSink;
THttpTimeouts gTimeouts{8000, 8000};
std::function<void(const QString&)> gUrlOpener;

void Log(const QString& line) {
  // The sink is copied and then called without the lock: the mutex is not recursive, so a sink
  // that calls SetUpdateLogSink would otherwise deadlock.
  TUpdateLogSink sink;
  {
    std::lock_guard lock(gLock);
    sink = gLogSink;
  }
  if (sink)
    sink(line);
  else
    qDebug().noquote() << line;
}

// The check as a whole ends within its response time-out (8 s): without a firm overall deadline
// a reply trickling one byte a second would hold the start for the client's default two minutes.
THttpTimeouts CheckTimeouts() {
  std::lock_guard lock(gLock);
  // The response time-out doubles as the total, so the default pair 8000, 8000 becomes 8000, 8000,
  // 8000. A total passed to SetUpdateCheckTimeoutsForTesting is not used.
  return {gTimeouts.ConnectMs, gTimeouts.ResponseMs, gTimeouts.ResponseMs, true};
}

bool IsHttpsAddress(const QString& trimmed) {
  return trimmed.startsWith(QLatin1String("https://"), Qt::CaseInsensitive);
}

// Only a JSON true counts. The string "true" or the number 1 fails the cast and reads as false.
bool ReadStrictBool(const TJSONValue* object, const QString& key) {
  const auto* value = dynamic_cast<const TJSONBool*>(JsonMember(object, key));
  return value && value->AsBoolean();
}

// Drops a byte order mark, spaces, tabs and line feeds in front of the JSON text. Text made up of
// these alone gives an empty string.
QString StripLeadingBlanks(const QString& text) {
  qsizetype start = 0;
  while (start < text.size()) {
    const char16_t c = text[start].unicode();
    if (c != 0xFEFF && c != u' ' && c != u'\t' && c != u'\n') break;
    ++start;
  }
  return text.mid(start);
}

struct TCheckRequest {
  QString Url;
  QString Package;
  QString Platform;
  QString Version;

  QByteArray JsonBody() const {
    TJSONObject body;
    body.AddPair(QStringLiteral("packageName"), Package)
        ->AddPair(QStringLiteral("platform"), Platform)
        ->AddPair(QStringLiteral("currentVersion"), Version);
    return body.ToJSON().toUtf8();
  }

  // Carries the same three values as JsonBody in the address. Percent-encoding keeps a "&" or "="
  // inside a value from splitting the query: "a b&c" becomes "a%20b%26c".
  QString QueryUrl() const {
    auto encoded = [](const QString& value) {
      return QString::fromLatin1(QUrl::toPercentEncoding(value));
    };
    return Url + QStringLiteral("?packageName=") + encoded(Package) + QStringLiteral("&platform=") +
           encoded(Platform) + QStringLiteral("&currentVersion=") + encoded(Version);
  }
};

enum class TReplyOutcome { Done, RetryWithGet };

// Writes to `info` only for status 200; with the others it stays as the caller passed it. A 405 is
// handed back without a log line because the caller can still ask another way.
TReplyOutcome HandleResponse(const THttpResponse& response, const QString& platform,
                             TUpdateInfo& info) {
  switch (response.Status) {
    case 0:
      Log(QStringLiteral("uUpdateService: yanit yok"));
      return TReplyOutcome::Done;
    case 405:
      return TReplyOutcome::RetryWithGet;
    case 404:
      Log(QStringLiteral("uUpdateService: servis yayinda degil (404)"));
      return TReplyOutcome::Done;
    case 200:
      info = ParseUpdateReply(response.Body, platform);
      return TReplyOutcome::Done;
    default:
      Log(QStringLiteral("uUpdateService: HTTP ") + QString::number(response.Status));
      return TReplyOutcome::Done;
  }
}

// Standard exceptions must end here, since one that leaves a thread's function terminates the
// program. They give the empty record, even if part of the work was already done.
TUpdateInfo RunCheck(const TCheckRequest& check) {
  TUpdateInfo info;
  try {
    const THttpTimeouts limits = CheckTimeouts();
    // The steady clock keeps the measured time right when the system clock is changed during the
    // check.
    const auto started = std::chrono::steady_clock::now();
    THttpClient client(limits);
    THttpRequest post;
    post.Method = QStringLiteral("POST");
    post.Url = check.Url;
    post.Headers = {{QStringLiteral("Content-Type"), QStringLiteral("application/json")}};
    post.Body = check.JsonBody();
    if (HandleResponse(client.Execute(post), check.Platform, info) == TReplyOutcome::RetryWithGet) {
      info = TUpdateInfo{};
      // The retry gets what is left of the check's deadline, not a deadline of its own.
      const auto spent = std::chrono::duration_cast<std::chrono::milliseconds>(
          std::chrono::steady_clock::now() - started);
      // If the POST took 3000 ms of 8000, the GET gets 5000 in total. If it took 9000, the
      // difference is -1000 and the limit becomes 1 ms, so it never turns zero or negative.
      client.SetTimeouts({limits.ConnectMs, limits.ResponseMs,
                          std::max(1, limits.TotalMs - static_cast<int>(spent.count())), true});
      THttpRequest get;
      get.Url = check.QueryUrl();
      // The outcome is ignored on purpose of a single retry: a second 405 leaves `info` empty and
      // ends the check.
      HandleResponse(client.Execute(get), check.Platform, info);
    }
  } catch (const std::exception& e) {
    Log(QStringLiteral("uUpdateService: guncelleme kontrolu basarisiz: ") +
        QString::fromUtf8(e.what()));
    info = TUpdateInfo{};
  }
  return info;
}

}  // namespace

TUpdateInfo ParseUpdateReply(const QByteArray& body, const QString& platform) {
  const QString text = StripLeadingBlanks(QString::fromUtf8(body));
  const std::unique_ptr<TJSONValue> reply = TJSONValue::ParseJSONValue(text);
  if (!AsJsonObject(reply.get())) {
    Log(QStringLiteral("uUpdateService: yanit JSON degil"));
    return {};
  }
  if (!ReadStrictBool(reply.get(), QStringLiteral("status"))) {
    // The logged reply is cut to 240 characters so that a large body cannot flood the log.
    Log(QStringLiteral("uUpdateService: status false veya yok: ") + text.left(240));
    return {};
  }
  const TJSONObject* data = AsJsonObject(JsonMember(reply.get(), QStringLiteral("data")));
  if (!data) {
    Log(QStringLiteral("uUpdateService: data yok"));
    return {};
  }
  const QString returned = ReadStrictString(data, QStringLiteral("platform"));
  // An answer for another platform is discarded. Case and surrounding blanks do not matter: "exe "
  // matches "Exe".
  if (TrimControl(returned).compare(platform, Qt::CaseInsensitive) != 0) {
    Log(QStringLiteral("uUpdateService: platform uyusmadi, gonderilen=") + platform +
        QStringLiteral(" donen=") + returned);
    return {};
  }
  // Not needing an update is a regular answer, so this exit logs nothing, unlike the ones above.
  if (!ReadStrictBool(data, QStringLiteral("isUpdateRequired"))) return {};
  TUpdateInfo info;
  info.UpdateRequired = true;
  info.Title = TrimControl(ReadStrictString(data, QStringLiteral("title")));
  if (info.Title.isEmpty()) info.Title = QStringLiteral("Harika! Yeni bir sürüm var");
  info.Message = TrimControl(ReadStrictString(data, QStringLiteral("message")));
  if (info.Message.isEmpty())
    info.Message = QStringLiteral("Uygulamayı kullanmaya devam etmek için lütfen güncelleyin.");
  // Together with the default texts above, this leaves no text field empty in a record that
  // requires an update.
  info.StoreUrl = SafeStoreUrl(ReadStrictString(data, QStringLiteral("storeUrl")));
  return info;
}

void CheckForUpdate(TUpdateResultProc onResult) {
  if (!onResult) return;
  // Read on the caller's thread; the worker shares nothing else with the main thread.
  const TCheckRequest check{ApiBaseUrl() + QStringLiteral("/Projects/VersControl"),
                            QString::fromLatin1(UpdatePackageName),
                            QString::fromLatin1(UpdatePlatformName),
                            QString::fromLatin1(AppVersionText)};
  // The request is captured by value because this function returns while the worker still runs,
  // and a detached thread is never joined.
  std::thread([check, onResult = std::move(onResult)] {
    const TUpdateInfo info = RunCheck(check);
    // Result and callback are copied into the queued call, which may run after the worker has
    // ended.
    QueueToMainThread([info, onResult] { onResult(info); });
  }).detach();
}

QString SafeStoreUrl(const QString& address) {
  const QString trimmed = TrimControl(address);
  return IsHttpsAddress(trimmed) ? trimmed : QString::fromLatin1(ProductSiteRoot);
}

// An address that is not https is dropped silently. As in Log, the opener runs outside the lock
// and may replace itself.
void OpenHttpsUrl(const QString& address) {
  const QString trimmed = TrimControl(address);
  if (!IsHttpsAddress(trimmed)) return;
  std::function<void(const QString&)> opener;
  {
    std::lock_guard lock(gLock);
    opener = gUrlOpener;
  }
  if (opener)
    opener(trimmed);
  else
    QDesktopServices::openUrl(QUrl(trimmed));
}

QString PushDeviceToken() {
  return {};
}

void RegisterPushNotifications() {}

void SetUpdateLogSink(TUpdateLogSink sink) {
  std::lock_guard lock(gLock);
  gLogSink = std::move(sink);
}

void SetUpdateCheckTimeoutsForTesting(THttpTimeouts timeouts) {
  std::lock_guard lock(gLock);
  gTimeouts = timeouts;
}

void SetUrlOpenerForTesting(std::function<void(const QString&)> opener) {
  std::lock_guard lock(gLock);
  gUrlOpener = std::move(opener);
}

}  // namespace zt
