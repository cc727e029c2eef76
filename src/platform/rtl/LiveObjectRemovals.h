#pragma once

// The count of objects that have left the live-object table (see LiveObjectRemovals in
// TObject.h), readable inline: the script machine reads it on every host call that takes its
// instance from the stack, where a call to read one counter costs more than the read.
#include <atomic>
#include <cstdint>

namespace zt {

namespace detail {
// Hidden: the program's own code reads it where it lies, not through the table of exported
// symbols.
[[gnu::visibility("hidden")]] extern constinit std::atomic<std::uint64_t> LiveObjectRemovalCount;
}  // namespace detail

inline std::uint64_t LiveObjectRemovalsInline() {
  return detail::LiveObjectRemovalCount.load(std::memory_order_acquire);
}

}  // namespace zt
