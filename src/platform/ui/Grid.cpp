/*
 * Keeps a table of texts in step with a list of columns, paints it, and turns clicks and the wheel
 * into selection and scrolling. Columns enter and leave the list through DoAddObject and
 * DoRemoveObject, which also widen or narrow the rows of FCells, so each row holds one text per
 * column. CellRect and CellAt are two directions of one layout, built from the shown column
 * widths, the header height, the row height and FTopOffset; painting uses the first and mouse
 * presses the second. Handlers may free the grid during a click, so the click methods test
 * IsLiveObject before going on.
 */
#include "platform/ui/Grid.h"

#include "platform/rtl/RttiBuilder.h"
#include "platform/ui/Canvas.h"

#include <algorithm>

namespace zt {

ZT_DEFINE_CLASS(TColumn, TFmxObject)
ZT_DEFINE_CLASS(TGrid, TControl)
ZT_DEFINE_CLASS(TStringGrid, TGrid)

int TColumn::Index() const {
  auto* grid = dynamic_cast<TGrid*>(Parent());
  return grid ? grid->ColumnIndexOf(this) : -1;
}

void TColumn::SetVisible(bool visible) {
  if (FVisible == visible) return;
  FVisible = visible;
  Changed();
}

void TColumn::Changed() {
  if (auto* grid = dynamic_cast<TGrid*>(Parent())) grid->Repaint();
}

TGrid::TGrid(TComponent* owner) : TControl(owner) {
  SetSize(320, 200);
  SetCanFocus(true);
  SetClipChildren(true);
}

void TGrid::SetColumnCount(int count) {
  count = std::max(0, count);
  // Freeing a column takes it out of the grid (DoRemoveObject) with its cells.
  while (int(FColumns.size()) > count) delete FColumns.back();
  // SetParent leads to DoAddObject, which appends the column; the loop ends only because FColumns
  // grows that way.
  while (int(FColumns.size()) < count) {
    auto* column = new TColumn(this);
    column->SetStored(false);
    column->SetParent(this);
  }
  Repaint();
}

TColumn* TGrid::AddColumn(const QString& header) {
  auto* column = new TColumn(Owner() ? Owner() : this);
  column->SetHeader(header);
  column->SetParent(this);
  return column;
}

void TGrid::ClearColumns() {
  SetColumnCount(0);
}

int TGrid::ColumnIndexOf(const TColumn* column) const {
  const auto it = std::find(FColumns.begin(), FColumns.end(), column);
  return it == FColumns.end() ? -1 : int(it - FColumns.begin());
}

void TGrid::DoAddObject(TFmxObject* child, int index) {
  TControl::DoAddObject(child, index);
  auto* column = dynamic_cast<TColumn*>(child);
  // A child that is no column, or one already listed, leaves the cells alone.
  if (!column || ColumnIndexOf(column) >= 0) return;
  FColumns.push_back(column);
  for (auto& row : FCells) row.resize(FColumns.size());
  Repaint();
}

void TGrid::DoRemoveObject(TFmxObject* child) {
  // A column being freed is no TColumn any more by its dynamic type: compare addresses.
  const auto it = std::find_if(FColumns.begin(), FColumns.end(),
                               [child](const TColumn* c) { return c == child; });
  const int index = it == FColumns.end() ? -1 : int(it - FColumns.begin());
  if (index >= 0) {
    FColumns.erase(FColumns.begin() + index);
    for (auto& row : FCells) row.erase(row.begin() + index);
    // Keeps the selection on the same column: with FCol 2, removing column 0 makes it 1, and
    // removing column 2 itself makes it -1.
    if (FCol == index)
      FCol = -1;
    else if (FCol > index)
      --FCol;
    Repaint();
  }
  TControl::DoRemoveObject(child);
}

float TGrid::ShownWidth(const TColumn* column) {
  return column->Visible() ? column->Width() : 0;
}

void TGrid::SetRowCount(int count) {
  FRowCount = std::max(0, count);
  // Rows that stay keep their texts; new ones start with an empty text for each column.
  FCells.resize(FRowCount, std::vector<QString>(FColumns.size()));
  if (FRow >= FRowCount) FRow = -1;
  Repaint();
}

TColumn* TGrid::Columns(int index) const {
  return index >= 0 && index < int(FColumns.size()) ? FColumns[index] : nullptr;
}

QString TGrid::Cells(int col, int row) const {
  if (col < 0 || row < 0 || col >= ColumnCount() || row >= FRowCount) return {};
  return FCells[row][col];
}

void TGrid::SetCells(int col, int row, const QString& text) {
  if (col < 0 || row < 0 || col >= ColumnCount() || row >= FRowCount) return;
  FCells[row][col] = text;
  Repaint();
}

void TGrid::SetRowHeight(float height) {
  // At least 1, as CellAt divides by the row height.
  FRowHeight = std::max(1.0f, height);
  Repaint();
}

void TGrid::SetShowHeader(bool show) {
  FShowHeader = show;
  Repaint();
}

// Selecting the current cell again is silent. The handler runs last, when Col and Row already give
// the new cell.
void TGrid::SelectCell(int col, int row) {
  if (col == FCol && row == FRow) return;
  FCol = col;
  FRow = row;
  Repaint();
  if (OnSelChanged) OnSelChanged(this);
}

// With two columns 64 wide, rows of 24, the header shown and no scrolling, cell (1, 2) has left
// 64, top 24 + 2 * 24 = 72, right 128 and bottom 96.
TRectF TGrid::CellRect(int col, int row) const {
  float left = 0;
  for (int i = 0; i < col && i < ColumnCount(); ++i) left += ShownWidth(FColumns[i]);
  const float top = HeaderHeight() + row * FRowHeight - FTopOffset;
  const float width = col >= 0 && col < ColumnCount() ? ShownWidth(FColumns[col]) : 0;
  return {left, top, left + width, top + FRowHeight};
}

bool TGrid::CellAt(TPointF local, int& col, int& row) const {
  if (local.Y < HeaderHeight()) return false;
  // With rows of 24 under a header, a Y of 75 gives (75 - 24) / 24 = 2.1, so row 2; scrolled down
  // by 24 it is row 3.
  row = int((local.Y - HeaderHeight() + FTopOffset) / FRowHeight);
  if (row < 0 || row >= FRowCount) return false;
  float left = 0;
  for (int i = 0; i < ColumnCount(); ++i) {
    const float right = left + ShownWidth(FColumns[i]);
    // A hidden column has equal left and right edges, so no point falls in it.
    if (local.X >= left && local.X < right) {
      col = i;
      return true;
    }
    left = right;
  }
  return false;
}

void TGrid::MouseDown(TMouseButton button, TShiftState shift, float x, float y) {
  TControl::MouseDown(button, shift, x, y);
  if (button != TMouseButton::mbLeft || !IsLiveObject(this)) return;
  int col = -1, row = -1;
  if (!CellAt({x, y}, col, row)) return;
  SelectCell(col, row);
  // The selection is made first, so the click handler sees the new Col and Row.
  if (IsLiveObject(this) && OnCellClick) OnCellClick(Columns(col), row);
}

void TGrid::DblClick() {
  TControl::DblClick();
  // Reports the selected cell, since this call carries no position.
  if (IsLiveObject(this) && FRow >= 0 && OnCellDblClick) OnCellDblClick(Columns(FCol), FRow);
}

void TGrid::MouseWheel(TShiftState shift, int delta, bool& handled) {
  TControl::MouseWheel(shift, delta, handled);
  if (handled) return;
  const float content = FRowCount * FRowHeight;
  const float room = std::max(0.0f, content - (Height() - HeaderHeight()));
  // A wheel step of 120 moves by one row. With 10 rows of 24, height 200 and a header, room is 240
  // - 176 = 64, so downward steps stop at 24, 48 and then 64.
  FTopOffset = std::clamp(FTopOffset - delta / 120.0f * FRowHeight, 0.0f, room);
  handled = true;
  Repaint();
}

void TGrid::Paint() {
  TCanvas* c = Canvas();
  c->Fill()->SetKind(TBrushKind::Solid);
  c->Fill()->SetColor(TAlphaColors::White);
  c->FillRect(LocalRect(), 0, 0, kAllCorners, 1);
  c->Stroke()->SetKind(TBrushKind::Solid);
  c->Stroke()->SetThickness(1);
  c->SaveState();
  // Keeps a partly scrolled row from showing in the header's strip.
  c->IntersectClipRect({0, HeaderHeight(), Width(), Height()});
  for (int row = 0; row < FRowCount; ++row) {
    for (int col = 0; col < ColumnCount(); ++col) {
      const TRectF r = CellRect(col, row);
      if (r.Bottom < HeaderHeight() || r.Top > Height() || r.Width() <= 0) continue;
      if (row == FRow) {
        c->Fill()->SetColor(col == FCol ? 0xFFBFDBFE : 0xFFEFF6FF);
        c->FillRect(r, 0, 0, kAllCorners, 1);
      }
      c->Stroke()->SetColor(0xFFE5E7EB);
      // Shifts the frame half a pixel up and left, so that neighbouring cells share one line: the
      // right edge of a cell ending at 64 and the left edge of the next both fall on 63.5.
      c->DrawRect(r.Inset({-0.5f, -0.5f, 0.5f, 0.5f}), 0, 0, kAllCorners, 1);
      c->Fill()->SetColor(TAlphaColors::Black);
      c->FillText(r.Inset({4, 0, 2, 0}), FCells[row][col], false, 1, TTextAlign::Leading,
                  TTextAlign::Center, TTextTrimming::Character);
    }
  }
  c->RestoreState();
  if (FShowHeader) {
    for (int col = 0; col < ColumnCount(); ++col) {
      // Only the left and right edges are wanted; top and bottom are replaced below, so the header
      // stays put while the rows scroll.
      TRectF r = CellRect(col, 0);
      if (r.Width() <= 0) continue;
      r.Top = 0;
      r.Bottom = FRowHeight;
      c->Fill()->SetColor(0xFFF3F4F6);
      c->FillRect(r, 0, 0, kAllCorners, 1);
      c->Stroke()->SetColor(0xFFD1D5DB);
      c->DrawRect(r.Inset({-0.5f, -0.5f, 0.5f, 0.5f}), 0, 0, kAllCorners, 1);
      c->Fill()->SetColor(0xFF374151);
      c->FillText(r.Inset({4, 0, 2, 0}), FColumns[col]->Header(), false, 1, TTextAlign::Leading,
                  TTextAlign::Center, TTextTrimming::Character);
    }
  }
  c->Stroke()->SetColor(0xFFB0B0B0);
  c->DrawRect(LocalRect().Inset({0.5f, 0.5f, 0.5f, 0.5f}), 0, 0, kAllCorners, 1);
}

ZT_RTTI_CLASS(TColumn) {
  using C = TColumn;
  b.Public();
  b.Property("Index", &C::Index);
  b.Published();
  b.Property("Header", &C::Header, &C::SetHeader);
  b.Property("Width", &C::Width, &C::SetWidth);
  b.Property("Visible", &C::Visible, &C::SetVisible).Default(true);
  b.Property("ReadOnly", &C::ReadOnly, &C::SetReadOnly).Default(false);
}

ZT_RTTI_CLASS(TGrid) {
  using C = TGrid;
  b.Constructor<TComponent*>("Create", {"AOwner"});
  b.Method("SelectCell", &C::SelectCell, {"ACol", "ARow"});
  b.Method("AddColumn", &C::AddColumn, {"AHeader"});
  b.Method("ClearColumns", &C::ClearColumns);
  b.Public();
  // No setter here: a script changes the selection through SelectCell.
  b.Property("Col", &C::Col);
  b.Property("Row", &C::Row);
  b.Property("Selected", &C::Selected);
  b.IndexedProperty("Cells", &C::Cells, &C::SetCells, false, {"ACol", "ARow"});
  // An indexed property, as scripts write it: "Columns[0].Header". As a method, "Columns[0]"
  // called it without its index and gave no column.
  b.IndexedProperty("Columns", &C::Columns, nullptr, false, {"AIndex"});
  b.Published();
  b.Property("ColumnCount", &C::ColumnCount, &C::SetColumnCount);
  b.Property("RowCount", &C::RowCount, &C::SetRowCount);
  b.Property("RowHeight", &C::RowHeight, &C::SetRowHeight);
  b.Property("ShowHeader", &C::ShowHeader, &C::SetShowHeader).Default(true);
  b.Event("OnSelChanged", &C::OnSelChanged);
  b.Event("OnCellClick", &C::OnCellClick);
  b.Event("OnCellDblClick", &C::OnCellDblClick);
}

ZT_RTTI_CLASS(TStringGrid) {}

}  // namespace zt
