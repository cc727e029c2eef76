/*
 * Builds the profile page once in the constructor and afterwards only changes texts, visibility
 * and bounds. The build steps create the controls, mostly without positions, and LayoutPass
 * computes the places from the current width, at the end of the build and again on each resize.
 * The setters may come in either order: e-mail and display name both feed the avatar's initial,
 * and the display name wins. Clicks on the two buttons go out through OnLogout and
 * OnDeleteAccount, while the version line opens the update link itself.
 */
#include "shell/ProfileView.h"

#include "platform/ui/Animation.h"
#include "platform/ui/ScrollBox.h"
#include "platform/ui/StdCtrls.h"
#include "platform/ui/TextLayout.h"
#include "shell/AppIcons.h"
#include "shell/AppUi.h"
#include "shell/UpdateService.h"

#include <algorithm>

namespace zt {

ZT_DEFINE_CLASS(TProfileView, TLayout)

namespace {

constexpr TAlphaColor kNavy = 0xFF102A56;
constexpr TAlphaColor kHeroTop = 0xFF3478E5;
constexpr TAlphaColor kHeroBottom = 0xFF17458E;
constexpr TAlphaColor kLightText = 0xFFD7E6FF;
constexpr TAlphaColor kQuiet = 0xFF95A1B0;
constexpr TAlphaColor kBadgeFill = 0xFFEFF6FF;
constexpr TAlphaColor kDangerFill = 0xFFFFECE9;
constexpr TAlphaColor kDangerBorder = 0xFFFFC9C2;
constexpr float kRowHeight = 62;
constexpr float kPillWidth = 106;
const QString kDefaultName = QStringLiteral("Zentavo Kullanıcısı");
const QString kPlaceholderEmail = QStringLiteral("kullanici@zentavo.com");
const QString kProductInitial = QStringLiteral("Z");

// Only a to z are raised to capitals, by plain arithmetic: "ayse" gives "A" and "i" gives "I",
// while a letter such as "ş" is returned unchanged. An empty text gives the product initial.
QString AsciiInitial(const QString& text) {
  if (text.isEmpty()) return kProductInitial;
  QChar c = text.at(0);
  if (c >= u'a' && c <= u'z') c = QChar(c.unicode() - u'a' + u'A');
  return QString(c);
}

// Left edge of a button's icon, which sits left of the button's centred caption. The design
// places it at a fixed distance from the centre, measured for Segoe UI; where the machine draws the
// caption in a wider substitute font, the icon moves left so that it never runs into the text.
float ProfileButtonIconLeft(float width, float designOffset, TLabel* caption) {
  constexpr float kIconSize = 20;
  constexpr float kGap = 8;
  const float textWidth = LayoutText(caption->Text(), caption->TextSettings()->Font()->ToQFont(), 0,
                                     false, TTextTrimming::None)
                              .Width;
  // The smaller value is the one further left. With width 360 and offset 80 the design gives 100;
  // a caption 90 wide would allow 107, so 100 stays, but one 120 wide allows only 120 - 8 - 20 =
  // 92, and 92 is used.
  return std::min(width / 2 - designOffset, (width - textWidth) / 2 - kGap - kIconSize);
}

TRectangle* PlainRect(TComponent* owner, TFmxObject* parent, TAlphaColor fill, float radius) {
  auto* rect = new TRectangle(owner);
  rect->SetParent(parent);
  rect->Fill()->SetKind(TBrushKind::Solid);
  rect->Fill()->SetColor(fill);
  rect->Stroke()->SetKind(TBrushKind::None);
  rect->SetXRadius(radius);
  rect->SetYRadius(radius);
  return rect;
}

// Dims the control to 0.6 in 0.08 seconds and then brings it back to 1 in 0.16. The second
// animation is delayed by the length of the first, so the two do not drive Opacity at the same
// time.
void Pulse(TControl* control) {
  TAnimator::AnimateFloat(control, QStringLiteral("Opacity"), 0.6, 0.08);
  TAnimator::AnimateFloatDelay(control, QStringLiteral("Opacity"), 1, 0.16, 0.08);
}

}  // namespace

TProfileView::TProfileView(TComponent* AOwner) : TLayout(AOwner) {
  Build();
}

// LayoutPass uses the bar title, the hero, both cards and the buttons without null tests, so it
// must stay the last step.
void TProfileView::Build() {
  SetAlign(TAlignLayout::Client);
  FBar = PlainRect(this, this, AppColors::White, 0);
  FBar->SetAlign(TAlignLayout::Top);
  FBar->SetHeight(64);
  auto* line = PlainRect(this, FBar, AppColors::CardBorder, 0);
  line->SetAlign(TAlignLayout::Bottom);
  line->SetHeight(1);
  line->SetHitTest(false);
  FBarTitle =
      CreateTextLabel(this, FBar, QStringLiteral("Profil"), TRectF::FromBounds(0, 21, 220, 24), 17,
                      kNavy, true, TTextAlign::Leading);

  FPage = CreateVertScrollBox(this, this);
  FColumn = new TLayout(this);
  FColumn->SetParent(FPage);
  BuildHero();
  FAccountCard = BuildInfoCard(QStringLiteral("HESAP"), FAccountTitle);
  // The dashes stand until SetProfile supplies values; the index is the one AccountValue takes, 0
  // for the full name and 1 for the user code.
  FAccountValues[0] =
      AddInfoRow(FAccountCard, 4, QStringLiteral("Ad soyad"), QStringLiteral("—"), true);
  FAccountValues[1] =
      AddInfoRow(FAccountCard, 5, QStringLiteral("Kullanıcı Kodu"), QStringLiteral("—"), false);
  FPrefsCard = BuildInfoCard(QStringLiteral("TERCİHLER"), FPrefsTitle);
  // The returned label is not kept because this row's value never changes.
  AddInfoRow(FPrefsCard, 8, QStringLiteral("Dil"), QStringLiteral("Türkçe · English"), false);
  BuildButtons();
  LayoutPass();
}

void TProfileView::BuildHero() {
  FHero = PlainRect(this, FColumn, kHeroTop, 20);
  ApplyGradientFill(FHero, kHeroTop, kHeroBottom, false);
  AddShadow(FHero, kNavy, 0.16f, 6, 90, 0.42f);
  FAvatar = PlainRect(this, FHero, 0x26FFFFFF, 18);
  // PlainRect switches the outline off, so the avatar turns it on again for its translucent
  // border.
  FAvatar->Stroke()->SetKind(TBrushKind::Solid);
  FAvatar->Stroke()->SetColor(0x55FFFFFF);
  FInitial = CreateTextLabel(this, FAvatar, kProductInitial, TRectF::FromBounds(0, 15, 54, 24), 21,
                             AppColors::White, true, TTextAlign::Center);
  FNameLine = CreateTextLabel(this, FHero, kDefaultName, {}, 17, AppColors::White, true,
                              TTextAlign::Center);
  FEmailLine = CreateTextLabel(this, FHero, kPlaceholderEmail, {}, 12, kLightText, false,
                               TTextAlign::Center);
  FPill = PlainRect(this, FHero, 0x33FFFFFF, 13);
  CreateTextLabel(this, FPill, QStringLiteral("Doğrulanmış"),
                  TRectF::FromBounds(0, 3, kPillWidth, 20), 11.5f, AppColors::White, true,
                  TTextAlign::Center);
}

// The heading is a sibling of the card, not its child, and is handed back through titleLabel so
// that LayoutPass can place it above the card.
TRectangle* TProfileView::BuildInfoCard(const QString& title, TLabel*& titleLabel) {
  titleLabel = CreateTextLabel(this, FColumn, title, {}, 11, kQuiet, true, TTextAlign::Leading);
  TRectangle* card = CreateCard(this, FColumn, {}, 20);
  card->SetClipChildren(true);
  // The height starts at zero because AddInfoRow uses it as the running total of the rows.
  card->SetHeight(0);
  return card;
}

TLabel* TProfileView::AddInfoRow(TRectangle* card, int icon, const QString& title,
                                 const QString& value, bool divider) {
  auto* row = new TLayout(this);
  row->SetParent(card);
  row->SetAlign(TAlignLayout::Top);
  row->SetHeight(kRowHeight);
  // The current card height is the top of the new row: the first row lands at 0 and the second at
  // 62, after which the card is 124 high. The position must be set before the card grows.
  row->Position()->SetY(card->Height());
  AttachPressFeedback(row);
  card->SetHeight(card->Height() + kRowHeight);

  TRectangle* badge = PlainRect(this, row, kBadgeFill, 13);
  badge->SetAlign(TAlignLayout::Left);
  badge->SetWidth(40);
  // Margins of 11 above and below leave 62 - 22 = 40, equal to the width, so the badge is square.
  badge->Margins()->SetRect({16, 11, 0, 11});
  // The badge, its icon and the text area ignore hits, so that a press anywhere on them reaches
  // the row and its feedback.
  badge->SetHitTest(false);
  CreateIconPath(this, badge, icon, TRectF::FromBounds(10, 10, 20, 20), AppColors::Primary, 1.7f)
      ->SetHitTest(false);

  auto* text = new TLayout(this);
  text->SetParent(row);
  text->SetAlign(TAlignLayout::Client);
  text->Margins()->SetRect({14, 11, 16, 11});
  text->SetHitTest(false);
  TLabel* titleLabel =
      CreateTextLabel(this, text, title, {}, 14, AppColors::Ink, true, TTextAlign::Leading);
  titleLabel->SetAlign(TAlignLayout::Top);
  // 21 for the title and 19 for the value fill exactly the 40 left between the margins; changing
  // one means changing the other or kRowHeight.
  titleLabel->SetHeight(21);
  TLabel* valueLabel =
      CreateTextLabel(this, text, value, {}, 11.5f, kQuiet, false, TTextAlign::Leading);
  valueLabel->SetAlign(TAlignLayout::Top);
  valueLabel->SetHeight(19);
  // Both texts keep to one line and are cut at a character when too long, since the row height is
  // fixed.
  for (TLabel* label : {titleLabel, valueLabel}) {
    label->SetWordWrap(false);
    label->SetTrimming(TTextTrimming::Character);
  }
  if (divider) {
    TRectangle* line = PlainRect(this, row, AppColors::CardBorder, 0);
    line->SetAlign(TAlignLayout::Bottom);
    line->SetHeight(1);
    // The left inset of 70 is 16 + 40 + 14, the point where the row's text begins.
    line->Margins()->SetRect({70, 0, 16, 0});
    line->SetHitTest(false);
  }
  return valueLabel;
}

// In both buttons the icon must be created before the caption: LayoutPass fetches them as Child(0)
// and Child(1) and casts without checking.
void TProfileView::BuildButtons() {
  FLogoutButton = PlainRect(this, FColumn, kDangerFill, 18);
  AttachPressFeedback(FLogoutButton);
  FLogoutButton->OnClick = TNotifyEvent::Bind<&TProfileView::LogoutClick>(this);
  CreateIconPath(this, FLogoutButton, 16, {}, AppColors::Error, 1.7f)->SetHitTest(false);
  CreateTextLabel(this, FLogoutButton, QStringLiteral("Oturumu kapat"), {}, 14, AppColors::Error,
                  true, TTextAlign::Center);

  FDeleteButton = PlainRect(this, FColumn, AppColors::White, 18);
  FDeleteButton->Stroke()->SetKind(TBrushKind::Solid);
  FDeleteButton->Stroke()->SetColor(kDangerBorder);
  AttachPressFeedback(FDeleteButton);
  FDeleteButton->OnClick = TNotifyEvent::Bind<&TProfileView::DeleteClick>(this);
  CreateIconPath(this, FDeleteButton, 19, {}, AppColors::Error, 1.7f)->SetHitTest(false);
  CreateTextLabel(this, FDeleteButton, QStringLiteral("Hesabımı kalıcı olarak sil"), {}, 14,
                  AppColors::Error, true, TTextAlign::Center);

  FVersionLine = CreateTextLabel(
      this, FColumn,
      QStringLiteral("Zentavo App Mobile · Sürüm ") + QString::fromLatin1(AppVersionText), {},
      11.5f, kQuiet, false, TTextAlign::Center);
  // Bound from the start, but the click has an effect only after SetUpdateAvailable has stored a
  // link.
  FVersionLine->OnClick = TNotifyEvent::Bind<&TProfileView::VersionClick>(this);
}

void TProfileView::Resize() {
  TLayout::Resize();
  // FColumn is still null when a resize arrives before Build has created it, for example from the
  // alignment set at its start; there is nothing to lay out then.
  if (FColumn) LayoutPass();
}

void TProfileView::RefreshLayout() {
  LayoutPass();
}

void TProfileView::LayoutPass() {
  const float W = Width();
  // The column takes the width less both page margins, held between 240 and 620, and is centred.
  // With W at 800 and a margin of 24, 752 is cut to 620 and x0 becomes 90. Below 240 the column is
  // wider than the page and x0 turns negative.
  const float b = std::max(240.f, std::min(620.f, W - 2 * PageMarginForWidth(W)));
  const float x0 = (W - b) / 2;
  FBarTitle->Position()->SetX(x0);
  // Each button holds its icon first and its caption second.
  auto place = [](TControl* c, float x, float y, float w, float h) { c->SetBounds(x, y, w, h); };

  place(FHero, 0, 22, b, 146);
  place(FAvatar, (b - 54) / 2, 14, 54, 54);
  place(FNameLine, 20, 70, b - 40, 24);
  place(FEmailLine, 20, 93, b - 40, 19);
  place(FPill, (b - kPillWidth) / 2, 114, kPillWidth, 26);
  FPill->SetVisible(FVerified && b >= kPillWidth + 48);

  place(FAccountTitle, 6, 196, b - 12, 20);
  // The height is passed back unchanged, because it belongs to the rows added by AddInfoRow.
  place(FAccountCard, 0, 222, b, FAccountCard->Height());
  // From here y runs down the column. With two account rows (124) and one preference row (62), the
  // preferences heading is at 372, its card at 398, sign-out at 488, delete at 554 and the version
  // line at 626.
  float y = 222 + FAccountCard->Height() + 26;
  place(FPrefsTitle, 6, y, b - 12, 20);
  y += 26;
  place(FPrefsCard, 0, y, b, FPrefsCard->Height());
  y += FPrefsCard->Height() + 28;
  place(FLogoutButton, 0, y, b, 54);
  auto* logoutCaption = static_cast<TLabel*>(FLogoutButton->Child(1));
  static_cast<TControl*>(FLogoutButton->Child(0))
      ->SetBounds(ProfileButtonIconLeft(b, 80, logoutCaption), 17, 20, 20);
  logoutCaption->SetBounds(0, 16, b, 22);
  y += 66;
  place(FDeleteButton, 0, y, b, 54);
  auto* deleteCaption = static_cast<TLabel*>(FDeleteButton->Child(1));
  static_cast<TControl*>(FDeleteButton->Child(0))
      ->SetBounds(ProfileButtonIconLeft(b, 116, deleteCaption), 17, 20, 20);
  deleteCaption->SetBounds(0, 16, b, 22);
  y += 72;
  place(FVersionLine, 0, y, b, 20);
  // The column ends 48 below the version line, 694 in the example above. Its size must be set
  // before UpdateContent, which lets the scroll box take up the new extent.
  place(FColumn, x0, 0, b, y + 20 + 48);
  FPage->UpdateContent();
}

void TProfileView::ShowName() {
  FNameLine->SetText(FDisplayName.isEmpty() ? kDefaultName : FDisplayName);
  // Without a display name the initial is left alone, so the one SetEmail took from the address
  // remains.
  if (!FDisplayName.isEmpty()) FInitial->SetText(AsciiInitial(FDisplayName));
}

void TProfileView::SetEmail(const QString& AEmail) {
  const QString trimmed = AEmail.trimmed();
  if (!trimmed.isEmpty()) {
    FEmailLine->SetText(AEmail);
    FInitial->SetText(AsciiInitial(trimmed));
  } else {
    FEmailLine->SetText(kPlaceholderEmail);
    FInitial->SetText(kProductInitial);
  }
  ShowName();
}

// A blank display name, user code or status keeps what the page already shows. The unnamed
// parameters are accepted but not displayed.
void TProfileView::SetProfile(const QString& ADisplayName, const QString&, const QString& AName,
                              const QString& ASurname, const QString& AUserCode,
                              const QString& AMemberStatus, const QString&, const QString&,
                              const QString&) {
  const QString display = ADisplayName.trimmed();
  if (!display.isEmpty()) {
    FDisplayName = display;
    ShowName();
  }
  // Trimming after the join removes the extra space when one part is empty. If both are, the
  // display name is used, and then a fixed text for "not given".
  QString fullName = (AName + u' ' + ASurname).trimmed();
  if (fullName.isEmpty()) fullName = display;
  if (fullName.isEmpty()) fullName = QStringLiteral("Belirtilmemiş");
  FAccountValues[0]->SetText(fullName);
  if (!AUserCode.trimmed().isEmpty()) FAccountValues[1]->SetText(AUserCode.trimmed());
  const QString status = AMemberStatus.trimmed();
  if (!status.isEmpty()) {
    // Only the status "0" hides the pill; any other non-blank value shows it. LayoutPass applies
    // the change because it sets the pill's visibility.
    FVerified = status.compare(QStringLiteral("0"), Qt::CaseInsensitive) != 0;
    LayoutPass();
  }
}

// Turns the version line into a link. The address is kept as given and handed to OpenHttpsUrl on a
// click.
void TProfileView::SetUpdateAvailable(const QString& ANewVersion, const QString& AUrl) {
  FUpdateUrl = AUrl;
  FVersionLine->SetText(QStringLiteral("Yeni sürüm hazır: ") + ANewVersion +
                        QStringLiteral(" — indir"));
  FVersionLine->SetColor(AppColors::Primary);
  FVersionLine->Font()->SetStyle(TFontStyles{TFontStyle::fsBold});
  FVersionLine->SetCursor(crHandPoint);
  FVersionLine->SetHitTest(true);
}

void TProfileView::LogoutClick(TObject*) {
  Pulse(FLogoutButton);
  if (OnLogout) OnLogout(this);
}

void TProfileView::DeleteClick(TObject*) {
  Pulse(FDeleteButton);
  if (OnDeleteAccount) OnDeleteAccount(this);
}

void TProfileView::VersionClick(TObject*) {
  if (!FUpdateUrl.isEmpty()) OpenHttpsUrl(FUpdateUrl);
}

}  // namespace zt
