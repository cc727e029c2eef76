/*
 * Builds the code entry screen and runs its two requests, verifying a code and sending a new one.
 * A one-second timer counts FSecondsLeft down to 0, which opens the resend link, while FResending
 * and FVerifying hold back a second request of the same kind until the first is answered. The
 * address is kept only in the e-mail label, from which both requests read it, so SetEmail has to
 * come before them. Replies may arrive after the view is gone, so each callback checks that it is
 * still alive before touching it.
 */
#include "shell/VerificationView.h"

#include "platform/rtl/TObject.h"
#include "platform/ui/StdCtrls.h"
#include "platform/ui/Timer.h"
#include "shell/AppIcons.h"
#include "shell/AuthService.h"
#include "shell/ViewParts.h"

namespace zt {

ZT_DEFINE_CLASS(TVerificationView, TAppView)

namespace {

constexpr int kEnvelopeIcon = 3;

}  // namespace

TVerificationView::TVerificationView(TComponent* owner) : TAppView(owner) {
  // The labels must exist before UpdateResendLabel writes to one of them at the end of the
  // constructor.
  Build();
  FTimer = new TTimer(this);
  FTimer->SetInterval(1000);
  FTimer->SetOnTimer(TNotifyEvent::Bind<&TVerificationView::TimerTick>(this));
  FSecondsLeft = kResendSeconds;
  FTimer->SetEnabled(true);
  UpdateResendLabel();
}

void TVerificationView::Build() {
  const float w = Width();
  CreateIconBadge(this, this, w, kEnvelopeIcon);
  CreateTextLabel(this, this, QStringLiteral("E-postanı doğrula"), TRectF::FromBounds(0, 68, w, 32),
                  21, AppColors::Ink, true, TTextAlign::Center);
  TLabel* hint = CreateTextLabel(
      this, this,
      QStringLiteral("Hesabını etkinleştirmek için gönderdiğimiz 5 karakterli kodu gir."),
      TRectF::FromBounds(0, 102, w, 42), 12, AppColors::Muted, false, TTextAlign::Center);
  hint->SetWordWrap(true);
  FEmailLabel = CreateTextLabel(this, this, QString(), TRectF::FromBounds(0, 148, w, 28), 12,
                                AppColors::Primary, true, TTextAlign::Center);
  FCodeRow = new TVerificationCodeRow(this);
  FCodeRow->Build(this, this, TRectF::FromBounds(0, 190, w, 54));
  FVerifyButton = CreatePrimaryButton(this, this, QStringLiteral("Kodu Doğrula"),
                                      TRectF::FromBounds(0, 266, w, 52),
                                      TNotifyEvent::Bind<&TVerificationView::VerifyClick>(this));
  FResendLabel = CreateLinkLabel(this, this, QString(), TRectF::FromBounds(0, 330, w, 30), 12,
                                 AppColors::Muted, true, TTextAlign::Center,
                                 TNotifyEvent::Bind<&TVerificationView::ResendClick>(this));
  FOtherEmailLink = CreateLinkLabel(
      this, this, QStringLiteral("Farklı e-posta adresi kullan"), TRectF::FromBounds(0, 414, w, 30),
      12, AppColors::Primary, true, TTextAlign::Center,
      TNotifyEvent::Bind<&TVerificationView::UseOtherEmailClick>(this));
}

// Prepares the screen for another round with an empty code and a full countdown. The e-mail label
// keeps its text; SetEmail changes it.
void TVerificationView::ResetState() {
  FCodeRow->Clear();
  FResending = false;
  FVerifying = false;
  RestartCountdown();
}

void TVerificationView::RestartCountdown() {
  FSecondsLeft = kResendSeconds;
  // The timer has to be switched on again because TimerTick stops it at zero.
  FTimer->SetEnabled(true);
  UpdateResendLabel();
}

void TVerificationView::SetEmail(const QString& email) {
  FEmailLabel->SetText(email);
}

void TVerificationView::FocusCode() {
  FCodeRow->FocusInput();
}

// At 60 the text ends in "(60 sn)" in the muted colour; at 0 the count disappears and the link
// turns to the primary colour. This is appearance only: ResendClick checks the countdown itself.
void TVerificationView::UpdateResendLabel() {
  if (FSecondsLeft < 1) {
    FResendLabel->SetText(QStringLiteral("Yeni kod gönder"));
    FResendLabel->SetColor(AppColors::Primary);
  } else {
    FResendLabel->SetText(QStringLiteral("Yeni kod gönder (%1 sn)").arg(FSecondsLeft));
    FResendLabel->SetColor(AppColors::Muted);
  }
}

void TVerificationView::TimerTick(TObject*) {
  // The step from 1 to 0 stops the timer and opens the link in the same tick. The test keeps the
  // count from going below zero.
  if (FSecondsLeft > 0) --FSecondsLeft;
  if (FSecondsLeft == 0) FTimer->SetEnabled(false);
  UpdateResendLabel();
}

void TVerificationView::ResendClick(TObject*) {
  // The label stays clickable during the countdown, so early and repeated clicks are turned away
  // here.
  if (FSecondsLeft > 0 || FResending) return;
  FResending = true;
  TVerificationView* self = this;
  TAuthService::ResendActivationCode(
      FEmailLabel->Text().trimmed(),
      [self](const QString&) {
        if (!IsLiveObject(self)) return;
        self->FResending = false;
        // Only a successful resend starts a new wait. After a failure the count is left alone, so
        // the user can try again at once.
        self->RestartCountdown();
        self->ReportStatus(QStringLiteral("Doğrulama kodu yeniden gönderildi."), false);
      },
      [self](const QString& message) {
        if (!IsLiveObject(self)) return;
        self->FResending = false;
        self->ReportStatus(message, true);
      });
}

void TVerificationView::VerifyClick(TObject*) {
  if (FVerifying) return;
  const QString code = FCodeRow->EnteredCode();
  // A code that is too short is rejected without a request, and the cursor goes back to the input.
  if (code.size() < TVerificationCodeRow::kLength) {
    FCodeRow->SetError(true);
    ReportStatus(QStringLiteral("Lütfen 5 karakterli doğrulama kodunu girin."), true);
    FCodeRow->FocusInput();
    return;
  }
  FVerifying = true;
  TVerificationView* self = this;
  TAuthService::VerifyActivationCode(
      FEmailLabel->Text().trimmed(), code,
      [self](const QString&) {
        if (!IsLiveObject(self)) return;
        self->FVerifying = false;
        // Once the address is verified, no new code needs to be offered.
        self->FTimer->SetEnabled(false);
        self->ReportStatus(QStringLiteral("E-posta adresin doğrulandı."), false);
        // The handler is called last, after the view has finished its own changes.
        if (self->OnVerified) self->OnVerified(self);
      },
      [self](const QString& message) {
        if (!IsLiveObject(self)) return;
        self->FVerifying = false;
        // Marks the entered code as wrong but does not clear it, so it can be corrected. With
        // FVerifying reset, the button works again.
        self->FCodeRow->SetError(true);
        self->ReportStatus(message, true);
      });
}

void TVerificationView::UseOtherEmailClick(TObject*) {
  // The countdown stays stopped after leaving until ResetState starts it again.
  FTimer->SetEnabled(false);
  if (OnBack) OnBack(this);
}

}  // namespace zt
