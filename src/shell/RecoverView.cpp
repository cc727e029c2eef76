/*
 * Leads the user through a password reset in three stages held by one view: e-mail address,
 * verification code, new password. The constructor builds the stages once, and the Show methods
 * switch their visibility, so typed values stay in the fields while the user moves between stages.
 * The address goes to the server first; the code is checked here for length alone and is sent
 * later together with the address and the new password. FRecovering and FSavingPassword each block
 * a second request while one is running. ResetState empties the view for a new use.
 */
#include "shell/RecoverView.h"

#include "platform/ui/StdCtrls.h"
#include "shell/AppIcons.h"
#include "shell/AppValidation.h"
#include "shell/AuthService.h"
#include "shell/ViewParts.h"

namespace zt {

ZT_DEFINE_CLASS(TRecoverView, TAppView)

namespace {

constexpr int kPadlockIcon = 2;

TLabel* CreateTitle(TComponent* owner, TFmxObject* stage, const QString& text, float top,
                    float width, TTextAlign align) {
  return CreateTextLabel(owner, stage, text, TRectF::FromBounds(0, top, width, 32), 21,
                         AppColors::Ink, true, align);
}

TLabel* CreateSubtitle(TComponent* owner, TFmxObject* stage, const QString& text, float top,
                       float height, float width, TTextAlign align) {
  TLabel* label = CreateTextLabel(owner, stage, text, TRectF::FromBounds(0, top, width, height), 12,
                                  AppColors::Muted, false, align);
  label->SetWordWrap(true);
  return label;
}

}  // namespace

// The stages must exist before ShowEmailStage, which touches all three layouts.
TRecoverView::TRecoverView(TComponent* owner) : TAppView(owner) {
  BuildEmailStage();
  BuildCodeStage();
  BuildPasswordStage();
  ShowEmailStage();
}

TLayout* TRecoverView::CreateStage() {
  auto* stage = new TLayout(this);
  stage->SetParent(this);
  // The stages lie on top of each other with identical bounds, so exactly one should be visible at
  // a time. Their size is read during construction, as are the widths in the Build methods, so the
  // base constructor has to leave a usable size.
  stage->SetBounds(0, 0, Width(), Height());
  return stage;
}

TLabel* TRecoverView::CreateLink(TLayout* stage, const QString& text, float top,
                                 TNotifyEvent onClick) {
  return CreateLinkLabel(this, stage, text, TRectF::FromBounds(0, top, Width(), 30), 12,
                         AppColors::Primary, true, TTextAlign::Center, std::move(onClick));
}

// Builds one password field and hands its parts back through the reference parameters, because the
// view needs the frame for error styling and the icon and hit area to recognise the sender of a
// toggle.
TEdit* TRecoverView::CreatePasswordField(TLayout* stage, const QString& prompt, float top,
                                         TRectangle*& frame, TRectangle*& hitArea, TPath*& icon) {
  const TPasswordField field =
      zt::CreatePasswordField(this, stage, prompt, TRectF::FromBounds(0, top, Width(), 48),
                              TRectF::FromBounds(12, 12, 20, 20), 1.6f,
                              TNotifyEvent::Bind<&TRecoverView::TogglePasswordVisibility>(this));
  frame = field.Frame;
  hitArea = field.HitArea;
  icon = field.Icon;
  return field.Edit;
}

void TRecoverView::BuildEmailStage() {
  const float w = Width();
  FEmailStage = CreateStage();
  CreateIconBadge(this, FEmailStage, w, kPadlockIcon);
  CreateTitle(this, FEmailStage, QStringLiteral("Şifreni yenile"), 68, w, TTextAlign::Center);
  CreateSubtitle(this, FEmailStage,
                 QStringLiteral("Hesabına bağlı e-posta adresine doğrulama kodu göndereceğiz."),
                 102, 44, w, TTextAlign::Center);
  FEmail = CreateInputField(this, FEmailStage, QStringLiteral("E-posta adresi"),
                            TRectF::FromBounds(0, 166, w, 48), FEmailBox, false);
  ConfigureEditKeyboard(FEmail, TVirtualKeyboardType::EmailAddress, TReturnKeyType::Go, true);
  FFindButton = CreatePrimaryButton(this, FEmailStage, QStringLiteral("Doğrulama Kodu Gönder"),
                                    TRectF::FromBounds(0, 234, w, 54),
                                    TNotifyEvent::Bind<&TRecoverView::FindClick>(this));
  FBackLink = CreateLink(FEmailStage, QStringLiteral("Giriş ekranına dön"), 306,
                         TNotifyEvent::Bind<&TRecoverView::BackClick>(this));
}

void TRecoverView::BuildCodeStage() {
  const float w = Width();
  FCodeStage = CreateStage();
  CreateIconBadge(this, FCodeStage, w, kPadlockIcon);
  CreateTitle(this, FCodeStage, QStringLiteral("Kodu doğrula"), 68, w, TTextAlign::Center);
  // Left empty here, as the text contains the address, which is known when ShowCodeStage runs.
  FCodeSubtitle = CreateSubtitle(this, FCodeStage, QString(), 102, 44, w, TTextAlign::Center);
  FCodeRow = new TVerificationCodeRow(this);
  FCodeRow->Build(this, FCodeStage, TRectF::FromBounds(0, 166, w, 54));
  FContinueButton = CreatePrimaryButton(this, FCodeStage, QStringLiteral("Devam Et"),
                                        TRectF::FromBounds(0, 240, w, 54),
                                        TNotifyEvent::Bind<&TRecoverView::ContinueClick>(this));
  FChangeEmailLink = CreateLink(FCodeStage, QStringLiteral("E-posta adresini değiştir"), 312,
                                TNotifyEvent::Bind<&TRecoverView::ShowEmailStageClick>(this));
}

void TRecoverView::BuildPasswordStage() {
  const float w = Width();
  FPasswordStage = CreateStage();
  CreateTitle(this, FPasswordStage, QStringLiteral("Yeni şifre oluştur"), 0, w,
              TTextAlign::Leading);
  CreateSubtitle(this, FPasswordStage, QStringLiteral("Güçlü bir şifre belirle."), 34, 20, w,
                 TTextAlign::Leading);
  FPassword = CreatePasswordField(FPasswordStage, QStringLiteral("Yeni şifre"), 68, FPasswordBox,
                                  FPasswordHitArea, FPasswordIcon);
  ConfigureEditKeyboard(FPassword, TVirtualKeyboardType::Default, TReturnKeyType::Next, false);
  FConfirmation = CreatePasswordField(FPasswordStage, QStringLiteral("Yeni şifre tekrar"), 130,
                                      FConfirmationBox, FConfirmationHitArea, FConfirmationIcon);
  ConfigureEditKeyboard(FConfirmation, TVirtualKeyboardType::Default, TReturnKeyType::Done, true);
  FSaveButton = CreatePrimaryButton(this, FPasswordStage, QStringLiteral("Şifreyi Güncelle"),
                                    TRectF::FromBounds(0, 206, w, 54),
                                    TNotifyEvent::Bind<&TRecoverView::SaveClick>(this));
  // Lets the user correct the code without requesting a new one; both passwords stay in their
  // fields meanwhile.
  FReenterCodeLink = CreateLink(FPasswordStage, QStringLiteral("Kodu tekrar gir"), 278,
                                TNotifyEvent::Bind<&TRecoverView::ShowCodeStageClick>(this));
}

// Returns the view to its first state: typed values, masking, error looks, busy flags and stage.
// Masking needs its own reset because clearing the text does not undo a password that was switched
// to visible.
void TRecoverView::ResetState() {
  FEmail->SetText(QString());
  FPassword->SetText(QString());
  FConfirmation->SetText(QString());
  ResetPasswordMasking(FPassword, FPasswordIcon);
  ResetPasswordMasking(FConfirmation, FConfirmationIcon);
  FCodeRow->Clear();
  SetFieldErrorStyle(FEmailBox, false);
  SetFieldErrorStyle(FPasswordBox, false);
  SetFieldErrorStyle(FConfirmationBox, false);
  FRecovering = false;
  FSavingPassword = false;
  SetButtonBusy(FFindButton, false);
  SetButtonBusy(FContinueButton, false);
  SetButtonBusy(FSaveButton, false);
  ShowEmailStage();
}

// Changes visibility and nothing else, so the address typed earlier is still there to be edited
// when the user comes back from the code stage.
void TRecoverView::ShowEmailStage() {
  FCodeStage->SetVisible(false);
  FPasswordStage->SetVisible(false);
  FEmailStage->SetVisible(true);
}

void TRecoverView::ShowCodeStage() {
  // Trimmed like the address passed to RecoverPassword, so the text names exactly the address the
  // request used.
  FCodeSubtitle->SetText(QStringLiteral("%1 adresine gönderdiğimiz 5 karakterli kodu gir.")
                             .arg(FEmail->Text().trimmed()));
  FEmailStage->SetVisible(false);
  FPasswordStage->SetVisible(false);
  FCodeStage->SetVisible(true);
  // Focus comes after the stage is made visible, since a hidden control cannot take it.
  // ShowPasswordStage keeps the same order.
  FCodeRow->FocusInput();
}

void TRecoverView::ShowPasswordStage() {
  FEmailStage->SetVisible(false);
  FCodeStage->SetVisible(false);
  FPasswordStage->SetVisible(true);
  FPassword->SetFocus();
}

void TRecoverView::ShowEmailStageClick(TObject*) {
  ShowEmailStage();
}

void TRecoverView::ShowCodeStageClick(TObject*) {
  ShowCodeStage();
}

void TRecoverView::BackClick(TObject*) {
  RaiseBack();
}

// Shared by the back link and a successful save; without a handler it does nothing.
void TRecoverView::RaiseBack() {
  if (OnBack) OnBack(this);
}

void TRecoverView::FindClick(TObject*) {
  if (FRecovering) return;
  SetFieldErrorStyle(FEmailBox, false);
  if (!IsValidEmail(FEmail->Text())) {
    // Focus first: entering a field restyles its frame, which would hide the error look.
    FEmail->SetFocus();
    SetFieldErrorStyle(FEmailBox, true);
    ReportStatus(QStringLiteral("Geçerli bir e-posta adresi girin."), true);
    return;
  }
  // Set before the call so that a second tap, or the keyboard's action key leading here, cannot
  // start another request. Both outcomes clear it again.
  FRecovering = true;
  SetButtonBusy(FFindButton, true);
  TRecoverView* self = this;
  TAuthService::RecoverPassword(
      FEmail->Text().trimmed(),
      [self](const QString&) {
        // The view may be destroyed while the request runs; the captured pointer must not be used
        // before this test.
        if (!IsLiveObject(self)) return;
        self->FRecovering = false;
        SetButtonBusy(self->FFindButton, false);
        self->ShowCodeStage();
        // The reply's own wording is not shown: this text says what the user needs to know.
        self->ReportStatus(QStringLiteral("Doğrulama kodu e-posta adresine gönderildi."), false);
      },
      [self](const QString& message) {
        if (!IsLiveObject(self)) return;
        self->FRecovering = false;
        SetButtonBusy(self->FFindButton, false);
        self->ReportStatus(message, true);
      });
}

void TRecoverView::ContinueClick(TObject*) {
  FCodeRow->SetError(false);
  // No request is sent here. A wrong code of sufficient length still reaches the password stage
  // and is refused when SaveClick submits it.
  if (FCodeRow->EnteredCode().size() >= TVerificationCodeRow::kLength) {
    ShowPasswordStage();
    return;
  }
  FCodeRow->SetError(true);
  ReportStatus(QStringLiteral("Lütfen 5 karakterli doğrulama kodunu girin."), true);
  FCodeRow->FocusInput();
}

void TRecoverView::SaveClick(TObject*) {
  if (FSavingPassword) return;
  SetFieldErrorStyle(FPasswordBox, false);
  SetFieldErrorStyle(FConfirmationBox, false);
  // The checks run in order and stop at the first failure, so the user sees one message at a time.
  // The two passwords are compared exactly, without trimming.
  if (!IsStrongPassword(FPassword->Text())) {
    FPassword->SetFocus();
    SetFieldErrorStyle(FPasswordBox, true);
    ReportStatus(QStringLiteral("Yeni şifre en az 6 karakter, bir harf ve bir sayı içermeli."),
                 true);
    return;
  }
  if (FPassword->Text() != FConfirmation->Text()) {
    FConfirmation->SetFocus();
    SetFieldErrorStyle(FConfirmationBox, true);
    ReportStatus(QStringLiteral("Yeni şifreler eşleşmiyor."), true);
    return;
  }
  FSavingPassword = true;
  SetButtonBusy(FSaveButton, true);
  TRecoverView* self = this;
  // Address and code are read from the controls of the hidden stages, which is why moving between
  // stages must not clear them.
  TAuthService::ChangePassword(
      FEmail->Text().trimmed(), FCodeRow->EnteredCode(), FPassword->Text(), FConfirmation->Text(),
      [self](const QString&) {
        if (!IsLiveObject(self)) return;
        self->FSavingPassword = false;
        SetButtonBusy(self->FSaveButton, false);
        self->ReportStatus(QStringLiteral("Şifren başarıyla yenilendi."), false);
        // Goes back to the first stage before RaiseBack, so the handler of OnBack finds the view
        // already off the password stage.
        self->ShowEmailStage();
        self->RaiseBack();
      },
      [self](const QString& message) {
        if (!IsLiveObject(self)) return;
        self->FSavingPassword = false;
        SetButtonBusy(self->FSaveButton, false);
        // The server judges the code only here, so a refusal most likely means the code.
        self->ShowCodeStage();
        // Marks the code row but leaves the code in place. After correcting it, Continue leads
        // back to the password stage with its fields still filled.
        self->FCodeRow->SetError(true);
        self->ReportStatus(message, true);
      });
}

void TRecoverView::TogglePasswordVisibility(TObject* sender) {
  // Both fields share this handler, and icon and hit area can each be the sender. Whatever does
  // not belong to the first field counts as the confirmation field, so a third field would need a
  // branch of its own.
  const bool first = sender == FPasswordIcon || sender == FPasswordHitArea;
  if (first)
    TogglePasswordMasking(FPassword, FPasswordIcon);
  else
    TogglePasswordMasking(FConfirmation, FConfirmationIcon);
}

}  // namespace zt
