/*
 * Wraps one typed value for scripts, which store it with SetVariant and read it back through the
 * conversion methods.
 */
#include "services/LegacyValue.h"

#include "platform/rtl/RttiBuilder.h"

namespace zt {

ZT_DEFINE_CLASS(TztValue, TObject)

QString TztValue::ToString() const {
  return FSourceValue.ToString();
}

TObject* TztValue::AsObject() const {
  // An empty value is answered here, without asking TValue to convert it.
  return FSourceValue.IsEmpty() ? nullptr : FSourceValue.AsObject();
}

Variant TztValue::AsVariant() const {
  return FSourceValue.IsEmpty() ? Variant::Null() : FSourceValue.AsVariant();
}

ZT_RTTI_CLASS(TztValue) {
  using C = TztValue;
  b.Constructor<>("Create");
  b.Method("ToString", &C::ToString);
  // Runs the same conversion as AsInteger, not a separate one.
  b.Method("ToInteger", &C::ToInteger);
  b.Method("AsInteger", &C::AsInteger);
  b.Method("AsInt64", &C::AsInt64);
  b.Method("AsString", &C::AsString);
  b.Method("AsBoolean", &C::AsBoolean);
  b.Method("AsObject", &C::AsObject);
  b.Method("SetVariant", &C::SetVariant, {"AValue"});
  b.Method("AsVariant", &C::AsVariant);
}

}  // namespace zt
