#pragma once

#include "platform/data/DataSet.h"

namespace zt {

// A table that lives only in memory: declare its columns in FieldDefs, then CreateDataSet opens
// it empty and code appends the records. Closing drops the records.
class TMemTable : public TDataSet {
  ZT_CLASS(TMemTable, TDataSet)
 public:
  explicit TMemTable(TComponent* AOwner = nullptr) : TDataSet(AOwner) {}

  // Opens the table with the declared columns and no records (closing it first when open).
  void CreateDataSet();
  // Closes the table and forgets its columns.
  void ClearFields();
};

}  // namespace zt
