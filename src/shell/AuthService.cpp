/*
 * Signs members in and out of the server's account endpoints and reports each outcome through the
 * callbacks the caller passed. A sign-in posts credentials or an identity token, stores the
 * returned session token with StoreSignIn, then asks for the account type through EnsureAppUser;
 * only an app user's sign-in reaches the success callback. Registration, activation and password
 * calls share PostForStatusMessage, which turns a reply's status into one callback or the other
 * and leaves the stored session alone. The session token and e-mail are state shared with the rest
 * of the program, so storing must come before confirming.
 */
#include "shell/AuthService.h"

#include "platform/rtl/JsonValue.h"
#include "platform/rtl/MainThreadQueue.h"
#include "platform/ui/Dialogs.h"
#include "runtime/ApiClient.h"
#include "runtime/AppSession.h"
#include "runtime/JsonEnvelope.h"
#include "shell/ServiceReplies.h"

#include <QDebug>

namespace zt {

namespace {

const QString kInvalidSession = QStringLiteral("Oturum geçersiz.");
const QString kUnauthorizedRequest = QStringLiteral("Yetkisiz istek.");
// Sent as "inviterGuid" by the Google, Apple and registration requests; Register appends a
// referral code to it.
const QString kInviter = QStringLiteral("App:Zentavo");

// Callers may pass an empty error callback; calling an empty std::function would throw, so
// failures go through this check.
void Fail(const TAuthError& onError, const QString& text) {
  if (onError) onError(text);
}

// Builds the handler for requests that fail without a usable reply. The lambda owns its copies of
// the callback and the message, so it stays valid after the calling method has returned.
TApiError TransportError(TAuthError onError, QString unauthorizedMessage) {
  return [onError = std::move(onError), unauthorizedMessage = std::move(unauthorizedMessage)](
             const QString& text, int status) {
    Fail(onError, ApiErrorText(text, status, unauthorizedMessage));
  };
}

// The session is cleared before the callback runs, so a handler that looks at the session or
// starts a new sign-in does not meet the rejected one.
void ClearSessionAndFail(const TAuthError& onError, const QString& text) {
  ClearSession();
  Fail(onError, text);
}

// Only the server's own word forgets a saved sign-in: a refused session (401, 403). A dropped
// connection or a server error at start used to delete it, so one network blip meant signing in
// again; now the session stays for the next attempt.
bool RefusesTheSession(int status) {
  return status == 401 || status == 403;
}

// A documents folder that cannot be written must not stop a sign-in halfway: it goes on without
// being remembered, as the token refresh already does, and the user is told once.
void StoreSignIn(const QString& token, const QString& email) {
  try {
    SetSessionToken(token);
    if (!email.isEmpty()) SetSessionEmail(email);
  } catch (const std::exception& failure) {
    qWarning().noquote() << "The sign-in cannot be remembered on this computer:" << failure.what();
    try {
      SetRememberSession(false);
    } catch (const std::exception&) {
      // Remembering is off already; a file that cannot be deleted stays as it was.
    }
    // When SetSessionToken threw, the e-mail line in the try block was never reached, so the
    // e-mail is set here, after remembering has been turned off.
    if (!email.isEmpty()) SetSessionEmail(email);
    ShowInfoMessage(
        QStringLiteral("Oturumunuz bu bilgisayarda hatırlanamadı: belgeler klasörüne "
                       "yazılamıyor. Bir sonraki açılışta yeniden giriş yapmanız "
                       "gerekecek."));
  }
}

// The first pair, in order, whose key is "accountTypeName" in any letter case and whose value is
// a JSON string.
QString AccountTypeName(const TJSONObject* object) {
  if (!object) return {};
  for (int i = 0; i < object->Count(); ++i) {
    const TJSONPair* pair = object->Pairs(i);
    if (pair->Name().compare(QLatin1String("accountTypeName"), Qt::CaseInsensitive) != 0) continue;
    // A matching key with a non-string value does not end the search. With {"accountTypeName": 5,
    // "AccountTypeName": "AppUser"} the number is passed over and "AppUser" is returned.
    if (const auto* text = dynamic_cast<const TJSONString*>(pair->JsonValue()))
      return TrimControl(text->Value());
  }
  return {};
}

// Returns an empty string for null or for a value that is not an object, which lets
// CompleteSocialLogin try one place after another. The key "token" is read only when reading
// "jwtToken" reports failure.
QString ExtractJwtToken(const TJSONValue* object) {
  if (!AsJsonObject(const_cast<TJSONValue*>(object))) return {};
  QString token;
  if (!TryReadText(object, QStringLiteral("jwtToken"), token))
    TryReadText(object, QStringLiteral("token"), token);
  return TrimControl(token);
}

// Picks the text for a failed social sign-in: the first non-empty one wins, from the data object,
// then the reply's own message, then the caller's default.
QString ReplyMessageText(const TJSONValue* reply, const TJSONValue* data,
                         const QString& defaultText) {
  return FirstNonEmpty({ReadJsonText(data, QStringLiteral("result")),
                        ReadJsonText(data, QStringLiteral("resulT_TEXT")), ReplyMessage(reply),
                        defaultText});
}

// The body of the requests about one account: its e-mail first.
std::unique_ptr<TJSONObject> EmailBody(const QString& email) {
  auto body = std::make_unique<TJSONObject>();
  body->AddPair(QStringLiteral("email"), email);
  return body;
}

// The key is in the body either way: text that is empty after trimming goes out as JSON null, not
// as an empty string and not left out.
void AddTrimmedOrNull(TJSONObject& body, const QString& key, const QString& text) {
  const QString trimmed = TrimControl(text);
  if (trimmed.isEmpty())
    body.AddPair(key, std::make_unique<TJSONNull>());
  else
    body.AddPair(key, trimmed);
}

// The refreshed token of a session check: in the first element of "data" or at the top level.
QString RefreshedToken(const TJSONValue* reply) {
  // Both spellings are tried in the array element before the top level, so a token inside "data"
  // wins when both places have one.
  const TJSONObject* first = FirstDataArrayObject(reply);
  return TrimControl(FirstNonEmpty({ReadJsonText(first, QStringLiteral("newJwtToken")),
                                    ReadJsonText(first, QStringLiteral("NewJwtToken")),
                                    ReadJsonText(reply, QStringLiteral("newJwtToken")),
                                    ReadJsonText(reply, QStringLiteral("NewJwtToken"))}));
}

// The default text stands in only for a failure without a message; on success the message is
// passed on as it is, even when empty.
void StatusReplyToCallbacks(const TJSONValue* reply, const TAuthMessage& onSuccess,
                            const TAuthError& onError, const QString& defaultErrorMessage) {
  const QString message = ReplyMessage(reply);
  if (ReplyStatus(reply)) {
    if (onSuccess) onSuccess(message);
    return;
  }
  Fail(onError, message.isEmpty() ? defaultErrorMessage : message);
}

// A freshly stored token needs no session check; the caller hears of the sign-in only after the
// account type has been confirmed.
void ConfirmSignIn(const QString& token, const TAuthSuccess& onSuccess, const TAuthError& onError) {
  // Must run after StoreSignIn, because it applies to whatever token is current at that moment.
  TApiClient::TrustCurrentToken();
  // If the account type is refused, EnsureAppUser clears the token that was just stored and calls
  // onError, so a rejected account does not stay signed in.
  TAuthService::EnsureAppUser(
      [onSuccess, token] {
        if (onSuccess) onSuccess(token);
      },
      onError);
}

}  // namespace

QString ApiErrorText(const QString& text, int status, const QString& unauthorizedMessage) {
  // Only 401 selects the caller's wording; a 403 or 500 gets the general one. Either is just the
  // fallback handed to TransportFailureText together with the original text and status.
  const QString fallback =
      status == 401 ? unauthorizedMessage : QStringLiteral("İşlem sırasında bir hata oluştu.");
  return TransportFailureText(text, status, fallback);
}

// Reads the "email" claim from the middle part of a token shaped header.payload.signature. Returns
// an empty string when there is no second part or the part is not valid Base64. The signature is
// not checked here, so the result says nothing about whether the token is genuine.
QString EmailFromJwt(const QString& token) {
  const QStringList parts = token.split(QLatin1Char('.'));
  if (parts.size() < 2) return {};
  QString payload = parts[1];
  // JWTs use the URL alphabet of Base64 and drop the padding, while the strict decoder below is
  // called for the standard alphabet, so both are converted back first.
  payload.replace(QLatin1Char('-'), QLatin1Char('+')).replace(QLatin1Char('_'), QLatin1Char('/'));
  // Pads to a multiple of four: 10 characters get "==" and become 12, 11 get "=" and become 12.
  // After the first line has padded, the remainder is 0, so the second cannot add more.
  if (payload.size() % 4 == 2) payload += QLatin1String("==");
  if (payload.size() % 4 == 3) payload += QLatin1String("=");
  const auto decoded =
      QByteArray::fromBase64Encoding(payload.toLatin1(), QByteArray::AbortOnBase64DecodingErrors);
  if (!decoded) return {};
  // Owns the parsed tree until the e-mail has been copied out of it at the end of the function.
  const std::unique_ptr<TJSONValue> claims =
      TJSONValue::ParseJSONValue(QString::fromUtf8(*decoded));
  return TrimControl(ReadJsonText(AsJsonObject(claims.get()), QStringLiteral("email")));
}

void ShowInfoMessage(const QString& text) {
  // Dialogs belong to the main thread, and callers may be in a reply handler, so the dialog is
  // queued. The text is captured by value because the caller's string may be gone when the queued
  // call runs.
  QueueToMainThread([text] {
    MessageDlg(text, TMsgDlgType::mtInformation, TMsgDlgButtons{TMsgDlgBtn::mbClose});
  });
}

void TAuthService::Login(const QString& user, const QString& password, TAuthSuccess onSuccess,
                         TAuthError onError, const QString& longitude, const QString& latitude) {
  auto body = std::make_unique<TJSONObject>();
  body->AddPair(QStringLiteral("user"), user)
      ->AddPair(QStringLiteral("password"), password)
      ->AddPair(QStringLiteral("browser"), QStringLiteral("App"))
      ->AddPair(QStringLiteral("longitude"), longitude)
      ->AddPair(QStringLiteral("latitude"), latitude);
  // The trimmed name is only what gets stored as the account's e-mail; the request carries the
  // user name as typed.
  const QString email = TrimControl(user);
  TApiClient::PostJson(
      QStringLiteral("Auth/Login"), std::move(body),
      [onSuccess, onError, email](TJSONValue* reply) {
        // Only an array of data carries the token; a data object is not a sign-in.
        const QString token = ReadJsonText(FirstDataArrayObject(reply), QStringLiteral("jwtToken"));
        // Both conditions are needed: a positive status without a token is reported as a failed
        // sign-in, and nothing is stored.
        if (ReplyStatus(reply) && !token.isEmpty()) {
          StoreSignIn(token, email);
          return ConfirmSignIn(token, onSuccess, onError);
        }
        const QString message = ReplyMessage(reply);
        Fail(onError, message.isEmpty() ? QStringLiteral("Giriş başarısız.") : message);
      },
      TransportError(onError, QStringLiteral("E-posta veya şifre hatalı.")));
}

void TAuthService::GoogleLogin(const QString& idToken, const QString& email, TAuthSuccess onSuccess,
                               TAuthError onError) {
  const QString token = TrimControl(idToken);
  // An empty identity token fails at once through onError, without a request to the server.
  if (token.isEmpty()) return Fail(onError, QStringLiteral("Google kimlik belirteci alınamadı."));
  const QString failure = QStringLiteral("Google ile giriş başarısız.");
  auto body = std::make_unique<TJSONObject>();
  body->AddPair(QStringLiteral("idToken"), token)->AddPair(QStringLiteral("inviterGuid"), kInviter);
  TApiClient::PostJson(
      QStringLiteral("Auth/GoogleLogin"), std::move(body),
      [=](TJSONValue* reply) {
        // The false means that only the reply's status counts as acceptance; the Apple sign-in
        // passes true and also accepts a "success" key.
        CompleteSocialLogin(reply, false, email, token, failure, onSuccess, onError);
      },
      TransportError(onError, failure));
}

void TAuthService::AppleLogin(const QString& idToken, const QString& email,
                              const QString& displayName, const QString& firstName,
                              const QString& lastName, TAuthSuccess onSuccess, TAuthError onError) {
  const QString token = TrimControl(idToken);
  if (token.isEmpty()) return Fail(onError, QStringLiteral("Apple kimlik belirteci alınamadı."));
  const QString failure = QStringLiteral("Apple ile giriş başarısız.");
  auto body = std::make_unique<TJSONObject>();
  body->AddPair(QStringLiteral("idToken"), token);
  // The name fields may well be empty, since Apple hands over the name only at the first
  // authorization; they are then sent as null.
  AddTrimmedOrNull(*body, QStringLiteral("displayName"), displayName);
  AddTrimmedOrNull(*body, QStringLiteral("firstName"), firstName);
  AddTrimmedOrNull(*body, QStringLiteral("lastName"), lastName);
  body->AddPair(QStringLiteral("inviterGuid"), kInviter);
  TApiClient::PostJson(
      QStringLiteral("Auth/AppleLogin"), std::move(body),
      [=](TJSONValue* reply) {
        CompleteSocialLogin(reply, true, email, token, failure, onSuccess, onError);
      },
      TransportError(onError, failure));
}

// Shared end of the Google and Apple sign-ins. It needs both acceptance and a session token before
// it stores anything; otherwise the stored session stays untouched and onError gets the best text
// found in the reply.
void TAuthService::CompleteSocialLogin(const TJSONValue* reply, bool acceptSuccessKey,
                                       const QString& email, const QString& idToken,
                                       const QString& defaultErrorMessage, TAuthSuccess onSuccess,
                                       TAuthError onError) {
  const bool accepted =
      ReplyStatus(reply) || (acceptSuccessKey && ReadJsonBool(reply, QStringLiteral("success")));
  const TJSONObject* data = FirstDataObject(reply);
  // The session token is looked for in the data object first and at the top level second. A reply
  // without a data object still works, as ExtractJwtToken returns empty for null.
  QString token = ExtractJwtToken(data);
  if (token.isEmpty()) token = ExtractJwtToken(reply);
  if (!accepted || token.isEmpty())
    return Fail(onError, ReplyMessageText(reply, data, defaultErrorMessage));
  QString account = TrimControl(email);
  // When the provider gave no e-mail, it is read from the identity token, which by this point the
  // server has accepted. If that yields nothing either, StoreSignIn leaves the stored e-mail as it
  // is.
  if (account.isEmpty()) account = EmailFromJwt(idToken);
  StoreSignIn(token, account);
  ConfirmSignIn(token, onSuccess, onError);
}

void TAuthService::Register(const QString& displayName, const QString& email,
                            const QString& password, TAuthMessage onSuccess, TAuthError onError,
                            const QString& refCode) {
  // Trimmed first, so a blank code counts as none. A code of AB12 sends
  // "App:Zentavo;RefCode:AB12"; no code sends plain "App:Zentavo".
  const QString code = TrimControl(refCode);
  auto body = std::make_unique<TJSONObject>();
  body->AddPair(QStringLiteral("displayName"), displayName)
      ->AddPair(QStringLiteral("email"), email)
      ->AddPair(QStringLiteral("password"), password)
      ->AddPair(QStringLiteral("inviterGuid"),
                code.isEmpty() ? kInviter : kInviter + QStringLiteral(";RefCode:") + code);
  PostForStatusMessage(QStringLiteral("Auth/MemberRegister"), std::move(body), std::move(onSuccess),
                       std::move(onError), QStringLiteral("Kayıt işlemi başarısız."),
                       kUnauthorizedRequest);
}

void TAuthService::ResendActivationCode(const QString& email, TAuthMessage onSuccess,
                                        TAuthError onError) {
  PostForStatusMessage(QStringLiteral("Auth/ValMemResendActCode"), EmailBody(email),
                       std::move(onSuccess), std::move(onError),
                       QStringLiteral("Doğrulama kodu gönderilemedi."), kUnauthorizedRequest);
}

void TAuthService::VerifyActivationCode(const QString& email, const QString& activationCode,
                                        TAuthMessage onSuccess, TAuthError onError) {
  auto body = EmailBody(email);
  body->AddPair(QStringLiteral("activationCode"), activationCode);
  PostForStatusMessage(QStringLiteral("Auth/ValMemActCode"), std::move(body), std::move(onSuccess),
                       std::move(onError),
                       QStringLiteral("Doğrulama kodu hatalı. Lütfen tekrar deneyin."),
                       kUnauthorizedRequest);
}

void TAuthService::RecoverPassword(const QString& email, TAuthMessage onSuccess,
                                   TAuthError onError) {
  PostForStatusMessage(QStringLiteral("Auth/RecoverPassword"), EmailBody(email),
                       std::move(onSuccess), std::move(onError),
                       QStringLiteral("Doğrulama kodu gönderilemedi."), kUnauthorizedRequest);
}

void TAuthService::ChangePassword(const QString& email, const QString& confirmCode,
                                  const QString& newPassword, const QString& reNewPassword,
                                  TAuthMessage onSuccess, TAuthError onError) {
  // The two new passwords are not compared here: both are sent, and the server's reply decides.
  auto body = EmailBody(email);
  body->AddPair(QStringLiteral("confirmCode"), confirmCode)
      ->AddPair(QStringLiteral("newPassword"), newPassword)
      ->AddPair(QStringLiteral("reNewPassword"), reNewPassword);
  PostForStatusMessage(QStringLiteral("Auth/ChangePassword"), std::move(body), std::move(onSuccess),
                       std::move(onError), QStringLiteral("Şifre güncellenemedi."),
                       kUnauthorizedRequest);
}

void TAuthService::PostForStatusMessage(const QString& endpoint, std::unique_ptr<TJSONObject> body,
                                        TAuthMessage onSuccess, TAuthError onError,
                                        const QString& defaultErrorMessage,
                                        const QString& unauthorizedMessage) {
  // onError is copied into both handlers because either one may have to report the failure. Moving
  // it into one could leave the other empty, as the order in which arguments are evaluated is not
  // fixed.
  TApiClient::PostJson(
      endpoint, std::move(body),
      [onSuccess, onError, defaultErrorMessage](TJSONValue* reply) {
        StatusReplyToCallbacks(reply, onSuccess, onError, defaultErrorMessage);
      },
      TransportError(onError, unauthorizedMessage));
}

// Lets only accounts of type "AppUser" go on. A negative reply or another account type clears the
// session, while a transport failure clears it only for 401 or 403.
void TAuthService::EnsureAppUser(TAuthReady onSuccess, TAuthError onError) {
  TApiClient::GetJson(
      QStringLiteral("Auth/GetAccountType"),
      [onSuccess, onError](TJSONValue* reply) {
        if (!ReplyStatus(reply)) {
          const QString message = TrimControl(ReplyMessage(reply));
          return ClearSessionAndFail(onError, message.isEmpty() ? kInvalidSession : message);
        }
        const QString accountType = AccountTypeName(FirstDataObject(reply));
        // The value is compared without regard to case, so "appuser" passes too. A missing type
        // comes back as an empty string and is handled like any other type.
        if (accountType.compare(QLatin1String("AppUser"), Qt::CaseInsensitive) == 0) {
          if (onSuccess) onSuccess();
          return;
        }
        ShowInfoMessage(
            QStringLiteral("Lütfen kullanıcı hesabı ile giriş yapın. Bu bir developer hesabıdır."));
        // The error text is empty because the dialog above carries the explanation; onError still
        // runs, so the caller learns that the sign-in ended.
        ClearSessionAndFail(onError, QString());
      },
      [onError](const QString& text, int status) {
        const QString message = ApiErrorText(text, status, kInvalidSession);
        if (RefusesTheSession(status)) return ClearSessionAndFail(onError, message);
        // Reached, for example, with a 500: the caller gets the message while the stored session
        // is kept for another attempt.
        Fail(onError, message);
      });
}

// Asks the server whether the stored session still holds and takes over a refreshed token if one
// comes back. It does not clear the session on failure; onInvalid only receives the text.
void TAuthService::CheckSession(TAuthMessage onValid, TAuthError onInvalid) {
  TApiClient::GetJson(
      QStringLiteral("Auth/SessionKontrol"),
      [onValid, onInvalid](TJSONValue* reply) {
        const QString token = RefreshedToken(reply);
        // Without a new token the reply's status decides, and the current token stays in use.
        if (token.isEmpty())
          return StatusReplyToCallbacks(reply, onValid, onInvalid, kInvalidSession);
        // Stored before onValid runs, so requests started from that callback already find the new
        // token.
        SetSessionToken(token);
        if (onValid) onValid(ReplyMessage(reply));
      },
      TransportError(onInvalid, kInvalidSession));
}

}  // namespace zt
