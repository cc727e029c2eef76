/*
 * Implements a list control whose rows are child controls and whose captions are mirrored in a
 * string list. The mirroring runs both ways: edited strings reach StringsChanged, which renames,
 * adds or frees rows, while changed rows reach RowsChanged, which rewrites the strings. Whichever
 * side is working sets FSyncing so that the other does not answer back. Selection is held as an
 * index, and a click on a row works out its index and passes it to SetItemIndex.
 */
#include "platform/ui/ListBox.h"

#include "platform/rtl/RttiBuilder.h"
#include "platform/rtl/TStringList.h"
#include "platform/ui/Canvas.h"

#include <algorithm>

namespace zt {

ZT_DEFINE_CLASS(TListBoxItem, TControl)
ZT_DEFINE_CLASS(TListBox, TControl)

TListBoxItem::TListBoxItem(TComponent* owner) : TControl(owner) {
  SetHitTest(true);
}

void TListBoxItem::SetText(const QString& text) {
  FText = text;
  Repaint();
  if (auto* list = ObjectAs<TListBox>(Parent())) list->ItemTextChanged();
}

bool TListBoxItem::IsSelected() const {
  auto* list = ObjectAs<TListBox>(Parent());
  return list && list->Selected() == this;
}

void TListBoxItem::Click() {
  TControl::Click();
  if (auto* list = ObjectAs<TListBox>(Parent())) {
    // Only row children are counted, so the index agrees with Items(). If the children are a row,
    // some other control and a row, the last one gets index 1.
    const std::vector<TFmxObject*>& children = list->Children();
    int index = 0;
    for (TFmxObject* child : children) {
      if (child == this) break;
      if (ObjectAs<TListBoxItem>(child)) ++index;
    }
    // The selection moves before OnClick runs, so a handler already sees the new index. OnChange
    // comes first and only when the index differs; OnClick comes with each click.
    list->SetItemIndex(index);
    if (list->OnClick) list->OnClick(list);
  }
}

void TListBoxItem::Paint() {
  TCanvas* c = Canvas();
  const TRectF r = LocalRect();
  c->Fill()->SetKind(TBrushKind::Solid);
  c->Fill()->SetColor(IsSelected() ? 0xFFDBEAFE : 0xFFFFFFFF);
  c->FillRect(r, 0, 0, kAllCorners, 1);
  float textLeft = 8;
  if (!FBitmap.IsEmpty()) {
    // The picture fills a square inset by 4. In a row 44 high the side is 36, the picture spans 4
    // to 40, and the text starts at 8 + 36 + 4 = 48.
    const float side = r.Height() - 8;
    c->DrawBitmap(FBitmap, {0, 0, float(FBitmap.Width()), float(FBitmap.Height())},
                  {4, 4, 4 + side, 4 + side}, 1);
    textLeft += side + 4;
  }
  c->Fill()->SetColor(0xFF111827);
  c->FillText({textLeft, 0, r.Right - 4, r.Bottom}, FText, false, 1, TTextAlign::Leading,
              TTextAlign::Center, TTextTrimming::Character);
  c->Stroke()->SetKind(TBrushKind::Solid);
  c->Stroke()->SetThickness(1);
  c->Stroke()->SetColor(0xFFE5E7EB);
  // A line of thickness 1 is centred on its coordinates, so the half-unit shift keeps it inside
  // the row's bottom edge.
  c->DrawLine({0, r.Bottom - 0.5f}, {r.Right, r.Bottom - 0.5f}, 1);
}

TListBox::TListBox(TComponent* owner) : TControl(owner), FStrings(std::make_unique<TStringList>()) {
  SetSize(200, 200);
  SetHitTest(true);
  SetClipChildren(true);
  FStrings->OnChange = TNotifyEvent::Bind<&TListBox::StringsChanged>(this);
}

TListBox::~TListBox() {
  // Unhooked first, so that nothing the string list reports during teardown calls back into this
  // object.
  FStrings->OnChange = {};
  // The rows go with the base; their captions need no mirroring any more.
  FSyncing = true;
}

void TListBox::SetItemHeight(float height) {
  // A minimum of 1 keeps rows from all landing on the same position.
  FItemHeight = std::max(1.0f, height);
  LayoutItems();
}

// Items was edited: row i takes string i, missing rows are added, extra rows freed.
void TListBox::StringsChanged(TObject*) {
  if (FSyncing) return;
  FSyncing = true;
  // This snapshot is taken before any row is added, so the loop that frees surplus rows sees only
  // the earlier ones. With 4 rows and 2 strings, rows 2 and 3 are freed.
  std::vector<TListBoxItem*> rows = Items();
  const int count = FStrings->Count();
  for (int i = 0; i < count; ++i) {
    if (i < int(rows.size())) {
      if (rows[std::size_t(i)]->Text() != FStrings->Strings(i))
        rows[std::size_t(i)]->SetText(FStrings->Strings(i));
    } else
      AddItem(FStrings->Strings(i));
  }
  for (std::size_t i = std::size_t(count); i < rows.size(); ++i) delete rows[i];
  FSyncing = false;
  // The selection follows the position, not the row object. It is reset directly here, so OnChange
  // does not fire.
  if (FItemIndex >= Count()) FItemIndex = -1;
  LayoutItems();
}

// Rows were added, removed or renamed directly: Items follows.
void TListBox::RowsChanged() {
  if (FSyncing || IsDestroying()) return;
  FSyncing = true;
  QStringList texts;
  // The captions are collected before the string list is cleared and refilled, in row order.
  for (TListBoxItem* row : Items()) texts << row->Text();
  FStrings->BeginUpdate();
  FStrings->Clear();
  for (const QString& text : texts) FStrings->Add(text);
  FStrings->EndUpdate();
  // Released only after EndUpdate, so that a change notice raised there still finds the flag set
  // and StringsChanged returns at once.
  FSyncing = false;
}

void TListBox::ItemTextChanged() {
  RowsChanged();
}

// Built afresh from the children on each call, so child order is row order. The result is a
// separate vector, which lets callers delete rows while looping over it.
std::vector<TListBoxItem*> TListBox::Items() const {
  std::vector<TListBoxItem*> items;
  for (TFmxObject* child : Children())
    if (auto* item = ObjectAs<TListBoxItem>(child)) items.push_back(item);
  return items;
}

int TListBox::Count() const {
  return int(Items().size());
}

TListBoxItem* TListBox::ItemByIndex(int index) const {
  const std::vector<TListBoxItem*> items = Items();
  return index >= 0 && index < int(items.size()) ? items[std::size_t(index)] : nullptr;
}

TListBoxItem* TListBox::AddItem(const QString& text, TComponent* AOwner) {
  auto* item = new TListBoxItem(AOwner ? AOwner : this);
  // The caption is set while the row has no parent, so no list is notified yet. Joining the list
  // afterwards brings the text into the strings through DoAddObject.
  item->SetText(text);
  item->SetParent(this);
  return item;
}

void TListBox::Clear() {
  for (TListBoxItem* item : Items()) delete item;
  FItemIndex = -1;
  Repaint();
}

void TListBox::SetItemIndex(int index) {
  // An index out of range clears the selection: with three rows, 3 becomes -1. Setting the current
  // index again does nothing and fires no event.
  if (index < -1 || index >= Count()) index = -1;
  if (index == FItemIndex) return;
  FItemIndex = index;
  // Rows work out their highlight from the list's index while painting, so both the old and the
  // new selection need a repaint.
  for (TListBoxItem* item : Items()) item->Repaint();
  if (OnChange) OnChange(this);
}

void TListBox::DoAddObject(TFmxObject* child, int index) {
  // The base call goes first so that the child is already among Children() when RowsChanged reads
  // the rows.
  TControl::DoAddObject(child, index);
  if (ObjectAs<TListBoxItem>(child)) RowsChanged();
  LayoutItems();
}

void TListBox::DoRemoveObject(TFmxObject* child) {
  TControl::DoRemoveObject(child);
  // A row being freed no longer tells its class: follow the rows whatever left.
  RowsChanged();
  if (FItemIndex >= Count()) FItemIndex = -1;
  LayoutItems();
}

void TListBox::Resize() {
  TControl::Resize();
  LayoutItems();
}

void TListBox::LayoutItems() {
  float y = 0;
  for (TListBoxItem* item : Items()) {
    item->SetBounds(0, y, Width(), FItemHeight);
    y += FItemHeight;
  }
}

void TListBox::Paint() {
  TCanvas* c = Canvas();
  c->Fill()->SetKind(TBrushKind::Solid);
  c->Fill()->SetColor(0xFFFFFFFF);
  c->FillRect(LocalRect(), 0, 0, kAllCorners, 1);
}

ZT_RTTI_CLASS(TListBoxItem) {
  using C = TListBoxItem;
  b.Constructor<TComponent*>("Create", {"AOwner"});
  b.Public();
  b.Property("IsSelected", &C::IsSelected);
  b.Published();
  b.Property("Text", &C::Text, &C::SetText);
}

ZT_RTTI_CLASS(TListBox) {
  using C = TListBox;
  b.Constructor<TComponent*>("Create", {"AOwner"});
  b.Method("Clear", &C::Clear);
  b.Method("ItemByIndex", &C::ItemByIndex, {"Index"});
  // Project units reach Items.Add under this name (the runtime rewrites "x.Items.Add(").
  b.SelfMethod("AddItem", [](C& self, const QString& text) { return self.ItemsList()->Add(text); },
               {"AText"});
  b.Public();
  b.Property("Count", &C::Count);
  b.Property("Selected", &C::Selected);
  b.IndexedProperty("ListItems", &C::ItemByIndex, nullptr, false, {"Index"});
  b.Published();
  // Registered without a setter: the list object itself cannot be replaced, only edited in place,
  // which is what triggers StringsChanged.
  b.Property("Items", &C::ItemsList);
  b.Property("ItemHeight", &C::ItemHeight, &C::SetItemHeight);
  b.Property("ItemIndex", &C::ItemIndex, &C::SetItemIndex);
  b.Event("OnChange", &C::OnChange);
}

}  // namespace zt
