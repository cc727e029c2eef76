// The bridge between external routines of scripts and exported routines of shared libraries.
#include "languages/CallDll.h"

#include "platform/os/NativeCall.h"
#include "platform/os/SharedLibrary.h"
#include "platform/rtl/Exception.h"

#include <array>
#include <cstring>
#include <optional>
#include <vector>

namespace zt {

namespace {

using os::TNativeArg;
using os::TNativeType;

constexpr std::array<const char*, 18> kKindNames = {
    "vtInteger",  "vtBoolean", "vtChar",      "vtExtended",   "vtString",    "vtPointer",
    "vtPChar",    "vtObject",  "vtClass",     "vtWideChar",   "vtPWideChar", "vtAnsiString",
    "vtCurrency", "vtVariant", "vtInterface", "vtWideString", "vtInt64",     "vtUnicodeString"};

template <class T>
T ReadAt(std::int64_t address) {
  T value{};
  if (address) std::memcpy(&value, reinterpret_cast<const void*>(address), sizeof value);
  return value;
}

// The C type a type code stands for, shared by arguments and results; nullopt for a code
// without one (interfaces, unknown types).
std::optional<TNativeType> NativeTypeOf(std::int32_t code) {
  switch (code) {
    case 0:
    case 100:
      return TNativeType::SInt32;
    case 1:
    case 2:
    case 502:
      return TNativeType::UInt8;
    case 3:
    case 912:
    case 1012:
    case 1112:
      return TNativeType::Double;
    case 4:
      return TNativeType::ShortString;
    // Character pointers, objects, classes, Variants and the string kinds travel as the address
    // of their memory.
    case 5:
    case 6:
    case 7:
    case 8:
    case 10:
    case 11:
    case 13:
    case 15:
    case 17:
      return TNativeType::Pointer;
    case 9:
    case 709:
      return TNativeType::UInt16;
    case 12:
    case 16:
    case 1212:
      return TNativeType::SInt64;
    case 200:
    case 300:
      return TNativeType::UInt32;
    case 400:
      return TNativeType::Float;
    case 602:
      return TNativeType::SInt8;
    case 809:
      return TNativeType::SInt16;
    default:
      return std::nullopt;
  }
}

// The C argument of one value by its type code; false for a code without a conversion. Doubles
// and 64-bit integers are read from the cell the payload addresses; a single travels as its bits;
// the other kinds take the payload, narrowed to their C type by the call.
bool ToNativeArgument(const TVarRec& value, std::int32_t code, TNativeArg& arg) {
  const std::optional<TNativeType> type = NativeTypeOf(code);
  if (!type) return false;
  const std::int64_t payload = value.VInt64;
  switch (*type) {
    case TNativeType::ShortString:
      // A short string argument is the address of its length byte.
      arg.Type = TNativeType::Pointer;
      arg.SInt = payload;
      return true;
    case TNativeType::Double:
      arg.Type = TNativeType::Double;
      arg.Double = ReadAt<double>(payload);
      return true;
    case TNativeType::SInt64:
      arg.Type = TNativeType::SInt64;
      arg.SInt = ReadAt<std::int64_t>(payload);
      return true;
    case TNativeType::Float: {
      const auto bits = static_cast<std::uint32_t>(payload);
      arg.Type = TNativeType::Float;
      std::memcpy(&arg.Float, &bits, sizeof arg.Float);
      return true;
    }
    default:
      arg.Type = *type;
      arg.SInt = payload;
      return true;
  }
}

// Strings (17) and Variants (13) have no C result form of their own, and neither have the codes
// without a C type: their results are read as signed 32-bit integers. For a Variant this keeps
// the engine from reading one of its own values out of memory the routine does not describe.
TNativeType NativeResultType(std::int32_t code) {
  if (code == 13 || code == 17) return TNativeType::SInt32;
  return NativeTypeOf(code).value_or(TNativeType::SInt32);
}

QString AnsiText(const void* address) {
  return address ? QString::fromLocal8Bit(static_cast<const char*>(address)) : QString();
}

QString Utf16Text(const void* address) {
  return address ? QString::fromUtf16(static_cast<const char16_t*>(address)) : QString();
}

Variant ResultValue(std::int32_t resultType, const os::TNativeResult& r) {
  switch (resultType) {
    case 1:
      return Variant((r.UInt & 0xFF) != 0);
    case 2:
      return Variant(QString(QChar(static_cast<char16_t>(r.UInt & 0xFF))));
    case 3:
    case 912:
    case 1012:
      return Variant(r.Double);
    case 4:
      return Variant(QString::fromLocal8Bit(reinterpret_cast<const char*>(&r.ShortString[1]),
                                            r.ShortString[0]));
    case 5:
    case 7:
    case 8:
      return Variant::FromInt64(
          static_cast<std::int64_t>(reinterpret_cast<std::uintptr_t>(r.Pointer)));
    case 6:
    case 11:
      return Variant(AnsiText(r.Pointer));
    case 9:
      return Variant(QString(QChar(static_cast<char16_t>(r.UInt & 0xFFFF))));
    case 10:
    case 15:
      return Variant(Utf16Text(r.Pointer));
    case 12:
      return Variant(Currency::FromScaled(r.SInt));
    case 16:
      return Variant::FromInt64(r.SInt);
    case 100:
      return Variant::FromInteger(static_cast<std::int32_t>(r.SInt));
    case 200:
    case 300:
      return Variant::FromLongWord(static_cast<std::uint32_t>(r.UInt));
    case 400:
      return Variant(static_cast<double>(r.Float));
    case 502:
      return Variant::FromByte(static_cast<std::uint8_t>(r.UInt));
    case 602:
      return Variant::FromShortInt(static_cast<std::int8_t>(r.SInt));
    case 709:
      return Variant::FromWord(static_cast<std::uint16_t>(r.UInt));
    case 809:
      return Variant::FromSmallint(static_cast<std::int16_t>(r.SInt));
    case 1112:
      return Variant::FromDate(r.Double);
    case 1212:
      return Variant(static_cast<double>(r.SInt));
    default:
      return Variant::FromInteger(static_cast<std::int32_t>(r.SInt));
  }
}

}  // namespace

QString VarRecTypeName(std::int32_t kind) {
  if (kind >= 0 && kind < static_cast<std::int32_t>(kKindNames.size()))
    return QString::fromLatin1(kKindNames[static_cast<std::size_t>(kind)]);
  return QString::number(kind);
}

Variant CallDLLFunction(const QString& dllName, const QString& routineName,
                        std::span<const TVarRec> values, std::span<const std::int32_t> types,
                        std::int32_t resultType, TvxCallingConvention /*convention*/) {
  void* library = os::FindOrLoadSharedLibrary(dllName);
  if (!library) throw Exception(QStringLiteral("Cannot load library %1").arg(dllName));
  void* routine = os::FindSharedLibrarySymbol(library, routineName);
  if (!routine)
    throw Exception(
        QStringLiteral("Function %1 not found in library %2").arg(routineName, dllName));
  if (values.size() != types.size())
    throw Exception(
        QStringLiteral("%1 argument values but %2 types").arg(values.size()).arg(types.size()));
  std::vector<TNativeArg> arguments(values.size());
  for (std::size_t i = 0; i < values.size(); ++i)
    if (!ToNativeArgument(values[i], types[i], arguments[i]))
      throw Exception(QStringLiteral("Argument #%1 value (%2) not supported")
                          .arg(i)
                          .arg(VarRecTypeName(types[i])));
  return ResultValue(resultType,
                     os::CallNativeRoutine(routine, arguments, NativeResultType(resultType)));
}

}  // namespace zt
