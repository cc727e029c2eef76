/*
 * Keeps the values for a query's named parameters. Update builds the list from the names in the
 * SQL text, callers then set values, and BoundValue is the strict read for running the statement:
 * it refuses a parameter without a value, where the typed getters give an empty or zero result.
 * The list owns its parameters and hands out plain pointers to them.
 */
#include "platform/data/Params.h"

#include "platform/data/FieldType.h"
#include "platform/rtl/RttiBuilder.h"

#include <algorithm>

namespace zt {

ZT_DEFINE_CLASS(TParam, TPersistent)
ZT_DEFINE_CLASS(TParams, TPersistent)

QString TParam::AsString() const {
  // IsNull covers unbound as well as NULL, so the conversion runs only on a real value.
  return IsNull() ? QString() : VarToStr(FValue);
}

std::int32_t TParam::AsInteger() const {
  return IsNull() ? 0 : FValue.AsInteger();
}

double TParam::AsFloat() const {
  return IsNull() ? 0.0 : FValue.AsDouble();
}

TDateTime TParam::AsDateTime() const {
  return IsNull() ? 0.0 : FValue.AsDate();
}

TParams::TParams() = default;
TParams::~TParams() = default;

TParam* TParams::Items(int index) const {
  if (index < 0 || index >= Count())
    throw EDatabaseError(QStringLiteral("List index out of bounds (%1)").arg(index));
  return FItems[static_cast<std::size_t>(index)].get();
}

TParam* TParams::FindParam(const QString& name) const {
  for (const auto& param : FItems)
    if (param->Name().compare(name, Qt::CaseInsensitive) == 0) return param.get();
  return nullptr;
}

TParam* TParams::ParamByName(const QString& name) const {
  if (TParam* param = FindParam(name)) return param;
  throw EDatabaseError(QStringLiteral("Parameter '%1' not found").arg(name));
}

// The reference points into the parameter, so it is good only until that parameter is set again or
// dropped by Update.
const Variant& TParams::BoundValue(const QString& name) const {
  const TParam* param = FindParam(name);
  // An unbound parameter would run as NULL and store nothing without a word.
  if (!param || !param->IsBound())
    throw EDatabaseError(QStringLiteral("Parameter '%1' has no value").arg(name));
  return param->Value();
}

// With A and B in the list, the names b, C, B give the old B object, then a new unbound C; the
// second B is skipped and A is dropped. A kept parameter also keeps the spelling of its old name.
void TParams::Update(const QStringList& names) {
  std::vector<std::unique_ptr<TParam>> items;
  for (const QString& name : names) {
    const bool seen = std::any_of(items.begin(), items.end(), [&](const auto& param) {
      return param->Name().compare(name, Qt::CaseInsensitive) == 0;
    });
    if (seen) continue;
    auto kept = std::find_if(FItems.begin(), FItems.end(), [&](const auto& param) {
      // Parameters already moved to the new list leave null pointers behind, which the search must
      // step over.
      return param && param->Name().compare(name, Qt::CaseInsensitive) == 0;
    });
    items.push_back(kept != FItems.end() ? std::move(*kept) : std::make_unique<TParam>(name));
  }
  // Parameters that were not carried over are deleted here, so pointers to them end with this
  // line.
  FItems = std::move(items);
}

ZT_RTTI_CLASS(TParam) {
  using C = TParam;
  b.Method("Clear", &C::Clear);
  b.Published();
  b.Property("Name", &C::Name);
  b.Property("Value", &C::Value, &C::SetValue);
  b.Property("IsNull", &C::IsNull);
  b.Property("AsString", &C::AsString, &C::SetAsString);
  b.Property("AsInteger", &C::AsInteger, &C::SetAsInteger);
  b.Property("AsFloat", &C::AsFloat, &C::SetAsFloat);
  b.Property("AsDateTime", &C::AsDateTime, &C::SetAsDateTime).AsDateTime();
}

ZT_RTTI_CLASS(TParams) {
  using C = TParams;
  b.Method("FindParam", &C::FindParam, {"Value"});
  b.Method("ParamByName", &C::ParamByName, {"Value"});
  b.Public();
  b.IndexedProperty("Items", &C::Items, nullptr, true, {"Index"});
  b.Published();
  b.Property("Count", &C::Count);
}

}  // namespace zt
