/*
 * Holds the JSON tree itself: how values, pairs, objects and arrays own each other, how numbers
 * move between text and machine types, and what scripts see of it. Containers own children through
 * unique_ptr, and each child keeps a raw pointer back to its holder, which every insert sets and
 * every removal clears. Scripts pass plain pointers instead, so their calls go through the Adopt
 * and Release forms, where TakeOver uses those back pointers to refuse a value that is already
 * held or would form a cycle. Text parsing and writing are left to the reader and writer.
 */
#include "platform/rtl/JsonValue.h"

#include "platform/rtl/FloatFormat.h"
#include "platform/rtl/JsonReader.h"
#include "platform/rtl/JsonWriter.h"

#include "platform/rtl/RttiBuilder.h"

#include <cmath>
#include <limits>

namespace zt {

namespace {

// One step up the tree: an object member leads to its pair, the pair to its object, an array
// element to its array. A null result ends the walk in TakeOver.
TObject* OwnerOf(TObject* node) {
  if (auto* value = ObjectAs<TJSONValue>(node)) return value->Owner();
  if (auto* pair = ObjectAs<TJSONPair>(node)) return pair->Owner();
  return nullptr;
}

// A value taken over from a script must be free, and must not hold the container it goes into:
// a value held twice is freed twice, and a cycle never ends when written or freed.
std::unique_ptr<TJSONValue> TakeOver(TJSONValue* value, TObject* container) {
  if (!value) return std::make_unique<TJSONNull>();
  // Both refusals come before the unique_ptr is made, so when this raises, the value has not been
  // taken over or freed.
  if (value->Owner()) throw EJSONException(QStringLiteral("JSON value already belongs to another"));
  // The walk starts at the container itself and goes up to the root, so adding an array to itself
  // and adding a root to one of its descendants are both caught.
  for (TObject* node = container; node; node = OwnerOf(node))
    if (node == value) throw EJSONException(QStringLiteral("JSON value cannot contain itself"));
  return std::unique_ptr<TJSONValue>(value);
}

}  // namespace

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
  // The reader's error reason is dropped here; call ParseJson directly to get it.
  return ParseJson(text);
}

std::unique_ptr<TJSONValue> TJSONString::Clone() const {
  return std::make_unique<TJSONString>(FValue);
}

TJSONNumber::TJSONNumber(std::int64_t value) : FText(QString::number(value)) {}

TJSONNumber::TJSONNumber(double value) {
  // The text form must stay valid JSON whatever the user's decimal separator is.
  TFormatSettings invariant;
  // JSON has no notation for NaN or infinity, so these become 0.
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
  // Fails for "1.0" and "1e3" as well as for 9223372036854775808, which is one above the largest
  // signed 64-bit value.
  FText.toLongLong(&ok);
  return ok;
}

std::int64_t TJSONNumber::AsInt64() const {
  bool ok = false;
  // Tried first because a double holds integers exactly only up to 2^53: 9007199254740993 would
  // come back as 9007199254740992. Only other forms take the way through double, so "2.9" gives 2
  // and "1e3" gives 1000.
  const qlonglong whole = FText.toLongLong(&ok);
  if (ok) return whole;
  const double value = AsDouble();
  if (std::isnan(value)) return 0;
  // The bound is 2^63 as a double. Casting a value outside the 64-bit range is undefined, so
  // "1e30" must be caught before the cast below.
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

// A null value is replaced by a TJSONNull, so JsonValue() of a new pair is not null and the writer
// and Clone can use it unchecked.
TJSONPair::TJSONPair(QString name, std::unique_ptr<TJSONValue> value)
    : FName(std::move(name)), FValue(value ? std::move(value) : std::make_unique<TJSONNull>()) {
  FValue->FOwner = this;
}

TJSONPair::~TJSONPair() = default;

void TJSONPair::SetJsonValue(std::unique_ptr<TJSONValue> value) {
  // The previous value is freed here, so pointers obtained earlier from JsonValue() no longer
  // hold.
  FValue = value ? std::move(value) : std::make_unique<TJSONNull>();
  FValue->FOwner = this;
}

TJSONPair* TJSONPair::CreateAdopting(const QString& name, TJSONValue* value) {
  // No container is passed because a pair just being made has no holder, so no cycle can arise.
  // The caller receives ownership of the new pair.
  return new TJSONPair(name, TakeOver(value, nullptr));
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
  // A linear search in insertion order; with repeated names the later pairs can be reached only by
  // index.
  for (const auto& pair : FPairs)
    if (pair->Name() == name) return pair.get();
  return nullptr;
}

TJSONValue* TJSONObject::GetValue(const QString& name) const {
  TJSONPair* pair = Get(name);
  // nullptr means the name is missing. A name whose value is JSON null gives a TJSONNull object
  // instead, so test that case with IsNull().
  return pair ? pair->JsonValue() : nullptr;
}

TJSONObject* TJSONObject::AddPair(QString name, std::unique_ptr<TJSONValue> value) {
  return AddPair(std::make_unique<TJSONPair>(std::move(name), std::move(value)));
}

// Appends without looking for the same name, so adding "a" twice leaves two pairs. A null pair is
// ignored.
TJSONObject* TJSONObject::AddPair(std::unique_ptr<TJSONPair> pair) {
  if (!pair) return this;
  pair->FOwner = this;
  FPairs.push_back(std::move(pair));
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
    // Without this the removed pair would still point to its former object, which may be freed
    // before it.
    removed->FOwner = nullptr;
    return removed;
  }
  return nullptr;
}

TJSONObject* TJSONObject::AdoptPair(const QString& name, TJSONValue* value) {
  // TakeOver runs before the pair is made, so a refused value leaves the object as it was.
  return AddPair(name, TakeOver(value, this));
}

TJSONPair* TJSONObject::ReleasePair(const QString& name) {
  // The caller must free the returned pair, which still owns its value.
  return RemovePair(name).release();
}

std::unique_ptr<TJSONValue> TJSONObject::Clone() const {
  auto copy = std::make_unique<TJSONObject>();
  // Pairs are copied deeply and in order, repeats included; the copy itself has no owner.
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
  // An element's owner is the array itself, whereas a member of an object is owned by its pair.
  FItems.back()->FOwner = this;
  return this;
}

TJSONArray* TJSONArray::AdoptElement(TJSONValue* value) {
  return Add(TakeOver(value, this));
}

TJSONValue* TJSONArray::ReleaseElement(int index) {
  return Remove(index).release();
}

TJSONArray* TJSONArray::Add(const QString& value) {
  return Add(std::make_unique<TJSONString>(value));
}

std::unique_ptr<TJSONValue> TJSONArray::Remove(int index) {
  if (index < 0 || index >= Count()) return nullptr;
  auto it = FItems.begin() + index;
  std::unique_ptr<TJSONValue> removed = std::move(*it);
  // Later elements move down by one: after removing index 0 of [a, b, c], b is at index 0.
  FItems.erase(it);
  // Clearing the owner lets AdoptElement accept the value again.
  removed->FOwner = nullptr;
  return removed;
}

std::unique_ptr<TJSONValue> TJSONArray::Clone() const {
  auto copy = std::make_unique<TJSONArray>();
  for (const auto& item : FItems) copy->Add(item->Clone());
  return copy;
}

// Script-facing members, with the names the script API has always used.
namespace {

TJSONValue* ParseJSONValueForScripts(QString data) {
  return ParseJson(data).release();
}

}  // namespace

ZT_RTTI_CLASS(TJSONValue) {
  b.Method("Value", &TJSONValue::Value);
  b.Method("ToString", &TJSONValue::ToString);
  b.Method("ToJSON", &TJSONValue::ToJSON);
  b.Method("ParseJSONValue", &ParseJSONValueForScripts, {"Data"});
  b.Property("Null", &TJSONValue::IsNull);
  b.Property("Owner", &TJSONValue::Owner);
}

ZT_RTTI_CLASS(TJSONString) {
  b.Constructor<QString>("Create", {"AValue"});
}

ZT_RTTI_CLASS(TJSONNumber) {
  // Scripts make numbers through the double constructor, so the text comes from FloatToStr, not
  // from the script's own spelling.
  b.Constructor<double>("Create", {"AValue"});
  b.Property("AsInt", &TJSONNumber::AsInt);
  b.Property("AsInt64", &TJSONNumber::AsInt64);
  b.Property("AsDouble", &TJSONNumber::AsDouble);
}

ZT_RTTI_CLASS(TJSONBool) {
  b.Constructor<bool>("Create", {"AValue"});
  b.Property("AsBoolean", &TJSONBool::AsBoolean);
}

ZT_RTTI_CLASS(TJSONNull) {
  b.Constructor();
}

ZT_RTTI_CLASS(TJSONPair) {
  b.Constructor("Create", &TJSONPair::CreateAdopting, {"Str", "Val"});
  b.Property("Name", &TJSONPair::Name);
  b.Property("JsonValue", &TJSONPair::JsonValue);
}

ZT_RTTI_CLASS(TJSONObject) {
  b.Constructor();
  b.Property("Count", &TJSONObject::Count);
  b.IndexedProperty("Pairs", &TJSONObject::Pairs, nullptr, false, {"Index"});
  b.IndexedProperty("Values", &TJSONObject::GetValue, nullptr, false, {"Name"});
  b.Method("Get", &TJSONObject::Get, {"Name"});
  b.Method("GetValue", &TJSONObject::GetValue, {"Name"});
  // Scripts get the plain-pointer forms under the usual names, so a script's AddPair runs the
  // ownership checks and its RemovePair hands the pair out.
  b.Method("AddPair", &TJSONObject::AdoptPair, {"Str", "Val"});
  b.Method("RemovePair", &TJSONObject::ReleasePair, {"PairName"});
}

ZT_RTTI_CLASS(TJSONArray) {
  b.Constructor();
  b.Property("Count", &TJSONArray::Count);
  b.IndexedProperty("Items", &TJSONArray::Items, nullptr, true, {"Index"});
  b.Method("Add", &TJSONArray::AdoptElement, {"Element"});
  b.Method("Remove", &TJSONArray::ReleaseElement, {"Index"});
}

}  // namespace zt
