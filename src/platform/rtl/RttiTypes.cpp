/*
 * Implements the type descriptors and the table that finds them by name. A descriptor carries a
 * kind tag, and the As methods use that tag to downcast without dynamic_cast, so a kind must go
 * only with the class its cast expects. Standard types are created and registered when their
 * accessor is first called, then live as long as the process. Callers can therefore compare
 * descriptors by pointer. Enumeration and set types also convert between ordinals, names, script
 * values and bit masks.
 */
#include "platform/rtl/RttiTypes.h"

#include "platform/rtl/Exception.h"
#include "platform/rtl/Rtti.h"

#include <QHash>
#include <limits>
#include <mutex>

namespace zt {

namespace {

// Doesn't own the types: a registered descriptor must outlive every lookup. Lock guards each
// access to ByName.
struct TypeNameTable {
  std::mutex Lock;
  QHash<QString, const TRttiType*> ByName;  // key: lower-case name
};

// The table's key for a name: QString::toLower, which maps by the full Unicode tables at a cost
// of some hundred instructions a character. Type names are ASCII nearly always, where lowering
// A-Z alone gives the same key; anything else takes toLower.
QString LowerKey(const QString& name) {
  // Left uninitialised because the loop writes each character, or the whole key is abandoned for
  // toLower.
  QString key(name.size(), Qt::Uninitialized);
  char16_t* out = reinterpret_cast<char16_t*>(key.data());
  const auto* in = reinterpret_cast<const char16_t*>(name.utf16());
  for (qsizetype i = 0; i < name.size(); ++i) {
    const char16_t c = in[i];
    if (c >= 0x80) return name.toLower();
    // Upper and lower case lie 32 apart in ASCII: 'A' is 65 and becomes 97, 'a'.
    out[i] = c >= u'A' && c <= u'Z' ? static_cast<char16_t>(c + 32) : c;
  }
  return key;
}

// Built on first use, so static initialisers elsewhere can register types in any order, and never
// destroyed, so lookups still work during shutdown.
TypeNameTable& TypeNames() {
  static auto* table = new TypeNameTable();
  return *table;
}

// Registers and passes the pointer through, which lets an accessor do both in its static's
// initialiser.
template <class T>
const T* Standard(T* type) {
  detail::RegisterTypeName(type);
  return type;
}

// Int64 is an ordinal kind although AsOrdinal refuses it; code that tests IsOrdinal must not
// assume AsOrdinal gives a pointer.
bool IsKindOrdinal(TTypeKind kind) {
  switch (kind) {
    case TTypeKind::tkInteger:
    case TTypeKind::tkChar:
    case TTypeKind::tkWChar:
    case TTypeKind::tkEnumeration:
    case TTypeKind::tkInt64:
      return true;
    default:
      return false;
  }
}

}  // namespace

TRttiType::TRttiType(TTypeKind kind, QString name, int size)
    : FKind(kind), FName(std::move(name)), FSize(size) {}

TRttiType::~TRttiType() = default;

bool TRttiType::IsOrdinal() const {
  return IsKindOrdinal(FKind);
}

bool TRttiType::IsString() const {
  return FKind == TTypeKind::tkString || FKind == TTypeKind::tkLString ||
         FKind == TTypeKind::tkWString || FKind == TTypeKind::tkUString;
}

// TRttiInt64Type derives directly from TRttiType, not from TRttiOrdinalType, so casting a tkInt64
// type here would be invalid. Use AsInt64 for those.
const TRttiOrdinalType* TRttiType::AsOrdinal() const {
  return IsOrdinal() && FKind != TTypeKind::tkInt64 ? static_cast<const TRttiOrdinalType*>(this)
                                                    : nullptr;
}
const TRttiEnumerationType* TRttiType::AsEnumeration() const {
  return FKind == TTypeKind::tkEnumeration ? static_cast<const TRttiEnumerationType*>(this)
                                           : nullptr;
}
const TRttiInt64Type* TRttiType::AsInt64() const {
  return FKind == TTypeKind::tkInt64 ? static_cast<const TRttiInt64Type*>(this) : nullptr;
}
const TRttiFloatType* TRttiType::AsFloat() const {
  return FKind == TTypeKind::tkFloat ? static_cast<const TRttiFloatType*>(this) : nullptr;
}
const TRttiSetType* TRttiType::AsSet() const {
  return FKind == TTypeKind::tkSet ? static_cast<const TRttiSetType*>(this) : nullptr;
}
const TRttiClassRefType* TRttiType::AsClassRef() const {
  return FKind == TTypeKind::tkClassRef ? static_cast<const TRttiClassRefType*>(this) : nullptr;
}
const TRttiDynamicArrayType* TRttiType::AsDynamicArray() const {
  return FKind == TTypeKind::tkDynArray ? static_cast<const TRttiDynamicArrayType*>(this) : nullptr;
}
// Class and record descriptors share the structured base, so both kinds are accepted.
const TRttiStructuredType* TRttiType::AsStructured() const {
  return FKind == TTypeKind::tkClass || FKind == TTypeKind::tkRecord
             ? static_cast<const TRttiStructuredType*>(this)
             : nullptr;
}
const TRttiInstanceType* TRttiType::AsInstance() const {
  return FKind == TTypeKind::tkClass ? static_cast<const TRttiInstanceType*>(this) : nullptr;
}
const TRttiRecordType* TRttiType::AsRecord() const {
  return FKind == TTypeKind::tkRecord ? static_cast<const TRttiRecordType*>(this) : nullptr;
}
const TRttiMethodType* TRttiType::AsMethodType() const {
  return FKind == TTypeKind::tkMethod ? static_cast<const TRttiMethodType*>(this) : nullptr;
}

// Callable on the const descriptors handed out everywhere. The table entry under the former name
// stays, so the type can be found by both names.
void TRttiType::Rename(QString name) const {
  FName = std::move(name);
  detail::RegisterTypeName(this);
}

// The size follows from comparisons, so TOrdType must list its values from the narrowest to the
// widest.
TRttiOrdinalType::TRttiOrdinalType(TTypeKind kind, QString name, TOrdType ordType,
                                   std::int64_t minValue, std::int64_t maxValue)
    : TRttiType(kind, std::move(name),
                ordType <= TOrdType::otUByte   ? 1
                : ordType <= TOrdType::otUWord ? 2
                                               : 4),
      FOrdType(ordType),
      FMin(minValue),
      FMax(maxValue) {}

// Ordinals run from 0 to the count less one. 256 names end at 255 and still fit a byte; 257 need a
// word. The base reads the count before FNames takes the list over.
TRttiEnumerationType::TRttiEnumerationType(QString name, QStringList names, bool isBoolean)
    : TRttiOrdinalType(TTypeKind::tkEnumeration, std::move(name),
                       names.size() <= 256 ? TOrdType::otUByte : TOrdType::otUWord, 0,
                       names.size() - 1),
      FNames(std::move(names)),
      FIsBoolean(isBoolean) {}

TRttiEnumerationType::TRttiEnumerationType(QString name, QStringList names,
                                           std::vector<std::int32_t> scriptValues)
    : TRttiEnumerationType(std::move(name), std::move(names)) {
  // Later lookups index FScriptValues by ordinal, so both lists must have the same length.
  if (scriptValues.size() != static_cast<std::size_t>(FNames.size()))
    throw EArgumentException(QStringLiteral("One script value per element expected for ") + Name());
  FScriptValues = std::move(scriptValues);
}

// An ordinal outside the range comes back unchanged. With script values 10 and 20, ordinal 1 gives
// 20 and ordinal 5 gives 5.
std::int64_t TRttiEnumerationType::ScriptValueOf(std::int64_t ordinal) const {
  if (!HasScriptValues() || !Contains(ordinal)) return ordinal;
  return FScriptValues[static_cast<std::size_t>(ordinal)];
}

// The reverse search. If two elements share a script value, the lower ordinal wins, so the round
// trip may not return the element it began with. Without script values the input passes through
// unchecked; with them, an unlisted value throws.
std::int64_t TRttiEnumerationType::OrdinalOfScriptValue(std::int64_t value) const {
  if (!HasScriptValues()) return value;
  for (std::size_t i = 0; i < FScriptValues.size(); ++i)
    if (FScriptValues[i] == value) return static_cast<std::int64_t>(i);
  throw ERangeError(QStringLiteral("Range check error"));
}

// Gives a null string for an ordinal outside the range.
QString TRttiEnumerationType::GetName(std::int64_t ordinal) const {
  return Contains(ordinal) ? FNames[static_cast<int>(ordinal)] : QString();
}

// Accepts a bare or a qualified name in any letter case, and returns -1 when there is no match.
// For a type TSide, "TSide.Left" has a dot at index 5, so the first six characters are cut and
// "Left" is compared. At least one character must follow the dot.
int TRttiEnumerationType::GetValue(const QString& name) const {
  QStringView bare(name);
  const QString& typeName = Name();
  if (bare.size() > typeName.size() + 1 && bare[typeName.size()] == u'.' &&
      bare.first(typeName.size()).compare(typeName, Qt::CaseInsensitive) == 0)
    bare = bare.sliced(typeName.size() + 1);
  for (int i = 0; i < FNames.size(); ++i)
    if (bare.compare(FNames[i], Qt::CaseInsensitive) == 0) return i;
  return -1;
}

TRttiInt64Type::TRttiInt64Type(QString name, bool isUnsigned)
    : TRttiType(TTypeKind::tkInt64, std::move(name), 8), FUnsigned(isUnsigned) {}

// Only Single takes 4 bytes; Currency is 8 like Double.
TRttiFloatType::TRttiFloatType(QString name, TFloatType floatType)
    : TRttiType(TTypeKind::tkFloat, std::move(name), floatType == TFloatType::ftSingle ? 4 : 8),
      FFloatType(floatType) {}

namespace {
// Smallest of 1, 2, 4 or 8 bytes with a bit for each ordinal up to the top: a top of 7 fits one
// byte, 8 needs two. Larger ranges stay at 8, the width of the mask.
int SetSize(const TRttiOrdinalType* element) {
  auto top = element->MaxValue();
  return top < 8 ? 1 : top < 16 ? 2 : top < 32 ? 4 : 8;
}
}  // namespace

TRttiSetType::TRttiSetType(QString name, const TRttiOrdinalType* elementType)
    : TRttiType(TTypeKind::tkSet, std::move(name), SetSize(elementType)),
      FElementType(elementType) {}

// A top of 2 gives (1 << 3) - 1 = 7, three bits set. From 63 on the shift would be by 64 or more,
// which is undefined in C++, hence the separate case.
std::uint64_t TRttiSetType::FullMask() const {
  auto top = FElementType->MaxValue();
  return top >= 63 ? ~std::uint64_t{0} : (std::uint64_t{1} << (top + 1)) - 1;
}

// Lists the elements in ordinal order, by name for enumerations and by number otherwise. Mask 5
// over a numeric type gives "[0,2]"; an empty mask gives "[]", or an empty string without
// brackets.
QString TRttiSetType::SetToString(std::uint64_t mask, bool brackets) const {
  QStringList parts;
  auto* names = FElementType->AsEnumeration();
  for (int i = 0; i < 64; ++i) {
    if (!(mask & (std::uint64_t{1} << i))) continue;
    parts << (names ? names->GetName(i) : QString::number(i));
  }
  auto text = parts.join(u',');
  return brackets ? u'[' + text + u']' : text;
}

// Reads what SetToString writes, with or without brackets. Blanks around items and empty items are
// ignored, and a repeated item changes nothing. "[0, 2]" over a numeric type gives 1 | 4 = 5.
std::uint64_t TRttiSetType::StringToSet(const QString& text) const {
  QString body = text.trimmed();
  if (body.startsWith(u'[') && body.endsWith(u']')) body = body.mid(1, body.size() - 2);
  std::uint64_t mask = 0;
  auto* names = FElementType->AsEnumeration();
  for (const auto& part : body.split(u',', Qt::SkipEmptyParts)) {
    auto item = part.trimmed();
    if (item.isEmpty()) continue;
    bool isNumber = false;
    // An enumeration accepts names only; other element types accept numbers only.
    int ordinal = names ? names->GetValue(item) : item.toInt(&isNumber);
    // Besides unknown items, this stops ordinals outside the element's range and those above 63,
    // which have no bit in the mask.
    if ((names && ordinal < 0) || (!names && !isNumber) || !FElementType->Contains(ordinal) ||
        ordinal > 63)
      throw EPropertyError(QStringLiteral("Invalid property element: %1").arg(item));
    mask |= std::uint64_t{1} << ordinal;
  }
  return mask;
}

TRttiClassRefType::TRttiClassRefType(QString name, const TClassInfo* metaclass)
    : TRttiType(TTypeKind::tkClassRef, std::move(name), sizeof(void*)), FMetaclass(metaclass) {}

TRttiDynamicArrayType::TRttiDynamicArrayType(QString name, const TRttiType* elementType)
    : TRttiType(TTypeKind::tkDynArray, std::move(name), sizeof(void*)), FElementType(elementType) {}

// Ignores letter case and returns null for an unknown name. A standard type is found only after
// its accessor has run once, since that is what registers it.
const TRttiType* FindType(const QString& name) {
  auto& t = TypeNames();
  std::lock_guard guard(t.Lock);
  return t.ByName.value(LowerKey(name), nullptr);
}

namespace detail {

// A later type with the same name, letter case aside, replaces the earlier one. The mutex isn't
// recursive, so the caller must not hold it.
void RegisterTypeName(const TRttiType* type) {
  auto& t = TypeNames();
  std::lock_guard guard(t.Lock);
  t.ByName.insert(LowerKey(type->Name()), type);
}

// Like the accessors below, creates its descriptor once, under the thread-safe initialisation of a
// local static, and returns the same pointer from then on.
const TRttiOrdinalType* ShortIntType() {
  static auto* t = Standard(
      new TRttiOrdinalType(TTypeKind::tkInteger, "ShortInt", TOrdType::otSByte, -128, 127));
  return t;
}
const TRttiOrdinalType* ByteType() {
  static auto* t =
      Standard(new TRttiOrdinalType(TTypeKind::tkInteger, "Byte", TOrdType::otUByte, 0, 255));
  return t;
}
const TRttiOrdinalType* SmallIntType() {
  static auto* t = Standard(
      new TRttiOrdinalType(TTypeKind::tkInteger, "SmallInt", TOrdType::otSWord, -32768, 32767));
  return t;
}
const TRttiOrdinalType* WordType() {
  static auto* t =
      Standard(new TRttiOrdinalType(TTypeKind::tkInteger, "Word", TOrdType::otUWord, 0, 65535));
  return t;
}
const TRttiOrdinalType* IntegerType() {
  static auto* t = Standard(new TRttiOrdinalType(TTypeKind::tkInteger, "Integer", TOrdType::otSLong,
                                                 std::numeric_limits<std::int32_t>::min(),
                                                 std::numeric_limits<std::int32_t>::max()));
  return t;
}
const TRttiOrdinalType* CardinalType() {
  static auto* t =
      Standard(new TRttiOrdinalType(TTypeKind::tkInteger, "Cardinal", TOrdType::otULong, 0,
                                    std::numeric_limits<std::uint32_t>::max()));
  return t;
}
// The 64-bit types carry no minimum and maximum, only a flag for signedness.
const TRttiInt64Type* Int64Type() {
  static auto* t = Standard(new TRttiInt64Type("Int64", false));
  return t;
}
const TRttiInt64Type* UInt64Type() {
  static auto* t = Standard(new TRttiInt64Type("UInt64", true));
  return t;
}
// One UTF-16 code unit, of a character kind, so it is distinct from Word despite the equal range.
const TRttiOrdinalType* CharType() {
  static auto* t =
      Standard(new TRttiOrdinalType(TTypeKind::tkWChar, "Char", TOrdType::otUWord, 0, 65535));
  return t;
}
// The order of the names matters: False is ordinal 0 and True is 1.
const TRttiEnumerationType* BooleanType() {
  static auto* t = Standard(new TRttiEnumerationType("Boolean", {"False", "True"}, true));
  return t;
}
const TRttiFloatType* SingleType() {
  static auto* t = Standard(new TRttiFloatType("Single", TFloatType::ftSingle));
  return t;
}
const TRttiFloatType* DoubleType() {
  static auto* t = Standard(new TRttiFloatType("Double", TFloatType::ftDouble));
  return t;
}
const TRttiFloatType* CurrencyType() {
  static auto* t = Standard(new TRttiFloatType("Currency", TFloatType::ftCurr));
  return t;
}
// Stored just like Double; only the descriptor and its name tell the two apart.
const TRttiFloatType* DateTimeType() {
  static auto* t = Standard(new TRttiFloatType("TDateTime", TFloatType::ftDouble));
  return t;
}
// The size is that of a reference to the text, not of the text.
const TRttiType* StringType() {
  static auto* t = Standard(new TRttiType(TTypeKind::tkUString, "string", sizeof(void*)));
  return t;
}
const TRttiType* VariantType() {
  static auto* t = Standard(new TRttiType(TTypeKind::tkVariant, "Variant", 16));
  return t;
}

const TRttiType* PointerType() {
  static auto* t = Standard(new TRttiType(TTypeKind::tkPointer, "Pointer", sizeof(void*)));
  return t;
}

// Maps a C++ integer's width to a standard type: a signed 2-byte integer is SmallInt. Widths other
// than 1, 2 and 4 fall to the 64-bit types. The result for long thus depends on the platform:
// Integer where it has 4 bytes, Int64 where it has 8.
const TRttiType* IntegralType(std::size_t size, bool isSigned) {
  switch (size) {
    case 1:
      return isSigned ? static_cast<const TRttiType*>(ShortIntType()) : ByteType();
    case 2:
      return isSigned ? static_cast<const TRttiType*>(SmallIntType()) : WordType();
    case 4:
      return isSigned ? static_cast<const TRttiType*>(IntegerType()) : CardinalType();
    default:
      return isSigned ? Int64Type() : UInt64Type();
  }
}

}  // namespace detail

}  // namespace zt
