/*
 * Holds the signed-in session in one process-wide record and mirrors part of it to an INI file.
 * Getters copy a field out under the variable lock; the setters for token, e-mail and identifier
 * store the value, release that lock and then call SaveSession, which does nothing unless the
 * session is to be remembered. LoadSession fills the record from the file, and ClearSession
 * empties it and deletes the file. The store lock is taken before the variable lock, and code that
 * holds the variable lock must not call the getters, because that mutex is not recursive.
 */
#include "runtime/AppSession.h"

#include "platform/rtl/Exception.h"
#include "platform/rtl/IniFile.h"
#include "runtime/TokenProtection.h"

#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QStandardPaths>
#include <atomic>
#include <mutex>

namespace zt {
namespace {

const QString kSection = QStringLiteral("Session");

// The variables are read and written from the main thread and from web API workers, so every
// access goes through this lock (held only for the copy). The store lock guards the file and is
// the outer one when both are taken.
std::mutex gVarsLock;
// Recursive because LoadSession calls SaveSession while it already holds this lock.
std::recursive_mutex gStoreLock;

// Empty SessionFile and KeyFile mean the default places. MemberGuid and MemberName are not written
// to the file.
struct TSessionVars {
  QString Token;
  QString Guid;
  QString Email;
  QString MemberGuid;
  QString MemberName;
  bool Remember = false;
  TSessionExpiredHook ExpiredHook;
  QString SessionFile;
  QString KeyFile;
};

TSessionVars& Vars() {
  static TSessionVars vars;
  return vars;
}

// True once the expiry of the current token has been reported. It is atomic, so TakeTokenFreshFlag
// can test and set it without a lock.
std::atomic<bool> gExpiryReported = false;

// Takes a pointer to the member and returns a copy, so the caller holds no reference into the
// shared record after the lock is gone.
template <class T>
T ReadVar(T TSessionVars::*member) {
  std::lock_guard lock(gVarsLock);
  return Vars().*member;
}

template <class T>
void WriteVar(T TSessionVars::*member, T value) {
  std::lock_guard lock(gVarsLock);
  Vars().*member = std::move(value);
}

QString KeyFilePath() {
  const QString configured = ReadVar(&TSessionVars::KeyFile);
  return configured.isEmpty() ? DefaultTokenKeyFile() : configured;
}

}  // namespace

QString SessionToken() {
  return ReadVar(&TSessionVars::Token);
}
QString SessionGuid() {
  return ReadVar(&TSessionVars::Guid);
}
QString SessionEmail() {
  return ReadVar(&TSessionVars::Email);
}
QString SessionMemberGuid() {
  return ReadVar(&TSessionVars::MemberGuid);
}
QString SessionMemberName() {
  return ReadVar(&TSessionVars::MemberName);
}
bool SessionRemember() {
  return ReadVar(&TSessionVars::Remember);
}
bool HasSession() {
  return !SessionToken().isEmpty();
}

QString SessionFilePath() {
  const QString configured = ReadVar(&TSessionVars::SessionFile);
  if (!configured.isEmpty()) return configured;
  return QDir(QStandardPaths::writableLocation(QStandardPaths::DocumentsLocation))
      .filePath(QStringLiteral("zentavo.session"));
}

void SetSessionStorePaths(const QString& sessionFile, const QString& keyFile) {
  std::lock_guard lock(gVarsLock);
  Vars().SessionFile = sessionFile;
  Vars().KeyFile = keyFile;
}

QString ProtectToken(const QString& token) {
  return ProtectTokenWithKeyFile(token, KeyFilePath());
}

QString UnprotectToken(const QString& protectedText) {
  return UnprotectTokenWithKeyFile(protectedText, KeyFilePath());
}

void DeleteSessionFile() {
  const QString path = SessionFilePath();
  if (!QFileInfo::exists(path)) return;
  QFile file(path);
  if (!file.remove())
    throw EInOutError(
        QStringLiteral("Cannot delete file \"%1\". %2").arg(path, file.errorString()));
}

void SaveSession() {
  std::lock_guard store(gStoreLock);
  // Without this check each setter would leave a session file behind for a user who did not ask to
  // stay signed in.
  if (!SessionRemember()) return;
  const QString protectedToken = ProtectToken(SessionToken());
  // An empty result, as when there is nothing to store, leaves the file as it was.
  if (protectedToken.isEmpty()) return;
  const QString path = SessionFilePath();
  QDir().mkpath(QFileInfo(path).absolutePath());
  TMemIniFile ini(path);
  // Mode 0600 lets the owner alone read and write the file.
  ini.SetFileMode(0600);
  ini.WriteString(kSection, QStringLiteral("TokenProtected"), protectedToken);
  // Removes a plain token left by the older layout, which LoadSession still accepts; the migration
  // relies on this line.
  ini.DeleteKey(kSection, QStringLiteral("Token"));
  ini.WriteString(kSection, QStringLiteral("Guid"), SessionGuid());
  ini.WriteString(kSection, QStringLiteral("Email"), SessionEmail());
  ini.WriteBool(kSection, QStringLiteral("Remember"), true);
  ini.UpdateFile();
}

bool LoadSession() {
  std::lock_guard store(gStoreLock);
  const QString path = SessionFilePath();
  if (!QFileInfo::exists(path)) return false;
  // Set when the token came from the plain "Token" key, so that the file is rewritten in protected
  // form once the values are in memory.
  bool migrate = false;
  {
    TMemIniFile ini(path);
    if (!ini.ReadBool(kSection, QStringLiteral("Remember"), false)) {
      DeleteSessionFile();
      return false;
    }
    const QString protectedToken = ini.ReadString(kSection, QStringLiteral("TokenProtected"), {});
    QString token;
    if (!protectedToken.isEmpty()) {
      token = UnprotectToken(protectedToken);
      // The protected text could not be turned back into a token, for example with a different key
      // file. The session is emptied and the file dropped, so the next start does not try it
      // again.
      if (token.isEmpty()) {
        {
          std::lock_guard lock(gVarsLock);
          Vars().Token.clear();
          Vars().Guid.clear();
          Vars().Email.clear();
          Vars().Remember = false;
        }
        DeleteSessionFile();
        return false;
      }
    } else {
      token = ini.ReadString(kSection, QStringLiteral("Token"), {});
      migrate = !token.isEmpty();
    }
    std::lock_guard lock(gVarsLock);
    Vars().Token = token;
    Vars().Guid = ini.ReadString(kSection, QStringLiteral("Guid"), {});
    Vars().Email = ini.ReadString(kSection, QStringLiteral("Email"), {});
    // A file that asks to be remembered but holds no token gives false here, so later setters do
    // not write it again.
    Vars().Remember = !token.isEmpty();
  }
  // Runs after the inner block has released the variable lock, which SaveSession needs for its own
  // reads.
  if (migrate) SaveSession();
  return HasSession();
}

void SetSessionToken(const QString& token) {
  {
    std::lock_guard lock(gVarsLock);
    Vars().Token = token;
    // Reset under the same lock as the token change, and before saving, so a save that raises
    // still leaves the new token able to signal its expiry.
    gExpiryReported = false;
  }
  SaveSession();
}

void SetSessionEmail(const QString& email) {
  WriteVar(&TSessionVars::Email, email);
  SaveSession();
}

void SetSessionGuid(const QString& guid) {
  WriteVar(&TSessionVars::Guid, guid);
  SaveSession();
}

void SetSessionMember(const QString& memberGuid, const QString& displayName) {
  std::lock_guard lock(gVarsLock);
  Vars().MemberGuid = memberGuid;
  Vars().MemberName = displayName;
}

void SetRememberSession(bool remember) {
  // Held across both steps, so a SaveSession on another thread cannot write the file again between
  // the change of the flag and the deletion.
  std::lock_guard store(gStoreLock);
  WriteVar(&TSessionVars::Remember, remember);
  if (!remember) DeleteSessionFile();
}

void ClearSession() {
  std::lock_guard store(gStoreLock);
  {
    std::lock_guard lock(gVarsLock);
    Vars().Token.clear();
    Vars().Guid.clear();
    Vars().Email.clear();
    Vars().MemberGuid.clear();
    Vars().MemberName.clear();
    Vars().Remember = false;
  }
  // Memory is emptied first: if the deletion raises, the user is already signed out in this
  // process.
  DeleteSessionFile();
}

bool TakeTokenFreshFlag() {
  // The exchange sets the flag and returns its old value in one step, so of several workers that
  // see the same token expire just one gets true.
  return !gExpiryReported.exchange(true);
}

void SetSessionExpiredHook(TSessionExpiredHook hook) {
  WriteVar(&TSessionVars::ExpiredHook, std::move(hook));
}

TSessionExpiredHook SessionExpiredHook() {
  return ReadVar(&TSessionVars::ExpiredHook);
}

}  // namespace zt
