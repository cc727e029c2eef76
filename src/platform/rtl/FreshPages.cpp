#include "platform/rtl/FreshPages.h"

#include "platform/rtl/GlibcHeap.h"
#include "platform/rtl/LargeBlocks.h"

#include <atomic>
#include <cstdint>

#if defined(__linux__)
#include <sys/mman.h>
#include <unistd.h>
#endif

namespace zt {

void PopulateForWriting(void* ABegin, std::size_t ASize) noexcept {
#if defined(MADV_POPULATE_WRITE)
  const auto begin = reinterpret_cast<std::uintptr_t>(ABegin) / kPageBytes * kPageBytes;
  const std::uintptr_t end = reinterpret_cast<std::uintptr_t>(ABegin) + ASize;
  // A refusal leaves the pages to their first touch.
  if (end > begin) madvise(reinterpret_cast<void*>(begin), end - begin, MADV_POPULATE_WRITE);
#else
  (void)ABegin;
  (void)ASize;
#endif
}

#if defined(ZT_GLIBC_HEAP)

namespace {
// Where the heap ended at the last call of PopulateHeapGrowth.
std::atomic<char*> GPopulatedBreak = nullptr;
}  // namespace

void PopulateHeapGrowth() noexcept {
  char* const end = static_cast<char*>(sbrk(0));
  char* const last = GPopulatedBreak.exchange(end, std::memory_order_relaxed);
  // A heap that shrank gave its end back: what grows there again is fresh room once more.
  if (last && end > last) PopulateForWriting(last, static_cast<std::size_t>(end - last));
}

#else

void PopulateHeapGrowth() noexcept {}

#endif

}  // namespace zt
