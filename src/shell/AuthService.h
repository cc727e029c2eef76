#pragma once

#include <QString>
#include <functional>
#include <memory>

namespace zt {

class TJSONObject;
class TJSONValue;

// Sign-in finished; receives the token that was stored.
using TAuthSuccess = std::function<void(const QString& token)>;
// The request succeeded; receives the reply's message (may be empty).
using TAuthMessage = std::function<void(const QString& message)>;
// The request failed; receives a Turkish display text.
using TAuthError = std::function<void(const QString& message)>;
// The signed-in account is an application user.
using TAuthReady = std::function<void()>;

// The shell's account service: sign-in, registration, the e-mail verification code, password
// recovery, the account-type check and the check of a stored sign-in. Every operation reports
// exactly once, on the main thread, through one of its two callbacks; an error callback that is
// not assigned is skipped. Passwords and tokens are never logged.
class TAuthService {
 public:
  TAuthService() = delete;

  static void Login(const QString& user, const QString& password, TAuthSuccess onSuccess,
                    TAuthError onError, const QString& longitude = QStringLiteral("0"),
                    const QString& latitude = QStringLiteral("0"));
  static void GoogleLogin(const QString& idToken, const QString& email, TAuthSuccess onSuccess,
                          TAuthError onError);
  static void AppleLogin(const QString& idToken, const QString& email, const QString& displayName,
                         const QString& firstName, const QString& lastName, TAuthSuccess onSuccess,
                         TAuthError onError);
  static void Register(const QString& displayName, const QString& email, const QString& password,
                       TAuthMessage onSuccess, TAuthError onError,
                       const QString& refCode = QString());
  static void ResendActivationCode(const QString& email, TAuthMessage onSuccess,
                                   TAuthError onError);
  static void VerifyActivationCode(const QString& email, const QString& activationCode,
                                   TAuthMessage onSuccess, TAuthError onError);
  static void RecoverPassword(const QString& email, TAuthMessage onSuccess, TAuthError onError);
  static void ChangePassword(const QString& email, const QString& confirmCode,
                             const QString& newPassword, const QString& reNewPassword,
                             TAuthMessage onSuccess, TAuthError onError);
  // Confirms that the stored sign-in belongs to an application user; any other outcome forgets
  // the saved sign-in.
  static void EnsureAppUser(TAuthReady onSuccess, TAuthError onError);
  static void CheckSession(TAuthMessage onValid, TAuthError onInvalid);

 private:
  static void PostForStatusMessage(const QString& endpoint, std::unique_ptr<TJSONObject> body,
                                   TAuthMessage onSuccess, TAuthError onError,
                                   const QString& defaultErrorMessage,
                                   const QString& unauthorizedMessage);
  static void CompleteSocialLogin(const TJSONValue* reply, bool acceptSuccessKey,
                                  const QString& email, const QString& idToken,
                                  const QString& defaultErrorMessage, TAuthSuccess onSuccess,
                                  TAuthError onError);
};

// The display text of a failed account request: the connection text for status 0, the failure
// body's non-empty "message", else `unauthorizedMessage` for 401 and a general text otherwise.
QString ApiErrorText(const QString& text, int status, const QString& unauthorizedMessage);
// The "email" claim of a JWT, trimmed; empty when the token cannot be read.
QString EmailFromJwt(const QString& token);
// The information box that tells a developer account to use a user account; shown
// asynchronously, so the caller goes on at once.
void ShowInfoMessage(const QString& text);

}  // namespace zt
