#include "platform/rtl/FreshPages.h"

#include "platform/rtl/LargeBlocks.h"

#include <gtest/gtest.h>

#include <cstring>
#include <string>
#include <vector>

namespace zt {
namespace {

// Pages taken for writing in one call keep what was written to them, whether they lie in a
// mapped block or are the heap's new room.
TEST(FreshPagesTest, TakenPagesKeepTheirContents) {
  const std::size_t size = 2 * kZeroedBlockMapped;
  auto* block = static_cast<unsigned char*>(AllocateZeroedBlock(size));
  PopulateForWriting(block + kPageBytes / 2, kPageBytes);
  EXPECT_EQ(block[kPageBytes / 2] | block[kPageBytes + 8], 0);
  std::memset(block, 'a', size);
  EXPECT_EQ(block[size - 1], 'a');
  FreeZeroedBlock(block, size);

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
