// The conversions that need run-time type information: names of enumeration values, set
// element types, type and property names.
#include "engine/values/ScriptValues.h"

#include "engine/values/ClassRegistry.h"
#include "platform/rtl/Rtti.h"
#include "platform/rtl/RttiTypes.h"
#include "platform/rtl/StrConvert.h"
#include "platform/rtl/VariantArray.h"

namespace zt {

namespace {

// Names longer than this are never value names (the original's short-string limit).
constexpr qsizetype kMaxValueNameLength = 255;

// Only A to Z are folded, by adding 32 ('A' is 65, 'a' is 97); any other letter matches only in
// its exact case.
QChar AsciiLower(QChar c) {
  return (c >= u'A' && c <= u'Z') ? QChar(c.unicode() + 32) : c;
}

bool SameTextAscii(QStringView a, QStringView b) {
  if (a.size() != b.size()) return false;
  for (qsizetype i = 0; i < a.size(); ++i)
    if (AsciiLower(a[i]) != AsciiLower(b[i])) return false;
  return true;
}

int IndexOfName(const QStringList& names, QStringView name) {
  for (int i = 0; i < names.size(); ++i)
    if (SameTextAscii(names[i], name)) return i;
  return -1;
}

// The ordinal of the value a text names: enumeration value names (optionally qualified by the
// type name), or the text read as an integer for integer types; -1 when it names nothing.
std::int32_t OrdinalOfName(const QString& text, const TRttiType* typeInfo) {
  // The length check comes before the type is looked at, so 256 digits give -1 for an integer type
  // too, without reaching StrToInt.
  if (!typeInfo || text.size() > kMaxValueNameLength) return -1;
  if (const TRttiEnumerationType* enumeration = typeInfo->AsEnumeration()) {
    const QStringList& names = enumeration->Names();
    // The whole text is tried as a value name first; the qualified form is looked at only when
    // that finds nothing.
    int index = IndexOfName(names, text);
    const QString& typeName = enumeration->Name();
    // For a type named "TColor", "TColor.Red" has 10 characters, more than 7, so index 6 is in
    // range and holds the point, and "Red" is looked up. The size test must stay first, as it
    // guards the index; it also turns away "TColor." with nothing after the point.
    if (index < 0 && text.size() > typeName.size() + 1 && text[typeName.size()] == u'.' &&
        SameTextAscii(QStringView(text).left(typeName.size()), typeName))
      index = IndexOfName(names, QStringView(text).mid(typeName.size() + 1));
    // The index is a position in the name list, so the lowest value is added: with a MinValue of
    // 1, the third name (index 2) gives 3.
    return index < 0 ? -1 : static_cast<std::int32_t>(enumeration->MinValue()) + index;
  }
  if (typeInfo->TypeKind() == TTypeKind::tkInteger) return StrToInt(text);
  return -1;
}

}  // namespace

std::int32_t VariantToEnum(const Variant& value, const TRttiType* typeInfo) {
  switch (value.VType()) {
    case varOleStr:
    case varString:
    case varUString:
      return OrdinalOfName(value.ToString(), typeInfo);
    case varSmallint:
    case varInteger:
    case varError:
    case varByte:
    case varWord:
    case varLongWord:
    case varSingle:
    case varDouble:
    case varCurrency:
    case varDate:
    case varDispatch:
    case varUnknown:
    case varBoolean:
    case varNull:
      return VariantToIntegerLenient(value);
    // Kinds not listed above, Int64 among them, take the value system's own Integer cast, which
    // can raise.
    default:
      return value.AsInteger();
  }
}

std::int32_t VariantToOrdinal(const Variant& value, const TRttiType* typeInfo) {
  if (VarArrayDimCount(value) != 1) return VariantToEnum(value, typeInfo);
  const TRttiType* elementType = typeInfo;
  // Type information that is not a set is used for the elements as it stands.
  if (typeInfo)
    if (const TRttiSetType* set = typeInfo->AsSet()) elementType = set->ElementType();
  std::uint32_t mask = 0;
  // An empty array has its high bound below its low one, so the loop is skipped and the mask stays
  // 0.
  for (std::int32_t i = VarArrayLow(value); i <= VarArrayHigh(value); ++i) {
    const Variant element = VarArrayGet(value, {i});
    const std::int32_t ordinal =
        typeInfo ? VariantToEnum(element, elementType) : VariantToIntegerLenient(element);
    // Ordinals 0 and 3 give 1 + 8 = 9, and a repeated element changes nothing. An ordinal of 33
    // wraps to bit 1. The mask is unsigned so that bit 31 can be set by a plain shift.
    mask |= 1u << (static_cast<std::uint32_t>(ordinal) & 31u);
  }
  return static_cast<std::int32_t>(mask);
}

QString TypeInfoName(const TRttiType* typeInfo) {
  return typeInfo ? typeInfo->Name() : QString();
}

QString PropInfoName(const TRttiMember* propInfo) {
  return propInfo ? propInfo->Name() : QString();
}

TvxTypeKind ToAtTypeKind(TTypeKind kind) {
  const auto ordinal = static_cast<std::uint8_t>(kind);
  // The cast below relies on both enumerations having the same order up to tkUString; a kind added
  // to one alone would shift the rest.
  if (ordinal > static_cast<std::uint8_t>(TvxTypeKind::tkUString)) return TvxTypeKind::tkNone;
  return static_cast<TvxTypeKind>(ordinal);
}

}  // namespace zt
