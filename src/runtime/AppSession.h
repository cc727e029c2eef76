#pragma once

#include <QString>
#include <functional>

namespace zt {

// The signed-in user's session, process-wide. The token, identifier and e-mail are kept in the
// INI file "zentavo.session" in the documents folder when the user asked to stay signed in, the
// token only in protected form (see TokenProtection.h). Every routine is safe to call from any
// thread: the web API client reads and refreshes the token on its workers.

QString SessionToken();
QString SessionGuid();
QString SessionEmail();
QString SessionMemberGuid();
QString SessionMemberName();
bool SessionRemember();

// Restores the session from the file; true when a token was restored.
bool LoadSession();
// Writes the file when remembering and a token is held. Raises when the file cannot be written.
void SaveSession();
bool HasSession();
// A new token also re-arms the once-per-token expiry signal.
void SetSessionToken(const QString& token);
void SetSessionEmail(const QString& email);
void SetSessionGuid(const QString& guid);
// Memory only.
void SetSessionMember(const QString& memberGuid, const QString& displayName);
// False deletes the file at once.
void SetRememberSession(bool remember);
void ClearSession();
// True the first time after each new token, then false.
bool TakeTokenFreshFlag();
// Raises EInOutError when the file exists and cannot be deleted.
void DeleteSessionFile();
QString ProtectToken(const QString& token);
QString UnprotectToken(const QString& protectedText);
QString SessionFilePath();

using TSessionExpiredHook = std::function<void()>;
void SetSessionExpiredHook(TSessionExpiredHook hook);
TSessionExpiredHook SessionExpiredHook();

// Where the session file and the token key live; empty texts restore the defaults (documents
// folder and application data folder). The shell keeps the defaults; tests use folders of their
// own.
void SetSessionStorePaths(const QString& sessionFile, const QString& keyFile);

}  // namespace zt
