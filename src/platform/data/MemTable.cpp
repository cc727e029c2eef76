/*
 * Reopening gives an empty table with the same columns, since closing drops the records; only
 * ClearFields removes the column definitions.
 */
#include "platform/data/MemTable.h"

#include "platform/rtl/RttiBuilder.h"

namespace zt {

ZT_DEFINE_CLASS(TMemTable, TDataSet)

void TMemTable::CreateDataSet() {
  Close();
  Open();
}

void TMemTable::ClearFields() {
  Close();
  FieldDefs().Clear();
}

ZT_RTTI_CLASS(TMemTable) {
  b.Constructor<TComponent*>("Create", {"AOwner"});
  b.Method("CreateDataSet", &TMemTable::CreateDataSet);
}

}  // namespace zt
