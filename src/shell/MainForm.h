#pragma once

#include "platform/rtl/DateTime.h"
#include "platform/ui/Form.h"
#include "platform/ui/Geometry.h"
#include "shell/AppEntry.h"
#include "shell/AppUi.h"

#include <QString>
#include <cstdint>
#include <functional>

namespace zt {

class TActivationCodeDialog;
class TAppsView;
class TAuthShell;
class TBottomNav;
class TJoinProjectDialog;
class TLabel;
class TLayout;
class TLeaveProjectDialog;
class TProfileView;
class TProjectSession;
class TRectangle;
class TTimer;
class TShellOverlays;
struct TUpdateInfo;
enum class TNavItem;

// The program's only window: owner of every shell component (the sign-in shell, the home views,
// the dialogs, the overlays and the shell's project session) and the target of the process-wide
// hooks of the web API client and the session store. It starts with the version check; the
// session starts once the check lets it.
class TFrmMain : public TForm {
  ZT_CLASS(TFrmMain, TForm)
 public:
  explicit TFrmMain(TComponent* owner = nullptr);
  ~TFrmMain() override;

  // Hands the three texts unchanged to the overlays' runtime error card.
  void ShowRuntimeError(const QString& AFriendlyMessage, const QString& ATechnicalDetail,
                        const QString& APosition);

  // The web API client's busy notice: counts requests in flight and shows the small loading card
  // only where it helps (home views up, nothing else covering them).
  void HandleServiceBusy(bool ABusy);
  int ServiceRequestCount() const { return FServiceRequestCount; }
  void HandleSessionExpired();
  // Signs out once the runner has really closed its project; a second request meanwhile only
  // replaces the status shown afterwards.
  void BeginLogout(const QString& AText, bool AIsError, bool AHasStatus);
  void FinishLogout();
  bool LogoutStarted() const { return FLogoutStarted; }
  void ShowShellStatus(TObject* Sender, const QString& AText, bool AIsError);

  // Start-up.
  void RequestVersionCheck(bool AStartup);
  void StartSession();
  void ShowUpdateGate(const QString& ATitle, const QString& AMessage, const QString& AStoreUrl);
  bool UpdateGateVisible() const;
  // The re-check rule's two halves (the window's deactivate and activate, or the application
  // going to the background and coming back).
  void EnteredBackground();
  void BecameActive();

  // Signed-in home flow.
  void HandleSignedIn(const QString& AEmail);
  void RefreshProjects();
  void ShowApps(TObject* Sender);
  void ShowProfile();
  void HandleNavigate(TObject* Sender, TNavItem AItem);
  void DeleteAccount();

  // Safe-area insets (left, top, right, bottom); a desktop reports zero once.
  void HandleSafeAreaChanged(const TRectF& AInsets);

  TShellOverlays* Overlays() const { return FOverlays; }
  TProjectSession* Session() const { return FSession; }
  TLayout* AppRoot() const { return FAppRoot; }
  TAuthShell* Auth() const { return FAuth; }
  TAppsView* Apps() const { return FApps; }
  TProfileView* Profile() const { return FProfile; }
  TBottomNav* Nav() const { return FNav; }
  TJoinProjectDialog* JoinDialog() const { return FJoin; }
  TLeaveProjectDialog* LeaveDialog() const { return FLeave; }
  TActivationCodeDialog* ActivationDialog() const { return FActivation; }
  TLayout* UpdateGate() const { return FUpdateGate; }
  TLabel* UpdateTitle() const { return FUpdateTitle; }
  // The status toast over the home views (the sign-in screen has its own).
  TRectangle* HomeToast() const { return FHomeToast; }
  TLabel* HomeToastLabel() const { return FHomeToastLabel; }
  TLabel* UpdateDetail() const { return FUpdateDetail; }
  TLabel* UpdateRecheck() const { return FUpdateRecheck; }
  const QString& UpdateStoreUrl() const { return FUpdateStoreUrl; }
  const QString& UserEmail() const { return FUserEmail; }
  bool SessionStarted() const { return FSessionStarted; }
  bool VersionCheckRunning() const { return FVersionCheckRunning; }

  // Tests: the clock of the re-check rule, and a listener for every status the shell shows.
  void SetClockForTesting(std::function<TDateTime()> clock) { FClock = std::move(clock); }
  TAppStatusEvent OnShellStatus;

 private:
  void FormCreate();
  void InstallHooks();
  void CreateComponents();
  void HandleKeyDown(TObject* Sender, std::uint16_t& Key, QChar& KeyChar, TShiftState Shift);
  void FormCloseQuery(TObject* Sender, bool& CanClose);
  void FormResize(TObject* Sender);
  void HandleOverlayVisibility(TObject* Sender);
  void HandleOpeningChanged(TObject* Sender);
  void HandleJoinPrepareClose(TObject* Sender);
  void HandleProjectJoined(TObject* Sender, const QString& AMessage);
  void HandleProjectLeft(TObject* Sender, const QString& AMessage);
  void BuildAppShell();
  void BuildUpdateGate();
  void RecheckUpdateClick(TObject* Sender);
  void UpdateButtonClick(TObject* Sender);
  void ShowSignIn();
  // LoadSession, with a session file that cannot be read taken as no saved session.
  bool RestoreSavedSession();
  void ShowHomeToast(const QString& AText, bool AIsError);
  TDateTime Now() const;

  TAuthShell* FAuth = nullptr;
  TShellOverlays* FOverlays = nullptr;
  TProjectSession* FSession = nullptr;
  TJoinProjectDialog* FJoin = nullptr;
  TLeaveProjectDialog* FLeave = nullptr;
  TActivationCodeDialog* FActivation = nullptr;
  TLayout* FAppRoot = nullptr;
  TAppsView* FApps = nullptr;
  TProfileView* FProfile = nullptr;
  TBottomNav* FNav = nullptr;
  TRectangle* FHomeToast = nullptr;
  TLabel* FHomeToastLabel = nullptr;
  TTimer* FHomeToastTimer = nullptr;
  QString FUserEmail;
  TRectF FSafeAreaInsets;
  int FServiceRequestCount = 0;
  bool FServiceLoadingSuppressed = false;
  bool FLogoutStarted = false;
  bool FLogoutHasStatus = false;
  bool FLogoutStatusIsError = false;
  QString FLogoutStatusText;

  TLayout* FUpdateGate = nullptr;
  TLabel* FUpdateTitle = nullptr;
  TLabel* FUpdateDetail = nullptr;
  TLabel* FUpdateRecheck = nullptr;
  QString FUpdateStoreUrl;
  bool FVersionCheckRunning = false;
  bool FSessionStarted = false;
  bool FSawBackground = false;
  TDateTime FEnteredBackgroundAt = 0;
  std::function<TDateTime()> FClock;
};

// The main window while it exists; the exception handler and the hooks read it.
extern TFrmMain* FrmMain;

// Queued work checks this first: the window still exists and is still the program's main window.
inline bool IsStillMainWindow(TFrmMain* window) {
  return IsLiveObject(window) && FrmMain == window;
}

}  // namespace zt
