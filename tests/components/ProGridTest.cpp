/*
 * Covers a grid's cell storage, painting, update nesting and dataset copy. Cells are addressed as
 * column, then row; a write beyond the edge grows the grid, while a read there returns a default.
 * The fixture puts the grid at the form's origin, so mouse and pixel coordinates on the form are
 * also those of the grid, and the tests work out cells from column widths and row heights.
 */
#include "components/ProGrid.h"
#include "components/ProTestSupport.h"

#include "platform/data/DataSource.h"
#include "platform/data/Field.h"
#include "platform/data/MemTable.h"
#include "platform/ui/FormHarness.h"

namespace zt::protest {
namespace {

class ProGridTest : public ProControlTest {
 protected:
  void SetUp() override {
    ProControlTest::SetUp();
    Grid = Make<TZTProGrid>();
    Grid->SetBounds(0, 0, 400, 200);
  }
  TZTProGrid* Grid = nullptr;
};

TEST_F(ProGridTest, WritesGrowTheGridAndReadsOutsideGiveDefaults) {
  EXPECT_EQ(Grid->ColumnCount(), 4);
  EXPECT_EQ(Grid->RowCount(), 1);
  EXPECT_EQ(Grid->SelectedRow(), -1);
  // Column 6 and row 2 count from 0, so the four columns and one row have to grow to 7 and 3.
  Grid->SetCell(6, 2, "x");
  EXPECT_EQ(Grid->ColumnCount(), 7);
  EXPECT_EQ(Grid->RowCount(), 3);
  EXPECT_EQ(Grid->GetCell(6, 2), "x");

  EXPECT_EQ(Grid->GetHorzAlignments(-1, 0), TTextAlign::Leading);
  EXPECT_EQ(Grid->GetVertAlignments(9, 9), TTextAlign::Leading);
  EXPECT_EQ(Grid->GetFontSizes(40, 0), 0);
  EXPECT_EQ(Grid->GetCellColor(0, 99), 0u);
  EXPECT_TRUE(Grid->GetFontStylesAt(-3, -3).Empty());
  EXPECT_EQ(Grid->GetFontNames(100, 1), "");
  EXPECT_EQ(Grid->GetColumnWidth(50), 0);

  // Negative indexes and counts are ignored. The sizes checked after them also show that the reads
  // above did not grow the grid.
  Grid->SetCell(-1, 0, "no");
  Grid->SetCellColor(0, -2, 0xFF00FF00);
  Grid->SetRowCount(-5);
  Grid->SetColumnWidth(-1, 30);
  EXPECT_EQ(Grid->ColumnCount(), 7);
  EXPECT_EQ(Grid->RowCount(), 3);

  Grid->SetHorzAlignments(1, 1, TTextAlign::Trailing);
  Grid->SetFontStylesAt(1, 1, TFontStyles{TFontStyle::fsBold});
  Grid->SetCellFontColor(1, 1, 0xFF112233);
  EXPECT_EQ(Grid->GetHorzAlignments(1, 1), TTextAlign::Trailing);
  EXPECT_TRUE(Grid->GetFontStylesAt(1, 1).Contains(TFontStyle::fsBold));
  EXPECT_EQ(Grid->GetCellFontColor(1, 1), 0xFF112233u);
  Grid->SetColumnWidth(9, 40);
  EXPECT_EQ(Grid->ColumnCount(), 10);
  Grid->SetRowHeights(5, 50);
  EXPECT_EQ(Grid->RowCount(), 6);
  EXPECT_EQ(Grid->GetRowHeights(5), 50);
}

TEST_F(ProGridTest, ClicksRecordTheCellAndPaintTheLayouts) {
  Grid->SetCell(3, 3, "son");
  Grid->SetAnimationsEnabled(false);
  QStringList log;
  Grid->OnCellClick = [&](TObject* s) {
    log << QString("click %1,%2").arg(Grid->SelectedCol()).arg(Grid->SelectedRow());
    EXPECT_EQ(s, Grid);
  };
  TFormHarness ui(*Form);
  // Columns are 64 wide and rows 24 high: x = 74 falls in column 1 and y = 53 in row 2.
  ui.Click(64 + 10, 24 * 2 + 5);
  EXPECT_EQ(log, QStringList({"click 1,2"}));
  EXPECT_EQ(Grid->Selection().StartRow, 2);

  const QImage picture = ui.Render();
  EXPECT_EQ(picture.pixel(5, 5), 0xFFEEF2F9u) << "the fixed row";
  EXPECT_EQ(picture.pixel(5, 24 + 5), 0xFFF6F8FCu) << "the first data row";
  EXPECT_EQ(picture.pixel(5, 48 + 5), 0xFFFFFFFEu) << "a band";
  EXPECT_EQ(picture.pixel(64 + 5, 48 + 5), 0xFF74BDF4u) << "the focused cell";

  Grid->SetLayoutFill<TZtGridLayoutKind::glNormal>(0xFF102030);
  EXPECT_EQ(ui.Render().pixel(5, 24 + 5), 0xFF102030u);
  Grid->SetCellColor(0, 1, 0xFF00FF00);
  EXPECT_EQ(ui.Render().pixel(5, 24 + 5), 0xFF00FF00u) << "a cell's own colour wins";
}

TEST_F(ProGridTest, UpdatesNestAndNeverEndBelowZero) {
  // An end without a begin has to leave the count at 0. At -1, the last begin below would just
  // bring it back to 0 and start no update.
  Grid->GridEndUpdate();
  EXPECT_EQ(Grid->UpdateCount(), 0);
  EXPECT_FALSE(Grid->Grid()->IsUpdating());
  Grid->GridBeginUpdate();
  Grid->GridBeginUpdate();
  EXPECT_TRUE(Grid->Grid()->IsUpdating());
  Grid->GridEndUpdate();
  EXPECT_TRUE(Grid->Grid()->IsUpdating());
  Grid->GridEndUpdate();
  EXPECT_FALSE(Grid->Grid()->IsUpdating());
  Grid->GridBeginUpdate();
  EXPECT_TRUE(Grid->Grid()->IsUpdating()) << "an extra end earlier did not swallow this begin";
  Grid->GridEndUpdate();
}

TEST_F(ProGridTest, ConnectedDatasetIsCopiedUnderAHeaderRow) {
  TMemTable table;
  table.FieldDefs().Add("Kod", TFieldType::ftString, 10);
  table.FieldDefs().Add("Ad", TFieldType::ftString, 20);
  table.CreateDataSet();
  for (const auto& [code, name] : {std::pair{"1", "Elma"}, std::pair{"2", "Armut"}}) {
    table.Append();
    table.Fields(0)->SetAsString(code);
    table.Fields(1)->SetAsString(name);
    table.Post();
  }
  Grid->ConnectDataSet(nullptr);
  EXPECT_EQ(Grid->ColumnCount(), 4) << "nothing to connect, nothing changes";

  // The old four columns give way to one per field, and the rows are one header with the field
  // names plus two records.
  Grid->ConnectDataSet(&table);
  EXPECT_EQ(Grid->DataSource()->DataSet(), &table);
  EXPECT_EQ(Grid->ColumnCount(), 2);
  EXPECT_EQ(Grid->RowCount(), 3);
  EXPECT_EQ(Grid->GetCell(1, 0), "Ad");
  EXPECT_EQ(Grid->GetCell(1, 2), "Armut");
  EXPECT_EQ(Grid->DefaultRowHeight(), 30);
  // The columns share the whole grid width between them.
  EXPECT_FLOAT_EQ(Grid->GetColumnWidth(0) + Grid->GetColumnWidth(1), Grid->Grid()->Width());
  EXPECT_EQ(Grid->Options()->SelectionMode, TZtGridSelectionMode::gsmRow);
  EXPECT_EQ(Grid->LayoutFill<TZtGridLayoutKind::glFocused>(), 0xFF008000u);

  // Moves back to the first record, shown in row 1, as the table stands on the last one appended.
  table.First();
  table.Edit();
  table.Fields(1)->SetAsString("Kiraz");
  table.Post();
  EXPECT_EQ(Grid->GetCell(1, 1), "Elma") << "the grid shows a copy";

  int doubles = 0;
  Grid->OnCellDblClick = [&](TObject*) { ++doubles; };
  // Five past the first column and y = 35, below the 30 high header, hit column 1, row 1.
  TFormHarness(*Form).DoubleClick(Grid->GetColumnWidth(0) + 5, 30 + 5);
  EXPECT_EQ(doubles, 1);
  EXPECT_EQ(Grid->SelectedRow(), 1);
  EXPECT_EQ(Grid->SelectedCol(), 1);
  EXPECT_EQ(Grid->Selection().StartColumn, 0) << "whole rows are selected";
}

}  // namespace
}  // namespace zt::protest
