#pragma once

#include "platform/rtl/AddressChecked.h"

#include <cstddef>

namespace zt {

// The lowest address the calling thread's stack may reach while keeping `reserve` bytes free
// for the work done after a limit is noticed (unwinding, error texts); nullptr when the
// platform does not say where the stack ends. Stacks grow downward on every target we build.
const char* NativeStackFloor(std::size_t reserve);

// How many times larger frames are in this build than in a plain optimised one: the address
// sanitizer pads every local whose address is taken. Limits derived from the stack's size scale
// their per-level budget by it.
#if defined(ZT_ADDRESS_CHECKED)
inline constexpr std::size_t kNativeFrameScale = 4;
#else
inline constexpr std::size_t kNativeFrameScale = 1;
#endif

// Bytes of stack between the caller's frame and `floor` (0 when the frame is below it).
[[gnu::always_inline]] inline std::size_t NativeStackRoom(const char* floor) {
  const auto* frame = static_cast<const char*>(__builtin_frame_address(0));
  return frame > floor ? static_cast<std::size_t>(frame - floor) : 0;
}

// True when the caller's frame lies below `floor` (a floor of nullptr is never reached).
[[gnu::always_inline]] inline bool NativeStackBelow(const char* floor) {
  return floor && static_cast<const char*>(__builtin_frame_address(0)) < floor;
}

}  // namespace zt
