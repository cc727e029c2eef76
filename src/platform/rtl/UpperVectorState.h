#pragma once

namespace zt {

// Qt's hash of a text (qHash of a QString or QByteArray, taken by every QHash keyed by texts) runs
// 256-bit AVX code on processors with VAES and returns without clearing the upper halves of the
// vector registers. Until something clears them, every SSE instruction after it runs in the
// processor's mixed state: Qt's string routines, copies of 16 to 31 bytes and the machine's own
// moves of values become several times slower, for the rest of the process. Code that runs long
// after such a hash (the script machine, entered after a compile full of hashed names, and after
// host routines, which may hash) clears them first. Nothing on a processor without AVX.
namespace detail {
extern bool GHasUpperVectorState;
}

[[gnu::always_inline]] inline void ClearUpperVectorState() noexcept {
#if defined(__x86_64__) && defined(__GNUC__)
  if (detail::GHasUpperVectorState) __asm__ volatile("vzeroupper");
#endif
}

}  // namespace zt
