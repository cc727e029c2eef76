#include "engine/compiler/LabelSlots.h"

#include <algorithm>
#include <utility>

namespace zt {

// The slots after the taken one that belong further back are moved into the gap, so that every
// key stays reachable from its home slot without markers for removed keys.
TLabelSpec* TLabelSlots::Take(std::uint64_t key) {
  if (FSlots.empty()) return nullptr;
  std::size_t gap = Home(key);
  while (FSlots[gap].Label && FSlots[gap].Key != key) gap = Next(gap);
  TLabelSpec* taken = FSlots[gap].Label;
  if (!taken) return nullptr;
  --FCount;
  const std::size_t mask = FSlots.size() - 1;
  for (std::size_t i = Next(gap); FSlots[i].Label; i = Next(i)) {
    // A slot may fill the gap where its home lies no nearer to it than the gap does.
    const std::size_t home = Home(FSlots[i].Key);
    if (((i - home) & mask) >= ((i - gap) & mask)) {
      FSlots[gap] = FSlots[i];
      gap = i;
    }
  }
  FSlots[gap] = TSlot{};
  return taken;
}

void TLabelSlots::Grow(std::size_t size) {
  std::vector<TSlot> old = std::exchange(FSlots, std::vector<TSlot>(std::max(size, kFirstRoom)));
  FShift = 64 - std::countr_zero(FSlots.size());
  for (const TSlot& slot : old) {
    if (!slot.Label) continue;
    std::size_t i = Home(slot.Key);
    while (FSlots[i].Label) i = Next(i);
    FSlots[i] = slot;
  }
}

}  // namespace zt
