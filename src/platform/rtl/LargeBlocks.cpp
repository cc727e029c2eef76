#include "platform/rtl/LargeBlocks.h"

#include "platform/rtl/GlibcHeap.h"

#include <cstdint>
#include <cstdlib>
#include <new>

#if defined(__linux__)
#include <sys/mman.h>
#endif

#if defined(ZT_GLIBC_HEAP)
#include <malloc.h>
#include <unistd.h>

#include <algorithm>
#include <mutex>
#include <vector>
#endif

namespace zt {

namespace {
// Whether the heap was readied for work of ABytes or more.
bool HeapPreparedFor(std::size_t ABytes);
}  // namespace

void* AllocateBlock(std::size_t ASize) {
  // A heap readied for work of this size lies on large pages already: the block is taken from
  // it as it comes, so that it may fill the room a block freed before it left (the parse tree's,
  // once the code is made) rather than new room, which the system clears first.
  if (HeapPreparedFor(ASize)) {
    void* block = std::malloc(ASize);
    if (!block) throw std::bad_alloc();
    return block;
  }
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

void* AllocateZeroedBlock(std::size_t ASize) {
#if defined(__linux__)
  if (ASize >= kZeroedBlockMapped) {
    void* block = mmap(nullptr, ASize, PROT_READ | PROT_WRITE, MAP_PRIVATE | MAP_ANONYMOUS, -1, 0);
    if (block == MAP_FAILED) throw std::bad_alloc();
    return block;
  }
#endif
  void* block = std::calloc(std::max<std::size_t>(ASize, 1), 1);
  if (!block) throw std::bad_alloc();
  return block;
}

void FreeZeroedBlock(void* ABlock, std::size_t ASize) noexcept {
  if (!ABlock) return;
#if defined(__linux__)
  if (ASize >= kZeroedBlockMapped) {
    munmap(ABlock, ASize);
    return;
  }
#endif
  std::free(ABlock);
}

void* AllocateZeroedBlockRun(std::size_t ACount, std::size_t ASize) {
#if defined(__linux__)
  // Blocks this large are mapped (AllocateZeroedBlock), and a mapping may be given back in parts.
  if (ASize >= kZeroedBlockMapped && ASize % kPageBytes == 0 && ACount > 0)
    return AllocateZeroedBlock(ACount * ASize);
#endif
  (void)ACount;
  (void)ASize;
  return nullptr;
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

#if defined(ZT_GLIBC_HEAP) && defined(MADV_HUGEPAGE)

namespace {

// The C library's own padding of heap growth.
constexpr int kDefaultTopPad = 128 << 10;
constexpr std::size_t kMostWork = std::size_t(1) << 30;

std::mutex GHeapLock;
// The most room a piece of work asked for so far.
std::size_t GLargestWork = 0;

char* HeapBreak() {
  return static_cast<char*>(sbrk(0));
}

bool HeapPreparedFor(std::size_t ABytes) {
  const std::lock_guard lock(GHeapLock);
  return GLargestWork >= ABytes;
}

}  // namespace

void PrepareHeapForLargeWork(std::size_t ABytes) {
  if (ABytes < 2 * kLargeBlockSize) return;
  ABytes = std::min(ABytes, kMostWork);
  const std::lock_guard lock(GHeapLock);
  if (ABytes > GLargestWork) {
    GLargestWork = ABytes;
    // Free room at the heap's end is handed back only beyond twice the largest work, so that
    // the next work of that size finds it still there rather than faulting it in again.
    mallopt(M_TRIM_THRESHOLD, static_cast<int>(2 * ABytes));
    // Blocks below a large block (the middle steps of a structure that doubles its room) come
    // from the heap's room too, rather than each being mapped apart and faulted in page by
    // page; large blocks are mapped apart, aligned to large pages (AllocateBlock).
    mallopt(M_MMAP_THRESHOLD, static_cast<int>(kLargeBlockSize));
  }
  // The free room at the heap's end (its top chunk), which ends at the break.
  const struct mallinfo2 info = mallinfo2();
  const std::size_t top = info.keepcost;
  // Half the room is enough: taking pieces through a large top would touch a page of every
  // piece, and a top that large is mostly what the last large work freed (or prepared).
  if (top >= ABytes / 2) return;
  char* const oldBreak = HeapBreak();
  // The heap is made to grow once by the missing room: pieces below the size the library maps
  // apart are taken until one makes the heap grow, with the growth padded to the room. Only the
  // first page of the new room is written on the way (the library's bookkeeping), so the rest
  // can still be given large pages on first touch.
  constexpr std::size_t kPiece = std::size_t(64) << 10;
  const std::size_t most = std::min<std::size_t>(info.fordblks / kPiece + 4, 4096);
  std::vector<void*> pieces;
  pieces.reserve(most);
  mallopt(M_TOP_PAD, static_cast<int>(ABytes - top));
  while (pieces.size() < most && HeapBreak() == oldBreak) {
    void* piece = std::malloc(kPiece);
    if (!piece) break;
    pieces.push_back(piece);
  }
  mallopt(M_TOP_PAD, kDefaultTopPad);
  char* const newBreak = HeapBreak();
  // A heap that grew in place has the last piece between its old top and its new break; one
  // that could not (it went on in mapped memory) is left as it is.
  char* const last = pieces.empty() ? nullptr : static_cast<char*>(pieces.back());
  if (last && newBreak > oldBreak && last >= oldBreak - top && last + kPiece < newBreak)
    AdviseLargePages(last + kPiece, static_cast<std::size_t>(newBreak - last - kPiece));
  // Given back, the pieces join the top again: the whole room stays at the heap's end.
  for (void* piece : pieces) std::free(piece);
}

#else

namespace {
bool HeapPreparedFor(std::size_t) {
  return false;
}
}  // namespace

void PrepareHeapForLargeWork(std::size_t) {}

#endif

}  // namespace zt
