/*
 * Describes record types through their operations table, which also supplies the size passed to
 * the base.
 */
#include "platform/rtl/Rtti.h"

namespace zt {

TRttiRecordType::TRttiRecordType(QString name, TRecordOps ops)
    : TRttiStructuredType(TTypeKind::tkRecord, std::move(name), static_cast<int>(ops.Size)),
      FOps(ops) {}

TValue TRttiRecordType::CreateValue() const {
  return TValue::FromRecord(this, nullptr);
}

}  // namespace zt
