/*
 * Wraps records in objects that scripts can hold by address, and keeps the pool that owns those
 * objects. Adopt takes ownership and hands back a plain pointer, which stays valid until Free,
 * KeepOnly or Clear drops the wrapper or the pool is destroyed.
 */
#include "engine/values/RecordWrapper.h"

#include "platform/rtl/Rtti.h"

#include <algorithm>

namespace zt {

ZT_DEFINE_CLASS(TvxRecordWrapper, TObject)
ZT_DEFINE_CLASS(TGenericRecordWrapper, TvxRecordWrapper)

TGenericRecordWrapper::TGenericRecordWrapper(TValue value) : FRecordValue(std::move(value)) {}

// Null when the value carries no type information; RecordTypeName is empty then.
const TRttiRecordType* TGenericRecordWrapper::RecordType() const {
  return FRecordValue.TypeInfo() ? FRecordValue.TypeInfo()->AsRecord() : nullptr;
}

QString TGenericRecordWrapper::RecordTypeName() const {
  return FRecordValue.TypeInfo() ? FRecordValue.TypeInfo()->Name() : QString();
}

TGenericRecordWrapper* TvxRecordWrapperPool::Adopt(std::unique_ptr<TGenericRecordWrapper> wrapper) {
  FItems.push_back(std::move(wrapper));
  return FItems.back().get();
}

// The pointer is compared and not dereferenced, so an address the pool does not hold just gives
// false.
bool TvxRecordWrapperPool::Free(TGenericRecordWrapper* wrapper) {
  auto it = std::find_if(FItems.begin(), FItems.end(), [&](auto& w) { return w.get() == wrapper; });
  if (it == FItems.end()) return false;
  FItems.erase(it);
  return true;
}

bool TvxRecordWrapperPool::Contains(const TObject* object) const {
  return std::any_of(FItems.begin(), FItems.end(), [&](auto& w) { return w.get() == object; });
}

void TvxRecordWrapperPool::KeepOnly(const std::unordered_set<const TObject*>& reachable) {
  std::erase_if(FItems, [&](auto& w) { return !reachable.count(w.get()); });
}

}  // namespace zt
