/*
 * Loads small string tables into a list view and checks what scripts see of it: item texts and
 * details, named card parts, the selection, the checked set and hit testing. Loading gives an item
 * its text, its detail and its values by field name, and later lookups by name choose among these
 * three. The detail also serves as the key under which a clicked item is checked. Most tests use a
 * list without a form; the paint test puts one on a form and looks for text pixels in the rendered
 * picture.
 */
#include "components/ScriptListView.h"

#include "platform/data/Field.h"
#include "platform/data/MemTable.h"
#include "platform/rtl/TStringList.h"
#include "platform/ui/Form.h"
#include "platform/ui/FormHarness.h"

#include <gtest/gtest.h>
#include <QImage>
#include <memory>

namespace zt {
namespace {

// An open table of string fields with the given rows.
std::unique_ptr<TMemTable> Table(const QStringList& fields, const std::vector<QStringList>& rows) {
  auto table = std::make_unique<TMemTable>();
  for (const QString& name : fields) table->FieldDefs().Add(name, TFieldType::ftString, 40);
  // The field definitions must be complete before this call, which opens the table with those
  // columns.
  table->CreateDataSet();
  for (const QStringList& values : rows) {
    table->Append();
    // Values go in by column position, so a row may not have more values than there are fields.
    for (int i = 0; i < values.size(); ++i) table->Fields(i)->SetAsString(values[i]);
    table->Post();
  }
  return table;
}

QStringList Lines(const TStrings& list) {
  QStringList lines;
  for (int i = 0; i < list.Count(); ++i) lines << list.Strings(i);
  return lines;
}

// Gives the tests a fresh list with no parent form. Item does no range check of its own, so a test
// has to load or add the item first.
class ScriptListViewTest : public testing::Test {
 protected:
  std::unique_ptr<TztListView> List = std::make_unique<TztListView>();

  void Load(const QStringList& fields, const std::vector<QStringList>& rows) {
    // The table is destroyed when Load returns, so whatever the tests read afterwards has to be
    // held by the items themselves.
    auto table = Table(fields, rows);
    List->ztLoadListViewDataFromDataset(table.get());
  }
  QStringList Checked() const { return Lines(*List->CheckedItemGUIDs()); }
  TListViewItem* Item(int AIndex) const { return List->Items()->Item(AIndex); }
};

TEST_F(ScriptListViewTest, EveryItemGetsTheCardParts) {
  EXPECT_FLOAT_EQ(List->ItemHeight(), 115);
  EXPECT_EQ(List->ItemAppearance()->ItemAppearance(), "DynamicAppearance");
  EXPECT_EQ(List->ItemAppearance()->ItemEditAppearance(), "DynamicAppearance");
  EXPECT_TRUE(List->SearchVisible());
  EXPECT_NE(List->SearchField(), nullptr);
  EXPECT_TRUE(List->PullToRefresh());
  TListViewItem* item = List->Items()->Add();
  QStringList names;
  for (int i = 0; i < item->Objects()->DrawableCount(); ++i)
    names << item->Objects()->Drawables(i)->Name();
  // The order is part of the check, as the names are collected by drawable index. A bare Add
  // already creates the parts, without any data being loaded.
  EXPECT_EQ(names, (QStringList{"IMG_SYMBOL", "MAIN_TEXT", "SUB_TEXT", "SIDE_TEXT_TOP",
                                "SIDE_TEXT_CENTER", "SIDE_TEXT_BOTTOM", "IMG_CONTENT",
                                "FOOTER_TEXT", "BTN_EDIT", "CheckItem"}));
  TListViewItemObjects* parts = item->Objects();
  const TListItemText* main = parts->FindText("MAIN_TEXT");
  ASSERT_NE(main, nullptr);
  EXPECT_TRUE(main->Bold());
  EXPECT_FLOAT_EQ(main->FontSize(), 19);
  EXPECT_EQ(main->PlacedIn(600, 115), TRectF::FromBounds(0, 22, 379, 30));
  // Trailing parts are placed from the right edge, then shifted by their offset.
  EXPECT_EQ(parts->FindDrawable("SIDE_TEXT_CENTER")->PlacedIn(600, 115),
            TRectF::FromBounds(431, 22, 172, 25));
  // The part is 40 wide and 40 high in a 600 by 115 item, so its left is 600 - 40 = 560 and,
  // centred vertically, its top is (115 - 40) / 2 = 37.5.
  EXPECT_EQ(parts->FindDrawable("CheckItem")->PlacedIn(600, 115),
            TRectF::FromBounds(560, 37.5f, 40, 40));
  // The part exists from the start but stays hidden; checking the item by a click makes it
  // visible.
  EXPECT_FALSE(parts->FindDrawable("CheckItem")->Visible());
  EXPECT_TRUE(parts->FindDrawable("CheckItem")->InheritsFrom(TListItemAccessory::StaticClass()));
  EXPECT_EQ(ObjectAs<TListItemTextButton>(parts->FindDrawable("BTN_EDIT"))->Text(), "Edit");
  EXPECT_TRUE(parts->FindDrawable("IMG_SYMBOL")->InheritsFrom(TListItemImage::StaticClass()));
  // FindText gives null for a part that exists but is not a text, where FindDrawable finds it.
  EXPECT_EQ(parts->FindText("IMG_SYMBOL"), nullptr);
}

TEST_F(ScriptListViewTest, LoadingPicksTextAndDetailFields) {
  struct Case {
    QStringList fields;
    QStringList row;
    QString text, detail;
  };
  // In these rows the text is the first field and the detail the last one, or empty when there is
  // a single field.
  const Case cases[] = {
      {{"CODE"}, {"C1"}, "C1", ""},
      {{"MAIN_TEXT", "SUB_TEXT", "RECORD_GUID"}, {"Main", "Sub", "{G}"}, "Main", "{G}"},
      {{"A", "B", "SUB_TEXT", "SIDE_TEXT_BOTTOM"}, {"a", "b", "s", "side"}, "a", "side"},
      {{"A", "B", "SUB_TEXT"}, {"a", "b", "s"}, "a", "s"},
      {{"A", "B"}, {"a", "b"}, "a", "b"},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.fields.join(",").toStdString());
    Load(c.fields, {c.row});
    // The list is shared by the cases, so a count of 1 also shows that a load replaces the
    // previous items.
    ASSERT_EQ(List->ItemCount(), 1);
    TListViewItem* item = List->Items()->Item(0);
    EXPECT_EQ(item->Text(), c.text);
    EXPECT_EQ(item->Detail(), c.detail);
    for (int i = 0; i < c.fields.size(); ++i)
      EXPECT_EQ(item->Data(c.fields[i]).ToString(), c.row[i]);
  }
  // A null dataset is accepted and empties the list. The update state must be closed on this path
  // too, or the list would stay in its updating state.
  List->ztLoadListViewDataFromDataset(nullptr);
  EXPECT_EQ(List->ItemCount(), 0);
  EXPECT_FALSE(List->IsUpdating());
}

// Dark pixels (text) inside a rectangle of a picture.
int InkIn(const QImage& AImage, const TRectF& ARect) {
  int ink = 0;
  // The bounds are cut to whole pixels, and the right and bottom edges are excluded. The rectangle
  // has to lie inside the picture.
  for (int y = int(ARect.Top); y < int(ARect.Bottom); ++y)
    for (int x = int(ARect.Left); x < int(ARect.Right); ++x)
      if (qGray(AImage.pixel(x, y)) < 128) ++ink;
  return ink;
}

TEST(ScriptListViewPaintTest, CardsShowTheirDataAndTextOnlyItemsTheirText) {
  TForm form(nullptr);
  // The client width matches the 600 passed to PlacedIn below, so the computed rectangles line up
  // with the rendered parts.
  form.SetClientSize(600, 400);
  auto* list = new TztListView(&form);
  list->SetParent(&form);
  list->SetBounds(0, 0, 600, 400);
  auto table = Table({"MAIN_TEXT", "SUB_TEXT"}, {{"Ankara", "capital"}});
  list->ztLoadListViewDataFromDataset(table.get());
  TListViewItemObjects* first = list->Items()->Item(0)->Objects();
  EXPECT_EQ(first->FindText("MAIN_TEXT")->Text(), "Ankara");
  EXPECT_EQ(first->FindText("SUB_TEXT")->Text(), "capital");
  // This item gets a text but no field data, so it tests what is drawn when MAIN_TEXT has no value
  // of its own.
  list->Items()->Add()->SetText(QStringLiteral("Izmir"));
  form.Show();
  const QImage picture = TFormHarness(form).Render();
  // The items begin below the list's own search field.
  const TRectF item = list->ItemRect(0);
  EXPECT_GT(item.Top, 0);
  // PlacedIn gives coordinates inside the item, so the item's top is added to reach picture
  // coordinates. A further 115, the item height, reaches the second item.
  const TRectF main = first->FindDrawable("MAIN_TEXT")->PlacedIn(600, 115).Offset(0, item.Top);
  const TRectF sub = first->FindDrawable("SUB_TEXT")->PlacedIn(600, 115).Offset(0, item.Top);
  EXPECT_GT(InkIn(picture, main), 20) << "the MAIN_TEXT data";
  EXPECT_GT(InkIn(picture, sub), 20) << "the SUB_TEXT data";
  EXPECT_GT(InkIn(picture, main.Offset(0, 115)), 20) << "the second item's own text";
  // The second item has no SUB_TEXT data, so nothing may be drawn there.
  EXPECT_EQ(InkIn(picture, sub.Offset(0, 115)), 0);
}

TEST_F(ScriptListViewTest, SelectedItemDataByName) {
  // With nothing loaded or selected the answer is an empty string, not an error.
  EXPECT_EQ(List->ztSelectedItemData("record_guid"), "");
  Load({"MAIN_TEXT", "PRICE", "RECORD_GUID"}, {{"Tea", "", "{1}"}, {"Cake", "4", "{2}"}});
  List->SetItemIndex(0);
  EXPECT_EQ(List->ztSelectedItem(), List->Items()->Item(0));
  EXPECT_EQ(List->ztSelectedItemData("RECORD_GUID"), "{1}");
  EXPECT_EQ(List->ztSelectedItemData("record_guid"), "{1}") << "falls back to the detail";
  // PRICE exists but is empty for this row, and an existing empty value is returned as it is,
  // without going on to the detail.
  EXPECT_EQ(List->ztSelectedItemData("PRICE"), "");
  EXPECT_EQ(List->ztSelectedItemData("sub_text"), "{1}");
  // Only the shown part is changed, not the loaded "Tea", so the next check proves that
  // "main_text" reads what is on the card.
  List->Items()->Item(0)->Objects()->FindText("MAIN_TEXT")->SetText("Shown");
  EXPECT_EQ(List->ztSelectedItemData("main_text"), "Shown");
  EXPECT_EQ(List->ztSelectedItemData("UNKNOWN"), "");
}

TEST_F(ScriptListViewTest, ClicksKeepEachCheckedDetailOnce) {
  // Items 0 and 2 share the detail "{1}", which is what lets the test tell checked items from
  // checked details.
  Load({"MAIN_TEXT", "RECORD_GUID"}, {{"A", "{1}"}, {"B", "{2}"}, {"C", "{1}"}});
  List->ItemClick(Item(1));
  EXPECT_TRUE(Checked().isEmpty()) << "checking is off";
  EXPECT_EQ(List->ItemIndex(), 1);

  List->SetCheckedProperty(true);
  // The clicks add "{2}", then "{1}"; the third finds "{1}" already present and adds nothing, yet
  // item 2 itself becomes checked. The set keeps click order, not item order.
  List->ItemClick(Item(1));
  List->ItemClick(Item(0));
  List->ItemClick(Item(2));
  EXPECT_EQ(Checked(), (QStringList{"{2}", "{1}"}));
  EXPECT_TRUE(Item(2)->Checked());
  EXPECT_TRUE(Item(2)->Objects()->FindDrawable("CheckItem")->Visible());

  List->ItemClick(Item(1));
  EXPECT_EQ(Checked(), QStringList{"{1}"});
  EXPECT_FALSE(Item(1)->Checked());
  EXPECT_EQ(List->GetCheckedItemCount(), 1);
  EXPECT_EQ(List->GetCheckedItem(0), "{1}");
  // Indexes outside the set give an empty string at both ends.
  EXPECT_EQ(List->GetCheckedItem(1), "");
  EXPECT_EQ(List->GetCheckedItem(-1), "");

  // New data keeps the checked set; ClearList empties it.
  Load({"MAIN_TEXT"}, {{"X"}});
  EXPECT_EQ(Checked(), QStringList{"{1}"});
  List->ClearList();
  EXPECT_TRUE(Checked().isEmpty());
  EXPECT_EQ(List->ItemCount(), 0);
}

TEST_F(ScriptListViewTest, CheckedValuesComeFromDataTextOrDetail) {
  Load({"MAIN_TEXT", "PRICE", "RECORD_GUID"}, {{"Tea", "3", "{1}"}, {"Cake", "", "{2}"}});
  // The third item is made by hand, with a detail and a text but no field values.
  List->Items()->Add()->SetDetail("{3}");
  Item(2)->SetText("Pie");
  List->SetCheckedProperty(true);
  for (int i = 0; i < 3; ++i) List->ItemClick(Item(i));
  struct Case {
    QString name;
    QStringList lines;
  };
  // For PRICE, Tea gives 3, Cake keeps its empty value, and the third item, which has no such
  // field, gives its detail. A name that no item knows gives the details throughout, unlike
  // ztSelectedItemData, which returns an empty string for an unknown name.
  const Case cases[] = {
      {"PRICE", {"3", "", "{3}"}},
      {"main_text", {"Tea", "Cake", "Pie"}},
      {"NOTHING", {"{1}", "{2}", "{3}"}},
  };
  for (const Case& c : cases) {
    // The caller owns the returned list, so it is held in a unique_ptr.
    std::unique_ptr<TStringList> list(List->GetValueCheckBoxList(c.name));
    EXPECT_EQ(Lines(*list), c.lines) << c.name.toStdString();
  }
}

TEST_F(ScriptListViewTest, FindsTextPartsAndAppearances) {
  EXPECT_EQ(List->ztFindTextItemDataObject("MAIN_TEXT", nullptr), nullptr);
  TListViewItem* first = List->Items()->Add();
  TListViewItem* second = List->Items()->Add();
  // A null item stands for the first item in the list.
  EXPECT_EQ(List->ztFindTextItemDataObject("SUB_TEXT", nullptr),
            first->Objects()->FindText("SUB_TEXT"));
  EXPECT_EQ(List->ztFindTextItemDataObject("SUB_TEXT", second),
            second->Objects()->FindText("SUB_TEXT"));
  EXPECT_EQ(List->ztFindTextItemDataObject("IMG_CONTENT", second), nullptr);
  // These are the list's shared appearance objects, not parts of one item: 0 is the text, 1 the
  // detail, and 2 gives null.
  EXPECT_EQ(List->ztGetItem(0), List->ItemAppearanceObjects()->ItemObjects()->Text());
  EXPECT_EQ(List->ztGetItem(1), List->ItemAppearanceObjects()->ItemObjects()->Detail());
  EXPECT_EQ(List->ztGetItem(2), nullptr);
}

// The list's own search field is no search box of a script's.
TEST_F(ScriptListViewTest, SearchBoxIsFoundAmongTheChildren) {
  EXPECT_EQ(List->SearchBox(), nullptr);
  // The plain edit is added first, so a search that took the first edit child would return the
  // wrong control.
  auto* other = new TEdit(List.get());
  other->SetParent(List.get());
  auto* box = new TSearchBox(List.get());
  box->SetParent(List.get());
  EXPECT_EQ(List->SearchBox(), box);
  // Edit mode is turned on first because switching checking on has to turn it off.
  List->SetEditMode(true);
  List->SetCheckedProperty(true);
  EXPECT_FALSE(List->EditMode());
}

TEST_F(ScriptListViewTest, MouseClickHitsTheItemUnderIt) {
  Load({"MAIN_TEXT", "RECORD_GUID"}, {{"A", "{1}"}, {"B", "{2}"}});
  List->SetSize(300, 400);
  List->SetCheckedProperty(true);
  TObject* clicked = nullptr;
  List->OnItemClick = [&](TObject*, TObject* item) { clicked = item; };
  const float top = List->ItemRect(0).Top;
  // Items are 115 high, so 120 below the first item's top falls in the second item (115 to 230),
  // and 300 lies past both. Measuring from ItemRect leaves room for the search field above.
  List->MouseDown(TMouseButton::mbLeft, {}, 10, top + 120);
  EXPECT_EQ(clicked, Item(1));
  EXPECT_EQ(List->ItemIndex(), 1);
  EXPECT_EQ(Checked(), QStringList{"{2}"});
  clicked = nullptr;
  List->MouseDown(TMouseButton::mbLeft, {}, 10, top + 300);
  EXPECT_EQ(clicked, nullptr);
}

}  // namespace
}  // namespace zt
