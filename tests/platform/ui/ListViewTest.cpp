/*
 * Covers the list view from its item list to its painted rows: adding and removing items, their
 * named parts and data, selection, scrolling, appearances and the search field. The fixture puts
 * one 300 by 200 view on a form, and AddItem fills it. Layout is checked in two ways, by asking
 * the view for rectangles and hits, and by counting dark pixels in a rendered picture. Many
 * coordinates below rest on the default item height of 44.
 */
#include "platform/ui/ListView.h"

#include "platform/ui/Edit.h"
#include "platform/ui/Form.h"
#include "platform/ui/FormHarness.h"

#include <gtest/gtest.h>
#include <QImage>

namespace zt {
namespace {

// Pixels darker than the list's own white and selection colours: drawn text.
int InkPixels(const QImage& image, const TRectF& area) {
  // Edges are cut to whole pixels, and right and bottom are left out: an area from 10 to 120 and 2
  // to 24 covers 110 by 22 pixels. The area must lie inside the image.
  int ink = 0;
  for (int y = int(area.Top); y < int(area.Bottom); ++y)
    for (int x = int(area.Left); x < int(area.Right); ++x)
      if (qGray(image.pixel(x, y)) < 160) ++ink;
  return ink;
}

class ListViewTest : public testing::Test {
 protected:
  void SetUp() override {
    Form.SetClientSize(300, 200);
    View = new TListView(&Form);
    View->SetParent(&Form);
    View->SetBounds(0, 0, 300, 200);
  }

  // The list creates the item and keeps it, so the returned pointer is valid only as long as the
  // item stays in the list.
  TListViewItem* AddItem(const QString& text, const QString& detail = {}) {
    TListViewItem* item = View->Items()->Add();
    item->SetText(text);
    item->SetDetail(detail);
    return item;
  }

  TForm Form{nullptr};
  TListView* View = nullptr;
};

TEST_F(ListViewTest, ItemsAreAddedInsertedAndDeletedInOrder) {
  TAppearanceListViewItems* items = View->Items();
  AddItem("a");
  AddItem("c");
  // Insert(1) turns a, c into a, b, c, and the item inserted at 99 goes to the end as d.
  items->Insert(1)->SetText("b");
  items->Insert(99)->SetText("d");  // outside the list: appended
  ASSERT_EQ(items->Count(), 4);
  QStringList texts;
  for (int i = 0; i < items->Count(); ++i) texts << items->Item(i)->Text();
  EXPECT_EQ(texts, (QStringList{"a", "b", "c", "d"}));
  EXPECT_EQ(items->Item(2)->Index(), 2);
  // Indexes on either side of the list give null and do not throw, so a caller has to check the
  // result.
  EXPECT_EQ(items->Item(4), nullptr);
  EXPECT_EQ(items->Item(-1), nullptr);

  View->SetItemIndex(3);
  items->Delete(3);
  items->Delete(7);  // outside: nothing
  EXPECT_EQ(items->Count(), 3);
  EXPECT_EQ(View->ItemIndex(), -1) << "the selection went with its item";
  items->Clear();
  EXPECT_EQ(items->Count(), 0);
}

// A script may free an item itself: the list lets go of it instead of freeing it twice.
TEST_F(ListViewTest, AnItemFreedOutsideLeavesItsList) {
  AddItem("keep");
  TListViewItem* gone = AddItem("gone");
  delete gone;
  ASSERT_EQ(View->Items()->Count(), 1);
  EXPECT_EQ(View->Items()->Item(0)->Text(), "keep");
}

TEST_F(ListViewTest, TextPartsAreFoundByNameAndAddedOnce) {
  TListViewItem* item = AddItem("title", "more");
  TListViewItemObjects* parts = item->Objects();
  // Part names are compared without regard to case, for finding and for adding: AddText("price")
  // below returns the existing Price part instead of making a second one.
  EXPECT_EQ(parts->FindDrawable("TEXT"), parts->TextObject());
  EXPECT_EQ(parts->FindText("detail")->Text(), "more");
  EXPECT_EQ(parts->FindDrawable("Price"), nullptr);
  TListItemText* price = parts->AddText("Price");
  price->SetText("9.90");
  EXPECT_EQ(parts->AddText("price"), price);
  EXPECT_EQ(parts->FindText("Price")->Text(), "9.90");
  // The item's text and its text part are one value, so a change to the part shows in the item.
  parts->TextObject()->SetText("changed");
  EXPECT_EQ(item->Text(), "changed");
  delete price;  // a script may free a part it added
  EXPECT_EQ(parts->FindDrawable("Price"), nullptr);
}

TEST_F(ListViewTest, AClickSelectsTheItemUnderItAndReportsIt) {
  AddItem("first");
  AddItem("second");
  Form.Show();
  TObject* clicked = nullptr;
  TObject* sender = nullptr;
  int changes = 0;
  View->OnItemClick = [&](TObject* s, TObject* item) {
    sender = s;
    clicked = item;
  };
  View->OnChange = [&](TObject*) { ++changes; };
  // y = 54 falls in the second item, which spans 44 to 88.
  TFormHarness(Form).Click(20, 44 + 10);  // items are 44 high
  EXPECT_EQ(View->ItemIndex(), 1);
  EXPECT_EQ(clicked, View->Items()->Item(1));
  EXPECT_EQ(sender, View);
  // A click on the empty space keeps the selection and reports no change, so the counter stays at
  // 1 from the first click.
  TFormHarness(Form).Click(20, 150);  // below the last item
  EXPECT_EQ(View->ItemIndex(), 1);
  EXPECT_EQ(changes, 1);
}

TEST_F(ListViewTest, WheelScrollsWithinTheContent) {
  for (int i = 0; i < 10; ++i) AddItem(QStringLiteral("row %1").arg(i));
  bool handled = false;
  // Twenty notches of 120 ask for more than there is to scroll. Ten items are 440 high in a view
  // of 200, so the position stops at 240.
  View->MouseWheel({}, -120 * 20, handled);
  EXPECT_FLOAT_EQ(View->ScrollViewPos(), 10 * 44 - 200);
  // y = 199 in the view is 439 in the content, and 439 / 44 gives item 9, the last one.
  EXPECT_EQ(View->ItemAt({10, 199}), 9);
  View->ScrollTo(0);
  EXPECT_FLOAT_EQ(View->ScrollViewPos(), 0);
}

// The item appearance decides where the detail goes: nowhere, at the right, or under the text.
TEST_F(ListViewTest, ItemsPaintTheirTextAndTheDetailWhereTheAppearanceSaysSo) {
  AddItem("Istanbul", "34");
  struct Case {
    const char* Appearance;
    bool DetailRight;
    bool DetailBelow;
  };
  // The three areas do not overlap, so ink in one of them tells where the detail went. All lie
  // within the first item, 44 high.
  const TRectF textArea{10, 2, 120, 24};
  const TRectF rightArea{200, 2, 290, 42};
  const TRectF belowArea{10, 31, 120, 42};
  for (const Case& c : {Case{"ListItem", false, false}, Case{"ListItemRightDetail", true, false},
                        Case{"ImageListItemBottomDetail", false, true}}) {
    // The item was added before the appearance is set, so the change has to reach existing items
    // as well.
    View->ItemAppearance()->SetItemAppearance(QString::fromLatin1(c.Appearance));
    const QImage image = Form.RenderToImage();
    EXPECT_GT(InkPixels(image, textArea), 20) << c.Appearance;
    EXPECT_EQ(InkPixels(image, rightArea) > 10, c.DetailRight) << c.Appearance;
    EXPECT_EQ(InkPixels(image, belowArea) > 10, c.DetailBelow) << c.Appearance;
  }
  // Hiding the text in the shared appearance hides it in the item already in the list.
  View->ItemAppearanceObjects()->ItemObjects()->Text()->SetVisible(false);
  EXPECT_EQ(InkPixels(Form.RenderToImage(), textArea), 0);
}

// A dynamic appearance's named parts are copied into every item added after them; data set under
// a part's name shows as its text.
TEST_F(ListViewTest, ItemsGetTheDynamicAppearancesPartsAndShowTheirData) {
  TAppearanceObjects* looks = View->ItemAppearanceObjects()->ItemObjects();
  auto title = std::make_unique<TListItemText>(nullptr, "TITLE");
  title->SetWidth(200);
  title->SetHeight(20);
  title->SetOffset(0, 10);
  // The appearance takes ownership and title is null afterwards, so the original is reached
  // through looks->Objects(0) from here on.
  looks->AddObject(std::move(title));
  auto mark = std::make_unique<TListItemAccessory>(nullptr, "Mark");
  mark->SetAccessoryType(TAccessoryType::Checkmark);
  mark->SetWidth(40);
  mark->SetHeight(40);
  mark->SetAlign(TTextAlign::Trailing);
  mark->SetVertAlign(TTextAlign::Center);
  looks->AddObject(std::move(mark));
  View->ItemAppearance()->SetItemHeight(60);

  // The item has to be added after the parts are set up, as it gets its copies on being added. It
  // holds just these two parts.
  TListViewItem* item = View->Items()->Add();
  ASSERT_EQ(item->Objects()->DrawableCount(), 2);
  TListItemText* part = item->Objects()->FindText("title");
  ASSERT_NE(part, nullptr);
  EXPECT_NE(part, looks->Objects(0)) << "each item has its own copy";
  EXPECT_EQ(part->Item(), item);
  EXPECT_EQ(item->Objects()->FindText("Mark"), nullptr) << "an accessory is no text";
  // In a row of 300 by 60 the trailing 40 by 40 part starts at 300 - 40 = 260, and centring puts
  // its top at (60 - 40) / 2 = 10.
  EXPECT_EQ(item->Objects()->FindDrawable("mark")->PlacedIn(300, 60),
            TRectF::FromBounds(260, 10, 40, 40));

  item->SetData("TITLE", Variant(QStringLiteral("Ankara")));
  // No part is named CODE, so the value is only kept with the item, as a number and not as text.
  item->SetData("CODE", Variant(6));
  EXPECT_EQ(part->Text(), "Ankara");
  EXPECT_EQ(item->Data("CODE"), Variant(6));
  EXPECT_TRUE(item->HasData("TITLE"));
  EXPECT_FALSE(item->HasData("title")) << "data names compare exactly";
  Form.Show();
  const QImage image = Form.RenderToImage();
  EXPECT_GT(InkPixels(image, {0, 10, 200, 30}), 20) << "the title part";
  EXPECT_GT(InkPixels(image, {260, 10, 300, 50}), 5) << "the check mark";
  // The title covers 10 to 30, so ink below it would mean that something beyond the two parts is
  // painted.
  EXPECT_EQ(InkPixels(image, {0, 35, 200, 58}), 0);
}

// The list's own search field sits above the items and keeps those whose text holds what is
// typed; clicks and scrolling count only the items it keeps.
TEST_F(ListViewTest, TheSearchFieldKeepsTheItemsWhoseTextHoldsTheSearch) {
  for (const char* city : {"Ankara", "Izmir", "Antalya"}) AddItem(QString::fromLatin1(city));
  View->SetSearchVisible(true);
  TEdit* search = View->SearchField();
  ASSERT_NE(search, nullptr);
  Form.Show();
  EXPECT_EQ(search->Position()->Y(), 0);
  EXPECT_EQ(search->Width(), 300);
  // The height is taken from the field itself, so the row positions below hold whatever height it
  // has.
  const float top = search->Height();
  EXPECT_EQ(View->ItemRect(0), TRectF::FromBounds(0, top, 300, 44));
  EXPECT_EQ(View->ItemAt({10, top - 1}), -1) << "the search field is no item";

  // The search ignores case: an is found at the start of Ankara and Antalya, but not in Izmir.
  search->SetText(QStringLiteral("an"));
  EXPECT_TRUE(View->ItemRect(1).IsEmpty()) << "Izmir is left out";
  // Hits are reported as indexes into the full list: the second visible row is Antalya, which is
  // item 2 and not 1. The click and the selection below use the same index.
  EXPECT_EQ(View->ItemAt({10, top + 44 + 10}), 2);
  TObject* clicked = nullptr;
  View->OnItemClick = [&](TObject*, TObject* item) { clicked = item; };
  TFormHarness(Form).Click(20, top + 44 + 10);
  EXPECT_EQ(clicked, View->Items()->Item(2));
  EXPECT_EQ(View->ItemIndex(), 2);

  // An empty search brings all three items back, so the second row is Izmir again, item 1.
  search->SetText({});
  EXPECT_EQ(View->ItemAt({10, top + 44 + 10}), 1);
  // Hiding the search removes the field, and the rows move back up to 0.
  View->SetSearchVisible(false);
  EXPECT_EQ(View->SearchField(), nullptr);
  EXPECT_EQ(View->ItemRect(0), TRectF::FromBounds(0, 0, 300, 44));
}

}  // namespace
}  // namespace zt
