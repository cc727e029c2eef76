#pragma once

#include <bit>
#include <cstddef>
#include <cstdint>
#include <vector>

namespace zt {

struct TLabelSpec;

// Labels by a whole-number key (a numbered label's numbers, a code line that waits for one):
// open addressing over one array, a slot being the key and its label. Every jump and every label
// of a unit is looked up here, and the library hash spent most of a lookup on its own layers.
// A slot without a label is free, so a label is never stored as nullptr.
class TLabelSlots {
 public:
  TLabelSpec* Find(std::uint64_t key) const {
    if (FSlots.empty()) return nullptr;
    for (std::size_t i = Home(key);; i = Next(i)) {
      const TSlot& slot = FSlots[i];
      if (!slot.Label) return nullptr;
      if (slot.Key == key) return slot.Label;
    }
  }
  // The label under key, to be set by the caller where it is nullptr (the key was not there).
  TLabelSpec*& Obtain(std::uint64_t key) {
    if (Crowded(FCount + 1, FSlots.size())) Grow(FSlots.size() * 2);
    std::size_t i = Home(key);
    while (FSlots[i].Label && FSlots[i].Key != key) i = Next(i);
    TSlot& slot = FSlots[i];
    if (!slot.Label) {
      slot.Key = key;
      ++FCount;
    }
    return slot.Label;
  }
  // Removes the key and gives its label; nullptr where it was not there.
  TLabelSpec* Take(std::uint64_t key);
  void Clear() {
    FSlots.clear();
    FCount = 0;
  }
  // Room for that many keys without growing.
  void Reserve(std::size_t count) {
    if (count > Capacity()) Grow(std::bit_ceil(count * 4 / 3 + 1));
  }
  std::size_t Capacity() const { return FSlots.size() / 4 * 3; }
  std::size_t Count() const { return FCount; }

 private:
  struct TSlot {
    std::uint64_t Key = 0;
    TLabelSpec* Label = nullptr;
  };
  static constexpr std::size_t kFirstRoom = 64;
  static bool Crowded(std::size_t count, std::size_t size) { return count * 4 > size * 3; }
  // The key's product with the golden ratio, its top bits: the numbers of a label lie in
  // different bytes of the key, and all of them reach those bits.
  std::size_t Home(std::uint64_t key) const {
    return static_cast<std::size_t>((key * 0x9E3779B97F4A7C15ull) >> FShift);
  }
  std::size_t Next(std::size_t i) const { return (i + 1) & (FSlots.size() - 1); }
  void Grow(std::size_t size);

  std::vector<TSlot> FSlots;
  std::size_t FCount = 0;
  int FShift = 64;
};

}  // namespace zt
