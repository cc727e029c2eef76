/*
 * Tests the list box and the combo edit, whose lists can be changed through a string list as well
 * as through the control. The list box test edits each side in turn and reads the other. The combo
 * edit tests set items and text, open the list by call or by key, and choose from it with a
 * simulated click. Pending events are processed at the end of tests that open the list, so that
 * work queued by closing it is run.
 */
#include "platform/rtl/TStringList.h"
#include "platform/ui/ComboEdit.h"
#include "platform/ui/Form.h"
#include "platform/ui/FormHarness.h"
#include "platform/ui/ListBox.h"

#include <gtest/gtest.h>
#include <QCoreApplication>
#include <QImage>

namespace zt {
namespace {

// Goes through the row objects and not the string list, so that a comparison shows whether the
// rows really followed.
QStringList RowTexts(const TListBox& list) {
  QStringList texts;
  for (int i = 0; i < list.Count(); ++i) texts << list.ItemByIndex(i)->Text();
  return texts;
}

// Items and the rows are two views of one list: editing either shows in the other.
TEST(ListBoxTest, ItemsAndRowsFollowEachOther) {
  TForm form(nullptr);
  auto* list = new TListBox(&form);
  list->SetParent(&form);
  TStringList* items = list->ItemsList();
  items->Add("one");
  items->Add("two");
  items->Add("three");
  EXPECT_EQ(RowTexts(*list), (QStringList{"one", "two", "three"}));
  items->SetStrings(1, "TWO");
  items->Delete(0);
  EXPECT_EQ(RowTexts(*list), (QStringList{"TWO", "three"}));

  // From TWO, three the rows become TWO, three, four, then 2, three, four, and deleting row 1
  // leaves 2, four.
  list->AddItem("four");
  list->ItemByIndex(0)->SetText("2");
  delete list->ItemByIndex(1);
  ASSERT_EQ(items->Count(), 2);
  EXPECT_EQ(items->Strings(0), "2");
  EXPECT_EQ(items->Strings(1), "four");

  list->SetItemIndex(1);
  items->Clear();
  EXPECT_EQ(list->Count(), 0);
  // Clearing through the strings has to reset the selection too, or it would point at a row that
  // no longer exists.
  EXPECT_EQ(list->ItemIndex(), -1);
}

class ComboEditTest : public testing::Test {
 protected:
  void SetUp() override {
    Form.SetClientSize(300, 240);
    Edit = new TComboEdit(&Form);
    Edit->SetParent(&Form);
    Edit->SetBounds(10, 10, 160, 24);
    for (const char* item : {"red", "green", "blue"}) Edit->Items()->Add(item);
  }
  // TearDown runs before the fixture's members are destroyed, so queued events are handled while
  // the form still exists.
  void TearDown() override { QCoreApplication::processEvents(); }

  TForm Form{nullptr};
  TComboEdit* Edit = nullptr;
};

// The text stays free; ItemIndex is the item equal to it.
TEST_F(ComboEditTest, ItemIndexFollowsTheText) {
  struct Case {
    int Set;
    const char* Text;
    int Read;
  };
  // The valid indexes are 0 to 2. Index 3 acts like -1 and clears the text, and since no item is
  // empty, ItemIndex then reads -1.
  for (const Case& c :
       {Case{1, "green", 1}, Case{2, "blue", 2}, Case{3, "", -1}, Case{-1, "", -1}}) {
    Edit->SetItemIndex(c.Set);
    EXPECT_EQ(Edit->Text(), c.Text) << c.Set;
    EXPECT_EQ(Edit->ItemIndex(), c.Read) << c.Set;
  }
  Edit->SetText("purple");
  EXPECT_EQ(Edit->ItemIndex(), -1);
  Edit->SetText("red");
  EXPECT_EQ(Edit->ItemIndex(), 0);
}

TEST_F(ComboEditTest, TheDroppedDownListPaintsTheItemsAndAClickChoosesOne) {
  Form.Show();
  // The closed form serves as the baseline: below, a pixel counts as ink only if it is dark now
  // and was light here, so what was already dark is left out.
  const QImage closed = Form.RenderToImage();
  Edit->DropDown();
  ASSERT_TRUE(Edit->DroppedDown());
  const QImage open = Form.RenderToImage();
  // Three rows of 24 below the edit: every row shows its item's text.
  for (int row = 0; row < 3; ++row) {
    int ink = 0;
    // The edit ends at 10 + 24 = 34 and the rows start 2 pixels lower, so they begin at 36, 60 and
    // 84.
    const int top = 34 + 2 + row * 24;
    for (int y = top; y < top + 24; ++y)
      for (int x = 18; x < 60; ++x)
        if (qGray(open.pixel(x, y)) < 128 && qGray(closed.pixel(x, y)) >= 128) ++ink;
    EXPECT_GT(ink, 10) << "row " << row;
  }
  // This gives y = 72, the middle of the second row, which holds green.
  TFormHarness(Form).Click(30, 34 + 2 + 24 + 12);
  QCoreApplication::processEvents();
  EXPECT_FALSE(Edit->DroppedDown());
  EXPECT_EQ(Edit->Text(), "green");
}

TEST_F(ComboEditTest, KeysOpenAndCloseTheList) {
  Form.Show();
  std::uint16_t key = vk::Down;
  QChar none;
  Edit->KeyDown(key, none, TShiftState{TShiftStateItem::ssAlt});
  EXPECT_TRUE(Edit->DroppedDown());
  key = vk::Escape;
  Edit->KeyDown(key, none, {});
  EXPECT_FALSE(Edit->DroppedDown());
  Edit->Items()->Clear();
  Edit->DropDown();
  EXPECT_FALSE(Edit->DroppedDown()) << "an empty list does not open";
}

// Closing a form while a list is open frees the list's backdrop with the form; the edit and its
// popup must survive that and go cleanly afterwards.
TEST(ComboEditFormTest, AFormFreedWhileTheListIsOpenFreesEverythingOnce) {
  auto form = std::make_unique<TForm>(nullptr);
  form->SetClientSize(200, 200);
  auto* edit = new TComboEdit(form.get());
  edit->SetParent(form.get());
  edit->Items()->Add("one");
  form->Show();
  edit->DropDown();
  ASSERT_TRUE(edit->DroppedDown());
  // There is nothing to assert after this: the test passes if neither freeing the form nor the
  // events processed next touch an object that is already gone.
  form.reset();
  QCoreApplication::processEvents();
}

}  // namespace
}  // namespace zt
