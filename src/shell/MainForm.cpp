#include "shell/MainForm.h"

#include "platform/ui/Application.h"
#include "platform/ui/Events.h"
#include "platform/ui/Shapes.h"
#include "runtime/ApiClient.h"
#include "runtime/AppSession.h"
#include "runtime/ProjectRunner.h"
#include "services/NotificationService.h"
#include "services/ScriptNotification.h"
#include "shell/ShellOverlays.h"
#include "shell/ShellProjectSession.h"
#include "shell/UpdateService.h"

namespace zt {

ZT_DEFINE_CLASS(TFrmMain, TForm)

TFrmMain* FrmMain = nullptr;

namespace {
constexpr TAlphaColor kWindowFill = 0xFFF4F7FB;
const QString kSessionExpiredText = QStringLiteral("Oturum süresi doldu, tekrar giriş yap.");
}  // namespace

TFrmMain::TFrmMain(TComponent* owner) : TForm(owner) {
  FrmMain = this;
  FormCreate();
}

TFrmMain::~TFrmMain() {
  SetApiBusyHook({});
  SetPushTokenProvider({});
  if (ProjectRunner().IsRunning()) ProjectRunner().CloseProject();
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

  FOverlays = new TShellOverlays(this);
  FOverlays->OnVisibilityChanged = [this](TObject* sender) { HandleOverlayVisibility(sender); };
  FSession = new TProjectSession(this, FOverlays);
  FSession->OnStatus = [this](TObject* sender, const QString& text, bool isError) {
    ShowShellStatus(sender, text, isError);
  };

  FAppRoot = new TLayout(this);
  FAppRoot->SetParent(this);
  FAppRoot->SetAlign(TAlignLayout::Client);
  FAppRoot->SetVisible(false);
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
  if (homeShown && !FServiceLoadingSuppressed && !projectBusy) FOverlays->ShowServiceLoading();
}

void TFrmMain::HandleOverlayVisibility(TObject*) {
  // The apps view's native search edit is hidden here once the home views exist.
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
  if (hasStatus) ShowShellStatus(this, text, isError);
}

void TFrmMain::ShowShellStatus(TObject* Sender, const QString& AText, bool AIsError) {
  if (OnShellStatus) OnShellStatus(Sender, AText, AIsError);
}

void TFrmMain::HandleKeyDown(TObject*, std::uint16_t& Key, QChar& KeyChar, TShiftState) {
  if (!FUpdateGateVisible) return;
  Key = 0;
  KeyChar = QChar();
}

void TFrmMain::FormCloseQuery(TObject*, bool& CanClose) {
  SetApiBusyHook({});
  if (ProjectRunner().IsRunning()) {
    ProjectRunner().CloseProject();
    Application().ProcessMessages();
  }
  CanClose = true;
}

}  // namespace zt
