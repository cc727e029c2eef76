// The start of the main window: the version gate and the session start, and the re-check after a
// long time in the background.
#include "platform/ui/Shapes.h"
#include "platform/ui/StdCtrls.h"
#include "runtime/AppSession.h"
#include "runtime/CrashReporter.h"
#include "shell/AppIcons.h"
#include "shell/AppsView.h"
#include "shell/AuthService.h"
#include "shell/AuthShell.h"
#include "shell/MainForm.h"
#include "shell/UpdateService.h"

#include <QDebug>

namespace zt {

namespace {

constexpr TAlphaColor kGateFill = 0xFFF4F7FB;
constexpr TAlphaColor kInfoFill = 0xFFEFF6FF;
constexpr TAlphaColor kInfoBorder = 0xFFCFE0FF;
constexpr int kIconSparkle = 17;
constexpr int kIconRefresh = 18;
// Shared by BuildUpdateGate and RecheckUpdateClick, which swaps the label to a progress text and
// puts this one back when the reply arrives.
const QString kRecheckText = QStringLiteral("Tekrar Kontrol Et");

// A result that reaches a window which has gone since the check started is dropped.

TRectangle* GateRect(TComponent* owner, TFmxObject* parent, const TRectF& bounds, TAlphaColor fill,
                     float radius) {
  // The rectangle gets a solid fill and no outline; a caller that wants a border turns the stroke
  // back on, as the info box in BuildUpdateGate does.
  auto* rect = new TRectangle(owner);
  rect->SetParent(parent);
  rect->SetBounds(bounds.Left, bounds.Top, bounds.Width(), bounds.Height());
  rect->Fill()->SetKind(TBrushKind::Solid);
  rect->Fill()->SetColor(fill);
  rect->Stroke()->SetKind(TBrushKind::None);
  rect->SetXRadius(radius);
  rect->SetYRadius(radius);
  return rect;
}

}  // namespace

// Starts a version check unless one is running or the gate is already visible.
// FVersionCheckRunning is shared with RecheckUpdateClick, so these two never have two checks in
// flight. At startup the session waits for the reply: a required update shows the gate instead,
// and RecheckUpdateClick starts the session once the requirement is gone. With AStartup false, a
// reply that requires no update leaves the screen as it is.
void TFrmMain::RequestVersionCheck(bool AStartup) {
  if (FVersionCheckRunning || UpdateGateVisible()) return;
  // Set before the call, so that even a reply delivered at once would leave the flag cleared.
  FVersionCheckRunning = true;
  TFrmMain* self = this;
  CheckForUpdate([self, AStartup](const TUpdateInfo& info) {
    // The lambda holds a bare pointer, so this test must come before any member is touched; the
    // flag of a window that is gone is left alone.
    if (!IsStillMainWindow(self)) return;
    self->FVersionCheckRunning = false;
    if (info.UpdateRequired)
      self->ShowUpdateGate(info.Title, info.Message, info.StoreUrl);
    else if (AStartup)
      self->StartSession();
  });
}

bool TFrmMain::UpdateGateVisible() const {
  return FUpdateGate && FUpdateGate->Visible();
}

void TFrmMain::ShowUpdateGate(const QString& ATitle, const QString& AMessage,
                              const QString& AStoreUrl) {
  // The gate is built on first need and then kept; later calls only replace its texts and link.
  if (!FUpdateGate) BuildUpdateGate();
  // UpdateButtonClick opens this stored result of SafeStoreUrl, not the address as it came in the
  // reply.
  FUpdateStoreUrl = SafeStoreUrl(AStoreUrl);
  FUpdateTitle->SetText(ATitle);
  FUpdateDetail->SetText(AMessage);
  FUpdateGate->SetVisible(true);
  FUpdateGate->BringToFront();
}

// Builds the gate hidden; ShowUpdateGate fills in the title and detail and reveals it. Every
// control is owned by the form, so nothing here is deleted by hand.
void TFrmMain::BuildUpdateGate() {
  FUpdateGate = new TLayout(this);
  FUpdateGate->SetParent(this);
  FUpdateGate->SetAlign(TAlignLayout::Contents);
  // The gate and its backdrop take hits themselves, so clicks beside the content do not reach the
  // views underneath.
  FUpdateGate->SetHitTest(true);
  FUpdateGate->SetVisible(false);
  // The bounds can stay empty because the Contents alignment on the next line stretches the
  // backdrop over the gate.
  TRectangle* back = GateRect(this, FUpdateGate, {}, kGateFill, 0);
  back->SetAlign(TAlignLayout::Contents);
  back->SetHitTest(true);

  auto* content = new TLayout(this);
  content->SetParent(FUpdateGate);
  content->SetAlign(TAlignLayout::Center);
  content->SetSize(340, 500);
  content->SetHitTest(true);

  // A radius of 52 is half of 104, which makes the square a circle. The badge below is a circle in
  // the same way, 14 being half of 28, and overlaps the disc's lower right edge.
  TRectangle* disc =
      GateRect(this, content, TRectF::FromBounds(118, 0, 104, 104), AppColors::White, 52);
  disc->SetClipChildren(true);
  CreateLogoImage(this, disc, TRectF{8, 30, 96, 74});
  TRectangle* badge =
      GateRect(this, content, TRectF::FromBounds(200, 78, 28, 28), AppColors::Primary, 14);
  CreateIconPath(this, badge, kIconRefresh, TRectF{6, 6, 22, 22}, AppColors::White, 1.6f);

  FUpdateTitle = CreateTextLabel(this, content, QString(), TRectF{0, 124, 340, 188}, 22,
                                 AppColors::Ink, true, TTextAlign::Center);
  FUpdateTitle->SetWordWrap(true);
  FUpdateDetail = CreateTextLabel(this, content, QString(), TRectF{8, 196, 332, 252}, 15,
                                  AppColors::Muted, false, TTextAlign::Center);
  FUpdateDetail->SetWordWrap(true);

  TRectangle* info = GateRect(this, content, TRectF::FromBounds(0, 268, 340, 96), kInfoFill, 16);
  info->Stroke()->SetKind(TBrushKind::Solid);
  info->Stroke()->SetColor(kInfoBorder);
  CreateIconPath(this, info, kIconSparkle, TRectF{16, 36, 38, 58}, AppColors::Primary, 1.6f);
  CreateTextLabel(this, info,
                  QStringLiteral("En iyi deneyim ve yeni özellikler için uygulamayı en son "
                                 "sürüme güncelleyin."),
                  TRectF{50, 14, 324, 82}, 13.5f, AppColors::Ink, false, TTextAlign::Leading)
      ->SetWordWrap(true);

  TRectangle* button =
      CreatePrimaryButton(this, content, QStringLiteral("Güncelle"), TRectF{0, 384, 340, 438},
                          TNotifyEvent::Bind<&TFrmMain::UpdateButtonClick>(this));
  // The button is 438 - 384 = 54 high, so a radius of 27 gives fully round ends.
  button->SetXRadius(27);
  button->SetYRadius(27);

  FUpdateRecheck = CreateTextLabel(this, content, kRecheckText, TRectF{0, 452, 340, 484}, 14,
                                   AppColors::Muted, false, TTextAlign::Center);
  // The label serves as a link, so hit testing is turned on for its OnClick to fire.
  FUpdateRecheck->SetHitTest(true);
  FUpdateRecheck->SetCursor(crHandPoint);
  FUpdateRecheck->OnClick = TNotifyEvent::Bind<&TFrmMain::RecheckUpdateClick>(this);
}

void TFrmMain::UpdateButtonClick(TObject*) {
  OpenHttpsUrl(FUpdateStoreUrl);
}

// Repeats the check from the visible gate. RequestVersionCheck cannot serve here, because it
// returns early while the gate is shown.
void TFrmMain::RecheckUpdateClick(TObject*) {
  if (FVersionCheckRunning) return;
  FVersionCheckRunning = true;
  FUpdateRecheck->SetText(QStringLiteral("Kontrol ediliyor..."));
  TFrmMain* self = this;
  CheckForUpdate([self](const TUpdateInfo& info) {
    if (!IsStillMainWindow(self)) return;
    self->FVersionCheckRunning = false;
    self->FUpdateRecheck->SetText(kRecheckText);
    if (info.UpdateRequired) {
      // The update is still required; the gate is refreshed because the reply may carry new texts
      // or another link.
      self->ShowUpdateGate(info.Title, info.Message, info.StoreUrl);
      return;
    }
    self->FUpdateGate->SetVisible(false);
    // If the gate appeared at startup, the session has not begun and starts now. If it came up
    // over a running session, hiding it is enough.
    if (!self->FSessionStarted) self->StartSession();
  });
}

// Turns an exception from LoadSession into false, so StartSession takes the sign-in path.
bool TFrmMain::RestoreSavedSession() {
  try {
    return LoadSession();
  } catch (const std::exception& failure) {
    // A session file that cannot be opened (a folder in its place, a file left by another user)
    // used to stop the start here and leave a blank window at every start; it counts as none.
    qWarning().noquote() << "The saved sign-in cannot be read; the sign-in screen is shown:"
                         << failure.what();
    return false;
  }
}

void TFrmMain::StartSession() {
  if (FSessionStarted) return;
  // Set before any work, so that a later version reply cannot start the session a second time.
  FSessionStarted = true;
  if (RestoreSavedSession()) {
    FUserEmail = SessionEmail();
    // The apps appear from the saved sign-in at once, without waiting for the EnsureAppUser reply
    // below.
    ShowApps(nullptr);
    TFrmMain* self = this;
    TAuthService::EnsureAppUser(
        [self] {
          // The e-mail is read again when the reply arrives, not taken from the value stored
          // above.
          if (IsStillMainWindow(self)) self->HandleSignedIn(SessionEmail());
        },
        [self](const QString& text) {
          if (!IsStillMainWindow(self)) return;
          // The home views stay underneath; the sign-in screen covers them.
          self->FAuth->ShowCanvas();
          self->FAuth->Canvas()->BringToFront();
          self->FAuth->ShowLogin(self);
          self->FAuth->Layout();
          // A blank failure text brings up the sign-in screen without a status message.
          if (!text.trimmed().isEmpty()) self->ShowShellStatus(self, text, true);
        });
  } else {
    ShowSignIn();
  }
  TCrashReporter::FlushPending();
  FAuth->Layout();
}

void TFrmMain::EnteredBackground() {
  // The time is overwritten at each switch to the background, so BecameActive measures only the
  // latest stay.
  FSawBackground = true;
  FEnteredBackgroundAt = Now();
}

void TFrmMain::BecameActive() {
  if (!FSawBackground || UpdateGateVisible()) return;
  // One hour, in fractional days.
  if (Now() - FEnteredBackgroundAt < 1.0 / 24.0) return;
  FSawBackground = false;
  RequestVersionCheck(false);
}

}  // namespace zt
