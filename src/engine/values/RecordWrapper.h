#pragma once

#include "platform/rtl/TObject.h"
#include "platform/rtl/TValue.h"

#include <QString>
#include <memory>
#include <unordered_set>
#include <vector>

namespace zt {

class TRttiRecordType;

// Base of the objects in which records travel through script values.
class TvxRecordWrapper : public TObject {
  ZT_CLASS(TvxRecordWrapper, TObject)
};

// A record as scripts hold it: the wrapper's own copy of the record, carried like any object
// (its address in an integer). Field reads and writes and method calls act on this copy.
class TGenericRecordWrapper : public TvxRecordWrapper {
  ZT_CLASS(TGenericRecordWrapper, TvxRecordWrapper)
 public:
  // Keeps a copy of `value`, which must hold a record.
  explicit TGenericRecordWrapper(TValue value);

  const TRttiRecordType* RecordType() const;
  const TValue& RecordValue() const { return FRecordValue; }
  TValue& RecordValue() { return FRecordValue; }
  // The record's data inside the wrapper.
  void* Rec() { return FRecordValue.MutableRecordData(); }
  QString RecordTypeName() const;
  // The typed value of the record's field of that name.
  TValue FieldByName(const QString& name) const { return FRecordValue.GetField(name); }

 private:
  TValue FRecordValue;
};

// The record wrappers a host component made for its scripts. Scripts free a wrapper with "Free";
// the rest are freed with the host component, and at the end of each run the ones that no script
// value can reach any more (see TvxCustomScripter::CollectRecordWrappers).
class TvxRecordWrapperPool {
 public:
  TvxRecordWrapperPool() = default;
  TvxRecordWrapperPool(const TvxRecordWrapperPool&) = delete;
  TvxRecordWrapperPool& operator=(const TvxRecordWrapperPool&) = delete;

  TGenericRecordWrapper* Adopt(std::unique_ptr<TGenericRecordWrapper> wrapper);
  // Frees a wrapper of this pool; false when it is not one.
  bool Free(TGenericRecordWrapper* wrapper);
  bool Contains(const TObject* object) const;
  int Count() const { return static_cast<int>(FItems.size()); }
  // Frees every wrapper not in `reachable`.
  void KeepOnly(const std::unordered_set<const TObject*>& reachable);
  void Clear() { FItems.clear(); }

 private:
  std::vector<std::unique_ptr<TGenericRecordWrapper>> FItems;
};

}  // namespace zt
