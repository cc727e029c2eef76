#include "shell/MainForm.h"

#include "platform/ui/Application.h"
#include "platform/ui/Events.h"
#include "platform/ui/Shapes.h"
#include "runtime/ApiClient.h"
#include "runtime/AppSession.h"
#include "runtime/ProjectRunner.h"
#include "services/NotificationService.h"
#include "services/ScriptNotification.h"
#include "shell/AppsView.h"
#include "shell/AuthShell.h"
#include "shell/BottomNav.h"
#include "shell/DevConsolePanel.h"
#include "shell/JoinProjectDialog.h"
#include "shell/ProjectDialogs.h"
#include "shell/ShellOverlays.h"
#include "shell/ShellProjectSession.h"
#include "shell/UpdateService.h"

namespace zt {

ZT_DEFINE_CLASS(TFrmMain, TForm)

TFrmMain* FrmMain = nullptr;

namespace {
constexpr TAlphaColor kWindowFill = 0xFFF4F7FB;
// The framework's hardware back key; a desktop keyboard never sends it, and Escape is not it.
constexpr std::uint16_t kHardwareBackKey = 137;
const QString kSessionExpiredText = QStringLiteral("Oturum süresi doldu, tekrar giriş yap.");
}  // namespace

TFrmMain::TFrmMain(TComponent* owner) : TForm(owner) {
  FrmMain = this;
  FormCreate();
}

TFrmMain::~TFrmMain() {
  // FormDestroy: nothing of the window may be reached once it goes.
  if (FAuth) FAuth->StopStatusTimer();
  SetApiBusyHook({});
  SetPushTokenProvider({});
  if (ProjectRunner().IsRunning()) ProjectRunner().CloseProject();
  ProjectRunner().OnAfterClose = nullptr;
  if (FrmMain == this) FrmMain = nullptr;
}

void TFrmMain::FormCreate() {
  SetCaption(QStringLiteral("Zentavo"));
  SetClientSize(707, 760);
  SetPosition(TFormPosition::ScreenCenter);
  Fill()->SetKind(TBrushKind::Solid);
  Fill()->SetColor(kWindowFill);
  InstallHooks();
  OnCloseQuery = [this](TObject* sender, bool& canClose) { FormCloseQuery(sender, canClose); };
  SetKeyPreview(true);
  OnKeyDown = [this](TObject* sender, std::uint16_t& key, QChar& keyChar, TShiftState shift) {
    HandleKeyDown(sender, key, keyChar, shift);
  };
  OnResize = [this](TObject* sender) { FormResize(sender); };
  CreateComponents();
  BuildAppShell();
  // A desktop has no cut-outs or home indicator: its safe area is empty.
  HandleSafeAreaChanged({});
  OnActivate = [this](TObject*) { BecameActive(); };
  OnDeactivate = [this](TObject*) { EnteredBackground(); };
  RequestVersionCheck(true);
}

void TFrmMain::InstallHooks() {
  // Hooks hold the window weakly through FrmMain: a notice after the window is gone does nothing.
  SetSessionExpiredHook([] {
    if (FrmMain) FrmMain->HandleSessionExpired();
  });
  SetApiBusyHook([](bool busy) {
    if (FrmMain) FrmMain->HandleServiceBusy(busy);
  });
  SetPushTokenProvider(&PushDeviceToken);
}

void TFrmMain::CreateComponents() {
  FAuth = new TAuthShell(this);
  FAuth->HideCanvas();
  FAuth->OnSignedIn = [this](const QString& email) { HandleSignedIn(email); };

  FOverlays = new TShellOverlays(this);
  FOverlays->OnVisibilityChanged = [this](TObject* sender) { HandleOverlayVisibility(sender); };

  FSession = new TProjectSession(this, FOverlays);
  FSession->DevConsoleFactory = &CreateDevConsole;
  FSession->OnOpeningChanged = [this](TObject* sender) { HandleOpeningChanged(sender); };
  FSession->OnStatus = [this](TObject* sender, const QString& text, bool isError) {
    ShowShellStatus(sender, text, isError);
  };
  FSession->OnRefreshProjects = [this](TObject*) { RefreshProjects(); };

  FJoin = new TJoinProjectDialog(this);
  FJoin->OnVisibilityChanged = [this](TObject* sender) { HandleOverlayVisibility(sender); };
  FJoin->OnPrepareClose = [this](TObject* sender) { HandleJoinPrepareClose(sender); };
  FJoin->OnJoined = [this](TObject* sender, const QString& text) {
    HandleProjectJoined(sender, text);
  };

  FLeave = new TLeaveProjectDialog(this);
  FLeave->OnVisibilityChanged = [this](TObject* sender) { HandleOverlayVisibility(sender); };
  FLeave->OnLeft = [this](TObject* sender, const QString& text) {
    HandleProjectLeft(sender, text);
  };

  FActivation = new TActivationCodeDialog(this);
  FActivation->OnVisibilityChanged = [this](TObject* sender) { HandleOverlayVisibility(sender); };
}

void TFrmMain::FormResize(TObject*) {
  if (FAuth) FAuth->Layout();
}

void TFrmMain::ShowRuntimeError(const QString& AFriendlyMessage, const QString& ATechnicalDetail,
                                const QString& APosition) {
  FOverlays->ShowRuntimeError(AFriendlyMessage, ATechnicalDetail, APosition);
}

void TFrmMain::HandleServiceBusy(bool ABusy) {
  if (ABusy)
    ++FServiceRequestCount;
  else if (FServiceRequestCount > 0)
    --FServiceRequestCount;
  if (FServiceRequestCount == 0) {
    FServiceLoadingSuppressed = false;
    FOverlays->HideServiceLoading();
    return;
  }
  const bool homeShown = FAppRoot && FAppRoot->Visible();
  const bool projectBusy = FOverlays->IsProjectRunning() || FOverlays->IsProjectLoading();
  const bool dialogOpen = FJoin->IsOpen() || FLeave->IsOpen() || FActivation->IsOpen();
  if (homeShown && !FServiceLoadingSuppressed && !projectBusy && !dialogOpen)
    FOverlays->ShowServiceLoading();
}

void TFrmMain::HandleOverlayVisibility(TObject*) {
  if (!FApps) return;
  // The search edit is a native widget that would paint through the overlays.
  const bool covered = FJoin->IsOpen() || FOverlays->IsServiceLoading() ||
                       FOverlays->IsProjectLoading() || FOverlays->IsProjectRunning() ||
                       FLeave->IsOpen() || FActivation->IsOpen();
  FApps->SetSearchEditNativeVisible(!covered);
}

void TFrmMain::HandleOpeningChanged(TObject*) {
  if (FApps) FApps->SetListEnabled(!FSession->Opening());
}

void TFrmMain::HandleJoinPrepareClose(TObject*) {
  // No on-screen keyboard here: nothing was shifted, so only the focus leaves the card.
  if (FAuth) FAuth->FocusRoot();
}

void TFrmMain::HandleSessionExpired() {
  BeginLogout(kSessionExpiredText, true, true);
}

void TFrmMain::BeginLogout(const QString& AText, bool AIsError, bool AHasStatus) {
  if (AHasStatus) {
    FLogoutHasStatus = true;
    FLogoutStatusText = AText;
    FLogoutStatusIsError = AIsError;
  }
  if (FLogoutStarted) return;
  FLogoutStarted = true;
  FOverlays->HideProjectRunning();
  FOverlays->HideProjectLoading();
  TProjectRunner& runner = ProjectRunner();
  if (!runner.IsRunning()) {
    FinishLogout();
    return;
  }
  // The shell's project session must not react to this close; the sign-out finishes once the
  // project has really closed.
  runner.OnClosed = nullptr;
  runner.OnClosing = nullptr;
  runner.OnAfterClose = [] {
    if (FrmMain) FrmMain->FinishLogout();
  };
  runner.CloseProject();
}

void TFrmMain::FinishLogout() {
  if (!FLogoutStarted) return;
  FLogoutStarted = false;
  const bool hasStatus = FLogoutHasStatus;
  const QString text = FLogoutStatusText;
  const bool isError = FLogoutStatusIsError;
  FLogoutHasStatus = false;
  FLogoutStatusText.clear();
  FLogoutStatusIsError = false;
  ProjectRunner().OnAfterClose = nullptr;

  TNotificationService::UnregisterDeviceToken(PushDeviceToken(), {}, {});
  ClearSession();
  FSession->Reset();
  FServiceRequestCount = 0;
  FServiceLoadingSuppressed = false;
  FOverlays->HideServiceLoading();
  FOverlays->HideProjectLoading();
  FOverlays->HideProjectRunning();
  FAppRoot->SetVisible(false);
  ShowSignIn();
  if (hasStatus) ShowShellStatus(this, text, isError);
}

void TFrmMain::ShowSignIn() {
  FAuth->ShowCanvas();
  FAuth->Canvas()->BringToFront();
  FAuth->ShowLogin(this);
  FAuth->Layout();
}

void TFrmMain::ShowShellStatus(TObject* Sender, const QString& AText, bool AIsError) {
  // The sign-in shell's toast lives on its card, which is hidden while the home views are up: a
  // status shown there would never be seen, so the home views show it on their own toast.
  if (FAuth && FAuth->Canvas()->Visible())
    FAuth->ShowStatus(Sender, AText, AIsError);
  else if (FAppRoot && FAppRoot->Visible())
    ShowHomeToast(AText, AIsError);
  else if (FAuth)
    FAuth->ShowStatus(Sender, AText, AIsError);
  if (OnShellStatus) OnShellStatus(Sender, AText, AIsError);
}

void TFrmMain::HandleKeyDown(TObject*, std::uint16_t& Key, QChar& KeyChar, TShiftState Shift) {
  if (UpdateGateVisible()) {
    Key = 0;
    KeyChar = QChar();
    return;
  }
  // Only a sign-in screen on view takes Tab: while the home views cover it, its current view is
  // still the login view, and moving the focus there would send the typing into hidden fields.
  if ((Key == vk::Tab || KeyChar == QChar(u'\t')) && FAuth && FAuth->Canvas()->Visible()) {
    if (FAuth->HandleTab(Shift.Contains(TShiftStateItem::ssShift))) {
      Key = 0;
      KeyChar = QChar();
    }
    return;
  }
  if (Key == kHardwareBackKey) {
    if (FLeave->TryHardwareBack() || FActivation->TryHardwareBack() ||
        (FAuth && FAuth->HandleHardwareBack())) {
      Key = 0;
      KeyChar = QChar();
    }
  }
}

void TFrmMain::FormCloseQuery(TObject*, bool& CanClose) {
  SetApiBusyHook({});
  if (ProjectRunner().IsRunning()) {
    ProjectRunner().CloseProject();
    Application().ProcessMessages();
  }
  CanClose = true;
}

void TFrmMain::HandleSafeAreaChanged(const TRectF& AInsets) {
  const bool same = qFuzzyCompare(AInsets.Left + 1, FSafeAreaInsets.Left + 1) &&
                    qFuzzyCompare(AInsets.Top + 1, FSafeAreaInsets.Top + 1) &&
                    qFuzzyCompare(AInsets.Right + 1, FSafeAreaInsets.Right + 1) &&
                    qFuzzyCompare(AInsets.Bottom + 1, FSafeAreaInsets.Bottom + 1);
  if (same && (!FNav || FNav->BottomInset() == 0) && FAppRoot) return;
  FSafeAreaInsets = AInsets;
  if (FAppRoot) FAppRoot->Margins()->SetRect({AInsets.Left, AInsets.Top, AInsets.Right, 0});
  if (FNav) FNav->SetBottomInset(0);
  if (FAuth) FAuth->ApplySafeArea(AInsets);
}

TDateTime TFrmMain::Now() const {
  return FClock ? FClock() : zt::Now();
}

}  // namespace zt
