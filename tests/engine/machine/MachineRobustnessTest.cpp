#include "engine/support/RandomCode.h"

#include <gtest/gtest.h>

#include <random>
#include <vector>

namespace zt::test {
namespace {

// A fixed corpus of random instruction lists: the machine must end each with a result or an
// engine error (the sanitizer build checks that it never reads or writes outside its memory).
TEST(MachineRobustnessTest, RandomCodeEndsInAResultOrAnError) {
  std::mt19937 random(20261214);
  for (int round = 0; round < 300; ++round) {
    std::vector<std::uint8_t> bytes(8 * (1 + random() % 40));
    for (auto& b : bytes) b = static_cast<std::uint8_t>(random());
    // Start with a routine most of the time, so that code runs instead of failing at the entry.
    if (round % 4 != 0) bytes[0] = inPrepare;
    RunRandomCode(bytes.data(), bytes.size());
  }
}

}  // namespace
}  // namespace zt::test
