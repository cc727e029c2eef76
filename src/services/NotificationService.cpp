/*
 * Builds the notification requests, sends them through TApiClient and turns the replies into
 * success or error callbacks. ProjectBody or DeviceBody starts a request, and Send adds title and
 * text for the sending calls. ResultStep judges a reply by its "status" field, while ErrorStep
 * words a failed call with its HTTP status; GetNotifications has its own reply step because its
 * success carries data. The class keeps no state: the open project is read from CurrentProject
 * whenever a request or an error text is built.
 */
#include "services/NotificationService.h"

#include "platform/rtl/JsonValue.h"
#include "platform/rtl/JsonWriter.h"
#include "runtime/ApiClient.h"
#include "runtime/CurrentProject.h"
#include "runtime/DeviceIdentity.h"
#include "runtime/JsonEnvelope.h"

#include <QUrl>

namespace zt {

namespace {

const QString kNoValidResult = QStringLiteral("Sunucu geçerli bir bildirim sonucu döndürmedi.");
const QString kEmptyErrorReply = QStringLiteral("Sunucu boş hata yanıtı döndürdü.");
const QString kNotificationsUnavailable = QStringLiteral("Bildirimler alınamadı.");

// Read when the error text is built, not when the request was sent: if another project has been
// opened in between, the suffix names that one.
QString ProjectSuffix() {
  const TCurrentProject project = CurrentProject();
  return QStringLiteral(" | firmGuid=") + project.FirmGuid + QStringLiteral(" | projectGuid=") +
         project.ProjectGuid;
}

// A message of spaces only counts as missing; any other is returned untrimmed.
QString MessageOr(const TJSONValue* reply, const QString& fallback) {
  const QString message = ReadJsonText(reply, QStringLiteral("message"));
  return message.trimmed().isEmpty() ? fallback : message;
}

// Callers may pass no error handler; calling an empty std::function would throw
// std::bad_function_call.
void Report(const TNotificationError& onError, const QString& text) {
  if (onError) onError(text);
}

// The returned step owns copies of both handlers, because the reply may arrive after the calling
// method has returned.
TApiSuccess ResultStep(TNotificationSuccess onSuccess, TNotificationError onError) {
  return [onSuccess = std::move(onSuccess), onError](TJSONValue* reply) {
    TNotificationService::HandleNotificationResult(reply, onSuccess, onError);
  };
}

TApiError ErrorStep(TNotificationError onError) {
  return [onError = std::move(onError)](const QString& text, int status) {
    Report(onError, TNotificationService::HandleNotificationError(text, status));
  };
}

std::unique_ptr<TJSONObject> ProjectBody() {
  const TCurrentProject project = CurrentProject();
  auto body = std::make_unique<TJSONObject>();
  body->AddPair(QStringLiteral("firmGuid"), project.FirmGuid);
  body->AddPair(QStringLiteral("projectGuid"), project.ProjectGuid);
  return body;
}

// Carries no project identifiers: the token is registered for the device and the fixed app type.
std::unique_ptr<TJSONObject> DeviceBody(const QString& deviceToken) {
  auto body = std::make_unique<TJSONObject>();
  body->AddPair(QStringLiteral("deviceToken"), deviceToken);
  body->AddPair(QStringLiteral("deviceId"), GetDeviceId());
  body->AddPair(QStringLiteral("appType"), QStringLiteral("APP"));
  return body;
}

// Needs a body that isn't null and takes it over. The message text goes under the key "body", next
// to the fields the caller has already added.
void Send(const QString& endpoint, std::unique_ptr<TJSONObject> body, const QString& title,
          const QString& text, TNotificationSuccess onSuccess, TNotificationError onError) {
  body->AddPair(QStringLiteral("title"), title);
  body->AddPair(QStringLiteral("body"), text);
  // onError is needed by both steps and is copied into each. The order in which arguments are
  // evaluated is not fixed, so moving it into one step could leave the other with an empty
  // handler.
  TApiClient::PostJson(endpoint, std::move(body), ResultStep(std::move(onSuccess), onError),
                       ErrorStep(onError));
}

// Percent-encoding yields ASCII only, so the Latin-1 conversion loses nothing: "a&b" becomes
// "a%26b" and "ş" becomes "%C5%9F".
QString UrlEncoded(const QString& value) {
  return QString::fromLatin1(QUrl::toPercentEncoding(value));
}

}  // namespace

void TNotificationService::RegisterDeviceToken(const QString& deviceToken,
                                               TNotificationSuccess onSuccess,
                                               TNotificationError onError) {
  // Neither handler is called in this case, so a caller must not wait for one. Only a truly empty
  // token is caught; one made of spaces is sent.
  if (deviceToken.isEmpty()) return;
  TApiClient::PostJson(QStringLiteral("Notification/RegisterDeviceToken"), DeviceBody(deviceToken),
                       ResultStep(std::move(onSuccess), onError), ErrorStep(onError));
}

void TNotificationService::UnregisterDeviceToken(const QString& deviceToken,
                                                 TNotificationSuccess onSuccess,
                                                 TNotificationError onError) {
  if (deviceToken.isEmpty()) return;
  // The quiet call takes finished text instead of a JSON object, so the body is written out here.
  TApiClient::PostJsonQuiet(QStringLiteral("Notification/UnregisterDeviceToken"),
                            WriteJson(*DeviceBody(deviceToken), TJsonTextForm::AsciiEscaped),
                            ResultStep(std::move(onSuccess), onError), ErrorStep(onError));
}

void TNotificationService::GetNotifications(const QString& filterGuid, const QString& filterText,
                                            TNotificationJsonSuccess onSuccess,
                                            TNotificationError onError) {
  TApiClient::GetJson(
      GetNotificationsEndpoint(filterGuid, filterText),
      [onSuccess = std::move(onSuccess), onError](TJSONValue* reply) {
        TJSONValue* data = JsonMember(reply, QStringLiteral("data"));
        // Both conditions must hold: a reply with a true status but no "data" ends in the error
        // handler, with the reply's own message if it has one.
        if (ReadJsonBool(reply, QStringLiteral("status")) && data) {
          if (onSuccess) onSuccess(WriteJson(*data, TJsonTextForm::AsciiEscaped));
          return;
        }
        Report(onError, MessageOr(reply, kNotificationsUnavailable) + ProjectSuffix());
      },
      ErrorStep(onError));
}

void TNotificationService::SendToUser(const QString& toUserGuid, const QString& title,
                                      const QString& body, TNotificationSuccess onSuccess,
                                      TNotificationError onError) {
  // The project fields go in first, then the recipient; Send appends title and text.
  auto request = ProjectBody();
  request->AddPair(QStringLiteral("toUserGuid"), toUserGuid);
  Send(QStringLiteral("Notification/SendToUser"), std::move(request), title, body,
       std::move(onSuccess), std::move(onError));
}

void TNotificationService::SendToProject(const QString& title, const QString& body,
                                         TNotificationSuccess onSuccess,
                                         TNotificationError onError) {
  Send(QStringLiteral("Notification/SendToProject"), ProjectBody(), title, body,
       std::move(onSuccess), std::move(onError));
}

void TNotificationService::SendToProjectExcept(const QString& excludedUserGuids,
                                               const QString& title, const QString& body,
                                               TNotificationSuccess onSuccess,
                                               TNotificationError onError) {
  auto request = ProjectBody();
  request->AddPair(QStringLiteral("excludedUserGuids"), excludedUserGuids);
  Send(QStringLiteral("Notification/SendToProjectExcept"), std::move(request), title, body,
       std::move(onSuccess), std::move(onError));
}

void TNotificationService::SendToAllWithoutUsers(const QString& excludedUserGuids,
                                                 const QString& title, const QString& body,
                                                 TNotificationSuccess onSuccess,
                                                 TNotificationError onError) {
  // An exclusion text of "  " reaches everyone through SendToProject. Any other text is passed on
  // as given, neither split nor trimmed.
  if (excludedUserGuids.trimmed().isEmpty())
    SendToProject(title, body, std::move(onSuccess), std::move(onError));
  else
    SendToProjectExcept(excludedUserGuids, title, body, std::move(onSuccess), std::move(onError));
}

void TNotificationService::HandleNotificationResult(const TJSONValue* reply,
                                                    const TNotificationSuccess& onSuccess,
                                                    const TNotificationError& onError) {
  // The "status" field alone decides, even when the reply also carries a message; that message is
  // read only on failure.
  if (ReadJsonBool(reply, QStringLiteral("status"))) {
    if (onSuccess) onSuccess();
    return;
  }
  Report(onError, MessageOr(reply, kNoValidResult) + ProjectSuffix());
}

// Status 500 with a blank text gives "HTTP 500: Sunucu boş hata yanıtı döndürdü." followed by the
// project suffix; otherwise the trimmed text takes the middle place.
QString TNotificationService::HandleNotificationError(const QString& text, int status) {
  const QString trimmed = text.trimmed();
  return QStringLiteral("HTTP ") + QString::number(status) + QStringLiteral(": ") +
         (trimmed.isEmpty() ? kEmptyErrorReply : trimmed) + ProjectSuffix();
}

QString TNotificationService::GetNotificationsEndpoint(const QString& filterGuid,
                                                       const QString& filterText) {
  const TCurrentProject project = CurrentProject();
  // Each value is encoded by itself, so an "&" or "=" in a filter can't start another parameter.
  // Empty filters are still sent, as "&filterGuid=&filter=".
  return QStringLiteral("Notification/GetNotifications?firmGuid=") + UrlEncoded(project.FirmGuid) +
         QStringLiteral("&projectGuid=") + UrlEncoded(project.ProjectGuid) +
         QStringLiteral("&filterGuid=") + UrlEncoded(filterGuid) + QStringLiteral("&filter=") +
         UrlEncoded(filterText);
}

}  // namespace zt
