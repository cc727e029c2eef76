/*
 * Passes a dataset's events on to two handlers, filtered by the enabled flag. It registers itself
 * as observer when a dataset is set and withdraws when it is replaced or the source is destroyed.
 */
#include "platform/data/DataSource.h"

#include "platform/rtl/RttiBuilder.h"

namespace zt {

ZT_DEFINE_CLASS(TDataSource, TComponent)

TDataSource::TDataSource(TComponent* AOwner) : TComponent(AOwner) {}

TDataSource::~TDataSource() {
  // The dataset keeps a raw pointer to this observer, so it must be withdrawn here.
  SetDataSet(nullptr);
}

void TDataSource::SetDataSet(TDataSet* value) {
  if (value == FDataSet) return;
  if (FDataSet) FDataSet->RemoveObserver(this);
  FDataSet = value;
  if (FDataSet) FDataSet->AddObserver(this);
  if (FEnabled) {
    if (OnStateChange) OnStateChange(this);
    if (OnDataChange) OnDataChange(this);
  }
}

void TDataSource::SetEnabled(bool value) {
  if (value == FEnabled) return;
  FEnabled = value;
  // Fires when disabling as well, since State() then turns to dsInactive.
  if (OnStateChange) OnStateChange(this);
}

TDataSetState TDataSource::State() const {
  return FDataSet && FEnabled ? FDataSet->State() : TDataSetState::dsInactive;
}

void TDataSource::DataSetEvent(TDataSet*, TDataEvent event) {
  if (!FEnabled) return;
  // deDataSetChange triggers both handlers, state first; a scroll or record change triggers only
  // OnDataChange.
  if (event == TDataEvent::deUpdateState || event == TDataEvent::deDataSetChange) {
    if (OnStateChange) OnStateChange(this);
  }
  if (event != TDataEvent::deUpdateState && OnDataChange) OnDataChange(this);
}

void TDataSource::DataSetFreed(TDataSet* dataSet) {
  if (dataSet == FDataSet) FDataSet = nullptr;
}

ZT_RTTI_CLASS(TDataSource) {
  using C = TDataSource;
  b.Constructor<TComponent*>("Create", {"AOwner"});
  b.Published();
  b.Property("DataSet", &C::DataSet, &C::SetDataSet);
  b.Property("Enabled", &C::Enabled, &C::SetEnabled);
  b.Property("State", &C::State);
  b.Event("OnDataChange", &C::OnDataChange);
  b.Event("OnStateChange", &C::OnStateChange);
}

}  // namespace zt
