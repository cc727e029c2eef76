/*
 * Takes one project from the tile click to a running project or an error card. Open passes the
 * entry to FetchProjectUserAndStart, whose answer goes through ParseProjectUserIdentity to
 * StartProject, or through UserDataFailed and FailOpen to the error card. An open that can't go on
 * yet is kept in a single slot, FPendingOpenEntry with FHasPendingOpen, shared by the wait for the
 * handshake and the wait for a closing project. CompleteHandshake and HandleProjectClosed both
 * empty that slot through RunPendingOpen.
 */
#include "shell/ShellProjectSession.h"

#include "platform/ui/Application.h"
#include "platform/ui/Form.h"
#include "runtime/AppSession.h"
#include "runtime/ProjectRunner.h"
#include "runtime/ProjectScriptService.h"
#include "shell/AuthService.h"
#include "shell/ShellOverlays.h"

#include <QJsonArray>
#include <QJsonDocument>
#include <QJsonObject>

namespace zt {

ZT_DEFINE_CLASS(TProjectSession, TComponent)

namespace {

const QString kUserGuidDataId = QStringLiteral("USERGUID");

// Runs `work` on the session only while it lives: web answers and runner notices come later.
template <class... A, class F>
auto WhileAlive(const std::shared_ptr<TProjectSession*>& alive, F work) {
  // The lock keeps only the shared pointer cell alive, not the session, so the pointer inside must
  // be tested too: the destructor sets it to null.
  return [weak = std::weak_ptr<TProjectSession*>(alive), work = std::move(work)](A... args) {
    auto session = weak.lock();
    if (session && *session) work(**session, args...);
  };
}

}  // namespace

// Reads only the first element of the array. Text that isn't valid JSON gives a null document and
// so an empty identity. For example, [{"RESULT_DATA":"ab","Member_Profile":" 3 "}] yields UserGuid
// "ab" and MemberProfile 3.
TProjectUserIdentity ParseProjectUserIdentity(const QString& dataJson) {
  TProjectUserIdentity identity;
  const QJsonDocument document = QJsonDocument::fromJson(dataJson.toUtf8());
  if (!document.isArray() || document.array().isEmpty()) return identity;
  const QJsonValue first = document.array().first();
  if (!first.isObject()) return identity;
  const QJsonObject row = first.toObject();
  const QJsonValue guid = row.value(QStringLiteral("RESULT_DATA"));
  // A number is accepted as well: 42 becomes "42", while a missing or null value becomes an empty
  // string.
  identity.UserGuid = guid.isString() ? guid.toString() : guid.toVariant().toString();
  const QJsonValue profile = row.value(QStringLiteral("Member_Profile"));
  // toInt gives 0 for a number that isn't whole, so 2.5 counts as 0.
  if (profile.isDouble())
    identity.MemberProfile = profile.toInt();
  else
    identity.MemberProfile = profile.toString().trimmed().toInt();  // 0 when not a number
  return identity;
}

TProjectSession::TProjectSession(TCustomForm* AHost, TShellOverlays* AOverlays)
    : TComponent(AHost),
      FHost(AHost),
      FOverlays(AOverlays),
      FAlive(std::make_shared<TProjectSession*>(this)) {}

TProjectSession::~TProjectSession() {
  *FAlive = nullptr;
}

// Notifies even when the value stays the same, as when RunPendingOpen follows a handshake wait, so
// listeners must accept repeats.
void TProjectSession::SetOpening(bool AValue) {
  FOpening = AValue;
  if (OnOpeningChanged) OnOpeningChanged(this);
}

void TProjectSession::Open(const TAppEntry& AEntry) {
  if (FOpening) return;
  SetOpening(true);
  TProjectRunner& runner = ProjectRunner();
  if (runner.IsRunning()) runner.CloseProject();
  if (runner.IsRunning()) {
    // The close waits for a running script call; the next close notice opens this one.
    FPendingOpenEntry = AEntry;
    // FOpening is lowered during this wait, so another Open is accepted while the project is still
    // closing and replaces the stored entry: the last one wins.
    FHasPendingOpen = true;
    SetOpening(false);
    return;
  }
  // Identifiers made only of spaces count as empty. The user sees the general refusal, and the
  // exact cause goes only into the copy text.
  if (AEntry.FirmGuid.trimmed().isEmpty() || AEntry.ProjectGuid.trimmed().isEmpty()) {
    FailOpen(AEntry.Title, TProjectScriptService::AccessDeniedMessage(),
             QStringLiteral("FirmGuid/ProjectGuid boş"));
    return;
  }
  FOverlays->ShowProjectLoading(AEntry.Title);
  // The card must be on screen before the network work starts.
  Application().ProcessMessages();
  // Tested after the message pump, so a handshake that completes during ProcessMessages lets the
  // open go straight on instead of waiting for a call that has already come.
  if (FHandshakeDone) {
    FetchProjectUserAndStart(AEntry, true);
    return;
  }
  // FOpening stays true and the loading card stays up during this wait, so further Open calls are
  // ignored.
  FPendingOpenEntry = AEntry;
  FHasPendingOpen = true;
}

void TProjectSession::CompleteHandshake() {
  FHandshakeDone = true;
  RunPendingOpen();
}

void TProjectSession::Reset() {
  FHasPendingOpen = false;
  FPendingOpenEntry = {};
  FHandshakeDone = false;
  SetOpening(false);
}

// The entry is copied out and the slot emptied before anything else is called, so a listener or an
// immediate answer can't start the same open twice.
void TProjectSession::RunPendingOpen() {
  if (!FHasPendingOpen) return;
  FHasPendingOpen = false;
  const TAppEntry entry = FPendingOpenEntry;
  FPendingOpenEntry = {};
  SetOpening(true);
  FetchProjectUserAndStart(entry, true);
}

// The callbacks hold their own copy of the entry, because the caller's reference may be gone when
// the answer arrives.
void TProjectSession::FetchProjectUserAndStart(const TAppEntry& AEntry, bool AAllowRetry) {
  TProjectScriptService::FetchProjectUserData(
      AEntry.FirmGuid, AEntry.ProjectGuid, kUserGuidDataId,
      WhileAlive<const QString&>(
          FAlive,
          [AEntry](TProjectSession& self, const QString& dataJson) {
            const TProjectUserIdentity identity = ParseProjectUserIdentity(dataJson);
            if (!identity.UserGuid.trimmed().isEmpty()) {
              self.StartProject(AEntry, identity.MemberProfile, identity.UserGuid);
              return;
            }
            self.FailOpen(AEntry.Title,
                          QStringLiteral("Bu projeye erişiminiz "
                                         "bulunamadı. Proje üyeliğiniz "
                                         "değişmiş olabilir."),
                          dataJson);
          }),
      WhileAlive<const QString&>(
          FAlive, [AEntry, AAllowRetry](TProjectSession& self, const QString& message) {
            self.UserDataFailed(AEntry, AAllowRetry, message);
          }));
}

// Both retries pass false for AAllowRetry, so one open makes at most two fetches, and a second
// identity error ends at the error card.
void TProjectSession::UserDataFailed(const TAppEntry& AEntry, bool AAllowRetry,
                                     const QString& AMessage) {
  if (AAllowRetry && TProjectScriptService::IsIdentityError(AMessage)) {
    auto retry =
        WhileAlive<const QString&>(FAlive, [AEntry](TProjectSession& self, const QString&) {
          self.FetchProjectUserAndStart(AEntry, false);
        });
    auto invalid =
        WhileAlive<const QString&>(FAlive, [AEntry](TProjectSession& self, const QString&) {
          // A failed check alone doesn't end the open: while a session still exists, the fetch is
          // tried again.
          if (HasSession())
            self.FetchProjectUserAndStart(AEntry, false);
          else
            self.StopQuietly();  // the sign-out shows its own text
        });
    TAuthService::CheckSession(retry, invalid);
    return;
  }
  QString shown = AMessage.trimmed();
  // A message starting with a brace is taken for raw JSON and not shown: {"code":5} becomes the
  // general refusal on the card, while the copy text can still carry the raw reply.
  if (shown.isEmpty() || shown.startsWith(u'{'))
    shown = TProjectScriptService::AccessDeniedMessage();
  QString copyText = TProjectScriptService::LastUserDataErrorRaw();
  if (copyText.trimmed().isEmpty()) copyText = AMessage;
  FailOpen(AEntry.Title, shown, copyText);
}

void TProjectSession::StopQuietly() {
  SetOpening(false);
  FHasPendingOpen = false;
  FPendingOpenEntry = {};
  FOverlays->HideProjectLoading();
}

void TProjectSession::StartProject(const TAppEntry& AEntry, std::int32_t AMemberProfile,
                                   const QString& AUserGuid) {
  QString userGuid = AUserGuid.trimmed();
  if (userGuid.isEmpty()) userGuid = SessionMemberGuid();
  SetSessionMember(userGuid, SessionMemberName());

  TProjectRunner& runner = ProjectRunner();
  TShellOverlays* overlays = FOverlays;
  // Closing happens in two steps: OnClosing removes the running strip at once, and OnClosed does
  // the full cleanup and starts a waiting open. Both are set before OpenProject, so they are in
  // place for the whole run.
  runner.OnClosing =
      WhileAlive<>(FAlive, ([overlays](TProjectSession&) { overlays->HideProjectRunning(); }));
  runner.OnClosed =
      WhileAlive<>(FAlive, ([](TProjectSession& self) { self.HandleProjectClosed(); }));
  const QString title = AEntry.Title;
  runner.OpenProject(
      AEntry.FirmGuid, AEntry.ProjectGuid, AEntry.Title, AMemberProfile,
      WhileAlive<const QString&>(FAlive,
                                 [](TProjectSession& self, const QString& line) {
                                   // Lines before the console is revealed are not kept.
                                   if (self.FDevConsole) self.FDevConsole->AddLine(line);
                                 }),
      WhileAlive<>(FAlive, ([](TProjectSession& self) {
                     self.SetOpening(false);
                     self.FOverlays->HideProjectLoading();
                     self.FOverlays->ShowProjectRunning();
                   })),
      WhileAlive<const QString&>(FAlive,
                                 [title](TProjectSession& self, const QString& message) {
                                   self.SetOpening(false);
                                   self.FOverlays->HideProjectLoading();
                                   // The strip is hidden too, because a failure may come after the
                                   // started callback has shown it.
                                   self.FOverlays->HideProjectRunning();
                                   self.FOverlays->ShowProjectError(title, message, QString(),
                                                                    true);
                                 }),
      WhileAlive<>(FAlive, ([](TProjectSession& self) { self.EnsureDevConsole(); })));
}

void TProjectSession::HandleProjectClosed() {
  SetOpening(false);
  FOverlays->HideProjectRunning();
  FOverlays->HideProjectLoading();
  FOverlays->HideServiceLoading();
  // A console serves one run only; the next project gets a new one through EnsureDevConsole.
  FDevConsole.reset();
  if (OnStatus) OnStatus(this, QStringLiteral("Projeden çıkıldı."), false);
  // Must stay last: it raises FOpening and may start a new open, which the resets above would
  // otherwise undo.
  RunPendingOpen();
}

void TProjectSession::FailOpen(const QString& AName, const QString& AMessage,
                               const QString& ACopyText) {
  SetOpening(false);
  FHasPendingOpen = false;
  FPendingOpenEntry = {};
  FOverlays->HideProjectLoading();
  FOverlays->ShowProjectError(AName, AMessage, ACopyText, false);
  if (OnRefreshProjects) OnRefreshProjects(this);
}

// Creates the console on the first request of a run and afterwards only brings it forward. Returns
// null when there is no factory or the factory makes nothing.
IDevConsole* TProjectSession::EnsureDevConsole() {
  if (!FDevConsole && DevConsoleFactory) FDevConsole = DevConsoleFactory(FHost);
  if (FDevConsole) FDevConsole->BringToFront();
  return FDevConsole.get();
}

}  // namespace zt
