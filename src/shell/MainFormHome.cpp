// The signed-in home of the main window: the project list, the profile and the bottom bar, what
// happens after a sign-in, the navigation, and the results of the project dialogs.
#include "platform/ui/Dialogs.h"
#include "platform/ui/Shapes.h"
#include "platform/ui/StdCtrls.h"
#include "platform/ui/Timer.h"
#include "runtime/AppSession.h"
#include "runtime/CrashReporter.h"
#include "shell/AppsView.h"
#include "shell/AuthShell.h"
#include "shell/BottomNav.h"
#include "shell/JoinProjectDialog.h"
#include "shell/MainForm.h"
#include "shell/MemberService.h"
#include "shell/ProfileView.h"
#include "shell/ProjectDialogs.h"
#include "shell/ProjectService.h"
#include "shell/ShellOverlays.h"
#include "shell/ShellProjectSession.h"
#include "shell/UpdateService.h"

#include <algorithm>

namespace zt {

namespace {

constexpr double kFadeSeconds = 0.18;
// Counted from the moment the toast appears, so the 0.18 s fade-in is part of the four seconds.
constexpr int kToastShowMs = 4000;
constexpr TAlphaColor kToastSuccessFill = 0xFFE5F7EF;
constexpr TAlphaColor kToastSuccessText = 0xFF1FAA6D;
constexpr TAlphaColor kToastErrorFill = 0xFFFFECE9;
constexpr TAlphaColor kToastErrorText = 0xFFDD5745;

}  // namespace

// Builds the home views once, hidden; ShowApps reveals them after a sign-in. The window owns each
// control, while FAppRoot is the visual parent, so hiding that one layout at sign-out takes the
// views, the bar and the toast with it.
void TFrmMain::BuildAppShell() {
  FAppRoot = new TLayout(this);
  FAppRoot->SetParent(this);
  FAppRoot->SetAlign(TAlignLayout::Client);
  // The bottom margin stays 0 whatever the insets say, as in HandleSafeAreaChanged, so the bar
  // reaches the lower edge.
  FAppRoot->Margins()->SetRect(
      {FSafeAreaInsets.Left, FSafeAreaInsets.Top, FSafeAreaInsets.Right, 0});
  FAppRoot->SetVisible(false);

  FApps = new TAppsView(this);
  FApps->SetParent(FAppRoot);
  FApps->OnProfile = [this](TObject*) { ShowProfile(); };
  FApps->OnOpenProject = [this](const TAppEntry& entry) { FSession->Open(entry); };
  FApps->OnLeaveProject = [this](const TAppEntry& entry) { FLeave->Show(entry); };
  FApps->OnActivationCode = [this](const TAppEntry& entry) { FActivation->Show(entry); };
  FApps->OnRefresh = [this](TObject*) { RefreshProjects(); };
  // Keeps HandleServiceBusy from showing the loading card for this request; the flag falls back
  // once no request is in flight or the list is refreshed.
  FApps->OnQuietRequest = [this](TObject*) { FServiceLoadingSuppressed = true; };
  FApps->OnStatus = [this](TObject* sender, const QString& text, bool isError) {
    ShowShellStatus(sender, text, isError);
  };

  FProfile = new TProfileView(this);
  FProfile->SetParent(FAppRoot);
  FProfile->SetVisible(false);
  // A sign-out the user asked for carries no status, so the sign-in screen opens without a
  // message.
  FProfile->OnLogout = [this](TObject*) { BeginLogout(QString(), false, false); };
  FProfile->OnDeleteAccount = [this](TObject*) { DeleteAccount(); };

  FNav = new TBottomNav(this);
  FNav->SetParent(FAppRoot);
  FNav->OnNavigate = [this](TObject* sender, TNavItem item) { HandleNavigate(sender, item); };
  FNav->BringToFront();

  FHomeToast = new TRectangle(this);
  FHomeToast->SetParent(FAppRoot);
  FHomeToast->Stroke()->SetKind(TBrushKind::None);
  FHomeToast->SetXRadius(11);
  FHomeToast->SetYRadius(11);
  // Touches go through the toast to whatever lies beneath it.
  FHomeToast->SetHitTest(false);
  FHomeToast->SetVisible(false);
  FHomeToastLabel = CreateTextLabel(this, FHomeToast, QString(), {}, 13, kToastErrorText, true,
                                    TTextAlign::Center);
  FHomeToastLabel->SetAlign(TAlignLayout::Client);
  FHomeToastLabel->Margins()->SetRect({12, 0, 12, 0});
  FHomeToastTimer = new TTimer(this);
  FHomeToastTimer->SetEnabled(false);
  FHomeToastTimer->SetInterval(kToastShowMs);
  // The timer would repeat, so the first tick switches it off.
  FHomeToastTimer->SetOnTimer([this](TObject*) {
    FHomeToastTimer->SetEnabled(false);
    FHomeToast->SetVisible(false);
  });
}

void TFrmMain::ShowHomeToast(const QString& AText, bool AIsError) {
  FHomeToast->Fill()->SetKind(TBrushKind::Solid);
  FHomeToast->Fill()->SetColor(AIsError ? kToastErrorFill : kToastSuccessFill);
  FHomeToastLabel->SetColor(AIsError ? kToastErrorText : kToastSuccessText);
  FHomeToastLabel->SetText(AText);
  // Above the bottom bar, as wide as the window allows.
  const float width = std::min(420.f, FAppRoot->Width() - 48);
  // Centred, 42 high and 20 above the bar. A root 360 wide gives a toast of 312 at x = 24; one 707
  // wide reaches the cap of 420 and starts at 143.5.
  FHomeToast->SetBounds((FAppRoot->Width() - width) / 2,
                        FAppRoot->Height() - TBottomNav::kBarHeight - 20 - 42, width, 42);
  FHomeToast->SetVisible(true);
  FHomeToast->BringToFront();
  FadeIn(FHomeToast, kFadeSeconds);
  // Off and on again restarts the interval, so a toast that replaces another gets its full time.
  FHomeToastTimer->SetEnabled(false);
  FHomeToastTimer->SetEnabled(true);
}

void TFrmMain::HandleSignedIn(const QString& AEmail) {
  FUserEmail = AEmail;
  FProfile->SetEmail(FUserEmail);
  RegisterPushNotifications();
  TCrashReporter::FlushPending();
  // Opened before the profile request, because both of its replies close the handshake.
  FSession->BeginHandshake();
  TFrmMain* self = this;
  // The profile and the project list are two requests in flight together; either may come first.
  TMemberService::GetProfile(
      [self](const TMemberProfile& p) {
        // An answer after sign-out belongs to nobody.
        if (!IsStillMainWindow(self) || !HasSession()) return;
        self->FProfile->SetProfile(p.DisplayName, p.UserName, p.Name, p.Surname,
                                   p.MemberProjectGuid, p.MemberStatus, p.MemberPoint,
                                   p.MemberBiography, p.MemberWebsite);
        // The member is stored in the session before the handshake completes, so whatever follows
        // completion can already read it.
        SetSessionMember(p.MemberProjectGuid, p.DisplayName);
        self->FSession->CompleteHandshake();
      },
      [self](const QString&) {
        // A failed profile request completes the handshake too, otherwise it would stay open; the
        // profile view keeps what it showed.
        if (IsStillMainWindow(self) && HasSession()) self->FSession->CompleteHandshake();
      });
  RefreshProjects();
  // A null sender is not the bar, so the home opens on the full application list with its tab
  // selected.
  ShowApps(nullptr);
}

void TFrmMain::RefreshProjects() {
  // Lets the loading card appear for this request, even if a quiet one had suppressed it.
  FServiceLoadingSuppressed = false;
  TFrmMain* self = this;
  TProjectService::GetMemberProjects(
      [self](const std::vector<TMemberProject>& projects) {
        if (!IsStillMainWindow(self)) return;
        // Set before hiding the card, because other requests may still run. With the profile and
        // the list in flight the count is 2; when it drops to 1, HandleServiceBusy would otherwise
        // bring the card back. It clears the flag itself at 0.
        self->FServiceLoadingSuppressed = true;
        self->FOverlays->HideServiceLoading();
        self->FApps->SetProjects(projects);
        self->FApps->SetRefreshEnabled(true);
      },
      [self](const QString& text) {
        if (!IsStillMainWindow(self)) return;
        self->FServiceLoadingSuppressed = true;
        self->FOverlays->HideServiceLoading();
        // Given back on failure as well, so the user can try again; the projects already listed
        // stay as they are.
        self->FApps->SetRefreshEnabled(true);
        // A list refused because the session ended has already signed out with its own text.
        if (HasSession()) self->ShowShellStatus(self, text, true);
      });
}

// When the bar is the sender, HandleNavigate has already picked the list, for example the
// favourites, and it must survive. Any other sender resets both the bar and the list to the
// applications.
void TFrmMain::ShowApps(TObject* Sender) {
  if (FNav && Sender != FNav) {
    FNav->SetActiveItem(TNavItem::niApps);
    FApps->ShowApplications();
  }
  // ShowShellStatus looks at this canvas first, so from here on statuses go to the home toast.
  FAuth->HideCanvas();
  FAppRoot->SetVisible(true);
  FProfile->SetVisible(false);
  FApps->SetUser(FUserEmail);
  FApps->SetVisible(true);
  FApps->BringToFront();
  // Raised after the view, which has just been put in front and would otherwise cover the bar.
  FNav->BringToFront();
  FApps->RefreshLayout();
  FadeIn(FApps, kFadeSeconds);
}

// Neither hides the sign-in canvas nor shows FAppRoot, so it relies on the home views already
// being up.
void TFrmMain::ShowProfile() {
  FNav->SetActiveItem(TNavItem::niProfile);
  FProfile->SetEmail(FUserEmail);
  FApps->SetVisible(false);
  FProfile->SetVisible(true);
  FProfile->BringToFront();
  FNav->BringToFront();
  FProfile->RefreshLayout();
  FadeIn(FProfile, kFadeSeconds);
}

void TFrmMain::HandleNavigate(TObject* Sender, TNavItem AItem) {
  switch (AItem) {
    case TNavItem::niApps:
      FApps->ShowApplications();
      ShowApps(Sender);
      break;
    case TNavItem::niFavorites:
      FApps->ShowFavorites();
      ShowApps(Sender);
      break;
    case TNavItem::niAdd:
      // The dialog opens over the current view, which stays as it is underneath.
      FJoin->Show();
      break;
    case TNavItem::niRecent:
      FApps->ShowRecent();
      ShowApps(Sender);
      break;
    case TNavItem::niProfile:
      ShowProfile();
      break;
  }
}

void TFrmMain::HandleProjectJoined(TObject*, const QString& AMessage) {
  // The list is fetched anew instead of being edited in place, so it shows what the service now
  // returns.
  RefreshProjects();
  ShowShellStatus(this, AMessage, false);
}

void TFrmMain::HandleProjectLeft(TObject*, const QString& AMessage) {
  RefreshProjects();
  ShowShellStatus(this, AMessage, false);
}

void TFrmMain::DeleteAccount() {
  const int answer = MessageDlg(
      QStringLiteral("Hesabınız, profil bilgileriniz ve erişimleriniz kalıcı olarak silinecek. Bu "
                     "işlem geri alınamaz. Devam edilsin mi?"),
      TMsgDlgType::mtWarning, TMsgDlgButtons{TMsgDlgBtn::mbYes, TMsgDlgBtn::mbNo});
  // Any answer but Yes, including a dismissed dialog, leaves the account alone.
  if (answer != mrYes) return;
  TFrmMain* self = this;
  TMemberService::DeleteAccount(
      [self](const QString& text) {
        // The text travels with the sign-out and is shown by FinishLogout on the sign-in screen,
        // since the home toast is hidden by then.
        if (IsStillMainWindow(self)) self->BeginLogout(text, false, true);
      },
      [self](const QString& text) {
        // The account still exists after a failure, so the session goes on and only the message
        // appears.
        if (IsStillMainWindow(self)) self->ShowShellStatus(self, text, true);
      });
}

}  // namespace zt
