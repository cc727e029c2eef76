#pragma once

#include "platform/data/DataSet.h"
#include "platform/rtl/TComponent.h"

#include <vector>

namespace zt {

class TDataSource;
class TGrid;
class TLinkGridToDataSource;

// The list a form keeps of its bindings: links join it through their BindingsList.
class TBindingsList : public TComponent {
  ZT_CLASS(TBindingsList, TComponent)
 public:
  explicit TBindingsList(TComponent* AOwner = nullptr) : TComponent(AOwner) {}
  ~TBindingsList() override;

  int BindCompCount() const { return int(FLinks.size()); }
  // nil outside 0 .. BindCompCount - 1.
  TComponent* BindComps(int AIndex) const;

 private:
  friend class TLinkGridToDataSource;
  void AddLink(TLinkGridToDataSource* ALink);
  void RemoveLink(TLinkGridToDataSource* ALink);

  std::vector<TLinkGridToDataSource*> FLinks;
};

// A dataset as a source of bindings: it follows the dataset's changes and passes them to the
// links that show it. DataSource is a data source on the same dataset, for code that wants one.
class TBindSourceDB : public TComponent, private IDataSetObserver {
  ZT_CLASS(TBindSourceDB, TComponent)
 public:
  explicit TBindSourceDB(TComponent* AOwner = nullptr);
  ~TBindSourceDB() override;

  TDataSet* DataSet() const { return FDataSet; }
  void SetDataSet(TDataSet* ADataSet);
  TDataSource* DataSource() const { return FDataSource; }

 private:
  friend class TLinkGridToDataSource;
  void DataSetEvent(TDataSet* ADataSet, TDataEvent AEvent) override;
  void DataSetFreed(TDataSet* ADataSet) override;
  void AddLink(TLinkGridToDataSource* ALink);
  void RemoveLink(TLinkGridToDataSource* ALink);
  void NotifyLinks(TDataEvent AEvent);

  TDataSet* FDataSet = nullptr;
  TDataSource* FDataSource;  // owned as a component
  std::vector<TLinkGridToDataSource*> FLinks;
};

// Shows a bind source's dataset in a grid while active: one column per field (headed by the
// field's display label), one row per record, filled again whenever the dataset's content
// changes; moving in the dataset selects the record's row. The dataset's current record is kept.
class TLinkGridToDataSource : public TComponent {
  ZT_CLASS(TLinkGridToDataSource, TComponent)
 public:
  explicit TLinkGridToDataSource(TComponent* AOwner = nullptr) : TComponent(AOwner) {
    WantNotifications();
  }
  ~TLinkGridToDataSource() override;

  TBindSourceDB* DataSource() const { return FSource; }
  void SetDataSource(TBindSourceDB* ASource);
  // Any component may be assigned; only a grid is filled.
  TComponent* GridControl() const { return FGridComponent; }
  void SetGridControl(TComponent* AGrid);
  bool Active() const { return FActive; }
  void SetActive(bool AValue);
  TBindingsList* BindingsList() const { return FBindingsList; }
  void SetBindingsList(TBindingsList* AList);

  // Fills the grid from the dataset now (an inactive link or a closed dataset empties it).
  void FillGrid();

  void Notification(TComponent* AComponent, TOperation Operation) override;

 private:
  friend class TBindSourceDB;
  friend class TBindingsList;
  void SourceEvent(TDataEvent AEvent);
  void SelectCurrentRow();
  TGrid* Grid() const;

  TBindSourceDB* FSource = nullptr;
  TComponent* FGridComponent = nullptr;
  TBindingsList* FBindingsList = nullptr;
  bool FActive = true;
  bool FFilling = false;
};

}  // namespace zt
