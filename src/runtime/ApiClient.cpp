#include "runtime/ApiClient.h"

#include "platform/net/HttpClientPool.h"
#include "platform/rtl/JsonReader.h"
#include "platform/rtl/JsonValue.h"
#include "platform/rtl/JsonWriter.h"
#include "runtime/AppConfig.h"
#include "runtime/AppSession.h"
#include "runtime/JsonEnvelope.h"

#include <QDateTime>
#include <QStringList>
#include <mutex>

namespace zt {

ZT_DEFINE_CLASS(ESessionValidation, Exception)

namespace {

constexpr int kPoolSize = 4;
constexpr THttpTimeouts kApiTimeouts{10000, 60000};
// A worker never waits for a pooled client longer than a whole request may take.
constexpr std::chrono::milliseconds kPoolWait{kApiTimeouts.ConnectMs + kApiTimeouts.ResponseMs};
constexpr std::int64_t kValidationIntervalSeconds = 30;
const QString kSessionCheckEndpoint = QStringLiteral("Auth/SessionKontrol");

std::mutex gStateLock;
TApiBusyHook gBusyHook;
std::function<std::int64_t()> gClock;

std::shared_ptr<THttpClientPool> Pool() {
  static std::shared_ptr<THttpClientPool> pool =
      THttpClientPool::Create(kPoolSize, kApiTimeouts, kPoolWait);
  return pool;
}

std::int64_t NowMs() {
  std::function<std::int64_t()> clock;
  {
    std::lock_guard lock(gStateLock);
    clock = gClock;
  }
  return clock ? clock() : QDateTime::currentMSecsSinceEpoch();
}

// Workers hold the check lock across the session check's network call, so that concurrent
// workers wait for one check instead of sending their own. The record has a lock of its own,
// held only to read or write it: the main thread resets and trusts tokens and must never wait
// for a network call.
std::mutex gCheckLock;
std::mutex gRecordLock;
QString gLastValidatedToken;
std::int64_t gLastValidatedMs = 0;

bool CheckIsDue(const QString& token, std::int64_t now) {
  std::lock_guard lock(gRecordLock);
  return token != gLastValidatedToken || gLastValidatedMs == 0 ||
         (now - gLastValidatedMs) / 1000 >= kValidationIntervalSeconds;
}

void RecordValidation(const QString& token, std::int64_t now) {
  std::lock_guard lock(gRecordLock);
  gLastValidatedToken = token;
  gLastValidatedMs = token.isEmpty() ? 0 : now;
}

THttpHeaders BearerHeadersOf(const QString& token) {
  if (token.isEmpty()) return {};
  return {{QStringLiteral("Authorization"), QStringLiteral("Bearer ") + token}};
}

THttpHeaders BearerHeaders() {
  return BearerHeadersOf(SessionToken());
}

void RaiseBusy(bool busy) {
  const TApiBusyHook hook = ApiBusyHook();
  if (hook) hook(busy);
}

QString Utf8Text(const QByteArray& body) {
  return QString::fromUtf8(body);
}

void ValidateSession(THttpClient& client, const THttpCancel& cancel) {
  THttpRequest request;
  request.Url = BuildApiUrl(kSessionCheckEndpoint);
  request.Headers = BearerHeaders();
  request.Redirects = THttpRedirects::SameOrigin;
  const THttpResponse response = client.Execute(request, &cancel);
  // A server error says nothing about the session: taken as a refusal, one bad gateway during a
  // network blip signed the user out. It counts as no connection instead.
  if (response.Status >= 500)
    throw EHttpError(QStringLiteral("The session check got HTTP %1").arg(response.Status));
  if (response.Status < 200 || response.Status > 299)
    throw ESessionValidation(QStringLiteral("Oturum doğrulanamadı."));
  std::unique_ptr<TJSONValue> reply = ParseJsonUtf8(response.Body.toStdString());
  auto* object = AsJsonObject(reply.get());
  const bool status = ReadJsonBool(object, QStringLiteral("status"));
  const QString message = ReadJsonText(object, QStringLiteral("message"));
  QString newToken;
  if (auto* data = AsJsonArray(JsonMember(object, QStringLiteral("data"))))
    if (data->Count() > 0) newToken = ExtractNewJwtToken(AsJsonObject(data->Items(0)));
  if (newToken.isEmpty() && object) newToken = ExtractNewJwtToken(object);
  if (!newToken.isEmpty()) {
    try {
      SetSessionToken(newToken);
    } catch (const std::exception&) {
      // The new token is held in memory already; failing to write the session file must not
      // fail this request and every later one with "no connection". The file catches up at the
      // next successful save.
    }
    return;
  }
  if (object && status) return;
  throw ESessionValidation(TrimControl(message).isEmpty() ? QStringLiteral("Oturum geçersiz.")
                                                          : message);
}

// Sets `token` to the session's token, checked with the platform first where a check is due
// (the check may replace it); where the check fails, `token` is the one it rejected.
void CheckSessionToken(THttpClient& client, const THttpCancel& cancel, QString& token) {
  std::lock_guard lock(gCheckLock);
  token = SessionToken();
  if (CheckIsDue(token, NowMs())) {
    ValidateSession(client, cancel);
    token = SessionToken();
    RecordValidation(token, NowMs());
  }
}

enum class TVerb { Get, Post, Delete };

struct TApiCall {
  QString Endpoint;
  TVerb Verb = TVerb::Get;
  QString Url;
  QByteArray Body;
  THttpHeaders Headers;
  bool CarriesBearer = false;
  // The token the request goes out with: the session's when the call was made, or the one the
  // worker's session check passed (or rejected). A refusal of a token the session no longer holds
  // (the user signed out and in again meanwhile) says nothing of the session.
  QString SentToken;
  bool Quiet = false;
  TApiSuccess OnSuccess;
  TApiError OnError;
};

bool NeedsSessionCheck(const TApiCall& call) {
  if (call.Quiet || call.Headers.empty()) return false;
  // DELETE is checked even for the check's own path; the check never checks itself otherwise.
  return call.Verb == TVerb::Delete ||
         call.Endpoint.compare(kSessionCheckEndpoint, Qt::CaseInsensitive) != 0;
}

THttpResponse Send(TApiCall& call, THttpClient& client, const THttpCancel& cancel) {
  THttpRequest request;
  request.Url = call.Url;
  if (NeedsSessionCheck(call)) {
    CheckSessionToken(client, cancel, call.SentToken);
    request.Headers = BearerHeadersOf(call.SentToken);
  } else {
    request.Headers = call.Headers;
  }
  // A redirect must not carry a password or a token to another host, nor down to plain http.
  request.Redirects = THttpRedirects::SameOrigin;
  switch (call.Verb) {
    case TVerb::Get:
      request.Method = QStringLiteral("GET");
      break;
    case TVerb::Delete:
      request.Method = QStringLiteral("DELETE");
      break;
    case TVerb::Post:
      request.Method = QStringLiteral("POST");
      request.Headers.emplace_back(QStringLiteral("Content-Type"),
                                   QStringLiteral("application/json"));
      request.Body = call.Body;
      break;
  }
  return client.Execute(request, &cancel);
}

void DeliverSuccess(const std::shared_ptr<TApiCall>& call, std::shared_ptr<TJSONValue> reply) {
  struct TLowerBusy {
    bool Quiet;
    ~TLowerBusy() {
      if (!Quiet) RaiseBusy(false);
    }
  } lower{call->Quiet};
  if (call->OnSuccess) call->OnSuccess(reply.get());
}

void DeliverError(const std::shared_ptr<TApiCall>& call, const QString& text, int status) {
  struct TLowerBusy {
    bool Quiet;
    ~TLowerBusy() {
      if (!Quiet) RaiseBusy(false);
    }
  } lower{call->Quiet};
  if (!call->Quiet && call->CarriesBearer && status == 401 && call->SentToken == SessionToken()) {
    ResetSessionValidation();
    if (TakeTokenFreshFlag()) {
      const TSessionExpiredHook hook = SessionExpiredHook();
      if (hook) hook();
    }
  }
  if (call->OnError) call->OnError(text, status);
}

std::function<void()> Work(const std::shared_ptr<TApiCall>& call, THttpClient* client,
                           const THttpCancel& cancel) {
  if (!client) return [call] { DeliverError(call, ApiNoConnectionText(), 0); };
  try {
    const THttpResponse response = Send(*call, *client, cancel);
    if (response.Status >= 200 && response.Status <= 299) {
      const QString text = Utf8Text(response.Body);
      std::shared_ptr<TJSONValue> reply;
      if (!TrimControl(text).isEmpty()) reply = ParseJson(text);
      return [call, reply] { DeliverSuccess(call, reply); };
    }
    const QString text = Utf8Text(response.Body);
    const int status = response.Status;
    return [call, text, status] { DeliverError(call, text, status); };
  } catch (const ESessionValidation& e) {
    const QString text = e.Message();
    return [call, text] { DeliverError(call, text, 401); };
  } catch (const std::exception&) {
    return [call] { DeliverError(call, ApiNoConnectionText(), 0); };
  }
}

TApiRequest Run(std::shared_ptr<TApiCall> call) {
  if (!call->Quiet) RaiseBusy(true);
  TApiRequest cancel;
  RunHttpJob(Pool(), cancel, [call](THttpClient* client, const THttpCancel& token) {
    return Work(call, client, token);
  });
  return cancel;
}

std::shared_ptr<TApiCall> NewCall(const QString& endpoint, TVerb verb, TApiSuccess onSuccess,
                                  TApiError onError) {
  auto call = std::make_shared<TApiCall>();
  call->Endpoint = endpoint;
  call->Verb = verb;
  call->Url = BuildApiUrl(endpoint);
  call->SentToken = SessionToken();
  call->Headers = BearerHeadersOf(call->SentToken);
  call->OnSuccess = std::move(onSuccess);
  call->OnError = std::move(onError);
  return call;
}

}  // namespace

QString ApiNoConnectionText() {
  return QStringLiteral("Sunucuya bağlanılamadı. Bağlantınızı kontrol edin.");
}

QString BuildApiUrl(const QString& endpoint) {
  QString base = ApiBaseUrl();
  if (base.endsWith(u'/')) base.chop(1);
  return endpoint.startsWith(u'/') ? base + endpoint : base + u'/' + endpoint;
}

bool IsPublicEndpoint(const QString& endpoint) {
  static const QStringList kPublic = {QStringLiteral("Auth/Login"),
                                      QStringLiteral("Auth/MemberRegister"),
                                      QStringLiteral("Auth/ValMemResendActCode"),
                                      QStringLiteral("Auth/ValMemActCode"),
                                      QStringLiteral("Auth/RecoverPassword"),
                                      QStringLiteral("Auth/ChangePassword"),
                                      QStringLiteral("Auth/GoogleLogin"),
                                      QStringLiteral("Auth/AppleLogin")};
  for (const QString& path : kPublic)
    if (endpoint.compare(path, Qt::CaseInsensitive) == 0) return true;
  return false;
}

QString ExtractNewJwtToken(const TJSONValue* object) {
  TJSONValue* value = JsonMember(object, QStringLiteral("newJwtToken"));
  if (!value) value = JsonMember(object, QStringLiteral("NewJwtToken"));
  return TrimControl(JsonValueAsText(value));
}

void ResetSessionValidation() {
  RecordValidation({}, 0);
}

void SetApiBusyHook(TApiBusyHook hook) {
  std::lock_guard lock(gStateLock);
  gBusyHook = std::move(hook);
}

TApiBusyHook ApiBusyHook() {
  std::lock_guard lock(gStateLock);
  return gBusyHook;
}

void SetApiTimeoutsForTesting(THttpTimeouts timeouts, std::chrono::milliseconds poolWait) {
  Pool()->SetTimeouts(timeouts);
  Pool()->SetMaxWait(poolWait);
}

void SetApiClockForTesting(std::function<std::int64_t()> clock) {
  std::lock_guard lock(gStateLock);
  gClock = std::move(clock);
}

TApiRequest TApiClient::PostJson(const QString& endpoint, std::unique_ptr<TJSONObject> body,
                                 TApiSuccess onSuccess, TApiError onError) {
  const QString text = body ? WriteJson(*body, TJsonTextForm::AsciiEscaped) : QString();
  body.reset();
  return PostJsonText(endpoint, text, std::move(onSuccess), std::move(onError));
}

TApiRequest TApiClient::PostJsonText(const QString& endpoint, const QString& body,
                                     TApiSuccess onSuccess, TApiError onError) {
  auto call = NewCall(endpoint, TVerb::Post, std::move(onSuccess), std::move(onError));
  // Public endpoints never carry the token and are never checked.
  if (IsPublicEndpoint(endpoint)) call->Headers.clear();
  call->Body = body.toUtf8();
  call->CarriesBearer = !call->Headers.empty();
  return Run(std::move(call));
}

TApiRequest TApiClient::PostJsonQuiet(const QString& endpoint, const QString& body,
                                      TApiSuccess onSuccess, TApiError onError) {
  auto call = NewCall(endpoint, TVerb::Post, std::move(onSuccess), std::move(onError));
  call->Body = body.toUtf8();
  call->Quiet = true;
  return Run(std::move(call));
}

TApiRequest TApiClient::GetJson(const QString& endpoint, TApiSuccess onSuccess, TApiError onError) {
  auto call = NewCall(endpoint, TVerb::Get, std::move(onSuccess), std::move(onError));
  call->CarriesBearer = !call->Headers.empty();
  return Run(std::move(call));
}

TApiRequest TApiClient::DeleteJson(const QString& endpoint, TApiSuccess onSuccess,
                                   TApiError onError) {
  auto call = NewCall(endpoint, TVerb::Delete, std::move(onSuccess), std::move(onError));
  call->CarriesBearer = !call->Headers.empty();
  return Run(std::move(call));
}

void TApiClient::TrustCurrentToken() {
  RecordValidation(SessionToken(), NowMs());
}

}  // namespace zt
