/*
 * Shows a member's projects as a searchable grid of cards that exist as controls only near the
 * visible part of the page. SetProjects fills FEntries and FTiles, which run in parallel by index.
 * FilterPass marks the tiles to show, LayoutPass turns them into FOrder and FPlaces, and
 * RealizeTiles builds, places and frees cards from those two. A change of data, mode or search
 * text therefore enters at FilterPass, and a change of size at LayoutPass. Cards and their buttons
 * carry the entry index as a tag, which the click handlers turn back into an entry.
 */
#include "shell/AppsView.h"

#include "platform/rtl/DateTimeFormat.h"
#include "platform/ui/Animation.h"
#include "platform/ui/Edit.h"
#include "platform/ui/Form.h"
#include "platform/ui/Image.h"
#include "platform/ui/Root.h"
#include "platform/ui/ScrollBox.h"
#include "platform/ui/StdCtrls.h"
#include "platform/ui/TextLayout.h"
#include "services/LegacyCore.h"
#include "shell/AppIcons.h"
#include "shell/ProjectService.h"

#include <QFontMetricsF>
#include <QLocale>
#include <algorithm>
#include <cmath>

namespace zt {

ZT_DEFINE_CLASS(TAppsView, TLayout)

namespace {

constexpr TAlphaColor kSoftFill = 0xFFF1F4F9;
constexpr TAlphaColor kQuiet = 0xFF95A1B0;
constexpr TAlphaColor kAvatarTop = 0xFF3B82F6;
constexpr TAlphaColor kBannerTop = 0xFF3478E5;
constexpr TAlphaColor kBannerBottom = 0xFF17458E;
constexpr TAlphaColor kBannerText = 0xFFD7E6FF;
constexpr TAlphaColor kHeart = 0xFFEF7E64;
constexpr TAlphaColor kMenuOpen = 0xFF3B82F6;
constexpr TAlphaColor kLeaveFill = 0xFFFFECE9;
constexpr TAlphaColor kPalette[] = {0xFF3B82F6, 0xFF16A34A, 0xFFF59E0B,
                                    0xFF7C3AED, 0xFF0891B2, 0xFFDB2777};
constexpr float kGap = 8;
// Room for the leave button, which ends at 14 + 36 = 50, with 8 left under it. An open menu makes
// a tile of 58 grow to 116.
constexpr float kMenuHeight = 58;
constexpr int kIconRefresh = 18;
constexpr int kIconSearch = 12;
constexpr int kIconHeart = 9;
constexpr int kIconLeave = 16;
const QString kProductInitial = QStringLiteral("Z");

// The pointers name string literals, which live as long as the program, so the struct can be
// returned by value. The texts are UTF-8 and pass through Utf8 before they are shown.
struct TModeTexts {
  const char* Headline;
  const char* Greeting;
  const char* Section;
  const char* Empty;
};

TModeTexts TextsOf(TAppsMode mode) {
  switch (mode) {
    case TAppsMode::amFavorites:
      return {"Favoriler", "Hızlı erişim listeniz", "Favorilerim", "Henüz favori projen yok."};
    case TAppsMode::amRecent:
      return {"Geçmiş", "Kaldığınız yerden devam edin", "Son kullanılanlar",
              "Henüz son kullanılan projen yok."};
    case TAppsMode::amAll:
      break;
  }
  return {"Uygulamalarım", "Tekrar hoş geldiniz", "Tüm uygulamalar",
          "Farklı bir anahtar kelime deneyin ya da filtreyi değiştirin."};
}

// Leaves hit testing as the control has it: a caller that wants mere decoration switches it off
// itself.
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

// The tag ties the button to its entry; TagIndex reads it back, so one handler serves the buttons
// of all tiles.
TCircle* RoundButton(TComponent* owner, TFmxObject* parent, int tag) {
  auto* button = new TCircle(owner);
  button->SetParent(parent);
  button->SetSize(32, 32);
  button->Fill()->SetColor(kSoftFill);
  button->Stroke()->SetKind(TBrushKind::None);
  button->SetCursor(crHandPoint);
  button->SetTag(tag);
  return button;
}

QString Utf8(const char* text) {
  return QString::fromUtf8(text);
}

// Stops what animates the card or anything inside it before it goes, deepest first.
void StopAnimations(TFmxObject* object) {
  // Walks a copy of the child list, so the loop stays valid if stopping an animation changes the
  // children.
  for (TFmxObject* child : std::vector<TFmxObject*>(object->Children())) StopAnimations(child);
  if (auto* animation = dynamic_cast<TAnimation*>(object)) animation->StopAtCurrent();
}

// The height a label's text takes wrapped at `width`, at least `minimum`.
float WrappedTextHeight(TLabel* label, float width, float minimum) {
  // Measured without trimming, so the full text counts. A height of 40.2 gives 41, and one of 20
  // with a minimum of 28 gives 28.
  const TTextBlock block = LayoutText(label->Text(), label->TextSettings()->Font()->ToQFont(),
                                      width, true, TTextTrimming::None);
  return std::max(minimum, std::ceil(block.Height()));
}

float TextWidth(TLabel* label) {
  return std::ceil(float(
      QFontMetricsF(label->TextSettings()->Font()->ToQFont()).horizontalAdvance(label->Text())));
}

}  // namespace

TAppsView::TAppsView(TComponent* AOwner) : TLayout(AOwner) {
  SetAlign(TAlignLayout::Client);
  SetCanFocus(true);
  BuildHeader();
  BuildPage();
  // Comes last because it reads the search edit and writes to the labels, the banner and the empty
  // state that the two builders create.
  FilterPass();
}

void TAppsView::BuildHeader() {
  FHeaderBar = PlainRect(this, this, AppColors::White, 0);
  FHeaderBar->SetAlign(TAlignLayout::Top);
  FHeaderBar->SetHeight(64);
  TRectangle* line = PlainRect(this, FHeaderBar, AppColors::CardBorder, 0);
  line->SetAlign(TAlignLayout::Bottom);
  line->SetHeight(1);
  line->SetHitTest(false);
  FLogo = CreateLogoImage(this, FHeaderBar, TRectF::FromBounds(0, 10, 70, 44));

  // Only the size is fixed here; LayoutPass puts this button and the avatar at the right edge of
  // the content column, which moves with the view's width.
  FRefreshButton = PlainRect(this, FHeaderBar, kSoftFill, 18);
  FRefreshButton->SetSize(36, 36);
  AttachPressFeedback(FRefreshButton);
  FRefreshButton->OnClick = TNotifyEvent::Bind<&TAppsView::RefreshClick>(this);
  CreateIconPath(this, FRefreshButton, kIconRefresh, TRectF::FromBounds(8, 8, 20, 20),
                 AppColors::Muted, 1.8f)
      ->SetHitTest(false);

  FAvatar = PlainRect(this, FHeaderBar, kAvatarTop, 18);
  FAvatar->SetSize(36, 36);
  ApplyGradientFill(FAvatar, kAvatarTop, AppColors::Navy, false);
  AttachPressFeedback(FAvatar);
  FAvatar->OnClick = TNotifyEvent::Bind<&TAppsView::AvatarClick>(this);
  FAvatarLetter = CreateTextLabel(this, FAvatar, kProductInitial, TRectF::FromBounds(0, 0, 36, 36),
                                  14, AppColors::White, true, TTextAlign::Center);
}

void TAppsView::BuildPage() {
  FPage = CreateVertScrollBox(this, this);
  FPage->OnViewportPositionChange = TNotifyEvent::Bind<&TAppsView::ViewportChanged>(this);
  // The scrolling content hangs under this one layout, so LayoutPass sets the scroll height by
  // sizing it and SetMode can fade the page as a whole.
  FColumn = new TLayout(this);
  FColumn->SetParent(FPage);
  FGreeting = CreateTextLabel(this, FColumn, QString(), {}, 13, kQuiet, false, TTextAlign::Leading);
  FHeadline =
      CreateTextLabel(this, FColumn, QString(), {}, 28, AppColors::Ink, true, TTextAlign::Leading);
  BuildBanner();
  BuildSearch();
  FSectionTitle =
      CreateTextLabel(this, FColumn, QString(), {}, 15, AppColors::Ink, true, TTextAlign::Leading);
  FCount = CreateTextLabel(this, FColumn, QStringLiteral("0 uygulama"), {}, 12, kQuiet, false,
                           TTextAlign::Trailing);
  BuildEmptyState();
}

void TAppsView::BuildBanner() {
  FBanner = new TLayout(this);
  FBanner->SetParent(FColumn);
  // Created before the texts so that it lies behind them. Its Contents alignment lets it follow
  // the banner's height, which changes with the wrapped texts.
  TRectangle* back = PlainRect(this, FBanner, kBannerTop, 22);
  back->SetAlign(TAlignLayout::Contents);
  back->SetHitTest(false);
  ApplyGradientFill(back, kBannerTop, kBannerBottom, false);
  AddShadow(back, AppColors::Navy, 0.16f, 6, 90, 0.42f);
  FBannerTitle = CreateTextLabel(this, FBanner, Utf8("İşlerinize kaldığınız yerden devam edin"), {},
                                 16, AppColors::White, true, TTextAlign::Leading);
  FBannerText = CreateTextLabel(
      this, FBanner, Utf8("Tüm uygulamalarınız güvenli ve hızlı biçimde elinizin altında."), {},
      11.5f, kBannerText, false, TTextAlign::Leading);
  // LayoutPass measures both labels as wrapped, so they have to wrap when drawn too.
  FBannerTitle->SetWordWrap(true);
  FBannerText->SetWordWrap(true);
  FBannerButton = PlainRect(this, FBanner, AppColors::White, 15);
  // A starting place only: LayoutPass moves the button below the texts. With both at their minimum
  // height that is 14 + 28 + 28 + 10 = 80, as here.
  FBannerButton->SetBounds(22, 80, 148, 30);
  AttachPressFeedback(FBannerButton);
  FBannerButton->OnClick = TNotifyEvent::Bind<&TAppsView::BannerClick>(this);
  CreateTextLabel(this, FBannerButton, Utf8("Uygulamaları keşfet"),
                  TRectF::FromBounds(0, 0, 148, 30), 12, AppColors::Primary, true,
                  TTextAlign::Center);
}

void TAppsView::BuildSearch() {
  FSearchBox = PlainRect(this, FColumn, kSoftFill, 18);
  FSearchIcon = CreateIconPath(this, FSearchBox, kIconSearch, TRectF::FromBounds(20, 15, 20, 20),
                               kQuiet, 1.7f);
  FSearchIcon->SetHitTest(false);
  FSearchEdit = new TEdit(this);
  FSearchEdit->SetParent(FSearchBox);
  FSearchEdit->SetStyleLookup(QStringLiteral("transparentedit"));
  FSearchEdit->Font()->SetFamily(QString::fromLatin1(kAppFontFamily));
  FSearchEdit->Font()->SetSize(14);
  FSearchEdit->SetFontColor(AppColors::Ink);
  FSearchEdit->SetTextPrompt(QStringLiteral("Uygulama veya firma ara"));
  ConfigureEditKeyboard(FSearchEdit, TVirtualKeyboardType::Default, TReturnKeyType::Search, true);
  FSearchEdit->OnChangeTracking = TNotifyEvent::Bind<&TAppsView::SearchChanged>(this);
}

void TAppsView::BuildEmptyState() {
  FEmpty = new TLayout(this);
  FEmpty->SetParent(FColumn);
  FEmptyDisc = new TCircle(this);
  FEmptyDisc->SetParent(FEmpty);
  FEmptyDisc->SetSize(68, 68);
  FEmptyDisc->Fill()->SetColor(kSoftFill);
  FEmptyDisc->Stroke()->SetKind(TBrushKind::None);
  CreateIconPath(this, FEmptyDisc, kIconSearch, TRectF::FromBounds(23, 23, 22, 22), kQuiet, 1.7f);
  FEmptyTitle = CreateTextLabel(this, FEmpty, Utf8("Sonuç bulunamadı"), {}, 16, AppColors::Ink,
                                true, TTextAlign::Center);
  FEmptyText =
      CreateTextLabel(this, FEmpty, QString(), {}, 12.5f, kQuiet, false, TTextAlign::Center);
  FEmptyText->SetWordWrap(true);
}

// --- list ----------------------------------------------------------------------------------------

void TAppsView::SetProjects(const std::vector<TMemberProject>& AProjects) {
  // What is tied to the old indexes goes first, the open menu and then the cards with their order
  // and places. Only then are the entries replaced, so no card outlives the entry its tag points
  // to.
  CloseMenu();
  FreeTiles();
  FEntries.clear();
  FEntries.reserve(AProjects.size());
  for (std::size_t i = 0; i < AProjects.size(); ++i) {
    const TMemberProject& p = AProjects[i];
    TAppEntry entry;
    entry.Title = p.ProjectName;
    entry.Badge = p.FirmActivationCode;
    entry.FirmGuid = p.FirmGuid;
    entry.ProjectGuid = p.ProjectGuid;
    entry.ProjectActivationCode = p.ProjectActivationCode;
    entry.MemberProfile = p.MemberProfile;
    entry.MetaFileLink = p.ProjectMetaFileLink;
    entry.IconLink = p.ProjectIconLink;
    // The six accents repeat by position: the seventh project, at i = 6, gets the first colour
    // again.
    entry.Accent = kPalette[i % std::size(kPalette)];
    entry.Favorite = p.Favorite;
    entry.Recent = p.Recent;
    entry.LastAccess = p.LastAccess;
    FEntries.push_back(entry);
  }
  // FilterPass writes FTiles[i] for each entry, so both lists must have the same length before it
  // runs. The tiles start without controls.
  FTiles.assign(FEntries.size(), TAppTile{});
  FilterPass();
}

// Returns a tile to its unbuilt state. Shown survives, being the filter's verdict and not part of
// the card, while the cleared pointers let later tests of Card and FavIcon tell that nothing is
// built. FBuilt is left alone, so callers can walk it meanwhile and must drop the index
// themselves.
void TAppsView::FreeTile(int index) {
  TAppTile& tile = FTiles[static_cast<std::size_t>(index)];
  if (!tile.Card) return;
  StopAnimations(tile.Card);
  delete tile.Card;
  const bool shown = tile.Shown;
  tile = TAppTile{};
  tile.Shown = shown;
}

void TAppsView::FreeTiles() {
  for (int index : FBuilt) FreeTile(index);
  FBuilt.clear();
  FTiles.clear();
  FOrder.clear();
  FPlaces.clear();
}

// Creates the controls of one tile, many without bounds: RealizeTiles places the card right
// afterwards and PlaceTileInside its contents. The index must not be in FBuilt yet, as it is
// appended here.
void TAppsView::BuildTile(int index) {
  const TAppEntry& entry = FEntries[static_cast<std::size_t>(index)];
  TAppTile tile;
  tile.Shown = FTiles[static_cast<std::size_t>(index)].Shown;
  tile.Card = CreateCard(this, FColumn, {}, 18);
  tile.Card->SetClipChildren(true);
  tile.Card->SetTag(index);
  AttachPressFeedback(tile.Card);
  tile.Card->OnClick = TNotifyEvent::Bind<&TAppsView::TileClick>(this);

  tile.Cover = CreateCard(this, tile.Card, {}, 12);
  // Leaves taps on the cover to the card, whose TileClick opens the project.
  tile.Cover->SetHitTest(false);
  // The gradient runs from the accent to the same colour at 68 percent: 0xFF3B82F6 ends at
  // 0xFF2858A7.
  ApplyGradientFill(tile.Cover, entry.Accent, ScaleColor(entry.Accent, 0.68), false);
  tile.Initial =
      CreateTextLabel(this, tile.Cover, entry.Title.left(1), TRectF::FromBounds(0, 10, 40, 20), 13,
                      AppColors::White, true, TTextAlign::Center);
  tile.Title = CreateTextLabel(this, tile.Card, entry.Title, {}, 14, AppColors::Ink, true,
                               TTextAlign::Leading);
  tile.When =
      CreateTextLabel(this, tile.Card, QString(), {}, 11.5f, kQuiet, false, TTextAlign::Leading);
  // Both are kept to one line and trimmed, because PlaceTileInside gives them fixed heights.
  for (TLabel* label : {tile.Title, tile.When}) {
    label->SetWordWrap(false);
    label->SetTrimming(TTextTrimming::Character);
  }

  tile.FavButton = RoundButton(this, tile.Card, index);
  tile.FavButton->OnClick = TNotifyEvent::Bind<&TAppsView::FavoriteClick>(this);
  tile.FavIcon = CreateIconPath(this, tile.FavButton, kIconHeart, TRectF::FromBounds(7, 7, 18, 18),
                                kQuiet, 1.6f);
  tile.FavIcon->SetHitTest(false);
  tile.MoreButton = RoundButton(this, tile.Card, index);
  AttachPressFeedback(tile.MoreButton);
  tile.MoreButton->OnClick = TNotifyEvent::Bind<&TAppsView::MoreClick>(this);
  // 14.25 plus half of 3.5 is 16, the middle of the button's 32. The dots get their colour from
  // ApplyMoreStyle below.
  for (float y : {9.f, 15.f, 21.f}) {
    auto* dot = new TCircle(this);
    dot->SetParent(tile.MoreButton);
    dot->SetBounds(14.25f, y, 3.5f, 3.5f);
    dot->Stroke()->SetKind(TBrushKind::None);
    dot->SetHitTest(false);
    tile.MoreDots.push_back(dot);
  }

  tile.Panel = new TLayout(this);
  tile.Panel->SetParent(tile.Card);
  // Catches taps beside the leave button, which would otherwise reach the card and open the
  // project.
  tile.Panel->SetHitTest(true);
  tile.Panel->SetVisible(false);
  tile.PanelDivider = PlainRect(this, tile.Panel, AppColors::CardBorder, 0);
  tile.PanelDivider->SetHitTest(false);
  tile.LeaveButton = PlainRect(this, tile.Panel, kLeaveFill, 12);
  tile.LeaveButton->SetTag(index);
  AttachPressFeedback(tile.LeaveButton);
  tile.LeaveButton->OnClick = TNotifyEvent::Bind<&TAppsView::LeaveClick>(this);
  CreateIconPath(this, tile.LeaveButton, kIconLeave, TRectF::FromBounds(14, 10, 16, 16),
                 AppColors::Error, 1.7f)
      ->SetHitTest(false);
  tile.LeaveLabel = CreateTextLabel(this, tile.LeaveButton, Utf8("Projeden Ayrıl"), {}, 11.5f,
                                    AppColors::Error, true, TTextAlign::Leading);
  FTiles[static_cast<std::size_t>(index)] = tile;
  FBuilt.push_back(index);
  // The style methods read the tile from FTiles, so they follow its storing. They also give a card
  // that was freed and built again its present heart and menu state.
  ApplyHeartStyle(index);
  ApplyMoreStyle(index, index == FExpandedIndex);
  if (index == FExpandedIndex) tile.Panel->SetVisible(true);
}

void TAppsView::ApplyHeartStyle(int index) {
  const TAppTile& tile = FTiles[static_cast<std::size_t>(index)];
  // An unbuilt tile has nothing to paint. The change is not lost, since BuildTile calls this
  // method when it makes the card.
  if (!tile.Card) return;
  const bool favorite = FEntries[static_cast<std::size_t>(index)].Favorite;
  tile.FavIcon->Stroke()->SetColor(favorite ? kHeart : kQuiet);
  tile.FavIcon->Fill()->SetKind(favorite ? TBrushKind::Solid : TBrushKind::None);
  tile.FavIcon->Fill()->SetColor(kHeart);
}

void TAppsView::ApplyMoreStyle(int index, bool open) {
  const TAppTile& tile = FTiles[static_cast<std::size_t>(index)];
  if (!tile.Card) return;
  tile.MoreButton->Fill()->SetColor(open ? kMenuOpen : kSoftFill);
  for (TCircle* dot : tile.MoreDots) dot->Fill()->SetColor(open ? AppColors::White : kQuiet);
}

// --- modes, filter and layout
// ----------------------------------------------------------------------

void TAppsView::ShowApplications() {
  SetMode(TAppsMode::amAll);
}

void TAppsView::ShowFavorites() {
  SetMode(TAppsMode::amFavorites);
}

void TAppsView::ShowRecent() {
  SetMode(TAppsMode::amRecent);
}

void TAppsView::SetMode(TAppsMode AMode) {
  FMode = AMode;
  // Whether or not this raises a change event, FilterPass runs below, as a new mode needs a new
  // filter even when the search was already empty.
  FSearchEdit->SetText(QString());
  FilterPass();
  // Marks the jump as the program's own. ViewportChanged still realizes tiles, but does not take
  // it for a user's scroll, which would make TileClick ignore taps for the next 200 ms.
  FMovingPage = true;
  FPage->SetViewportPosition({0, 0});
  FMovingPage = false;
  FadeIn(FColumn, 0.18);
}

void TAppsView::SetUser(const QString& AEmail) {
  // An address that differs only in case changes nothing, not even the stored spelling.
  if (AEmail.compare(FUserEmail, Qt::CaseInsensitive) == 0) return;
  FUserEmail = AEmail;
  if (AEmail.isEmpty()) {
    FAvatarLetter->SetText(kProductInitial);
    return;
  }
  QChar c = AEmail.at(0);
  // Raises only a to z, by offset: 'i' is 8 after 'a' and becomes 'I', with no language rules such
  // as the Turkish dotted capital. Other characters are shown as they are.
  if (c >= u'a' && c <= u'z') c = QChar(c.unicode() - u'a' + u'A');
  FAvatarLetter->SetText(QString(c));
}

void TAppsView::FilterPass() {
  // Closed before the layout below, so that no row keeps room for a menu whose tile may just have
  // been filtered out.
  CloseMenu();
  const QLocale locale;
  // Query, title and badge are lowered by the same locale's rules, so they stay comparable even
  // where a language treats a letter specially. A query of blanks alone is empty after trimming
  // and lets every entry through to the mode's test.
  const QString query = locale.toLower(FSearchEdit->Text().trimmed());
  int shown = 0;
  for (std::size_t i = 0; i < FEntries.size(); ++i) {
    const TAppEntry& entry = FEntries[i];
    bool pass = query.isEmpty() || locale.toLower(entry.Title).contains(query) ||
                locale.toLower(entry.Badge).contains(query);
    if (FMode == TAppsMode::amFavorites) pass = pass && entry.Favorite;
    if (FMode == TAppsMode::amRecent) pass = pass && entry.Recent;
    FTiles[i].Shown = pass;
    // A built card that drops out is hidden at once; RealizeTiles frees it later in this pass,
    // because it no longer has a place.
    if (FTiles[i].Card) FTiles[i].Card->SetVisible(pass);
    if (pass) ++shown;
  }
  const TModeTexts texts = TextsOf(FMode);
  FHeadline->SetText(Utf8(texts.Headline));
  FGreeting->SetText(Utf8(texts.Greeting));
  FSectionTitle->SetText(Utf8(texts.Section));
  FCount->SetText(QString::number(shown) + QStringLiteral(" uygulama"));
  // The banner belongs to the full, unsearched list with at least one project. LayoutPass leaves
  // room for the banner and the empty state by their visibility, so both are set before it is
  // called.
  FBannerWanted = FMode == TAppsMode::amAll && query.isEmpty() && !FEntries.empty();
  FBanner->SetVisible(FBannerWanted);
  FEmpty->SetVisible(shown == 0);
  // A list without projects has its own text in every mode; otherwise the mode's text goes with a
  // filter that let nothing through.
  FEmptyText->SetText(FEntries.empty() ? Utf8("Henüz kayıtlı bir projen yok.") : Utf8(texts.Empty));
  LayoutPass();
}

void TAppsView::Resize() {
  TLayout::Resize();
  // Without a column there is nothing to lay out: a resize during construction ends here, and the
  // constructor's FilterPass makes the first layout.
  if (FColumn) LayoutPass();
}

void TAppsView::RefreshLayout() {
  LayoutPass();
}

// Works from top to bottom, each block starting where the one above ends, and finishes with the
// height of the column. For tiles it only computes places; RealizeTiles applies them to the cards
// that exist.
void TAppsView::LayoutPass() {
  const float W = Width();
  const float margin = PageMarginForWidth(W);
  // Keeps the column between 240 and 1180 wide and centres it. With a margin of 20, a view of 1400
  // gives c = 1180 and x0 = 110, and one of 260 gives c = 240 and x0 = 10.
  const float c = std::max(240.f, std::min(1180.f, W - 2 * margin));
  const float x0 = (W - c) / 2;
  FLogo->Position()->SetX(x0);
  FAvatar->SetBounds(x0 + c - 36, 15, 36, 36);
  FRefreshButton->SetBounds(x0 + c - 36 - 8 - 36, 15, 36, 36);

  FGreeting->SetBounds(0, 22, c, 20);
  FHeadline->SetBounds(0, 44, c, 38);
  float y = 94;
  if (FBanner->Visible()) {
    // The title and the text wrap on a narrow column: each takes the lines it needs and the
    // button and the banner's edge move down with them (a fixed line height cut the title).
    const float textWidth = std::max(160.f, c - 48);
    const float titleHeight = WrappedTextHeight(FBannerTitle, textWidth, 28);
    const float textHeight = WrappedTextHeight(FBannerText, textWidth, 28);
    FBannerTitle->SetBounds(22, 14, textWidth, titleHeight);
    FBannerText->SetBounds(22, 14 + titleHeight, textWidth, textHeight);
    const float buttonTop = 14 + titleHeight + textHeight + 10;
    FBannerButton->SetBounds(22, buttonTop, 148, 30);
    // With a button top of 80 this is 122, and the search box starts at 94 + 122 + 18 = 234;
    // without the banner it starts at 94.
    const float bannerHeight = buttonTop + 30 + 12;
    FBanner->SetBounds(0, 94, c, bannerHeight);
    y = 94 + bannerHeight + 18;
  }
  FSearchBox->SetBounds(0, y, c, 50);
  // The edit starts nearer the magnifier and ends nearer the box's edge than it was made to, so
  // that its prompt shows whole in the narrowest column instead of ending in an ellipsis.
  FSearchEdit->SetBounds(44, 2, std::max(80.f, c - 54), 46);
  // The count takes the width of its text and the title the rest: with a fixed 130 for the count,
  // a narrow column cut the title to its first word.
  const float countWidth = std::min(130.f, TextWidth(FCount) + 4);
  FSectionTitle->SetBounds(0, y + 72, std::max(100.f, c - countWidth - 12), 24);
  FCount->SetBounds(c - countWidth, y + 72, countWidth, 24);
  const float tileTop = y + 106;

  const int columns = GridColumnsForWidth(c);
  // Gaps lie only between columns: 616 wide with 3 columns gives (616 - 16) / 3 = 200.
  const float w = (c - kGap * static_cast<float>(columns - 1)) / static_cast<float>(columns);
  // Recent tiles are taller for their date line. PlaceTileInside uses the same two heights to
  // centre the buttons and to put the menu under them, so the values must change together.
  const float h0 = FMode == TAppsMode::amRecent ? 74 : 58;
  std::vector<int>& order = FOrder;
  order.clear();
  for (int i = 0; i < static_cast<int>(FTiles.size()); ++i)
    if (FTiles[static_cast<std::size_t>(i)].Shown) order.push_back(i);
  // The newest access comes first; the other modes keep the order of FEntries. A stable sort would
  // not give the same result: dates 1, 1, 2 for entries 0, 1, 2 come out as 2, 1, 0, because the
  // first entry trades places with the last.
  if (FMode == TAppsMode::amRecent) {
    // The exchange order the platform's other clients show; equal dates never swap.
    for (std::size_t k = 0; k + 1 < order.size(); ++k)
      for (std::size_t i = k + 1; i < order.size(); ++i)
        if (FEntries[static_cast<std::size_t>(order[i])].LastAccess >
            FEntries[static_cast<std::size_t>(order[k])].LastAccess)
          std::swap(order[k], order[i]);
  }
  float Y = tileTop;
  float rowHeight = 0;
  int j = 0;
  // FPlaces[k] is the place of the entry FOrder[k]: both go by position in the grid, not by entry
  // index.
  FPlaces.clear();
  FPlaces.reserve(order.size());
  for (int index : order) {
    // Only the tile with the open menu grows, yet its row takes the tallest height. In a row of 58
    // the next one then starts 116 + 8 = 124 further down instead of 66, and the neighbours keep
    // their size.
    const float h = h0 + (index == FExpandedIndex ? kMenuHeight : 0);
    FPlaces.push_back(TRectF::FromBounds(static_cast<float>(j) * (w + kGap), Y, w, h));
    rowHeight = std::max(rowHeight, h);
    if (++j == columns) {
      j = 0;
      Y += rowHeight + kGap;
      rowHeight = 0;
    }
  }
  // A full last row has already been added and left j at 0; a partly filled one is added here.
  if (j != 0) Y += rowHeight + kGap;
  if (FEmpty->Visible()) {
    FEmpty->SetBounds(0, Y, c, 190);
    FEmptyDisc->SetBounds((c - 68) / 2, 12, 68, 68);
    FEmptyTitle->SetBounds(0, 96, c, 22);
    FEmptyText->SetBounds(0, 122, c, 40);
    Y += 200;
  }
  // Sizing the content can move the viewport, and that must not count as a user's scroll.
  // RealizeTiles follows once bounds and places are final.
  FMovingPage = true;
  FColumn->SetBounds(x0, 0, c, Y + 48);
  FPage->UpdateContent();
  FMovingPage = false;
  RealizeTiles();
}

// Frees the built cards that are out of reach, builds the missing ones within it and places them
// all. It relies on FOrder and FPlaces as the last LayoutPass left them, and runs after each
// layout and on each move of the viewport.
void TAppsView::RealizeTiles() {
  // The viewport and a screen's height above and below it: scrolling a little shows built tiles.
  const float screen = std::max(FPage->Height(), 1.f);
  // With a page height of 600 scrolled to 1000, the band runs from 400 to 2200.
  const float top = FPage->ViewportPosition().Y - screen;
  const float bottom = FPage->ViewportPosition().Y + 2 * screen;
  std::vector<bool> wanted(FTiles.size(), false);
  // Places only grow downwards, so the first one in the band is found by halving.
  auto first = std::partition_point(FPlaces.begin(), FPlaces.end(),
                                    [top](const TRectF& r) { return r.Bottom < top; });
  // Tops never decrease along FPlaces, so the walk can end at the first place that starts below
  // the band. The distance from the beginning is the grid position, which FOrder turns into the
  // entry index.
  for (auto it = first; it != FPlaces.end() && it->Top <= bottom; ++it)
    wanted[static_cast<std::size_t>(FOrder[static_cast<std::size_t>(it - FPlaces.begin())])] = true;
  // An open menu keeps its tile, wherever the page has gone.
  if (FExpandedIndex >= 0 && FExpandedIndex < static_cast<int>(wanted.size()) &&
      FTiles[static_cast<std::size_t>(FExpandedIndex)].Shown)
    wanted[static_cast<std::size_t>(FExpandedIndex)] = true;
  std::vector<int> kept;
  for (int index : FBuilt) {
    if (wanted[static_cast<std::size_t>(index)])
      kept.push_back(index);
    else
      FreeTile(index);
  }
  // Stored before the loop below, where BuildTile appends the new cards to FBuilt.
  FBuilt = std::move(kept);
  // All places share one width; only their heights differ.
  const float w = FPlaces.empty() ? 0 : FPlaces.front().Width();
  for (std::size_t k = 0; k < FOrder.size(); ++k) {
    const int index = FOrder[k];
    if (!wanted[static_cast<std::size_t>(index)]) continue;
    if (!FTiles[static_cast<std::size_t>(index)].Card) BuildTile(index);
    const TAppTile& tile = FTiles[static_cast<std::size_t>(index)];
    const TRectF& place = FPlaces[k];
    tile.Card->SetBounds(place.Left, place.Top, place.Width(), place.Height());
    tile.Card->SetVisible(true);
    PlaceTileInside(tile, FEntries[static_cast<std::size_t>(index)], w);
  }
}

void TAppsView::PlaceTileInside(const TAppTile& tile, const TAppEntry& entry, float w) {
  const bool recent = FMode == TAppsMode::amRecent;
  const float h0 = recent ? 74 : 58;
  // Text starts at 62 and so ends at w - 88, 8 before the heart button. For w = 300 that is 212
  // against 220.
  const float textWidth = std::max(60.f, w - 150);
  tile.Cover->SetBounds(10, (h0 - 40) / 2, 40, 40);
  tile.FavButton->SetBounds(w - 80, (h0 - 32) / 2, 32, 32);
  tile.MoreButton->SetBounds(w - 44, (h0 - 32) / 2, 32, 32);
  // A recent entry without a date shows its title alone, though its tile keeps the height of 74.
  if (recent && entry.LastAccess > 0) {
    tile.Title->SetBounds(62, 14, textWidth, 20);
    tile.When->SetBounds(62, 36, textWidth, 18);
    // In this format nn stands for the minutes, as mm is the month.
    tile.When->SetText(FormatDateTime(QStringLiteral("dd.mm.yyyy hh:nn"), entry.LastAccess));
    tile.When->SetVisible(true);
  } else {
    tile.Title->SetBounds(62, 18, textWidth, 22);
    tile.When->SetVisible(false);
  }
  // Begins at the bottom edge of the closed tile, so opening the menu takes only the taller card
  // and a visible panel.
  tile.Panel->SetBounds(0, h0, w, kMenuHeight);
  tile.PanelDivider->SetBounds(14, 6, w - 28, 1);
  tile.LeaveButton->SetBounds(14, 14, w - 28, 36);
  tile.LeaveLabel->SetBounds(34, 0, w - 68, 36);
}

// --- taps ----------------------------------------------------------------------------------------

bool TAppsView::CloseMenu() {
  // The result tells whether a menu was open and tile heights have therefore changed. The new
  // layout is left to the caller.
  if (FExpandedIndex < 0) return false;
  const int index = FExpandedIndex;
  FExpandedIndex = -1;
  if (index < static_cast<int>(FTiles.size()) && FTiles[static_cast<std::size_t>(index)].Card) {
    FTiles[static_cast<std::size_t>(index)].Panel->SetVisible(false);
    ApplyMoreStyle(index, false);
  }
  return true;
}

void TAppsView::DropSearchFocus() {
  if (!FSearchEdit->IsFocused()) return;
  if (IRoot* root = Root()) root->SetFocused(nullptr);
}

// Gives -1 for a sender that is no component or whose tag lies outside the current entries, so one
// test lets callers index FEntries and FTiles.
int TAppsView::TagIndex(TObject* Sender) const {
  auto* component = dynamic_cast<TComponent*>(Sender);
  if (!component) return -1;
  const std::int64_t tag = component->Tag();
  return tag >= 0 && tag < static_cast<std::int64_t>(FEntries.size()) ? static_cast<int>(tag) : -1;
}

void TAppsView::TileClick(TObject* Sender) {
  if (FFavoriteBusy) return;
  // The layout takes back the room of a menu that was open; the same tap then goes on to open the
  // project.
  if (CloseMenu()) LayoutPass();
  const int index = TagIndex(Sender);
  if (index < 0) return;
  // ViewportChanged reads the time from the same source, so the two values can be compared.
  const auto now = FClock ? FClock() : std::chrono::steady_clock::now();
  // A tap that ends a scroll gesture is not a choice.
  if (FScrollSeen && now - FLastScrollTick < std::chrono::milliseconds(200)) return;
  DropSearchFocus();
  if (OnOpenProject) OnOpenProject(FEntries[static_cast<std::size_t>(index)]);
}

void TAppsView::FavoriteClick(TObject* Sender) {
  DropSearchFocus();
  if (FFavoriteBusy) return;
  const int index = TagIndex(Sender);
  if (index < 0) return;
  const TAppEntry& entry = FEntries[static_cast<std::size_t>(index)];
  if (entry.ProjectGuid.isEmpty()) return;
  const bool desired = !entry.Favorite;
  // Copied because entry refers into FEntries, which may have been replaced when the answer
  // arrives.
  const QString guid = entry.ProjectGuid;
  // Set before the request starts, so that even an immediate answer clears it afterwards. Until
  // then further heart taps and taps on tiles are ignored.
  FFavoriteBusy = true;
  if (OnQuietRequest) OnQuietRequest(this);
  TAppsView* self = this;
  TProjectService::ToggleFavorite(
      guid, desired,
      [self, index, guid, desired] {
        // The view may be gone by now, so this test precedes any use of its members.
        if (!IsLiveObject(self)) return;
        self->FFavoriteBusy = false;
        // The list may have changed meanwhile: the answer counts only if the same project still
        // stands at this index. The busy flag is already cleared, so a dropped answer does not
        // block later taps.
        if (index >= static_cast<int>(self->FEntries.size()) ||
            self->FEntries[static_cast<std::size_t>(index)].ProjectGuid != guid)
          return;
        // Changed only on success, so the failure callback has nothing to undo.
        self->FEntries[static_cast<std::size_t>(index)].Favorite = desired;
        self->ApplyHeartStyle(index);
        // The tile may have been scrolled away (and freed) while the request ran.
        if (TPath* icon = self->FTiles[static_cast<std::size_t>(index)].FavIcon) {
          // The heart dims to 0.35 in 0.08 seconds; the second animation waits just that long and
          // brings it back in 0.16.
          TAnimator::AnimateFloat(icon, QStringLiteral("Opacity"), 0.35, 0.08);
          TAnimator::AnimateFloatDelay(icon, QStringLiteral("Opacity"), 1, 0.16, 0.08);
        }
        // In the favourites a project that lost its heart has to leave the grid and the count.
        self->FilterPass();
      },
      [self](const QString& message) {
        if (!IsLiveObject(self)) return;
        self->FFavoriteBusy = false;
        if (self->OnStatus) self->OnStatus(self, message, true);
      });
}

void TAppsView::MoreClick(TObject* Sender) {
  DropSearchFocus();
  const int index = TagIndex(Sender);
  if (index < 0) return;
  if (FExpandedIndex == index) {
    CloseMenu();
    LayoutPass();
    return;
  }
  CloseMenu();
  const TAppTile& tile = FTiles[static_cast<std::size_t>(index)];
  if (!tile.Card) return;
  tile.Panel->SetVisible(true);
  tile.Panel->SetOpacity(0);
  // Set before LayoutPass, which adds the menu's height for this index, and before RealizeTiles,
  // which keeps the tile built while its menu is open.
  FExpandedIndex = index;
  ApplyMoreStyle(index, true);
  LayoutPass();
  TAnimator::AnimateFloat(tile.Panel, QStringLiteral("Opacity"), 1, 0.14);
}

void TAppsView::LeaveClick(TObject* Sender) {
  // Read before the menu closes, because the layout that follows may free cards.
  const int index = TagIndex(Sender);
  CloseMenu();
  LayoutPass();
  // The view only reports the wish; the entry stays until SetProjects brings another list.
  if (index >= 0 && OnLeaveProject) OnLeaveProject(FEntries[static_cast<std::size_t>(index)]);
}

void TAppsView::RefreshClick(TObject*) {
  DropSearchFocus();
  // The button stays disabled until SetRefreshEnabled is called, which also stops a second
  // request. Without a handler it is left enabled.
  if (!FRefreshButton->Enabled() || !OnRefresh) return;
  FRefreshButton->SetEnabled(false);
  OnRefresh(this);
}

void TAppsView::AvatarClick(TObject*) {
  DropSearchFocus();
  if (OnProfile) OnProfile(this);
}

void TAppsView::BannerClick(TObject*) {
  ShellOpen(QString::fromLatin1(kDocumentationUrl));
}

void TAppsView::SearchChanged(TObject*) {
  FilterPass();
}

void TAppsView::ViewportChanged(TObject*) {
  // Tiles are needed after every move, the program's own included; what follows the flag test is
  // for a user's scroll only.
  RealizeTiles();
  if (FMovingPage) return;
  FScrollSeen = true;
  FLastScrollTick = FClock ? FClock() : std::chrono::steady_clock::now();
  DropSearchFocus();
}

void TAppsView::SetSearchEditNativeVisible(bool AVisible) {
  // The focus goes first, so that a hidden edit does not keep taking the keyboard.
  if (!AVisible) DropSearchFocus();
  FSearchEdit->SetVisible(AVisible);
}

void TAppsView::SetRefreshEnabled(bool AEnabled) {
  FRefreshButton->SetEnabled(AEnabled);
}

void TAppsView::SetListEnabled(bool AEnabled) {
  // Covers the search field too, as it lies on the page; the header bar stays usable.
  FPage->SetEnabled(AEnabled);
}

}  // namespace zt
