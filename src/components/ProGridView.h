#pragma once

#include "platform/rtl/RttiDeclare.h"
#include "platform/ui/Control.h"
#include "platform/ui/Font.h"

#include <map>
#include <utility>
#include <vector>

namespace zt {

// The parts of a grid's look, each with a fill and a font colour.
ZT_ENUM(TZtGridLayoutKind, glFixed, glNormal, glSelected, glFocused, glBand, glGroup, glSummary,
        glFixedSelected)
ZT_ENUM(TZtGridSelectionMode, gsmCell, gsmRow)

struct TZtGridLayout {
  TAlphaColor FillColor = TAlphaColors::White;
  TAlphaColor FontColor = TAlphaColors::Black;
  float FontSize = 12;
};

// What one cell holds beyond the grid's layouts; zero colours and sizes leave the layout's.
struct TZtGridCell {
  QString Text;
  TTextAlign HorzAlign = TTextAlign::Leading;
  TTextAlign VertAlign = TTextAlign::Leading;
  float FontSize = 0;
  TFontStyles FontStyles;
  QString FontName;
  TAlphaColor Color = 0;
  TAlphaColor FontColor = 0;
};

// How the grid behaves. Kept as the scripts set them; a desktop grid scrolls with the wheel.
class TUIPackGridOptions : public TObject {
  ZT_CLASS(TUIPackGridOptions, TObject)
 public:
  bool Bands = true;
  bool Editing = false;
  bool TouchScrolling = true;
  int ScrollMode = 0;
  TZtGridSelectionMode SelectionMode = TZtGridSelectionMode::gsmCell;
  float MouseClickMargin = 0;
  float ColumnSizeMargin = 6;
  float RowSizeMargin = 6;
};

// The fill and font colour of each part of the grid.
class TUIPackGridAppearance : public TObject {
  ZT_CLASS(TUIPackGridAppearance, TObject)
 public:
  TZtGridLayout& Layout(TZtGridLayoutKind Kind) { return FLayouts[Kind]; }
  const TZtGridLayout& Layout(TZtGridLayoutKind Kind) const;
  template <TZtGridLayoutKind K>
  TAlphaColor Fill() const {
    return Layout(K).FillColor;
  }
  template <TZtGridLayoutKind K>
  void SetFill(TAlphaColor Value) {
    Layout(K).FillColor = Value;
  }
  template <TZtGridLayoutKind K>
  TAlphaColor Font() const {
    return Layout(K).FontColor;
  }
  template <TZtGridLayoutKind K>
  void SetFont(TAlphaColor Value) {
    Layout(K).FontColor = Value;
  }

 private:
  std::map<TZtGridLayoutKind, TZtGridLayout> FLayouts;
};

// A range of cells, columns and rows from 0; -1 throughout when it holds none.
struct TUIPackGridCellRecRange {
  int StartColumn = -1;
  int StartRow = -1;
  int EndColumn = -1;
  int EndRow = -1;
  bool Contains(int Col, int Row) const {
    return Col >= StartColumn && Col <= EndColumn && Row >= StartRow && Row <= EndRow;
  }
};
ZT_RTTI_DECLARE_RECORD(TUIPackGridCellRecRange)

using TZtGridCellEvent = TEvent<void(TObject* Sender, int ACol, int ARow)>;

// A plain drawn grid of text cells: fixed rows and columns, per-cell text, alignment, font and
// colours, column widths and row heights, banded rows, and cell or row selection by click.
class TZtProGridView : public TControl {
  ZT_CLASS(TZtProGridView, TControl)
 public:
  static constexpr float kDefaultColumnWidth = 64;

  explicit TZtProGridView(TComponent* AOwner = nullptr);
  ~TZtProGridView() override;

  int ColumnCount() const { return FColumnCount; }
  void SetColumnCount(int Value);
  int RowCount() const { return FRowCount; }
  void SetRowCount(int Value);
  int FixedRows() const { return FFixedRows; }
  void SetFixedRows(int Value);
  int FixedColumns() const { return FFixedColumns; }
  void SetFixedColumns(int Value);
  float DefaultRowHeight() const { return FDefaultRowHeight; }
  void SetDefaultRowHeight(float Value);
  float ColumnWidth(int Col) const;
  void SetColumnWidth(int Col, float Value);
  float RowHeight(int Row) const;
  void SetRowHeight(int Row, float Value);

  // A cell outside the grid reads as an empty default cell.
  const TZtGridCell& Cell(int Col, int Row) const;
  // The cell at (Col, Row), growing the grid to hold it; both must be 0 or more.
  TZtGridCell& CellForWrite(int Col, int Row);
  void CellChanged() { Repaint(); }

  TUIPackGridOptions* Options() const { return FOptions.get(); }
  TUIPackGridAppearance* Appearance() const { return FAppearance.get(); }
  // The selected cells, as a copy; setting it selects that range.
  const TUIPackGridCellRecRange& Selection() const { return FSelection; }
  void SetSelection(const TUIPackGridCellRecRange& Value);
  void ClearSelection();
  void SelectCell(int Col, int Row);

  void BeginUpdate();
  void EndUpdate();
  // Each column as wide as its widest text (accurately measured or estimated), plus padding.
  void AutoSizeColumns(bool Accurate, float Padding);
  // Scales the column widths so that together they fill the control's width.
  void StretchColumns();
  // The cell under a point in local coordinates; false outside the cells.
  bool CellAt(float X, float Y, int& Col, int& Row) const;

  TZtGridCellEvent OnCellClick, OnCellDblClick;

  void MouseDown(TMouseButton button, TShiftState shift, float x, float y) override;
  void Click() override;
  void DblClick() override;

 protected:
  void Paint() override;

 private:
  TZtGridLayoutKind LayoutOf(int Col, int Row) const;
  void PaintCell(TCanvas& canvas, const TRectF& r, int Col, int Row);

  int FColumnCount = 4;
  int FRowCount = 1;
  int FFixedRows = 1;
  int FFixedColumns = 0;
  float FDefaultRowHeight = 24;
  std::map<int, float> FColumnWidths;
  std::map<int, float> FRowHeights;
  std::map<std::pair<int, int>, TZtGridCell> FCells;
  std::unique_ptr<TUIPackGridOptions> FOptions;
  std::unique_ptr<TUIPackGridAppearance> FAppearance;
  TUIPackGridCellRecRange FSelection;
  int FPressedCol = -1;
  int FPressedRow = -1;
};

}  // namespace zt
