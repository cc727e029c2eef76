#pragma once

#include <algorithm>
#include <cstddef>
#include <new>
#include <type_traits>
#include <utility>
#include <vector>

namespace zt {

// The size of a page of memory as the system hands it out.
inline constexpr std::size_t kPageBytes = 4096;

// Blocks of memory for structures that grow large and are filled from front to back (the
// compiler's parse tree and instruction list). The system hands memory out in small pages, and
// the first touch of each one costs a fault; a block of kLargeBlockSize or more is asked to be
// backed by large pages instead, so that filling it costs a few faults rather than hundreds.
inline constexpr std::size_t kLargeBlockSize = std::size_t(2) << 20;

// A block of ASize bytes aligned for any object. In a heap readied for work of that size
// (PrepareHeapForLargeWork) it comes from the heap's room, which lies on large pages already;
// elsewhere a block of more than half kLargeBlockSize is rounded up to whole large pages and
// aligned to them. Free it with FreeBlock. Throws std::bad_alloc when there is no memory.
void* AllocateBlock(std::size_t ASize);
void FreeBlock(void* ABlock);
// A block of ASize bytes that reads as zeros, for a large table that is filled sparsely as it is
// used. A block of kZeroedBlockMapped bytes or more is mapped fresh from the system, whose pages
// cost nothing until they are first touched; the heap's calloc would clear it whenever it reuses
// freed room, touching every page once. Free it with FreeZeroedBlock and the same size. Throws
// std::bad_alloc when there is no memory.
inline constexpr std::size_t kZeroedBlockMapped = std::size_t(64) << 10;
void* AllocateZeroedBlock(std::size_t ASize);
void FreeZeroedBlock(void* ABlock, std::size_t ASize) noexcept;
// ACount blocks of ASize bytes side by side, each one as AllocateZeroedBlock(ASize) makes it and
// freed apart with FreeZeroedBlock(block, ASize), mapped in one call rather than one each, for
// structures made by the hundred. Where blocks of that size are not mapped from the system (or
// ASize is not a whole number of pages), nullptr: the caller makes them one at a time. Throws
// std::bad_alloc when there is no memory.
void* AllocateZeroedBlockRun(std::size_t ACount, std::size_t ASize);
// Asks for large pages under the whole large-page-aligned part of [ABegin, ABegin + ASize); does
// nothing where the system does not offer them.
void AdviseLargePages(void* ABegin, std::size_t ASize);

// Readies the C library's heap for a piece of work that will make about ABytes of small
// allocations (a large compile: its tree, symbols, labels, texts): the heap is grown once by that
// much, the new room is asked to be backed by large pages, and it is kept for the allocations
// that follow, so that they fill a few large pages rather than thousands of small ones, each
// cleared by the system on first touch. Room freed afterwards stays in the heap for the next work
// of that size instead of being handed back and cleared again. Work below a few large pages
// changes nothing, so small programs keep their footprint. Does nothing where the heap is not
// the C library's own (a sanitizer's) or the system has no large pages.
void PrepareHeapForLargeWork(std::size_t ABytes);

// An allocator of AllocateBlock blocks for a standard container that grows large: a vector
// given room for many elements has that room aligned to and backed by large pages from its
// first element on.
template <class T>
struct TLargeBlockAllocator {
  using value_type = T;
  TLargeBlockAllocator() = default;
  template <class U>
  TLargeBlockAllocator(const TLargeBlockAllocator<U>&) noexcept {}
  T* allocate(std::size_t ACount) {
    return static_cast<T*>(AllocateBlock(ACount == 0 ? sizeof(T) : ACount * sizeof(T)));
  }
  void deallocate(T* ABlock, std::size_t) noexcept { FreeBlock(ABlock); }
  template <class U>
  bool operator==(const TLargeBlockAllocator<U>&) const noexcept {
    return true;
  }
};

// Append-only storage whose elements stay where they are made until the store goes (records that
// other structures point at). Blocks double from a small first one up to a large block, so a
// small program's store stays small and a large one's lies on few large pages; an element costs
// no allocation of its own.
template <class T>
class TLargeBlockStore {
  static_assert(alignof(T) <= alignof(std::max_align_t), "blocks are aligned for plain objects");

 public:
  TLargeBlockStore() = default;
  TLargeBlockStore(const TLargeBlockStore&) = delete;
  TLargeBlockStore& operator=(const TLargeBlockStore&) = delete;
  ~TLargeBlockStore() { Clear(); }

  template <class... TArgs>
  T& Emplace(TArgs&&... AArgs) {
    if (FBlocks.empty() || FBlocks.back().Used == FBlocks.back().Capacity) Grow();
    TBlock& block = FBlocks.back();
    T* item = ::new (static_cast<void*>(block.Items + block.Used)) T(std::forward<TArgs>(AArgs)...);
    ++block.Used;
    ++FCount;
    return *item;
  }
  // ACount elements side by side, made as Emplace makes one; no more than kLongestRun.
  T* EmplaceRun(std::size_t ACount) {
    if (FBlocks.empty() || FBlocks.back().Capacity - FBlocks.back().Used < ACount) Grow(ACount);
    TBlock& block = FBlocks.back();
    T* const first = block.Items + block.Used;
    for (std::size_t i = 0; i < ACount; ++i) ::new (static_cast<void*>(first + i)) T();
    block.Used += ACount;
    FCount += ACount;
    return first;
  }
  static constexpr std::size_t kLongestRun = std::max<std::size_t>(16, 4096 / sizeof(T));
  std::size_t Count() const { return FCount; }
  void Clear() {
    for (TBlock& block : FBlocks) {
      if constexpr (!std::is_trivially_destructible_v<T>)
        for (std::size_t i = 0; i < block.Used; ++i) block.Items[i].~T();
      FreeBlock(block.Items);
    }
    FBlocks.clear();
    FCount = 0;
  }

 private:
  struct TBlock {
    T* Items;
    std::size_t Capacity;
    std::size_t Used;
  };
  // A small first block: every unit's code has stores of its own, a script object's unit among
  // them, and most hold a few records.
  static constexpr std::size_t kFirstCapacity = std::max<std::size_t>(4, 512 / sizeof(T));
  static constexpr std::size_t kLargestCapacity =
      std::max<std::size_t>(kLongestRun, kLargeBlockSize / sizeof(T));
  void Grow(std::size_t ANeeded = 1) {
    const std::size_t next =
        FBlocks.empty() ? kFirstCapacity : std::min(FBlocks.back().Capacity * 2, kLargestCapacity);
    const std::size_t capacity = std::max(next, ANeeded);
    FBlocks.reserve(FBlocks.size() + 1);
    FBlocks.push_back({static_cast<T*>(AllocateBlock(capacity * sizeof(T))), capacity, 0});
  }

  std::vector<TBlock> FBlocks;
  std::size_t FCount = 0;
};

}  // namespace zt
