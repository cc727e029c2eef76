#include "platform/ui/Grid.h"

#include "platform/rtl/RttiBuilder.h"
#include "platform/ui/Canvas.h"

#include <algorithm>

namespace zt {

ZT_DEFINE_CLASS(TColumn, TFmxObject)
ZT_DEFINE_CLASS(TStringGrid, TControl)

int TColumn::Index() const {
  auto* grid = dynamic_cast<TStringGrid*>(Parent());
  if (!grid) return -1;
  for (int i = 0; i < grid->ColumnCount(); ++i)
    if (grid->Columns(i) == this) return i;
  return -1;
}

TStringGrid::TStringGrid(TComponent* owner) : TControl(owner) {
  SetSize(320, 200);
  SetCanFocus(true);
  SetClipChildren(true);
}

void TStringGrid::SetColumnCount(int count) {
  count = std::max(0, count);
  while (int(FColumns.size()) > count) {
    TColumn* last = FColumns.back();
    FColumns.pop_back();
    delete last;
  }
  while (int(FColumns.size()) < count) {
    auto* column = new TColumn(this);
    column->SetStored(false);
    column->SetParent(this);
    FColumns.push_back(column);
  }
  for (auto& row : FCells) row.resize(FColumns.size());
  if (FCol >= count) FCol = -1;
  Repaint();
}

void TStringGrid::SetRowCount(int count) {
  FRowCount = std::max(0, count);
  FCells.resize(FRowCount, std::vector<QString>(FColumns.size()));
  if (FRow >= FRowCount) FRow = -1;
  Repaint();
}

TColumn* TStringGrid::Columns(int index) const {
  return index >= 0 && index < int(FColumns.size()) ? FColumns[index] : nullptr;
}

QString TStringGrid::Cells(int col, int row) const {
  if (col < 0 || row < 0 || col >= ColumnCount() || row >= FRowCount) return {};
  return FCells[row][col];
}

void TStringGrid::SetCells(int col, int row, const QString& text) {
  if (col < 0 || row < 0 || col >= ColumnCount() || row >= FRowCount) return;
  FCells[row][col] = text;
  Repaint();
}

void TStringGrid::SetRowHeight(float height) {
  FRowHeight = std::max(1.0f, height);
  Repaint();
}

void TStringGrid::SetShowHeader(bool show) {
  FShowHeader = show;
  Repaint();
}

void TStringGrid::SelectCell(int col, int row) {
  if (col == FCol && row == FRow) return;
  FCol = col;
  FRow = row;
  Repaint();
  if (OnSelChanged) OnSelChanged(this);
}

TRectF TStringGrid::CellRect(int col, int row) const {
  float left = 0;
  for (int i = 0; i < col && i < ColumnCount(); ++i) left += FColumns[i]->Width();
  const float top = HeaderHeight() + row * FRowHeight - FTopOffset;
  const float width = col >= 0 && col < ColumnCount() ? FColumns[col]->Width() : 0;
  return {left, top, left + width, top + FRowHeight};
}

bool TStringGrid::CellAt(TPointF local, int& col, int& row) const {
  if (local.Y < HeaderHeight()) return false;
  row = int((local.Y - HeaderHeight() + FTopOffset) / FRowHeight);
  if (row < 0 || row >= FRowCount) return false;
  float left = 0;
  for (int i = 0; i < ColumnCount(); ++i) {
    const float right = left + FColumns[i]->Width();
    if (local.X >= left && local.X < right) {
      col = i;
      return true;
    }
    left = right;
  }
  return false;
}

void TStringGrid::MouseDown(TMouseButton button, TShiftState shift, float x, float y) {
  TControl::MouseDown(button, shift, x, y);
  if (button != TMouseButton::mbLeft || !IsLiveObject(this)) return;
  int col = -1, row = -1;
  if (!CellAt({x, y}, col, row)) return;
  SelectCell(col, row);
  if (IsLiveObject(this) && OnCellClick) OnCellClick(Columns(col), row);
}

void TStringGrid::DblClick() {
  TControl::DblClick();
  if (IsLiveObject(this) && FRow >= 0 && OnCellDblClick) OnCellDblClick(Columns(FCol), FRow);
}

void TStringGrid::MouseWheel(TShiftState shift, int delta, bool& handled) {
  TControl::MouseWheel(shift, delta, handled);
  if (handled) return;
  const float content = FRowCount * FRowHeight;
  const float room = std::max(0.0f, content - (Height() - HeaderHeight()));
  FTopOffset = std::clamp(FTopOffset - delta / 120.0f * FRowHeight, 0.0f, room);
  handled = true;
  Repaint();
}

void TStringGrid::Paint() {
  TCanvas* c = Canvas();
  c->Fill()->SetKind(TBrushKind::Solid);
  c->Fill()->SetColor(TAlphaColors::White);
  c->FillRect(LocalRect(), 0, 0, kAllCorners, 1);
  c->Stroke()->SetKind(TBrushKind::Solid);
  c->Stroke()->SetThickness(1);
  c->SaveState();
  c->IntersectClipRect({0, HeaderHeight(), Width(), Height()});
  for (int row = 0; row < FRowCount; ++row) {
    for (int col = 0; col < ColumnCount(); ++col) {
      const TRectF r = CellRect(col, row);
      if (r.Bottom < HeaderHeight() || r.Top > Height()) continue;
      if (row == FRow) {
        c->Fill()->SetColor(col == FCol ? 0xFFBFDBFE : 0xFFEFF6FF);
        c->FillRect(r, 0, 0, kAllCorners, 1);
      }
      c->Stroke()->SetColor(0xFFE5E7EB);
      c->DrawRect(r.Inset({-0.5f, -0.5f, 0.5f, 0.5f}), 0, 0, kAllCorners, 1);
      c->Fill()->SetColor(TAlphaColors::Black);
      c->FillText(r.Inset({4, 0, 2, 0}), FCells[row][col], false, 1, TTextAlign::Leading,
                  TTextAlign::Center, TTextTrimming::Character);
    }
  }
  c->RestoreState();
  if (FShowHeader) {
    for (int col = 0; col < ColumnCount(); ++col) {
      TRectF r = CellRect(col, 0);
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
  b.Published();
  b.Property("Header", &C::Header, &C::SetHeader);
  b.Property("Width", &C::Width, &C::SetWidth);
}

ZT_RTTI_CLASS(TStringGrid) {
  using C = TStringGrid;
  b.Constructor<TComponent*>("Create", {"AOwner"});
  b.Method("SelectCell", &C::SelectCell, {"ACol", "ARow"});
  b.Method("Columns", &C::Columns, {"AIndex"});
  b.Public();
  b.Property("Col", &C::Col);
  b.Property("Row", &C::Row);
  b.Property("Selected", &C::Selected);
  b.IndexedProperty("Cells", &C::Cells, &C::SetCells, false, {"ACol", "ARow"});
  b.Published();
  b.Property("ColumnCount", &C::ColumnCount, &C::SetColumnCount);
  b.Property("RowCount", &C::RowCount, &C::SetRowCount);
  b.Property("RowHeight", &C::RowHeight, &C::SetRowHeight);
  b.Property("ShowHeader", &C::ShowHeader, &C::SetShowHeader).Default(true);
  b.Event("OnSelChanged", &C::OnSelChanged);
  b.Event("OnCellClick", &C::OnCellClick);
  b.Event("OnCellDblClick", &C::OnCellDblClick);
}

}  // namespace zt
