#include "platform/rtl/AddressSet.h"

namespace zt {

namespace {

// Kept at most half full, so that a search meets a free slot within a few steps.
constexpr int kFirstBits = 10;

}  // namespace

std::size_t TAddressSet::HomeOf(const void* address) const {
  // Objects lie at least 16 bytes apart: the low bits tell nothing. A multiplication by the
  // golden ratio spreads the rest over the top bits, which name the slot.
  const auto value = reinterpret_cast<std::uintptr_t>(address) >> 4;
  return static_cast<std::size_t>((static_cast<std::uint64_t>(value) * 0x9E3779B97F4A7C15ull) >>
                                  (64 - FBits));
}

std::size_t TAddressSet::SlotOf(const void* address) const {
  const std::size_t mask = FSlots.size() - 1;
  std::size_t slot = HomeOf(address);
  while (FSlots[slot] && FSlots[slot] != address) slot = (slot + 1) & mask;
  return slot;
}

void TAddressSet::Insert(const void* address) {
  if (!address) return;
  if ((FCount + 1) * 2 > FSlots.size()) Grow();
  const std::size_t slot = SlotOf(address);
  if (FSlots[slot]) return;
  FSlots[slot] = address;
  ++FCount;
}

bool TAddressSet::Contains(const void* address) const {
  if (!address || FCount == 0) return false;
  return FSlots[SlotOf(address)] != nullptr;
}

// The slots after the freed one up to the next free slot are moved back where a search for
// their address would otherwise stop too early, so that no search needs a mark of a removal.
void TAddressSet::Erase(const void* address) {
  if (!address || FCount == 0) return;
  const std::size_t mask = FSlots.size() - 1;
  std::size_t hole = SlotOf(address);
  if (!FSlots[hole]) return;
  --FCount;
  for (std::size_t next = (hole + 1) & mask; FSlots[next]; next = (next + 1) & mask) {
    // An address may fill the hole when its home does not lie in the cyclic range (hole, next].
    const std::size_t home = HomeOf(FSlots[next]);
    if (((next - home) & mask) >= ((next - hole) & mask)) {
      FSlots[hole] = FSlots[next];
      hole = next;
    }
  }
  FSlots[hole] = nullptr;
}

void TAddressSet::Grow() {
  std::vector<const void*> old;
  old.swap(FSlots);
  FBits = old.empty() ? kFirstBits : FBits + 1;
  FSlots.assign(std::size_t{1} << FBits, nullptr);
  const std::size_t mask = FSlots.size() - 1;
  for (const void* address : old) {
    if (!address) continue;
    std::size_t slot = HomeOf(address);
    while (FSlots[slot]) slot = (slot + 1) & mask;
    FSlots[slot] = address;
  }
}

}  // namespace zt
