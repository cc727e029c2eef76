/*
 * Calls a C routine at a run-time address, with argument and result types known only at run time,
 * through a libffi that is loaded on first use. CallNativeRoutine copies each argument into a cell
 * of its exact width, pairs it with the libffi type from TCallLibrary, prepares the call and makes
 * it, then converts the raw result by type. The library object is shared by all calls and lives
 * until the process ends; the cells, type list and result buffers belong to a single call.
 */
#include "platform/os/NativeCall.h"

#include "platform/rtl/Exception.h"

#include <dlfcn.h>
#include <ffi.h>

#include <cstring>
#include <iterator>
#include <vector>

namespace zt::os {

namespace {

// The call library, opened with the first native call rather than linked: few runs make one,
// and a linked library is mapped, relocated and bound at every start of every process.
class TCallLibrary {
 public:
  static TCallLibrary& Get() {
    // The constructor records a failure instead of throwing, so the static counts as built and
    // loading is not tried again: later calls raise the same error.
    static TCallLibrary library;
    if (!library.FCall)
      throw EArgumentException(
          QStringLiteral("Native calls are not available: %1").arg(library.FError));
    return library;
  }

  decltype(&ffi_prep_cif) PrepareCall() const { return FPrepare; }
  decltype(&ffi_call) Call() const { return FCall; }
  // libffi completes a structure type's size and alignment the first time it prepares a call.
  ffi_type* Type(TNativeType type) {
    // ShortString has no entry in FTypes, its structure being assembled here. Any other value
    // beyond the scalars is treated as SInt32.
    if (type == TNativeType::ShortString) return &FShortString;
    const auto index = static_cast<std::size_t>(type);
    return index < kScalarTypes ? FTypes[index]
                                : FTypes[static_cast<std::size_t>(TNativeType::SInt32)];
  }

 private:
  // Relies on Pointer being the last scalar enumerator. The assertion below ties this to the
  // twelve table entries, so Pointer must have the value 11; a new scalar needs a table entry too.
  static constexpr std::size_t kScalarTypes = static_cast<std::size_t>(TNativeType::Pointer) + 1;

  TCallLibrary() {
    // The handle stays open after a successful load, because the function and type pointers taken
    // from it are used for the rest of the process. RTLD_LOCAL keeps the library's symbols out of
    // the lookup of others.
    void* handle = dlopen(ZT_FFI_SONAME, RTLD_NOW | RTLD_LOCAL);
    if (!handle) {
      FError = QString::fromLocal8Bit(dlerror());
      return;
    }
    struct TTypeName {
      TNativeType Type;
      const char* Name;
    };
    static constexpr TTypeName kTypeNames[] = {
        {TNativeType::Void, "ffi_type_void"},     {TNativeType::UInt8, "ffi_type_uint8"},
        {TNativeType::SInt8, "ffi_type_sint8"},   {TNativeType::UInt16, "ffi_type_uint16"},
        {TNativeType::SInt16, "ffi_type_sint16"}, {TNativeType::UInt32, "ffi_type_uint32"},
        {TNativeType::SInt32, "ffi_type_sint32"}, {TNativeType::UInt64, "ffi_type_uint64"},
        {TNativeType::SInt64, "ffi_type_sint64"}, {TNativeType::Float, "ffi_type_float"},
        {TNativeType::Double, "ffi_type_double"}, {TNativeType::Pointer, "ffi_type_pointer"}};
    static_assert(std::size(kTypeNames) == kScalarTypes);
    for (const TTypeName& entry : kTypeNames) {
      // The ffi_type_ names are data objects, so dlsym yields the address of the descriptor
      // itself, not of a function.
      ffi_type* type = static_cast<ffi_type*>(dlsym(handle, entry.Name));
      if (!type) {
        FError = QString::fromLatin1(entry.Name) + QStringLiteral(" is missing");
        return;
      }
      FTypes[static_cast<std::size_t>(entry.Type)] = type;
    }
    FPrepare = reinterpret_cast<decltype(&ffi_prep_cif)>(dlsym(handle, "ffi_prep_cif"));
    auto call = reinterpret_cast<decltype(&ffi_call)>(dlsym(handle, "ffi_call"));
    if (!FPrepare || !call) {
      FError = QStringLiteral("ffi_prep_cif or ffi_call is missing");
      return;
    }
    // The structure a short string comes back as: 256 single bytes.
    for (std::size_t i = 0; i < 256; ++i) FShortStringElements[i] = Type(TNativeType::UInt8);
    // libffi finds the end of a structure's elements by a null pointer, hence 257 slots for 256
    // bytes.
    FShortStringElements[256] = nullptr;
    // Zero size and alignment ask libffi to work out the layout, here 256 and 1. It writes them
    // into this shared object.
    FShortString.size = 0;
    FShortString.alignment = 0;
    FShortString.type = FFI_TYPE_STRUCT;
    FShortString.elements = FShortStringElements.data();
    FCall = call;  // set last: the library is usable
  }

  decltype(&ffi_prep_cif) FPrepare = nullptr;
  // Also the readiness flag: Get treats null as a failed load and reports FError.
  decltype(&ffi_call) FCall = nullptr;
  std::array<ffi_type*, kScalarTypes> FTypes{};
  std::array<ffi_type*, 257> FShortStringElements{};
  ffi_type FShortString{};
  QString FError;
};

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

// The declared type decides which field of the argument is read, and the cast keeps only the low
// bits: a UInt of 300 passed as UInt8 arrives as 44.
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
    // These two are valid only as result types. The exception leaves CallNativeRoutine before the
    // routine has been called.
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
    // The 64-bit types and Pointer need no narrowing; the caller has already stored the whole cell
    // in UInt.
    default:
      break;
  }
}

}  // namespace

// The address, argument types and result type must match the real C signature, since nothing here
// can check them against the routine.
TNativeResult CallNativeRoutine(void* address, std::span<const TNativeArg> arguments,
                                TNativeType resultType) {
  if (!address) throw EArgumentException(QStringLiteral("Native routine address is nil"));
  TCallLibrary& ffi = TCallLibrary::Get();
  std::vector<TArgumentCell> cells;
  std::vector<ffi_type*> types;
  std::vector<void*> values;
  cells.reserve(arguments.size());
  for (const TNativeArg& argument : arguments) {
    cells.push_back(CellOf(argument));
    types.push_back(ffi.Type(argument.Type));
  }
  // Addresses are taken only once cells has its final size, because a reallocation while it grows
  // would leave earlier ones dangling.
  for (TArgumentCell& cell : cells) values.push_back(&cell);
  ffi_cif cif;
  // The prepared cif keeps a pointer to the types array, so that vector must stay alive and
  // unchanged until the call is done.
  if (ffi.PrepareCall()(&cif, FFI_DEFAULT_ABI, static_cast<unsigned>(types.size()),
                        ffi.Type(resultType), types.data()) != FFI_OK)
    throw EArgumentException(QStringLiteral("Native call cannot be prepared"));
  TNativeResult result;
  // Scalar results land in a register-wide cell; a short string in the result's own buffer.
  ffi_arg scalar = 0;
  double floating = 0;
  void* target = &scalar;
  // libffi writes the whole 256-byte structure straight into this buffer.
  if (resultType == TNativeType::ShortString) target = result.ShortString.data();
  if (resultType == TNativeType::Float || resultType == TNativeType::Double) target = &floating;
  ffi.Call()(&cif, FFI_FN(address), target, values.data());
  if (resultType == TNativeType::Float) {
    float single = 0;
    // A float result fills only the first four of the eight bytes of floating, so those bytes are
    // copied out; converting the double would give a different number.
    std::memcpy(&single, &floating, sizeof single);
    result.Float = single;
  } else if (resultType == TNativeType::Double) {
    result.Double = floating;
  } else if (resultType != TNativeType::ShortString && resultType != TNativeType::Void) {
    // The full cell goes in first, then ReadResult overwrites it for narrow types: an SInt8 result
    // of -1 is cut to its low byte 0xFF and stored in SInt as -1.
    result.UInt = scalar;
    ReadResult(resultType, scalar, result);
  }
  return result;
}

}  // namespace zt::os
