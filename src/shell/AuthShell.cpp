/*
 * Builds the sign-in screen and moves between its views: login, registration, recovery,
 * verification, marketing terms and a web page that covers the window. For a view inside the card,
 * PrepareEntry sets the design height and runs Layout, then SwitchView swaps the view and corrects
 * the scroll area. Views report through HandleStatus, where two text prefixes mark a finished
 * sign-in or registration and other text becomes a short message on the card. FCurrentView decides
 * which typed input is kept or cleared. The constructor shows no view, so a Show method must
 * follow it.
 */
#include "shell/AuthShell.h"

#include "platform/rtl/MainThreadQueue.h"
#include "platform/ui/Animation.h"
#include "platform/ui/Effects.h"
#include "platform/ui/Form.h"
#include "platform/ui/Image.h"
#include "platform/ui/ScrollBox.h"
#include "platform/ui/StdCtrls.h"
#include "platform/ui/Timer.h"
#include "shell/AppIcons.h"
#include "shell/AppUi.h"
#include "shell/LoginView.h"
#include "shell/RecoverView.h"
#include "shell/RegisterView.h"
#include "shell/TermsView.h"
#include "shell/VerificationView.h"
#include "shell/WebLinkView.h"

#include <algorithm>

namespace zt {

ZT_DEFINE_CLASS(TAuthShell, TComponent)

namespace {

constexpr TAlphaColor kCoral = 0xFFEF7E64;
constexpr TAlphaColor kBadgeFill = 0xFF173A70;
constexpr TAlphaColor kBadgeBorder = 0xFF315C9A;
constexpr TAlphaColor kBadgeText = 0xFFD7E7FF;
constexpr TAlphaColor kDecorationBlue = 0xFF1B447D;
constexpr TAlphaColor kDecorationLightBlue = 0xFF2D5C99;
constexpr TAlphaColor kFeatureText = 0xFFAFCBFA;
constexpr TAlphaColor kPanelBorder = 0xFFE0E7EF;
constexpr TAlphaColor kCardBorder = 0xFFE5EBEC;
constexpr TAlphaColor kCardShadow = 0xFF143336;
constexpr TAlphaColor kToastSuccessFill = 0xFFE5F7EF;
constexpr TAlphaColor kToastSuccessText = 0xFF1FAA6D;
constexpr TAlphaColor kToastErrorFill = 0xFFFFECE9;
constexpr TAlphaColor kToastErrorText = 0xFFDD5745;

constexpr float kDesktopWidth = 760;
constexpr float kDesktopMinHeight = 820;
constexpr float kMobileWidth = 390;
constexpr float kDecorationShift = 220;
constexpr float kDesktopBrandWidth = 350;
// The decorations move left by this when the brand panel narrows: 390 - 350 = 40. The first one
// goes from x 328 to 288, so its right edge stays 30 from the panel's edge in both layouts.
constexpr float kDecorationInset = kMobileWidth - kDesktopBrandWidth;
constexpr int kStatusShowMs = 4000;
// Slightly longer than the 0.2 s fade started in StatusTimerTick, so the message is hidden after
// its opacity has reached 0.
constexpr int kStatusFadeMs = 220;

// These heights do not size the card, which Layout fits to the window. They set where the status
// message rests and, through that, how tall the scrolled content is.
constexpr float kRegisterCardHeight = 772;
constexpr float kSmallCardHeight = 620;  // recovery and verification
constexpr float kMarketingCardHeight = 662;

// The owner controls the shape's lifetime and the parent its place on screen. The shape starts
// without an outline; SetStroke adds one.
TRectangle* CreateRect(TComponent* owner, TFmxObject* parent, const TRectF& bounds,
                       TAlphaColor fill, float radius) {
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

void SetStroke(TRectangle* rect, TAlphaColor color) {
  rect->Stroke()->SetKind(TBrushKind::Solid);
  rect->Stroke()->SetColor(color);
}

void Place(TControl* control, float x, float y, float w, float h) {
  control->SetBounds(x, y, w, h);
}

void AnimateOut(TFmxObject* target, const QString& path, double value, double seconds) {
  TAnimator::AnimateFloat(target, path, value, seconds, TAnimationType::Out,
                          TInterpolationType::Cubic);
}

}  // namespace

// The host form owns the shell, and the shell in turn owns the controls it creates. The timer
// starts disabled and is enabled when a message is shown.
TAuthShell::TAuthShell(TForm* host) : TComponent(host), FHost(host) {
  FStatusHideTimer = new TTimer(this);
  FStatusHideTimer->SetEnabled(false);
  FStatusHideTimer->SetInterval(kStatusShowMs);
  FStatusHideTimer->SetOnTimer(TNotifyEvent::Bind<&TAuthShell::StatusTimerTick>(this));
  BuildCanvas();
}

void TAuthShell::BuildCanvas() {
  FCanvas = new TLayout(this);
  FCanvas->SetParent(FHost);
  FCanvas->SetSize(kMobileWidth, 900);
  // The desktop shell fills the whole canvas, so its shadow falls outside the canvas bounds and
  // clipping would cut it off.
  FCanvas->SetClipChildren(false);
  // FocusRoot gives the focus to the canvas itself, which needs this.
  FCanvas->SetCanFocus(true);
  FCanvas->RotationCenter()->SetPoint({0, 0});

  FDesktopShell =
      CreateRect(this, FCanvas, TRectF::FromBounds(0, 0, kDesktopWidth, 820), AppColors::White, 28);
  SetStroke(FDesktopShell, kPanelBorder);
  FDesktopShell->SetVisible(false);
  AddShadow(FDesktopShell, AppColors::Navy, 0.16f, 4, 90, 0.28f);

  // The brand comes before the card so that the card is drawn over the lower part of the brand
  // band.
  BuildBrand();
  BuildCard();
  BuildViews();
}

// Places everything for the one-column layout. The later shifts of the decorations and the accent
// bar are relative to these positions, so changing them moves both layouts.
void TAuthShell::BuildBrand() {
  FBrand = new TLayout(this);
  FBrand->SetParent(FCanvas);
  Place(FBrand, 0, 0, kMobileWidth, 226);

  FHeaderBand =
      CreateRect(this, FBrand, TRectF::FromBounds(0, 0, kMobileWidth, 226), AppColors::Navy, 0);
  // The band follows the size of FBrand by alignment, which is why ShiftBrandDecorations leaves it
  // alone and moves its children instead.
  FHeaderBand->SetAlign(TAlignLayout::Client);
  FAccentBar = CreateRect(this, FHeaderBand, TRectF::FromBounds(24, 4, 54, 3), kCoral, 2);

  FAuthLogoBadge = new TRectangle(this);
  FAuthLogoBadge->SetParent(FBrand);
  Place(FAuthLogoBadge, 20, 16, 108, 54);
  FAuthLogoBadge->Fill()->SetKind(TBrushKind::None);
  FAuthLogoBadge->Stroke()->SetKind(TBrushKind::None);
  SetCornerRadius(FAuthLogoBadge, 14);
  FAuthLogoBadge->SetClipChildren(true);
  FAuthLogoImage = CreateLogoImage(this, FAuthLogoBadge, TRectF::FromBounds(0, 0, 108, 54));
  FAuthLogoImage->SetAlign(TAlignLayout::Client);
  FAuthLogoImage->Margins()->SetRect({0, 0, 0, 0});

  FAuthHeroTitle = CreateTextLabel(this, FBrand, QStringLiteral("İşlerin, tek akışta."),
                                   TRectF::FromBounds(24, 82, 300, 32), 24, AppColors::White, true,
                                   TTextAlign::Leading);
  FAuthTrustBadge = CreateRect(this, FBrand, TRectF::FromBounds(24, 121, 188, 26), kBadgeFill, 8);
  SetStroke(FAuthTrustBadge, kBadgeBorder);
  TLabel* trust =
      CreateTextLabel(this, FAuthTrustBadge, QStringLiteral("●  Güvenli hesap erişimi"),
                      TRectF::FromBounds(0, 0, 188, 26), 10, kBadgeText, true, TTextAlign::Center);
  trust->SetAlign(TAlignLayout::Client);

  FDecorations = {
      CreateRect(this, FBrand, TRectF::FromBounds(328, 22, 32, 32), kDecorationBlue, 8),
      CreateRect(this, FBrand, TRectF::FromBounds(341, 62, 18, 18), kCoral, 5),
      CreateRect(this, FBrand, TRectF::FromBounds(312, 91, 43, 8), kDecorationLightBlue, 4)};
  FDecorations[0]->SetRotationAngle(8);
  FDecorations[1]->SetRotationAngle(-8);

  FDesktopDetails = new TLayout(this);
  FDesktopDetails->SetParent(FBrand);
  Place(FDesktopDetails, 38, 334, 274, 230);
  FDesktopDetails->SetVisible(false);
  const char* features[][2] = {
      {"Tek merkezden yönetim", "Çalışma alanın ve ekibin tek yerde."},
      {"Güvenli hesap erişimi", "Modern doğrulama adımlarıyla koruma."},
      {"Her cihazda kesintisiz", "Masaüstü, tablet ve telefonda aynı deneyim."},
  };
  for (int i = 0; i < 3; ++i) {
    // A row takes 59 of its 76 units: the title 24, then the description from 25 to 59. The third
    // row starts at 152 and ends at 211, inside the 230 high layout.
    const float y = 76.0f * static_cast<float>(i);
    // The table holds narrow strings with Turkish letters, so they are read as UTF-8; a Latin-1
    // conversion would garble them.
    CreateTextLabel(this, FDesktopDetails, QString::fromUtf8(features[i][0]),
                    TRectF::FromBounds(0, y, 274, 24), 14, AppColors::White, true,
                    TTextAlign::Leading);
    CreateTextLabel(this, FDesktopDetails, QString::fromUtf8(features[i][1]),
                    TRectF::FromBounds(0, y + 25, 274, 34), 11, kFeatureText, false,
                    TTextAlign::Leading)
        ->SetWordWrap(true);
  }
}

void TAuthShell::BuildCard() {
  FCard = CreateRect(this, FCanvas, TRectF::FromBounds(16, 162, 358, 620), AppColors::White, 18);
  SetStroke(FCard, kCardBorder);
  FCardShadow = AddShadow(FCard, kCardShadow, 0.14f, 3, 90, 0.26f);

  FTabs = new TLayout(this);
  FTabs->SetParent(FCard);
  Place(FTabs, 27, 20, 304, 44);
  TRectangle* strip =
      CreateRect(this, FTabs, TRectF::FromBounds(0, 0, 304, 44), AppColors::FieldFill, 12);
  strip->SetAlign(TAlignLayout::Client);
  // The indicator is 149 wide and rests at x 3 or 152, so it ends at 152 or 301 and keeps a margin
  // of 3 in the 304 wide strip. It is created before the tab labels so that their text is drawn
  // over it.
  FTabIndicator = CreateRect(this, FTabs, TRectF::FromBounds(3, 3, 149, 36), AppColors::White, 10);
  SetStroke(FTabIndicator, AppColors::FieldBorder);
  FLoginTab =
      CreateTextLabel(this, FTabs, QStringLiteral("Giriş Yap"), TRectF::FromBounds(0, 0, 152, 42),
                      13, AppColors::Primary, true, TTextAlign::Center);
  FRegisterTab =
      CreateTextLabel(this, FTabs, QStringLiteral("Kayıt Ol"), TRectF::FromBounds(152, 0, 152, 42),
                      13, AppColors::Muted, true, TTextAlign::Center);
  for (TLabel* tab : {FLoginTab, FRegisterTab}) {
    // A label does not take mouse hits by default, so without this the click handlers below would
    // not run.
    tab->SetHitTest(true);
    tab->SetCursor(crHandPoint);
  }
  FLoginTab->OnClick = TNotifyEvent::Bind<&TAuthShell::ShowLogin>(this);
  FRegisterTab->OnClick = TNotifyEvent::Bind<&TAuthShell::ShowRegister>(this);

  FHostScroll = new TVertScrollBox(this);
  FHostScroll->SetParent(FCard);
  Place(FHostScroll, 27, 84, 304, 560);
  FHostScroll->SetShowScrollBars(false);
  FHostScroll->SetBounces(true);
  FHostContent = new TLayout(this);
  FHostContent->SetParent(FHostScroll);
  FHostContent->SetSize(304, 560);

  // The message box belongs to the card and not to the scroll box, so it stays in place while the
  // form scrolls, and it comes later so that it is drawn above the form.
  FStatus = new TRectangle(this);
  FStatus->SetParent(FCard);
  Place(FStatus, 27, 566, 304, 42);
  FStatus->Stroke()->SetKind(TBrushKind::None);
  SetCornerRadius(FStatus, 11);
  FStatus->SetVisible(false);
}

// Creates the views once and joins them through events: a view asks for another view by raising an
// event, and the shell does the switch. The views live as long as the shell, so their input
// survives a switch unless ResetState is called.
void TAuthShell::BuildViews() {
  const TAppStatusEvent status = TAppStatusEvent::Bind<&TAuthShell::HandleStatus>(this);
  const TNotifyEvent login = TNotifyEvent::Bind<&TAuthShell::ShowLogin>(this);
  const TNotifyEvent reg = TNotifyEvent::Bind<&TAuthShell::ShowRegister>(this);
  const TNotifyEvent terms = TNotifyEvent::Bind<&TAuthShell::ShowTerms>(this);
  const TNotifyEvent privacy = TNotifyEvent::Bind<&TAuthShell::ShowPrivacy>(this);

  FLogin = new TLoginView(this);
  FLogin->OnRegister = reg;
  FLogin->OnRecover = TNotifyEvent::Bind<&TAuthShell::ShowRecover>(this);
  FLogin->OnTerms = terms;
  FLogin->OnPrivacy = privacy;
  FRegister = new TRegisterView(this);
  FRegister->OnLogin = login;
  FRegister->OnTerms = terms;
  FRegister->OnPrivacy = privacy;
  FRegister->OnMarketing = TNotifyEvent::Bind<&TAuthShell::ShowMarketing>(this);
  FRecover = new TRecoverView(this);
  FRecover->OnBack = login;
  FVerification = new TVerificationView(this);
  FVerification->OnVerified = TNotifyEvent::Bind<&TAuthShell::HandleVerified>(this);
  // Going back from verification ends in ShowRegister, which also drops the stored email and
  // password.
  FVerification->OnBack = reg;
  FTerms = new TTermsView(this);
  FTerms->OnBack = reg;
  TAppView* hosted[] = {FLogin, FRegister, FRecover, FVerification, FTerms};
  for (TAppView* view : hosted) {
    view->SetParent(FHostContent);
    view->SetVisible(false);
    view->OnStatus = status;
  }

  // The page covers the whole window, not just the card.
  FWebLink = new TWebLinkView(this);
  // Its parent is the form and not the canvas, so the page is neither scaled with the card nor
  // hidden by HideCanvas.
  FWebLink->SetParent(FHost);
  FWebLink->SetAlign(TAlignLayout::Client);
  FWebLink->Margins()->SetRect(FInsets);
  FWebLink->SetVisible(false);
  FWebLink->OnStatus = status;
  // A starting value; OpenWebLink sets the way back again at each opening.
  FWebLink->OnBack = reg;
}

// Moves the brand's children by a distance, not to a position, so callers must pass the difference
// from the last shift. The logo, headline, badge and details move too, but the layout methods
// place them again afterwards; the decorations and the accent bar keep the shift.
void TAuthShell::ShiftBrandDecorations(float dy) {
  for (int i = 0; i < FBrand->ChildrenCount(); ++i) {
    auto* child = dynamic_cast<TControl*>(FBrand->Child(i));
    if (child && child != FHeaderBand) child->Position()->SetY(child->Position()->Y() + dy);
  }
  for (int i = 0; i < FHeaderBand->ChildrenCount(); ++i) {
    if (auto* child = dynamic_cast<TControl*>(FHeaderBand->Child(i)))
      child->Position()->SetY(child->Position()->Y() + dy);
  }
}

// Two columns on a design area 760 wide and at least 820 high. Spare height is split evenly above
// and below: a window 1000 high without insets gives a design height of 976 and an offset of (976
// - 820) / 2 = 78.
void TAuthShell::LayoutDesktop(float availableWidth, float availableHeight, float& designHeight,
                               float& scale) {
  designHeight = std::max(kDesktopMinHeight, availableHeight);
  const float off = (designHeight - kDesktopMinHeight) / 2;
  FDesktopOffsetY = off;
  // The decorations and the accent bar go down with the logo, the headline and the badge on a
  // tall window; left at their places they ended up beside the logo and over the headline.
  ShiftBrandDecorations(off - FDecorationsOffsetY);
  // The applied offset is remembered so that the next call moves by the difference: from 78 to 28
  // the decorations go up by 50, and a repeated call with the same height moves nothing.
  FDecorationsOffsetY = off;
  FCanvas->SetSize(kDesktopWidth, designHeight);
  FDesktopShell->SetVisible(true);
  Place(FDesktopShell, 0, 0, kDesktopWidth, designHeight);
  Place(FBrand, 12, 12, kDesktopBrandWidth, designHeight - 24);
  Place(FAuthLogoBadge, 38, off + 52, 210, 104);
  Place(FAuthHeroTitle, 38, off + 184, 274, 38);
  Place(FAuthTrustBadge, 38, off + 236, 188, 28);
  FAuthTrustBadge->SetVisible(true);
  FDesktopDetails->SetVisible(true);
  Place(FDesktopDetails, 38, off + 334, 274, 230);
  SetCornerRadius(FHeaderBand, 24);
  Place(FCard, 374, 12, 374, designHeight - 24);
  SetCornerRadius(FCard, 20);
  FCardShadow->SetEnabled(false);
  FTabs->Position()->SetPoint({35, off + 70});
  FHostScroll->Position()->SetX(35);
  FHostScroll->Position()->SetY(off + (FTabs->Visible() ? 134 : 74));
  // Replaces the one-column value from PrepareEntry. The message rests 50 + off lower here, the
  // same distance as the scroll area: for registration 718 becomes 768 + off.
  FStatusRestY = FCardHeight - 4 + off;
  FStatus->Position()->SetPoint({35, FStatusRestY});
  // The canvas shrinks to fit but is not enlarged. A 700 x 600 window without insets gives min(676
  // / 760, 576 / 820, 1), about 0.70.
  scale = std::min({availableWidth / kDesktopWidth, availableHeight / designHeight, 1.0f});
}

void TAuthShell::LayoutSingleColumn(float& designHeight, float& scale) {
  const float width = static_cast<float>(FHost->ClientWidth());
  const float height = static_cast<float>(FHost->ClientHeight());
  FDesktopOffsetY = 0;
  // Takes back the centring offset of the two-column layout; with none applied the shift is 0.
  ShiftBrandDecorations(-FDecorationsOffsetY);
  FDecorationsOffsetY = 0;
  // The column fills the window's width at any scale, so the height is converted to design units.
  // A window 780 wide and 1600 high without insets has scale 2 and a design height of 800. The
  // lower bound of 0.01 avoids a division by zero at width 0.
  scale = width / kMobileWidth;
  designHeight = (height - FInsets.Top - FInsets.Bottom) / std::max(scale, 0.01f);
  const float brandHeight = designHeight < 840 ? 130 : 162;
  FDesktopShell->SetVisible(false);
  FCanvas->SetSize(kMobileWidth, designHeight);
  // The brand band reaches 64 below the card's top edge, so the card's rounded upper corners have
  // the band behind them and not a gap.
  Place(FBrand, 0, 0, kMobileWidth, brandHeight + 64);
  Place(FAuthLogoBadge, 20, 16, 108, 54);
  Place(FAuthHeroTitle, 24, 82, 300, 32);
  Place(FAuthTrustBadge, 24, 121, 188, 26);
  // The short brand band ends where the card begins, at 130: the badge (121 to 147) would show
  // as a sliver above the card's edge with its text hidden under it.
  FAuthTrustBadge->SetVisible(brandHeight >= 121 + 26);
  FDesktopDetails->SetVisible(false);
  SetCornerRadius(FHeaderBand, 0);
  // The minimum of 360 keeps the card usable in a low window, where the subtraction could even
  // turn negative; the card then runs past the canvas.
  Place(FCard, 0, brandHeight, kMobileWidth, std::max(360.0f, designHeight - brandHeight - 12));
  SetCornerRadius(FCard, 18);
  FCardShadow->SetEnabled(true);
  FTabs->Position()->SetPoint({43, 20});
  FHostScroll->Position()->SetX(43);
  // The scroll area's top of the one-column layout; kept from the two-column layout, it sat 50
  // lower after the window was narrowed than in a narrow start.
  FHostScroll->Position()->SetY(FTabs->Visible() ? 84 : 24);
  FStatus->Position()->SetX(43);
}

// Reads the window size when called, so it has to run again after a resize. It picks the layout,
// then scales and places the canvas.
void TAuthShell::Layout() {
  if (!FCanvas || !FHost) return;
  const int width = FHost->ClientWidth();
  const int height = FHost->ClientHeight();
  const float availableWidth =
      std::max(1.0f, static_cast<float>(width) - FInsets.Left - FInsets.Right - 24);
  const float availableHeight =
      std::max(1.0f, static_cast<float>(height) - FInsets.Top - FInsets.Bottom - 24);
  // Both limits must hold: a phone on its side, 844 x 390, is wide enough but too low and gets the
  // single column.
  const bool desktop = width >= 650 && height >= 560;
  // The shift is relative, so it is applied just when the mode changes; repeating it on a plain
  // resize would push the decorations further each time. With 220 the accent bar goes from y 4 to
  // 224, between the headline that ends at 222 and the badge at 236.
  if (desktop != FDesktopMode) {
    ShiftBrandDecorations(desktop ? kDecorationShift : -kDecorationShift);
    // The two-column brand panel is narrower than the one-column one: placed for the wide
    // panel, the decorations straddled its right edge. They keep their distance from it instead.
    for (TRectangle* decoration : FDecorations)
      decoration->Position()->SetX(decoration->Position()->X() +
                                   (desktop ? -kDecorationInset : kDecorationInset));
    FDesktopMode = desktop;
  }
  float designHeight = 0;
  float scale = 1;
  if (desktop)
    LayoutDesktop(availableWidth, availableHeight, designHeight, scale);
  else
    LayoutSingleColumn(designHeight, scale);
  const float designWidth = desktop ? kDesktopWidth : kMobileWidth;
  FCanvas->Scale()->SetPoint({scale, scale});
  FCanvas->Position()->SetX((static_cast<float>(width) - designWidth * scale) / 2);
  FCanvas->Position()->SetY(desktop ? (static_cast<float>(height) - designHeight * scale) / 2
                                    : FInsets.Top);
  FitHostContent();
}

// Gives the scroll box the rest of the card and makes the content reach to 10 above the message
// box. Registration in one column: 718 - 84 - 10 = 624, so a card 621 high shows 517 of it and
// scrolls. It reads the card, scroll box and message positions, so those must be set before.
void TAuthShell::FitHostContent() {
  const float scrollY = FHostScroll->Position()->Y();
  const float scrollHeight = std::max(100.0f, FCard->Height() - scrollY - 20);
  FHostScroll->SetHeight(scrollHeight);
  FHostContent->SetHeight(std::max(scrollHeight, FStatus->Position()->Y() - scrollY - 10));
}

void TAuthShell::ApplySafeArea(const TRectF& insets) {
  FInsets = insets;
  if (FWebLink) FWebLink->Margins()->SetRect(insets);
  Layout();
}

// Makes the target the current view. Showing the view that is already current changes nothing
// here, so a message on the card stays when its own tab is clicked again.
void TAuthShell::SwitchView(TControl* target) {
  // Done before the early return and for each target but the page itself, so the browser is
  // stopped however the page is left.
  if (target != FWebLink) {
    FWebLink->DeactivateBrowser();
    FWebLink->SetVisible(false);
  }
  if (target == FCurrentView) return;
  // The page lies over the card, whose view is left as it is. The return then runs the full switch
  // below, because FCurrentView is the page by then.
  if (target == FWebLink) {
    FWebLink->BringToFront();
    FadeIn(FWebLink, 0.18);
    FCurrentView = FWebLink;
    return;
  }
  const bool withTabs = target == FLogin || target == FRegister;
  FTabs->SetVisible(withTabs);
  const float tabsOffset = withTabs ? 84 : 24;
  // PrepareEntry ran Layout while the tabs still had the old view's visibility, so the top is set
  // again here. The values must match the layout methods: 84 or 24 in one column, 134 or 74 plus
  // the offset in two.
  FHostScroll->Position()->SetY(FDesktopMode ? FDesktopOffsetY + tabsOffset + 50 : tabsOffset);
  FitHostContent();
  HideStatus();
  if (FCurrentView) FCurrentView->SetVisible(false);
  // Hides the target as well, so that no hosted view stays visible beneath the one that slides in.
  for (int i = 0; i < FHostContent->ChildrenCount(); ++i)
    if (auto* child = dynamic_cast<TControl*>(FHostContent->Child(i))) child->SetVisible(false);
  SlideIn(target, 8);
  FCurrentView = target;
}

// Call it before SwitchView. The resting place is set before Layout, because the two-column layout
// replaces it and FitHostContent measures the content by the message box.
void TAuthShell::PrepareEntry(float cardHeight) {
  FCardHeight = cardHeight;
  FStatusRestY = cardHeight - 54;
  FStatus->Position()->SetY(FStatusRestY);
  Layout();
}

void TAuthShell::SelectTab(bool login) {
  TAnimator::AnimateFloat(FTabIndicator, QStringLiteral("Position.X"), login ? 3 : 152, 0.16,
                          TAnimationType::InOut, TInterpolationType::Cubic);
  FLoginTab->SetColor(login ? AppColors::Primary : AppColors::Muted);
  FRegisterTab->SetColor(login ? AppColors::Muted : AppColors::Primary);
}

// The email and password are held just between a registration and the sign-in after verification;
// leaving verification by either route drops them.
void TAuthShell::ForgetPendingLogin() {
  FPendingLoginEmail.clear();
  FPendingLoginPassword.clear();
}

void TAuthShell::ShowLogin(TObject*) {
  if (FCurrentView == FVerification) ForgetPendingLogin();
  // Returning from the web page keeps what was typed; coming from another view starts with an
  // empty form.
  if (FCurrentView != FLogin && FCurrentView != FWebLink) FLogin->ResetState();
  PrepareEntry(TLoginView::CardHeight());
  SwitchView(FLogin);
  SelectTab(true);
}

void TAuthShell::ShowRegister(TObject*) {
  if (FCurrentView == FVerification) ForgetPendingLogin();
  // The marketing text and the web page are read in the middle of registering, so the form keeps
  // its input on the way back from them.
  if (FCurrentView != FRegister && FCurrentView != FWebLink && FCurrentView != FTerms)
    FRegister->ResetState();
  PrepareEntry(kRegisterCardHeight);
  SwitchView(FRegister);
  SelectTab(false);
}

void TAuthShell::ShowRecover(TObject*) {
  if (FCurrentView != FRecover) FRecover->ResetState();
  PrepareEntry(kSmallCardHeight);
  SwitchView(FRecover);
}

// The tabs are hidden for this view, so no tab is selected. Its back event leads to ShowRegister.
void TAuthShell::ShowMarketing(TObject*) {
  FTerms->SetDocument(TTermsDocument::tdMarketing);
  PrepareEntry(kMarketingCardHeight);
  SwitchView(FTerms);
}

// The sender decides the way back, so the login view must pass itself; any other sender leads back
// to registration.
void TAuthShell::OpenWebLink(TObject* sender, const QString& title, const QString& url) {
  // Back from the page lands where it was opened, with what was typed there.
  FWebLink->OnBack = sender == FLogin ? TNotifyEvent::Bind<&TAuthShell::ShowLogin>(this)
                                      : TNotifyEvent::Bind<&TAuthShell::ShowRegister>(this);
  FWebLink->Open(title, url);
  SwitchView(FWebLink);
}

void TAuthShell::ShowTerms(TObject* sender) {
  OpenWebLink(sender, QStringLiteral("Kullanım Koşulları"),
              QString::fromLatin1(kTermsOfServiceUrl));
}

void TAuthShell::ShowPrivacy(TObject* sender) {
  OpenWebLink(sender, QStringLiteral("Gizlilik Politikası & KVKK"),
              QString::fromLatin1(kPrivacyPolicyUrl));
}

// Copies the credentials first, because ForgetPendingLogin clears them. ShowLogin resets the form
// when it comes from verification, so SignIn has to come after it. With no stored email the user
// simply lands on the login form.
void TAuthShell::HandleVerified(TObject*) {
  const QString email = FPendingLoginEmail;
  const QString password = FPendingLoginPassword;
  ForgetPendingLogin();
  ShowLogin(nullptr);
  if (!email.isEmpty()) FLogin->SignIn(email, password);
}

// A prefix turns the status text into a signal, and the rest of the text is its value:
// "REGISTER_OK:" followed by an email opens verification for that email. The error flag is not
// looked at for these two.
void TAuthShell::HandleStatus(TObject* sender, const QString& text, bool isError) {
  static const QString loginOk = QStringLiteral("LOGIN_OK:");
  static const QString registerOk = QStringLiteral("REGISTER_OK:");
  if (text.startsWith(loginOk)) {
    FLogin->ResetState();
    if (OnSignedIn) OnSignedIn(text.mid(loginOk.size()));
    return;
  }
  if (text.startsWith(registerOk)) {
    const QString email = text.mid(registerOk.size());
    FPendingLoginEmail = email;
    // The password must be read before the reset of the registration form on the next line.
    FPendingLoginPassword = FRegister->EnteredPassword();
    FRegister->ResetState();
    FVerification->ResetState();
    FVerification->SetEmail(email);
    PrepareEntry(kSmallCardHeight);
    SwitchView(FVerification);
    // After the switch has finished, and only if the user is still there.
    TAuthShell* self = this;
    // The queued call can run after the shell is gone, so IsLiveObject is asked before the pointer
    // is used.
    QueueToMainThread([self] {
      if (IsLiveObject(self) && self->FCurrentView == self->FVerification)
        self->FVerification->FocusCode();
    });
    return;
  }
  ShowStatus(sender, text, isError);
}

// Replaces a message that is still showing. The box starts 6 below its resting place, transparent,
// and moves up while it fades in.
void TAuthShell::ShowStatus(TObject*, const QString& text, bool isError) {
  // A fade-out still running from the previous message would go on changing the opacity and
  // position set below.
  TAnimator::StopPropertyAnimation(FStatus, QStringLiteral("Opacity"));
  TAnimator::StopPropertyAnimation(FStatus, QStringLiteral("Position.Y"));
  FStatus->DeleteChildren();
  const float restY = FStatusRestY;
  FStatus->SetOpacity(0);
  FStatus->Position()->SetY(restY + 6);
  FStatus->SetVisible(true);
  FStatus->Fill()->SetKind(TBrushKind::Solid);
  FStatus->Fill()->SetColor(isError ? kToastErrorFill : kToastSuccessFill);
  TLabel* label = CreateTextLabel(
      this, FStatus, text, TRectF::FromBounds(0, 0, FStatus->Width(), FStatus->Height()), 11,
      isError ? kToastErrorText : kToastSuccessText, true, TTextAlign::Center);
  label->SetAlign(TAlignLayout::Client);
  label->Margins()->SetRect({12, 0, 12, 0});
  label->SetWordWrap(true);
  AnimateOut(FStatus, QStringLiteral("Position.Y"), restY, 0.16);
  AnimateOut(FStatus, QStringLiteral("Opacity"), 1, 0.14);
  RestartStatusTimer();
}

// Turning the timer off and on starts the full 4000 ms again, and tag 0 marks the showing phase,
// so a second message is not cut short by the first one's timer.
void TAuthShell::RestartStatusTimer() {
  FStatusHideTimer->SetEnabled(false);
  FStatusHideTimer->SetTag(0);
  FStatusHideTimer->SetInterval(kStatusShowMs);
  FStatusHideTimer->SetEnabled(true);
}

// One timer serves two phases, told apart by its tag. The first tick, after 4000 ms, starts the
// fade and sets tag 1; the second, 220 ms later, hides the box.
void TAuthShell::StatusTimerTick(TObject*) {
  if (!FStatus) {
    FStatusHideTimer->SetEnabled(false);
    return;
  }
  if (FStatusHideTimer->Tag() != 0) {
    HideStatus();
    return;
  }
  FStatusHideTimer->SetEnabled(false);
  FStatusHideTimer->SetTag(1);
  FStatusHideTimer->SetInterval(kStatusFadeMs);
  AnimateOut(FStatus, QStringLiteral("Opacity"), 0, 0.2);
  FStatusHideTimer->SetEnabled(true);
}

// Also puts the timer back to the showing phase, so it can be called in the middle of a fade or
// with no message showing.
void TAuthShell::HideStatus() {
  FStatusHideTimer->SetEnabled(false);
  FStatusHideTimer->SetTag(0);
  FStatusHideTimer->SetInterval(kStatusShowMs);
  TAnimator::StopPropertyAnimation(FStatus, QStringLiteral("Opacity"));
  TAnimator::StopPropertyAnimation(FStatus, QStringLiteral("Position.Y"));
  FStatus->SetVisible(false);
}

// Stops the countdown alone: a visible message stays until HideStatus or the next message.
void TAuthShell::StopStatusTimer() {
  FStatusHideTimer->SetEnabled(false);
}

void TAuthShell::ShowCanvas() {
  if (FCanvas) FCanvas->SetVisible(true);
}

void TAuthShell::HideCanvas() {
  if (FCanvas) FCanvas->SetVisible(false);
}

void TAuthShell::FocusRoot() {
  FCanvas->SetFocus();
}

// Returns true when the view moved the focus itself; for the other views false leaves the key to
// the caller.
bool TAuthShell::HandleTab(bool shift) {
  if (FCurrentView == FLogin) {
    FLogin->NavigateEditFocus(shift);
    return true;
  }
  if (FCurrentView == FRegister) {
    FRegister->NavigateEditFocus(shift);
    return true;
  }
  return false;
}

// Handles the key just while the web page is open and takes the same way back as the page's own
// event; false leaves the key to the caller.
bool TAuthShell::HandleHardwareBack() {
  if (FCurrentView != FWebLink) return false;
  FWebLink->DeactivateBrowser();
  if (FWebLink->OnBack) FWebLink->OnBack(FWebLink);
  return true;
}

}  // namespace zt
