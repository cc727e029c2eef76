#include "platform/rtl/FreshPages.h"

#include "platform/rtl/LargeBlocks.h"

#include <gtest/gtest.h>

#include <cstring>
#include <string>
#include <vector>

namespace zt {
namespace {

// The blocks of a run read as zeros, each its own, and go back one by one in any order; where
// runs are not offered (blocks of a size taken from the heap) the caller is told so. Pages taken
// for writing in one call, the heap's new room among them, keep what was written to them.
TEST(FreshPagesTest, RunsOfZeroedBlocksServeApartAndTakenPagesKeepTheirContents) {
  constexpr std::size_t kPage = 4096;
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
      PopulateForWriting(block + kPage / 2, kPage);
      std::memset(block, 'a' + i, size);
    }
    for (int i : {3, 0, 4, 1, 2}) {
      EXPECT_EQ(run[i * size + size - 1], 'a' + i);
      FreeZeroedBlock(run + i * size, size);
    }
  }
  EXPECT_EQ(AllocateZeroedBlockRun(kCount, kZeroedBlockMapped / 2), nullptr);
  EXPECT_EQ(AllocateZeroedBlockRun(kCount, kZeroedBlockMapped + 8), nullptr);

  std::vector<std::string> texts;
  for (int round = 0; round < 3; ++round) {
    PopulateHeapGrowth();
    for (int i = 0; i < 5000; ++i)
      texts.emplace_back(60, static_cast<char>('a' + (texts.size() % 26)));
  }
  PopulateHeapGrowth();
  for (std::size_t i = 0; i < texts.size(); ++i)
    ASSERT_EQ(texts[i], std::string(60, static_cast<char>('a' + i % 26))) << i;
}

}  // namespace
}  // namespace zt
