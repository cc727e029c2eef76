#include "components/ScriptListView.h"

#include "platform/data/DataSet.h"
#include "platform/data/Field.h"
#include "platform/rtl/RttiBuilder.h"
#include "platform/rtl/TStringList.h"
#include "platform/ui/Canvas.h"

#include <algorithm>

namespace zt {

ZT_DEFINE_CLASS(TSearchBox, TEdit)
ZT_DEFINE_CLASS(TztListItemDrawable, TObject)
ZT_DEFINE_CLASS(TztListViewItem, TObject)
ZT_DEFINE_CLASS(TztListView, TControl)

namespace {

const QString kMainText = QStringLiteral("MAIN_TEXT");
const QString kSubText = QStringLiteral("SUB_TEXT");
const QString kSideTextBottom = QStringLiteral("SIDE_TEXT_BOTTOM");
const QString kRecordGuid = QStringLiteral("RECORD_GUID");
const QString kCheckItem = QStringLiteral("CheckItem");

bool SameName(const QString& a, const QString& b) {
  return a.compare(b, Qt::CaseInsensitive) == 0;
}

float PlacedStart(TTextAlign align, float outer, float inner) {
  switch (align) {
    case TTextAlign::Center:
      return (outer - inner) / 2;
    case TTextAlign::Trailing:
      return outer - inner;
    default:
      return 0;
  }
}

struct TDrawableRow {
  const char16_t* Name;
  TztListDrawableKind Kind;
  float Width, Height, OffsetX, OffsetY;
};

// The card every item gets, in drawing order.
std::unique_ptr<TztListItemDrawable> MakeDrawable(const TDrawableRow& row) {
  auto d = std::make_unique<TztListItemDrawable>();
  d->Name = QString::fromUtf16(row.Name);
  d->Kind = row.Kind;
  d->Width = row.Width;
  d->Height = row.Height;
  d->OffsetX = row.OffsetX;
  d->OffsetY = row.OffsetY;
  return d;
}

// Ends an update of the items however the load ends.
class TItemsUpdate {
 public:
  explicit TItemsUpdate(TControl* list) : FList(list) { FList->BeginUpdate(); }
  ~TItemsUpdate() {
    FList->EndUpdate();
    FList->Repaint();
  }
  TItemsUpdate(const TItemsUpdate&) = delete;
  TItemsUpdate& operator=(const TItemsUpdate&) = delete;

 private:
  TControl* FList;
};

}  // namespace

std::unique_ptr<TztListItemDrawable> TztListItemDrawable::Clone() const {
  auto copy = std::make_unique<TztListItemDrawable>();
  copy->Name = Name;
  copy->Kind = Kind;
  copy->Width = Width;
  copy->Height = Height;
  copy->OffsetX = OffsetX;
  copy->OffsetY = OffsetY;
  copy->Align = Align;
  copy->VertAlign = VertAlign;
  copy->TextAlign = TextAlign;
  copy->TextVertAlign = TextVertAlign;
  copy->WordWrap = WordWrap;
  copy->Bold = Bold;
  copy->FontSize = FontSize;
  copy->TextColor = TextColor;
  copy->StretchImage = StretchImage;
  copy->Visible = Visible;
  copy->Text = Text;
  return copy;
}

TRectF TztListItemDrawable::PlacedIn(float AItemWidth, float AItemHeight) const {
  const float x = PlacedStart(Align, AItemWidth, Width) + OffsetX;
  const float y = PlacedStart(VertAlign, AItemHeight, Height) + OffsetY;
  return TRectF::FromBounds(x, y, Width, Height);
}

TztListItemDrawable* TztListViewItem::FindDrawable(const QString& AName) const {
  for (const auto& d : FObjects)
    if (SameName(d->Name, AName)) return d.get();
  return nullptr;
}

TztListItemDrawable* TztListViewItem::FindTextDrawable(const QString& AName) const {
  TztListItemDrawable* d = FindDrawable(AName);
  return d && d->Kind == TztListDrawableKind::ldkText ? d : nullptr;
}

void TztListViewItem::SetData(const QString& AName, const QString& AValue) {
  FData[AName] = AValue;
  if (TztListItemDrawable* part = FindTextDrawable(AName)) part->Text = AValue;
}

QString TztListViewItem::Data(const QString& AName) const {
  const auto it = FData.find(AName);
  return it == FData.end() ? QString() : it->second;
}

TztListView::TztListView(TComponent* AOwner)
    : TControl(AOwner), FCheckedItemGUIDs(std::make_unique<TStringList>()) {
  FTextAppearance = std::make_unique<TztListItemDrawable>();
  FTextAppearance->Name = QStringLiteral("Text");
  FDetailAppearance = std::make_unique<TztListItemDrawable>();
  FDetailAppearance->Name = QStringLiteral("Detail");
  BuildItemAppearance();
}

TztListView::~TztListView() = default;

void TztListView::BuildItemAppearance() {
  using K = TztListDrawableKind;
  static const TDrawableRow kRows[] = {
      {u"IMG_SYMBOL", K::ldkImage, 16, 16, 2, 30},
      {u"MAIN_TEXT", K::ldkText, 379, 30, 0, 22},
      {u"SUB_TEXT", K::ldkText, 379, 32, 0, 51},
      {u"SIDE_TEXT_TOP", K::ldkText, 460, 25, 3, 1},
      {u"SIDE_TEXT_CENTER", K::ldkText, 172, 25, 3, 22},
      {u"SIDE_TEXT_BOTTOM", K::ldkText, 172, 25, 3, 50},
      {u"IMG_CONTENT", K::ldkImage, 1, 50, 25, 25},
      {u"FOOTER_TEXT", K::ldkText, 547, 25, 0, 0},
      {u"BTN_EDIT", K::ldkTextButton, 50, 25, 0, 0},
      {u"CheckItem", K::ldkAccessory, 40, 40, 0, 0},
  };
  FAppearanceObjects.clear();
  for (const TDrawableRow& row : kRows) FAppearanceObjects.push_back(MakeDrawable(row));
  auto part = [this](int index) { return FAppearanceObjects[std::size_t(index)].get(); };
  const auto trailing = TTextAlign::Trailing, leading = TTextAlign::Leading;

  part(0)->StretchImage = true;
  TztListItemDrawable* main = part(1);
  main->FontSize = 19;
  main->Bold = true;
  main->TextAlign = leading;
  main->WordWrap = true;
  main->TextColor = 0xFF000000;
  part(2)->TextAlign = leading;
  for (int i : {3, 4, 5}) {
    part(i)->Align = trailing;
    part(i)->TextAlign = trailing;
  }
  part(4)->Bold = true;
  part(5)->TextVertAlign = trailing;
  part(6)->StretchImage = true;
  TztListItemDrawable* footer = part(7);
  footer->VertAlign = trailing;
  footer->TextAlign = leading;
  footer->TextVertAlign = leading;
  footer->WordWrap = true;
  TztListItemDrawable* edit = part(8);
  edit->Text = QStringLiteral("Edit");
  edit->TextColor = 0xFF00BFFF;
  edit->Visible = false;
  TztListItemDrawable* check = part(9);
  check->Align = trailing;
  check->VertAlign = TTextAlign::Center;
  check->Visible = false;
}

void TztListView::SetCheckedProperty(bool Value) {
  FCheckedProperty = Value;
  FEditMode = false;
}

TSearchBox* TztListView::SearchBox() const {
  if (FSearchBox && IsLiveObject(FSearchBox) && FSearchBox->Parent() == this) return FSearchBox;
  FSearchBox = nullptr;
  for (TFmxObject* child : Children())
    if (auto* box = dynamic_cast<TSearchBox*>(child)) return FSearchBox = box;
  return nullptr;
}

TztListViewItem* TztListView::Items(int AIndex) const {
  if (AIndex < 0 || AIndex >= ItemCount()) return nullptr;
  return FItems[std::size_t(AIndex)].get();
}

TztListViewItem* TztListView::AddItem() {
  auto item = std::make_unique<TztListViewItem>();
  for (const auto& d : FAppearanceObjects) item->FObjects.push_back(d->Clone());
  FItems.push_back(std::move(item));
  Repaint();
  return FItems.back().get();
}

void TztListView::SetItemIndex(int Value) {
  FItemIndex = Value >= 0 && Value < ItemCount() ? Value : -1;
  Repaint();
}

void TztListView::ClearItems() {
  FItems.clear();
  FItemIndex = -1;
}

void TztListView::ztLoadListViewDataFromDataset(TDataSet* ASource) {
  TItemsUpdate update(this);
  ClearItems();
  if (!ASource || !ASource->Active()) return;
  TField* textField = ASource->FindField(kMainText);
  if (!textField && ASource->FieldCount() > 0) textField = ASource->Fields(0);
  TField* detailField = ASource->FindField(kSideTextBottom);
  if (!detailField) detailField = ASource->FindField(kSubText);
  if (!detailField && ASource->FieldCount() >= 2) detailField = ASource->Fields(1);
  TField* guidField = ASource->FindField(kRecordGuid);
  for (ASource->First(); !ASource->Eof(); ASource->Next()) {
    TztListViewItem* item = AddItem();
    if (textField) item->Text = textField->AsString();
    if (detailField) item->Detail = detailField->AsString();
    for (int i = 0; i < ASource->FieldCount(); ++i) {
      TField* field = ASource->Fields(i);
      item->SetData(field->FieldName(), field->AsString());
    }
    if (guidField) item->Detail = guidField->AsString();
  }
}

TztListViewItem* TztListView::ztSelectedItem() const {
  return Items(FItemIndex);
}

QString TztListView::ztSelectedItemData(const QString& AItemDataName) const {
  const TztListViewItem* item = ztSelectedItem();
  if (!item) return {};
  QString result;
  if (const TztListItemDrawable* d = item->FindTextDrawable(AItemDataName)) result = d->Text;
  if (result.isEmpty() && item->HasData(AItemDataName)) result = item->Data(AItemDataName);
  if (result.isEmpty()) {
    if (SameName(AItemDataName, kMainText))
      result = item->Text;
    else if (SameName(AItemDataName, kSubText) || SameName(AItemDataName, kSideTextBottom) ||
             SameName(AItemDataName, kRecordGuid))
      result = item->Detail;
  }
  return result;
}

TztListItemDrawable* TztListView::ztFindTextItemDataObject(const QString& AItemDataName,
                                                           TztListViewItem* ADefaultItem) const {
  const TztListViewItem* item = ADefaultItem ? ADefaultItem : Items(0);
  return item ? item->FindTextDrawable(AItemDataName) : nullptr;
}

TztListItemDrawable* TztListView::ztGetItem(int AIndex) const {
  if (AIndex == 0) return FTextAppearance.get();
  if (AIndex == 1) return FDetailAppearance.get();
  return nullptr;
}

QString TztListView::GetCheckedItem(int AIndex) const {
  if (AIndex < 0 || AIndex >= FCheckedItemGUIDs->Count()) return {};
  return FCheckedItemGUIDs->Strings(AIndex);
}

int TztListView::GetCheckedItemCount() const {
  return FCheckedItemGUIDs->Count();
}

TStringList* TztListView::GetValueCheckBoxList(const QString& AItemDataName) const {
  auto list = std::make_unique<TStringList>();
  for (const auto& item : FItems) {
    if (!item->Checked) continue;
    if (item->HasData(AItemDataName))
      list->Add(item->Data(AItemDataName));
    else
      list->Add(SameName(AItemDataName, kMainText) ? item->Text : item->Detail);
  }
  return list.release();
}

void TztListView::ClearList() {
  ClearItems();
  FCheckedItemGUIDs->Clear();
  Repaint();
}

void TztListView::ToggleChecked(TztListViewItem* AItem) {
  TztListItemDrawable* check = AItem->FindDrawable(kCheckItem);
  if (check) check->Visible = !check->Visible;
  AItem->Checked = check && check->Visible;
  const int at = FCheckedItemGUIDs->IndexOf(AItem->Detail);
  if (AItem->Checked) {
    if (at < 0) FCheckedItemGUIDs->Add(AItem->Detail);
  } else if (at >= 0) {
    FCheckedItemGUIDs->Delete(at);
  }
}

void TztListView::ItemClick(TztListViewItem* AItem) {
  if (!AItem) return;
  if (FCheckedProperty) ToggleChecked(AItem);
  for (int i = 0; i < ItemCount(); ++i)
    if (FItems[std::size_t(i)].get() == AItem) SetItemIndex(i);
  if (OnItemClick) OnItemClick(this, AItem);
}

TztListViewItem* TztListView::ItemAtPoint(TPointF ALocal) const {
  if (ALocal.X < 0 || ALocal.X >= Width() || ALocal.Y < 0 || FItemHeight <= 0) return nullptr;
  return Items(int(ALocal.Y / FItemHeight));
}

void TztListView::MouseUp(TMouseButton button, TShiftState shift, float x, float y) {
  TControl::MouseUp(button, shift, x, y);
  if (button == TMouseButton::mbLeft) ItemClick(ItemAtPoint({x, y}));
}

void TztListView::Paint() {
  TCanvas* canvas = Canvas();
  if (!canvas) return;
  const float opacity = AbsoluteOpacity();
  for (int i = 0; i < ItemCount(); ++i) {
    const float top = float(i) * FItemHeight;
    if (top > Height()) break;
    const TztListViewItem& item = *FItems[std::size_t(i)];
    if (i == FItemIndex) {
      canvas->Fill()->SetKind(TBrushKind::Solid);
      canvas->Fill()->SetColor(0x201E90FF);
      canvas->FillRect(TRectF::FromBounds(0, top, Width(), FItemHeight), 0, 0, kAllCorners,
                       opacity);
    }
    for (int j = 0; j < item.ObjectCount(); ++j) {
      const TztListItemDrawable& d = *item.Objects(j);
      // An item given only its text (the guide forms' pick lists, items a script adds) shows it
      // in the main text's place, where the card would show the main text's data.
      const QString& text = d.Text.isEmpty() && SameName(d.Name, kMainText) ? item.Text : d.Text;
      if (!d.Visible || text.isEmpty()) continue;
      const TRectF r = d.PlacedIn(Width(), FItemHeight).Offset(0, top);
      canvas->Font()->SetSize(d.FontSize);
      canvas->Font()->SetStyle(d.Bold ? TFontStyles{TFontStyle::fsBold} : TFontStyles{});
      canvas->Fill()->SetKind(TBrushKind::Solid);
      canvas->Fill()->SetColor(d.TextColor ? d.TextColor : TAlphaColors::Black);
      canvas->FillText(r, text, d.WordWrap, opacity, d.TextAlign, d.TextVertAlign);
    }
    if (const TztListItemDrawable* check = item.FindDrawable(kCheckItem); check && check->Visible) {
      const TRectF r = check->PlacedIn(Width(), FItemHeight).Offset(0, top);
      canvas->Stroke()->SetColor(0xFF1E90FF);
      canvas->Stroke()->SetThickness(2);
      canvas->DrawLine({r.Left + 12, r.Top + 20}, {r.Left + 18, r.Top + 26}, opacity);
      canvas->DrawLine({r.Left + 18, r.Top + 26}, {r.Left + 28, r.Top + 14}, opacity);
    }
  }
}

ZT_RTTI_CLASS(TSearchBox) {}

ZT_RTTI_CLASS(TztListItemDrawable) {
  using C = TztListItemDrawable;
  b.Published();
  b.Property("Name", &C::Name);
  b.Property("Text", &C::Text);
  b.Property("Visible", &C::Visible);
  b.Property("Width", &C::Width);
  b.Property("Height", &C::Height);
}

ZT_RTTI_CLASS(TztListViewItem) {
  using C = TztListViewItem;
  b.Published();
  b.Property("Text", &C::Text);
  b.Property("Detail", &C::Detail);
  b.Property("Checked", &C::Checked);
}

ZT_RTTI_CLASS(TztListView) {
  using C = TztListView;
  b.Method("ztLoadListViewDataFromDataset", &C::ztLoadListViewDataFromDataset, {"ASource"});
  b.Method("ztSelectedItem", &C::ztSelectedItem);
  b.Method("ztSelectedItemData", &C::ztSelectedItemData, {"AItemDataName"});
  b.Method("ztFindTextItemDataObject", &C::ztFindTextItemDataObject,
           {"AItemDataName", "ADefaultItem"});
  b.Method("ztGetItem", &C::ztGetItem, {"AIndex"});
  b.Method("GetCheckedItem", &C::GetCheckedItem, {"AIndex"});
  b.Method("GetCheckedItemCount", &C::GetCheckedItemCount);
  b.Method("GetValueCheckBoxList", &C::GetValueCheckBoxList, {"AItemDataName"});
  b.Method("ClearList", &C::ClearList);
  b.Property("CheckedItemGUIDs", &C::CheckedItemGUIDs);
  b.Property("ItemIndex", &C::ItemIndex, &C::SetItemIndex);
  b.Published();
  PublishZtTags(b);
  b.Property("CheckedProperty", &C::CheckedProperty, &C::SetCheckedProperty).Default(false);
  b.Property("ListFieldDefs", &C::ListFieldDefs, &C::SetListFieldDefs);
  b.Property("SearchBox", &C::SearchBox);
  b.Event("OnItemClick", &C::OnItemClick);
}

}  // namespace zt
