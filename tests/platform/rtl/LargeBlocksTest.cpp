#include "platform/rtl/LargeBlocks.h"

#include <gtest/gtest.h>

#include <cstdint>
#include <cstring>
#include <memory>
#include <string>
#include <utility>
#include <vector>

namespace zt {
namespace {

struct TRecord {
  std::int64_t Value;
  char Padding[100];
};

// Elements are made in place and never move: records that others point at stay valid while the
// store grows from its small first block through doubling ones to large blocks.
TEST(LargeBlocksTest, StoreKeepsEveryElementInPlaceAsItGrows) {
  TLargeBlockStore<TRecord> store;
  std::vector<TRecord*> made;
  // Past a few large blocks' worth, so that growth reaches its largest block size.
  const std::size_t count = 3 * kLargeBlockSize / sizeof(TRecord);
  for (std::size_t i = 0; i < count; ++i) {
    TRecord& record = store.Emplace();
    record.Value = static_cast<std::int64_t>(i);
    std::memset(record.Padding, static_cast<int>(i & 0x7F), sizeof record.Padding);
    made.push_back(&record);
  }
  EXPECT_EQ(store.Count(), count);
  for (std::size_t i = 0; i < count; ++i) {
    ASSERT_EQ(made[i]->Value, static_cast<std::int64_t>(i));
    ASSERT_EQ(made[i]->Padding[99], static_cast<char>(i & 0x7F));
    ASSERT_EQ(reinterpret_cast<std::uintptr_t>(made[i]) % alignof(TRecord), 0u);
  }
}

// Runs of elements side by side, up to the longest, fit wherever the store is: in its small first
// block, after single elements, and in blocks made for them; none overlaps another.
TEST(LargeBlocksTest, RunsUpToTheLongestLieSideBySide) {
  using TStore = TLargeBlockStore<std::int64_t>;
  TStore store;
  std::vector<std::pair<std::int64_t*, std::size_t>> runs;
  std::int64_t next = 0;
  for (const std::size_t length : {std::size_t(1), TStore::kLongestRun, std::size_t(3),
                                   TStore::kLongestRun, std::size_t(0), TStore::kLongestRun - 1}) {
    store.Emplace() = -1;
    std::int64_t* run = store.EmplaceRun(length);
    for (std::size_t i = 0; i < length; ++i) run[i] = next + static_cast<std::int64_t>(i);
    runs.emplace_back(run, length);
    next += static_cast<std::int64_t>(length);
  }
  std::int64_t expected = 0;
  for (const auto& [run, length] : runs)
    for (std::size_t i = 0; i < length; ++i) ASSERT_EQ(run[i], expected++);
}

// Elements with a destructor are destroyed with the store, and Clear empties it for reuse.
TEST(LargeBlocksTest, StoreDestroysItsElements) {
  auto alive = std::make_shared<int>(0);
  {
    TLargeBlockStore<std::shared_ptr<int>> store;
    for (int i = 0; i < 1000; ++i) store.Emplace(alive);
    EXPECT_EQ(alive.use_count(), 1001);
    store.Clear();
    EXPECT_EQ(alive.use_count(), 1);
    EXPECT_EQ(store.Count(), 0u);
    store.Emplace(alive);
    EXPECT_EQ(*store.Emplace(alive), 0);
    EXPECT_EQ(alive.use_count(), 3);
  }
  EXPECT_EQ(alive.use_count(), 1);
}

// Readying the heap for large work is only advice about its pages: allocations made after it,
// small and large, hold what is written to them, and asking again (or for little) is harmless.
TEST(LargeBlocksTest, PreparedHeapServesAllocationsAsBefore) {
  for (const std::size_t work : {std::size_t(0), std::size_t(4096), 8 * kLargeBlockSize,
                                 8 * kLargeBlockSize, 12 * kLargeBlockSize}) {
    PrepareHeapForLargeWork(work);
    std::vector<std::string> texts;
    for (int i = 0; i < 20000; ++i)
      texts.push_back(std::string(40, static_cast<char>('a' + i % 26)));
    std::vector<char> large(3 * kLargeBlockSize, 'x');
    for (int i = 0; i < 20000; ++i) ASSERT_EQ(texts[i][39], static_cast<char>('a' + i % 26));
    EXPECT_EQ(large.back(), 'x');
  }
}

// A zeroed block reads as zeros at every size, mapped apart or from the heap, even where the heap
// hands out room that an earlier allocation wrote to and freed; it holds what is written to it.
TEST(LargeBlocksTest, ZeroedBlocksReadAsZerosAtEverySize) {
  for (const std::size_t size : {std::size_t(1), std::size_t(100), kZeroedBlockMapped - 4,
                                 kZeroedBlockMapped, 3 * kZeroedBlockMapped + 12}) {
    std::vector<char*> dirty;
    for (int i = 0; i < 4; ++i) {
      dirty.push_back(new char[size]);
      std::memset(dirty.back(), 0x5A, size);
    }
    for (char* block : dirty) delete[] block;
    auto* block = static_cast<unsigned char*>(AllocateZeroedBlock(size));
    std::size_t nonZero = 0;
    for (std::size_t i = 0; i < size; ++i) nonZero += block[i] != 0;
    EXPECT_EQ(nonZero, 0u) << size << " bytes";
    std::memset(block, 0xA5, size);
    EXPECT_EQ(block[size - 1], 0xA5);
    FreeZeroedBlock(block, size);
  }
}

// The blocks of a run read as zeros, each its own, and go back one by one in any order; where
// runs are not offered (blocks of a size taken from the heap) the caller is told so.
TEST(LargeBlocksTest, RunsOfZeroedBlocksServeApart) {
  const std::size_t size = 2 * kZeroedBlockMapped;
  constexpr int kCount = 5;
  auto* run = static_cast<unsigned char*>(AllocateZeroedBlockRun(kCount, size));
#if defined(__linux__)
  ASSERT_NE(run, nullptr);
#endif
  if (run) {
    for (int i = 0; i < kCount; ++i) {
      unsigned char* block = run + i * size;
      EXPECT_EQ(block[0] | block[size / 2] | block[size - 1], 0) << "block " << i;
      std::memset(block, 'a' + i, size);
    }
    for (int i : {3, 0, 4, 1, 2}) {
      EXPECT_EQ(run[i * size + size - 1], 'a' + i);
      FreeZeroedBlock(run + i * size, size);
    }
  }
  EXPECT_EQ(AllocateZeroedBlockRun(kCount, kZeroedBlockMapped / 2), nullptr);
  EXPECT_EQ(AllocateZeroedBlockRun(kCount, kZeroedBlockMapped + 8), nullptr);
}

}  // namespace
}  // namespace zt
