/*
 * Wraps a drawn cell grid in a Pro control and makes it usable from scripts. The constructor
 * creates the inner view, sets its look and routes its click events through this control, which
 * stores the clicked cell before passing the event on. Cell reads go straight to the view, while
 * cell writes pass one index check and then ask for a repaint. ConnectDataSet fills the same cells
 * from a dataset in a single pass. The registration at the end gives scripts the names for all of
 * this.
 */
#include "components/ProGrid.h"

#include "platform/data/DataSet.h"
#include "platform/data/DataSource.h"
#include "platform/data/Field.h"
#include "platform/rtl/RttiBuilder.h"

namespace zt {

ZT_DEFINE_CLASS(TZTProGrid, TZtProVisualControl)

namespace {

// Sets the fill of one layout and, unless font is 0, its font colour. With 0, as for glGroup and
// glSummary, the font colour stays at the black that a new TZtGridLayout starts with.
void SetLayout(TUIPackGridAppearance& appearance, TZtGridLayoutKind kind, TAlphaColor fill,
               TAlphaColor font) {
  appearance.Layout(kind).FillColor = fill;
  if (font != 0) appearance.Layout(kind).FontColor = font;
}

}  // namespace

TZTProGrid::TZTProGrid(TComponent* AOwner) : TZtProVisualControl(AOwner) {
  // The view and the data source both get this control as their owner, and the destructor deletes
  // neither itself.
  FGrid = new TZtProGridView(this);
  FGrid->SetStored(false);
  FGrid->SetParent(this);
  FGrid->SetAlign(TAlignLayout::Client);
  FGrid->SetFixedColumns(0);
  FGrid->SetColumnCount(4);
  TUIPackGridOptions& options = *FGrid->Options();
  options.TouchScrolling = true;
  options.Editing = false;
  options.ScrollMode = 0;
  // The view reads this mode on each mouse press, so a later change affects the next press and not
  // the range already selected.
  options.SelectionMode = TZtGridSelectionMode::gsmCell;
  options.Bands = true;
  options.MouseClickMargin = 0;
  options.ColumnSizeMargin = 6;
  options.RowSizeMargin = 6;
  TUIPackGridAppearance& look = *FGrid->Appearance();
  using K = TZtGridLayoutKind;
  SetLayout(look, K::glFixed, 0xFFEEF2F9, 0xFF454545);
  // Only the fixed cells get a size of their own here; the other layouts keep the 12 of
  // TZtGridLayout.
  look.Layout(K::glFixed).FontSize = 14;
  SetLayout(look, K::glNormal, 0xFFF6F8FC, 0xFF7A7A7A);
  SetLayout(look, K::glGroup, 0xFF6E93C3, 0);
  SetLayout(look, K::glSummary, 0xFFB9C5D5, 0);
  SetLayout(look, K::glSelected, 0xFFBBDEFA, 0xFF454545);
  SetLayout(look, K::glFocused, 0xFF74BDF4, 0xFF454545);
  SetLayout(look, K::glFixedSelected, 0xFFB0C4DE, 0xFF454545);
  SetLayout(look, K::glBand, 0xFFFFFFFE, 0xFF7A7A7A);
  FDataSource = new TDataSource(this);
  // The view's events carry column and row, while this control's own events carry only the Sender.
  // The two handlers bridge that by storing the cell first.
  FGrid->OnCellClick = TZtGridCellEvent::Bind<&TZTProGrid::CellClicked>(this);
  FGrid->OnCellDblClick = TZtGridCellEvent::Bind<&TZTProGrid::CellDoubleClicked>(this);
  ApplySettings();
}

TZTProGrid::~TZTProGrid() = default;

// Row and column are stored before OnCellClick runs, so a handler can read SelectedRow and
// SelectedCol for the cell just clicked. A click on a fixed cell arrives here too, although it
// leaves the view's selection as it was.
void TZTProGrid::CellClicked(TObject*, int ACol, int ARow) {
  FSelectedRow = ARow;
  FSelectedCol = ACol;
  if (OnCellClick) OnCellClick(this);
}

void TZTProGrid::CellDoubleClicked(TObject*, int ACol, int ARow) {
  FSelectedRow = ARow;
  FSelectedCol = ACol;
  if (OnCellDblClick) OnCellDblClick(this);
}

// CellForWrite needs indexes of 0 or more, so each per-cell setter goes through this check. The
// pointer leads into the view's own storage.
TZtGridCell* TZTProGrid::WritableCell(int ACol, int ARow) {
  if (ACol < 0 || ARow < 0) return nullptr;
  return &FGrid->CellForWrite(ACol, ARow);
}

QString TZTProGrid::GetCell(int ACol, int ARow) const {
  return FGrid->Cell(ACol, ARow).Text;
}

// On a grid of 4 columns and 1 row, writing to column 5, row 2 grows it to 6 columns and 3 rows.
// The setters below work the same way, so setting just a colour or a font can also grow the grid.
void TZTProGrid::SetCell(int ACol, int ARow, const QString& Value) {
  if (TZtGridCell* cell = WritableCell(ACol, ARow)) cell->Text = Value;
  FGrid->CellChanged();
}

TTextAlign TZTProGrid::GetHorzAlignments(int ACol, int ARow) const {
  return FGrid->Cell(ACol, ARow).HorzAlign;
}

void TZTProGrid::SetHorzAlignments(int ACol, int ARow, TTextAlign Value) {
  if (TZtGridCell* cell = WritableCell(ACol, ARow)) cell->HorzAlign = Value;
  FGrid->CellChanged();
}

TTextAlign TZTProGrid::GetVertAlignments(int ACol, int ARow) const {
  return FGrid->Cell(ACol, ARow).VertAlign;
}

void TZTProGrid::SetVertAlignments(int ACol, int ARow, TTextAlign Value) {
  if (TZtGridCell* cell = WritableCell(ACol, ARow)) cell->VertAlign = Value;
  FGrid->CellChanged();
}

// Gives the cell's own size, which is 0 while the cell follows its layout; it is not the size the
// text is drawn with.
float TZTProGrid::GetFontSizes(int ACol, int ARow) const {
  return FGrid->Cell(ACol, ARow).FontSize;
}

// A value of 0 or less hands the size back to the cell's layout.
void TZTProGrid::SetFontSizes(int ACol, int ARow, float Value) {
  if (TZtGridCell* cell = WritableCell(ACol, ARow)) cell->FontSize = Value;
  FGrid->CellChanged();
}

TFontStyles TZTProGrid::GetFontStylesAt(int ACol, int ARow) const {
  return FGrid->Cell(ACol, ARow).FontStyles;
}

// Layouts hold no styles, so these apply to the cell whatever part of the grid it belongs to.
void TZTProGrid::SetFontStylesAt(int ACol, int ARow, TFontStyles Value) {
  if (TZtGridCell* cell = WritableCell(ACol, ARow)) cell->FontStyles = Value;
  FGrid->CellChanged();
}

QString TZTProGrid::GetFontNames(int ACol, int ARow) const {
  return FGrid->Cell(ACol, ARow).FontName;
}

// An empty name makes the cell draw with the default font family.
void TZTProGrid::SetFontNames(int ACol, int ARow, const QString& Value) {
  if (TZtGridCell* cell = WritableCell(ACol, ARow)) cell->FontName = Value;
  FGrid->CellChanged();
}

TAlphaColor TZTProGrid::GetCellColor(int ACol, int ARow) const {
  return FGrid->Cell(ACol, ARow).Color;
}

// A colour other than 0 wins over every layout fill, including the focused and selected ones, so
// such a cell keeps its colour while selected. Setting 0 returns it to the layout.
void TZTProGrid::SetCellColor(int ACol, int ARow, TAlphaColor Value) {
  if (TZtGridCell* cell = WritableCell(ACol, ARow)) cell->Color = Value;
  FGrid->CellChanged();
}

TAlphaColor TZTProGrid::GetCellFontColor(int ACol, int ARow) const {
  return FGrid->Cell(ACol, ARow).FontColor;
}

void TZTProGrid::SetCellFontColor(int ACol, int ARow, TAlphaColor Value) {
  if (TZtGridCell* cell = WritableCell(ACol, ARow)) cell->FontColor = Value;
  FGrid->CellChanged();
}

// Counts in step with the view's own updates, so calls may nest: two begins need two ends.
void TZTProGrid::GridBeginUpdate() {
  ++FUpdating;
  FGrid->BeginUpdate();
}

// Ending an update that was never begun would leave the grid's own count below zero, and the
// grid would never lay out again.
void TZTProGrid::GridEndUpdate() {
  if (FUpdating == 0) return;
  FGrid->EndUpdate();
  --FUpdating;
}

// Switches the grid to a record list: row selection, its own colours and column widths, then the
// text of every field of every record. Layout colours set earlier for glFocused, glSelected and
// glBand are overwritten.
void TZTProGrid::ConnectDataSet(TDataSet* ADataSet) {
  if (!ADataSet) return;
  FDataSource->SetDataSet(ADataSet);
  TUIPackGridOptions& options = *FGrid->Options();
  options.Bands = true;
  FGrid->SetDefaultRowHeight(30);
  const float widths[] = {25, 25, 100, 100};
  // These calls grow a narrower grid to 4 columns; the count is set to the number of fields
  // further down. The widths act as proportions, since StretchColumns scales them at the end.
  for (int col = 0; col < 4; ++col) FGrid->SetColumnWidth(col, widths[col]);
  options.SelectionMode = TZtGridSelectionMode::gsmRow;
  TUIPackGridAppearance& look = *FGrid->Appearance();
  // With whole rows selected, the first selected column takes the glFocused fill and the rest of
  // the row the glSelected one.
  look.Layout(TZtGridLayoutKind::glFocused).FillColor = 0xFF008000;
  look.Layout(TZtGridLayoutKind::glSelected).FillColor = 0xFF9ACD32;
  look.Layout(TZtGridLayoutKind::glBand).FillColor = 0xFFF5F5F5;
  ADataSet->Open();

  const int fields = ADataSet->FieldCount();
  // At most one row holds labels, however many rows are fixed, and with no fixed rows the records
  // start at row 0.
  const int header = FGrid->FixedRows() > 0 ? 1 : 0;
  FGrid->SetColumnCount(std::max(fields, 0));
  // With a header and 10 records this gives 11 rows, the records standing in rows 1 to 10.
  FGrid->SetRowCount(header + ADataSet->RecordCount());
  if (header)
    for (int col = 0; col < fields; ++col)
      FGrid->CellForWrite(col, 0).Text = ADataSet->Fields(col)->DisplayLabel();
  int row = header;
  // Walks the dataset's own cursor, which is left at the end afterwards. Should more records come
  // than RecordCount told, CellForWrite adds the rows.
  for (ADataSet->First(); !ADataSet->Eof(); ADataSet->Next(), ++row)
    for (int col = 0; col < fields; ++col)
      FGrid->CellForWrite(col, row).Text = ADataSet->Fields(col)->AsString();
  // Four fields with the widths above total 250, so a view 500 wide doubles them to 50, 50, 200
  // and 200.
  FGrid->StretchColumns();
}

ZT_RTTI_CLASS(TZTProGrid) {
  using C = TZTProGrid;
  using K = TZtGridLayoutKind;
  b.Public();
  b.Property("SelectedRow", &C::SelectedRow);
  b.Property("SelectedCol", &C::SelectedCol);
  b.Method("GetCell", &C::GetCell, {"ACol", "ARow"});
  // A second script name for the same reader as GetCell.
  b.Method("GetCellValue", &C::GetCell, {"ACol", "ARow"});
  b.Method("SetCell", &C::SetCell, {"ACol", "ARow", "Value"});
  b.Method("GetHorzAlignments", &C::GetHorzAlignments, {"ACol", "ARow"});
  b.Method("SetHorzAlignments", &C::SetHorzAlignments, {"ACol", "ARow", "Value"});
  b.Method("GetVertAlignments", &C::GetVertAlignments, {"ACol", "ARow"});
  b.Method("SetVertAlignments", &C::SetVertAlignments, {"ACol", "ARow", "Value"});
  b.Method("GetFontSizes", &C::GetFontSizes, {"ACol", "ARow"});
  b.Method("SetFontSizes", &C::SetFontSizes, {"ACol", "ARow", "Value"});
  b.Method("GetFontStylesAt", &C::GetFontStylesAt, {"ACol", "ARow"});
  b.Method("SetFontStylesAt", &C::SetFontStylesAt, {"ACol", "ARow", "Value"});
  b.Method("GetFontNames", &C::GetFontNames, {"ACol", "ARow"});
  b.Method("SetFontNames", &C::SetFontNames, {"ACol", "ARow", "Value"});
  b.Method("GetCellColor", &C::GetCellColor, {"ACol", "ARow"});
  b.Method("SetCellColor", &C::SetCellColor, {"ACol", "ARow", "Value"});
  b.Method("GetCellFontColor", &C::GetCellFontColor, {"ACol", "ARow"});
  b.Method("SetCellFontColor", &C::SetCellFontColor, {"ACol", "ARow", "Value"});
  b.Method("GetColumnWidth", &C::GetColumnWidth, {"AIndex"});
  b.Method("SetColumnWidth", &C::SetColumnWidth, {"AIndex", "Value"});
  b.Method("GetRowHeights", &C::GetRowHeights, {"ARow"});
  b.Method("SetRowHeights", &C::SetRowHeights, {"ARow", "Value"});
  b.Method("GridBeginUpdate", &C::GridBeginUpdate);
  b.Method("GridEndUpdate", &C::GridEndUpdate);
  b.Method("GridClearSelection", &C::GridClearSelection);
  b.Method("AutoSizeColumns", &C::AutoSizeColumns, {"AAccurate", "APadding"});
  b.Method("ConnectDataSet", &C::ConnectDataSet, {"ADataSet"});
  b.Published();
  // Has no setter, so scripts can use the data source but not replace it.
  b.Property("DataSource", &C::DataSource);
  // Each colour property is one instance of a template per layout kind; its setter also repaints
  // the view, which the setters of the appearance object do not.
  b.Property("FixedLayoutFillColor", &C::LayoutFill<K::glFixed>, &C::SetLayoutFill<K::glFixed>);
  b.Property("FixedLayoutFontColor", &C::LayoutFont<K::glFixed>, &C::SetLayoutFont<K::glFixed>);
  b.Property("NormalLayoutFillColor", &C::LayoutFill<K::glNormal>, &C::SetLayoutFill<K::glNormal>);
  b.Property("NormalLayoutFontColor", &C::LayoutFont<K::glNormal>, &C::SetLayoutFont<K::glNormal>);
  b.Property("SelectedLayoutFillColor", &C::LayoutFill<K::glSelected>,
             &C::SetLayoutFill<K::glSelected>);
  b.Property("SelectedLayoutFontColor", &C::LayoutFont<K::glSelected>,
             &C::SetLayoutFont<K::glSelected>);
  b.Property("FocusedLayoutFillColor", &C::LayoutFill<K::glFocused>,
             &C::SetLayoutFill<K::glFocused>);
  b.Property("FocusedLayoutFontColor", &C::LayoutFont<K::glFocused>,
             &C::SetLayoutFont<K::glFocused>);
  b.Property("BandLayoutFillColor", &C::LayoutFill<K::glBand>, &C::SetLayoutFill<K::glBand>);
  b.Property("BandLayoutFontColor", &C::LayoutFont<K::glBand>, &C::SetLayoutFont<K::glBand>);
  b.Property("FixedRows", &C::FixedRows, &C::SetFixedRows);
  b.Property("FixedColumns", &C::FixedColumns, &C::SetFixedColumns);
  b.Property("DefaultRowHeight", &C::DefaultRowHeight, &C::SetDefaultRowHeight);
  b.Property("ColumnCount", &C::ColumnCount, &C::SetColumnCount);
  b.Property("RowCount", &C::RowCount, &C::SetRowCount);
  // Options and Appearance give out the view's own objects, so changes made through them act on
  // this grid directly.
  b.Property("Options", &C::Options);
  b.Property("Appearance", &C::Appearance);
  b.Property("Selection", &C::Selection, &C::SetSelection);
  b.Event("OnCellClick", &C::OnCellClick);
  b.Event("OnCellDblClick", &C::OnCellDblClick);
}

}  // namespace zt
