/*
 * Checks how a grid keeps its columns, cells and selection in step while columns are added,
 * removed, hidden or moved out. The fixture gives each test a fresh form with an empty grid on it,
 * and cells are addressed by column first, then row. Column indexes count positions in the grid,
 * so they shift when an earlier column leaves.
 */
#include "platform/ui/Form.h"
#include "platform/ui/Grid.h"

#include <gtest/gtest.h>

namespace zt {
namespace {

class GridTest : public testing::Test {
 protected:
  void SetUp() override {
    Grid = new TGrid(&Form);
    Grid->SetParent(&Form);
  }

  // Reads as many cells as there are columns now, so a removed column shortens the result.
  QStringList Row(int row) const {
    QStringList cells;
    for (int col = 0; col < Grid->ColumnCount(); ++col) cells << Grid->Cells(col, row);
    return cells;
  }

  TForm Form{nullptr};
  TGrid* Grid = nullptr;
};

// A column a script creates joins the grid when parented to it, and leaves it with its cells.
TEST_F(GridTest, ColumnsJoinAndLeaveAsChildren) {
  auto* name = new TColumn(&Form);
  name->SetHeader("Name");
  name->SetParent(Grid);
  TColumn* city = Grid->AddColumn("City");
  TColumn* age = Grid->AddColumn("Age");
  ASSERT_EQ(Grid->ColumnCount(), 3);
  EXPECT_EQ(city->Index(), 1);
  Grid->SetRowCount(1);
  Grid->SetCells(0, 0, "Ada");
  Grid->SetCells(1, 0, "London");
  Grid->SetCells(2, 0, "36");
  // Age is selected at index 2. Deleting City at index 1 moves Age to 1, and the selection has to
  // move with it.
  Grid->SelectCell(2, 0);

  delete city;
  EXPECT_EQ(Grid->ColumnCount(), 2);
  EXPECT_EQ(Row(0), (QStringList{"Ada", "36"}));
  EXPECT_EQ(age->Index(), 1);
  EXPECT_EQ(Grid->Col(), 1) << "the selection stays on its column";
  age->SetParent(nullptr);
  EXPECT_EQ(Grid->ColumnCount(), 1);
  EXPECT_EQ(age->Index(), -1);
  // Taking the parent away removes the column from the grid but does not free it, so the test
  // deletes it.
  delete age;
}

TEST_F(GridTest, ColumnCountAddsAndFreesColumnsAtTheEnd) {
  Grid->SetColumnCount(3);
  Grid->SetRowCount(2);
  Grid->SetCells(2, 1, "x");
  Grid->SetColumnCount(2);
  // Column 2 is gone by now, and reading a cell outside the grid gives an empty text.
  EXPECT_EQ(Grid->Cells(2, 1), "");
  Grid->SetColumnCount(3);
  EXPECT_EQ(Grid->Cells(2, 1), "") << "a new column starts empty";
  Grid->ClearColumns();
  EXPECT_EQ(Grid->ColumnCount(), 0);
}

// A hidden column takes no room: the columns after it move left.
TEST_F(GridTest, HiddenColumnsTakeNoRoom) {
  Grid->SetBounds(0, 0, 300, 200);
  Grid->SetColumnCount(3);
  Grid->SetRowCount(1);
  Grid->Columns(0)->SetVisible(false);
  int col = -1, row = -1;
  ASSERT_TRUE(Grid->CellAt({10, 30}, col, row));
  EXPECT_EQ(col, 1);
  // With column 0 hidden, column 1 starts at 0 and column 2 right after it, at the default width
  // of 64.
  EXPECT_FLOAT_EQ(Grid->CellRect(2, 0).Left, 64);
}

TEST_F(GridTest, TheStringGridIsAGrid) {
  TStringGrid strings(nullptr);
  EXPECT_TRUE(strings.InheritsFrom(TGrid::StaticClass()));
  strings.AddColumn("A");
  strings.SetRowCount(1);
  strings.SetCells(0, 0, "a");
  EXPECT_EQ(strings.Cells(0, 0), "a");
}

}  // namespace
}  // namespace zt
