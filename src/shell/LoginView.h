#pragma once

#include "platform/rtl/NotifyEvent.h"
#include "platform/ui/Events.h"
#include "shell/AppUi.h"

namespace zt {

class TLabel;
class TPath;

// The sign-in form of the sign-in card. It never navigates by itself: its links raise events the
// hosting shell handles, and the outcome is reported through OnStatus - "LOGIN_OK:" followed by
// the signed-in e-mail address, or a message to show.
class TLoginView : public TAppView {
  ZT_CLASS(TLoginView, TAppView)
 public:
  explicit TLoginView(TComponent* owner = nullptr);

  // The design height the shell gives its card while this view is shown.
  static float CardHeight() { return 626; }

  void ResetState();
  // Fills both fields and submits, as after a verified registration.
  void SignIn(const QString& email, const QString& password);
  // Tab and Shift+Tab: the focus alternates between the two fields.
  void NavigateEditFocus(bool reverse);

  TNotifyEvent OnRegister;
  TNotifyEvent OnRecover;
  TNotifyEvent OnTerms;
  TNotifyEvent OnPrivacy;

  TEdit* EmailEdit() const { return FEmailEdit; }
  TEdit* PasswordEdit() const { return FPasswordEdit; }
  TRectangle* EmailBox() const { return FEmailBox; }
  TRectangle* PasswordBox() const { return FPasswordBox; }
  TRectangle* LoginButton() const { return FLoginButton; }
  TRectangle* EyeHitArea() const { return FEyeHitArea; }
  TPath* EyeIcon() const { return FEyeIcon; }
  TLabel* RecoverLink() const { return FRecoverLink; }
  TLabel* RegisterLink() const { return FRegisterLink; }
  TLabel* TermsLink() const { return FTermsLink; }
  TLabel* PrivacyLink() const { return FPrivacyLink; }

 private:
  void Build();
  void LoginClick(TObject* sender);
  void SetBusy(bool busy);
  void EditKeyDown(TObject* sender, std::uint16_t& key, QChar& keyChar, TShiftState shift);
  void TogglePasswordVisibility(TObject* sender);
  void RecoverClick(TObject* sender);
  void RegisterClick(TObject* sender);
  void TermsClick(TObject* sender);
  void PrivacyClick(TObject* sender);
  void LoginSucceeded(const QString& email);
  void LoginFailed(const QString& message);

  TRectangle* FEmailBox = nullptr;
  TRectangle* FPasswordBox = nullptr;
  TRectangle* FLoginButton = nullptr;
  TEdit* FEmailEdit = nullptr;
  TEdit* FPasswordEdit = nullptr;
  TPath* FEyeIcon = nullptr;
  TRectangle* FEyeHitArea = nullptr;
  TLabel* FRecoverLink = nullptr;
  TLabel* FRegisterLink = nullptr;
  TLabel* FTermsLink = nullptr;
  TLabel* FPrivacyLink = nullptr;
};

}  // namespace zt
