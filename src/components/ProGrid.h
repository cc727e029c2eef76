#pragma once

#include "components/ProGridView.h"
#include "components/ProVisualControl.h"

namespace zt {

class TDataSet;
class TDataSource;

// A grid of text cells inside the Pro frame, with cell access by column and row for scripts,
// the grid's layout colours as properties, and a one-time copy of a dataset's rows.
class TZTProGrid : public TZtProVisualControl {
  ZT_CLASS(TZTProGrid, TZtProVisualControl)
 public:
  explicit TZTProGrid(TComponent* AOwner = nullptr);
  ~TZTProGrid() override;

  TZtProGridView* Grid() const { return FGrid; }
  TDataSource* DataSource() const { return FDataSource; }
  int SelectedRow() const { return FSelectedRow; }
  int SelectedCol() const { return FSelectedCol; }

  int FixedRows() const { return FGrid->FixedRows(); }
  void SetFixedRows(int Value) { FGrid->SetFixedRows(Value); }
  int FixedColumns() const { return FGrid->FixedColumns(); }
  void SetFixedColumns(int Value) { FGrid->SetFixedColumns(Value); }
  float DefaultRowHeight() const { return FGrid->DefaultRowHeight(); }
  void SetDefaultRowHeight(float Value) { FGrid->SetDefaultRowHeight(Value); }
  int ColumnCount() const { return FGrid->ColumnCount(); }
  // Negative counts are ignored.
  void SetColumnCount(int Value) { FGrid->SetColumnCount(Value); }
  int RowCount() const { return FGrid->RowCount(); }
  void SetRowCount(int Value) { FGrid->SetRowCount(Value); }
  TUIPackGridOptions* Options() const { return FGrid->Options(); }
  TUIPackGridAppearance* Appearance() const { return FGrid->Appearance(); }
  const TUIPackGridCellRecRange& Selection() const { return FGrid->Selection(); }
  void SetSelection(const TUIPackGridCellRecRange& Value) { FGrid->SetSelection(Value); }

  // Reads outside the grid give the defaults; writes with a negative index do nothing, others
  // grow the grid to hold the cell.
  QString GetCell(int ACol, int ARow) const;
  void SetCell(int ACol, int ARow, const QString& Value);
  TTextAlign GetHorzAlignments(int ACol, int ARow) const;
  void SetHorzAlignments(int ACol, int ARow, TTextAlign Value);
  TTextAlign GetVertAlignments(int ACol, int ARow) const;
  void SetVertAlignments(int ACol, int ARow, TTextAlign Value);
  float GetFontSizes(int ACol, int ARow) const;
  void SetFontSizes(int ACol, int ARow, float Value);
  TFontStyles GetFontStylesAt(int ACol, int ARow) const;
  void SetFontStylesAt(int ACol, int ARow, TFontStyles Value);
  QString GetFontNames(int ACol, int ARow) const;
  void SetFontNames(int ACol, int ARow, const QString& Value);
  TAlphaColor GetCellColor(int ACol, int ARow) const;
  void SetCellColor(int ACol, int ARow, TAlphaColor Value);
  TAlphaColor GetCellFontColor(int ACol, int ARow) const;
  void SetCellFontColor(int ACol, int ARow, TAlphaColor Value);
  float GetColumnWidth(int AIndex) const { return FGrid->ColumnWidth(AIndex); }
  void SetColumnWidth(int AIndex, float Value) { FGrid->SetColumnWidth(AIndex, Value); }
  float GetRowHeights(int ARow) const { return FGrid->RowHeight(ARow); }
  void SetRowHeights(int ARow, float Value) { FGrid->SetRowHeight(ARow, Value); }

  void GridBeginUpdate();
  // Ends one grid update; without an open one there is nothing to end.
  void GridEndUpdate();
  int UpdateCount() const { return FUpdating; }
  void GridClearSelection() { FGrid->ClearSelection(); }
  void AutoSizeColumns(bool AAccurate, float APadding) {
    FGrid->AutoSizeColumns(AAccurate, APadding);
  }
  // Shows a copy of the dataset's rows (a header row of field labels, then one row per record);
  // later changes of the dataset are not shown. Without a dataset nothing happens.
  void ConnectDataSet(TDataSet* ADataSet);

  template <TZtGridLayoutKind K>
  TAlphaColor LayoutFill() const {
    return FGrid->Appearance()->Fill<K>();
  }
  template <TZtGridLayoutKind K>
  void SetLayoutFill(TAlphaColor Value) {
    FGrid->Appearance()->SetFill<K>(Value);
    FGrid->Repaint();
  }
  template <TZtGridLayoutKind K>
  TAlphaColor LayoutFont() const {
    return FGrid->Appearance()->Font<K>();
  }
  template <TZtGridLayoutKind K>
  void SetLayoutFont(TAlphaColor Value) {
    FGrid->Appearance()->SetFont<K>(Value);
    FGrid->Repaint();
  }

  TNotifyEvent OnCellClick, OnCellDblClick;

 private:
  // The cell to write, or nullptr for a negative index.
  TZtGridCell* WritableCell(int ACol, int ARow);
  void CellClicked(TObject* Sender, int ACol, int ARow);
  void CellDoubleClicked(TObject* Sender, int ACol, int ARow);

  TZtProGridView* FGrid = nullptr;
  TDataSource* FDataSource = nullptr;
  int FSelectedRow = -1;
  int FSelectedCol = 0;
  int FUpdating = 0;
};

}  // namespace zt
