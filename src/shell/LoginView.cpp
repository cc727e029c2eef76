/*
 * Lays out the sign-in form and runs its sign-in attempts. A tap on the button, Return in either
 * field and SignIn all meet in LoginClick, which checks the two fields and hands them to
 * TAuthService::Login. The reply arrives later through a callback and ends in LoginSucceeded or
 * LoginFailed, which release the button and report the outcome as a status. The button's enabled
 * state doubles as the record of a running attempt, so each way out of an attempt has to pass
 * through SetBusy(false).
 */
#include "shell/LoginView.h"

#include "platform/ui/StdCtrls.h"
#include "runtime/AppSession.h"
#include "shell/AppIcons.h"
#include "shell/AppValidation.h"
#include "shell/AuthService.h"
#include "shell/ViewParts.h"

#include <QDebug>

namespace zt {

ZT_DEFINE_CLASS(TLoginView, TAppView)

namespace {

// The design width that Build derives its row widths and the split of the bottom row from.
constexpr float kWidth = 304;

}  // namespace

TLoginView::TLoginView(TComponent* owner) : TAppView(owner) {
  // 626 - 80 gives a height of 546; the lowest row built below ends at 354 + 22 = 376.
  SetHeight(CardHeight() - 80);
  Build();
}

void TLoginView::Build() {
  constexpr float w = kWidth;
  CreateTextLabel(this, this, QStringLiteral("Tekrar hoş geldin"), TRectF::FromBounds(0, 0, w, 32),
                  20, AppColors::Ink, true, TTextAlign::Leading);
  TLabel* subtitle = CreateTextLabel(
      this, this, QStringLiteral("Hesabına giriş yaparak çalışma alanına devam et."),
      TRectF::FromBounds(0, 34, w, 34), 12, AppColors::Muted, false, TTextAlign::Leading);
  // The text may run onto a second line, for which the 34-high box leaves room.
  subtitle->SetWordWrap(true);

  // The frame comes back through FEmailBox; it is kept apart from the edit because the error look
  // is applied to the frame.
  FEmailEdit = CreateInputField(this, this, QStringLiteral("E-posta adresi"),
                                TRectF::FromBounds(0, 84, w, 48), FEmailBox, false);
  const TPasswordField password =
      CreatePasswordField(this, this, QStringLiteral("Şifre"), TRectF::FromBounds(0, 144, w, 48),
                          TRectF::FromBounds(13, 13, 18, 18), 1.5f,
                          TNotifyEvent::Bind<&TLoginView::TogglePasswordVisibility>(this));
  FPasswordEdit = password.Edit;
  FPasswordBox = password.Frame;
  FEyeHitArea = password.HitArea;
  FEyeIcon = password.Icon;

  const TAlphaColor link = AppColors::Primary;
  FRecoverLink = CreateLinkLabel(
      this, this, QStringLiteral("Şifremi unuttum"), TRectF::FromBounds(0, 206, w, 26), 12, link,
      true, TTextAlign::Center, TNotifyEvent::Bind<&TLoginView::RecoverClick>(this));
  FLoginButton = CreatePrimaryButton(this, this, QStringLiteral("Giriş Yap"),
                                     TRectF::FromBounds(0, 248, w, 54),
                                     TNotifyEvent::Bind<&TLoginView::LoginClick>(this));
  FRegisterLink = CreateLinkLabel(
      this, this, QStringLiteral("Hesabın yok mu? Kayıt ol"), TRectF::FromBounds(0, 318, w, 28), 12,
      link, true, TTextAlign::Center, TNotifyEvent::Bind<&TLoginView::RegisterClick>(this));
  // The bottom row splits the width around a 16-wide dot: with w = 304 the terms link takes 0 to
  // 144, the dot 144 to 160 and the privacy link 160 to 304. The links align towards the dot, so
  // the three read as one centred line.
  FTermsLink = CreateLinkLabel(
      this, this, QStringLiteral("Kullanım Koşulları"), TRectF::FromBounds(0, 354, w / 2 - 8, 22),
      11, link, false, TTextAlign::Trailing, TNotifyEvent::Bind<&TLoginView::TermsClick>(this));
  CreateTextLabel(this, this, QStringLiteral("·"), TRectF::FromBounds(w / 2 - 8, 354, 16, 22), 11,
                  AppColors::Muted, false, TTextAlign::Center);
  FPrivacyLink =
      CreateLinkLabel(this, this, QStringLiteral("Gizlilik Politikası"),
                      TRectF::FromBounds(w / 2 + 8, 354, w / 2 - 8, 22), 11, link, false,
                      TTextAlign::Leading, TNotifyEvent::Bind<&TLoginView::PrivacyClick>(this));

  FEmailEdit->SetTabStop(true);
  FEmailEdit->SetTabOrder(0);
  FPasswordEdit->SetTabStop(true);
  FPasswordEdit->SetTabOrder(1);
  // Both keyboards offer Done rather than Next, in line with EditKeyDown, which submits from
  // either field.
  ConfigureEditKeyboard(FEmailEdit, TVirtualKeyboardType::EmailAddress, TReturnKeyType::Done,
                        false);
  ConfigureEditKeyboard(FPasswordEdit, TVirtualKeyboardType::Default, TReturnKeyType::Done, false);
  FEmailEdit->OnKeyDown = TKeyEvent::Bind<&TLoginView::EditKeyDown>(this);
  FPasswordEdit->OnKeyDown = TKeyEvent::Bind<&TLoginView::EditKeyDown>(this);
}

// Returns the form to its first look, with the password masked again even if the eye had revealed
// it.
void TLoginView::ResetState() {
  FEmailEdit->SetText(QString());
  FPasswordEdit->SetText(QString());
  ResetPasswordMasking(FPasswordEdit, FEyeIcon);
  SetFieldErrorStyle(FEmailBox, false);
  SetFieldErrorStyle(FPasswordBox, false);
  SetBusy(false);
}

// Goes through LoginClick like a tap, so the same field checks apply and no second request starts
// while one is running.
void TLoginView::SignIn(const QString& email, const QString& password) {
  FEmailEdit->SetText(email);
  FPasswordEdit->SetText(password);
  LoginClick(this);
}

// With neither field focused, forward goes to the e-mail field and reverse to the password field.
void TLoginView::NavigateEditFocus(bool reverse) {
  if (!reverse)
    (FEmailEdit->IsFocused() ? FPasswordEdit : FEmailEdit)->SetFocus();
  else
    (FPasswordEdit->IsFocused() ? FEmailEdit : FPasswordEdit)->SetFocus();
}

void TLoginView::SetBusy(bool busy) {
  SetButtonBusy(FLoginButton, busy);
}

void TLoginView::LoginClick(TObject*) {
  // The disabled button is the one guard against a second request from any source.
  if (!FLoginButton->Enabled()) return;
  // Taken before the checks, so each early return below must give it back or the button would stay
  // disabled.
  SetBusy(true);
  SetFieldErrorStyle(FEmailBox, false);
  SetFieldErrorStyle(FPasswordBox, false);
  if (!IsValidEmail(FEmailEdit->Text())) {
    SetBusy(false);
    // Focus first: entering a field restyles its frame, which would hide the error look.
    FEmailEdit->SetFocus();
    SetFieldErrorStyle(FEmailBox, true);
    ReportStatus(QStringLiteral("Geçerli bir e-posta adresi girin."), true);
    return;
  }
  // Any password is accepted here, blanks included: strength rules belong to registration.
  if (FPasswordEdit->Text().isEmpty()) {
    SetBusy(false);
    FPasswordEdit->SetFocus();
    SetFieldErrorStyle(FPasswordBox, true);
    ReportStatus(QStringLiteral("Lütfen şifrenizi girin."), true);
    return;
  }
  // Blanks around the address are dropped for the request and the success report; the password is
  // sent exactly as typed.
  const QString email = FEmailEdit->Text().trimmed();
  // Set ahead of the request so that it already holds when the reply is handled; the failure
  // callback takes it back.
  SetRememberSession(true);
  // The view may be gone when the reply arrives.
  TLoginView* self = this;
  // The address is captured by value, so the success report names the one submitted even if the
  // field has been edited since.
  TAuthService::Login(
      email, FPasswordEdit->Text(),
      [self, email](const QString&) {
        if (IsLiveObject(self)) self->LoginSucceeded(email);
      },
      [self](const QString& message) {
        // A failed attempt must leave no remembered sign-in behind, view or no view; a session
        // file that cannot be deleted must not leave the attempt busy for ever.
        try {
          SetRememberSession(false);
        } catch (const std::exception& failure) {
          qWarning().noquote() << "The saved sign-in cannot be deleted:" << failure.what();
        }
        if (IsLiveObject(self)) self->LoginFailed(message);
      },
      QStringLiteral("0"), QStringLiteral("0"));
}

void TLoginView::LoginSucceeded(const QString& email) {
  SetBusy(false);
  ReportStatus(QStringLiteral("LOGIN_OK:") + email, false);
}

// A blank message still releases the button but shows nothing.
void TLoginView::LoginFailed(const QString& message) {
  SetBusy(false);
  if (!message.trimmed().isEmpty()) ReportStatus(message, true);
}

// Either the key code or the carriage return character is enough to count as Return. Clearing both
// marks the key as used, so it is not handled again after the submit; other keys pass through
// unchanged.
void TLoginView::EditKeyDown(TObject* sender, std::uint16_t& key, QChar& keyChar, TShiftState) {
  if (key != vk::Return && keyChar != QChar(u'\r')) return;
  if (sender != FEmailEdit && sender != FPasswordEdit) return;
  key = 0;
  keyChar = QChar();
  LoginClick(sender);
}

void TLoginView::TogglePasswordVisibility(TObject*) {
  TogglePasswordMasking(FPasswordEdit, FEyeIcon);
}

// Like the three handlers below, it passes the view as sender and does nothing while no one has
// assigned the event.
void TLoginView::RecoverClick(TObject*) {
  if (OnRecover) OnRecover(this);
}

void TLoginView::RegisterClick(TObject*) {
  if (OnRegister) OnRegister(this);
}

void TLoginView::TermsClick(TObject*) {
  if (OnTerms) OnTerms(this);
}

void TLoginView::PrivacyClick(TObject*) {
  if (OnPrivacy) OnPrivacy(this);
}

}  // namespace zt
