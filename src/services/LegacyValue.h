#pragma once

#include "platform/rtl/TObject.h"
#include "platform/rtl/TValue.h"
#include "platform/rtl/Variant.h"

namespace zt {

// Holds one typed value for scripts; conversions follow the typed-value rules, and a value of an
// unsuitable kind raises the invalid-cast error.
class TztValue : public TObject {
  ZT_CLASS(TztValue, TObject)
 public:
  TztValue() = default;

  QString ToString() const;
  std::int32_t ToInteger() const { return FSourceValue.AsInteger(); }
  std::int32_t AsInteger() const { return FSourceValue.AsInteger(); }
  std::int64_t AsInt64() const { return FSourceValue.AsInt64(); }
  QString AsString() const { return FSourceValue.AsString(); }
  bool AsBoolean() const { return FSourceValue.AsBoolean(); }
  // None when the value is empty.
  TObject* AsObject() const;
  void SetVariant(const Variant& AValue) { FSourceValue = TValue::FromVariant(AValue); }
  // Null when the value is empty.
  Variant AsVariant() const;

  const TValue& SourceValue() const { return FSourceValue; }
  void SetSourceValue(const TValue& AValue) { FSourceValue = AValue; }

 private:
  TValue FSourceValue;
};

}  // namespace zt
