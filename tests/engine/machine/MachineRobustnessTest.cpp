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

// Found by the random-code fuzz target: code that concatenates texts into a slot above every slot
// its frames used.
constexpr std::uint8_t kTextAboveTheUsedSlots[] = {
    0x00, 0x00, 0x01, 0x00, 0x00, 0x00, 0x00, 0x00, 0x03, 0x00, 0x00, 0x00, 0x00, 0x00, 0x00, 0x00,
    0x03, 0x00, 0x00, 0x00, 0x00, 0x00, 0x00, 0x01, 0x12, 0x00, 0x00, 0x00, 0x00, 0x00, 0x00, 0x00,
    0x24, 0x00, 0x00, 0x00, 0x00, 0x00, 0x00, 0x00, 0x32, 0x00, 0x00, 0x00, 0x00, 0x00, 0x00, 0x00,
    0x33, 0x00, 0x00, 0x00, 0x00, 0x00, 0x00, 0x4e, 0x32, 0x7a, 0x74, 0x39, 0x45, 0x78, 0x63, 0x65,
    0x70, 0x74, 0x69, 0x00, 0x0e, 0x00, 0x00, 0x00, 0x00, 0x00, 0x21, 0x00, 0x0a, 0x00, 0x00, 0x5d,
    0x00, 0x00, 0x4c, 0x00, 0x00, 0x00, 0x00, 0x00, 0x2b, 0x00, 0x33, 0x00, 0x01, 0x00, 0x00};

// The machine must release such a text like any other (the sanitizer build's leak check fails
// the run otherwise).
TEST(MachineRobustnessTest, ATextLeftAboveTheUsedSlotsIsReleased) {
  RunRandomCode(kTextAboveTheUsedSlots, sizeof kTextAboveTheUsedSlots);
}

// Found by the random-code fuzz target: a try block whose except part is the code before it, so
// that the except part enters the same try block again. At the deepest nesting every level's
// except part fails at once and hands the error to the level above, which does the same: the work
// doubles per level while no instruction ever ends. The host's hook, which halts the run after a
// budget of instructions, must still see it.
constexpr std::uint8_t kExceptPartThatEntersItsOwnTryBlock[] = {
    0x00, 0x00, 0x00, 0x00, 0x00, 0x00, 0x00, 0x16, 0x45, 0x00, 0x00, 0x00, 0x05, 0x00,
    0x00, 0x00, 0x00, 0x03, 0x00, 0xe4, 0x00, 0x00, 0x00, 0x00, 0x2a, 0x00, 0x45, 0x00,
    0x05, 0x00, 0x07, 0x00, 0x2e, 0x00, 0x45, 0x00, 0x00, 0x00, 0x05, 0x00, 0x00, 0x00,
    0x00, 0x03, 0x00, 0xe4, 0x00, 0x00, 0x00, 0x00, 0x2a, 0x00, 0x45, 0x00, 0x05, 0x00,
    0x07, 0x00, 0x2e, 0x4e, 0x32, 0x7a, 0x74, 0x39, 0x45, 0x78, 0x63, 0x65, 0x70, 0x74,
    0x69, 0x6f, 0x6e, 0x45, 0x42, 0x42, 0x42, 0x52, 0x00, 0x00, 0x00, 0x00, 0x00, 0x00,
    0x01, 0x00, 0x00, 0x00, 0x00, 0x41, 0x00, 0x00, 0x00, 0x00, 0x00, 0x00, 0x00};

TEST(MachineRobustnessTest, AnExceptPartThatEntersItsOwnTryBlockStillEndsOnItsBudget) {
  RunRandomCode(kExceptPartThatEntersItsOwnTryBlock, sizeof kExceptPartThatEntersItsOwnTryBlock);
}

// Clearing reads the slots to find those that are not Null: it must find the one above the used
// slots too, so that the next run starts from a stack of Nulls.
TEST(MachineRobustnessTest, ClearingLeavesNoValueAboveTheUsedSlots) {
  TvxCustomScripter scripter;
  TvxScript* unit = scripter.CurrentScript();
  unit->SetCode(DecodeRandomCode(kTextAboveTheUsedSlots, sizeof kTextAboveTheUsedSlots));
  TvxVirtualMachine* machine = unit->VirtualMachine();
  machine->SetFastSolving(false);
  try {
    scripter.Execute();
  } catch (const Exception&) {
  }
  int leftOver = 0;
  for (int i = 0; i < TvxVirtualMachine::kStackSize; ++i)
    if (!machine->Slot(i).IsNull()) ++leftOver;
  ASSERT_GT(leftOver, 0) << "the code no longer leaves a value on the stack";
  machine->Clear();
  for (int i = 0; i < TvxVirtualMachine::kStackSize; ++i)
    EXPECT_TRUE(machine->Slot(i).IsNull()) << "slot " << i;
}

}  // namespace
}  // namespace zt::test
