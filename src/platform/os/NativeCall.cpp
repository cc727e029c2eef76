#include "platform/os/NativeCall.h"

#include "platform/rtl/Exception.h"

#include <ffi.h>

#include <cstring>
#include <vector>

namespace zt::os {

namespace {

// The structure libffi returns a short string as: 256 single bytes.
struct TShortStringType {
  std::array<ffi_type*, 257> Elements{};
  ffi_type Type{};

  TShortStringType() {
    for (std::size_t i = 0; i < 256; ++i) Elements[i] = &ffi_type_uint8;
    Elements[256] = nullptr;
    Type.size = 0;
    Type.alignment = 0;
    Type.type = FFI_TYPE_STRUCT;
    Type.elements = Elements.data();
  }
};

ffi_type* FfiType(TNativeType type) {
  switch (type) {
    case TNativeType::Void:
      return &ffi_type_void;
    case TNativeType::UInt8:
      return &ffi_type_uint8;
    case TNativeType::SInt8:
      return &ffi_type_sint8;
    case TNativeType::UInt16:
      return &ffi_type_uint16;
    case TNativeType::SInt16:
      return &ffi_type_sint16;
    case TNativeType::UInt32:
      return &ffi_type_uint32;
    case TNativeType::SInt32:
      return &ffi_type_sint32;
    case TNativeType::UInt64:
      return &ffi_type_uint64;
    case TNativeType::SInt64:
      return &ffi_type_sint64;
    case TNativeType::Float:
      return &ffi_type_float;
    case TNativeType::Double:
      return &ffi_type_double;
    case TNativeType::Pointer:
      return &ffi_type_pointer;
    case TNativeType::ShortString: {
      static TShortStringType shortString;
      return &shortString.Type;
    }
  }
  return &ffi_type_sint32;
}

// The argument in the exact width its C type has, as libffi reads it.
union TArgumentCell {
  std::uint8_t U8;
  std::int8_t S8;
  std::uint16_t U16;
  std::int16_t S16;
  std::uint32_t U32;
  std::int32_t S32;
  std::uint64_t U64;
  std::int64_t S64;
  float F;
  double D;
  void* P;
};

TArgumentCell CellOf(const TNativeArg& argument) {
  TArgumentCell cell{};
  switch (argument.Type) {
    case TNativeType::UInt8:
      cell.U8 = static_cast<std::uint8_t>(argument.UInt);
      break;
    case TNativeType::SInt8:
      cell.S8 = static_cast<std::int8_t>(argument.SInt);
      break;
    case TNativeType::UInt16:
      cell.U16 = static_cast<std::uint16_t>(argument.UInt);
      break;
    case TNativeType::SInt16:
      cell.S16 = static_cast<std::int16_t>(argument.SInt);
      break;
    case TNativeType::UInt32:
      cell.U32 = static_cast<std::uint32_t>(argument.UInt);
      break;
    case TNativeType::SInt32:
      cell.S32 = static_cast<std::int32_t>(argument.SInt);
      break;
    case TNativeType::UInt64:
      cell.U64 = argument.UInt;
      break;
    case TNativeType::SInt64:
      cell.S64 = argument.SInt;
      break;
    case TNativeType::Float:
      cell.F = argument.Float;
      break;
    case TNativeType::Double:
      cell.D = argument.Double;
      break;
    case TNativeType::Pointer:
      cell.P = argument.Pointer;
      break;
    case TNativeType::Void:
    case TNativeType::ShortString:
      throw EArgumentException(QStringLiteral("Invalid argument type of a native call"));
  }
  return cell;
}

// libffi widens integer results narrower than a register to ffi_arg; narrow them back by type.
void ReadResult(TNativeType type, const ffi_arg& raw, TNativeResult& result) {
  switch (type) {
    case TNativeType::UInt8:
      result.UInt = static_cast<std::uint8_t>(raw);
      break;
    case TNativeType::SInt8:
      result.SInt = static_cast<std::int8_t>(raw);
      break;
    case TNativeType::UInt16:
      result.UInt = static_cast<std::uint16_t>(raw);
      break;
    case TNativeType::SInt16:
      result.SInt = static_cast<std::int16_t>(raw);
      break;
    case TNativeType::UInt32:
      result.UInt = static_cast<std::uint32_t>(raw);
      break;
    case TNativeType::SInt32:
      result.SInt = static_cast<std::int32_t>(raw);
      break;
    default:
      break;
  }
}

}  // namespace

TNativeResult CallNativeRoutine(void* address, std::span<const TNativeArg> arguments,
                                TNativeType resultType) {
  if (!address) throw EArgumentException(QStringLiteral("Native routine address is nil"));
  std::vector<TArgumentCell> cells;
  std::vector<ffi_type*> types;
  std::vector<void*> values;
  cells.reserve(arguments.size());
  for (const TNativeArg& argument : arguments) {
    cells.push_back(CellOf(argument));
    types.push_back(FfiType(argument.Type));
  }
  for (TArgumentCell& cell : cells) values.push_back(&cell);
  ffi_cif cif;
  if (ffi_prep_cif(&cif, FFI_DEFAULT_ABI, static_cast<unsigned>(types.size()), FfiType(resultType),
                   types.data()) != FFI_OK)
    throw EArgumentException(QStringLiteral("Native call cannot be prepared"));
  TNativeResult result;
  // Scalar results land in a register-wide cell; a short string in the result's own buffer.
  ffi_arg scalar = 0;
  double floating = 0;
  void* target = &scalar;
  if (resultType == TNativeType::ShortString) target = result.ShortString.data();
  if (resultType == TNativeType::Float || resultType == TNativeType::Double) target = &floating;
  ffi_call(&cif, FFI_FN(address), target, values.data());
  if (resultType == TNativeType::Float) {
    float single = 0;
    std::memcpy(&single, &floating, sizeof single);
    result.Float = single;
  } else if (resultType == TNativeType::Double) {
    result.Double = floating;
  } else if (resultType != TNativeType::ShortString && resultType != TNativeType::Void) {
    result.UInt = scalar;
    ReadResult(resultType, scalar, result);
  }
  return result;
}

}  // namespace zt::os
