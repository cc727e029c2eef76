/*
 * Checks that a grid linked to an in-memory table mirrors the table's records, edits and position.
 * The fixture fills the table first and then wires table to bind source, bind source to link and
 * link to grid, so the grid's first fill finds two records already there. The tests then act
 * mostly on the table or the link and read the outcome from the grid's cells and selected row. The
 * last test takes the parts away one by one.
 */
#include "components/GridDataBinding.h"

#include "platform/data/DataSource.h"
#include "platform/data/Field.h"
#include "platform/data/MemTable.h"
#include "platform/ui/Form.h"
#include "platform/ui/Grid.h"

#include <gtest/gtest.h>
#include <memory>

namespace zt {
namespace {

// A form with a grid, a bind source on a table of cities and a link between them.
class GridDataBindingTest : public testing::Test {
 protected:
  void SetUp() override {
    Table->FieldDefs().Add("CITY", TFieldType::ftWideString);
    Table->FieldDefs().Add("PLATE", TFieldType::ftInteger);
    Table->CreateDataSet();
    Table->FieldByName("CITY")->SetDisplayLabel("City");
    AddCity("Ankara", 6);
    AddCity("Izmir", 35);
    Grid = new TGrid(&Form);
    Grid->SetParent(&Form);
    Source = new TBindSourceDB(&Form);
    Source->SetDataSet(Table.get());
    Link = new TLinkGridToDataSource(&Form);
    Link->SetDataSource(Source);
    Link->SetGridControl(Grid);
  }

  // The posted record stays current, so after SetUp the table stands on Izmir, record 2.
  void AddCity(const QString& city, int plate) {
    Table->Append();
    Table->FieldByName("CITY")->SetAsString(city);
    Table->FieldByName("PLATE")->SetAsInteger(plate);
    Table->Post();
  }

  QStringList Shown() const {
    QStringList rows;
    for (int row = 0; row < Grid->RowCount(); ++row) {
      QStringList cells;
      for (int col = 0; col < Grid->ColumnCount(); ++col) cells << Grid->Cells(col, row);
      rows << cells.join(u'|');
    }
    return rows;
  }

  // Members are destroyed in reverse order, so the table goes before the form that owns the grid,
  // source and link. Those three are raw pointers because the form frees them, and the source has
  // to cope with its table vanishing first.
  TForm Form{nullptr};
  std::unique_ptr<TMemTable> Table = std::make_unique<TMemTable>();
  TGrid* Grid = nullptr;
  TBindSourceDB* Source = nullptr;
  TLinkGridToDataSource* Link = nullptr;
};

TEST_F(GridDataBindingTest, TheGridShowsEveryRecordUnderTheFieldsLabels) {
  ASSERT_EQ(Grid->ColumnCount(), 2);
  EXPECT_EQ(Grid->Columns(0)->Header(), "City");
  EXPECT_EQ(Grid->Columns(1)->Header(), "PLATE");
  EXPECT_EQ(Shown(), (QStringList{"Ankara|6", "Izmir|35"}));
  EXPECT_EQ(Table->RecNo(), 2) << "filling keeps the current record";
  EXPECT_EQ(Source->DataSource()->DataSet(), Table.get());
}

// Later changes of the dataset reach the grid; moving in it selects the record's row.
TEST_F(GridDataBindingTest, ChangesAndMovesOfTheDatasetReachTheGrid) {
  AddCity("Bursa", 16);
  Table->First();
  Table->Edit();
  Table->FieldByName("PLATE")->SetAsInteger(60);
  Table->Post();
  EXPECT_EQ(Shown(), (QStringList{"Ankara|60", "Izmir|35", "Bursa|16"}));
  Table->Last();
  // Grid rows count from 0 while RecNo counts from 1, so the third record is row 2.
  EXPECT_EQ(Grid->Row(), 2);
  Table->Close();
  EXPECT_EQ(Grid->RowCount(), 0);
}

TEST_F(GridDataBindingTest, AnInactiveLinkEmptiesTheGridAndFillsItAgainWhenActive) {
  Link->SetActive(false);
  EXPECT_EQ(Grid->RowCount(), 0);
  AddCity("Bursa", 16);
  EXPECT_EQ(Grid->RowCount(), 0);
  Link->SetActive(true);
  EXPECT_EQ(Grid->RowCount(), 3);
}

// Each part may go first: the others forget it instead of reaching a freed object.
TEST_F(GridDataBindingTest, FreeingAnyPartLeavesTheOthersSafe) {
  auto* list = new TBindingsList(&Form);
  Link->SetBindingsList(list);
  EXPECT_EQ(list->BindCompCount(), 1);
  EXPECT_EQ(list->BindComps(0), Link);
  EXPECT_EQ(list->BindComps(1), nullptr);

  Table.reset();
  EXPECT_EQ(Source->DataSet(), nullptr);
  EXPECT_EQ(Grid->RowCount(), 0);
  delete Grid;
  EXPECT_EQ(Link->GridControl(), nullptr);
  delete Source;
  EXPECT_EQ(Link->DataSource(), nullptr);
  // With neither source nor grid left, a fill has to return without touching either.
  Link->FillGrid();
  delete Link;
  EXPECT_EQ(list->BindCompCount(), 0);
}

}  // namespace
}  // namespace zt
