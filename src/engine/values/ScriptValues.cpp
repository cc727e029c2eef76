/*
 * Reads script Variants leniently as numbers, characters, texts and live objects, and builds
 * Variants from host values. The lenient number readings refuse object references first, then let
 * the variant's type choose between an integer cast, the float payload, StrToFloatLenient for
 * texts, and zero for Null and interfaces. Objects travel as an address with a serial number, and
 * VariantToObject asks the live-object table before the address is used as a pointer. The
 * remaining functions describe variants for messages, move ordinals of a given size through raw
 * memory and hand out shared constants.
 */
#include "engine/values/ScriptValues.h"

#include "engine/values/EngineErrors.h"
#include "platform/rtl/Exception.h"
#include "platform/rtl/StrConvert.h"
#include "platform/rtl/TObject.h"
#include "platform/rtl/VariantArray.h"

#include <cmath>
#include <cstring>
#include <limits>

namespace zt {

namespace {

// The integer kinds the lenient conversions hand to the value system's own integer casts.
bool IsNarrowIntegerKind(TVarType type) {
  // The 64-bit kinds and varShortInt are left out; a caller that wants them on the same path, such
  // as CharOf, names them itself.
  return type == varSmallint || type == varInteger || type == varError || type == varByte ||
         type == varWord || type == varLongWord;
}

bool IsFloatKind(TVarType type) {
  return type == varSingle || type == varDouble || type == varCurrency || type == varDate;
}

// Call it only after IsFloatKind has said yes, because the accessors do not check the type. The
// default serves varDouble and varDate, which both hold a double; a new float kind with another
// payload needs its own case.
double FloatPayload(const Variant& v) {
  switch (v.VType()) {
    case varSingle:
      return v.AsSingleUnchecked();
    case varCurrency:
      return v.AsCurrencyUnchecked().ToDouble();
    default:
      return v.AsDoubleUnchecked();
  }
}

// A float rounded to 64 bits in the current rounding mode. Values with no 64-bit integer
// (NaN, infinities, out of range) give the "integer indefinite" pattern the processor's own
// conversion gives, 0x8000000000000000.
std::int64_t RoundLenient(double value) {
  // In the default rounding mode, ties go to the even neighbour: 2.5 gives 2 and 3.5 gives 4.
  const double rounded = std::nearbyint(value);
  // Written as a negated range test so that NaN, which fails both comparisons, is caught too. The
  // upper bound is exclusive because 2^63 is one more than the largest 64-bit integer, and casting
  // a value outside the range is undefined behaviour.
  if (!(rounded >= -0x1p63 && rounded < 0x1p63)) return std::numeric_limits<std::int64_t>::min();
  return static_cast<std::int64_t>(rounded);
}

// Wraps instead of raising: 4294967295 becomes -1. The pattern RoundLenient gives for NaN or 1e30
// has its low 32 bits clear and so becomes 0.
std::int32_t Low32(std::int64_t value) {
  return static_cast<std::int32_t>(static_cast<std::uint32_t>(value));
}

// The 64-bit reading of VariantToObject before the address is checked.
std::int64_t ObjectAddressOf(const Variant& value) {
  const TVarType type = value.VType();
  if (IsNarrowIntegerKind(type) || type == varInt64) return value.AsInt64();
  if (IsFloatKind(type)) return RoundLenient(FloatPayload(value));
  switch (type) {
    case varOleStr:
    case varString:
    case varUString:
      return RoundLenient(StrToFloatLenient(value.ToString()));
    // Interfaces and Null read as address 0, which VariantToObject returns as nil instead of
    // raising.
    case varDispatch:
    case varUnknown:
    case varNull:
      return 0;
    case varBoolean:
      return value.AsBooleanUnchecked() ? 1 : 0;
    default:
      return value.AsInteger();
  }
}

// Characters: the number's low bits (8 or 16), a text's first code unit.
char16_t CharOf(const Variant& value, std::uint32_t numberMask) {
  const TVarType type = value.VType();
  // Mended: the 64-bit and 8-bit integer kinds are numbers too (scripts carry integers as
  // Int64), not "other kinds" that read as character 0.
  if (IsNarrowIntegerKind(type) || type == varInt64 || type == varUInt64 || type == varShortInt)
    return static_cast<char16_t>(static_cast<std::uint32_t>(value.AsInt64Unchecked()) & numberMask);
  // Floats are rounded, then masked: 65.6 becomes 66, the letter B. With the 8-bit mask, 321
  // leaves 65, the letter A.
  if (IsFloatKind(type))
    return static_cast<char16_t>(static_cast<std::uint32_t>(RoundLenient(FloatPayload(value))) &
                                 numberMask);
  switch (type) {
    case varOleStr:
    case varString:
    case varUString: {
      // A text is not read as a number: "65" gives the character 6, while the integer 65 gives A.
      // The mask is not applied to texts.
      const QString text = value.ToString();
      return text.isEmpty() ? char16_t{0} : text.front().unicode();
    }
    case varBoolean:
      return value.AsBooleanUnchecked() ? 1 : 0;
    default:
      return 0;
  }
}

// The colon is part of the label because DescribeVariant puts the value straight after it. Kinds
// without a label show the bare value, so an Integer 5 reads "Integer:5" and an Int64 5 just "5".
const char* KindLabel(TVarType type) {
  switch (type) {
    case varSmallint:
      return "Smallint:";
    case varInteger:
      return "Integer:";
    case varSingle:
      return "Single:";
    case varDouble:
      return "Double:";
    case varCurrency:
      return "Currency:";
    case varDate:
      return "Date:";
    case varOleStr:
      return "OleStr:";
    case varDispatch:
      return "Dispatch:";
    case varError:
      return "Error:";
    case varBoolean:
      return "Boolean:";
    case varVariant:
      return "Variant:";
    case varUnknown:
      return "Unknown:";
    case varByte:
      return "Byte:";
    case varWord:
      return "Word:";
    case varLongWord:
      return "Longword:";
    case varString:
      return "String:";
    case varUString:
      return "UnicodeString:";
    default:
      return "";
  }
}

bool IsDigit(QChar c) {
  // ASCII digits only, unlike QChar::isDigit, which also accepts the digits of other writing
  // systems.
  return c >= u'0' && c <= u'9';
}

// An object reference names its class: the address helps nobody reading a message and tells
// whoever sees it where the process keeps its memory.
QString ObjectReferenceName(const Variant& reference) {
  // The serial number goes into the lookup, so an address since taken by a newer object is still
  // reported as freed.
  const TObject* object = FindLiveObject(static_cast<std::uintptr_t>(reference.AsInt64Unchecked()),
                                         reference.ObjectSerial());
  return object ? object->ClassName() : QStringLiteral("(freed object)");
}

}  // namespace

void RaiseObjectConversion(const Variant& reference, const QString& typeName) {
  // Both names go into one arg call, which substitutes them in a single pass, so a percent sign in
  // a name is not taken for a placeholder.
  throw EVariantTypeCastError(
      QStringLiteral("Could not convert variant of type (%1) into type (%2)")
          .arg(ObjectReferenceName(reference), typeName));
}

std::int32_t VariantToIntegerLenient(const Variant& value) {
  // Integer arguments of host routines mostly are plain integers in range: taken as they are,
  // without the checked cast. Values outside the Integer range still raise through it.
  if (value.HasSignedIntPayload() && value.ObjectSerial() == 0) {
    const std::int64_t payload = value.AsInt64Unchecked();
    // The comparison holds only if narrowing loses nothing. 4294967296 would narrow to 0, differs
    // from it, and goes on to the checked cast. The serial test above keeps an object's address
    // from being returned as a number.
    if (payload == static_cast<std::int32_t>(payload)) return static_cast<std::int32_t>(payload);
  }
  RejectObjectReference(value, "Integer");
  const TVarType type = value.VType();
  if (IsNarrowIntegerKind(type)) return value.AsInteger();
  // Floats wrap where integers raise: 4294967295.0 gives -1, while the same number as an Int64 is
  // refused by the checked cast.
  if (IsFloatKind(type)) return Low32(RoundLenient(FloatPayload(value)));
  switch (type) {
    case varOleStr:
    case varString:
    case varUString:
      return Low32(RoundLenient(StrToFloatLenient(value.ToString())));
    // Null counts as 0 here, while Empty is not listed and goes to the value system's own cast.
    case varDispatch:
    case varUnknown:
    case varNull:
      return 0;
    case varBoolean:
      return value.AsBooleanUnchecked() ? 1 : 0;
    default:
      return value.AsInteger();
  }
}

TObject* VariantToObject(const Variant& value, TClass cls) {
  // Mended: a reference is followed first; its 32-bit cast would refuse every real address.
  const Variant& v = value.Deref();
  // A reference as scripts carry it is an Int64: that needs no conversion.
  const std::int64_t address = v.IsInt64() ? v.AsInt64Unchecked() : ObjectAddressOf(v);
  // Nil is a valid answer and not an error, so callers have to be ready for a null result even
  // when they name a class.
  if (address == 0) return nullptr;
  // Mended: an integer is only trusted as an object once the live-object table knows it, and a
  // reference that carries its object's serial number only while that very object lives (not a
  // newer one that got the same address).
  TObject* object = FindLiveObject(static_cast<std::uintptr_t>(address), v.ObjectSerial());
  if (!object) throw EInvalidObjectReference(QStringLiteral("Invalid object reference"));
  // Without `cls`, any live object will do. A live object of the wrong class raises a different
  // error from a dead or unknown address, so handlers can tell the two apart.
  if (cls && !object->InheritsFrom(cls))
    throw EInvalidCast(QStringLiteral("Invalid class typecast"));
  return object;
}

std::int64_t VariantToInt64(const Variant& value) {
  // This is the value system's own cast, with no special reading for texts or Null and no call to
  // RejectObjectReference, unlike the neighbouring conversions.
  return value.AsInt64();
}

std::uint64_t VariantToUInt64(const Variant& value) {
  RejectObjectReference(value, "UInt64");
  const TVarType type = value.VType();
  // The way leads through a signed 64-bit integer, so -1.0 wraps to 18446744073709551615.
  if (IsFloatKind(type)) return static_cast<std::uint64_t>(RoundLenient(FloatPayload(value)));
  switch (type) {
    case varOleStr:
    case varString:
    case varUString:
      return static_cast<std::uint64_t>(RoundLenient(StrToFloatLenient(value.ToString())));
    case varDispatch:
    case varUnknown:
    case varNull:
      return 0;
    case varBoolean:
      return value.AsBooleanUnchecked() ? 1 : 0;
    default:
      return value.AsUInt64();
  }
}

double VariantToFloat(const Variant& value) {
  RejectObjectReference(value, "Double");
  const TVarType type = value.VType();
  if (IsFloatKind(type)) return FloatPayload(value);
  switch (type) {
    case varOleStr:
    case varString:
    case varUString:
      // Text does not raise here: "1,5" gives 1.5 and "abc" gives 0.
      return StrToFloatLenient(value.ToString());
    case varDispatch:
    case varUnknown:
    case varNull:
      return 0.0;
    case varBoolean:
      return value.AsBooleanUnchecked() ? 1.0 : 0.0;
    default:
      return value.AsDouble();
  }
}

char16_t VariantToChar(const Variant& value) {
  RejectObjectReference(value, "AnsiChar");
  // The mask keeps the low 8 bits of a number; VariantToWideChar differs only in keeping 16 and in
  // the type name it reports.
  return CharOf(value, 0xFFu);
}

char16_t VariantToWideChar(const Variant& value) {
  RejectObjectReference(value, "Char");
  return CharOf(value, 0xFFFFu);
}

QString VariantToString(const Variant& value) {
  const Variant& v = value.Deref();
  // Null is turned into an empty text before ToString is asked. The reference is followed first,
  // so a reference to a Null gives an empty text too.
  return v.IsNull() ? QString() : v.ToString();
}

bool VariantIsString(const Variant& value) {
  return value.Deref().IsString();
}

bool VariantIsOrdinal(const Variant& value) {
  const TVarType type = value.Deref().VType();
  // The range test relies on the type codes from varShortInt to varUInt64 being consecutive and
  // standing for integers only. Booleans count as ordinals as well.
  return type == varSmallint || type == varInteger || type == varBoolean ||
         (type >= varShortInt && type <= varUInt64);
}

std::int32_t VarArrayHigh(const Variant& value) {
  return VarArrayHighBound(value, 1);
}

std::int32_t VarArrayLow(const Variant& value) {
  return VarArrayLowBound(value, 1);
}

std::int32_t VarLength(const Variant& value) {
  // Both bounds are inclusive, hence the added one: bounds 0 to 4 give 5, and an empty array with
  // bounds 0 to -1 gives 0. Only the first dimension is counted.
  if (VarIsArray(value)) return VarArrayHigh(value) - VarArrayLow(value) + 1;
  const Variant& v = value.Deref();
  // Wide strings are measured in place; anything else is measured by its text, so the number 1234
  // has length 4 and Null has length 0.
  if (v.IsWideString()) return static_cast<std::int32_t>(v.AsWideStringUnchecked().size());
  return static_cast<std::int32_t>(VariantToString(v).size());
}

QString DescribeVariant(const Variant& value) {
  const TVarType type = value.VType();
  if (type == varEmpty) return QStringLiteral("Empty");
  if (type == varNull) return QStringLiteral("Null");
  if (value.ObjectSerial() != 0) return ObjectReferenceName(value);
  // An Int64 without a serial number may still equal a live object's address and is then described
  // by that object's class. Zero is left out, as it stands for nil.
  if (type == varInt64 && value.AsInt64Unchecked() != 0) {
    if (const TObject* object =
            FindLiveObject(static_cast<std::uintptr_t>(value.AsInt64Unchecked())))
      return object->ClassName();
  }
  // Some kinds may have no text form. The failure is caught so that describing a value does not
  // itself raise.
  try {
    return QString::fromLatin1(KindLabel(type)) + VariantToString(value);
  } catch (const std::exception&) {
    return QStringLiteral("(unknown)");
  }
}

QString IntToHexOfScriptInteger(std::int64_t value, int digits) {
  // A negative number that fits 32 bits is printed at that width: -65536 gives FFFF0000 and not
  // sixteen digits. Lower numbers keep their 64-bit form.
  if (value < 0 && value >= std::numeric_limits<std::int32_t>::min())
    return IntToHex(static_cast<std::int32_t>(value), digits);
  return IntToHex(value, digits);
}

// Reads the number at the start of the text and ignores what follows, so "12abc" gives 12. A text
// with no number there gives 0 and does not raise.
double StrToFloatLenient(const QString& text) {
  QString t = text;
  // Only the first comma becomes a decimal point. In "1,234,5" the reading stops at the second
  // comma and gives 1.234.
  const qsizetype comma = t.indexOf(u',');
  if (comma >= 0) t[comma] = u'.';
  // Gather what the reading accepts into a canonical number text; the C-locale conversion then
  // rounds it correctly.
  QString number;
  qsizetype i = 0;
  while (i < t.size() && t[i] == u' ') ++i;
  if (i < t.size() && (t[i] == u'+' || t[i] == u'-')) number += t[i++];
  // Digits on either side of the point are enough. A lone sign or point leaves this false, and the
  // result is 0.
  bool anyDigit = false;
  while (i < t.size() && IsDigit(t[i])) {
    number += t[i++];
    anyDigit = true;
  }
  if (i < t.size() && t[i] == u'.') {
    number += t[i++];
    while (i < t.size() && IsDigit(t[i])) {
      number += t[i++];
      anyDigit = true;
    }
  }
  if (!anyDigit) return 0.0;
  if (i < t.size() && (t[i] == u'e' || t[i] == u'E')) {
    QString exponent = QStringLiteral("e");
    ++i;
    if (i < t.size() && (t[i] == u'+' || t[i] == u'-')) exponent += t[i++];
    bool anyExponentDigit = false;
    while (i < t.size() && IsDigit(t[i])) {
      exponent += t[i++];
      anyExponentDigit = true;
    }
    if (anyExponentDigit) number += exponent;
  }
  bool ok = false;
  const double value = number.toDouble(&ok);
  if (ok) return value;
  // Out of the double range: an overflow gives an infinity, an underflow zero.
  const bool negative = number.startsWith(u'-');
  // The exponent was rewritten with a small e above, so this finds "E-" in the input as well.
  // "1e999" gives infinity, and "-1e-999" gives negative zero.
  const bool tiny = number.contains(QStringLiteral("e-"));
  const double magnitude = tiny ? 0.0 : std::numeric_limits<double>::infinity();
  return negative ? -magnitude : magnitude;
}

Variant ObjectToVariant(const TObject* object) {
  // The object is asked for its serial number, so it has to be alive at the time of the call. Null
  // becomes address 0 with serial 0, which VariantToObject turns back into null.
  return Variant::FromObjectReference(
      static_cast<std::int64_t>(reinterpret_cast<std::uintptr_t>(object)),
      object ? object->ObjectSerial() : 0);
}

Variant VariantReference(Variant* target) {
  return Variant::Reference(target);
}

// Null string pointers become empty texts, and a null variant pointer becomes Empty. vtString
// bytes are decoded as UTF-8, while vtAnsiString keeps its bytes in an ANSI string variant. An
// unlisted element type raises instead of passing on a made-up value.
Variant VarRecToVariant(const TVarRec& element) {
  switch (element.VType) {
    case TVarRec::vtInteger:
      return Variant::FromInteger(element.VInteger);
    case TVarRec::vtBoolean:
      return Variant(element.VBoolean);
    case TVarRec::vtChar:
      return Variant(QString(QChar::fromLatin1(element.VChar)));
    case TVarRec::vtExtended:
      return Variant(element.VExtended);
    case TVarRec::vtString:
      return Variant(element.VString ? QString::fromUtf8(*element.VString) : QString());
    case TVarRec::vtObject:
      return ObjectToVariant(element.VObject);
    case TVarRec::vtWideChar:
      return Variant(QString(QChar(element.VWideChar)));
    case TVarRec::vtAnsiString:
      return Variant::FromAnsiString(element.VString ? *element.VString : QByteArray());
    case TVarRec::vtCurrency:
      return Variant::FromCurrency(Currency{element.VCurrency});
    case TVarRec::vtVariant:
      return element.VVariant ? *element.VVariant : Variant();
    case TVarRec::vtInt64:
      return Variant::FromInt64(element.VInt64);
    case TVarRec::vtUnicodeString:
      return Variant(element.VUnicodeString ? *element.VUnicodeString : QString());
    default:
      RaiseScripterFatal(
          QStringLiteral("Unsupported parameter type in array of const: %1").arg(element.VType));
  }
}

// Any size other than 1 or 2 reads four bytes, so that many must be readable at the address.
// Shorter values are extended with zeros, never with a sign. The copies through memcpy allow
// addresses that are not aligned.
std::uint32_t ReadOrdinalBySize(const void* address, int size) {
  switch (size) {
    case 1:
      return *static_cast<const std::uint8_t*>(address);
    case 2: {
      std::uint16_t value;
      std::memcpy(&value, address, sizeof value);
      return value;
    }
    default: {
      std::uint32_t value;
      std::memcpy(&value, address, sizeof value);
      return value;
    }
  }
}

// Counterpart of ReadOrdinalBySize with the same size rule. Higher bits are cut off, so 0x1FF
// written with size 1 stores 0xFF and leaves the neighbouring bytes alone.
void WriteOrdinalBySize(void* address, std::uint32_t value, int size) {
  switch (size) {
    case 1:
      *static_cast<std::uint8_t*>(address) = static_cast<std::uint8_t>(value);
      break;
    case 2: {
      const auto narrow = static_cast<std::uint16_t>(value);
      std::memcpy(address, &narrow, sizeof narrow);
      break;
    }
    default:
      std::memcpy(address, &value, sizeof value);
      break;
  }
}

std::int32_t RecordFieldValue(const void* address) {
  std::int32_t value;
  // Four bytes are copied whatever the field's declared type; memcpy spares the address from
  // having to be aligned.
  std::memcpy(&value, address, sizeof value);
  return value;
}

const Variant& ScriptConstant(int code) {
  // The position is the code callers pass: 0 true, 1 false, 2 Null, 3 Empty, 4 a zero byte.
  // Reordering would change what existing codes mean, so new constants belong at the end.
  static const Variant constants[] = {Variant(true), Variant(false), Variant::Null(), Variant(),
                                      Variant::FromByte(0)};
  if (code < 0 || code >= static_cast<int>(std::size(constants)))
    RaiseInternalError(QStringLiteral("Unknown script constant %1").arg(code));
  return constants[code];
}

const Variant& NullVariant() {
  // Static, so the returned reference stays valid after the call, and callers share one Null.
  static const Variant null = Variant::Null();
  return null;
}

}  // namespace zt
