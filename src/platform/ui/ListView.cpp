#include "platform/ui/ListView.h"

#include "platform/rtl/RttiBuilder.h"
#include "platform/ui/Canvas.h"

#include <algorithm>

namespace zt {

ZT_DEFINE_CLASS(TTextObjectAppearance, TPersistent)
ZT_DEFINE_CLASS(TAppearanceObjects, TPersistent)
ZT_DEFINE_CLASS(TItemAppearanceObjects, TPersistent)
ZT_DEFINE_CLASS(TItemAppearanceProperties, TPersistent)
ZT_DEFINE_CLASS(TListItemText, TObject)
ZT_DEFINE_CLASS(TListViewItemObjects, TPersistent)
ZT_DEFINE_CLASS(TListViewItem, TObject)
ZT_DEFINE_CLASS(TAppearanceListViewItems, TPersistent)
ZT_DEFINE_CLASS(TListView, TControl)

namespace {
constexpr float kListTextInset = 10;
}  // namespace

TTextObjectAppearance::TTextObjectAppearance(TListView* AView, float AFontSize, TAlphaColor AColor)
    : FView(AView), FTextColor(AColor) {
  FFont.SetSize(AFontSize);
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

void TItemAppearanceProperties::SetItemAppearance(const QString& AName) {
  FName = AName;
  if (FView) FView->ItemsChanged();
}

void TItemAppearanceProperties::SetItemHeight(int AHeight) {
  FItemHeight = std::max(1, AHeight);
  if (FView) FView->ItemsChanged();
}

bool TItemAppearanceProperties::ShowsDetail() const {
  return FName.contains(QLatin1String("Detail"), Qt::CaseInsensitive);
}

bool TItemAppearanceProperties::DetailBelow() const {
  return FName.contains(QLatin1String("BottomDetail"), Qt::CaseInsensitive);
}

TListItemText::TListItemText(TListViewItem* AItem, const QString& AName)
    : FItem(AItem), FName(AName) {}

TListItemText::~TListItemText() {
  if (FOwner) FOwner->Release(this);
}

void TListItemText::SetText(const QString& AText) {
  FText = AText;
  Changed();
}

void TListItemText::SetVisible(bool AValue) {
  FVisible = AValue;
  Changed();
}

void TListItemText::SetTextColor(TAlphaColor AColor) {
  FTextColor = AColor;
  Changed();
}

void TListItemText::Changed() {
  if (FItem) FItem->Changed();
}

TListViewItemObjects::TListViewItemObjects(TListViewItem* AItem)
    : FItem(AItem),
      FText(AItem, QStringLiteral("Text")),
      FDetail(AItem, QStringLiteral("Detail")) {}

TListViewItemObjects::~TListViewItemObjects() {
  for (auto& extra : FExtra) extra->FOwner = nullptr;
}

void TListViewItemObjects::Release(TListItemText* AText) {
  for (auto it = FExtra.begin(); it != FExtra.end(); ++it) {
    if (it->get() != AText) continue;
    (void)it->release();
    FExtra.erase(it);
    return;
  }
}

TListItemText* TListViewItemObjects::FindDrawable(const QString& AName) {
  if (AName.compare(FText.Name(), Qt::CaseInsensitive) == 0) return &FText;
  if (AName.compare(FDetail.Name(), Qt::CaseInsensitive) == 0) return &FDetail;
  for (auto& extra : FExtra)
    if (AName.compare(extra->Name(), Qt::CaseInsensitive) == 0) return extra.get();
  return nullptr;
}

TListItemText* TListViewItemObjects::AddText(const QString& AName) {
  if (TListItemText* found = FindDrawable(AName)) return found;
  FExtra.push_back(std::make_unique<TListItemText>(FItem, AName));
  FExtra.back()->FOwner = this;
  return FExtra.back().get();
}

TListViewItem::TListViewItem(TListView* AView) : FView(AView), FObjects(this) {}

TListViewItem::~TListViewItem() {
  if (FView) FView->Items()->Release(this);
}

int TListViewItem::Index() const {
  return FView ? FView->Items()->IndexOf(this) : -1;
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
  FItems.insert(FItems.begin() + AIndex, std::move(item));
  Changed();
  return result;
}

void TAppearanceListViewItems::Delete(int AIndex) {
  if (AIndex < 0 || AIndex >= Count()) return;
  std::unique_ptr<TListViewItem> item = std::move(FItems[std::size_t(AIndex)]);
  FItems.erase(FItems.begin() + AIndex);
  item->FView = nullptr;
  item.reset();
  Changed();
}

void TAppearanceListViewItems::Clear() {
  std::vector<std::unique_ptr<TListViewItem>> items = std::move(FItems);
  FItems.clear();
  for (auto& item : items) item->FView = nullptr;
  items.clear();
  Changed();
}

int TAppearanceListViewItems::IndexOf(const TListViewItem* AItem) const {
  for (std::size_t i = 0; i < FItems.size(); ++i)
    if (FItems[i].get() == AItem) return int(i);
  return -1;
}

void TAppearanceListViewItems::Release(TListViewItem* AItem) {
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
  BeginDestruction();
  FItems.Clear();
}

void TListView::ItemsChanged() {
  if (IsDestroying()) return;
  if (FItemIndex >= FItems.Count()) FItemIndex = -1;
  SetScrollViewPos(FScroll);
  Repaint();
}

void TListView::SetItemIndex(int AIndex) {
  if (AIndex < -1 || AIndex >= FItems.Count()) AIndex = -1;
  if (AIndex == FItemIndex) return;
  FItemIndex = AIndex;
  Repaint();
  if (OnChange) OnChange(this);
}

float TListView::ContentHeight() const {
  return float(FItems.Count()) * ItemHeight();
}

void TListView::SetScrollViewPos(float AValue) {
  FScroll = std::clamp(AValue, 0.0f, std::max(0.0f, ContentHeight() - Height()));
  Repaint();
}

void TListView::ScrollTo(int AIndex) {
  if (AIndex < 0 || AIndex >= FItems.Count()) return;
  const TRectF r = ItemRect(AIndex);
  if (r.Top < 0)
    SetScrollViewPos(FScroll + r.Top);
  else if (r.Bottom > Height())
    SetScrollViewPos(FScroll + r.Bottom - Height());
}

TRectF TListView::ItemRect(int AIndex) const {
  const float top = float(AIndex) * ItemHeight() - FScroll;
  return {0, top, Width(), top + ItemHeight()};
}

int TListView::ItemAt(TPointF ALocal) const {
  if (ALocal.X < 0 || ALocal.X >= Width() || ALocal.Y < 0) return -1;
  const int index = int((ALocal.Y + FScroll) / ItemHeight());
  return index < FItems.Count() ? index : -1;
}

void TListView::MouseDown(TMouseButton button, TShiftState shift, float x, float y) {
  TControl::MouseDown(button, shift, x, y);
  if (button != TMouseButton::mbLeft || !IsLiveObject(this)) return;
  const int index = ItemAt({x, y});
  if (index < 0) return;
  SetItemIndex(index);
  if (!IsLiveObject(this)) return;
  if (TListViewItem* item = FItems.Item(index); item && OnItemClick) OnItemClick(this, item);
}

void TListView::MouseWheel(TShiftState shift, int delta, bool& handled) {
  TControl::MouseWheel(shift, delta, handled);
  if (handled) return;
  SetScrollViewPos(FScroll - delta / 120.0f * ItemHeight());
  handled = true;
}

void TListView::PaintItem(TCanvas* c, int AIndex) {
  TListViewItem* item = FItems.Item(AIndex);
  const TRectF r = ItemRect(AIndex);
  c->Fill()->SetKind(TBrushKind::Solid);
  c->Fill()->SetColor(AIndex == FItemIndex ? 0xFFDBEAFE : TAlphaColors::White);
  c->FillRect(r, 0, 0, kAllCorners, 1);
  c->Stroke()->SetKind(TBrushKind::Solid);
  c->Stroke()->SetThickness(1);
  c->Stroke()->SetColor(0xFFE5E7EB);
  c->DrawLine({0, r.Bottom - 0.5f}, {r.Right, r.Bottom - 0.5f}, 1);

  TAppearanceObjects* looks = FAppearanceObjects.ItemObjects();
  const bool detail = FItemAppearance.ShowsDetail() && looks->Detail()->Visible() &&
                      item->Objects()->DetailObject()->Visible();
  const bool below = detail && FItemAppearance.DetailBelow();
  const TRectF inner = r.Inset({kListTextInset, 2, kListTextInset, 2});
  const auto drawPart = [c](const TRectF& box, TListItemText* part, TTextObjectAppearance* look,
                            TTextAlign horz) {
    if (!part->Visible() || !look->Visible() || part->Text().isEmpty()) return;
    c->Font()->Assign(*look->Font());
    c->Fill()->SetColor(part->TextColor() ? part->TextColor() : look->TextColor());
    c->FillText(box, part->Text(), look->WordWrap(), 1, horz, TTextAlign::Center,
                TTextTrimming::Character);
  };
  TRectF textBox = inner;
  if (below) textBox.Bottom = inner.Top + inner.Height() * 0.55f;
  drawPart(textBox, item->Objects()->TextObject(), looks->Text(), looks->Text()->TextAlign());
  if (!detail) return;
  TRectF detailBox = inner;
  if (below) detailBox.Top = textBox.Bottom;
  drawPart(detailBox, item->Objects()->DetailObject(), looks->Detail(),
           below ? looks->Detail()->TextAlign() : TTextAlign::Trailing);
}

void TListView::Paint() {
  TCanvas* c = Canvas();
  c->Fill()->SetKind(TBrushKind::Solid);
  c->Fill()->SetColor(TAlphaColors::White);
  c->FillRect(LocalRect(), 0, 0, kAllCorners, 1);
  const float height = ItemHeight();
  const int first = std::max(0, int(FScroll / height));
  for (int i = first; i < FItems.Count(); ++i) {
    if (ItemRect(i).Top >= Height()) break;
    PaintItem(c, i);
  }
}

ZT_RTTI_CLASS(TTextObjectAppearance) {
  using C = TTextObjectAppearance;
  b.Published();
  b.Property("Font", &C::Font);
  b.Property("TextColor", &C::TextColor, &C::SetTextColor);
  b.Property("TextAlign", &C::TextAlign, &C::SetTextAlign);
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
  b.Property("ItemHeight", &C::ItemHeight, &C::SetItemHeight).Default(44);
}

ZT_RTTI_CLASS(TListItemText) {
  using C = TListItemText;
  b.Public();
  b.Property("Name", &C::Name, &C::SetName);
  b.Property("Text", &C::Text, &C::SetText);
  b.Property("Visible", &C::Visible, &C::SetVisible);
  b.Property("TextColor", &C::TextColor, &C::SetTextColor);
}

ZT_RTTI_CLASS(TListViewItemObjects) {
  using C = TListViewItemObjects;
  b.Method("FindDrawable", &C::FindDrawable, {"AName"});
  b.Method("AddText", &C::AddText, {"AName"});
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
  b.Property("Selected", &C::Selected);
  b.Property("ItemCount", &C::ItemCount);
  b.Property("ScrollViewPos", &C::ScrollViewPos, &C::SetScrollViewPos);
  b.Published();
  b.Property("Items", &C::Items);
  b.Property("ItemAppearance", &C::ItemAppearance);
  b.Property("ItemAppearanceObjects", &C::ItemAppearanceObjects);
  b.Property("ItemIndex", &C::ItemIndex, &C::SetItemIndex).Default(-1);
  b.Event("OnItemClick", &C::OnItemClick);
  b.Event("OnChange", &C::OnChange);
}

}  // namespace zt
