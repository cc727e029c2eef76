#pragma once

#include <cstddef>

namespace zt {

// Blocks of memory for structures that grow large and are filled from front to back (the
// compiler's parse tree and instruction list). The system hands memory out in small pages, and
// the first touch of each one costs a fault; a block of kLargeBlockSize or more is asked to be
// backed by large pages instead, so that filling it costs a few faults rather than hundreds.
inline constexpr std::size_t kLargeBlockSize = std::size_t(2) << 20;

// A block of ASize bytes aligned for any object; a block of more than half kLargeBlockSize is
// rounded up to whole large pages and aligned to them. Free it with FreeBlock. Throws
// std::bad_alloc when there is no memory.
void* AllocateBlock(std::size_t ASize);
void FreeBlock(void* ABlock);
// Asks for large pages under the whole large-page-aligned part of [ABegin, ABegin + ASize); does
// nothing where the system does not offer them.
void AdviseLargePages(void* ABegin, std::size_t ASize);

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

}  // namespace zt
