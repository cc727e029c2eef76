/*
 * Declares a registration view with five entry fields, a panel of three consents, a submit button
 * and an error label driven by a timer. The view reports outward in two ways: the plain events for
 * the login link and the consent texts, and the inherited status report for a finished
 * registration. ResetState brings an instance back to an empty form, so it can be shown again
 * without being rebuilt.
 */
#pragma once

#include "platform/rtl/NotifyEvent.h"
#include "platform/ui/Events.h"
#include "shell/AppUi.h"

#include <array>

namespace zt {

class TLabel;
class TPath;
class TTimer;

// The account creation form of the sign-in card. Its own messages appear in an inline error
// line, never in the shell's toast; OnStatus carries only "REGISTER_OK:" with the address.
class TRegisterView : public TAppView {
  ZT_CLASS(TRegisterView, TAppView)
 public:
  explicit TRegisterView(TComponent* owner = nullptr);

  // Clears the entries, the consents, the error marks and the busy state. The typed password is
  // gone afterwards, so EnteredPassword has to be read first.
  void ResetState();
  // Exactly as typed: the shell signs in with it after the address is verified.
  QString EnteredPassword() const;
  // Tab and Shift+Tab cycle over the five fields.
  void NavigateEditFocus(bool reverse);

  // Raised by clicks on the login link and on the three consent labels, with this view as sender.
  // An unset event is skipped, and raising one changes no consent.
  TNotifyEvent OnLogin;
  TNotifyEvent OnTerms;
  TNotifyEvent OnPrivacy;
  TNotifyEvent OnMarketing;

  // The getters return the view's own controls without passing on ownership; the constructor has
  // already built them.
  TEdit* NameEdit() const { return FNameEdit; }
  TEdit* EmailEdit() const { return FEmailEdit; }
  TEdit* PasswordEdit() const { return FPasswordEdit; }
  TEdit* ConfirmEdit() const { return FConfirmEdit; }
  TEdit* RefCodeEdit() const { return FRefCodeEdit; }
  TRectangle* NameBox() const { return FNameBox; }
  TRectangle* EmailBox() const { return FEmailBox; }
  TRectangle* PasswordBox() const { return FPasswordBox; }
  TRectangle* ConfirmBox() const { return FConfirmBox; }
  TRectangle* TermsPanel() const { return FTermsPanel; }
  TRectangle* TermsBox() const { return FTermsBox; }
  TRectangle* PrivacyBox() const { return FPrivacyBox; }
  TRectangle* MarketingBox() const { return FMarketingBox; }
  TPath* TermsIcon() const { return FTermsIcon; }
  TLabel* TermsLabel() const { return FTermsLabel; }
  TLabel* PrivacyLabel() const { return FPrivacyLabel; }
  TLabel* MarketingLabel() const { return FMarketingLabel; }
  TLabel* LoginLink() const { return FLoginLink; }
  TLabel* ErrorLabel() const { return FErrorLabel; }
  TTimer* ErrorHideTimer() const { return FErrorHideTimer; }
  TRectangle* CreateButton() const { return FCreateButton; }
  TRectangle* PasswordHitArea() const { return FPasswordHitArea; }
  TRectangle* ConfirmHitArea() const { return FConfirmHitArea; }

 private:
  void Build();
  void BuildConsents(float w);
  TEdit* CreatePasswordField(const QString& prompt, float top, TRectangle*& frame,
                             TRectangle*& hitArea, TPath*& icon);
  TRectangle* CreateConsent(float top, const QString& text, TAlphaColor color, TPath*& icon,
                            TLabel*& label, TNotifyEvent onLabel);
  std::array<TEdit*, 5> Edits() const;
  void CreateClick(TObject* sender);
  void SetBusy(bool busy);
  void Fail(TRectangle* frame, const QString& message);
  void ShowError(const QString& text);
  void HideError();
  void ErrorTimerTick(TObject* sender);
  void ToggleTick(TObject* sender);
  void UpdateTicks();
  void EditKeyDown(TObject* sender, std::uint16_t& key, QChar& keyChar, TShiftState shift);
  void TogglePasswordVisibility(TObject* sender);
  void LoginClick(TObject* sender);
  void TermsClick(TObject* sender);
  void PrivacyClick(TObject* sender);
  void MarketingClick(TObject* sender);

  TRectangle* FNameBox = nullptr;
  TRectangle* FEmailBox = nullptr;
  TRectangle* FPasswordBox = nullptr;
  TRectangle* FConfirmBox = nullptr;
  TRectangle* FRefCodeBox = nullptr;
  TRectangle* FTermsPanel = nullptr;
  TRectangle* FTermsBox = nullptr;
  TRectangle* FPrivacyBox = nullptr;
  TRectangle* FMarketingBox = nullptr;
  TRectangle* FCreateButton = nullptr;
  TEdit* FNameEdit = nullptr;
  TEdit* FEmailEdit = nullptr;
  TEdit* FPasswordEdit = nullptr;
  TEdit* FConfirmEdit = nullptr;
  TEdit* FRefCodeEdit = nullptr;
  TLabel* FErrorLabel = nullptr;
  // Its Tag carries the phase of the error message, 0 while shown and 1 while fading, so nothing
  // else may use that Tag.
  TTimer* FErrorHideTimer = nullptr;
  // These flags are the actual state and the tick boxes only mirror them. The terms and privacy
  // consents must be on for a submit to go through; the marketing flag is not checked there.
  bool FTermsOn = false;
  bool FPrivacyOn = false;
  bool FMarketingOn = false;
  TPath* FTermsIcon = nullptr;
  TPath* FPrivacyIcon = nullptr;
  TPath* FMarketingIcon = nullptr;
  TPath* FPasswordIcon = nullptr;
  TPath* FConfirmIcon = nullptr;
  TRectangle* FPasswordHitArea = nullptr;
  TRectangle* FConfirmHitArea = nullptr;
  TLabel* FTermsLabel = nullptr;
  TLabel* FPrivacyLabel = nullptr;
  TLabel* FMarketingLabel = nullptr;
  TLabel* FLoginLink = nullptr;
};

}  // namespace zt
