#include "engine/compiler/LabelSlots.h"

#include <gtest/gtest.h>

#include <array>
#include <cstdint>
#include <map>
#include <random>

namespace zt {
namespace {

// The table only keeps the labels' addresses: table of an array stand in for labels.
std::array<char, 4096> gLabels{};
TLabelSpec* LabelAt(std::size_t i) {
  return reinterpret_cast<TLabelSpec*>(&gLabels[i % gLabels.size()]);
}

void ExpectSameAs(const TLabelSlots& table, const std::map<std::uint64_t, TLabelSpec*>& model,
                  std::uint64_t keyLimit) {
  ASSERT_EQ(table.Count(), model.size());
  for (std::uint64_t key = 0; key < keyLimit; ++key) {
    const auto found = model.find(key);
    EXPECT_EQ(table.Find(key), found == model.end() ? nullptr : found->second) << key;
  }
}

// Keys taken out of the middle of a run of neighbours must leave the keys after them reachable:
// random inserts and takes over a small key range, while the table grows and runs stay long,
// agree with a plain map after every step.
TEST(LabelSlotsTest, InsertsAndTakesAgreeWithAMapWhileRunsOfNeighboursFormAndBreak) {
  TLabelSlots table;
  std::map<std::uint64_t, TLabelSpec*> model;
  std::mt19937 random(12345);
  constexpr std::uint64_t kKeys = 300;
  for (int step = 0; step < 4000; ++step) {
    const std::uint64_t key = random() % kKeys;
    if (random() % 3 == 0) {
      const auto found = model.find(key);
      TLabelSpec* expected = found == model.end() ? nullptr : found->second;
      if (found != model.end()) model.erase(found);
      ASSERT_EQ(table.Take(key), expected) << "step " << step;
    } else {
      TLabelSpec* label = LabelAt(static_cast<std::size_t>(step));
      table.Obtain(key) = label;
      model[key] = label;
    }
    if (step % 97 == 0) ExpectSameAs(table, model, kKeys);
  }
  ExpectSameAs(table, model, kKeys);
}

// The keys a unit uses: a label family in the top byte and its numbers below; code lines.
TEST(LabelSlotsTest, KeysThatDifferOnlyInHighOrLowBytesAreKeptApart) {
  TLabelSlots table;
  const std::array<std::uint64_t, 6> keys{0,
                                          1,
                                          std::uint64_t{1} << 56,
                                          (std::uint64_t{1} << 56) | 1,
                                          std::uint64_t{7} << 24,
                                          ~std::uint64_t{0}};
  for (std::size_t i = 0; i < keys.size(); ++i) table.Obtain(keys[i]) = LabelAt(i);
  for (std::size_t i = 0; i < keys.size(); ++i) EXPECT_EQ(table.Find(keys[i]), LabelAt(i)) << i;
  EXPECT_EQ(table.Obtain(keys[2]), LabelAt(2));  // found, not made again
  EXPECT_EQ(table.Count(), keys.size());
}

TEST(LabelSlotsTest, AnEmptyOrClearedTableFindsAndTakesNothing) {
  TLabelSlots table;
  EXPECT_EQ(table.Find(5), nullptr);
  EXPECT_EQ(table.Take(5), nullptr);
  table.Reserve(1000);
  EXPECT_GE(table.Capacity(), 1000u);
  table.Obtain(5) = LabelAt(1);
  table.Clear();
  EXPECT_EQ(table.Find(5), nullptr);
  EXPECT_EQ(table.Take(5), nullptr);
  EXPECT_EQ(table.Count(), 0u);
}

}  // namespace
}  // namespace zt
