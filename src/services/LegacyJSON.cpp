/*
 * Gives scripts handles for building, reading, changing and saving JSON on top of the TJSONValue
 * tree. A value handle either borrows a node inside a tree or owns a detached one, as FOwnsValue
 * records; array, object and pair handles hold theirs in a unique_ptr. Values being added are
 * cloned through CopyOrNull, while lookups such as GetItem hand out borrowed handles, which must
 * not be used once their node or its tree is gone. Handles are returned as raw pointers from new,
 * so the receiver has to free them. The registration blocks at the end expose the classes by name.
 */
#include "services/LegacyJSON.h"

#include "platform/rtl/AtomicFileWrite.h"
#include "platform/rtl/DateTimeIso.h"
#include "platform/rtl/RttiBuilder.h"
#include "platform/rtl/TFileStream.h"

#include <QRegularExpression>

#include <cmath>
#include <limits>

namespace zt {

ZT_DEFINE_CLASS(TZTJSONValue, TPersistent)
ZT_DEFINE_CLASS(TZTJSONArray, TPersistent)
ZT_DEFINE_CLASS(TZTJSONObject, TPersistent)
ZT_DEFINE_CLASS(TZTJSONPair, TPersistent)
ZT_DEFINE_CLASS(TZTJSON, TObject)

namespace {

[[noreturn]] void ThrowJsonError(const QString& message) {
  throw EJSONException(message);
}

// A null pointer casts to null, so callers can test the kind of a value without checking for null
// first.
template <class T>
T* AsKind(TJSONValue* value) {
  return dynamic_cast<T*>(value);
}

// Lets the add and set methods accept a missing value: nullptr becomes a JSON null node, anything
// else a clone. The tree therefore never holds a node that a handle still owns.
std::unique_ptr<TJSONValue> CopyOrNull(const TJSONValue* value) {
  if (value == nullptr) return std::make_unique<TJSONNull>();
  return value->Clone();
}

// Returns nullptr both for text that does not parse and for text whose top value is of another
// kind, so the caller raises one message for the two cases.
template <class T>
std::unique_ptr<T> ParseAs(const QString& text) {
  std::unique_ptr<TJSONValue> parsed = TJSONValue::ParseJSONValue(text);
  if (AsKind<T>(parsed.get()) == nullptr) return nullptr;
  // Ownership is released only after the kind check has passed; on a mismatch the early return
  // leaves the parsed tree to its unique_ptr, which frees it.
  return std::unique_ptr<T>(static_cast<T*>(parsed.release()));
}

// Takes an index token with its brackets, for example "[2]": mid(1, 1) leaves "2", which becomes
// index 2.
TJSONValue* StepIntoArray(TJSONValue* current, const QString& token) {
  auto* array = AsKind<TJSONArray>(current);
  if (array == nullptr) ThrowJsonError(QStringLiteral("Expected array in JSON path"));
  bool ok = false;
  const int index = token.mid(1, token.size() - 2).toInt(&ok);
  // The token pattern admits digits only, so the conversion fails just for numbers too large for
  // an int, such as [99999999999]. The message then shows the token, as there is no index to show.
  if (!ok) ThrowJsonError(QStringLiteral("JSON array index out of bounds: %1").arg(token));
  if (index < 0 || index >= array->Count())
    ThrowJsonError(QStringLiteral("JSON array index out of bounds: %1").arg(index));
  return array->Items(index);
}

// May return nullptr for a missing key; FindJsonPath turns that into the "JSON path not found"
// error, so other callers would have to check it themselves.
TJSONValue* StepIntoObject(TJSONValue* current, const QString& token) {
  auto* object = AsKind<TJSONObject>(current);
  if (object == nullptr) ThrowJsonError(QStringLiteral("Expected object in JSON path"));
  return object->GetValue(token);
}

}  // namespace

// Walks the path token by token and returns a node that still belongs to the tree of `start`. For
// customer.orders[2].total the tokens are customer, orders, [2] and total, giving an object step,
// another object step, an array step and a last object step. Text between tokens, such as the
// dots, is skipped. An empty path has no tokens and returns `start` itself, even when that is
// nullptr; with a token, a null `start` raises an error.
TJSONValue* FindJsonPath(TJSONValue* start, const QString& path) {
  static const QRegularExpression tokenPattern(QStringLiteral("(\\w+|\\[\\d+\\])"));
  TJSONValue* current = start;
  auto matches = tokenPattern.globalMatch(path);
  while (matches.hasNext()) {
    const QString token = matches.next().captured(1);
    // A bracket cannot occur in a word token, so the first character is enough to tell an index
    // from a key.
    current = token.startsWith(QLatin1Char('[')) ? StepIntoArray(current, token)
                                                 : StepIntoObject(current, token);
    // Checked after each step, so the message names the first token that could not be reached and
    // not the whole path.
    if (current == nullptr) ThrowJsonError(QStringLiteral("JSON path not found: %1").arg(token));
  }
  return current;
}

// --- Value ---

TZTJSONValue::TZTJSONValue(TJSONValue* AValue) : FValue(AValue) {}

TZTJSONValue::~TZTJSONValue() {
  if (FOwnsValue) delete FValue;
}

// The public constructor leaves FOwnsValue false, meaning borrowed; this is the one place that
// sets it to true, so the destructor deletes the node.
TZTJSONValue* TZTJSONValue::Owning(std::unique_ptr<TJSONValue> value) {
  auto* wrapper = new TZTJSONValue(value.release());
  wrapper->FOwnsValue = true;
  return wrapper;
}

void TZTJSONValue::SetRaw(TJSONValue* value) {
  // Without this test, assigning the handle's own value would delete an owned node and then keep a
  // pointer to it. The early return also leaves the ownership flag as it was.
  if (value == FValue) return;
  if (FOwnsValue) delete FValue;
  FValue = value;
  FOwnsValue = false;
}

// Text form by kind: booleans give "True" or "False" with a capital, unlike JSON text; no value
// and JSON null both give an empty string; strings and numbers give their Value(). Objects and
// arrays raise an error, and ToString is the call that turns them into text.
QString TZTJSONValue::AsString() const {
  if (auto* boolean = AsKind<TJSONBool>(FValue))
    return boolean->AsBoolean() ? QStringLiteral("True") : QStringLiteral("False");
  if (FValue == nullptr || FValue->IsNull()) return {};
  if (AsKind<TJSONObject>(FValue) || AsKind<TJSONArray>(FValue))
    ThrowJsonError(QStringLiteral("JSON value is not a string"));
  return FValue->Value();
}

// Drops the fraction toward zero, so 2.9 gives 2 and -2.9 gives -2, and 3000000000 is clamped to
// 2147483647. A value that is not a number raises the error from AsFloat.
int TZTJSONValue::AsInteger() const {
  const double value = std::trunc(AsFloat());
  // Outside the 32-bit range the conversion would be undefined; clamp like a saturating cast.
  if (value >= std::numeric_limits<int>::max()) return std::numeric_limits<int>::max();
  if (value <= std::numeric_limits<int>::min()) return std::numeric_limits<int>::min();
  return static_cast<int>(value);
}

// Strict about the kind: a string holding digits, such as "12", is not converted but raises an
// error. An empty handle raises the same error.
double TZTJSONValue::AsFloat() const {
  auto* number = AsKind<TJSONNumber>(FValue);
  if (number == nullptr) ThrowJsonError(QStringLiteral("JSON value is not a number"));
  return number->AsDouble();
}

bool TZTJSONValue::AsBoolean() const {
  auto* boolean = AsKind<TJSONBool>(FValue);
  if (boolean == nullptr) ThrowJsonError(QStringLiteral("JSON value is not a boolean"));
  return boolean->AsBoolean();
}

// JSON has no date type, so a date is a string in ISO 8601 form, the form DT writes. A wrong kind
// and an unreadable date raise different messages; call IsDateTime first to avoid both.
TDateTime TZTJSONValue::AsDateTime() const {
  if (!IsString()) ThrowJsonError(QStringLiteral("JSON value is not a string"));
  TDateTime result = 0;
  if (!TryISO8601ToDate(FValue->Value(), result))
    ThrowJsonError(QStringLiteral("Invalid ISO 8601 datetime: \"%1\"").arg(FValue->Value()));
  return result;
}

// True only for a real JSON null node. A handle with no node answers false here, although its
// ToString gives "null" and its AsString an empty string.
bool TZTJSONValue::IsNull() const {
  return FValue != nullptr && FValue->IsNull();
}
bool TZTJSONValue::IsString() const {
  return AsKind<TJSONString>(FValue) != nullptr;
}
bool TZTJSONValue::IsNumber() const {
  return AsKind<TJSONNumber>(FValue) != nullptr;
}
bool TZTJSONValue::IsBoolean() const {
  return AsKind<TJSONBool>(FValue) != nullptr;
}

bool TZTJSONValue::IsDateTime() const {
  TDateTime ignored = 0;
  // The kind test comes first because it also rules out a null FValue, which the second half
  // dereferences.
  return IsString() && TryISO8601ToDate(FValue->Value(), ignored);
}

QString TZTJSONValue::ToString() const {
  return FValue == nullptr ? QStringLiteral("null") : FValue->ToString();
}

// The new handle borrows the node it reaches, also when this handle owns its tree. Freeing this
// handle then leaves the result pointing at a deleted node.
TZTJSONValue* TZTJSONValue::GetValueByPath(const QString& APath) const {
  return new TZTJSONValue(FindJsonPath(FValue, APath));
}

TZTJSONValue* TZTJSONValue::Str(const QString& AValue) {
  return Owning(std::make_unique<TJSONString>(AValue));
}
TZTJSONValue* TZTJSONValue::Num(double AValue) {
  return Owning(std::make_unique<TJSONNumber>(AValue));
}
TZTJSONValue* TZTJSONValue::Int(int AValue) {
  return Owning(std::make_unique<TJSONNumber>(AValue));
}
TZTJSONValue* TZTJSONValue::Bool(bool AValue) {
  return Owning(std::make_unique<TJSONBool>(AValue));
}
// Stored as a plain string node, so IsString is true for it as well as IsDateTime.
TZTJSONValue* TZTJSONValue::DT(TDateTime AValue) {
  return Owning(std::make_unique<TJSONString>(DateToISO8601(AValue)));
}
TZTJSONValue* TZTJSONValue::Null() {
  return Owning(std::make_unique<TJSONNull>());
}

// --- Array ---

TZTJSONArray::TZTJSONArray() : FArray(std::make_unique<TJSONArray>()) {}
TZTJSONArray::~TZTJSONArray() = default;

// The wrapper is created only after the parse has succeeded, so the error path leaves nothing to
// free. The empty array made by the constructor is replaced by the parsed one.
TZTJSONArray* TZTJSONArray::CreateFromJSON(const QString& AJSON) {
  std::unique_ptr<TJSONArray> parsed = ParseAs<TJSONArray>(AJSON);
  if (!parsed) ThrowJsonError(QStringLiteral("Invalid JSON array"));
  auto* wrapper = new TZTJSONArray();
  wrapper->FArray = std::move(parsed);
  return wrapper;
}

// Takes ownership of the given array and frees the old one, unlike SetRaw of the value handle,
// which borrows. Resetting to the pointer already held would delete the array still in use, hence
// the test.
void TZTJSONArray::SetRaw(TJSONArray* value) {
  if (value != FArray.get()) FArray.reset(value);
}

// The element is a copy, so later changes to or freeing of AValue do not reach the array. A
// nullptr handle and a handle without a node both append JSON null.
void TZTJSONArray::AddValue(TZTJSONValue* AValue) {
  FArray->Add(CopyOrNull(AValue ? AValue->Raw() : nullptr));
}
void TZTJSONArray::AddObject(TZTJSONObject* AObject) {
  FArray->Add(CopyOrNull(AObject ? AObject->Raw() : nullptr));
}
void TZTJSONArray::AddArray(TZTJSONArray* AArray) {
  FArray->Add(CopyOrNull(AArray ? AArray->Raw() : nullptr));
}

// Valid indexes run from 0 to Count() - 1. The handle borrows the element, so it must not be used
// after the element is removed.
TZTJSONValue* TZTJSONArray::GetItem(int Index) const {
  if (Index < 0 || Index >= Count())
    ThrowJsonError(QStringLiteral("Index %1 is out of bounds").arg(Index));
  return new TZTJSONValue(FArray->Items(Index));
}

void TZTJSONArray::Remove(int Index) {
  if (Index < 0 || Index >= Count())
    ThrowJsonError(QStringLiteral("Index %1 is out of bounds").arg(Index));
  FArray->Remove(Index);
}

void TZTJSONArray::RemoveValue(TZTJSONValue* AValue) {
  if (AValue == nullptr || AValue->Raw() == nullptr)
    ThrowJsonError(QStringLiteral("Value not found in array"));
  // The text is taken before the loop because AValue may borrow the very element that gets
  // removed.
  const QString wanted = AValue->Raw()->ToString();
  // Searching from the end makes the last match go: removing 1 from [1,2,1] leaves [1,2].
  // Comparison is by JSON text, so the number 1 does not match the string "1".
  for (int i = Count() - 1; i >= 0; --i) {
    if (FArray->Items(i)->ToString() == wanted) {
      FArray->Remove(i);
      return;
    }
  }
  ThrowJsonError(QStringLiteral("Value not found in array"));
}

// Goes through JSON text and back, which yields a handle with a tree of its own, sharing no nodes
// with this one.
TZTJSONArray* TZTJSONArray::Clone() const {
  return CreateFromJSON(ToJSONString());
}

void TZTJSONArray::Merge(TZTJSONArray* AOther) {
  if (AOther == nullptr) return;
  // Counted first, so merging an array into itself doubles it once.
  const int count = AOther->Count();
  // Elements are cloned, so AOther keeps its own and both arrays can be changed or freed
  // independently.
  for (int i = 0; i < count; ++i) FArray->Add(AOther->FArray->Items(i)->Clone());
}

void TZTJSONArray::Clear() {
  // Going from the end means no removal shifts an element that is still to be visited.
  for (int i = Count() - 1; i >= 0; --i) FArray->Remove(i);
}

// --- Object ---

TZTJSONObject::TZTJSONObject() : FObject(std::make_unique<TJSONObject>()) {}
TZTJSONObject::~TZTJSONObject() = default;

// An array or a single value at the top is refused with the same error as bad syntax, since
// ParseAs reports both as nullptr.
TZTJSONObject* TZTJSONObject::CreateFromJSON(const QString& AJSON) {
  std::unique_ptr<TJSONObject> parsed = ParseAs<TJSONObject>(AJSON);
  if (!parsed) ThrowJsonError(QStringLiteral("Invalid JSON object"));
  auto* wrapper = new TZTJSONObject();
  wrapper->FObject = std::move(parsed);
  return wrapper;
}

// The object is owned from here on; the caller must not free it. The test keeps the held object
// from being deleted when it is assigned to itself.
void TZTJSONObject::SetRaw(TJSONObject* value) {
  if (value != FObject.get()) FObject.reset(value);
}

void TZTJSONObject::AddPair(const QString& AKey, TZTJSONValue* AValue) {
  FObject->AddPair(AKey, CopyOrNull(AValue ? AValue->Raw() : nullptr));
}

// A nullptr pair adds nothing, whereas AddPair with a nullptr value still adds the key with JSON
// null.
void TZTJSONObject::AddJsonPair(TZTJSONPair* APair) {
  if (APair == nullptr) return;
  FObject->AddPair(APair->Key(), CopyOrNull(APair->Raw()->JsonValue()));
}

void TZTJSONObject::AddObject(const QString& AKey, TZTJSONObject* AObject) {
  FObject->AddPair(AKey, CopyOrNull(AObject ? AObject->Raw() : nullptr));
}

void TZTJSONObject::AddArray(const QString& AKey, TZTJSONArray* AArray) {
  FObject->AddPair(AKey, CopyOrNull(AArray ? AArray->Raw() : nullptr));
}

void TZTJSONObject::RemovePair(const QString& AKey) {
  FObject->RemovePair(AKey);
}

// A missing key raises an error, while a key whose value is JSON null returns a handle with IsNull
// true. Use HasKey to ask without an error.
TZTJSONValue* TZTJSONObject::GetValue(const QString& AKey) const {
  TJSONPair* pair = FObject->Get(AKey);
  if (pair == nullptr) ThrowJsonError(QStringLiteral("Key \"%1\" not found").arg(AKey));
  return new TZTJSONValue(pair->JsonValue());
}

void TZTJSONObject::SetValue(const QString& AKey, TZTJSONValue* AValue) {
  // Copied before removing: the value may live inside the pair being replaced.
  std::unique_ptr<TJSONValue> copy = CopyOrNull(AValue ? AValue->Raw() : nullptr);
  RemovePair(AKey);
  // Appends also when RemovePair found nothing, so setting an unknown key adds it.
  FObject->AddPair(AKey, std::move(copy));
}

TZTJSONValue* TZTJSONObject::GetValueByPath(const QString& APath) const {
  return new TZTJSONValue(FindJsonPath(FObject.get(), APath));
}

// Unlike GetValue, the result is independent of this object: the pair constructor copies the name
// and the value.
TZTJSONPair* TZTJSONObject::GetValueAsPair(int APairIndex) const {
  if (APairIndex < 0 || APairIndex >= Count())
    ThrowJsonError(QStringLiteral("Pair index %1 is out of bounds").arg(APairIndex));
  TJSONPair* pair = FObject->Pairs(APairIndex);
  // A local, borrowing handle, needed only because the constructor takes one; it owns nothing, so
  // its destruction leaves the node in the tree.
  TZTJSONValue borrowed(pair->JsonValue());
  return new TZTJSONPair(pair->Name(), &borrowed);
}

TZTJSONObject* TZTJSONObject::Clone() const {
  return CreateFromJSON(ToJSONString());
}

// Pairs from AOther win and move to the end: merging {"a":3} into {"a":1,"b":2} gives
// {"b":2,"a":3}.
void TZTJSONObject::Merge(TZTJSONObject* AOther) {
  if (AOther == nullptr) return;
  // Copies first, so merging an object into itself does not read pairs it just removed.
  std::vector<std::unique_ptr<TJSONPair>> copies;
  for (int i = 0; i < AOther->Count(); ++i) copies.push_back(AOther->FObject->Pairs(i)->Clone());
  for (auto& pair : copies) {
    // Done pair by pair, so when AOther repeats a name that is new here, the later pair replaces
    // the earlier one.
    FObject->RemovePair(pair->Name());
    FObject->AddPair(std::move(pair));
  }
}

// Removes by the name of the first pair until none is left, which also gets rid of repeated names.
void TZTJSONObject::Clear() {
  while (FObject->Count() > 0) FObject->RemovePair(FObject->Pairs(0)->Name());
}

// --- Pair ---

TZTJSONPair::TZTJSONPair(const QString& AKey, TZTJSONValue* AValue)
    : FPair(std::make_unique<TJSONPair>(AKey, CopyOrNull(AValue ? AValue->Raw() : nullptr))) {}

TZTJSONPair::~TZTJSONPair() = default;

// Takes ownership of the pair and frees the previous one.
void TZTJSONPair::SetRaw(TJSONPair* value) {
  if (value != FPair.get()) FPair.reset(value);
}

TZTJSONValue* TZTJSONPair::Value() const {
  return TZTJSONValue::Owning(CopyOrNull(FPair->JsonValue()));
}

// --- Helpers ---

TZTJSONObject* TZTJSON::LoadObjectFromFile(const QString& AFilePath) {
  TFileStream stream(AFilePath, fmOpenRead);
  QByteArray bytes(static_cast<qsizetype>(stream.Size()), '\0');
  stream.ReadBuffer(bytes.data(), bytes.size());
  // Drops the byte order mark that SaveObjectToFile writes, so that parsing starts at the JSON
  // itself; files without it load as well.
  if (bytes.startsWith("\xEF\xBB\xBF")) bytes.remove(0, 3);
  return TZTJSONObject::CreateFromJSON(QString::fromUtf8(bytes));
}

// A nullptr object raises before anything is written, so an existing file keeps its content.
void TZTJSON::SaveObjectToFile(TZTJSONObject* AObject, const QString& AFilePath) {
  if (AObject == nullptr) ThrowJsonError(QStringLiteral("JSON object is nil"));
  WriteFileAtomically(AFilePath, QByteArray("\xEF\xBB\xBF") + AObject->ToJSONString().toUtf8());
}

// Accepts whatever the parser takes, not only objects: "[1]" is valid here, yet ParseToJSONObject
// raises on it.
bool TZTJSON::IsValidJSON(const QString& AJSON) {
  return TJSONValue::ParseJSONValue(AJSON) != nullptr;
}

TZTJSONObject* TZTJSON::ParseToJSONObject(const QString& AJSON) {
  return TZTJSONObject::CreateFromJSON(AJSON);
}

// A nullptr gives an empty string here, where SaveObjectToFile raises an error.
QString TZTJSON::ParseObjectToString(TZTJSONObject* AObject) {
  return AObject ? AObject->ToJSONString() : QString();
}

TZTJSONArray* TZTJSON::ParseToJSONArray(const QString& AJSON) {
  return TZTJSONArray::CreateFromJSON(AJSON);
}

QString TZTJSON::ParseArrayToString(TZTJSONArray* AArray) {
  return AArray ? AArray->ToJSONString() : QString();
}

// --- Run-time type information ---

ZT_RTTI_CLASS(TZTJSONValue) {
  using C = TZTJSONValue;
  // A handle created this way borrows the node passed in; handles that own their node come from
  // Str, Num, Int, Bool, DT and Null.
  b.Constructor<TJSONValue*>("Create", {"AValue"});
  b.Method("AsString", &C::AsString);
  b.Method("AsInteger", &C::AsInteger);
  b.Method("AsFloat", &C::AsFloat);
  b.Method("AsBoolean", &C::AsBoolean);
  b.Method("AsDateTime", &C::AsDateTime);
  b.Method("IsNull", &C::IsNull);
  b.Method("IsString", &C::IsString);
  b.Method("IsNumber", &C::IsNumber);
  b.Method("IsBoolean", &C::IsBoolean);
  b.Method("IsDateTime", &C::IsDateTime);
  b.Method("ToString", &C::ToString);
  b.Method("GetValueByPath", &C::GetValueByPath, {"APath"});
  b.Method("Str", &C::Str, {"AValue"});
  b.Method("Num", &C::Num, {"AValue"});
  b.Method("Int", &C::Int, {"AValue"});
  b.Method("Bool", &C::Bool, {"AValue"});
  b.Method("DT", &C::DT, {"AValue"});
  b.Method("Null", &C::Null);
  b.Property("Raw", &C::Raw, &C::SetRaw);
}

ZT_RTTI_CLASS(TZTJSONArray) {
  using C = TZTJSONArray;
  b.Constructor<>("Create");
  b.Method("CreateFromJSON", &C::CreateFromJSON, {"AJSON"});
  b.Method("AddValue", &C::AddValue, {"AValue"});
  b.Method("AddObject", &C::AddObject, {"AObject"});
  b.Method("AddArray", &C::AddArray, {"AArray"});
  b.Method("GetItem", &C::GetItem, {"Index"});
  b.Method("Count", &C::Count);
  b.Method("Remove", &C::Remove, {"Index"});
  b.Method("RemoveValue", &C::RemoveValue, {"AValue"});
  b.Method("Clone", &C::Clone);
  b.Method("Merge", &C::Merge, {"AOther"});
  b.Method("ToJSONString", &C::ToJSONString);
  b.Method("Clear", &C::Clear);
  // Writing this property hands the array over to the wrapper, while the property of the same name
  // on TZTJSONValue only borrows.
  b.Property("Raw", &C::Raw, &C::SetRaw);
}

ZT_RTTI_CLASS(TZTJSONObject) {
  using C = TZTJSONObject;
  b.Constructor<>("Create");
  b.Method("CreateFromJSON", &C::CreateFromJSON, {"AJSON"});
  b.Method("AddPair", &C::AddPair, {"AKey", "AValue"});
  b.Method("AddJsonPair", &C::AddJsonPair, {"APair"});
  b.Method("AddObject", &C::AddObject, {"AKey", "AObject"});
  b.Method("AddArray", &C::AddArray, {"AKey", "AArray"});
  b.Method("RemovePair", &C::RemovePair, {"AKey"});
  b.Method("GetValue", &C::GetValue, {"AKey"});
  b.Method("SetValue", &C::SetValue, {"AKey", "AValue"});
  b.Method("GetValueByPath", &C::GetValueByPath, {"APath"});
  b.Method("GetValueAsPair", &C::GetValueAsPair, {"APairIndex"});
  b.Method("Count", &C::Count);
  b.Method("HasKey", &C::HasKey, {"AKey"});
  b.Method("ToJSONString", &C::ToJSONString);
  b.Method("Clone", &C::Clone);
  b.Method("Merge", &C::Merge, {"AOther"});
  b.Method("Clear", &C::Clear);
  b.Property("Raw", &C::Raw, &C::SetRaw);
}

ZT_RTTI_CLASS(TZTJSONPair) {
  using C = TZTJSONPair;
  // The only registered constructor takes both key and value, so a pair always starts with a name;
  // a nullptr value becomes JSON null.
  b.Constructor<QString, TZTJSONValue*>("Create", {"AKey", "AValue"});
  b.Method("Key", &C::Key);
  b.Method("Value", &C::Value);
  b.Property("Raw", &C::Raw, &C::SetRaw);
}

ZT_RTTI_CLASS(TZTJSON) {
  using C = TZTJSON;
  b.Method("LoadObjectFromFile", &C::LoadObjectFromFile, {"AFilePath"});
  b.Method("SaveObjectToFile", &C::SaveObjectToFile, {"AObject", "AFilePath"});
  b.Method("IsValidJSON", &C::IsValidJSON, {"AJSON"});
  b.Method("ParseToJSONObject", &C::ParseToJSONObject, {"AJSON"});
  b.Method("ParseObjectToString", &C::ParseObjectToString, {"AObject"});
  b.Method("ParseToJSONArray", &C::ParseToJSONArray, {"AJSON"});
  b.Method("ParseArrayToString", &C::ParseArrayToString, {"AArray"});
}

}  // namespace zt
