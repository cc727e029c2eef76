#pragma once

#include <cstddef>

namespace zt {

// The lowest address the calling thread's stack may reach while keeping `reserve` bytes free
// for the work done after a limit is noticed (unwinding, error texts); nullptr when the
// platform does not say where the stack ends. Stacks grow downward on every target we build.
const char* NativeStackFloor(std::size_t reserve);

// True when the caller's frame lies below `floor` (a floor of nullptr is never reached).
[[gnu::always_inline]] inline bool NativeStackBelow(const char* floor) {
  return floor && static_cast<const char*>(__builtin_frame_address(0)) < floor;
}

}  // namespace zt
