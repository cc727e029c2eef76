#pragma once

#include <QString>
#include <QStringList>
#include <cstdint>
#include <vector>

namespace zt {

struct TClassInfo;

// Kinds of run-time types. The ordinals are those of the original platform's type kinds: the
// script engine converts them to its own kind codes by ordinal.
enum class TTypeKind : std::uint8_t {
  tkUnknown,
  tkInteger,
  tkChar,
  tkEnumeration,
  tkFloat,
  tkString,
  tkSet,
  tkClass,
  tkMethod,
  tkWChar,
  tkLString,
  tkWString,
  tkVariant,
  tkArray,
  tkRecord,
  tkInterface,
  tkInt64,
  tkDynArray,
  tkUString,
  tkClassRef,
  tkPointer,
  tkProcedure,
  tkMRecord,
};

enum class TOrdType : std::uint8_t { otSByte, otUByte, otSWord, otUWord, otSLong, otULong };
enum class TFloatType : std::uint8_t { ftSingle, ftDouble, ftExtended, ftComp, ftCurr };
enum class TMemberVisibility : std::uint8_t { mvPrivate, mvProtected, mvPublic, mvPublished };

class TRttiOrdinalType;
class TRttiEnumerationType;
class TRttiInt64Type;
class TRttiFloatType;
class TRttiSetType;
class TRttiClassRefType;
class TRttiDynamicArrayType;
class TRttiStructuredType;
class TRttiInstanceType;
class TRttiRecordType;
class TRttiMethodType;

// A run-time type. Types live for the whole process; pointers to them are stable, so two
// values or members have the same type exactly when their type pointers are equal.
class TRttiType {
 public:
  TRttiType(TTypeKind kind, QString name, int size);
  virtual ~TRttiType();
  TRttiType(const TRttiType&) = delete;
  TRttiType& operator=(const TRttiType&) = delete;

  TTypeKind TypeKind() const { return FKind; }
  const QString& Name() const { return FName; }
  int TypeSize() const { return FSize; }

  // Integer, character, enumeration (Boolean among them) and Int64 types.
  bool IsOrdinal() const;
  bool IsString() const;
  bool IsInstance() const { return FKind == TTypeKind::tkClass; }
  bool IsRecord() const { return FKind == TTypeKind::tkRecord; }
  bool IsSet() const { return FKind == TTypeKind::tkSet; }

  // Downcasts by kind; nullptr when the type is of another kind.
  const TRttiOrdinalType* AsOrdinal() const;
  const TRttiEnumerationType* AsEnumeration() const;
  const TRttiInt64Type* AsInt64() const;
  const TRttiFloatType* AsFloat() const;
  const TRttiSetType* AsSet() const;
  const TRttiClassRefType* AsClassRef() const;
  const TRttiDynamicArrayType* AsDynamicArray() const;
  const TRttiStructuredType* AsStructured() const;
  const TRttiInstanceType* AsInstance() const;
  const TRttiRecordType* AsRecord() const;
  const TRttiMethodType* AsMethodType() const;

  // Registration only: types named after their declaration (sets, events, arrays) are created
  // with a generated name first.
  void Rename(QString name) const;

 private:
  TTypeKind FKind;
  mutable QString FName;
  int FSize;
};

// Integer, character and enumeration types (32 bits and narrower).
class TRttiOrdinalType : public TRttiType {
 public:
  TRttiOrdinalType(TTypeKind kind, QString name, TOrdType ordType, std::int64_t minValue,
                   std::int64_t maxValue);
  TOrdType OrdType() const { return FOrdType; }
  std::int64_t MinValue() const { return FMin; }
  std::int64_t MaxValue() const { return FMax; }
  bool Contains(std::int64_t value) const { return value >= FMin && value <= FMax; }

 private:
  TOrdType FOrdType;
  std::int64_t FMin;
  std::int64_t FMax;
};

// Enumerations: values 0..n-1 with names. Boolean is the enumeration (False, True).
//
// Scripts see an element as an integer. That integer is its ordinal, unless the type carries
// script values: one integer per element, for an enumeration whose script constants were numbered
// apart from its ordinals. Only the conversions between script integers and the type's values use
// them; names, form texts and C++ code keep to the ordinals.
class TRttiEnumerationType : public TRttiOrdinalType {
 public:
  TRttiEnumerationType(QString name, QStringList names, bool isBoolean = false);
  // `scriptValues`: one distinct integer per name.
  TRttiEnumerationType(QString name, QStringList names, std::vector<std::int32_t> scriptValues);
  bool IsBoolean() const { return FIsBoolean; }
  const QStringList& Names() const { return FNames; }
  // Empty for an ordinal outside the type.
  QString GetName(std::int64_t ordinal) const;
  // Case-insensitive; accepts the name qualified by the type's name ("TAlign.alClient").
  // -1 when the name is not a value of the type.
  int GetValue(const QString& name) const;

  bool HasScriptValues() const { return !FScriptValues.empty(); }
  // The integer a script reads for the element `ordinal` (an ordinal outside the type is
  // returned as it is).
  std::int64_t ScriptValueOf(std::int64_t ordinal) const;
  // The ordinal of the element a script integer stands for: the integer itself when the type has
  // no script values; raises ERangeError when it has and none of them is `value`.
  std::int64_t OrdinalOfScriptValue(std::int64_t value) const;

 private:
  QStringList FNames;
  bool FIsBoolean;
  std::vector<std::int32_t> FScriptValues;
};

class TRttiInt64Type : public TRttiType {
 public:
  TRttiInt64Type(QString name, bool isUnsigned);
  bool IsUnsigned() const { return FUnsigned; }

 private:
  bool FUnsigned;
};

// Floating-point types; TDateTime is a double named "TDateTime", Currency a fixed-point type.
class TRttiFloatType : public TRttiType {
 public:
  TRttiFloatType(QString name, TFloatType floatType);
  TFloatType FloatType() const { return FFloatType; }

 private:
  TFloatType FFloatType;
};

// A set of an ordinal type, held as a bit mask: bit n stands for the element of ordinal n.
class TRttiSetType : public TRttiType {
 public:
  TRttiSetType(QString name, const TRttiOrdinalType* elementType);
  const TRttiOrdinalType* ElementType() const { return FElementType; }
  // All bits the element type can set.
  std::uint64_t FullMask() const;
  // "a,b" (with brackets: "[a,b]"); element names for enumerations, ordinals otherwise.
  QString SetToString(std::uint64_t mask, bool brackets = false) const;
  // Reads "[a, b]" or "a,b"; raises EPropertyError for an unknown element.
  std::uint64_t StringToSet(const QString& text) const;

 private:
  const TRttiOrdinalType* FElementType;
};

// A class reference type (`class of T`).
class TRttiClassRefType : public TRttiType {
 public:
  TRttiClassRefType(QString name, const TClassInfo* metaclass);
  const TClassInfo* MetaclassType() const { return FMetaclass; }

 private:
  const TClassInfo* FMetaclass;
};

class TRttiDynamicArrayType : public TRttiType {
 public:
  TRttiDynamicArrayType(QString name, const TRttiType* elementType);
  const TRttiType* ElementType() const { return FElementType; }

 private:
  const TRttiType* FElementType;
};

// Looks a type up by name (case-insensitive). Types are known by name once they have been
// created, which happens on their first use or registration.
const TRttiType* FindType(const QString& name);

namespace detail {
// Makes a type findable by name (later registrations of a name win).
void RegisterTypeName(const TRttiType* type);

// The standard types.
const TRttiOrdinalType* ShortIntType();
const TRttiOrdinalType* ByteType();
const TRttiOrdinalType* SmallIntType();
const TRttiOrdinalType* WordType();
const TRttiOrdinalType* IntegerType();
const TRttiOrdinalType* CardinalType();
const TRttiInt64Type* Int64Type();
const TRttiInt64Type* UInt64Type();
const TRttiOrdinalType* CharType();
const TRttiEnumerationType* BooleanType();
const TRttiFloatType* SingleType();
const TRttiFloatType* DoubleType();
const TRttiFloatType* CurrencyType();
const TRttiFloatType* DateTimeType();
const TRttiType* StringType();
const TRttiType* VariantType();
const TRttiType* PointerType();
}  // namespace detail

}  // namespace zt
