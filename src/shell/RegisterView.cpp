/*
 * Builds a registration form from fixed coordinates, checks the entries on submit and hands them
 * to TAuthService. Edits() fixes the field order that tab stops, Tab cycling and Enter follow, and
 * Enter in the last field submits like the button. A failed check or a failed request ends in an
 * inline message, which one timer first shows, then fades, then hides, with the timer's Tag
 * holding the phase. Success goes out through ReportStatus. The consent flags are plain booleans,
 * and UpdateTicks must run after they change for the boxes to match.
 */
#include "shell/RegisterView.h"

#include "platform/ui/Animation.h"
#include "platform/ui/Root.h"
#include "platform/ui/StdCtrls.h"
#include "platform/ui/Timer.h"
#include "shell/AppIcons.h"
#include "shell/AppValidation.h"
#include "shell/AuthService.h"
#include "shell/ViewParts.h"

namespace zt {

ZT_DEFINE_CLASS(TRegisterView, TAppView)

namespace {

constexpr TAlphaColor kConsentFill = 0xFFEFF6FF;
constexpr TAlphaColor kConsentBorder = 0xFFCFE0FF;
constexpr int kErrorShowMs = 4000;
constexpr int kErrorFadeMs = 220;

void SetPanelBorder(TRectangle* panel, TAlphaColor color) {
  panel->Stroke()->SetKind(TBrushKind::Solid);
  panel->Stroke()->SetColor(color);
}

}  // namespace

// Build() reads only the width, so the height can be fixed beforehand. The timer is switched off
// at once because no message is shown yet; ShowError starts it.
TRegisterView::TRegisterView(TComponent* owner) : TAppView(owner) {
  SetHeight(678);
  Build();
  FErrorHideTimer = new TTimer(this);
  FErrorHideTimer->SetEnabled(false);
  FErrorHideTimer->SetInterval(kErrorShowMs);
  FErrorHideTimer->SetOnTimer(TNotifyEvent::Bind<&TRegisterView::ErrorTimerTick>(this));
}

// The zt:: prefix is needed: inside the class the plain name finds this member, which hides the
// free function. Both password fields share one toggle handler, which tells them apart by sender.
TEdit* TRegisterView::CreatePasswordField(const QString& prompt, float top, TRectangle*& frame,
                                          TRectangle*& hitArea, TPath*& icon) {
  const TPasswordField field =
      zt::CreatePasswordField(this, this, prompt, TRectF::FromBounds(0, top, Width(), 48),
                              TRectF::FromBounds(13, 13, 18, 18), 1.5f,
                              TNotifyEvent::Bind<&TRegisterView::TogglePasswordVisibility>(this));
  frame = field.Frame;
  hitArea = field.HitArea;
  icon = field.Icon;
  return field.Edit;
}

// The box flips the consent, while the label runs onLabel and leaves the tick alone. The 18-high
// box starts 4 below the row's top, which centres it beside the 26-high label (4 + 18 + 4).
TRectangle* TRegisterView::CreateConsent(float top, const QString& text, TAlphaColor color,
                                         TPath*& icon, TLabel*& label, TNotifyEvent onLabel) {
  const float w = Width();
  TRectangle* box = CreateTickBox(this, FTermsPanel, TRectF::FromBounds(12, top + 4, 18, 18), icon);
  box->OnClick = TNotifyEvent::Bind<&TRegisterView::ToggleTick>(this);
  label = CreateLinkLabel(this, FTermsPanel, text, TRectF::FromBounds(38, top, w - 50, 26), 11,
                          color, false, TTextAlign::Leading, std::move(onLabel));
  return box;
}

void TRegisterView::BuildConsents(float w) {
  FTermsPanel = new TRectangle(this);
  FTermsPanel->SetParent(this);
  FTermsPanel->SetBounds(0, 370, w, 118);
  FTermsPanel->Fill()->SetKind(TBrushKind::Solid);
  FTermsPanel->Fill()->SetColor(kConsentFill);
  SetPanelBorder(FTermsPanel, kConsentBorder);
  FTermsPanel->SetXRadius(12);
  FTermsPanel->SetYRadius(12);
  FTermsBox =
      CreateConsent(10, QStringLiteral("Kullanım Koşulları'nı kabul ediyorum"), AppColors::Primary,
                    FTermsIcon, FTermsLabel, TNotifyEvent::Bind<&TRegisterView::TermsClick>(this));
  FPrivacyBox = CreateConsent(42, QStringLiteral("Gizlilik Politikası'nı kabul ediyorum"),
                              AppColors::Primary, FPrivacyIcon, FPrivacyLabel,
                              TNotifyEvent::Bind<&TRegisterView::PrivacyClick>(this));
  FMarketingBox = CreateConsent(74, QStringLiteral("Ürün haberleri almak istiyorum (opsiyonel)"),
                                AppColors::Muted, FMarketingIcon, FMarketingLabel,
                                TNotifyEvent::Bind<&TRegisterView::MarketingClick>(this));
}

void TRegisterView::Build() {
  const float w = Width();
  CreateTextLabel(this, this, QStringLiteral("Hesap oluştur"), TRectF::FromBounds(0, 0, w, 32), 20,
                  AppColors::Ink, true, TTextAlign::Leading);
  TLabel* subtitle = CreateTextLabel(
      this, this, QStringLiteral("Birkaç adımda Zentavo çalışma alanına katıl."),
      TRectF::FromBounds(0, 34, w, 28), 12, AppColors::Muted, false, TTextAlign::Leading);
  subtitle->SetWordWrap(true);
  // Coordinates are absolute: each field is 48 high and starts 58 below the one before (74, 132,
  // 190, 248, 306). Moving one means moving what lies below it, including the consent panel at
  // 370.
  FNameEdit = CreateInputField(this, this, QStringLiteral("Ad soyad"),
                               TRectF::FromBounds(0, 74, w, 48), FNameBox, false);
  FEmailEdit = CreateInputField(this, this, QStringLiteral("E-posta adresi"),
                                TRectF::FromBounds(0, 132, w, 48), FEmailBox, false);
  FPasswordEdit = CreatePasswordField(QStringLiteral("Şifre"), 190, FPasswordBox, FPasswordHitArea,
                                      FPasswordIcon);
  FConfirmEdit = CreatePasswordField(QStringLiteral("Şifre tekrar"), 248, FConfirmBox,
                                     FConfirmHitArea, FConfirmIcon);
  FRefCodeEdit = CreateInputField(this, this, QStringLiteral("Davet kodu (opsiyonel)"),
                                  TRectF::FromBounds(0, 306, w, 48), FRefCodeBox, false);
  BuildConsents(w);

  FErrorLabel = CreateTextLabel(this, this, QString(), TRectF::FromBounds(4, 492, w - 8, 38), 11.5f,
                                AppColors::Error, true, TTextAlign::Center);
  FErrorLabel->SetAutoSize(false);
  FErrorLabel->SetWordWrap(true);
  FErrorLabel->SetVisible(false);
  FCreateButton = CreatePrimaryButton(this, this, QStringLiteral("Hesap Oluştur"),
                                      TRectF::FromBounds(0, 538, w, 54),
                                      TNotifyEvent::Bind<&TRegisterView::CreateClick>(this));
  FLoginLink =
      CreateLinkLabel(this, this, QStringLiteral("Zaten hesabın var mı? Giriş yap"),
                      TRectF::FromBounds(0, 606, w, 28), 12, AppColors::Primary, true,
                      TTextAlign::Center, TNotifyEvent::Bind<&TRegisterView::LoginClick>(this));

  // This has to follow the creation of the five fields, because Edits() copies the current
  // pointers and would return nulls earlier.
  const auto edits = Edits();
  for (std::size_t i = 0; i < edits.size(); ++i) {
    edits[i]->SetTabStop(true);
    edits[i]->SetTabOrder(static_cast<int>(i));
    const bool last = i + 1 == edits.size();
    ConfigureEditKeyboard(edits[i], TVirtualKeyboardType::Default,
                          last ? TReturnKeyType::Done : TReturnKeyType::Next, false);
    edits[i]->OnKeyDown = TKeyEvent::Bind<&TRegisterView::EditKeyDown>(this);
  }
}

// The order here is the order of focus, so a new field belongs at its place on the form; the last
// entry is the one whose Enter key submits.
std::array<TEdit*, 5> TRegisterView::Edits() const {
  return {FNameEdit, FEmailEdit, FPasswordEdit, FConfirmEdit, FRefCodeEdit};
}

void TRegisterView::ResetState() {
  for (TEdit* edit : Edits()) edit->SetText(QString());
  ResetPasswordMasking(FPasswordEdit, FPasswordIcon);
  ResetPasswordMasking(FConfirmEdit, FConfirmIcon);
  FTermsOn = FPrivacyOn = FMarketingOn = false;
  UpdateTicks();
  for (TRectangle* frame : {FNameBox, FEmailBox, FPasswordBox, FConfirmBox, FRefCodeBox})
    SetFieldErrorStyle(frame, false);
  // UpdateTicks restores the panel border only when both required consents are on, and they have
  // just been switched off, so the border is reset here.
  SetPanelBorder(FTermsPanel, kConsentBorder);
  HideError();
  SetBusy(false);
}

QString TRegisterView::EnteredPassword() const {
  return FPasswordEdit->Text();
}

void TRegisterView::NavigateEditFocus(bool reverse) {
  const auto edits = Edits();
  const int count = static_cast<int>(edits.size());
  int focused = -1;
  for (int i = 0; i < count; ++i)
    if (edits[static_cast<std::size_t>(i)]->IsFocused()) focused = i;
  // Going back adds count - 1 instead of subtracting 1, because % would give a negative index:
  // from field 0 of 5, (0 + 4) % 5 = 4. With no focused field, Tab starts at the first and
  // Shift+Tab at the last.
  int next;
  if (focused < 0)
    next = reverse ? count - 1 : 0;
  else
    next = (focused + (reverse ? count - 1 : 1)) % count;
  edits[static_cast<std::size_t>(next)]->SetFocus();
}

void TRegisterView::SetBusy(bool busy) {
  SetButtonBusy(FCreateButton, busy);
}

// Ends a submit attempt at the first failed check and releases the busy state CreateClick set. The
// consent panel is no input frame, so it is marked through its own border.
void TRegisterView::Fail(TRectangle* frame, const QString& message) {
  SetBusy(false);
  if (frame == FTermsPanel)
    SetPanelBorder(FTermsPanel, AppColors::Error);
  else
    SetFieldErrorStyle(frame, true);
  ShowError(message);
}

void TRegisterView::CreateClick(TObject*) {
  // Enter in the last field calls this method directly, so the button's disabled state has to be
  // checked here as well.
  if (!FCreateButton->Enabled()) return;
  SetBusy(true);
  // The invitation code frame is left out because no check below marks it.
  for (TRectangle* frame : {FNameBox, FEmailBox, FPasswordBox, FConfirmBox})
    SetFieldErrorStyle(frame, false);
  SetPanelBorder(FTermsPanel, kConsentBorder);
  HideError();

  // Checks run from the top of the form down and stop at the first failure. Trimming comes before
  // counting, so "  A " has size 1 and fails. The password is compared and sent untrimmed, so
  // blanks in it count.
  if (FNameEdit->Text().trimmed().size() < 2)
    return Fail(FNameBox, QStringLiteral("Ad soyad en az 2 karakter olmalı."));
  if (!IsValidEmail(FEmailEdit->Text()))
    return Fail(FEmailBox, QStringLiteral("Geçerli bir e-posta adresi girin."));
  if (!IsStrongPassword(FPasswordEdit->Text()))
    return Fail(FPasswordBox,
                QStringLiteral("Şifre en az 6 karakter, bir harf ve bir sayı içermeli."));
  if (FPasswordEdit->Text() != FConfirmEdit->Text())
    return Fail(FConfirmBox, QStringLiteral("Şifreler eşleşmiyor."));
  if (!FTermsOn) return Fail(FTermsPanel, QStringLiteral("Kullanım Koşulları'nı kabul edin."));
  if (!FPrivacyOn) return Fail(FTermsPanel, QStringLiteral("Gizlilik Politikası'nı kabul edin."));

  // The address is copied for the callback, so the status names the one that was sent even if the
  // field changes before the reply.
  const QString email = FEmailEdit->Text().trimmed();
  TRegisterView* self = this;
  TAuthService::Register(
      FNameEdit->Text().trimmed(), email, FPasswordEdit->Text(),
      [self, email](const QString&) {
        // The reply can arrive after the view is gone, so the captured pointer is tested before
        // the view is touched.
        if (!IsLiveObject(self)) return;
        self->SetBusy(false);
        self->ReportStatus(QStringLiteral("REGISTER_OK:") + email, false);
      },
      [self](const QString& message) {
        if (!IsLiveObject(self)) return;
        self->SetBusy(false);
        self->ShowError(message);
      },
      FRefCodeEdit->Text().trimmed());
}

void TRegisterView::ShowError(const QString& text) {
  // Taking the focus away closes an on-screen keyboard that would cover the message.
  for (TEdit* edit : Edits()) {
    if (!edit->IsFocused()) continue;
    if (IRoot* root = edit->Root()) root->SetFocused(nullptr);
    break;
  }
  // An earlier message may still be waiting or fading. Stopping the timer, clearing Tag and ending
  // the animation give the new one its full 4000 ms at full opacity; a fade left running would
  // keep dimming it.
  FErrorHideTimer->SetEnabled(false);
  FErrorHideTimer->SetTag(0);
  FErrorHideTimer->SetInterval(kErrorShowMs);
  TAnimator::StopPropertyAnimation(FErrorLabel, QStringLiteral("Opacity"));
  FErrorLabel->SetText(text);
  FErrorLabel->SetOpacity(1);
  FErrorLabel->SetVisible(true);
  FErrorHideTimer->SetEnabled(true);
}

void TRegisterView::HideError() {
  FErrorHideTimer->SetEnabled(false);
  FErrorHideTimer->SetTag(0);
  FErrorHideTimer->SetInterval(kErrorShowMs);
  TAnimator::StopPropertyAnimation(FErrorLabel, QStringLiteral("Opacity"));
  FErrorLabel->SetText(QString());
  FErrorLabel->SetOpacity(1);
  FErrorLabel->SetVisible(false);
}

// Tag 0 means the message is being shown, Tag 1 that it is fading. The first tick comes 4000 ms
// after showing, starts a 200 ms fade and rearms the timer for 220 ms, so the second tick hides
// the label about 20 ms after the fade has ended.
void TRegisterView::ErrorTimerTick(TObject*) {
  if (FErrorHideTimer->Tag() != 0) {
    HideError();
    return;
  }
  FErrorHideTimer->SetEnabled(false);
  FErrorHideTimer->SetTag(1);
  FErrorHideTimer->SetInterval(kErrorFadeMs);
  TAnimator::AnimateFloat(FErrorLabel, QStringLiteral("Opacity"), 0, 0.2, TAnimationType::Out,
                          TInterpolationType::Cubic);
  FErrorHideTimer->SetEnabled(true);
}

void TRegisterView::ToggleTick(TObject* sender) {
  if (sender == FTermsBox)
    FTermsOn = !FTermsOn;
  else if (sender == FPrivacyBox)
    FPrivacyOn = !FPrivacyOn;
  else
    FMarketingOn = !FMarketingOn;
  UpdateTicks();
}

void TRegisterView::UpdateTicks() {
  const struct {
    TRectangle* Box;
    TPath* Icon;
    bool On;
  } ticks[] = {{FTermsBox, FTermsIcon, FTermsOn},
               {FPrivacyBox, FPrivacyIcon, FPrivacyOn},
               {FMarketingBox, FMarketingIcon, FMarketingOn}};
  for (const auto& t : ticks) {
    t.Icon->SetVisible(t.On);
    t.Box->Fill()->SetKind(TBrushKind::Solid);
    t.Box->Fill()->SetColor(t.On ? AppColors::Primary : AppColors::White);
    t.Box->Stroke()->SetColor(t.On ? AppColors::Primary : AppColors::TickBorder);
  }
  // Removes an error mark once both required consents are given. The marketing choice has no part
  // in this, and withdrawing a consent does not mark the panel; only a submit does.
  if (FTermsOn && FPrivacyOn) SetPanelBorder(FTermsPanel, kConsentBorder);
}

// Return is accepted as key code or as character. Clearing both marks it as consumed, so it is not
// handled again after the focus moves. A sender outside Edits() leaves them untouched.
void TRegisterView::EditKeyDown(TObject* sender, std::uint16_t& key, QChar& keyChar, TShiftState) {
  if (key != vk::Return && keyChar != QChar(u'\r')) return;
  const auto edits = Edits();
  for (std::size_t i = 0; i < edits.size(); ++i) {
    if (sender != edits[i]) continue;
    key = 0;
    keyChar = QChar();
    if (i + 1 < edits.size())
      edits[i + 1]->SetFocus();
    else
      CreateClick(sender);
    return;
  }
}

void TRegisterView::TogglePasswordVisibility(TObject* sender) {
  const bool first = sender == FPasswordIcon || sender == FPasswordHitArea;
  if (first)
    TogglePasswordMasking(FPasswordEdit, FPasswordIcon);
  else
    TogglePasswordMasking(FConfirmEdit, FConfirmIcon);
}

void TRegisterView::LoginClick(TObject*) {
  if (OnLogin) OnLogin(this);
}

// A click on the consent text only raises the event and does not change the tick; without a
// handler it does nothing.
void TRegisterView::TermsClick(TObject*) {
  if (OnTerms) OnTerms(this);
}

void TRegisterView::PrivacyClick(TObject*) {
  if (OnPrivacy) OnPrivacy(this);
}

void TRegisterView::MarketingClick(TObject*) {
  if (OnMarketing) OnMarketing(this);
}

}  // namespace zt
