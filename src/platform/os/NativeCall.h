#pragma once

#include <array>
#include <cstdint>
#include <span>

namespace zt::os {

// The C types a routine of a shared library takes and returns. Every calling convention of the
// original platform (stdcall, register, pascal, cdecl, safecall) is the one C convention of the
// platform here, so a call needs only the types.
enum class TNativeType : std::uint8_t {
  Void,
  UInt8,
  SInt8,
  UInt16,
  SInt16,
  UInt32,
  SInt32,
  UInt64,
  SInt64,
  Float,
  Double,
  Pointer,
  // A length byte and up to 255 one-byte characters, returned as a 256-byte structure.
  ShortString,
};

// A short string as a routine returns it: byte 0 is the length, bytes 1..255 the characters.
using TShortStringBuffer = std::array<std::uint8_t, 256>;

// A value in the field of its C type.
struct TNativeScalar {
  union {
    std::uint64_t UInt;
    std::int64_t SInt;
    float Float;
    double Double;
    void* Pointer;
  };
  TNativeScalar() : UInt(0) {}
};

// One argument: its C type and its value.
struct TNativeArg : TNativeScalar {
  TNativeType Type = TNativeType::SInt32;
};

// What a routine returned, in the field of the requested result type.
struct TNativeResult : TNativeScalar {
  TShortStringBuffer ShortString{};
};

// Calls the routine at `address` with the arguments in order and the C convention of the
// platform. Integer results narrower than 64 bits come back sign- or zero-extended by their
// type. A ShortString argument is not accepted (a short string travels as a pointer); it raises
// EArgumentException, as does a null address.
TNativeResult CallNativeRoutine(void* address, std::span<const TNativeArg> arguments,
                                TNativeType resultType);

}  // namespace zt::os
