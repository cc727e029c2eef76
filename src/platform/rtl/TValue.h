#pragma once

#include "platform/rtl/FloatFormat.h"
#include "platform/rtl/RttiEvent.h"
#include "platform/rtl/RttiTypes.h"

#include <QString>
#include <cstdint>
#include <memory>
#include <type_traits>
#include <vector>

namespace zt {

class TObject;
class Variant;
struct TClassInfo;

namespace detail {
class TValuePayload;
const TRttiType* IntegralType(std::size_t size, bool isSigned);
}  // namespace detail

// A typed value: any host value together with its run-time type. Empty has no type. A record
// value owns its own copy of the record; an array value owns its elements.
//
// Casts follow one table (TryCast): integers widen and narrow within range and widen to floats;
// enumerations, sets and integers convert by ordinal within range; a one-character string and a
// character convert both ways; floats convert among the float types; objects cast to any class
// they inherit from (nil to any class); records, events and class references only to their own
// type (class references to an ancestor's); arrays element by element; Empty casts to the
// target's zero value; a Variant casts as the typed value it stands for (FromVariant), and
// simple values cast to Variant. Everything else raises EInvalidCast ("Invalid class typecast").
class TValue {
 public:
  TValue();
  TValue(int value);
  TValue(double value);
  TValue(bool value);
  TValue(QString value);
  TValue(const char* value);
  TValue(TObject* object);
  TValue(std::nullptr_t);
  TValue(const TClassInfo* cls);
  template <class T>
  requires(std::is_integral_v<T> && !std::is_same_v<T, bool> && !std::is_same_v<T, int>)
      TValue(T value)
      : TValue(FromOrdinal(detail::IntegralType(sizeof(T), std::is_signed_v<T>),
                           static_cast<std::int64_t>(value))) {}
  TValue(float value) : TValue(FromFloat(detail::SingleType(), value)) {}

  TValue(const TValue& other);
  TValue(TValue&& other) noexcept;
  TValue& operator=(const TValue& other);
  TValue& operator=(TValue&& other) noexcept;
  ~TValue();

  static TValue Empty() { return {}; }
  // Integer, character, enumeration, set and Int64 types.
  static TValue FromOrdinal(const TRttiType* type, std::int64_t ordinal);
  static TValue FromFloat(const TRttiType* type, double value);
  static TValue FromCurrency(Currency value);
  static TValue FromString(const TRttiType* type, QString value);
  // `type` is the declared class type; nullptr takes the object's own class (TObject for nil).
  static TValue FromObject(TObject* object, const TRttiType* type = nullptr);
  static TValue FromClass(const TClassInfo* cls, const TRttiType* type = nullptr);
  // Copies the record at `data`.
  static TValue FromRecord(const TRttiRecordType* type, const void* data);
  static TValue FromMethod(const TRttiMethodType* type, TMethod method);
  static TValue FromArray(const TRttiType* arrayType, std::vector<TValue> elements);
  // A Variant held as such (kind tkVariant); TValue::From<Variant> gives the same.
  static TValue FromVariantValue(const Variant& value);
  // The typed value a Variant stands for, by its kind code: integers of each width, floats,
  // Currency, dates (TDateTime), strings, Booleans, byte arrays; Empty gives Empty. Null, other
  // arrays and interfaces are held as Variants (they cast to dynamic arrays element by element).
  static TValue FromVariant(const Variant& value);

  const TRttiType* TypeInfo() const { return FType; }
  TTypeKind Kind() const { return FType ? FType->TypeKind() : TTypeKind::tkUnknown; }
  bool IsEmpty() const { return FType == nullptr; }
  bool IsObject() const { return Kind() == TTypeKind::tkClass; }
  bool IsClass() const { return Kind() == TTypeKind::tkClassRef; }
  bool IsOrdinal() const;
  bool IsRecord() const { return Kind() == TTypeKind::tkRecord; }
  bool IsArray() const { return Kind() == TTypeKind::tkDynArray; }
  bool IsMethod() const { return Kind() == TTypeKind::tkMethod; }
  bool IsVariant() const { return Kind() == TTypeKind::tkVariant; }

  // Each As... casts to the standard type (TryCast) and raises EInvalidCast when it cannot.
  int AsInteger() const;
  std::int64_t AsInt64() const;
  // The ordinal of any ordinal or set value, without conversion.
  std::int64_t AsOrdinal() const;
  double AsDouble() const;
  double AsExtended() const { return AsDouble(); }
  Currency AsCurrency() const;
  QString AsString() const;
  bool AsBoolean() const;
  TObject* AsObject() const;
  const TClassInfo* AsClass() const;
  // The handler of an event value (an unassigned one for Empty).
  TMethod AsMethod() const;
  // A Variant of the value: simple values by their kind (enumerations and sets as their
  // ordinal, Boolean as Boolean, TDateTime as a date), arrays as Variant arrays. Objects,
  // records and events raise EInvalidCast.
  Variant AsVariant() const;

  // Record values: the value's own copy. Raise EInvalidCast for other kinds.
  const void* RecordData() const;
  void* MutableRecordData();
  // Record fields by name (the record type's fields).
  TValue GetField(const QString& name) const;
  void SetField(const QString& name, const TValue& value);

  int GetArrayLength() const;
  const TValue& GetArrayElement(int index) const;
  void SetArrayElement(int index, TValue value);

  bool TryCast(const TRttiType* target, TValue& result) const;
  TValue Cast(const TRttiType* target) const;
  bool IsType(const TRttiType* target) const;

  // Conversions from and to C++ types; defined in RttiTraits.h, which their callers include.
  template <class T>
  static TValue From(const T& value);
  template <class T>
  T AsType() const;
  template <class T>
  bool IsType() const;

  // A display text: numbers, strings, value names, "[a,b]" for sets, "(TFoo)" for objects.
  QString ToString() const;

 private:
  friend class TValueAccess;
  void Reset();
  bool CastToVariant(TValue& result) const;
  static bool CastVariantArray(const Variant& array, const TRttiType* target, TValue& result);

  const TRttiType* FType = nullptr;
  union {
    std::int64_t Ordinal;
    double Float;
    TObject* Object;
    const TClassInfo* Class;
  } FData{};
  QString FString;
  std::unique_ptr<detail::TValuePayload> FPayload;
};

}  // namespace zt
