#pragma once

#include "platform/rtl/RttiEvent.h"
#include "platform/rtl/TComponent.h"
#include "platform/ui/Geometry.h"

#include <QString>
#include <array>

namespace zt {

class TControl;
class TForm;
class TImage;
class TLabel;
class TLayout;
class TLoginView;
class TRecoverView;
class TRectangle;
class TRegisterView;
class TShadowEffect;
class TTermsView;
class TTimer;
class TVerificationView;
class TVertScrollBox;
class TWebLinkView;

// The public pages the sign-in links lead to.
inline constexpr const char* kTermsOfServiceUrl = "https://www.zentavo.com/terms-of-service.html";
inline constexpr const char* kPrivacyPolicyUrl = "https://www.zentavo.com/privacy-policy.html";

using TAuthSignedInEvent = TEvent<void(const QString& AEmail)>;

// Everything the user sees before being signed in: a brand panel and a card with the two tabs,
// the current sign-in view and a status toast, drawn on a canvas laid out in design units and
// scaled to the window, in one column or - in a wide window - two. The shell owns the six
// sign-in views, switches between them, shows what they report, and carries a new account's
// credentials over the e-mail verification into an automatic sign-in.
class TAuthShell : public TComponent {
  ZT_CLASS(TAuthShell, TComponent)
 public:
  explicit TAuthShell(TForm* host);

  void Layout();
  // Insets are left, top, right and bottom.
  void ApplySafeArea(const TRectF& insets);
  void ShowLogin(TObject* sender);
  void ShowStatus(TObject* sender, const QString& text, bool isError);
  void ShowCanvas();
  void HideCanvas();
  void FocusRoot();
  void StopStatusTimer();
  // Tab and Shift+Tab; true when the current view took them.
  bool HandleTab(bool shift);
  // Escape or the hardware back key; true when it closed the web page.
  bool HandleHardwareBack();

  TAuthSignedInEvent OnSignedIn;

  TLayout* Canvas() const { return FCanvas; }
  TRectangle* DesktopShell() const { return FDesktopShell; }
  TLayout* Brand() const { return FBrand; }
  TLayout* DesktopDetails() const { return FDesktopDetails; }
  TRectangle* HeaderBand() const { return FHeaderBand; }
  TRectangle* AccentBar() const { return FAccentBar; }
  const std::array<TRectangle*, 3>& Decorations() const { return FDecorations; }
  TRectangle* LogoBadge() const { return FAuthLogoBadge; }
  TLabel* HeroTitle() const { return FAuthHeroTitle; }
  TRectangle* TrustBadge() const { return FAuthTrustBadge; }
  TRectangle* Card() const { return FCard; }
  TShadowEffect* CardShadow() const { return FCardShadow; }
  TRectangle* Status() const { return FStatus; }
  TRectangle* TabIndicator() const { return FTabIndicator; }
  TLayout* Tabs() const { return FTabs; }
  TLabel* LoginTab() const { return FLoginTab; }
  TLabel* RegisterTab() const { return FRegisterTab; }
  TVertScrollBox* HostScroll() const { return FHostScroll; }
  TLayout* HostContent() const { return FHostContent; }
  TLoginView* LoginView() const { return FLogin; }
  TRegisterView* RegisterView() const { return FRegister; }
  TRecoverView* RecoverView() const { return FRecover; }
  TVerificationView* VerificationView() const { return FVerification; }
  TTermsView* TermsView() const { return FTerms; }
  TWebLinkView* WebLinkView() const { return FWebLink; }
  TControl* CurrentView() const { return FCurrentView; }
  bool DesktopMode() const { return FDesktopMode; }
  float CardHeight() const { return FCardHeight; }
  float DesktopOffsetY() const { return FDesktopOffsetY; }
  TTimer* StatusHideTimer() const { return FStatusHideTimer; }
  bool HasPendingLogin() const { return !FPendingLoginEmail.isEmpty(); }

 private:
  void BuildCanvas();
  void BuildBrand();
  void BuildCard();
  void BuildViews();
  void ShiftBrandDecorations(float dy);
  void LayoutDesktop(float availableWidth, float availableHeight, float& designHeight,
                     float& scale);
  void LayoutSingleColumn(float& designHeight, float& scale);
  void FitHostContent();
  void SwitchView(TControl* target);
  void PrepareEntry(float cardHeight);
  void SelectTab(bool login);
  void ShowRegister(TObject* sender);
  void ShowRecover(TObject* sender);
  void OpenWebLink(TObject* sender, const QString& title, const QString& url);
  void ShowTerms(TObject* sender);
  void ShowPrivacy(TObject* sender);
  void ShowMarketing(TObject* sender);
  void HandleVerified(TObject* sender);
  void HandleStatus(TObject* sender, const QString& text, bool isError);
  void HideStatus();
  void RestartStatusTimer();
  void StatusTimerTick(TObject* sender);
  void ForgetPendingLogin();

  TForm* FHost = nullptr;
  TLayout* FCanvas = nullptr;
  TRectangle* FDesktopShell = nullptr;
  TLayout* FBrand = nullptr;
  TLayout* FDesktopDetails = nullptr;
  TRectangle* FHeaderBand = nullptr;
  TRectangle* FAccentBar = nullptr;
  std::array<TRectangle*, 3> FDecorations{};
  TRectangle* FAuthLogoBadge = nullptr;
  TImage* FAuthLogoImage = nullptr;
  TLabel* FAuthHeroTitle = nullptr;
  TRectangle* FAuthTrustBadge = nullptr;
  TRectangle* FCard = nullptr;
  TRectangle* FStatus = nullptr;
  TShadowEffect* FCardShadow = nullptr;
  TRectangle* FTabIndicator = nullptr;
  TLayout* FTabs = nullptr;
  TLabel* FLoginTab = nullptr;
  TLabel* FRegisterTab = nullptr;
  TVertScrollBox* FHostScroll = nullptr;
  TLayout* FHostContent = nullptr;
  TLoginView* FLogin = nullptr;
  TRegisterView* FRegister = nullptr;
  TRecoverView* FRecover = nullptr;
  TVerificationView* FVerification = nullptr;
  TTermsView* FTerms = nullptr;
  TWebLinkView* FWebLink = nullptr;
  TControl* FCurrentView = nullptr;
  bool FDesktopMode = false;
  float FCardHeight = 0;
  float FDesktopOffsetY = 0;
  // The offset the decorations were last moved down by along with the brand items.
  float FDecorationsOffsetY = 0;
  TRectF FInsets;
  QString FPendingLoginEmail;
  QString FPendingLoginPassword;
  TTimer* FStatusHideTimer = nullptr;
  // Where the toast rests; its entry animation starts a little below.
  float FStatusRestY = 566;
};

}  // namespace zt
