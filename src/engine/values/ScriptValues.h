#pragma once

#include "platform/rtl/ClassInfo.h"
#include "platform/rtl/Variant.h"

#include <QByteArray>
#include <QString>
#include <cstdint>

namespace zt {

class TObject;
class TRttiType;
class TRttiMember;
enum class TTypeKind : std::uint8_t;
enum class TvxTypeKind : std::uint8_t;

// Conversions between script values and host values. Scripts carry objects as Int64 addresses
// (nil is 0), sets as 32-bit bit masks, arrays as Variant arrays and by-reference values as
// references to the final target.
//
// The conversions are lenient where the value system is strict: a number may stand for text,
// text for a number (read by StrToFloatLenient), a Boolean for 1 or 0. Only the casts they hand
// to the value system can fail, with its conversion errors.

// Where a host reads a value as a text, a number, a character or a Boolean, an object
// reference (as ObjectToVariant makes it) is a conversion error, never its address: it raises
// EVariantTypeCastError "Could not convert variant of type (<the object's class>) into type
// (<typeName>)". Nil and plain numbers are no object references. A reference is followed.
[[noreturn]] void RaiseObjectConversion(const Variant& reference, const QString& typeName);
inline void RejectObjectReference(const Variant& value, const char* typeName) {
  const Variant& v = value.Deref();
  if (v.ObjectSerial() != 0) RaiseObjectConversion(v, QString::fromLatin1(typeName));
}

// Signed 32 bits: floats (and text read as a number) are rounded in the current rounding mode
// and only the low 32 bits kept; Boolean true is 1; Null, Dispatch and Unknown are 0; other
// kinds go through the value system's Integer cast. This conversion and the unsigned, float and
// character ones below refuse an object reference (RejectObjectReference).
std::int32_t VariantToIntegerLenient(const Variant& value);
// The object an integer designates. 0 gives nil; an address in the live-object table gives the
// object (checked to be of `cls` or a descendant when `cls` is given); any other number raises
// EInvalidObjectReference "Invalid object reference", so a forged, stale or freed reference is
// never dereferenced. Null, Dispatch and Unknown give nil.
TObject* VariantToObject(const Variant& value, TClass cls = nullptr);
// Signed 64 bits by the value system's own cast (no leniency).
std::int64_t VariantToInt64(const Variant& value);
std::uint64_t VariantToUInt64(const Variant& value);
double VariantToFloat(const Variant& value);
// Characters: numbers give their low 8 (Char) or 16 (WideChar) bits, texts their first UTF-16
// code unit (0 when empty), Boolean 1 or 0, anything else 0.
char16_t VariantToChar(const Variant& value);
char16_t VariantToWideChar(const Variant& value);
// An ordinal of the type `typeInfo` (an enumeration or integer type): numbers as
// VariantToIntegerLenient; a text names a value of an enumeration (letter case aside, optionally
// qualified by the type name and a point) or is read as an integer for an integer type (raising
// EConvertError when it is none). A text that names nothing, is 256 or more characters long, or
// comes without type information gives -1.
std::int32_t VariantToEnum(const Variant& value, const TRttiType* typeInfo);
// As VariantToEnum, except that a one-dimension array is a set given by its elements: each
// element's ordinal (by VariantToEnum under the set's element type, or VariantToIntegerLenient
// without type information) sets bit (ordinal and 31) of the resulting mask.
std::int32_t VariantToOrdinal(const Variant& value, const TRttiType* typeInfo);
// Names of run-time types and properties ("" for nil).
QString TypeInfoName(const TRttiType* typeInfo);
QString PropInfoName(const TRttiMember* propInfo);
// The engine's kind of the same ordinal. Kinds the engine has no ordinal for (class references,
// pointers, procedures, managed records) give tkNone.
TvxTypeKind ToAtTypeKind(TTypeKind kind);
// Text form: references followed, Null gives "", else the value system's text form (an array
// raises).
QString VariantToString(const Variant& value);
// OleStr, String or UString (after following a reference).
bool VariantIsString(const Variant& value);
// SmallInt, Integer, Boolean, ShortInt, Byte, Word, LongWord, Int64 or UInt64 (after following a
// reference).
bool VariantIsOrdinal(const Variant& value);
// Bounds of dimension 1; a value that is not an array raises the value system's error.
std::int32_t VarArrayHigh(const Variant& value);
std::int32_t VarArrayLow(const Variant& value);
// Element count of dimension 1 of an array, else the length of the value's text.
std::int32_t VarLength(const Variant& value);
// Debugging text of a value with its kind ("Integer:5", "Null"); never fails: a value without a
// text form gives "(unknown)".
QString DescribeVariant(const Variant& value);
// Hexadecimal digits (at least `digits`) of a script's integer. Scripts hold 32-bit values
// signed, a colour with an alpha above $7F as a negative Integer, so a negative value of the
// Integer range gives its 32 bits; any other value gives all its bits.
QString IntToHexOfScriptInteger(std::int64_t value, int digits);
// Reads a number from the start of a text, stopping at the first character that does not fit;
// the first comma counts as a decimal point. Never fails: a text without digits gives 0.
double StrToFloatLenient(const QString& text);

// An object as a script value: its address as Int64 (nil gives 0).
Variant ObjectToVariant(const TObject* object);
// A reference Variant to the final target of `target`.
Variant VariantReference(Variant* target);

// One element of an open list of constants of mixed kinds, as host code hands over arguments
// (`ExecuteSubroutine`). Texts and Variants are referred to, not copied: the element lives only
// as long as what it points at.
struct TVarRec {
  enum : std::uint8_t {
    vtInteger = 0,
    vtBoolean = 1,
    vtChar = 2,
    vtExtended = 3,
    vtString = 4,
    vtPointer = 5,
    vtPChar = 6,
    vtObject = 7,
    vtClass = 8,
    vtWideChar = 9,
    vtPWideChar = 10,
    vtAnsiString = 11,
    vtCurrency = 12,
    vtVariant = 13,
    vtInterface = 14,
    vtWideString = 15,
    vtInt64 = 16,
    vtUnicodeString = 17,
  };

  std::uint8_t VType = vtPointer;
  union {
    std::int32_t VInteger;
    bool VBoolean;
    char VChar;
    char16_t VWideChar;
    double VExtended;
    std::int64_t VInt64;
    std::int64_t VCurrency;  // scaled by 10000
    TObject* VObject;
    const QByteArray* VString;  // vtString (short string) and vtAnsiString: UTF-8 bytes
    const QString* VUnicodeString;
    const Variant* VVariant;
    const void* VPointer;
  };

  TVarRec() : VPointer(nullptr) {}
  TVarRec(std::int32_t v) : VType(vtInteger), VInteger(v) {}
  TVarRec(bool v) : VType(vtBoolean), VBoolean(v) {}
  TVarRec(char v) : VType(vtChar), VChar(v) {}
  TVarRec(char16_t v) : VType(vtWideChar), VWideChar(v) {}
  TVarRec(double v) : VType(vtExtended), VExtended(v) {}
  TVarRec(std::int64_t v) : VType(vtInt64), VInt64(v) {}
  TVarRec(Currency v) : VType(vtCurrency), VCurrency(v.Scaled) {}
  TVarRec(TObject* v) : VType(vtObject), VObject(v) {}
  TVarRec(const QString& v) : VType(vtUnicodeString), VUnicodeString(&v) {}
  TVarRec(const Variant& v) : VType(vtVariant), VVariant(&v) {}
  // A C string would silently become a Boolean; say which text kind is meant instead.
  TVarRec(const char*) = delete;
  // An 8-bit text: vtAnsiString, or vtString for a short string.
  TVarRec(const QByteArray& v, std::uint8_t tag = vtAnsiString) : VType(tag), VString(&v) {}
  // Any other tag with a raw pointer (pointers, classes, interfaces...).
  TVarRec(std::uint8_t tag, const void* pointer) : VType(tag), VPointer(pointer) {}
};

// The element as a Variant by its tag; tags without a Variant form (pointers, character
// pointers, classes, interfaces, wide strings and unknown tags) raise EvxScripterFatal
// "Unsupported parameter type in array of const: <tag>".
Variant VarRecToVariant(const TVarRec& element);

// Packed source position of an instruction (`vDebugInfo`): bits 0-19 the row, bits 20-31 the
// column, both from 1.
constexpr std::uint32_t MakeDebugInfo(int row, int col) {
  return (static_cast<std::uint32_t>(col) << 20) + static_cast<std::uint32_t>(row);
}
// Row and column of a packed position, counted from 0.
constexpr int DebugInfoRow(std::uint32_t debugInfo) {
  return static_cast<int>(debugInfo & 0xFFFFFu) - 1;
}
constexpr int DebugInfoCol(std::uint32_t debugInfo) {
  return static_cast<int>(debugInfo >> 20) - 1;
}
// Row and column of an instruction counted from 0; -1 for no instruction.
template <class TInstruction>
int InstructionRow(const TInstruction* code) {
  return code ? DebugInfoRow(static_cast<std::uint32_t>(code->vDebugInfo)) : -1;
}
template <class TInstruction>
int InstructionCol(const TInstruction* code) {
  return code ? DebugInfoCol(static_cast<std::uint32_t>(code->vDebugInfo)) : -1;
}

// Raw ordinal memory of host fields and properties: size code 1 is 8 bits, 2 is 16 bits, any
// other code 32 bits.
std::uint32_t ReadOrdinalBySize(const void* address, int size);
void WriteOrdinalBySize(void* address, std::uint32_t value, int size);
// The 32-bit value stored at `address` (set constants passed as bit masks).
std::int32_t RecordFieldValue(const void* address);

// Codes of the script constants in instructions.
enum TScriptConstant : std::uint8_t {
  scTrue = 0,
  scFalse = 1,
  scNull = 2,
  scUnassigned = 3,
  scNil = 4,
};
// The value of a script constant: True, False, Null, Empty and the integer 0 of kind Byte (nil).
// A code outside 0..4 raises EvxInternalError.
const Variant& ScriptConstant(int code);
// The shared "no value" of the engine (default results, cleared variables, missing outputs).
const Variant& NullVariant();

}  // namespace zt
