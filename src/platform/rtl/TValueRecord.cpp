/*
 * Registers TValue's factory, kind tests, casts and text form under the names by which scripts
 * call them.
 */
#include "platform/rtl/TValueRecord.h"

#include "platform/rtl/RttiBuilder.h"

namespace zt {

namespace {

// A Null Variant is held as a Variant, so IsEmpty then gives false; an Empty one gives true.
TValue ValueFromVariant(const Variant& AValue) {
  return TValue::FromVariant(AValue);
}

}  // namespace

ZT_RTTI_RECORD(TValue) {
  b.Method("FromVariant", &ValueFromVariant, {"Value"});
  b.Method("IsEmpty", &TValue::IsEmpty);
  b.Method("IsObject", &TValue::IsObject);
  b.Method("IsOrdinal", &TValue::IsOrdinal);
  b.Method("AsInteger", &TValue::AsInteger);
  b.Method("AsInt64", &TValue::AsInt64);
  b.Method("AsExtended", &TValue::AsExtended);
  b.Method("AsString", &TValue::AsString);
  b.Method("AsBoolean", &TValue::AsBoolean);
  b.Method("AsObject", &TValue::AsObject);
  b.Method("AsVariant", &TValue::AsVariant);
  b.Method("ToString", &TValue::ToString);
}

}  // namespace zt
