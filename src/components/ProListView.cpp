/*
 * Lays out a scrolling list of cards, filters them and reports clicks. Items arrive as plain
 * texts, as records or from a dataset; ztAddItem keeps its own copy of a record and makes either a
 * plain card or, with a bound designer panel, a card modelled on that panel. The two kinds live in
 * separate vectors, and LayoutCards places the visible designer cards if that vector has entries,
 * otherwise the plain ones. A click stores the card's place in its vector, which ztSelectedItem
 * uses as a record index.
 */
#include "components/ProListView.h"

#include "components/ProImage.h"
#include "components/ProItems.h"
#include "components/ProLabel.h"
#include "components/ProListCard.h"
#include "components/ProListViewDesignerPanel.h"
#include "platform/data/DataSet.h"
#include "platform/data/Field.h"
#include "platform/rtl/RttiBuilder.h"
#include "platform/ui/ScrollBox.h"
#include "platform/ui/Text.h"

#include <algorithm>
#include <cmath>

namespace zt {

ZT_DEFINE_CLASS(TZtProListView, TZtProVisualControl)

namespace {

// FListType holds one of these two exact strings, so the layout code can use a plain comparison.
const QString kHorizontal = QStringLiteral("horizontal");
const QString kVertical = QStringLiteral("vertical");

template <class T>
std::vector<T*> VisibleOf(const std::vector<T*>& cards) {
  std::vector<T*> visible;
  for (T* card : cards)
    if (card->Visible()) visible.push_back(card);
  return visible;
}

template <class T>
int IndexIn(const std::vector<T*>& list, const TObject* item) {
  const auto found = std::find(list.begin(), list.end(), item);
  return found == list.end() ? -1 : int(found - list.begin());
}

bool MatchesFilter(const QString& words, const QString& query) {
  // The query has to occur as one piece: "ali kaya" does not match a card holding "kaya ali".
  return query.isEmpty() || words.contains(query, Qt::CaseInsensitive);
}

// The common part of a designer card's copy of a bound control.
void TakeTemplatePlace(TControl* copy, const TControl& source) {
  copy->SetAlign(source.Align());
  copy->SetBounds(source.Position()->X(), source.Position()->Y(), source.Width(), source.Height());
}

void TakeTemplateInsets(TZtProVisualControl* copy, TZtProVisualControl& source) {
  copy->Margins()->Assign(*source.Margins());
  copy->Padding()->Assign(*source.Padding());
  // Clicks go past the copy to the card, which carries the handler.
  copy->SetHitTest(false);
  copy->SetztProSettings(source.ProSettings());
}

}  // namespace

TZtProListView::TZtProListView(TComponent* AOwner)
    : TZtProVisualControl(AOwner, std::make_unique<TZtProListViewSettings>()),
      FListType(kVertical) {
  WantNotifications();
  FScrollBox = new TScrollBox(this);
  FScrollBox->SetStored(false);
  FScrollBox->SetParent(this);
  FScrollBox->SetAlign(TAlignLayout::Client);
  FScrollBox->Padding()->SetRect({16, 16, 16, 16});
  FScrollBox->SetShowScrollBars(false);
  FItemsHost = new TLayout(this);
  FItemsHost->SetStored(false);
  FItemsHost->SetParent(FScrollBox);
  FItemsHost->SetHitTest(false);
  FEmptyState = new TText(this);
  FEmptyState->SetStored(false);
  FEmptyState->SetParent(this);
  FEmptyState->SetAlign(TAlignLayout::Center);
  FEmptyState->SetSize(260, 56);
  FEmptyState->Font()->SetFamily(QStringLiteral("Segoe UI"));
  FEmptyState->Font()->SetSize(15);
  FEmptyState->SetColor(0xFF64748B);
  FEmptyState->SetHitTest(false);
  ApplySettings();
}

TZtProListView::~TZtProListView() {
  // Without this the panel would keep a pointer to a list that is gone.
  if (FDesignerPanel) FDesignerPanel->RemoveFreeNotification(this);
}

TZtProListViewSettings* TZtProListView::ListSettings() const {
  // The constructor gives the base a TZtProListViewSettings, which this cast relies on.
  return static_cast<TZtProListViewSettings*>(ProSettings());
}

void TZtProListView::Notification(TComponent* AComponent, TOperation Operation) {
  // With the pointer dropped, later items become plain cards, while designer cards already made
  // stay.
  if (Operation == opRemove && AComponent == FDesignerPanel) FDesignerPanel = nullptr;
  TZtProVisualControl::Notification(AComponent, Operation);
}

void TZtProListView::SetListType(const QString& Value) {
  // Any text other than "horizontal", in whatever case, means vertical. The list then scrolls back
  // to the start, since an offset along the old axis means nothing on the new one.
  FListType = Value.compare(kHorizontal, Qt::CaseInsensitive) == 0 ? kHorizontal : kVertical;
  if (FScrollBox) FScrollBox->SetViewportPosition({0, 0});
  LayoutCards();
}

void TZtProListView::SetDesignerPanel(TZtProListViewDesignerPanel* ADesignerPanel) {
  if (FDesignerPanel) FDesignerPanel->RemoveFreeNotification(this);
  FDesignerPanel = ADesignerPanel;
  if (!FDesignerPanel) return;
  // The reference is plain: the list must hear when the panel goes.
  FDesignerPanel->FreeNotification(this);
  // The panel serves as a template and is not shown itself. Cards made before this call are not
  // rebuilt.
  FDesignerPanel->SetVisible(false);
}

void TZtProListView::Resize() {
  TZtProVisualControl::Resize();
  LayoutCards();
}

void TZtProListView::AddItem(const QString& ACaption, const QString& ADetail, const QString& ABadge,
                             TAlphaColor AAccentColor) {
  if (!FItemsHost) return;
  auto* card = new TZtProListCard(this);
  card->SetStored(false);
  card->SetParent(FItemsHost);
  card->Build(ACaption, ADetail, ABadge, AAccentColor);
  card->OnClick = TNotifyEvent::Bind<&TZtProListView::CardClick>(this);
  FCards.push_back(card);
  LayoutCards();
}

void TZtProListView::ztAddItem(TZtProItems* ASourceItem) {
  if (!ASourceItem) return;
  // The list keeps a copy because the caller's record may not last; the dataset loader passes one
  // from the stack. Each call appends one record and one card, so card n belongs to record n as
  // long as the cards all come this way.
  auto* item = new TZtProItems(this);
  item->CopyFieldsFrom(*ASourceItem);
  FLegacyItems.push_back(item);
  // A panel without bindings would give blank cards, so plain ones are made instead.
  if (FDesignerPanel && !FDesignerPanel->Bindings().empty()) {
    BuildCardFromDesigner(*item);
    LayoutCards();
  } else {
    AddItem(item->ZtCaption, item->ZtText, item->ZtText1, ListSettings()->BorderColor());
  }
}

void TZtProListView::BuildCardFromDesigner(const TZtProItems& Item) {
  if (!FItemsHost || !FDesignerPanel) return;
  TZtProListViewDesignerPanel& panel = *FDesignerPanel;
  auto* card = new TRectangle(this);
  card->SetStored(false);
  card->SetParent(FItemsHost);
  // Starts at the panel's size so that the copied positions fit; LayoutDesignerCards sets the
  // final bounds.
  card->SetBounds(0, 0, panel.Width(), panel.Height());
  card->Fill()->Assign(*panel.Fill());
  card->Stroke()->Assign(*panel.Stroke());
  card->SetXRadius(panel.XRadius());
  card->SetYRadius(panel.YRadius());
  card->SetCursor(crHandPoint);
  card->OnClick = TNotifyEvent::Bind<&TZtProListView::CardClick>(this);

  QString words;
  for (const auto& binding : panel.Bindings()) {
    // Bindings do not own their controls; one freed by a script since is skipped.
    if (!IsLiveObject(binding.Control)) continue;
    if (auto* label = ObjectAs<TZtProLabel>(binding.Control)) {
      auto* copy = new TZtProLabel(this);
      copy->SetStored(false);
      copy->SetParent(card);
      TakeTemplatePlace(copy, *label);
      TakeTemplateInsets(copy, *label);
      copy->SetText(Item.BoundField(binding.FieldIndex));
      words += QLatin1Char(' ') + copy->Text();
    } else if (auto* image = ObjectAs<TZtProImage>(binding.Control)) {
      auto* copy = new TZtProImage(this);
      copy->SetStored(false);
      copy->SetParent(card);
      TakeTemplatePlace(copy, *image);
      const bool sideAligned =
          image->Align() == TAlignLayout::Left || image->Align() == TAlignLayout::Right;
      // A narrow side image becomes as wide as the panel is high: one 40 wide in a panel 90 high
      // gets 90. One wider than 50 keeps its width.
      if (sideAligned && image->Width() <= 50) copy->SetWidth(panel.Height());
      TakeTemplateInsets(copy, *image);
      // SetWidth above counts as a script's choice. The reset has to come before ztSetImage, whose
      // load runs KeepAspect and could then change the height to suit that width.
      copy->ResetSizeTracking();
      const QString source = Item.BoundField(binding.FieldIndex);
      if (!source.isEmpty()) copy->ztSetImage(source);
    }
  }
  // Filter reads this where a plain card has SearchText. Only the label texts are in it.
  card->SetTagString(AsciiLower(words));
  FTemplateCards.push_back(card);
  RefreshEmptyState();
}

void TZtProListView::ClearList() {
  for (auto* card : FCards) delete card;
  FCards.clear();
  for (auto* card : FTemplateCards) delete card;
  FTemplateCards.clear();
  for (auto* item : FLegacyItems) delete item;
  FLegacyItems.clear();
  FSelectedItemIndex = -1;
  // The vectors have to be empty by now, or the layout would touch freed cards.
  LayoutCards();
  RefreshEmptyState();
}

void TZtProListView::ztLoadProListViewDataFromDataset(TDataSet* ASource) {
  // Comes before the check, so a null or closed dataset empties the list.
  ClearList();
  if (!ASource || !ASource->Active()) return;
  for (ASource->First(); !ASource->Eof(); ASource->Next()) {
    TZtProItems item;
    if (const TField* guid = ASource->FindField(QStringLiteral("RECORD_GUID")))
      item.RECORD_GUID = guid->AsString();
    const int positional = std::min(8, ASource->FieldCount());
    // Position comes first: with the columns RECORD_GUID, NAME and CITY, ZtCaption gets the GUID
    // and ZtText the name. A bound control named CITY with field index 0 then replaces the caption
    // with the city below.
    for (int i = 0; i < positional; ++i) *item.BoundFieldRef(i) = ASource->Fields(i)->AsString();
    if (FDesignerPanel) {
      for (const auto& binding : FDesignerPanel->Bindings()) {
        if (!IsLiveObject(binding.Control) || binding.Control->Name().isEmpty()) continue;
        const TField* field = ASource->FindField(binding.Control->Name());
        QString* target = item.BoundFieldRef(binding.FieldIndex);
        // A binding index outside 0 to 9 has no target and is passed over, as is a name the
        // dataset lacks.
        if (field && target) *target = field->AsString();
      }
    }
    ztAddItem(&item);
  }
}

void TZtProListView::Filter(const QString& AText) {
  const QString query = AsciiLower(AText.trimmed());
  // Cards are hidden and not removed, so card and record numbers stay the same. The query is not
  // stored: cards added later are not tested against it until the next call.
  for (auto* card : FCards) card->SetVisible(MatchesFilter(card->SearchText, query));
  for (auto* card : FTemplateCards) card->SetVisible(MatchesFilter(card->TagString(), query));
  LayoutCards();
  RefreshEmptyState();
}

TZtProItems* TZtProListView::ztSelectedItem() const {
  if (FSelectedItemIndex >= 0 && FSelectedItemIndex < int(FLegacyItems.size()))
    return FLegacyItems[FSelectedItemIndex];
  // With no valid selection the first record stands in, so null means that there are no records.
  return FLegacyItems.empty() ? nullptr : FLegacyItems.front();
}

QString TZtProListView::ztSelectedItemData(int AItemField) const {
  const TZtProItems* item = ztSelectedItem();
  return item ? item->DataField(AItemField) : QString();
}

void TZtProListView::CardClick(TObject* Sender) {
  FSelectedItemIndex = IndexIn(FCards, Sender);
  if (FSelectedItemIndex < 0) FSelectedItemIndex = IndexIn(FTemplateCards, Sender);
  // Called after the index is stored, so the handler can ask for ztSelectedItem.
  if (OnItemClick) OnItemClick(this);
}

void TZtProListView::RefreshEmptyState() {
  if (!FEmptyState) return;
  const bool anyVisible = !VisibleOf(FCards).empty() || !VisibleOf(FTemplateCards).empty();
  FEmptyState->SetVisible(!anyVisible);
  if (anyVisible) return;
  const bool anyCards = !FCards.empty() || !FTemplateCards.empty();
  // The no-match text appears when cards exist but all are hidden; a list without cards shows an
  // empty text.
  FEmptyState->SetText(anyCards ? QStringLiteral("Eşleşen kayıt bulunamadı") : QString());
}

void TZtProListView::ResetScrollAxis() {
  // Keeps the offset along the scrolling axis and puts the other back to 0: (30, 200) becomes (0,
  // 200) in a vertical list.
  const TPointF at = FScrollBox->ViewportPosition();
  if (FListType == kHorizontal)
    FScrollBox->SetViewportPosition({at.X, 0});
  else
    FScrollBox->SetViewportPosition({0, at.Y});
}

void TZtProListView::LayoutCards() {
  if (!FScrollBox || !FItemsHost) return;
  const TZtProListViewSettings& s = *ListSettings();
  const float space = s.ItemSpace();
  const bool tile = s.ViewType() != TZtListViewType::lvList;
  const bool vertical = FListType != kHorizontal;
  // Set before the widths below are taken, because they subtract this padding.
  FScrollBox->Padding()->SetRect({space, space, space, space});
  FScrollBox->SetShowScrollBars(false);
  ResetScrollAxis();
  const TRectF& padding = FScrollBox->Padding()->Rect();
  const float availW = std::max(120.0f, FScrollBox->Width() - padding.Left - padding.Right);
  const float availH =
      std::max(s.ItemHeight(), FScrollBox->Height() - padding.Top - padding.Bottom);
  if (FTemplateCards.empty()) {
    LayoutPlainCards(availW, space, tile, vertical);
    FScrollBox->UpdateContent();
    ResetScrollAxis();
  } else {
    LayoutDesignerCards(availW, availH, space, tile, vertical);
    FScrollBox->UpdateContent();
  }
  RefreshEmptyState();
}

void TZtProListView::PlaceItemsHostForRows(float availW, int rows, float rowH, float space) {
  const TRectF& padding = FScrollBox->Padding()->Rect();
  // The last row has no gap after it: 3 rows of 72 with space 10 give 3 * 82 - 10 = 236, plus the
  // bottom padding. With no rows, the limit of 0 leaves just the padding.
  FItemsHost->SetBounds(padding.Left, padding.Top, availW,
                        std::max(0.0f, float(rows) * (rowH + space) - space) + padding.Bottom);
}

void TZtProListView::LayoutPlainCards(float availW, float space, bool tile, bool vertical) {
  const TZtProListViewSettings& s = *ListSettings();
  const std::vector<TZtProListCard*> cards = VisibleOf(FCards);
  const int count = int(cards.size());
  if (vertical && tile) {
    const int cols = s.ColCount() <= 0 ? 1 : s.ColCount();
    // With availW 400, space 10, three columns and an ItemWidth of 100, a column could have 126.67
    // but stays at 100. The row then takes 320 and offsetX is 40. Card 4 lands in column 1 of row
    // 1, at x = 40 + 110 = 150.
    const float colW =
        std::min(std::max(0.0f, s.ItemWidth()), (availW - space * float(cols - 1)) / float(cols));
    const float rowH = std::max(132.0f, s.ItemHeight());
    const float offsetX =
        std::max(0.0f, (availW - (float(cols) * colW + space * float(cols - 1))) / 2);
    for (int n = 0; n < count; ++n) {
      cards[n]->SetBounds(offsetX + float(n % cols) * (colW + space),
                          float(n / cols) * (rowH + space), colW, rowH);
      cards[n]->LayoutContent(true);
    }
    // Rounds up: 4 cards in 3 columns need (4 + 2) / 3 = 2 rows.
    PlaceItemsHostForRows(availW, (count + cols - 1) / cols, rowH, space);
  } else if (vertical) {
    // The texts LayoutContent places in a row reach down to 57, so a smaller ItemHeight is raised
    // to 72.
    const float rowH = std::max(72.0f, s.ItemHeight());
    for (int n = 0; n < count; ++n) {
      cards[n]->SetBounds(0, float(n) * (rowH + space), availW, rowH);
      cards[n]->LayoutContent(false);
    }
    PlaceItemsHostForRows(availW, count, rowH, space);
  } else {
    const float cardW = std::max(140.0f, s.ItemWidth());
    const float rowH = std::max(tile ? 132.0f : 72.0f, s.ItemHeight());
    float x = 0;
    for (auto* card : cards) {
      card->SetBounds(x, 0, cardW, rowH);
      card->LayoutContent(tile);
      x += cardW + space;
    }
    const TRectF& padding = FScrollBox->Padding()->Rect();
    // x has one space too many after the last card, which is taken off here. Without cards availW
    // decides.
    FItemsHost->SetBounds(padding.Left, padding.Top, std::max(availW, x - space + padding.Right),
                          rowH + padding.Bottom);
  }
}

void TZtProListView::LayoutDesignerCards(float availW, float availH, float space, bool tile,
                                         bool vertical) {
  const TZtProListViewSettings& s = *ListSettings();
  const std::vector<TRectangle*> cards = VisibleOf(FTemplateCards);
  const int count = int(cards.size());
  const float rowH = std::max(1.0f, s.ItemHeight());
  if (vertical) {
    const int cols = tile ? (s.ColCount() <= 0 ? 1 : s.ColCount()) : 1;
    const float colW = std::max(1.0f, (availW - space * float(cols - 1)) / float(cols));
    const float offsetX =
        std::max(0.0f, (availW - (float(cols) * colW + space * float(cols - 1))) / 2);
    for (int n = 0; n < count; ++n)
      cards[n]->SetBounds(offsetX + float(n % cols) * (colW + space),
                          float(n / cols) * (rowH + space), colW, rowH);
    PlaceItemsHostForRows(availW, (count + cols - 1) / cols, rowH, space);
    return;
  }
  // The panel may be gone while its cards remain; ItemWidth alone decides then.
  const float panelW = FDesignerPanel ? FDesignerPanel->Width() : 0;
  const float cardW = std::max(panelW, s.ItemWidth());
  // Horizontal cards fill each column from top to bottom. With availH 300, space 10 and ItemHeight
  // 90, floor(310 / 100) gives 3 rows, as three cards and two gaps take 290. Seven cards then need
  // 3 columns, and card 4 goes to column 1, row 1. The limit of 1 keeps rows from being a zero
  // divisor below.
  const int rows = std::max(1, int(std::floor((availH + space) / (rowH + space))));
  const int cols = std::max(1, (count + rows - 1) / rows);
  for (int n = 0; n < count; ++n)
    cards[n]->SetBounds(float(n / rows) * (cardW + space), float(n % rows) * (rowH + space), cardW,
                        rowH);
  const TRectF& padding = FScrollBox->Padding()->Rect();
  FItemsHost->SetBounds(
      padding.Left, padding.Top,
      std::max(availW, float(cols) * cardW + float(cols - 1) * space + padding.Right),
      float(rows) * rowH + float(std::max(0, rows - 1)) * space + padding.Bottom);
}

ZT_RTTI_CLASS(TZtProListView) {
  using C = TZtProListView;
  b.Public();
  b.Method("AddItem", &C::AddItem, {"ACaption", "ADetail", "ABadge", "AAccentColor"});
  b.Method("ClearList", &C::ClearList);
  b.Method("Filter", &C::Filter, {"AText"});
  b.Method("SetListType", &C::SetListType, {"Value"});
  b.Method("SetDesignerPanel", &C::SetDesignerPanel, {"ADesignerPanel"});
  b.Method("ztAddItem", &C::ztAddItem, {"ASourceItem"});
  b.Method("ztLoadProListViewDataFromDataset", &C::ztLoadProListViewDataFromDataset, {"ASource"});
  b.Method("ztSelectedItem", &C::ztSelectedItem);
  b.Method("ztSelectedItemData", &C::ztSelectedItemData, {"AItemField"});
  b.Published();
  b.Property("ListType", &C::ListType, &C::SetListType);
  // This name and the next reach the same settings object.
  b.Property("Properties", &C::ListSettings);
  b.Property("SelfOwnMaterial", &C::ListSettings);
  b.Event("OnItemClick", &C::OnItemClick);
}

}  // namespace zt
