/*
 * Stores, measures, hit-tests and paints a grid of text cells. Cells and custom sizes sit in maps
 * keyed by index, so an entry exists only where something was set, and reads fall back to
 * defaults. Painting and hit-testing walk the same widths and heights from the top left corner,
 * which keeps a click on the cell that was drawn there. A mouse press records the cell, and the
 * click events report that record later. LayoutOf decides which colours and font size a cell
 * takes.
 */
#include "components/ProGridView.h"

#include "platform/rtl/RttiBuilder.h"
#include "platform/ui/Canvas.h"

#include <QFontMetricsF>
#include <algorithm>

namespace zt {

ZT_DEFINE_CLASS(TUIPackGridOptions, TObject)
ZT_DEFINE_CLASS(TUIPackGridAppearance, TObject)
ZT_DEFINE_CLASS(TZtProGridView, TControl)

const TZtGridLayout& TUIPackGridAppearance::Layout(TZtGridLayoutKind Kind) const {
  // A kind that was never set reads as these defaults without gaining an entry; the overload that
  // is not const adds one.
  static const TZtGridLayout kDefault;
  const auto found = FLayouts.find(Kind);
  return found == FLayouts.end() ? kDefault : found->second;
}

TZtProGridView::TZtProGridView(TComponent* AOwner)
    : TControl(AOwner),
      FOptions(std::make_unique<TUIPackGridOptions>()),
      FAppearance(std::make_unique<TUIPackGridAppearance>()) {
  SetClipChildren(true);
}

TZtProGridView::~TZtProGridView() = default;

// Only the count changes. Cells and widths beyond it stay stored, hidden from reads, and show
// again if the grid grows back.
void TZtProGridView::SetColumnCount(int Value) {
  if (Value < 0) return;
  FColumnCount = Value;
  Repaint();
}

void TZtProGridView::SetRowCount(int Value) {
  if (Value < 0) return;
  FRowCount = Value;
  Repaint();
}

void TZtProGridView::SetFixedRows(int Value) {
  // Negative values become 0 here, whereas the column and row counts ignore them.
  FFixedRows = std::max(0, Value);
  Repaint();
}

void TZtProGridView::SetFixedColumns(int Value) {
  FFixedColumns = std::max(0, Value);
  Repaint();
}

void TZtProGridView::SetDefaultRowHeight(float Value) {
  if (Value <= 0) return;
  // Reaches only the rows without an entry in FRowHeights.
  FDefaultRowHeight = Value;
  Repaint();
}

float TZtProGridView::ColumnWidth(int Col) const {
  if (Col < 0 || Col >= FColumnCount) return 0;
  const auto found = FColumnWidths.find(Col);
  return found == FColumnWidths.end() ? kDefaultColumnWidth : found->second;
}

// A column beyond the count grows the grid, and a negative width becomes 0, which hides the column
// and keeps it from being hit.
void TZtProGridView::SetColumnWidth(int Col, float Value) {
  if (Col < 0) return;
  if (Col >= FColumnCount) FColumnCount = Col + 1;
  FColumnWidths[Col] = std::max(0.0f, Value);
  Repaint();
}

float TZtProGridView::RowHeight(int Row) const {
  if (Row < 0 || Row >= FRowCount) return 0;
  const auto found = FRowHeights.find(Row);
  return found == FRowHeights.end() ? FDefaultRowHeight : found->second;
}

void TZtProGridView::SetRowHeight(int Row, float Value) {
  if (Row < 0) return;
  if (Row >= FRowCount) FRowCount = Row + 1;
  FRowHeights[Row] = std::max(0.0f, Value);
  Repaint();
}

const TZtGridCell& TZtProGridView::Cell(int Col, int Row) const {
  // The result is a reference, so a missing cell needs an object that outlives the call; one
  // shared empty cell serves them all.
  static const TZtGridCell kEmpty;
  if (Col < 0 || Row < 0 || Col >= FColumnCount || Row >= FRowCount) return kEmpty;
  const auto found = FCells.find({Col, Row});
  return found == FCells.end() ? kEmpty : found->second;
}

// Asks for no repaint, which lets a caller fill many cells first and repaint once. Map entries
// stay in place, so the reference holds while other cells are added.
TZtGridCell& TZtProGridView::CellForWrite(int Col, int Row) {
  FColumnCount = std::max(FColumnCount, Col + 1);
  FRowCount = std::max(FRowCount, Row + 1);
  return FCells[{Col, Row}];
}

void TZtProGridView::ClearSelection() {
  // The default range is -1 throughout, and Contains is false in it for every index from 0 up.
  SetSelection({});
}

void TZtProGridView::SetSelection(const TUIPackGridCellRecRange& Value) {
  FSelection = Value;
  Repaint();
}

// In row mode the range leaves out the fixed columns: with 4 columns, 1 of them fixed, it runs
// from column 1 to 3. The indexes are not checked here; MouseDown passes only cells that CellAt
// found.
void TZtProGridView::SelectCell(int Col, int Row) {
  const bool wholeRow = FOptions->SelectionMode == TZtGridSelectionMode::gsmRow;
  FSelection.StartColumn = wholeRow ? FFixedColumns : Col;
  FSelection.EndColumn = wholeRow ? FColumnCount - 1 : Col;
  FSelection.StartRow = FSelection.EndRow = Row;
  Repaint();
}

void TZtProGridView::BeginUpdate() {
  TControl::BeginUpdate();
}

void TZtProGridView::EndUpdate() {
  TControl::EndUpdate();
  Repaint();
}

// Measures every row, not just the visible ones. A column without text ends up 2 * Padding wide.
void TZtProGridView::AutoSizeColumns(bool Accurate, float Padding) {
  for (int col = 0; col < FColumnCount; ++col) {
    float widest = 0;
    for (int row = 0; row < FRowCount; ++row) {
      const TZtGridCell& cell = Cell(col, row);
      if (cell.Text.isEmpty()) continue;
      // Picks the size as PaintCell does, so that the measured text matches the drawn text, header
      // cells included.
      const float size =
          cell.FontSize > 0 ? cell.FontSize : FAppearance->Layout(LayoutOf(col, row)).FontSize;
      if (Accurate) {
        TFont font;
        if (!cell.FontName.isEmpty()) font.SetFamily(cell.FontName);
        font.SetSize(size);
        font.SetStyle(cell.FontStyles);
        widest =
            std::max(widest, float(QFontMetricsF(font.ToQFont()).horizontalAdvance(cell.Text)));
      } else {
        // About half the font size per character.
        widest = std::max(widest, float(cell.Text.size()) * size * 0.55f);
      }
    }
    // Written straight to the map, as SetColumnWidth would ask for a repaint per column.
    FColumnWidths[col] = widest + 2 * Padding;
  }
  Repaint();
}

void TZtProGridView::StretchColumns() {
  float total = 0;
  for (int col = 0; col < FColumnCount; ++col) total += ColumnWidth(col);
  // Avoids a division by zero when all columns are hidden, and keeps the widths from being scaled
  // to 0 while the control has no width.
  if (total <= 0 || Width() <= 0) return;
  const float factor = Width() / total;
  // Four default columns total 256, so a control 512 wide gives each 128. The results are stored
  // as fixed widths and do not follow a later resize.
  for (int col = 0; col < FColumnCount; ++col) FColumnWidths[col] = ColumnWidth(col) * factor;
  Repaint();
}

// Each cell includes its left and top edge but not its right and bottom ones, so with default
// widths X = 64 falls in column 1. Col and Row are written even when the result is false, and one
// of them may then still be valid.
bool TZtProGridView::CellAt(float X, float Y, int& Col, int& Row) const {
  float left = 0;
  Col = -1;
  for (int col = 0; col < FColumnCount; ++col) {
    const float right = left + ColumnWidth(col);
    if (X >= left && X < right) {
      Col = col;
      break;
    }
    left = right;
  }
  float top = 0;
  Row = -1;
  for (int row = 0; row < FRowCount; ++row) {
    const float bottom = top + RowHeight(row);
    if (Y >= top && Y < bottom) {
      Row = row;
      break;
    }
    top = bottom;
  }
  return Col >= 0 && Row >= 0;
}

void TZtProGridView::MouseDown(TMouseButton button, TShiftState shift, float x, float y) {
  TControl::MouseDown(button, shift, x, y);
  if (!CellAt(x, y, FPressedCol, FPressedRow)) {
    // CellAt may have left a valid column beside a missing row, and Click tests the column alone,
    // so both are cleared.
    FPressedCol = FPressedRow = -1;
    return;
  }
  // A fixed cell is not selected, but it stays recorded as pressed, so clicks on headers are still
  // reported.
  if (FPressedRow >= FFixedRows && FPressedCol >= FFixedColumns)
    SelectCell(FPressedCol, FPressedRow);
}

// Click brings no coordinates, so it reports the cell of the last mouse press.
void TZtProGridView::Click() {
  TControl::Click();
  if (FPressedCol >= 0 && OnCellClick) OnCellClick(this, FPressedCol, FPressedRow);
}

void TZtProGridView::DblClick() {
  TControl::DblClick();
  if (FPressedCol >= 0 && OnCellDblClick) OnCellDblClick(this, FPressedCol, FPressedRow);
}

// The order of the tests sets the priority: fixed cells never look selected, and a selected cell
// hides its band.
TZtGridLayoutKind TZtProGridView::LayoutOf(int Col, int Row) const {
  const bool fixed = Row < FFixedRows || Col < FFixedColumns;
  if (fixed) return TZtGridLayoutKind::glFixed;
  // The start column of the range counts as focused in each selected row, so a single selected
  // cell is drawn with glFocused.
  if (FSelection.Contains(Col, Row))
    return Col == FSelection.StartColumn ? TZtGridLayoutKind::glFocused
                                         : TZtGridLayoutKind::glSelected;
  // Bands count from the first row that is not fixed: with 1 fixed row, row 1 is normal, row 2
  // banded and row 3 normal again.
  if (FOptions->Bands && (Row - FFixedRows) % 2 == 1) return TZtGridLayoutKind::glBand;
  return TZtGridLayoutKind::glNormal;
}

void TZtProGridView::PaintCell(TCanvas& canvas, const TRectF& r, int Col, int Row) {
  const TZtGridCell& cell = Cell(Col, Row);
  const TZtGridLayout& layout = FAppearance->Layout(LayoutOf(Col, Row));
  canvas.Fill()->SetKind(TBrushKind::Solid);
  // The cell's own values come first and 0 means none, so an explicit colour of 0 cannot be told
  // from no colour.
  canvas.Fill()->SetColor(cell.Color != 0 ? cell.Color : layout.FillColor);
  canvas.FillRect(r, 0, 0, kAllCorners, 1);
  // Tested after the fill, since empty cells still need their background.
  if (cell.Text.isEmpty()) return;
  canvas.Font()->SetFamily(cell.FontName.isEmpty() ? TFont::DefaultFamily() : cell.FontName);
  canvas.Font()->SetSize(cell.FontSize > 0 ? cell.FontSize : layout.FontSize);
  canvas.Font()->SetStyle(cell.FontStyles);
  canvas.Fill()->SetColor(cell.FontColor != 0 ? cell.FontColor : layout.FontColor);
  // The text loses 4 at each side, so a Padding of at least 4 in AutoSizeColumns leaves room for
  // the widest text.
  canvas.FillText(r.Inset({4, 2, 4, 2}), cell.Text, false, 1, cell.HorzAlign, cell.VertAlign,
                  TTextTrimming::Character);
}

void TZtProGridView::Paint() {
  TCanvas* canvas = Canvas();
  if (!canvas) return;
  float top = 0;
  // Stops at the first row or column that starts beyond the control, so a long grid costs only its
  // visible cells. Those cut by the edge are still painted.
  for (int row = 0; row < FRowCount && top < Height(); ++row) {
    float left = 0;
    const float h = RowHeight(row);
    for (int col = 0; col < FColumnCount && left < Width(); ++col) {
      const float w = ColumnWidth(col);
      PaintCell(*canvas, {left, top, left + w, top + h}, col, row);
      left += w;
    }
    top += h;
  }
}

ZT_RTTI_CLASS(TUIPackGridOptions) {
  using C = TUIPackGridOptions;
  b.Published();
  b.Property("Bands", &C::Bands);
  b.Property("Editing", &C::Editing);
  b.Property("TouchScrolling", &C::TouchScrolling);
  b.Property("ScrollMode", &C::ScrollMode);
  b.Property("SelectionMode", &C::SelectionMode);
  b.Property("MouseClickMargin", &C::MouseClickMargin);
  b.Property("ColumnSizeMargin", &C::ColumnSizeMargin);
  b.Property("RowSizeMargin", &C::RowSizeMargin);
}

ZT_RTTI_CLASS(TUIPackGridAppearance) {
  using C = TUIPackGridAppearance;
  using K = TZtGridLayoutKind;
  b.Published();
  // Only the kinds that TZTProGrid does not offer as properties of its own are registered here.
  // These setters just store the colour, which shows with the next paint.
  b.Property("GroupLayoutFillColor", &C::Fill<K::glGroup>, &C::SetFill<K::glGroup>);
  b.Property("SummaryLayoutFillColor", &C::Fill<K::glSummary>, &C::SetFill<K::glSummary>);
  b.Property("FixedSelectedLayoutFillColor", &C::Fill<K::glFixedSelected>,
             &C::SetFill<K::glFixedSelected>);
  b.Property("FixedSelectedLayoutFontColor", &C::Font<K::glFixedSelected>,
             &C::SetFont<K::glFixedSelected>);
}

ZT_RTTI_RECORD(TUIPackGridCellRecRange) {
  using C = TUIPackGridCellRecRange;
  b.Field("StartColumn", &C::StartColumn);
  b.Field("StartRow", &C::StartRow);
  b.Field("EndColumn", &C::EndColumn);
  b.Field("EndRow", &C::EndRow);
}

// Registers the class without members; scripts work with the grid through TZTProGrid.
ZT_RTTI_CLASS(TZtProGridView) {}

}  // namespace zt
