#include "platform/rtl/LargeBlocks.h"

#include <cstdint>
#include <cstdlib>
#include <new>

#if defined(__linux__)
#include <sys/mman.h>
#endif

namespace zt {

void* AllocateBlock(std::size_t ASize) {
  const bool large = ASize > kLargeBlockSize / 2;
  const std::size_t alignment = large ? kLargeBlockSize : alignof(std::max_align_t);
  const std::size_t size = (ASize + alignment - 1) / alignment * alignment;
  void* block = std::aligned_alloc(alignment, size);
  if (!block) throw std::bad_alloc();
  if (large) AdviseLargePages(block, size);
  return block;
}

void FreeBlock(void* ABlock) {
  std::free(ABlock);
}

void AdviseLargePages(void* ABegin, std::size_t ASize) {
#if defined(MADV_HUGEPAGE)
  const auto begin = reinterpret_cast<std::uintptr_t>(ABegin);
  const std::uintptr_t first = (begin + kLargeBlockSize - 1) / kLargeBlockSize * kLargeBlockSize;
  const std::uintptr_t end = (begin + ASize) / kLargeBlockSize * kLargeBlockSize;
  // Only advice: a system without large pages simply keeps small ones.
  if (end > first) madvise(reinterpret_cast<void*>(first), end - first, MADV_HUGEPAGE);
#else
  (void)ABegin;
  (void)ASize;
#endif
}

}  // namespace zt
