/*
 * Types into a date edit, opens its calendar and checks the text, the stored date and the day
 * cells. Typed digits go through the mask one by one and change the date only when they form a
 * valid one. Calendar choices are committed later through the event queue, so the test for them
 * pumps events before it reads the result.
 */
#include "components/ProDateEdit.h"
#include "components/ProTestSupport.h"

#include "platform/rtl/DateTimeFormat.h"
#include "platform/ui/FormHarness.h"
#include "platform/ui/Popup.h"
#include "platform/ui/Text.h"
#include "support/PumpEvents.h"

#include <QApplication>
#include <QGraphicsView>

namespace zt::protest {
namespace {

class ProDateEditTest : public ProControlTest {
 protected:
  void SetUp() override {
    ProControlTest::SetUp();
    Edit = Make<TZtProDateEdit>();
    Edit->SetBounds(10, 10, 200, 30);
    Form->Show();
    // Qt gives keyboard focus to a widget of the active window, so showing and activating come
    // before SetFocus.
    QApplication::setActiveWindow(Form->View());
    Edit->InnerEdit()->SetFocus();
  }
  // The text after each typed character.
  QStringList TypeEach(const QString& digits) {
    QStringList texts;
    for (QChar c : digits) {
      Ui.Type(QString(c));
      texts << Edit->Text();
    }
    return texts;
  }
  TRectangle* Cell(int row, int column) const {
    // The cells are children in row order, seven to a row: Cell(2, 6) is child 20.
    return dynamic_cast<TRectangle*>(Edit->DaysContainer()->Child(row * 7 + column));
  }
  static QString CellText(TRectangle* cell) { return dynamic_cast<TText*>(cell->Child(0))->Text(); }
  // Bound while the fixture is constructed, so Form must exist before SetUp runs.
  TFormHarness Ui{*Form};
  TZtProDateEdit* Edit = nullptr;
};

TEST_F(ProDateEditTest, SeparatorsAreInsertedAsSegmentsComplete) {
  EXPECT_EQ(Edit->ZtTypeOfField(), 5);
  EXPECT_EQ(TypeEach("1203"), QStringList({"1", "12.", "12.0", "12.03."}));
  EXPECT_FALSE(Edit->HasDate());
  TypeEach("2024");
  EXPECT_EQ(Edit->Text(), "12.03.2024");
  ASSERT_TRUE(Edit->HasDate());
  EXPECT_EQ(Edit->Date(), EncodeDate(2024, 3, 12));
  EXPECT_EQ(Edit->InnerEdit()->CaretPosition(), 10);
}

TEST_F(ProDateEditTest, IncompleteOrInvalidDatesKeepTheOldValue) {
  Edit->SetDate(EncodeDate(2020, 1, 5));
  EXPECT_EQ(Edit->Text(), "05.01.2020");
  // Clearing the text leaves the stored date, so 5 January 2020 must survive the typing below: 31
  // February fills the mask but is no date.
  Edit->SetText("");
  TypeEach("31022024");
  EXPECT_EQ(Edit->Text(), "31.02.2024");
  EXPECT_EQ(Edit->Date(), EncodeDate(2020, 1, 5));
  Edit->SetText("");
  TypeEach("05");
  EXPECT_EQ(Edit->Text(), "05.");
  EXPECT_EQ(Edit->Date(), EncodeDate(2020, 1, 5));
  Edit->SetText("");
  TypeEach("a1b2");
  EXPECT_EQ(Edit->Text(), "12.") << "only digits are kept";
}

TEST_F(ProDateEditTest, AnotherFormatReordersTheShownDateAndTheMask) {
  Edit->SetDate(EncodeDate(2024, 3, 12));
  Edit->SetDateFormat("yyyy-mm-dd");
  EXPECT_EQ(Edit->Text(), "2024-03-12");
  // An empty format is ignored and the previous one stays.
  Edit->SetDateFormat("");
  EXPECT_EQ(Edit->DateFormat(), "yyyy-mm-dd");
  Edit->SetText("");
  EXPECT_EQ(TypeEach("20250708").last(), "2025-07-08");
  EXPECT_EQ(Edit->Date(), EncodeDate(2025, 7, 8));

  // The closing bracket follows the last segment and is added once the year is complete.
  Edit->SetDateFormat("[mm/yyyy]");
  Edit->SetText("");
  TypeEach("022021");
  EXPECT_EQ(Edit->Text(), "02/2021]") << "text before the first segment is dropped";
  EXPECT_EQ(Edit->Date(), EncodeDate(2021, 2, 1)) << "a missing day defaults to the first";
}

TEST_F(ProDateEditTest, DateStrIsTheValueOrNow) {
  // Just the start is compared, because the time of day follows.
  EXPECT_TRUE(Edit->DateStr().startsWith(DateToStr(zt::Date())));
  Edit->SetDate(EncodeDate(2024, 3, 12));
  EXPECT_EQ(Edit->DateStr(), DateTimeToStr(EncodeDate(2024, 3, 12)));
}

TEST_F(ProDateEditTest, CalendarGridStartsOnMondayAndMarksTheChosenDay) {
  Edit->SetDate(EncodeDate(2024, 9, 15));
  Edit->ToggleCalendar();
  ASSERT_TRUE(Edit->Popup()->IsOpen());
  EXPECT_EQ(Edit->HeaderLabel()->Text(), "Eylül 2024");
  ASSERT_EQ(Edit->DaysContainer()->ChildrenCount(), 42);
  EXPECT_EQ(CellText(Cell(0, 5)), "") << "1 September 2024 is a Sunday";
  EXPECT_EQ(CellText(Cell(0, 6)), "1");
  EXPECT_EQ(Cell(0, 6)->BoundsRect(), (TRectF{204, 0, 238, 34}));
  EXPECT_EQ(Cell(0, 5)->Fill()->Kind(), TBrushKind::None);
  // 1 September sits in cell 6, so the 15th is 14 further on: cell 20, which is row 2, column 6.
  TRectangle* chosen = Cell(2, 6);
  EXPECT_EQ(CellText(chosen), "15");
  EXPECT_EQ(chosen->Fill()->Color(), 0xFF4C6FFFu);

  Edit->ShowNextMonth();
  Edit->ShowNextMonth();
  Edit->ShowNextMonth();
  Edit->ShowNextMonth();
  Edit->ShowNextMonth();
  EXPECT_EQ(Edit->HeaderLabel()->Text(), "Şubat 2025");
  for (int i = 0; i < 12; ++i) Edit->ShowPreviousMonth();
  EXPECT_EQ(Edit->HeaderLabel()->Text(), "Şubat 2024");
  int shown = 0;
  for (int i = 0; i < 42; ++i)
    if (!CellText(dynamic_cast<TRectangle*>(Edit->DaysContainer()->Child(i))).isEmpty()) ++shown;
  EXPECT_EQ(shown, 29) << "a leap February";
  Edit->ToggleCalendar();
  EXPECT_FALSE(Edit->Popup()->IsOpen());
}

TEST_F(ProDateEditTest, ChoicesAreCommittedAfterTheClick) {
  Edit->SetDate(EncodeDate(2024, 9, 15));
  Edit->ToggleCalendar();
  // Row 1, column 1 is cell 8, two after the 1st, so the 3rd is chosen.
  TFormHarness(*Form).Click(Cell(1, 1));
  EXPECT_EQ(Edit->Date(), EncodeDate(2024, 9, 15)) << "not inside the click";
  ASSERT_TRUE(test::PumpUntil([&] { return !Edit->Popup()->IsOpen(); }));
  EXPECT_EQ(Edit->Date(), EncodeDate(2024, 9, 3));
  EXPECT_EQ(Edit->Text(), "03.09.2024");

  Edit->ToggleCalendar();
  Edit->ClearDate();
  ASSERT_TRUE(test::PumpUntil([&] { return !Edit->Popup()->IsOpen(); }));
  EXPECT_FALSE(Edit->HasDate());
  EXPECT_EQ(Edit->Text(), "");
  EXPECT_EQ(Edit->Date(), EncodeDate(2024, 9, 3)) << "the old value stays readable";

  // The choice is still queued when the edit is deleted, so the commit has to find out that its
  // target is gone. Edit dangles after the delete and must not be used again.
  Edit->ChooseToday();
  delete Edit;
  QCoreApplication::processEvents();
  SUCCEED() << "a commit for a freed date edit does nothing";
}

}  // namespace
}  // namespace zt::protest
