/*
 * Keeps a grid filled with the records of a dataset. TBindSourceDB observes the dataset and hands
 * its events to the links registered with it; TLinkGridToDataSource answers by moving the grid's
 * selection or by filling the grid again. TBindingsList only keeps a list of links. The lists hold
 * plain pointers in both directions, so whichever side goes first has to clear the other side's
 * pointer. Filling moves the dataset's cursor and so raises events itself, which FFilling holds
 * back.
 */
#include "components/GridDataBinding.h"

#include "platform/data/DataSource.h"
#include "platform/data/Field.h"
#include "platform/rtl/RttiBuilder.h"
#include "platform/ui/Grid.h"

#include <algorithm>

namespace zt {

ZT_DEFINE_CLASS(TBindingsList, TComponent)
ZT_DEFINE_CLASS(TBindSourceDB, TComponent)
ZT_DEFINE_CLASS(TLinkGridToDataSource, TComponent)

namespace {
template <class T>
void EraseLink(std::vector<T*>& links, T* link) {
  links.erase(std::remove(links.begin(), links.end(), link), links.end());
}
}  // namespace

TBindingsList::~TBindingsList() {
  // Clearing the pointer keeps the link's destructor from calling RemoveLink on a list that is
  // gone.
  for (TLinkGridToDataSource* link : std::vector(FLinks)) link->FBindingsList = nullptr;
}

TComponent* TBindingsList::BindComps(int AIndex) const {
  return AIndex >= 0 && AIndex < BindCompCount() ? FLinks[std::size_t(AIndex)] : nullptr;
}

void TBindingsList::AddLink(TLinkGridToDataSource* ALink) {
  if (std::find(FLinks.begin(), FLinks.end(), ALink) == FLinks.end()) FLinks.push_back(ALink);
}

void TBindingsList::RemoveLink(TLinkGridToDataSource* ALink) {
  EraseLink(FLinks, ALink);
}

TBindSourceDB::TBindSourceDB(TComponent* AOwner)
    : TComponent(AOwner), FDataSource(new TDataSource(this)) {}

TBindSourceDB::~TBindSourceDB() {
  for (TLinkGridToDataSource* link : std::vector(FLinks)) link->FSource = nullptr;
  FLinks.clear();
  if (FDataSet) FDataSet->RemoveObserver(this);
}

void TBindSourceDB::SetDataSet(TDataSet* ADataSet) {
  if (ADataSet == FDataSet) return;
  if (FDataSet) FDataSet->RemoveObserver(this);
  FDataSet = ADataSet;
  if (FDataSet) FDataSet->AddObserver(this);
  FDataSource->SetDataSet(FDataSet);
  // The links are told last because they read the dataset back through DataSet(), which must
  // already give the new one.
  NotifyLinks(TDataEvent::deDataSetChange);
}

void TBindSourceDB::DataSetEvent(TDataSet*, TDataEvent AEvent) {
  NotifyLinks(AEvent);
}

void TBindSourceDB::DataSetFreed(TDataSet* ADataSet) {
  if (ADataSet != FDataSet) return;
  // The pointer is cleared before the links are told, so FillGrid finds no dataset and empties the
  // grid instead of reading one that is being freed.
  FDataSet = nullptr;
  NotifyLinks(TDataEvent::deDataSetChange);
}

void TBindSourceDB::AddLink(TLinkGridToDataSource* ALink) {
  if (std::find(FLinks.begin(), FLinks.end(), ALink) == FLinks.end()) FLinks.push_back(ALink);
}

void TBindSourceDB::RemoveLink(TLinkGridToDataSource* ALink) {
  EraseLink(FLinks, ALink);
}

void TBindSourceDB::NotifyLinks(TDataEvent AEvent) {
  // Handling an event may add or remove links, so the loop runs over a copy. The search in the
  // live list compares pointers only, and a link that has left since the copy was made is not
  // called.
  for (TLinkGridToDataSource* link : std::vector(FLinks))
    if (std::find(FLinks.begin(), FLinks.end(), link) != FLinks.end()) link->SourceEvent(AEvent);
}

TLinkGridToDataSource::~TLinkGridToDataSource() {
  if (FSource) FSource->RemoveLink(this);
  if (FBindingsList) FBindingsList->RemoveLink(this);
}

void TLinkGridToDataSource::SetDataSource(TBindSourceDB* ASource) {
  if (ASource == FSource) return;
  if (FSource) {
    FSource->RemoveLink(this);
    RemoveFreeNotification(FSource);
  }
  FSource = ASource;
  if (FSource) {
    FSource->AddLink(this);
    FreeNotification(FSource);
  }
  // Runs for a null source too: the grid then loses its rows instead of showing those of the old
  // source.
  FillGrid();
}

void TLinkGridToDataSource::SetGridControl(TComponent* AGrid) {
  if (AGrid == FGridComponent) return;
  if (FGridComponent) RemoveFreeNotification(FGridComponent);
  FGridComponent = AGrid;
  if (FGridComponent) FreeNotification(FGridComponent);
  FillGrid();
}

void TLinkGridToDataSource::SetActive(bool AValue) {
  if (AValue == FActive) return;
  FActive = AValue;
  FillGrid();
}

void TLinkGridToDataSource::SetBindingsList(TBindingsList* AList) {
  if (AList == FBindingsList) return;
  if (FBindingsList) {
    FBindingsList->RemoveLink(this);
    RemoveFreeNotification(FBindingsList);
  }
  FBindingsList = AList;
  if (FBindingsList) {
    FBindingsList->AddLink(this);
    FreeNotification(FBindingsList);
  }
}

void TLinkGridToDataSource::Notification(TComponent* AComponent, TOperation Operation) {
  if (Operation == opRemove) {
    // The component is already being removed, so its pointer is just dropped: no RemoveLink call
    // and no new fill. One component may match more than one field, hence no else.
    if (AComponent == FGridComponent) FGridComponent = nullptr;
    if (AComponent == FSource) FSource = nullptr;
    if (AComponent == FBindingsList) FBindingsList = nullptr;
  }
  TComponent::Notification(AComponent, Operation);
}

TGrid* TLinkGridToDataSource::Grid() const {
  return ObjectAs<TGrid>(FGridComponent);
}

void TLinkGridToDataSource::SourceEvent(TDataEvent AEvent) {
  if (FFilling) return;
  // A scroll changes no cell, so moving the selection is enough. State changes are ignored, and
  // the remaining events lead to a full fill.
  if (AEvent == TDataEvent::deDataSetScroll)
    SelectCurrentRow();
  else if (AEvent != TDataEvent::deUpdateState)
    FillGrid();
}

void TLinkGridToDataSource::SelectCurrentRow() {
  TGrid* grid = Grid();
  TDataSet* dataSet = FSource ? FSource->DataSet() : nullptr;
  if (!FActive || !grid || !dataSet || !dataSet->Active() || dataSet->IsEmpty()) return;
  // Record numbers start at 1 and grid rows at 0, so RecNo 3 selects row 2. The selected column is
  // kept; a negative one, meaning no selection, becomes 0.
  grid->SelectCell(std::max(grid->Col(), 0), dataSet->RecNo() - 1);
}

// Copies the whole dataset as text: headers first, then the row count, then the cells while
// walking from the first record to the last. Without a grid, or when called from within a fill, it
// does nothing.
void TLinkGridToDataSource::FillGrid() {
  TGrid* grid = Grid();
  if (!grid || FFilling) return;
  TDataSet* dataSet = FSource ? FSource->DataSet() : nullptr;
  if (!FActive || !dataSet || !dataSet->Active()) {
    // Only the rows go; columns and headers stay until the next fill.
    grid->SetRowCount(0);
    return;
  }
  // Walking the records would move away from a record being edited or inserted; the grid is
  // filled when it is posted or cancelled.
  if (dataSet->State() != TDataSetState::dsBrowse) return;
  // Walking the records raises the dataset's events, and enabling its controls again reports a
  // change: both come back here and must not fill again.
  FFilling = true;
  const int fields = dataSet->FieldCount();
  // The walk below ends behind the last record, so the position is noted here and set again before
  // the controls are enabled.
  const int saved = dataSet->RecNo();
  dataSet->DisableControls();
  try {
    grid->BeginUpdate();
    grid->SetColumnCount(fields);
    for (int i = 0; i < fields; ++i)
      grid->Columns(i)->SetHeader(dataSet->Fields(i)->DisplayLabel());
    grid->SetRowCount(dataSet->RecordCount());
    int row = 0;
    for (dataSet->First(); !dataSet->Eof(); dataSet->Next(), ++row)
      for (int i = 0; i < fields; ++i) grid->SetCells(i, row, dataSet->Fields(i)->AsString());
    dataSet->SetRecNo(saved);
    grid->EndUpdate();
  } catch (...) {
    grid->EndUpdate();
    dataSet->EnableControls();
    FFilling = false;
    throw;
  }
  // Must come before FFilling is cleared: the change reported here would otherwise start another
  // fill, which would end in the same report.
  dataSet->EnableControls();
  FFilling = false;
  // Scroll events were ignored during the fill, so the selection is brought into line with the
  // current record here.
  SelectCurrentRow();
}

ZT_RTTI_CLASS(TBindingsList) {
  using C = TBindingsList;
  b.Constructor<TComponent*>("Create", {"AOwner"});
  b.Public();
  b.Property("BindCompCount", &C::BindCompCount);
  b.IndexedProperty("BindComps", &C::BindComps, nullptr, false, {"Index"});
}

ZT_RTTI_CLASS(TBindSourceDB) {
  using C = TBindSourceDB;
  b.Constructor<TComponent*>("Create", {"AOwner"});
  b.Public();
  b.Property("DataSource", &C::DataSource);
  b.Published();
  b.Property("DataSet", &C::DataSet, &C::SetDataSet);
}

ZT_RTTI_CLASS(TLinkGridToDataSource) {
  using C = TLinkGridToDataSource;
  b.Constructor<TComponent*>("Create", {"AOwner"});
  b.Method("FillGrid", &C::FillGrid);
  b.Published();
  b.Property("DataSource", &C::DataSource, &C::SetDataSource);
  b.Property("GridControl", &C::GridControl, &C::SetGridControl);
  // The declared default has to agree with the initial value of FActive; change both together.
  b.Property("Active", &C::Active, &C::SetActive).Default(true);
  b.Property("BindingsList", &C::BindingsList, &C::SetBindingsList);
}

}  // namespace zt
