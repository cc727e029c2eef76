#pragma once

#include "platform/rtl/NotifyEvent.h"
#include "platform/rtl/TComponent.h"
#include "shell/AppEntry.h"
#include "shell/AppUi.h"

#include <QString>
#include <cstdint>
#include <functional>
#include <memory>

namespace zt {

class TCustomForm;
class TShellOverlays;

// The developer console of a running project, as the session needs it.
class IDevConsole {
 public:
  virtual ~IDevConsole() = default;
  virtual void AddLine(const QString& line) = 0;
  virtual void BringToFront() = 0;
};
using TDevConsoleFactory = std::function<std::unique_ptr<IDevConsole>(TCustomForm* host)>;

// The shell's side of opening a project: closes a project still open, refuses tiles without
// identifiers, asks the platform for the member's identity inside the project (retrying once after
// a session check when the platform names an identity error), hands the project to the runner and
// turns the runner's answers into overlays, console lines and status texts. An open that arrives
// before the member profile is known waits for it; at most one open waits.
class TProjectSession : public TComponent {
  ZT_CLASS(TProjectSession, TComponent)
 public:
  TProjectSession(TCustomForm* AHost, TShellOverlays* AOverlays);
  ~TProjectSession() override;

  void Open(const TAppEntry& AEntry);
  bool Opening() const { return FOpening; }
  void BeginHandshake() { FHandshakeDone = false; }
  void CompleteHandshake();
  void Reset();

  bool HasPendingOpen() const { return FHasPendingOpen; }
  IDevConsole* DevConsole() const { return FDevConsole.get(); }
  // Makes the console of a running project; without one the project's log goes nowhere.
  TDevConsoleFactory DevConsoleFactory;

  TNotifyEvent OnOpeningChanged;
  TAppStatusEvent OnStatus;
  TNotifyEvent OnRefreshProjects;

 private:
  void SetOpening(bool AValue);
  void FailOpen(const QString& AName, const QString& AMessage, const QString& ACopyText);
  void RunPendingOpen();
  void FetchProjectUserAndStart(const TAppEntry& AEntry, bool AAllowRetry);
  void UserDataFailed(const TAppEntry& AEntry, bool AAllowRetry, const QString& AMessage);
  void StartProject(const TAppEntry& AEntry, std::int32_t AMemberProfile, const QString& AUserGuid);
  void HandleProjectClosed();
  void StopQuietly();
  IDevConsole* EnsureDevConsole();

  TCustomForm* FHost;
  TShellOverlays* FOverlays;
  bool FOpening = false;
  bool FHandshakeDone = false;
  bool FHasPendingOpen = false;
  TAppEntry FPendingOpenEntry;
  std::unique_ptr<IDevConsole> FDevConsole;
  std::shared_ptr<TProjectSession*> FAlive;
};

// What the platform's user data reply names: the user inside the project and the member profile
// (0 when missing or not a number). Empty guid when the reply is not an array of objects.
struct TProjectUserIdentity {
  QString UserGuid;
  std::int32_t MemberProfile = 0;
};
TProjectUserIdentity ParseProjectUserIdentity(const QString& dataJson);

}  // namespace zt
