/*
 * Signs in to a remote data service over HTTP and runs queries and procedures with the bearer
 * token it gets. Requests pass through SendRemoteRequest, which builds the URL and headers, and
 * replies are read by ParseRemoteEnvelope. Connect stores the token; Query and ExecProc then go
 * through AuthorizedRemoteCall, which renews the session after a 401 and repeats the request once.
 * FConnected, FAccessToken and FLastResult are shared by these steps, and FLastResult holds the
 * text of the latest outcome.
 */
#include "services/RemoteServiceRest.h"

#include "platform/net/HttpClient.h"
#include "platform/net/HttpSafety.h"
#include "platform/rtl/JsonReader.h"
#include "platform/rtl/JsonValue.h"
#include "platform/rtl/JsonWriter.h"
#include "runtime/JsonEnvelope.h"

#include <QUrl>

namespace zt {

ZT_DEFINE_CLASS(TztRemoteRestService, TObject)

namespace {

// The paths have no leading slash because SendRemoteRequest adds it; kApiSuffix has one because it
// is compared with the end of an address.
const QString kConnectPath = QStringLiteral("api/remote/v2/connect");
const QString kSessionPath = QStringLiteral("api/remote/v2/session");
const QString kQueryPath = QStringLiteral("api/remote/v2/query");
const QString kProcPath = QStringLiteral("api/remote/v2/proc");
const QString kHealthPath = QStringLiteral("api/remote/v2/health");
const QString kApiSuffix = QStringLiteral("/api/remote/v2");

// The reply every path of the service gives: {"status", "message", "data"}.
struct TEnvelope {
  std::unique_ptr<TJSONValue> Reply;
  bool IsObject = false;
  bool Status = false;
  QString Message;
  // Points into the tree that Reply owns, so it must not be used after the envelope is gone.
  TJSONValue* Data = nullptr;
};

TEnvelope ParseRemoteEnvelope(const QString& text) {
  TEnvelope envelope;
  envelope.Reply = ParseJson(text);
  // IsObject stays false for text that isn't a JSON object, which lets callers tell an unreadable
  // reply from a readable one that reports failure.
  if (!dynamic_cast<TJSONObject*>(envelope.Reply.get())) return envelope;
  envelope.IsObject = true;
  envelope.Status = ReadJsonBool(envelope.Reply.get(), QStringLiteral("status"));
  envelope.Message = ReadJsonText(envelope.Reply.get(), QStringLiteral("message"));
  envelope.Data = JsonMember(envelope.Reply.get(), QStringLiteral("data"));
  return envelope;
}

QString AccessTokenOf(const TJSONValue* object) {
  if (!dynamic_cast<const TJSONObject*>(object)) return {};
  return JsonValueAsText(JsonMember(object, QStringLiteral("accessToken")));
}

// A string is returned without its quotes, other values as JSON text: "abc" gives abc, and an
// array of 1 and 2 gives [1,2]. Absent data and a JSON null give an empty text.
QString DataText(const TJSONValue* data) {
  if (!data || data->IsNull()) return {};
  if (dynamic_cast<const TJSONString*>(data)) return data->Value();
  return WriteJson(*data, TJsonTextForm::Compact);
}

// A token goes back to the service in a header: one with a line break would write headers of its
// own into every later request.
QString CheckedToken(const QString& token) {
  if (HasLineBreak(token))
    throw Exception(QStringLiteral("the service sent an access token with a line break; refused"));
  return token;
}

QString HttpStatusText(int status) {
  return QStringLiteral("(HTTP %1)").arg(status);
}

// Building the object and leaving the text to the JSON writer means that quotes in SQL or
// procedure data need no escaping by the callers.
QString Body(std::initializer_list<std::pair<const char*, QString>> pairs) {
  TJSONObject body;
  for (const auto& [key, value] : pairs) body.AddPair(QString::fromLatin1(key), value);
  return WriteJson(body, TJsonTextForm::Compact);
}

}  // namespace

TztRemoteRestService::TztRemoteRestService()
    : FClient(std::make_unique<THttpClient>(THttpTimeouts{10000, 60000})) {}

// Defined where THttpClient is complete, as unique_ptr's deleter requires.
TztRemoteRestService::~TztRemoteRestService() = default;

QString TztRemoteRestService::NormalizeBaseUrl(const QString& AUrl) {
  QString url = AUrl.trimmed();
  while (url.endsWith(QLatin1Char('/'))) url.chop(1);
  if (!url.isEmpty() && !url.toLower().contains(QStringLiteral("://")))
    url.prepend(QStringLiteral("http://"));
  if (url.toLower().endsWith(kApiSuffix)) url.chop(kApiSuffix.size());
  return url;
}

TztRemoteRestService::TReply TztRemoteRestService::SendRemoteRequest(const QString& AMethod,
                                                                     const QString& APath,
                                                                     const QString& ABody,
                                                                     bool AWithBearer) {
  THttpRequest request;
  request.Method = AMethod;
  request.Url = NormalizeBaseUrl(FBaseUrl) + QLatin1Char('/') + APath;
  // With a blank token the request goes out without an Authorization header, even if the caller
  // asked for one.
  const bool withBearer = AWithBearer && !FAccessToken.trimmed().isEmpty();
  // The client secret (connect) and the bearer token would cross the network readable by anyone
  // on the way; an address without a scheme becomes plain http, so this is refused rather than
  // sent: only https, or plain http to this machine, carries them.
  if ((withBearer || APath == kConnectPath) && IsPlainHttpToRemoteHost(request.Url))
    throw Exception(QStringLiteral("refused to send the service's credentials over plain http to "
                                   "%1; use an https:// service address")
                        .arg(QUrl(request.Url).host()));
  request.Headers.emplace_back(QStringLiteral("Content-Type"),
                               QStringLiteral("application/json; charset=utf-8"));
  if (withBearer)
    request.Headers.emplace_back(QStringLiteral("Authorization"),
                                 QStringLiteral("Bearer ") + FAccessToken);
  // A body passed with GET is dropped.
  if (AMethod != QLatin1String("GET") && !ABody.isEmpty()) request.Body = ABody.toUtf8();
  const THttpResponse response = FClient->Execute(request);
  // The status is handed on without judging it; AuthorizedRemoteCall depends on seeing a 401 here.
  return {QString::fromUtf8(response.Body), response.Status};
}

bool TztRemoteRestService::Connect() {
  // The old session is dropped before anything is sent, so every failure below leaves the client
  // unconnected and without a token.
  FConnected = false;
  FAccessToken.clear();
  try {
    // Sent without a bearer, yet still held to the plain-http rule, because that rule also tests
    // for the connect path.
    const TReply reply = SendRemoteRequest(
        QStringLiteral("POST"), kConnectPath,
        Body({{"serviceName", FServiceName}, {"clientSecret", FClientSecret}}), false);
    const TEnvelope envelope = ParseRemoteEnvelope(reply.Text);
    if (!envelope.IsObject) {
      FLastResult = QStringLiteral("Connect: invalid response ") + HttpStatusText(reply.Status) +
                    QStringLiteral(": ") + reply.Text;
      return false;
    }
    const QString token = CheckedToken(AccessTokenOf(envelope.Data));
    // Signing in takes both a true status and a token that isn't blank. A true status alone ends
    // in the failure text below.
    if (envelope.Status && !token.trimmed().isEmpty()) {
      FAccessToken = token;
      FConnected = true;
      FLastResult = envelope.Message.isEmpty() ? QStringLiteral("Connected.") : envelope.Message;
      return true;
    }
    FLastResult = envelope.Message.isEmpty() ? QStringLiteral("Connect failed ") +
                                                   HttpStatusText(reply.Status) + QLatin1Char('.')
                                             : envelope.Message;
    return false;
  } catch (const std::exception& failure) {
    FLastResult = QStringLiteral("Connect: ") + QString::fromUtf8(failure.what());
    return false;
  }
}

bool TztRemoteRestService::RefreshSession() {
  // Tests the token and not FConnected, so a session marked as lost can still be renewed while its
  // token is kept.
  if (FAccessToken.trimmed().isEmpty()) {
    FLastResult = QStringLiteral("RefreshSession: call Connect first.");
    return false;
  }
  try {
    const TReply reply = SendRemoteRequest(QStringLiteral("POST"), kSessionPath, {}, true);
    const TEnvelope envelope = ParseRemoteEnvelope(reply.Text);
    QString token = AccessTokenOf(envelope.Data);
    // The new token may stand in "data" or at the top level of the reply; "data" is tried first.
    if (token.isEmpty()) token = AccessTokenOf(envelope.Reply.get());
    // Here the token alone decides and the status isn't asked, unlike in Connect. A token with a
    // line break throws before the old one is replaced.
    if (!CheckedToken(token).isEmpty()) {
      FAccessToken = token;
      FConnected = true;
      FLastResult =
          envelope.Message.isEmpty() ? QStringLiteral("Session refreshed.") : envelope.Message;
      return true;
    }
    // Without a new token the old one is kept and the service's status says whether the session
    // still counts as connected. The result is false either way, which makes AuthorizedRemoteCall
    // go on to Connect.
    FConnected = envelope.Status;
    FLastResult = envelope.Message.isEmpty() ? QStringLiteral("Session refresh failed ") +
                                                   HttpStatusText(reply.Status) + QLatin1Char('.')
                                             : envelope.Message;
    return false;
  } catch (const std::exception& failure) {
    FLastResult = QStringLiteral("RefreshSession: ") + QString::fromUtf8(failure.what());
    return false;
  }
}

QString TztRemoteRestService::RemotePost(const QString& APath, const QString& ABody, int& AStatus) {
  const TReply reply = SendRemoteRequest(QStringLiteral("POST"), APath, ABody, true);
  // Set before the reply is parsed, so the caller sees a 401 even when its body isn't JSON.
  AStatus = reply.Status;
  const TEnvelope envelope = ParseRemoteEnvelope(reply.Text);
  if (!envelope.IsObject) {
    FLastResult = QStringLiteral("Request invalid response ") + HttpStatusText(reply.Status) +
                  QStringLiteral(": ") + reply.Text;
    return {};
  }
  // Also set on success, where it may be empty. An empty return value can therefore mean a failure
  // or a success without data.
  FLastResult = envelope.Message;
  if (envelope.Status) return DataText(envelope.Data);
  if (envelope.Message.isEmpty())
    FLastResult =
        QStringLiteral("Request failed ") + HttpStatusText(reply.Status) + QLatin1Char('.');
  return {};
}

QString TztRemoteRestService::AuthorizedRemoteCall(const QString& APath, const QString& ABody) {
  // After a failed renewal FConnected is false, so later calls stop here without using the network
  // until Connect succeeds.
  if (!FConnected) {
    FLastResult = QStringLiteral("Call Connect first.");
    return {};
  }
  try {
    int status = 0;
    QString result = RemotePost(APath, ABody, status);
    if (status != 401) return result;
    // Connect runs only if the refresh fails, and signs in with the stored name and secret. For
    // example: query gets 401, refresh is refused, Connect brings a new token, the query is sent
    // again. A second 401 isn't followed by another round; if both renewals fail, the first result
    // is returned and FLastResult tells about Connect.
    if (RefreshSession() || Connect()) result = RemotePost(APath, ABody, status);
    return result;
  } catch (const std::exception& failure) {
    FLastResult = QString::fromUtf8(failure.what());
    return {};
  }
}

QString TztRemoteRestService::Query(const QString& ASql) {
  return AuthorizedRemoteCall(kQueryPath, Body({{"sql", ASql}}));
}

// AData travels as a JSON string even if it holds JSON itself, so {"id":1} arrives as quoted text
// and not as a nested object.
QString TztRemoteRestService::ExecProc(const QString& AName, const QString& AData) {
  return AuthorizedRemoteCall(kProcPath, Body({{"name", AName}, {"data", AData}}));
}

// Sends no token and leaves the session state alone, so it can be asked before signing in. The
// reply text is returned even when it is unreadable or reports a failure; only an exception gives
// an empty result.
QString TztRemoteRestService::Health() {
  try {
    const TReply reply = SendRemoteRequest(QStringLiteral("GET"), kHealthPath, {}, false);
    const TEnvelope envelope = ParseRemoteEnvelope(reply.Text);
    if (!envelope.IsObject)
      FLastResult = QStringLiteral("Health: invalid response ") + HttpStatusText(reply.Status) +
                    QLatin1Char('.');
    else if (!envelope.Message.isEmpty())
      FLastResult = envelope.Message;
    else
      FLastResult = envelope.Status ? QStringLiteral("OK") : QStringLiteral("Health failed.");
    return reply.Text;
  } catch (const std::exception& failure) {
    FLastResult = QStringLiteral("Health: ") + QString::fromUtf8(failure.what());
    return {};
  }
}

}  // namespace zt
