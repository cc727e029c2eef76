#pragma once

#include "platform/data/DataSet.h"
#include "platform/rtl/NotifyEvent.h"
#include "platform/rtl/TComponent.h"

namespace zt {

// Connects a dataset to the controls that show it: grids and bindings watch the data source,
// which relays the dataset's changes (OnDataChange, OnStateChange) while it is enabled. The
// dataset is not owned; when it is freed the source lets go of it.
class TDataSource : public TComponent, private IDataSetObserver {
  ZT_CLASS(TDataSource, TComponent)
 public:
  explicit TDataSource(TComponent* AOwner = nullptr);
  ~TDataSource() override;

  TDataSet* DataSet() const { return FDataSet; }
  void SetDataSet(TDataSet* value);
  bool Enabled() const { return FEnabled; }
  void SetEnabled(bool value);
  // The dataset's state, dsInactive without a dataset or while disabled.
  TDataSetState State() const;

  TNotifyEvent OnDataChange;
  TNotifyEvent OnStateChange;

 private:
  void DataSetEvent(TDataSet* dataSet, TDataEvent event) override;
  void DataSetFreed(TDataSet* dataSet) override;

  TDataSet* FDataSet = nullptr;
  bool FEnabled = true;
};

}  // namespace zt
