// The bridge between external routines of scripts and exported routines of shared libraries.
#include "languages/CallDll.h"

#include "platform/os/NativeCall.h"
#include "platform/os/SharedLibrary.h"
#include "platform/rtl/Exception.h"

#include <array>
#include <cstring>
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

TNativeArg Unsigned(TNativeType type, std::uint64_t value) {
  TNativeArg arg;
  arg.Type = type;
  arg.UInt = value;
  return arg;
}

TNativeArg Signed(TNativeType type, std::int64_t value) {
  TNativeArg arg;
  arg.Type = type;
  arg.SInt = value;
  return arg;
}

TNativeArg Pointer(std::int64_t address) {
  TNativeArg arg;
  arg.Type = TNativeType::Pointer;
  arg.Pointer = reinterpret_cast<void*>(address);
  return arg;
}

TNativeArg Real(double value) {
  TNativeArg arg;
  arg.Type = TNativeType::Double;
  arg.Double = value;
  return arg;
}

// The C argument of one value by its type code; false for a code without a conversion.
bool ToNativeArgument(const TVarRec& value, std::int32_t type, TNativeArg& arg) {
  const std::int64_t payload = value.VInt64;
  const auto low32 = static_cast<std::uint32_t>(payload);
  switch (type) {
    case 0:
    case 100:
      arg = Signed(TNativeType::SInt32, static_cast<std::int32_t>(low32));
      return true;
    case 1:
    case 2:
    case 502:
      arg = Unsigned(TNativeType::UInt8, payload & 0xFF);
      return true;
    case 3:
    case 912:
    case 1012:
    case 1112:
      arg = Real(ReadAt<double>(payload));
      return true;
    // Short strings, character pointers, objects, classes and the string kinds travel as the
    // address of their memory.
    case 4:
    case 5:
    case 6:
    case 7:
    case 8:
    case 10:
    case 11:
    case 13:
    case 15:
    case 17:
      arg = Pointer(payload);
      return true;
    case 9:
    case 709:
      arg = Unsigned(TNativeType::UInt16, payload & 0xFFFF);
      return true;
    case 12:
    case 16:
    case 1212:
      arg = Signed(TNativeType::SInt64, ReadAt<std::int64_t>(payload));
      return true;
    case 200:
    case 300:
      arg = Unsigned(TNativeType::UInt32, low32);
      return true;
    case 400: {
      float single = 0;
      std::memcpy(&single, &low32, sizeof single);
      arg.Type = TNativeType::Float;
      arg.Float = single;
      return true;
    }
    case 602:
      arg = Signed(TNativeType::SInt8, static_cast<std::int8_t>(payload & 0xFF));
      return true;
    case 809:
      arg = Signed(TNativeType::SInt16, static_cast<std::int16_t>(payload & 0xFFFF));
      return true;
    default:
      return false;
  }
}

TNativeType NativeResultType(std::int32_t resultType) {
  switch (resultType) {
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
    case 5:
    case 6:
    case 7:
    case 8:
    case 10:
    case 11:
    case 15:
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
      return TNativeType::SInt32;
  }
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
  // A Variant result has no C form: the routine's value would be read as one of our own values
  // from memory the routine does not describe, so it is read as a 32-bit integer instead.
  return ResultValue(resultType,
                     os::CallNativeRoutine(routine, arguments, NativeResultType(resultType)));
}

}  // namespace zt
