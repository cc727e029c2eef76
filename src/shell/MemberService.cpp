/*
 * Sends the profile and account deletion requests through TApiClient and turns each reply into one
 * of the caller's two callbacks. A reply that arrives is judged by its status and message, while a
 * failed transfer goes to a separate handler that picks the text from the status code. Nothing is
 * kept here between calls; the only stored result is the session guid, passed on to the session.
 */
#include "shell/MemberService.h"

#include "platform/rtl/JsonValue.h"
#include "runtime/ApiClient.h"
#include "runtime/AppSession.h"
#include "runtime/JsonEnvelope.h"
#include "shell/ServiceReplies.h"

namespace zt {

namespace {

const QString kDeleteFailed = QStringLiteral("Hesap silinemedi. Lütfen daha sonra tekrar deneyin.");

TMemberProfile ReadProfile(const TJSONObject* item) {
  auto text = [item](const char* key) { return ReadJsonText(item, QLatin1String(key)); };
  TMemberProfile profile;
  profile.SessionGuid = text("sessionGuid");
  profile.MemberProjectGuid = text("memberProjectGUID");
  profile.MemberId = text("memberId");
  profile.MemberStatus = text("memberStatus");
  profile.DisplayName = text("displayName");
  profile.UserName = text("userName");
  profile.Name = text("name");
  profile.Surname = text("surname");
  profile.MemberPoint = TrimControl(text("memberPoint"));
  profile.MemberBiography = text("memberBiography");
  profile.MemberWebsite = text("memberWebsite");
  return profile;
}

}  // namespace

void TMemberService::GetProfile(TMemberProfileSuccess onSuccess, TMemberError onError) {
  TApiClient::GetJson(
      QStringLiteral("Auth/GetMemberProfile"),
      [onSuccess, onError](TJSONValue* reply) {
        const TJSONObject* item = FirstDataArrayObject(reply);
        // Success needs both a good status and a first data object; a good status with empty data
        // is reported as an error.
        if (ReplyStatus(reply) && item) {
          const TMemberProfile profile = ReadProfile(item);
          // Stored before onSuccess runs, so the callback already finds the new guid in the
          // session.
          SetSessionGuid(profile.SessionGuid);
          if (onSuccess) onSuccess(profile);
          return;
        }
        const QString message = ReplyMessage(reply);
        if (onError)
          onError(message.isEmpty() ? QStringLiteral("Profil bilgileri alınamadı.") : message);
      },
      [onError](const QString& text, int status) {
        if (onError)
          onError(TransportFailureText(
              text, status, QStringLiteral("Profil bilgileri alınırken bir hata oluştu.")));
      });
}

void TMemberService::DeleteAccount(TMemberError onSuccess, TMemberError onError) {
  TApiClient::DeleteJson(
      QStringLiteral("Profile"),
      [onSuccess, onError](TJSONValue* reply) {
        const bool deleted = ReplyStatus(reply);
        // The default text follows the outcome, and a non-empty server message replaces it in both
        // cases. The message never decides which callback runs; only the status does.
        QString text = deleted ? QStringLiteral("Hesabınız kalıcı olarak silindi.") : kDeleteFailed;
        const QString message = ReplyMessage(reply);
        if (!message.isEmpty()) text = message;
        const TMemberError& report = deleted ? onSuccess : onError;
        if (report) report(text);
      },
      [onError](const QString&, int status) {
        // Status 0 is treated as no connection; any other status gives the general deletion text,
        // and the transport's own text is not shown.
        if (onError) onError(status == 0 ? ShellNoConnectionText() : kDeleteFailed);
      });
}

}  // namespace zt
