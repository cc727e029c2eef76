/*
 * Holds one value of a run-time type as a type pointer plus storage chosen by kind: numbers,
 * objects and class references sit in FData, text in FString, and records, methods, arrays and
 * Variants in a heap payload. Values enter through the constructors and From... factories, which
 * set the type and its storage together. Conversions go through TryCast, which picks a rule from
 * the source and target kinds; Cast turns its refusal into EInvalidCast, and typed readers such as
 * AsInteger call Cast when the type is not already the wanted one. Variants come in through
 * FromVariant and leave through AsVariant, with CastToVariant and CastVariantArray handling
 * arrays. A null type marks the empty value, which casts to the zero of most kinds.
 */
#include "platform/rtl/TValue.h"

#include "platform/rtl/Exception.h"
#include "platform/rtl/Rtti.h"
#include "platform/rtl/RttiTraits.h"
#include "platform/rtl/TObject.h"
#include "platform/rtl/Variant.h"
#include "platform/rtl/VariantArray.h"

#include <cmath>
#include <new>

namespace zt {

namespace detail {

// Base of the storage that does not fit in FData or FString. Clone makes an independent copy,
// which gives TValue value semantics: two values do not share a payload, so changing one leaves
// its copies alone.
class TValuePayload {
 public:
  virtual ~TValuePayload() = default;
  virtual std::unique_ptr<TValuePayload> Clone() const = 0;
};

}  // namespace detail

namespace {

using detail::TValuePayload;

// Owns one record instance in raw memory. The record's C++ type is unknown here, so size,
// alignment, construction and destruction all come from the type's Ops table.
class TRecordPayload final : public TValuePayload {
 public:
  // With a null source the record is default constructed; otherwise it is copied and the caller
  // keeps its own instance. FType is kept as a plain pointer, so the type must outlive the
  // payload.
  TRecordPayload(const TRttiRecordType* type, const void* source) : FType(type) {
    const auto& ops = type->Ops();
    FData = ::operator new(ops.Size, std::align_val_t(ops.Alignment));
    // The destructor does not run for an object whose constructor throws, so the raw block has to
    // be released here before the exception goes on.
    try {
      if (source)
        ops.CopyConstruct(FData, source);
      else
        ops.Construct(FData);
    } catch (...) {
      ::operator delete(FData, std::align_val_t(ops.Alignment));
      throw;
    }
  }
  // Runs in the reverse order of construction: the record's own members are released first, then
  // the block. The alignment passed to delete must match the one given to new.
  ~TRecordPayload() override {
    const auto& ops = FType->Ops();
    ops.Destruct(FData);
    ::operator delete(FData, std::align_val_t(ops.Alignment));
  }
  std::unique_ptr<TValuePayload> Clone() const override {
    return std::make_unique<TRecordPayload>(FType, FData);
  }
  void* Data() const { return FData; }

 private:
  const TRttiRecordType* FType;
  void* FData;
};

// Keeps a TMethod on the heap; its signature is known only from the FType of the value that holds
// it.
class TMethodPayload final : public TValuePayload {
 public:
  explicit TMethodPayload(TMethod method) : Method(std::move(method)) {}
  std::unique_ptr<TValuePayload> Clone() const override {
    return std::make_unique<TMethodPayload>(Method);
  }
  TMethod Method;
};

// Elements of a dynamic array. Copying the vector copies each TValue, so Clone also clones
// payloads nested inside the elements, such as records or inner arrays.
class TArrayPayload final : public TValuePayload {
 public:
  explicit TArrayPayload(std::vector<TValue> items) : Items(std::move(items)) {}
  std::unique_ptr<TValuePayload> Clone() const override {
    return std::make_unique<TArrayPayload>(Items);
  }
  std::vector<TValue> Items;
};

class TVariantPayload final : public TValuePayload {
 public:
  explicit TVariantPayload(Variant value) : Value(std::move(value)) {}
  std::unique_ptr<TValuePayload> Clone() const override {
    return std::make_unique<TVariantPayload>(Value);
  }
  Variant Value;
};

// The one failure exit for casts and for readers asked for a kind the value does not hold.
[[noreturn]] void ThrowInvalidValueCast() {
  throw EInvalidCast(QStringLiteral("Invalid class typecast"));
}

// Type must not be null. Types that are not 64-bit integers answer false, because AsInt64 gives
// null for them.
bool IsUnsigned64(const TRttiType* type) {
  auto* t = type->AsInt64();
  return t && t->IsUnsigned();
}

// Whether `value` (stored as the bits of an int64 of type `source`) fits an integer target.
bool FitsInteger(std::int64_t value, const TRttiType* source, const TRttiType* target) {
  // A UInt64 above the Int64 range shows up as a negative int64. For example 18446744073709551615
  // is stored as -1: it fits only another UInt64 target, while a true Int64 -1 is refused by that
  // same target.
  bool sourceHuge = IsUnsigned64(source) && value < 0;  // above the Int64 range
  if (auto* ordinal = target->AsOrdinal()) return !sourceHuge && ordinal->Contains(value);
  if (IsUnsigned64(target)) return sourceHuge || value >= 0;
  return !sourceHuge;
}

bool IsIntegerKind(TTypeKind kind) {
  return kind == TTypeKind::tkInteger || kind == TTypeKind::tkInt64;
}

bool IsCharKind(TTypeKind kind) {
  return kind == TTypeKind::tkChar || kind == TTypeKind::tkWChar;
}

}  // namespace

// Gives the other run-time type sources access to a value's payload.
class TValueAccess {
 public:
  // This and the three accessors below check the kind before the static_cast, which is what makes
  // the cast valid, since each factory pairs its kind with one payload class. They return null for
  // another kind so that the caller can decide how to fail. The payload comes back non-const even
  // from a const value, so const callers must not write through it.
  static TRecordPayload* Record(const TValue& v) {
    return v.IsRecord() ? static_cast<TRecordPayload*>(v.FPayload.get()) : nullptr;
  }
  static TArrayPayload* Array(const TValue& v) {
    return v.IsArray() ? static_cast<TArrayPayload*>(v.FPayload.get()) : nullptr;
  }
  static TMethodPayload* Method(const TValue& v) {
    return v.IsMethod() ? static_cast<TMethodPayload*>(v.FPayload.get()) : nullptr;
  }
  static TVariantPayload* VariantOf(const TValue& v) {
    return v.IsVariant() ? static_cast<TVariantPayload*>(v.FPayload.get()) : nullptr;
  }
};

TValue::TValue() = default;
TValue::TValue(int value) : FType(detail::IntegerType()) {
  FData.Ordinal = value;
}
TValue::TValue(double value) : FType(detail::DoubleType()) {
  FData.Float = value;
}
TValue::TValue(bool value) : FType(detail::BooleanType()) {
  FData.Ordinal = value ? 1 : 0;
}
TValue::TValue(QString value) : FType(detail::StringType()), FString(std::move(value)) {}
TValue::TValue(const char* value) : TValue(QString::fromUtf8(value)) {}
TValue::TValue(TObject* object) : TValue(FromObject(object)) {}
// A literal nullptr would otherwise be ambiguous between the pointer overloads; it becomes a nil
// object of type TObject.
TValue::TValue(std::nullptr_t) : TValue(FromObject(nullptr)) {}
TValue::TValue(const TClassInfo* cls) : TValue(FromClass(cls)) {}

// Objects and classes are copied as pointers, so both values refer to the same instance and
// neither owns it. Payloads are cloned instead.
TValue::TValue(const TValue& other)
    : FType(other.FType),
      FData(other.FData),
      FString(other.FString),
      FPayload(other.FPayload ? other.FPayload->Clone() : nullptr) {}

TValue::TValue(TValue&& other) noexcept
    : FType(other.FType),
      FData(other.FData),
      FString(std::move(other.FString)),
      FPayload(std::move(other.FPayload)) {
  // The payload has moved away, so the source must lose its type too; otherwise it would still
  // claim to be a record or array and readers would follow a null payload.
  other.FType = nullptr;
}

TValue& TValue::operator=(const TValue& other) {
  // The full copy is made before anything here is released. If cloning throws, this value keeps
  // its old contents, and the source may even be an element of this value's own array.
  if (this != &other) *this = TValue(other);
  return *this;
}

TValue& TValue::operator=(TValue&& other) noexcept {
  // Without this test a self-move would end by clearing the value's own type.
  if (this == &other) return *this;
  FType = other.FType;
  FData = other.FData;
  FString = std::move(other.FString);
  FPayload = std::move(other.FPayload);
  other.FType = nullptr;
  return *this;
}

// Defined here, where TValuePayload is a complete type, as unique_ptr needs in order to delete it.
TValue::~TValue() = default;

void TValue::Reset() {
  *this = TValue();
}

// Stores the number without checking it against the type's range, so callers with unchecked input
// should go through Cast. An unsigned 64-bit value is passed as its int64 bit pattern.
TValue TValue::FromOrdinal(const TRttiType* type, std::int64_t ordinal) {
  TValue v;
  v.FType = type;
  v.FData.Ordinal = ordinal;
  return v;
}

TValue TValue::FromFloat(const TRttiType* type, double value) {
  auto* floatType = type->AsFloat();
  // Currency is kept as a scaled integer in Ordinal, not in Float, so it takes its own path. Code
  // that reads a tkFloat value must test for ftCurr before touching FData.Float.
  if (floatType && floatType->FloatType() == TFloatType::ftCurr)
    return FromCurrency(Currency::FromDouble(value));
  TValue v;
  v.FType = type;
  // Rounding to float and back makes the stored double equal to what a Single can hold: 0.1
  // becomes roughly 0.100000001. Later comparisons and conversions then see the Single's
  // precision.
  v.FData.Float = floatType && floatType->FloatType() == TFloatType::ftSingle
                      ? static_cast<double>(static_cast<float>(value))
                      : value;
  return v;
}

TValue TValue::FromCurrency(Currency value) {
  TValue v;
  v.FType = detail::CurrencyType();
  v.FData.Ordinal = value.Scaled;
  return v;
}

TValue TValue::FromString(const TRttiType* type, QString value) {
  TValue v;
  v.FType = type;
  v.FString = std::move(value);
  return v;
}

// Without an explicit type the object's actual class is used, and nil counts as TObject. A given
// type is taken as it is, with no check that the object belongs to it; TryCast does that check
// before calling here.
TValue TValue::FromObject(TObject* object, const TRttiType* type) {
  TValue v;
  v.FType = type ? type : RttiTypeOf(object ? object->ClassType() : TObject::StaticClass());
  v.FData.Object = object;
  return v;
}

// Follows the same rule as FromObject: without a type, a null class reference is typed as a
// reference to TObject.
TValue TValue::FromClass(const TClassInfo* cls, const TRttiType* type) {
  TValue v;
  v.FType = type ? type : RttiClassRefTypeOf(cls ? cls : TObject::StaticClass());
  v.FData.Class = cls;
  return v;
}

// Copies the record at data; null gives a default constructed record.
TValue TValue::FromRecord(const TRttiRecordType* type, const void* data) {
  TValue v;
  v.FPayload = std::make_unique<TRecordPayload>(type, data);
  v.FType = type;
  return v;
}

TValue TValue::FromMethod(const TRttiMethodType* type, TMethod method) {
  TValue v;
  v.FType = type;
  v.FPayload = std::make_unique<TMethodPayload>(std::move(method));
  return v;
}

// Elements are stored as given. They must already have the array's element type, as they do when
// TryCast or CastVariantArray has converted each one first.
TValue TValue::FromArray(const TRttiType* arrayType, std::vector<TValue> elements) {
  TValue v;
  v.FType = arrayType;
  v.FPayload = std::make_unique<TArrayPayload>(std::move(elements));
  return v;
}

// Wraps the Variant whole, so the result has the Variant type. FromVariant is the one that unpacks
// the contents into a matching type.
TValue TValue::FromVariantValue(const Variant& value) {
  TValue v;
  v.FType = detail::VariantType();
  v.FPayload = std::make_unique<TVariantPayload>(value);
  return v;
}

// Gives each simple Variant the type of the same width, so that AsVariant can produce the same
// Variant type again: a varByte becomes a Byte and returns as a varByte. What has no direct
// counterpart stays wrapped as a Variant, and TryCast relies on that result to stop unpacking.
TValue TValue::FromVariant(const Variant& value) {
  // A Variant may refer to another one; its type is read only after following the reference.
  const Variant& v = value.Deref();
  switch (v.VType()) {
    case varEmpty:
      return {};
    case varSmallint:
      return FromOrdinal(detail::SmallIntType(), v.AsInt64Unchecked());
    case varInteger:
    case varError:
      return FromOrdinal(detail::IntegerType(), v.AsInt64Unchecked());
    case varShortInt:
      return FromOrdinal(detail::ShortIntType(), v.AsInt64Unchecked());
    case varByte:
      return FromOrdinal(detail::ByteType(), v.AsInt64Unchecked());
    case varWord:
      return FromOrdinal(detail::WordType(), v.AsInt64Unchecked());
    case varLongWord:
      return FromOrdinal(detail::CardinalType(), v.AsInt64Unchecked());
    case varInt64:
      return FromOrdinal(detail::Int64Type(), v.AsInt64Unchecked());
    case varUInt64:
      return FromOrdinal(detail::UInt64Type(), v.AsInt64Unchecked());
    case varSingle:
      return FromFloat(detail::SingleType(), v.AsSingleUnchecked());
    case varDouble:
      return FromFloat(detail::DoubleType(), v.AsDoubleUnchecked());
    case varDate:
      return FromFloat(detail::DateTimeType(), v.AsDoubleUnchecked());
    case varCurrency:
      return FromCurrency(v.AsCurrencyUnchecked());
    case varBoolean:
      return TValue(v.AsBooleanUnchecked());
    case varUString:
    case varOleStr:
    case varString:
      return TValue(v.ToString());
    // A one-dimensional byte array becomes a dynamic array of bytes. The cast goes through TryCast
    // to CastVariantArray, not back to this case, because the wrapped value has the Variant type
    // and the target is a dynamic array.
    case varArray | varByte:
      if (VarArrayDimCount(v) == 1)
        return FromVariantValue(v).Cast(TypeOf<std::vector<std::uint8_t>>());
      return FromVariantValue(v);
    default:
      return FromVariantValue(v);
  }
}

// Objects, class references, records, methods and pointers have no Variant form and raise
// EInvalidCast. Named types are not kept: an enumeration or set comes out as an integer, and a
// character as a one-character string.
Variant TValue::AsVariant() const {
  switch (Kind()) {
    case TTypeKind::tkUnknown:
      return {};
    case TTypeKind::tkVariant:
      return TValueAccess::VariantOf(*this)->Value;
    case TTypeKind::tkDynArray: {
      TValue converted;
      // Arrays are built in CastToVariant, which calls back here only for other kinds, so the two
      // do not loop.
      if (!CastToVariant(converted)) ThrowInvalidValueCast();
      return TValueAccess::VariantOf(converted)->Value;
    }
    case TTypeKind::tkInteger:
      // FData.Ordinal is 64 bits wide whatever the type, so it is narrowed to the declared width
      // to choose the Variant type.
      switch (FType->AsOrdinal()->OrdType()) {
        case TOrdType::otSByte:
          return Variant::FromShortInt(static_cast<std::int8_t>(FData.Ordinal));
        case TOrdType::otUByte:
          return Variant::FromByte(static_cast<std::uint8_t>(FData.Ordinal));
        case TOrdType::otSWord:
          return Variant::FromSmallint(static_cast<std::int16_t>(FData.Ordinal));
        case TOrdType::otUWord:
          return Variant::FromWord(static_cast<std::uint16_t>(FData.Ordinal));
        case TOrdType::otULong:
          return Variant::FromLongWord(static_cast<std::uint32_t>(FData.Ordinal));
        default:
          return Variant::FromInteger(static_cast<std::int32_t>(FData.Ordinal));
      }
    case TTypeKind::tkInt64:
      return IsUnsigned64(FType) ? Variant::FromUInt64(static_cast<std::uint64_t>(FData.Ordinal))
                                 : Variant::FromInt64(FData.Ordinal);
    case TTypeKind::tkEnumeration:
      // Booleans are enumerations here and must be caught before the general case, which would
      // turn True into the integer 1.
      if (FType->AsEnumeration()->IsBoolean()) return Variant(FData.Ordinal != 0);
      return Variant::FromInteger(static_cast<std::int32_t>(FData.Ordinal));
    case TTypeKind::tkSet:
      // Sets travel as their bit mask; one larger than 4 bytes would lose its upper elements in a
      // 32-bit integer.
      return FType->TypeSize() > 4 ? Variant::FromInt64(FData.Ordinal)
                                   : Variant::FromInteger(static_cast<std::int32_t>(FData.Ordinal));
    case TTypeKind::tkChar:
    case TTypeKind::tkWChar:
      return Variant(QString(QChar(static_cast<char16_t>(FData.Ordinal))));
    case TTypeKind::tkFloat:
      // Recognised by the identity of the type, and ahead of the switch on storage format, which
      // could not tell a date from another floating-point number.
      if (FType == detail::DateTimeType()) return Variant::FromDate(FData.Float);
      switch (FType->AsFloat()->FloatType()) {
        case TFloatType::ftCurr:
          return Variant::FromCurrency(Currency{FData.Ordinal});
        case TFloatType::ftSingle:
          return Variant::FromSingle(static_cast<float>(FData.Float));
        default:
          return Variant::FromDouble(FData.Float);
      }
    case TTypeKind::tkString:
    case TTypeKind::tkLString:
    case TTypeKind::tkWString:
    case TTypeKind::tkUString:
      return Variant(FString);
    default:
      ThrowInvalidValueCast();
  }
}

bool TValue::IsOrdinal() const {
  return FType && FType->IsOrdinal();
}

// The first test spares the usual case a cast. Anything else is range checked by Cast: an Int64 of
// 3000000000 raises EInvalidCast instead of wrapping, and an empty value gives 0.
int TValue::AsInteger() const {
  if (FType == detail::IntegerType()) return static_cast<int>(FData.Ordinal);
  return static_cast<int>(Cast(detail::IntegerType()).FData.Ordinal);
}

std::int64_t TValue::AsInt64() const {
  // An Integer is already stored widened to 64 bits, so both types can be returned directly.
  if (FType == detail::Int64Type() || FType == detail::IntegerType()) return FData.Ordinal;
  return Cast(detail::Int64Type()).FData.Ordinal;
}

// Returns the raw stored bits without converting. Strings, floats and Variants are refused even if
// they hold a whole number, unlike in AsInt64, which unpacks a Variant.
std::int64_t TValue::AsOrdinal() const {
  if (IsEmpty()) return 0;
  if (IsOrdinal() || Kind() == TTypeKind::tkSet || Kind() == TTypeKind::tkPointer)
    return FData.Ordinal;
  ThrowInvalidValueCast();
}

double TValue::AsDouble() const {
  if (FType == detail::DoubleType()) return FData.Float;
  return Cast(detail::DoubleType()).FData.Float;
}

Currency TValue::AsCurrency() const {
  // The cast leaves the scaled amount in Ordinal, and Currency is rebuilt from that integer
  // without rounding.
  return Currency{Cast(detail::CurrencyType()).FData.Ordinal};
}

// Accepts strings of each kind, characters, and Variants holding text. Numbers are not formatted:
// for the integer 42 this raises EInvalidCast, while ToString gives "42".
QString TValue::AsString() const {
  if (FType && FType->IsString()) return FString;
  return Cast(detail::StringType()).FString;
}

bool TValue::AsBoolean() const {
  if (FType == detail::BooleanType()) return FData.Ordinal != 0;
  return Cast(detail::BooleanType()).FData.Ordinal != 0;
}

// Does not cast, so a value of another kind is an error, but an empty value reads as nil.
TObject* TValue::AsObject() const {
  if (IsEmpty()) return nullptr;
  if (!IsObject()) ThrowInvalidValueCast();
  return FData.Object;
}

const TClassInfo* TValue::AsClass() const {
  if (IsEmpty()) return nullptr;
  if (!IsClass()) ThrowInvalidValueCast();
  return FData.Class;
}

TMethod TValue::AsMethod() const {
  if (IsEmpty()) return {};
  auto* payload = TValueAccess::Method(*this);
  if (!payload) ThrowInvalidValueCast();
  return payload->Method;
}

// The pointer leads into this value's payload and stays valid until the value is reassigned or
// destroyed. An empty value raises here, as there is no record to point to.
const void* TValue::RecordData() const {
  auto* payload = TValueAccess::Record(*this);
  if (!payload) ThrowInvalidValueCast();
  return payload->Data();
}

// Writes through this pointer change only this value, since each copy has cloned its own record.
void* TValue::MutableRecordData() {
  auto* payload = TValueAccess::Record(*this);
  if (!payload) ThrowInvalidValueCast();
  return payload->Data();
}

namespace {
// Finds the field description shared by GetField and SetField. A value that is not a record raises
// EInvalidCast and an unknown field name raises EPropertyError, both before any data is touched.
const TRttiField* RecordField(const TRttiType* type, const QString& name) {
  auto* record = type ? type->AsRecord() : nullptr;
  if (!record) ThrowInvalidValueCast();
  auto* field = record->GetField(name);
  if (!field)
    throw EPropertyError(QStringLiteral("Field %1 not found in %2").arg(name, record->Name()));
  return field;
}
}  // namespace

TValue TValue::GetField(const QString& name) const {
  return RecordField(FType, name)->GetRecordValue(RecordData());
}

void TValue::SetField(const QString& name, const TValue& value) {
  RecordField(FType, name)->SetRecordValue(MutableRecordData(), value);
}

// An empty value counts as an array of length 0, although reading or setting an element of it
// raises EInvalidCast.
int TValue::GetArrayLength() const {
  if (IsEmpty()) return 0;
  auto* payload = TValueAccess::Array(*this);
  if (!payload) ThrowInvalidValueCast();
  return static_cast<int>(payload->Items.size());
}

// The reference points into the payload, so it must not be kept past a change to this value.
const TValue& TValue::GetArrayElement(int index) const {
  auto* payload = TValueAccess::Array(*this);
  if (!payload) ThrowInvalidValueCast();
  if (index < 0 || index >= static_cast<int>(payload->Items.size()))
    throw ERangeError(QStringLiteral("Range check error"));
  return payload->Items[static_cast<std::size_t>(index)];
}

void TValue::SetArrayElement(int index, TValue value) {
  auto* payload = TValueAccess::Array(*this);
  if (!payload) ThrowInvalidValueCast();
  if (index < 0 || index >= static_cast<int>(payload->Items.size()))
    throw ERangeError(QStringLiteral("Range check error"));
  auto* element = FType->AsDynamicArray()->ElementType();
  // Casting on the way in keeps every element at the array's declared type. If the cast fails, the
  // exception leaves the old element in place.
  payload->Items[static_cast<std::size_t>(index)] = value.Cast(element);
}

namespace {

// The zero value of a type: what Empty casts to.
bool ZeroOf(const TRttiType* target, TValue& result) {
  // Reference kinds become nil but keep the target as their type, and arrays become empty ones.
  // Kinds not listed have no zero here, so casting an empty value to them fails.
  switch (target->TypeKind()) {
    case TTypeKind::tkInteger:
    case TTypeKind::tkInt64:
    case TTypeKind::tkChar:
    case TTypeKind::tkWChar:
    case TTypeKind::tkEnumeration:
    case TTypeKind::tkSet:
    case TTypeKind::tkPointer:
      result = TValue::FromOrdinal(target, 0);
      return true;
    case TTypeKind::tkFloat:
      result = TValue::FromFloat(target, 0);
      return true;
    case TTypeKind::tkString:
    case TTypeKind::tkLString:
    case TTypeKind::tkWString:
    case TTypeKind::tkUString:
      result = TValue::FromString(target, {});
      return true;
    case TTypeKind::tkClass:
      result = TValue::FromObject(nullptr, target);
      return true;
    case TTypeKind::tkClassRef:
      result = TValue::FromClass(nullptr, target);
      return true;
    case TTypeKind::tkRecord:
      result = target->AsRecord()->CreateValue();
      return true;
    case TTypeKind::tkMethod:
      result = TValue::FromMethod(target->AsMethodType(), {});
      return true;
    case TTypeKind::tkVariant:
      result = TValue::FromVariantValue(Variant());
      return true;
    case TTypeKind::tkDynArray:
      result = TValue::FromArray(target, {});
      return true;
    default:
      return false;
  }
}

}  // namespace

// The result is assigned only on success. The order of the opening tests matters: the same type is
// copied untouched, which also keeps a Variant from being wrapped again, and empty values leave
// before the code below follows FType.
bool TValue::TryCast(const TRttiType* target, TValue& result) const {
  if (!target) return false;
  if (FType == target) {
    result = *this;
    return true;
  }
  if (IsEmpty()) return ZeroOf(target, result);
  if (target->TypeKind() == TTypeKind::tkVariant) return CastToVariant(result);
  if (IsVariant()) {
    const Variant& inner = TValueAccess::VariantOf(*this)->Value.Deref();
    if (target->TypeKind() == TTypeKind::tkDynArray) return CastVariantArray(inner, target, result);
    TValue typed = FromVariant(inner);
    // A Variant is unpacked and cast by the ordinary rules, so an empty Variant turns into the
    // target's zero. Contents that stay a Variant have no typed form; retrying them would recurse
    // without end.
    return !typed.IsVariant() && typed.TryCast(target, result);
  }
  const TTypeKind from = Kind();
  switch (target->TypeKind()) {
    case TTypeKind::tkInteger:
    case TTypeKind::tkInt64:
      // Enumerations and sets give up their number or bit mask, but floats, characters and strings
      // are refused. Even 2.0 does not cast to an integer.
      if (!IsIntegerKind(from) && from != TTypeKind::tkEnumeration && from != TTypeKind::tkSet)
        return false;
      if (!FitsInteger(FData.Ordinal, FType, target)) return false;
      result = FromOrdinal(target, FData.Ordinal);
      return true;
    case TTypeKind::tkEnumeration:
      // Only integers within the target's range convert. One enumeration never casts to a
      // different one, even where the numbers match.
      if (!IsIntegerKind(from) || !FitsInteger(FData.Ordinal, FType, target)) return false;
      result = FromOrdinal(target, FData.Ordinal);
      return true;
    case TTypeKind::tkChar:
    case TTypeKind::tkWChar:
      if (IsCharKind(from) && target->AsOrdinal()->Contains(FData.Ordinal)) {
        result = FromOrdinal(target, FData.Ordinal);
        return true;
      }
      // The size counts UTF-16 units, so a character stored as a surrogate pair has size 2 and is
      // refused, as is an empty string.
      if (FType->IsString() && FString.size() == 1) {
        result = FromOrdinal(target, FString[0].unicode());
        return true;
      }
      return false;
    case TTypeKind::tkSet: {
      auto* set = target->AsSet();
      // Two set types are compatible when they share the same element type object; the bits then
      // mean the same and are copied.
      if (from == TTypeKind::tkSet && FType->AsSet()->ElementType() == set->ElementType()) {
        result = FromOrdinal(target, FData.Ordinal);
        return true;
      }
      // An integer is accepted as a bit mask if it has no bit outside the set's own. With a
      // FullMask of 7, the value 5 passes and 8 is refused.
      if (IsIntegerKind(from) &&
          (static_cast<std::uint64_t>(FData.Ordinal) & ~set->FullMask()) == 0) {
        result = FromOrdinal(target, FData.Ordinal);
        return true;
      }
      return false;
    }
    case TTypeKind::tkFloat:
      if (IsIntegerKind(from)) {
        // The stored bits of a large UInt64 would read as negative, so they are reinterpreted
        // before the conversion. Integers up to 2^53 pass through the double exactly.
        double value = IsUnsigned64(FType)
                           ? static_cast<double>(static_cast<std::uint64_t>(FData.Ordinal))
                           : static_cast<double>(FData.Ordinal);
        result = FromFloat(target, value);
        return true;
      }
      if (from == TTypeKind::tkFloat) {
        if (FType->AsFloat()->FloatType() == TFloatType::ftCurr &&
            target->AsFloat()->FloatType() == TFloatType::ftCurr) {
          // Copies the scaled integer directly, so the amount avoids a round trip through a
          // double.
          result = FromOrdinal(target, FData.Ordinal);
          return true;
        }
        double value = FType->AsFloat()->FloatType() == TFloatType::ftCurr
                           ? Currency{FData.Ordinal}.ToDouble()
                           : FData.Float;
        result = FromFloat(target, value);
        return true;
      }
      return false;
    case TTypeKind::tkString:
    case TTypeKind::tkLString:
    case TTypeKind::tkWString:
    case TTypeKind::tkUString:
      if (FType->IsString()) {
        result = FromString(target, FString);
        return true;
      }
      if (IsCharKind(from)) {
        result = FromString(target, QString(QChar(static_cast<char16_t>(FData.Ordinal))));
        return true;
      }
      return false;
    case TTypeKind::tkClass:
      if (from != TTypeKind::tkClass) return false;
      // Tests the object's actual class, not the type the value was declared with, so a value
      // typed as a base class can be cast down to the class its object really has. Nil fits every
      // class.
      if (FData.Object && !FData.Object->InheritsFrom(target->AsInstance()->MetaclassType()))
        return false;
      result = FromObject(FData.Object, target);
      return true;
    case TTypeKind::tkClassRef:
      if (from != TTypeKind::tkClassRef) return false;
      if (FData.Class && !FData.Class->InheritsFrom(target->AsClassRef()->MetaclassType()))
        return false;
      result = FromClass(FData.Class, target);
      return true;
    case TTypeKind::tkMethod:
      // Method types are matched by signature, so two differently named types with the same
      // signature convert freely.
      if (from != TTypeKind::tkMethod ||
          !FType->AsMethodType()->SameSignature(*target->AsMethodType()))
        return false;
      result = FromMethod(target->AsMethodType(), AsMethod());
      return true;
    // Converts element by element and gives up at the first that does not fit, leaving the result
    // untouched. An empty array converts to an array of any element type.
    case TTypeKind::tkDynArray: {
      if (from != TTypeKind::tkDynArray) return false;
      auto* element = target->AsDynamicArray()->ElementType();
      const auto& items = TValueAccess::Array(*this)->Items;
      std::vector<TValue> converted(items.size());
      for (std::size_t i = 0; i < items.size(); ++i)
        if (!items[i].TryCast(element, converted[i])) return false;
      result = FromArray(target, std::move(converted));
      return true;
    }
    default:
      return false;
  }
}

// A one-dimensional Variant array, element by element.
bool TValue::CastVariantArray(const Variant& array, const TRttiType* target, TValue& result) {
  if (!VarIsArray(array) || VarArrayDimCount(array) != 1) return false;
  auto* element = target->AsDynamicArray()->ElementType();
  std::vector<TValue> items;
  // Variant arrays carry their own bounds while the result counts from 0: one running from 1 to 3
  // fills items 0 to 2. An empty array has its high bound below its low bound, so the loop does
  // not run.
  for (std::int32_t i = VarArrayLowBound(array, 1); i <= VarArrayHighBound(array, 1); ++i) {
    // Each element is wrapped as a Variant so that TryCast unpacks it, or keeps it unchanged when
    // the element type is itself Variant.
    TValue item = FromVariantValue(VarArrayGet(array, {i}));
    if (!item.TryCast(element, items.emplace_back())) return false;
  }
  result = FromArray(target, std::move(items));
  return true;
}

bool TValue::CastToVariant(TValue& result) const {
  switch (Kind()) {
    case TTypeKind::tkDynArray: {
      std::vector<Variant> items;
      for (const auto& item : TValueAccess::Array(*this)->Items) {
        TValue converted;
        // Recursion turns inner arrays into nested Variant arrays. A single element without a
        // Variant form, such as an object, makes the whole conversion fail.
        if (!item.CastToVariant(converted)) return false;
        items.push_back(converted.AsVariant());
      }
      result = FromVariantValue(VarArrayOf(items));
      return true;
    }
    // These kinds are turned away here because AsVariant would raise for them, whereas TryCast has
    // to report failure by returning false.
    case TTypeKind::tkClass:
    case TTypeKind::tkClassRef:
    case TTypeKind::tkRecord:
    case TTypeKind::tkMethod:
    case TTypeKind::tkPointer:
      return false;
    default:
      result = FromVariantValue(AsVariant());
      return true;
  }
}

TValue TValue::Cast(const TRttiType* target) const {
  TValue result;
  if (!TryCast(target, result)) ThrowInvalidValueCast();
  return result;
}

// Carries out the whole conversion and drops the result, so the answer depends on the value and
// not just on its type: an Integer of 5 is a Byte by this test, one of 300 is not.
bool TValue::IsType(const TRttiType* target) const {
  TValue ignored;
  return TryCast(target, ignored);
}

// Produces text for display for every kind, without the limits of AsString. It is not meant to be
// read back: nil, records and methods come out as descriptions in parentheses.
QString TValue::ToString() const {
  switch (Kind()) {
    case TTypeKind::tkUnknown:
      return QStringLiteral("(empty)");
    case TTypeKind::tkInteger:
      return QString::number(FData.Ordinal);
    case TTypeKind::tkInt64:
      return IsUnsigned64(FType) ? QString::number(static_cast<std::uint64_t>(FData.Ordinal))
                                 : QString::number(FData.Ordinal);
    case TTypeKind::tkChar:
    case TTypeKind::tkWChar:
      return QString(QChar(static_cast<char16_t>(FData.Ordinal)));
    case TTypeKind::tkEnumeration:
      return FType->AsEnumeration()->GetName(FData.Ordinal);
    case TTypeKind::tkSet:
      return FType->AsSet()->SetToString(static_cast<std::uint64_t>(FData.Ordinal), true);
    case TTypeKind::tkFloat:
      // A date has no case of its own and is written as its underlying number.
      return FType->AsFloat()->FloatType() == TFloatType::ftCurr
                 ? CurrToStr(Currency{FData.Ordinal})
                 : FloatToStr(FData.Float);
    case TTypeKind::tkString:
    case TTypeKind::tkLString:
    case TTypeKind::tkWString:
    case TTypeKind::tkUString:
      return FString;
    case TTypeKind::tkClass:
      // The address is written in hexadecimal, so the text tells two objects of one class apart
      // but differs from run to run.
      return FData.Object ? QStringLiteral("(%1 @ %2)")
                                .arg(FData.Object->ClassName())
                                .arg(reinterpret_cast<std::uintptr_t>(FData.Object), 0, 16)
                          : QStringLiteral("(nil)");
    case TTypeKind::tkClassRef:
      return FData.Class ? QStringLiteral("(class '%1')").arg(FData.Class->Name)
                         : QStringLiteral("(nil)");
    case TTypeKind::tkRecord:
      return QStringLiteral("(record %1)").arg(FType->Name());
    case TTypeKind::tkMethod:
      return QStringLiteral("(method %1)").arg(FType->Name());
    case TTypeKind::tkVariant:
      return VarToStr(TValueAccess::VariantOf(*this)->Value);
    case TTypeKind::tkDynArray: {
      QStringList parts;
      // Elements are formatted by this same method, so nested arrays give nested brackets, as in
      // "[[1, 2], [3]]". Strings are not quoted.
      for (const auto& item : TValueAccess::Array(*this)->Items) parts << item.ToString();
      return u'[' + parts.join(QStringLiteral(", ")) + u']';
    }
    default:
      return QStringLiteral("(%1)").arg(FType->Name());
  }
}

}  // namespace zt
