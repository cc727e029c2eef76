#pragma once

#include "platform/rtl/NotifyEvent.h"
#include "shell/AppUi.h"

namespace zt {

class TLabel;
class TTimer;

// The screen on which a newly registered user enters the e-mailed code. A new code may be asked
// for once a one-minute countdown has run out; the countdown runs from construction on, hidden or
// not, because the registration that precedes this screen has just sent a code.
class TVerificationView : public TAppView {
  ZT_CLASS(TVerificationView, TAppView)
 public:
  static constexpr int kResendSeconds = 60;

  explicit TVerificationView(TComponent* owner = nullptr);

  void ResetState();
  // The address is shown as given and sent trimmed.
  void SetEmail(const QString& email);
  void FocusCode();

  TNotifyEvent OnVerified;
  TNotifyEvent OnBack;

  TVerificationCodeRow* CodeRow() const { return FCodeRow; }
  TLabel* EmailLabel() const { return FEmailLabel; }
  TLabel* ResendLabel() const { return FResendLabel; }
  TLabel* OtherEmailLink() const { return FOtherEmailLink; }
  TRectangle* VerifyButton() const { return FVerifyButton; }
  TTimer* Timer() const { return FTimer; }
  int SecondsLeft() const { return FSecondsLeft; }

 private:
  void Build();
  void UpdateResendLabel();
  void TimerTick(TObject* sender);
  void ResendClick(TObject* sender);
  void VerifyClick(TObject* sender);
  void UseOtherEmailClick(TObject* sender);
  void RestartCountdown();

  TVerificationCodeRow* FCodeRow = nullptr;
  TLabel* FEmailLabel = nullptr;
  TLabel* FResendLabel = nullptr;
  TLabel* FOtherEmailLink = nullptr;
  TRectangle* FVerifyButton = nullptr;
  TTimer* FTimer = nullptr;
  int FSecondsLeft = kResendSeconds;
  bool FResending = false;
  bool FVerifying = false;
};

}  // namespace zt
