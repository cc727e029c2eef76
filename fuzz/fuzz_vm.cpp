// Instruction lists from anywhere (compiled-code streams) must run to a result or an engine
// error: no code, however wrong, may make the machine touch memory it does not own. Each input
// runs twice: under an instruction budget, one instruction at a time, and made terminating
// without the budget's hook, where the machine runs its fused steps.
#include "../tests/engine/support/RandomCode.h"

#include <cstddef>
#include <cstdint>

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
  zt::test::RunRandomCode(data, size);
  return 0;
}
