#pragma once

// The places of the live-object table that vouch for an address without its lock (see
// IsLiveObject in TObject.h), readable inline: a loop over a list of script objects meets a new
// object at nearly every access and asks whether it lives, where the calls that ask cost more
// than the look at its place.
#include <atomic>
#include <cstddef>
#include <cstdint>

namespace zt {

namespace detail {
// Room for thousands of live objects (a script's list of them, with a unit and a machine for
// each) without two of them often falling in one place, which the last to be asked for takes.
inline constexpr int kLiveObjectVouchedBits = 14;
// Hidden: the program's own code reads it where it lies, not through the table of exported
// symbols.
[[gnu::visibility("hidden")]] extern std::atomic<const void*>
    LiveObjectVouched[std::size_t{1} << kLiveObjectVouchedBits];

inline std::atomic<const void*>& LiveObjectVouchedPlace(const void* address) {
  // Objects of one size lie at strides of many words: the address is mixed first.
  const std::uint64_t mixed =
      static_cast<std::uint64_t>(reinterpret_cast<std::uintptr_t>(address)) * 0x9E3779B97F4A7C15u;
  return LiveObjectVouched[mixed >> (64 - kLiveObjectVouchedBits)];
}
}  // namespace detail

// Whether the table's place for `address` vouches that an object lives there. True only for a
// live object; false tells nothing, and IsLiveObject then asks the table itself.
inline bool IsVouchedLiveObject(const void* address) {
  return address &&
         detail::LiveObjectVouchedPlace(address).load(std::memory_order_acquire) == address;
}

}  // namespace zt
