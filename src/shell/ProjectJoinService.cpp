/*
 * Sends the requests for joining and leaving a project and reduces their outcome to one display
 * text for the caller. Both methods build a JSON body and pass it with their fallback texts to
 * PostForConfirmation, which picks the callback and the wording.
 */
#include "shell/ProjectJoinService.h"

#include "platform/rtl/JsonValue.h"
#include "runtime/ApiClient.h"
#include "shell/ServiceReplies.h"

namespace zt {

namespace {

// Fallback wordings for the three outcomes: accepted, refused by the server, and no usable answer
// from the transport.
struct TJoinTexts {
  QString Success;
  QString Failure;
  QString Transport;
};

void PostForConfirmation(const QString& endpoint, std::unique_ptr<TJSONObject> body,
                         const TJoinTexts& texts, TProjectJoinSuccess onSuccess,
                         TProjectJoinError onError) {
  // The handlers capture texts and callbacks by copy, because the caller's TJoinTexts is a
  // temporary that ends with the calling statement while the reply may come later.
  TApiClient::PostJson(
      endpoint, std::move(body),
      [texts, onSuccess, onError](TJSONValue* reply) {
        const QString message = ReplyMessage(reply);
        if (ReplyStatus(reply)) {
          // The server's own message wins over the fallback: an accepted leave request without a
          // message shows "Projeden ayrıldınız.". Callbacks are tested first because calling an
          // empty std::function throws.
          if (onSuccess) onSuccess(message.isEmpty() ? texts.Success : message);
          return;
        }
        if (onError) onError(message.isEmpty() ? texts.Failure : message);
      },
      [texts, onError](const QString& text, int status) {
        if (onError) onError(TransportFailureText(text, status, texts.Transport));
      });
}

}  // namespace

void TProjectJoinService::JoinProject(const QString& firmAndProjectCode, const QString& deviceInfo,
                                      const QString& deviceKey, TProjectJoinSuccess onSuccess,
                                      TProjectJoinError onError) {
  auto body = std::make_unique<TJSONObject>();
  body->AddPair(QStringLiteral("firmAndProjectCode"), firmAndProjectCode)
      ->AddPair(QStringLiteral("deviceInfo"), deviceInfo)
      ->AddPair(QStringLiteral("deviceKey"), deviceKey);
  PostForConfirmation(QStringLiteral("Params/JoinDeveloperProject"), std::move(body),
                      {QStringLiteral("Projeye başarıyla katıldın."),
                       QStringLiteral("Aktivasyon kodu geçersiz görünüyor."),
                       QStringLiteral("Projeye katılırken bir hata oluştu.")},
                      std::move(onSuccess), std::move(onError));
}

void TProjectJoinService::LeaveProject(const QString& firmGuid, const QString& projectGuid,
                                       TProjectJoinSuccess onSuccess, TProjectJoinError onError) {
  auto body = std::make_unique<TJSONObject>();
  body->AddPair(QStringLiteral("firmGuid"), firmGuid)
      ->AddPair(QStringLiteral("projectGuid"), projectGuid);
  // Refusal and transport failure share this text, whereas joining words them differently, since a
  // refused join points to the code.
  const QString failure = QStringLiteral("Projeden ayrılırken bir hata oluştu.");
  PostForConfirmation(QStringLiteral("Params/RemoveSelfFromProject"), std::move(body),
                      {QStringLiteral("Projeden ayrıldınız."), failure, failure},
                      std::move(onSuccess), std::move(onError));
}

}  // namespace zt
