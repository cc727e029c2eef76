#include "platform/rtl/JsonValue.h"

#include "platform/rtl/FloatFormat.h"
#include "platform/rtl/JsonReader.h"
#include "platform/rtl/JsonWriter.h"

#include <cmath>
#include <limits>

namespace zt {

ZT_DEFINE_CLASS(EJSONException, Exception)
ZT_DEFINE_CLASS(TJSONValue, TObject)
ZT_DEFINE_CLASS(TJSONString, TJSONValue)
ZT_DEFINE_CLASS(TJSONNumber, TJSONValue)
ZT_DEFINE_CLASS(TJSONBool, TJSONValue)
ZT_DEFINE_CLASS(TJSONNull, TJSONValue)
ZT_DEFINE_CLASS(TJSONPair, TObject)
ZT_DEFINE_CLASS(TJSONObject, TJSONValue)
ZT_DEFINE_CLASS(TJSONArray, TJSONValue)

TJSONValue::~TJSONValue() = default;

QString TJSONValue::ToString() const {
  return WriteJson(*this, TJsonTextForm::Compact);
}

QString TJSONValue::ToJSON() const {
  return WriteJson(*this, TJsonTextForm::AsciiEscaped);
}

std::unique_ptr<TJSONValue> TJSONValue::ParseJSONValue(const QString& text) {
  return ParseJson(text);
}

std::unique_ptr<TJSONValue> TJSONString::Clone() const {
  return std::make_unique<TJSONString>(FValue);
}

TJSONNumber::TJSONNumber(std::int64_t value) : FText(QString::number(value)) {}

TJSONNumber::TJSONNumber(double value) {
  // The text form must stay valid JSON whatever the user's decimal separator is.
  TFormatSettings invariant;
  FText = std::isfinite(value) ? FloatToStr(value, invariant) : QStringLiteral("0");
}

std::unique_ptr<TJSONNumber> TJSONNumber::FromText(QString text) {
  auto number = std::make_unique<TJSONNumber>();
  number->FText = std::move(text);
  return number;
}

std::unique_ptr<TJSONValue> TJSONNumber::Clone() const {
  return FromText(FText);
}

double TJSONNumber::AsDouble() const {
  return FText.toDouble();
}

bool TJSONNumber::IsInteger() const {
  bool ok = false;
  FText.toLongLong(&ok);
  return ok;
}

std::int64_t TJSONNumber::AsInt64() const {
  bool ok = false;
  const qlonglong whole = FText.toLongLong(&ok);
  if (ok) return whole;
  const double value = AsDouble();
  if (std::isnan(value)) return 0;
  if (value >= 9.2233720368547758e18) return std::numeric_limits<std::int64_t>::max();
  if (value <= -9.2233720368547758e18) return std::numeric_limits<std::int64_t>::min();
  return static_cast<std::int64_t>(value);
}

QString TJSONBool::Value() const {
  return FValue ? QStringLiteral("true") : QStringLiteral("false");
}

std::unique_ptr<TJSONValue> TJSONBool::Clone() const {
  return std::make_unique<TJSONBool>(FValue);
}

std::unique_ptr<TJSONValue> TJSONNull::Clone() const {
  return std::make_unique<TJSONNull>();
}

TJSONPair::TJSONPair(QString name, std::unique_ptr<TJSONValue> value)
    : FName(std::move(name)), FValue(value ? std::move(value) : std::make_unique<TJSONNull>()) {}

TJSONPair::~TJSONPair() = default;

void TJSONPair::SetJsonValue(std::unique_ptr<TJSONValue> value) {
  FValue = value ? std::move(value) : std::make_unique<TJSONNull>();
}

std::unique_ptr<TJSONPair> TJSONPair::Clone() const {
  return std::make_unique<TJSONPair>(FName, FValue->Clone());
}

TJSONObject::TJSONObject() = default;
TJSONObject::~TJSONObject() = default;

TJSONPair* TJSONObject::Pairs(int index) const {
  if (index < 0 || index >= Count()) return nullptr;
  return FPairs[static_cast<std::size_t>(index)].get();
}

TJSONPair* TJSONObject::Get(const QString& name) const {
  for (const auto& pair : FPairs)
    if (pair->Name() == name) return pair.get();
  return nullptr;
}

TJSONValue* TJSONObject::GetValue(const QString& name) const {
  TJSONPair* pair = Get(name);
  return pair ? pair->JsonValue() : nullptr;
}

TJSONObject* TJSONObject::AddPair(QString name, std::unique_ptr<TJSONValue> value) {
  FPairs.push_back(std::make_unique<TJSONPair>(std::move(name), std::move(value)));
  return this;
}

TJSONObject* TJSONObject::AddPair(std::unique_ptr<TJSONPair> pair) {
  if (pair) FPairs.push_back(std::move(pair));
  return this;
}

TJSONObject* TJSONObject::AddPair(QString name, const QString& value) {
  return AddPair(std::move(name), std::make_unique<TJSONString>(value));
}

std::unique_ptr<TJSONPair> TJSONObject::RemovePair(const QString& name) {
  for (auto it = FPairs.begin(); it != FPairs.end(); ++it) {
    if ((*it)->Name() != name) continue;
    std::unique_ptr<TJSONPair> removed = std::move(*it);
    FPairs.erase(it);
    return removed;
  }
  return nullptr;
}

std::unique_ptr<TJSONValue> TJSONObject::Clone() const {
  auto copy = std::make_unique<TJSONObject>();
  for (const auto& pair : FPairs) copy->AddPair(pair->Clone());
  return copy;
}

TJSONArray::TJSONArray() = default;
TJSONArray::~TJSONArray() = default;

TJSONValue* TJSONArray::Items(int index) const {
  if (index < 0 || index >= Count()) return nullptr;
  return FItems[static_cast<std::size_t>(index)].get();
}

TJSONArray* TJSONArray::Add(std::unique_ptr<TJSONValue> value) {
  FItems.push_back(value ? std::move(value) : std::make_unique<TJSONNull>());
  return this;
}

TJSONArray* TJSONArray::Add(const QString& value) {
  return Add(std::make_unique<TJSONString>(value));
}

std::unique_ptr<TJSONValue> TJSONArray::Remove(int index) {
  if (index < 0 || index >= Count()) return nullptr;
  auto it = FItems.begin() + index;
  std::unique_ptr<TJSONValue> removed = std::move(*it);
  FItems.erase(it);
  return removed;
}

std::unique_ptr<TJSONValue> TJSONArray::Clone() const {
  auto copy = std::make_unique<TJSONArray>();
  for (const auto& item : FItems) copy->Add(item->Clone());
  return copy;
}

}  // namespace zt
