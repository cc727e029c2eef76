/*
 * Gives scripts a list view whose items all show one card of named parts, filled from a dataset
 * and optionally checkable. The constructor lays out the card, and a load then replaces the items,
 * keeping each field as named data on its item. An item's detail text doubles as its identity: a
 * click flips the check mark and adds or removes that text in FCheckedItemGUIDs. Lookups by name
 * try the card part, then the item data, then the plain text or detail. The registration at the
 * end publishes these members by name.
 */
#include "components/ScriptListView.h"

#include "platform/data/DataSet.h"
#include "platform/data/Field.h"
#include "platform/rtl/RttiBuilder.h"
#include "platform/rtl/TStringList.h"

namespace zt {

ZT_DEFINE_CLASS(TSearchBox, TEdit)
ZT_DEFINE_CLASS(TztListView, TListView)

namespace {

const QString kDynamicAppearance = QStringLiteral("DynamicAppearance");
// The same names serve as dataset fields, item data keys and card parts. BuildItemAppearance
// spells the part names again as literals, so both places must change together.
const QString kMainText = QStringLiteral("MAIN_TEXT");
const QString kSubText = QStringLiteral("SUB_TEXT");
const QString kSideTextBottom = QStringLiteral("SIDE_TEXT_BOTTOM");
const QString kRecordGuid = QStringLiteral("RECORD_GUID");
const QString kCheckItem = QStringLiteral("CheckItem");

bool SameName(const QString& a, const QString& b) {
  return a.compare(b, Qt::CaseInsensitive) == 0;
}

// One part of the card: its kind, name, size and offset from where it is placed.
template <class T>
std::unique_ptr<T> Part(const char16_t* AName, float AWidth, float AHeight, float AOffsetX,
                        float AOffsetY) {
  auto part = std::make_unique<T>(nullptr, QString::fromUtf16(AName));
  part->SetWidth(AWidth);
  part->SetHeight(AHeight);
  part->SetOffset(AOffsetX, AOffsetY);
  return part;
}

// A text part placed at the item's trailing edge, its text set there too.
std::unique_ptr<TListItemText> TrailingText(const char16_t* AName, float AWidth, float AOffsetY) {
  auto part = Part<TListItemText>(AName, AWidth, 25, 3, AOffsetY);
  part->SetAlign(TTextAlign::Trailing);
  part->SetTextAlign(TTextAlign::Trailing);
  return part;
}

// Ends an update of the items however the load ends.
class TItemsUpdate {
 public:
  explicit TItemsUpdate(TListView* list) : FList(list) { FList->BeginUpdate(); }
  ~TItemsUpdate() {
    FList->EndUpdate();
    FList->ItemsChanged();
  }
  // A copy would end the same update a second time.
  TItemsUpdate(const TItemsUpdate&) = delete;
  TItemsUpdate& operator=(const TItemsUpdate&) = delete;

 private:
  TListView* FList;
};

}  // namespace

TztListView::TztListView(TComponent* AOwner)
    : TListView(AOwner), FCheckedItemGUIDs(std::make_unique<TStringList>()) {
  BuildItemAppearance();
  SetSearchVisible(true);
  SetPullToRefresh(true);
}

TztListView::~TztListView() = default;

// The card every item gets, in drawing order.
void TztListView::BuildItemAppearance() {
  ItemAppearance()->SetItemAppearance(kDynamicAppearance);
  ItemAppearance()->SetItemEditAppearance(kDynamicAppearance);
  ItemAppearance()->SetItemHeight(115);
  TAppearanceObjects* looks = ItemAppearanceObjects()->ItemObjects();
  // The parts added below are then the only ones on the card, whatever the appearance brought with
  // it.
  looks->ClearObjects();

  auto symbol = Part<TListItemImage>(u"IMG_SYMBOL", 16, 16, 2, 30);
  symbol->SetStretch(true);
  looks->AddObject(std::move(symbol));
  auto main = Part<TListItemText>(u"MAIN_TEXT", 379, 30, 0, 22);
  main->SetFontSize(19);
  main->SetBold(true);
  main->SetWordWrap(true);
  main->SetTextColor(0xFF000000);
  looks->AddObject(std::move(main));
  // Offset 51 puts this just under the main text, which is placed the same way and spans 22 to 52.
  looks->AddObject(Part<TListItemText>(u"SUB_TEXT", 379, 32, 0, 51));
  looks->AddObject(TrailingText(u"SIDE_TEXT_TOP", 460, 1));
  auto center = TrailingText(u"SIDE_TEXT_CENTER", 172, 22);
  center->SetBold(true);
  looks->AddObject(std::move(center));
  auto bottom = TrailingText(u"SIDE_TEXT_BOTTOM", 172, 50);
  bottom->SetTextVertAlign(TTextAlign::Trailing);
  looks->AddObject(std::move(bottom));
  auto content = Part<TListItemImage>(u"IMG_CONTENT", 1, 50, 25, 25);
  content->SetStretch(true);
  looks->AddObject(std::move(content));
  auto footer = Part<TListItemText>(u"FOOTER_TEXT", 547, 25, 0, 0);
  footer->SetVertAlign(TTextAlign::Trailing);
  footer->SetTextVertAlign(TTextAlign::Leading);
  footer->SetWordWrap(true);
  looks->AddObject(std::move(footer));
  auto edit = Part<TListItemTextButton>(u"BTN_EDIT", 50, 25, 0, 0);
  edit->SetText(QStringLiteral("Edit"));
  edit->SetTextColor(0xFF00BFFF);
  edit->SetVisible(false);
  looks->AddObject(std::move(edit));
  auto check = Part<TListItemAccessory>(u"CheckItem", 40, 40, 0, 0);
  check->SetAccessoryType(TAccessoryType::Checkmark);
  check->SetAlign(TTextAlign::Trailing);
  check->SetVertAlign(TTextAlign::Center);
  // Hidden means unchecked: ToggleChecked reads and flips this visibility.
  check->SetVisible(false);
  looks->AddObject(std::move(check));
}

// Either value turns the framework's edit mode off, because checking works through the card's own
// mark. Items already checked and their remembered identifiers stay as they are.
void TztListView::SetCheckedProperty(bool Value) {
  FCheckedProperty = Value;
  SetEditMode(false);
}

TSearchBox* TztListView::SearchBox() const {
  // The box may have been freed or moved elsewhere since it was found, so it must be known to be
  // live before its parent is read.
  if (FSearchBox && IsLiveObject(FSearchBox) && FSearchBox->Parent() == this) return FSearchBox;
  FSearchBox = nullptr;
  // With several search boxes on the list, the first in child order is taken.
  for (TFmxObject* child : Children())
    if (auto* box = dynamic_cast<TSearchBox*>(child)) return FSearchBox = box;
  return nullptr;
}

void TztListView::ztLoadListViewDataFromDataset(TDataSet* ASource) {
  TItemsUpdate update(this);
  // Clearing comes before the dataset test, so a null or closed dataset leaves an empty list.
  // Remembered checked identifiers survive a load; only ClearList drops them too.
  Items()->Clear();
  if (!ASource || !ASource->Active()) return;
  TField* textField = ASource->FindField(kMainText);
  // Without the known names, position decides: a dataset with just ID and CITY shows ID as text
  // and CITY as detail.
  if (!textField && ASource->FieldCount() > 0) textField = ASource->Fields(0);
  TField* detailField = ASource->FindField(kSideTextBottom);
  if (!detailField) detailField = ASource->FindField(kSubText);
  if (!detailField && ASource->FieldCount() >= 2) detailField = ASource->Fields(1);
  TField* guidField = ASource->FindField(kRecordGuid);
  // The walk moves the dataset's own cursor and leaves it at the end.
  for (ASource->First(); !ASource->Eof(); ASource->Next()) {
    TListViewItem* item = Items()->Add();
    if (textField) item->SetText(textField->AsString());
    if (detailField) item->SetDetail(detailField->AsString());
    for (int i = 0; i < ASource->FieldCount(); ++i) {
      TField* field = ASource->Fields(i);
      item->SetData(field->FieldName(), Variant(field->AsString()));
    }
    // The identifier replaces the detail set above because checking goes by Detail(). With
    // SUB_TEXT "Oslo" and RECORD_GUID "A1", the detail becomes "A1" while "Oslo" stays readable as
    // the item's SUB_TEXT data.
    if (guidField) item->SetDetail(guidField->AsString());
  }
}

QString TztListView::ztSelectedItemData(const QString& AItemDataName) {
  TListViewItem* item = Selected();
  if (!item) return {};
  QString result;
  if (TListItemText* part = item->Objects()->FindText(AItemDataName)) result = part->Text();
  // A part that exists but is empty counts as having no answer, so the loaded field value is used
  // instead.
  if (result.isEmpty() && item->HasData(AItemDataName))
    result = item->Data(AItemDataName).ToString();
  // Items added without a dataset have no named data, so the known names map to their text or
  // detail. Any other name gives an empty string.
  if (result.isEmpty()) {
    if (SameName(AItemDataName, kMainText))
      result = item->Text();
    else if (SameName(AItemDataName, kSubText) || SameName(AItemDataName, kSideTextBottom) ||
             SameName(AItemDataName, kRecordGuid))
      result = item->Detail();
  }
  return result;
}

TListItemText* TztListView::ztFindTextItemDataObject(const QString& AItemDataName,
                                                     TListViewItem* ADefaultItem) {
  // A null ADefaultItem stands for the first item, not the selected one.
  TListViewItem* item = ADefaultItem ? ADefaultItem : Items()->Item(0);
  return item ? item->Objects()->FindText(AItemDataName) : nullptr;
}

// The index picks a part of the shared appearance, not a row: 0 is the text, 1 the detail, and
// anything else gives null.
TTextObjectAppearance* TztListView::ztGetItem(int AIndex) {
  TAppearanceObjects* looks = ItemAppearanceObjects()->ItemObjects();
  if (AIndex == 0) return looks->Text();
  if (AIndex == 1) return looks->Detail();
  return nullptr;
}

QString TztListView::GetCheckedItem(int AIndex) const {
  // Unchecking deletes an entry and moves later ones down, so an index holds only until the next
  // change.
  if (AIndex < 0 || AIndex >= FCheckedItemGUIDs->Count()) return {};
  return FCheckedItemGUIDs->Strings(AIndex);
}

int TztListView::GetCheckedItemCount() const {
  return FCheckedItemGUIDs->Count();
}

TStringList* TztListView::GetValueCheckBoxList(const QString& AItemDataName) {
  // This goes by the items' own Checked flags in list order, not by FCheckedItemGUIDs, which can
  // still hold identifiers from before a reload.
  auto list = std::make_unique<TStringList>();
  for (int i = 0; i < ItemCount(); ++i) {
    TListViewItem* item = Items()->Item(i);
    if (!item->Checked()) continue;
    if (item->HasData(AItemDataName))
      list->Add(item->Data(AItemDataName).ToString());
    else
      list->Add(SameName(AItemDataName, kMainText) ? item->Text() : item->Detail());
  }
  return list.release();
}

void TztListView::ClearList() {
  Items()->Clear();
  FCheckedItemGUIDs->Clear();
}

void TztListView::ToggleChecked(TListViewItem* AItem) {
  TListItemDrawable* check = AItem->Objects()->FindDrawable(kCheckItem);
  if (check) check->SetVisible(!check->Visible());
  // The flag follows the mark, so an item whose card has no CheckItem part always ends unchecked.
  AItem->SetChecked(check && check->Visible());
  // Items with equal detail text share one entry here.
  const int at = FCheckedItemGUIDs->IndexOf(AItem->Detail());
  if (AItem->Checked()) {
    // The identifier may already be there from before a reload, and must not be added twice.
    if (at < 0) FCheckedItemGUIDs->Add(AItem->Detail());
  } else if (at >= 0) {
    FCheckedItemGUIDs->Delete(at);
  }
}

void TztListView::ItemClick(TListViewItem* AItem) {
  if (!AItem || AItem->ListView() != this) return;
  // Toggling comes first so that an OnItemClick handler sees the new checked state.
  if (FCheckedProperty) ToggleChecked(AItem);
  TListView::ItemClick(AItem);
}

// An item given only its text (the guide forms' pick lists, items a script adds) shows it in the
// main text's place, where the card would show the main text's data.
QString TztListView::ShownText(TListViewItem& AItem, TListItemText& APart) const {
  if (APart.Text().isEmpty() && SameName(APart.Name(), kMainText)) return AItem.Text();
  return APart.Text();
}

ZT_RTTI_CLASS(TSearchBox) {}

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
  b.Published();
  PublishZtTags(b);
  // The declared default has to agree with the initial value of FCheckedProperty.
  b.Property("CheckedProperty", &C::CheckedProperty, &C::SetCheckedProperty).Default(false);
  b.Property("ListFieldDefs", &C::ListFieldDefs, &C::SetListFieldDefs);
  b.Property("SearchBox", &C::SearchBox);
}

}  // namespace zt
