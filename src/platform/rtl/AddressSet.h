#pragma once

#include <cstddef>
#include <cstdint>
#include <vector>

namespace zt {

// A set of addresses held in one array, each address in the first free slot from the place its
// hash names (linear probing): adding or removing one touches a slot or two and allocates only
// when the set doubles, where a node-based set allocates and frees a node for each address.
// Not thread-safe: the owner guards it.
class TAddressSet {
 public:
  void Insert(const void* address);
  void Erase(const void* address);
  bool Contains(const void* address) const;
  std::size_t Size() const { return FCount; }

 private:
  std::size_t HomeOf(const void* address) const;
  // The slot holding `address`, or the free slot where a search for it stops.
  std::size_t SlotOf(const void* address) const;
  void Grow();

  // Null marks a free slot (a null address is never added).
  std::vector<const void*> FSlots;
  std::size_t FCount = 0;
  // Bits of the hash that name a slot: the slot count is 2 to this power.
  int FBits = 0;
};

}  // namespace zt
