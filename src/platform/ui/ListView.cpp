/*
 * Holds the items of a scrolling list, filters and draws them, and turns clicks and wheel steps
 * into selection and scrolling. Changes to the items, their parts or their look end in
 * TListView::ItemsChanged, which drops a selection past the end, filters again, limits the scroll
 * position and repaints. Item indexes and visible rows differ while a search is on, so painting,
 * hit testing and scrolling convert through ShownItem and RowOf. Lists own items and items own
 * parts, but either may also be deleted directly; Release then makes the owner let go first. The
 * tables at the end register the classes' properties, methods and events by name.
 */
#include "platform/ui/ListView.h"

#include "platform/rtl/RttiBuilder.h"
#include "platform/ui/Canvas.h"
#include "platform/ui/Edit.h"

#include <algorithm>

namespace zt {

ZT_DEFINE_CLASS(TTextObjectAppearance, TPersistent)
ZT_DEFINE_CLASS(TAppearanceObjects, TPersistent)
ZT_DEFINE_CLASS(TItemAppearanceObjects, TPersistent)
ZT_DEFINE_CLASS(TItemAppearanceProperties, TPersistent)
ZT_DEFINE_CLASS(TListViewItemObjects, TPersistent)
ZT_DEFINE_CLASS(TListViewItem, TObject)
ZT_DEFINE_CLASS(TAppearanceListViewItems, TPersistent)
ZT_DEFINE_CLASS(TListView, TControl)

namespace {

constexpr float kListTextInset = 10;
constexpr float kSearchFieldHeight = 36;

// Part names match without regard to case, unlike the names in an item's FData, which compare
// exactly.
bool SameName(const QString& a, const QString& b) {
  return a.compare(b, Qt::CaseInsensitive) == 0;
}

}  // namespace

TTextObjectAppearance::TTextObjectAppearance(TListView* AView, float AFontSize, TAlphaColor AColor)
    : FView(AView), FTextColor(AColor) {
  FFont.SetSize(AFontSize);
  // Hooked up only after the size is set: this object is built as part of the view, and a
  // notification now would run ItemsChanged on a view whose later fields are not yet set. The
  // lambda holds this, so the object must stay at its address.
  FFont.OnChanged = [this] { Changed(); };
}

void TTextObjectAppearance::SetTextColor(TAlphaColor AColor) {
  FTextColor = AColor;
  Changed();
}

void TTextObjectAppearance::SetTextAlign(TTextAlign AAlign) {
  FTextAlign = AAlign;
  Changed();
}

void TTextObjectAppearance::SetWordWrap(bool AValue) {
  FWordWrap = AValue;
  Changed();
}

void TTextObjectAppearance::SetVisible(bool AValue) {
  FVisible = AValue;
  Changed();
}

void TTextObjectAppearance::Changed() {
  if (FView) FView->ItemsChanged();
}

TAppearanceObjects::TAppearanceObjects(TListView* AView)
    : FText(AView, 14, TAlphaColors::Black), FDetail(AView, 12, 0xFF6B7280) {}

// The pointer returned stays owned here and is good until ClearObjects. Nothing is notified and
// existing items stay as they are, since the parts are cloned only when an item is inserted.
TListItemDrawable* TAppearanceObjects::AddObject(std::unique_ptr<TListItemDrawable> APart) {
  FObjects.push_back(std::move(APart));
  return FObjects.back().get();
}

void TItemAppearanceProperties::SetItemAppearance(const QString& AName) {
  FName = AName;
  if (FView) FView->ItemsChanged();
}

void TItemAppearanceProperties::SetItemHeight(int AHeight) {
  // At least 1, because ItemAt and Paint divide by the height.
  FItemHeight = std::max(1, AHeight);
  if (FView) FView->ItemsChanged();
}

// A plain search within the name, so "BottomDetail" counts here too; DetailBelow then decides
// between under and beside. The initial "ListItem" shows no detail.
bool TItemAppearanceProperties::ShowsDetail() const {
  return FName.contains(QLatin1String("Detail"), Qt::CaseInsensitive);
}

bool TItemAppearanceProperties::DetailBelow() const {
  return FName.contains(QLatin1String("BottomDetail"), Qt::CaseInsensitive);
}

TListViewItemObjects::TListViewItemObjects(TListViewItem* AItem)
    : FItem(AItem),
      FText(AItem, QStringLiteral("Text")),
      FDetail(AItem, QStringLiteral("Detail")) {}

// Cuts each part's link to this owner first, so that parts destroyed along with the vector do not
// reach back into it.
TListViewItemObjects::~TListViewItemObjects() {
  for (auto& part : FParts) part->FOwner = nullptr;
}

// For a part being deleted elsewhere. The unique_ptr gives the part up before its slot is erased;
// erasing alone would delete it a second time. A part not found here changes nothing.
void TListViewItemObjects::Release(TListItemDrawable* APart) {
  for (auto it = FParts.begin(); it != FParts.end(); ++it) {
    if (it->get() != APart) continue;
    (void)it->release();
    FParts.erase(it);
    return;
  }
}

TListItemDrawable* TListViewItemObjects::FindDrawable(const QString& AName) {
  // The two fixed parts come first, so a named part called "text" in any case is hidden behind
  // them. Among named parts of equal name the earliest wins.
  if (SameName(AName, FText.Name())) return &FText;
  if (SameName(AName, FDetail.Name())) return &FDetail;
  for (auto& part : FParts)
    if (SameName(AName, part->Name())) return part.get();
  return nullptr;
}

TListItemText* TListViewItemObjects::FindText(const QString& AName) {
  return ObjectAs<TListItemText>(FindDrawable(AName));
}

TListItemText* TListViewItemObjects::AddText(const QString& AName) {
  if (TListItemText* found = FindText(AName)) return found;
  return static_cast<TListItemText*>(AddDrawable(std::make_unique<TListItemText>(FItem, AName)));
}

TListItemDrawable* TListViewItemObjects::AddDrawable(std::unique_ptr<TListItemDrawable> APart) {
  // Ties the part to this item whatever it pointed to before, which is what makes a clone from the
  // appearance belong to its new item.
  APart->FItem = FItem;
  APart->FOwner = this;
  FParts.push_back(std::move(APart));
  if (FItem) FItem->Changed();
  return FParts.back().get();
}

TListViewItem::TListViewItem(TListView* AView) : FView(AView), FObjects(this) {}

TListViewItem::~TListViewItem() {
  // Matters when the item is deleted directly: the list still holds it in a unique_ptr and must
  // let go. Delete and Clear set FView to null beforehand, so this step is skipped for them.
  if (FView) FView->Items()->Release(this);
}

// Looked up on each call rather than stored, so it stays right after other items are inserted or
// deleted, at the cost of a linear search.
int TListViewItem::Index() const {
  return FView ? FView->Items()->IndexOf(this) : -1;
}

Variant TListViewItem::Data(const QString& AName) const {
  // find instead of operator[], so that reading an unknown name gives an empty Variant without
  // adding an entry that HasData would then report.
  const auto it = FData.find(AName);
  return it == FData.end() ? Variant() : it->second;
}

// The name may also be "Text" or "Detail", which sets the item's main texts. It works one way
// only: changing a part's text later leaves the stored value as it was.
void TListViewItem::SetData(const QString& AName, const Variant& AValue) {
  FData[AName] = AValue;
  if (TListItemText* part = FObjects.FindText(AName)) part->SetText(AValue.ToString());
}

void TListViewItem::SetChecked(bool AValue) {
  FChecked = AValue;
  Changed();
}

void TListViewItem::Changed() {
  if (FView) FView->ItemsChanged();
}

TAppearanceListViewItems::~TAppearanceListViewItems() {
  Clear();
}

// The range check lets callers pass -1 straight on: Selected with no selection and MouseDown with
// no item under the mouse both get null.
TListViewItem* TAppearanceListViewItems::Item(int AIndex) const {
  return AIndex >= 0 && AIndex < Count() ? FItems[std::size_t(AIndex)].get() : nullptr;
}

TListViewItem* TAppearanceListViewItems::Add() {
  return Insert(Count());
}

TListViewItem* TAppearanceListViewItems::Insert(int AIndex) {
  if (AIndex < 0 || AIndex > Count()) AIndex = Count();
  auto item = std::make_unique<TListViewItem>(FView);
  TListViewItem* result = item.get();
  if (FView) {
    TAppearanceObjects* looks = FView->ItemAppearanceObjects()->ItemObjects();
    // Each item gets its own clones, so later changes to the appearance's parts do not reach it.
    // The item is not in the list yet, so the notifications from AddDrawable do not count it.
    for (int i = 0; i < looks->ObjectCount(); ++i)
      result->Objects()->AddDrawable(looks->Objects(i)->Clone());
  }
  FItems.insert(FItems.begin() + AIndex, std::move(item));
  Changed();
  return result;
}

void TAppearanceListViewItems::Delete(int AIndex) {
  if (AIndex < 0 || AIndex >= Count()) return;
  // The item leaves the list before it is destroyed, and its FView is cleared so that its
  // destructor does not call Release. Changed comes last, when the list is complete again.
  std::unique_ptr<TListViewItem> item = std::move(FItems[std::size_t(AIndex)]);
  FItems.erase(FItems.begin() + AIndex);
  item->FView = nullptr;
  item.reset();
  Changed();
}

void TAppearanceListViewItems::Clear() {
  // Same order as in Delete, for all items at once: the list is already empty while they are being
  // destroyed.
  std::vector<std::unique_ptr<TListViewItem>> items = std::move(FItems);
  FItems.clear();
  for (auto& item : items) item->FView = nullptr;
  items.clear();
  Changed();
}

// Compares addresses only and never looks into AItem.
int TAppearanceListViewItems::IndexOf(const TListViewItem* AItem) const {
  for (std::size_t i = 0; i < FItems.size(); ++i)
    if (FItems[i].get() == AItem) return int(i);
  return -1;
}

void TAppearanceListViewItems::Release(TListViewItem* AItem) {
  // Called from the item's destructor. The pointer is released, not deleted, and its slot erased
  // before Changed, because the search reads the text of every item still in the list.
  const int index = IndexOf(AItem);
  if (index < 0) return;
  (void)FItems[std::size_t(index)].release();
  FItems.erase(FItems.begin() + index);
  Changed();
}

void TAppearanceListViewItems::Changed() {
  if (FView) FView->ItemsChanged();
}

TListView::TListView(TComponent* AOwner)
    : TControl(AOwner), FItems(this), FItemAppearance(this), FAppearanceObjects(this) {
  SetSize(200, 300);
  SetHitTest(true);
  SetCanFocus(true);
  SetClipChildren(true);
}

TListView::~TListView() {
  // Must come first: it makes ItemsChanged return early, so clearing the items does not filter or
  // repaint a view that is going away.
  BeginDestruction();
  FItems.Clear();
}

void TListView::ItemsChanged() {
  if (IsDestroying()) return;
  // Clears the selection without raising OnChange. The search has to run before the scroll
  // position is set, as the limit depends on the rows shown: with 20 items of 44, a view 300 high
  // and a search field of 36, the limit is 880 - 264 = 616; if only 5 match, their 220 fit and the
  // position falls to 0.
  if (FItemIndex >= FItems.Count()) FItemIndex = -1;
  ApplySearch();
  SetScrollViewPos(FScroll);
  Repaint();
}

void TListView::SetSearchVisible(bool AValue) {
  if (FSearch && !IsLiveObject(FSearch)) FSearch = nullptr;  // freed with the other children
  if (AValue == (FSearch != nullptr)) return;
  if (AValue) {
    FSearch = new TEdit(this);
    FSearch->SetStored(false);
    FSearch->SetParent(this);
    FSearch->SetAlign(TAlignLayout::Top);
    FSearch->SetHeight(kSearchFieldHeight);
    FSearch->SetReturnKeyType(TReturnKeyType::Search);
    FSearch->OnChangeTracking = TNotifyEvent::Bind<&TListView::SearchChanged>(this);
  } else {
    delete FSearch;
    // Set to null before ItemsChanged, which then finds no search field, empties the search text
    // and shows all items again.
    FSearch = nullptr;
  }
  ItemsChanged();
}

void TListView::SetEditMode(bool AValue) {
  FEditMode = AValue;
  Repaint();
}

void TListView::SearchChanged(TObject*) {
  ItemsChanged();
}

// Without a search text every item shows and no list of them is kept, so that adding items one by
// one costs nothing more for each.
void TListView::ApplySearch() {
  // Blanks alone count as no search. FSearchText also tells ShownCount, ShownItem and RowOf
  // whether FShown applies, so the two must change together. With items "Apple", "Pear" and
  // "Grape", the text "ap" gives FShown = {0, 2}. Details are not searched.
  FSearchText = FSearch ? FSearch->Text().trimmed() : QString();
  FShown.clear();
  if (FSearchText.isEmpty()) return;
  for (int i = 0; i < FItems.Count(); ++i)
    if (FItems.Item(i)->Text().contains(FSearchText, Qt::CaseInsensitive)) FShown.push_back(i);
}

int TListView::ShownCount() const {
  return FSearchText.isEmpty() ? FItems.Count() : int(FShown.size());
}

// ARow must lie in 0 .. ShownCount() - 1; it is not checked. With FShown = {0, 2}, row 1 is item
// 2.
int TListView::ShownItem(int ARow) const {
  return FSearchText.isEmpty() ? ARow : FShown[std::size_t(ARow)];
}

// The reverse of ShownItem: with FShown = {0, 2}, item 2 is in row 1 and item 1 gives -1.
int TListView::RowOf(int AIndex) const {
  if (AIndex < 0 || AIndex >= FItems.Count()) return -1;
  if (FSearchText.isEmpty()) return AIndex;
  const auto at = std::find(FShown.begin(), FShown.end(), AIndex);
  return at == FShown.end() ? -1 : int(at - FShown.begin());
}

float TListView::ItemsTop() const {
  return FSearch ? FSearch->Height() : 0;
}

void TListView::SetItemIndex(int AIndex) {
  if (AIndex < -1 || AIndex >= FItems.Count()) AIndex = -1;
  if (AIndex == FItemIndex) return;
  FItemIndex = AIndex;
  Repaint();
  // Last, because the handler may free the view; nothing of it is touched afterwards.
  if (OnChange) OnChange(this);
}

float TListView::ContentHeight() const {
  return float(ShownCount()) * ItemHeight();
}

void TListView::SetScrollViewPos(float AValue) {
  const float room = Height() - ItemsTop();
  // The inner max keeps the upper bound from going below 0 when the rows do not fill the view, as
  // std::clamp needs ordered bounds.
  FScroll = std::clamp(AValue, 0.0f, std::max(0.0f, ContentHeight() - room));
  Repaint();
}

void TListView::ScrollTo(int AIndex) {
  const TRectF r = ItemRect(AIndex);
  if (r.IsEmpty()) return;
  // ItemRect already has the scroll position taken off, so the overhang is the distance to move,
  // and an item in full view moves nothing. In a view 300 high without search field, at position
  // 0, item 9 ends at 440 and the position becomes 140; from there item 1 starts at -96 and brings
  // it back to 44.
  if (r.Top < ItemsTop())
    SetScrollViewPos(FScroll + r.Top - ItemsTop());
  else if (r.Bottom > Height())
    SetScrollViewPos(FScroll + r.Bottom - Height());
}

TRectF TListView::ItemRect(int AIndex) const {
  const int row = RowOf(AIndex);
  if (row < 0) return {};
  const float top = ItemsTop() + float(row) * ItemHeight() - FScroll;
  return {0, top, Width(), top + ItemHeight()};
}

int TListView::ItemAt(TPointF ALocal) const {
  if (ALocal.X < 0 || ALocal.X >= Width() || ALocal.Y < ItemsTop()) return -1;
  // Never negative, since points above ItemsTop are already out and FScroll is at least 0. Without
  // a search field, at position 140, a point at Y = 10 gives 150 / 44, row 3.
  const int row = int((ALocal.Y - ItemsTop() + FScroll) / ItemHeight());
  return row < ShownCount() ? ShownItem(row) : -1;
}

void TListView::ItemClick(TListViewItem* AItem) {
  const int index = FItems.IndexOf(AItem);
  if (index < 0) return;
  SetItemIndex(index);
  // OnChange has just run and may have freed the view or the item, so both are checked before use.
  // Clicking the item already selected raises OnItemClick again, but not OnChange.
  if (IsLiveObject(this) && IsLiveObject(AItem) && OnItemClick) OnItemClick(this, AItem);
}

void TListView::MouseDown(TMouseButton button, TShiftState shift, float x, float y) {
  TControl::MouseDown(button, shift, x, y);
  // The inherited call may run handlers that free this view, hence the check before any field is
  // read.
  if (button != TMouseButton::mbLeft || !IsLiveObject(this)) return;
  if (TListViewItem* item = FItems.Item(ItemAt({x, y}))) ItemClick(item);
}

void TListView::MouseWheel(TShiftState shift, int delta, bool& handled) {
  TControl::MouseWheel(shift, delta, handled);
  if (handled) return;
  // A delta of 120 moves by one item height: from position 100 with items of 44 it goes up to 56.
  // SetScrollViewPos stops it at either end, and the wheel counts as handled even then.
  SetScrollViewPos(FScroll - delta / 120.0f * ItemHeight());
  handled = true;
}

// Overridable, and asked only by PaintParts; PaintTextAndDetail reads the parts' texts itself.
QString TListView::ShownText(TListViewItem&, TListItemText& APart) const {
  return APart.Text();
}

void TListView::PaintTextAndDetail(TCanvas* c, TListViewItem& AItem, const TRectF& r) {
  TAppearanceObjects* looks = FAppearanceObjects.ItemObjects();
  // The detail needs the appearance name, the shared look and the item's own part all to allow it.
  // If one does not, the text gets the whole height even in a "BottomDetail" appearance.
  const bool detail = FItemAppearance.ShowsDetail() && looks->Detail()->Visible() &&
                      AItem.Objects()->DetailObject()->Visible();
  const bool below = detail && FItemAppearance.DetailBelow();
  const TRectF inner = r.Inset({kListTextInset, 2, kListTextInset, 2});
  const auto drawPart = [c](const TRectF& box, TListItemText* part, TTextObjectAppearance* look,
                            TTextAlign horz) {
    if (!part->Visible() || !look->Visible() || part->Text().isEmpty()) return;
    c->Font()->Assign(*look->Font());
    // A colour of 0 on the item's part means it has none of its own, so the shared look's colour
    // is taken.
    c->Fill()->SetColor(part->TextColor() ? part->TextColor() : look->TextColor());
    c->FillText(box, part->Text(), look->WordWrap(), 1, horz, TTextAlign::Center,
                TTextTrimming::Character);
  };
  TRectF textBox = inner;
  // An item 44 high leaves 40 inside the insets: 22 for the text and the remaining 18 for the
  // detail.
  if (below) textBox.Bottom = inner.Top + inner.Height() * 0.55f;
  drawPart(textBox, AItem.Objects()->TextObject(), looks->Text(), looks->Text()->TextAlign());
  if (!detail) return;
  TRectF detailBox = inner;
  if (below) detailBox.Top = textBox.Bottom;
  // Beside the text, both use the same box, so the detail is always set to the trailing side and
  // its own alignment counts only when it is below.
  drawPart(detailBox, AItem.Objects()->DetailObject(), looks->Detail(),
           below ? looks->Detail()->TextAlign() : TTextAlign::Trailing);
}

// The parts of a dynamic appearance, each where it is placed; a picture part shows nothing.
void TListView::PaintParts(TCanvas* c, TListViewItem& AItem, const TRectF& r) {
  TTextObjectAppearance* look = FAppearanceObjects.ItemObjects()->Text();
  TListViewItemObjects* parts = AItem.Objects();
  for (int i = 0; i < parts->DrawableCount(); ++i) {
    TListItemDrawable* part = parts->Drawables(i);
    if (!part->Visible()) continue;
    // PlacedIn works within the item's size; the offset moves the result to where the item lies in
    // the view.
    const TRectF box = part->PlacedIn(r.Width(), r.Height()).Offset(r.Left, r.Top);
    if (auto* text = ObjectAs<TListItemText>(part)) {
      const QString shown = ShownText(AItem, *text);
      if (shown.isEmpty()) continue;
      // The canvas font is shared, so it starts afresh from the look for each part; otherwise the
      // size or bold of one part would carry over to the next. A font size of 0 keeps the look's
      // size, while the style is replaced as a whole.
      c->Font()->Assign(*look->Font());
      if (text->FontSize() > 0) c->Font()->SetSize(text->FontSize());
      c->Font()->SetStyle(text->Bold() ? TFontStyles{TFontStyle::fsBold} : TFontStyles{});
      c->Fill()->SetColor(text->TextColor() ? text->TextColor() : look->TextColor());
      c->FillText(box, shown, text->WordWrap(), 1, text->TextAlign(), text->TextVertAlign(),
                  TTextTrimming::Character);
    } else if (auto* button = ObjectAs<TListItemTextButton>(part)) {
      c->Font()->Assign(*look->Font());
      c->Fill()->SetColor(button->TextColor() ? button->TextColor() : look->TextColor());
      c->FillText(box, button->Text(), false, 1, TTextAlign::Center, TTextAlign::Center);
    } else if (auto* accessory = ObjectAs<TListItemAccessory>(part)) {
      const TPointF m{(box.Left + box.Right) / 2, (box.Top + box.Bottom) / 2};
      c->Stroke()->SetKind(TBrushKind::Solid);
      c->Stroke()->SetThickness(2);
      c->Stroke()->SetColor(0xFF1E90FF);
      // Two strokes around the centre m make a tick 16 wide and 12 high; the other accessory types
      // get an arrowhead pointing right, 6 wide and 12 high.
      if (accessory->AccessoryType() == TAccessoryType::Checkmark) {
        c->DrawLine({m.X - 8, m.Y}, {m.X - 2, m.Y + 6}, 1);
        c->DrawLine({m.X - 2, m.Y + 6}, {m.X + 8, m.Y - 6}, 1);
      } else {
        c->DrawLine({m.X - 3, m.Y - 6}, {m.X + 3, m.Y}, 1);
        c->DrawLine({m.X + 3, m.Y}, {m.X - 3, m.Y + 6}, 1);
      }
    }
  }
}

void TListView::PaintItem(TCanvas* c, int AIndex) {
  TListViewItem* item = FItems.Item(AIndex);
  const TRectF r = ItemRect(AIndex);
  c->Fill()->SetKind(TBrushKind::Solid);
  c->Fill()->SetColor(AIndex == FItemIndex ? 0xFFDBEAFE : TAlphaColors::White);
  c->FillRect(r, 0, 0, kAllCorners, 1);
  c->Stroke()->SetKind(TBrushKind::Solid);
  // Set again for each item, because an accessory painted in the item before leaves a thickness of
  // 2.
  c->Stroke()->SetThickness(1);
  c->Stroke()->SetColor(0xFFE5E7EB);
  c->DrawLine({0, r.Bottom - 0.5f}, {r.Right, r.Bottom - 0.5f}, 1);
  // Decided item by item: once an item has a named part, even one added by AddText, its main text
  // and detail are no longer drawn by PaintTextAndDetail.
  if (item->Objects()->DrawableCount() > 0)
    PaintParts(c, *item, r);
  else
    PaintTextAndDetail(c, *item, r);
}

void TListView::Paint() {
  TCanvas* c = Canvas();
  c->Fill()->SetKind(TBrushKind::Solid);
  c->Fill()->SetColor(TAlphaColors::White);
  c->FillRect(LocalRect(), 0, 0, kAllCorners, 1);
  // Starts at the first row still partly in view: at position 100 with items of 44 that is row 2,
  // whose top is at -12. Rows run downwards, so the first one starting at or below the bottom edge
  // ends the loop.
  for (int row = std::max(0, int(FScroll / ItemHeight())); row < ShownCount(); ++row) {
    const int index = ShownItem(row);
    if (ItemRect(index).Top >= Height()) break;
    PaintItem(c, index);
  }
}

ZT_RTTI_CLASS(TTextObjectAppearance) {
  using C = TTextObjectAppearance;
  b.Published();
  // Registered with a getter only: the font is changed in place and reports through its OnChanged.
  b.Property("Font", &C::Font);
  b.Property("TextColor", &C::TextColor, &C::SetTextColor);
  b.Property("TextAlign", &C::TextAlign, &C::SetTextAlign);
  // The defaults here and in the tables below repeat the initial values of the fields, so change
  // both together.
  b.Property("WordWrap", &C::WordWrap, &C::SetWordWrap).Default(false);
  b.Property("Visible", &C::Visible, &C::SetVisible).Default(true);
}

ZT_RTTI_CLASS(TAppearanceObjects) {
  using C = TAppearanceObjects;
  b.Published();
  b.Property("Text", &C::Text);
  b.Property("Detail", &C::Detail);
}

ZT_RTTI_CLASS(TItemAppearanceObjects) {
  b.Published();
  b.Property("ItemObjects", &TItemAppearanceObjects::ItemObjects);
}

ZT_RTTI_CLASS(TItemAppearanceProperties) {
  using C = TItemAppearanceProperties;
  b.Published();
  b.Property("ItemAppearance", &C::ItemAppearance, &C::SetItemAppearance);
  b.Property("ItemEditAppearance", &C::ItemEditAppearance, &C::SetItemEditAppearance);
  b.Property("ItemHeight", &C::ItemHeight, &C::SetItemHeight).Default(44);
}

ZT_RTTI_CLASS(TListViewItemObjects) {
  using C = TListViewItemObjects;
  b.Method("FindDrawable", &C::FindDrawable, {"AName"});
  b.Method("AddText", &C::AddText, {"AName"});
  b.Public();
  b.Property("DrawableCount", &C::DrawableCount);
  b.IndexedProperty("Drawables", &C::Drawables, nullptr, false, {"Index"});
  b.Published();
  b.Property("TextObject", &C::TextObject);
  b.Property("DetailObject", &C::DetailObject);
}

ZT_RTTI_CLASS(TListViewItem) {
  using C = TListViewItem;
  b.Public();
  b.Property("Text", &C::Text, &C::SetText);
  b.Property("Detail", &C::Detail, &C::SetDetail);
  b.Property("Index", &C::Index);
  b.Property("Objects", &C::Objects);
  b.Property("Checked", &C::Checked, &C::SetChecked);
  b.Property("ImageIndex", &C::ImageIndex, &C::SetImageIndex);
  b.Property("Tag", &C::Tag, &C::SetTag);
  b.Property("TagString", &C::TagString, &C::SetTagString);
  b.IndexedProperty("Data", &C::Data, &C::SetData, false, {"AName"});
  b.Method("HasData", &C::HasData, {"AName"});
}

ZT_RTTI_CLASS(TAppearanceListViewItems) {
  using C = TAppearanceListViewItems;
  b.Method("Add", &C::Add);
  b.Method("Insert", &C::Insert, {"Index"});
  b.Method("Delete", &C::Delete, {"Index"});
  b.Method("Clear", &C::Clear);
  b.Method("IndexOf", &C::IndexOf, {"AItem"});
  b.Public();
  b.Property("Count", &C::Count);
  b.IndexedProperty("Item", &C::Item, nullptr, true, {"Index"});
}

ZT_RTTI_CLASS(TListView) {
  using C = TListView;
  b.Constructor<TComponent*>("Create", {"AOwner"});
  b.Method("ScrollTo", &C::ScrollTo, {"AItemIndex"});
  // Project units reach Items.Add() under this name (the runtime rewrites "x.Items.Add(").
  b.SelfMethod("AddItem", [](C& self) { return self.Items()->Add(); });
  b.Public();
  // Read-only; the selection is changed through ItemIndex.
  b.Property("Selected", &C::Selected);
  b.Property("ItemCount", &C::ItemCount);
  b.Property("ScrollViewPos", &C::ScrollViewPos, &C::SetScrollViewPos);
  b.Property("EditMode", &C::EditMode, &C::SetEditMode);
  b.Published();
  b.Property("SearchVisible", &C::SearchVisible, &C::SetSearchVisible).Default(false);
  b.Property("PullToRefresh", &C::PullToRefresh, &C::SetPullToRefresh).Default(false);
  b.Property("Items", &C::Items);
  b.Property("ItemAppearance", &C::ItemAppearance);
  b.Property("ItemAppearanceObjects", &C::ItemAppearanceObjects);
  b.Property("ItemIndex", &C::ItemIndex, &C::SetItemIndex).Default(-1);
  b.Event("OnItemClick", &C::OnItemClick);
  b.Event("OnChange", &C::OnChange);
}

}  // namespace zt
