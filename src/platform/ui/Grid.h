#pragma once

#include "platform/ui/Control.h"
#include "platform/ui/ControlEvents.h"
#include "platform/ui/Events.h"

#include <QString>
#include <vector>

namespace zt {

// One column of a grid: its header text and width. A column joins its grid by becoming its child
// (a script creates one and sets its Parent, or the grid makes them for ColumnCount); its number
// is its place among the grid's columns.
class TColumn : public TFmxObject {
  ZT_CLASS(TColumn, TFmxObject)
 public:
  explicit TColumn(TComponent* owner = nullptr) : TFmxObject(owner) {}
  const QString& Header() const { return FHeader; }
  void SetHeader(const QString& header) { FHeader = header; }
  float Width() const { return FWidth; }
  void SetWidth(float width) { FWidth = width < 0 ? 0 : width; }
  // The column's number in its grid, -1 outside one.
  int Index() const;
  bool Visible() const { return FVisible; }
  void SetVisible(bool visible);
  bool ReadOnly() const { return FReadOnly; }
  void SetReadOnly(bool value) { FReadOnly = value; }

 private:
  void Changed();

  QString FHeader;
  float FWidth = 64;
  bool FVisible = true;
  bool FReadOnly = false;
};

// The framework's cell click (TCellClick): the column is passed as a TColumn.
using TCellClickEvent = TCellClick;

// A grid of text cells with a header line: columns of their own width, rows of one height, a
// selected cell, and vertical scrolling by the wheel. The grid keeps the cells' texts itself, so
// a script fills it by Cells or a binding fills it from a dataset.
class TGrid : public TControl {
  ZT_CLASS(TGrid, TControl)
 public:
  explicit TGrid(TComponent* owner = nullptr);

  int ColumnCount() const { return int(FColumns.size()); }
  // Adds or frees columns at the end.
  void SetColumnCount(int count);
  // A new column owned by the grid's owner, with that header, appended.
  TColumn* AddColumn(const QString& header);
  void ClearColumns();
  // Index of a column among the grid's columns, -1 for another.
  int ColumnIndexOf(const TColumn* column) const;
  int RowCount() const { return FRowCount; }
  void SetRowCount(int count);
  TColumn* Columns(int index) const;
  // Reading outside the grid gives an empty text; writing outside it does nothing.
  QString Cells(int col, int row) const;
  void SetCells(int col, int row, const QString& text);
  float RowHeight() const { return FRowHeight; }
  void SetRowHeight(float height);
  bool ShowHeader() const { return FShowHeader; }
  void SetShowHeader(bool show);
  int Col() const { return FCol; }
  int Row() const { return FRow; }
  // -1 when nothing is selected.
  int Selected() const { return FRow; }
  void SelectCell(int col, int row);
  // The cell under a local point; false outside the cells.
  bool CellAt(TPointF local, int& col, int& row) const;
  TRectF CellRect(int col, int row) const;
  // The name of the grid's look ("Grid" followed by the descendant's suffix, if any).
  virtual QString PresentationName() const { return QStringLiteral("Grid"); }

  void MouseDown(TMouseButton button, TShiftState shift, float x, float y) override;
  void MouseWheel(TShiftState shift, int delta, bool& handled) override;
  void DblClick() override;

  TCellClickEvent OnCellClick;
  TCellClickEvent OnCellDblClick;
  TNotifyEvent OnSelChanged;

 protected:
  void Paint() override;
  void DoAddObject(TFmxObject* child, int index) override;
  void DoRemoveObject(TFmxObject* child) override;

 private:
  friend class TColumn;
  float HeaderHeight() const { return FShowHeader ? FRowHeight : 0; }
  // A hidden column takes no room.
  static float ShownWidth(const TColumn* column);

  std::vector<TColumn*> FColumns;            // children of the grid, in joining order
  std::vector<std::vector<QString>> FCells;  // [row][col]
  int FRowCount = 0;
  float FRowHeight = 24;
  bool FShowHeader = true;
  int FCol = -1;
  int FRow = -1;
  float FTopOffset = 0;
};

// The grid whose cells are texts, as forms and scripts know it.
class TStringGrid : public TGrid {
  ZT_CLASS(TStringGrid, TGrid)
 public:
  explicit TStringGrid(TComponent* owner = nullptr) : TGrid(owner) {}
};

}  // namespace zt
