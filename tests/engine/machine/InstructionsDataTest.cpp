/*
 * Runs small scripts of virtual machine instructions through the scripter and compares the value
 * each leaves, or the error it raises, with the expected one. Most tests walk a table of
 * instruction bodies and hand them to RunMain, or to Load followed by Execute, while the error
 * tests read the text that ErrorOf returns. What main leaves on the stack is its result, so an
 * instruction that pops too little or too much also shows up as a wrong value. The slot test
 * replaces the scripter for each case, because there the state left by an earlier run would hide
 * what is being checked.
 */
#include "engine/support/MachineFixture.h"
#include "platform/rtl/Exception.h"
#include "platform/rtl/VariantArray.h"
#include "platform/rtl/VariantPrinter.h"

#include <gtest/gtest.h>

namespace zt::test {
namespace {

using InstructionsDataTest = MachineFixture;

// One table row shared by the tests that compare results. A body holds one instruction per line,
// optionally led by a label such as "x:" that jumps name as "@x".
struct TEffect {
  // Passed to SCOPED_TRACE, so it is what tells a failing row from its neighbours.
  const char* Name;
  // Converted with fromLatin1 or appended to a QString, so keep it plain ASCII.
  const char* Body;
  Variant Expected;
};

TEST_F(InstructionsDataTest, EachOperatorLeavesTheExpectedValue) {
  // Operands are pushed left to right. Integer division truncates toward zero, so -7 div 2 is -3
  // and the remainder is -1. Floats are rounded before dividing: 7.6 becomes 8 and gives 4, where
  // dividing first would give 3. The shift by 33 must yield 0; a count taken modulo 32 would yield
  // 2. PushConst 0 is true, 1 is false and 2 is Null, and true counts as -1 in OperOr. In
  // "duplicate2" the stack goes 5 3 5 3, then 5 3 2, then 5 6, then 30.
  const TEffect cases[] = {
      {"div", "PushInteger 7\nPushInteger 2\nOperDiv", Variant::FromInteger(3)},
      {"negative div", "PushInteger -7\nPushInteger 2\nOperDiv", Variant::FromInteger(-3)},
      {"negative mod", "PushInteger -7\nPushInteger 2\nOperMod", Variant::FromInteger(-1)},
      {"div rounds floats first", "PushDouble 7.6\nPushInteger 2\nOperDiv",
       Variant::FromInteger(4)},
      {"rounding halves to even", "PushDouble 2.5\nPushInteger 1\nOperDiv",
       Variant::FromInteger(2)},
      {"shl keeps 32 bits", "PushInteger 1\nPushInteger 33\nOperShl", Variant::FromInteger(0)},
      {"shr is logical on 64 bits", "PushInteger -1\nPushInteger 1\nOperShr",
       Variant::FromInteger(-1)},
      {"not 0", "PushInteger 0\nOperNot", Variant(true)},
      {"not 3", "PushInteger 3\nOperNot", Variant(false)},
      {"not true", "PushConst 0\nOperNot", Variant(false)},
      {"true and false", "PushConst 0\nPushConst 1\nOperAnd", Variant::FromInteger(0)},
      {"true or false", "PushConst 0\nPushConst 1\nOperOr", Variant::FromInteger(-1)},
      {"xor", "PushInteger 6\nPushInteger 3\nOperXor", Variant::FromInteger(5)},
      {"strings add", "PushString 'ab'\nPushString 'cd'\nOperAdd", Variant("abcd")},
      {"concat with Null", "PushString 'ab'\nPushConst 2\nOperConcat", Variant("ab")},
      {"concat numbers", "PushInteger 1\nPushDouble 2.5\nOperConcat", Variant("12.5")},
      {"int64 add", "PushInteger 40\nPushInteger 2\nOperAdd", Variant::FromInt64(42)},
      {"add overflow promotes", "PushInteger 9223372036854775807\nPushInteger 1\nOperAdd",
       Variant::FromUInt64(9223372036854775808ull)},
      {"sub", "PushInteger 5\nPushInteger 8\nOperSub", Variant::FromInt64(-3)},
      {"mul", "PushInteger 6\nPushInteger 7\nOperMul", Variant::FromInt64(42)},
      {"slash divides as floats", "PushInteger 7\nPushInteger 2\nOperSlash", Variant(3.5)},
      {"power", "PushInteger 2\nPushInteger 10\nOperExp", Variant(1024.0)},
      {"power of zero", "PushInteger 0\nPushInteger 0\nOperExp", Variant(1.0)},
      {"negate", "PushDouble 1.5\nOperNeg", Variant(-1.5)},
      {"less", "PushInteger 1\nPushInteger 2\nOperLess", Variant(true)},
      {"greater equal", "PushInteger 1\nPushInteger 2\nOperGE", Variant(false)},
      {"less equal mixed", "PushInteger 2\nPushDouble 2.0\nOperLE", Variant(true)},
      {"equal strings", "PushString 'a'\nPushString 'a'\nOperEqual", Variant(true)},
      {"not equal", "PushString 'a'\nPushString 'b'\nOperNE", Variant(true)},
      {"greater", "PushDouble 3\nPushInteger 2\nOperGreater", Variant(true)},
      {"duplicate", "PushInteger 4\nDuplicate\nOperAdd", Variant::FromInt64(8)},
      {"duplicate2", "PushInteger 5\nPushInteger 3\nDuplicate2\nOperSub\nOperMul\nOperMul",
       Variant::FromInt64(30)},
      {"swap", "PushInteger 5\nPushInteger 3\nSwap2\nOperSub", Variant::FromInt64(-2)},
      {"drop", "PushInteger 5\nPushInteger 3\nPushInteger 1\nDrop 2", Variant::FromInt64(5)},
      {"constants", "PushConst 4", Variant::FromByte(0)},
      {"unsigned constant", "PushInteger uint=18446744073709551615",
       Variant::FromUInt64(18446744073709551615ull)},
  };
  for (const TEffect& c : cases) {
    // The trace lasts for one pass of the loop. EXPECT_EQ does not stop the test, so later rows
    // still run after a failure and each report needs its own name.
    SCOPED_TRACE(c.Name);
    EXPECT_EQ(RunMain(QString::fromLatin1(c.Body)), c.Expected);
  }
}

TEST_F(InstructionsDataTest, VariablesAndTheirCompactForms) {
  // PushVarByRef yields a reference that StoreVar keeps in a slot. The StoreVarRef forms and
  // CopyVarRef write to the variable it designates, while a plain StoreVar form overwrites the
  // reference itself, which is why slot 0 stays Null in the last row. CopyVar reads through a
  // reference: slot 2 receives 5 and keeps it when slot 0 later becomes 6; a copied reference
  // would read 6. In the string forms vInteger3=2 limits the text to two characters, so 'hello' is
  // stored as "he".
  const TEffect cases[] = {
      {"store and push", "PushInteger 3\nStoreVar 0\nPushVar 0", Variant::FromInt64(3)},
      {"store integer", "StoreVarInteger 1 9\nPushVar 1", Variant::FromInt64(9)},
      {"store double", "StoreVarDouble 0 0.5\nPushVar 0", Variant(0.5)},
      {"store string prefix", "StoreVarString 0 'hello' vInteger3=2\nPushVar 0", Variant("he")},
      {"store const", "StoreVarConst 0 0\nPushVar 0", Variant(true)},
      {"copy", "StoreVarInteger 0 4\nCopyVar 0 1\nPushVar 1", Variant::FromInt64(4)},
      {"copied text outlives its source",
       "StoreVarString 0 'ab' vInteger3=2\nStoreVarString 1 'cd' vInteger3=2\nCopyVar 0 1\n"
       "StoreVarInteger 0 1\nPushVar 1",
       Variant("ab")},
      {"copy onto itself", "StoreVarString 0 'ab' vInteger3=2\nCopyVar 0 0\nPushVar 0",
       Variant("ab")},
      {"copy takes the value a reference designates",
       "StoreVarInteger 0 5\nPushVarByRef 0\nStoreVar 1\nCopyVar 1 2\nStoreVarInteger 0 6\n"
       "PushVar 2",
       Variant::FromInt64(5)},
      {"locals start Null", "PushVar 1", Variant::Null()},
      {"reference writes through",
       "PushVarByRef 0\nStoreVar 1\nPushInteger 8\nStoreVarRef 1\nPushVar 0",
       Variant::FromInt64(8)},
      {"reference of a reference designates the variable",
       "PushVarByRef 0\nStoreVar 1\nPushVarByRef 1\nStoreVar 2\nStoreVarRefInteger 2 6\n"
       "PushVar 0",
       Variant::FromInt64(6)},
      {"copy through a reference",
       "PushVarByRef 0\nStoreVar 1\nStoreVarString 2 'x'\nCopyVarRef 2 1\nPushVar 0", Variant("x")},
      {"plain store replaces the reference",
       "PushVarByRef 0\nStoreVar 1\nStoreVarInteger 1 3\nPushVar 0", Variant::Null()},
  };
  for (const TEffect& c : cases) {
    SCOPED_TRACE(c.Name);
    // The bodies use slots 0 to 2, so main is given three locals. A row that needs a higher slot
    // must raise this number.
    EXPECT_EQ(RunMain(QString::fromLatin1(c.Body), 3), c.Expected);
  }
}

TEST_F(InstructionsDataTest, JumpsAndTestsFollowTheirSense) {
  // The number before the label in the VarTest forms is the sense: 1 jumps when the values are
  // equal, 0 when they differ. Comparing 3 with 3 under sense 0 therefore falls through and leaves
  // 1. Most rows put the target right after PushInteger 1, so a jump wrongly missed leaves both 1
  // and 2 instead of a single 2. "Drop 0" removes nothing and only gives a label an instruction to
  // stand on. The loop adds 0 to 9, which makes 45.
  const TEffect cases[] = {
      {"jump if false", "PushConst 1\nJumpIfFalse @x\nPushInteger 1\nx: PushInteger 2",
       Variant::FromInt64(2)},
      {"jump if true not taken",
       "PushConst 1\nJumpIfTrue @x\nPushInteger 1\nJump @y\n"
       "x: PushInteger 2\ny: Drop 0",
       Variant::FromInt64(1)},
      {"number as condition", "PushInteger 5\nJumpIfTrue @x\nPushInteger 1\nx: PushInteger 2",
       Variant::FromInt64(2)},
      {"var test jumps on equality and pops",
       "StoreVarInteger 0 3\nPushInteger 3\nVarTest 0 1 @x\nPushInteger 1\nx: PushInteger 2",
       Variant::FromInt64(2)},
      {"var test sense 0 jumps on difference",
       "StoreVarInteger 0 3\nPushInteger 3\nVarTest 0 0 @x\nPushInteger 1\nJump @y\n"
       "x: PushInteger 2\ny: Drop 0",
       Variant::FromInt64(1)},
      {"integer test",
       "StoreVarInteger 0 4\nVarTestInteger 0 4 1 @x\nPushInteger 1\n"
       "x: PushInteger 2",
       Variant::FromInt64(2)},
      {"double test",
       "StoreVarDouble 0 0.5\nVarTestDouble 0 0.5 1 @x\nPushInteger 1\n"
       "x: PushInteger 2",
       Variant::FromInt64(2)},
      {"string test",
       "StoreVarString 0 'ab'\nVarTestString 0 'abc' 1 @x vInteger3=2\n"
       "PushInteger 1\nx: PushInteger 2",
       Variant::FromInt64(2)},
      {"variable test",
       "StoreVarInteger 0 1\nStoreVarInteger 1 2\nVarTestVar 0 1 0 @x\n"
       "PushInteger 1\nx: PushInteger 2",
       Variant::FromInt64(2)},
      {"short and keeps the deciding value",
       "PushConst 1\nTestIfFalse @x\nPushConst 0\nOperAnd\nx: Drop 0", Variant(false)},
      {"short or evaluates the right side",
       "PushConst 1\nTestIfTrue @x\nPushConst 0\nOperOr\nx: Drop 0", Variant::FromInteger(-1)},
      {"loop",
       "StoreVarInteger 0 0\nStoreVarInteger 1 0\n"
       "l: PushVar 0\nPushInteger 10\nOperLess\nJumpIfFalse @e\n"
       "PushVar 1\nPushVar 0\nOperAdd\nStoreVar 1\n"
       "PushVar 0\nPushInteger 1\nOperAdd\nStoreVar 0\nJump @l\ne: PushVar 1",
       Variant::FromInt64(45)},
  };
  for (const TEffect& c : cases) {
    SCOPED_TRACE(c.Name);
    EXPECT_EQ(RunMain(QString::fromLatin1(c.Body), 2), c.Expected);
  }
}

TEST_F(InstructionsDataTest, ElementAccessOfStringsAndArrays) {
  // StoreIdxVar takes the value first and then the indexes, outermost first; its last operand is
  // the number of indexes. String positions start at 1, array indexes at 0. InitArray takes the
  // highest index, not a length: the array made with 1 accepts index 1. It leaves another value
  // beneath the array, hence the Drop 1 after each StoreVar. In "array of" the values 1 and 'b'
  // become elements 0 and 1, and index 1 reads "b".
  const TEffect cases[] = {
      {"string element read", "StoreVarString 0 'abc'\nPushInteger 2\nPushIdxVar 0 1",
       Variant("b")},
      {"string element store inserts the text",
       "StoreVarString 0 'abc'\nPushString 'xyz'\nPushInteger 2\nStoreIdxVar 0 1\nPushVar 0",
       Variant("axyzc")},
      {"array element store and read",
       "PushInteger 2\nInitArray\nStoreVar 0\nDrop 1\n"
       "PushString 'v'\nPushInteger 1\nStoreIdxVar 0 1\nPushInteger 1\nPushIdxVar 0 1",
       Variant("v")},
      {"array of arrays",
       "PushInteger 1\nInitArray\nStoreVar 0\nDrop 1\n"
       "PushInteger 3\nInitArray\nStoreVar 1\nDrop 1\n"
       "PushVar 1\nPushInteger 1\nStoreIdxVar 0 1\n"
       "PushInteger 7\nPushInteger 1\nPushInteger 2\nStoreIdxVar 0 2\n"
       "PushInteger 1\nPushInteger 2\nPushIdxVar 0 2",
       Variant::FromInt64(7)},
      {"global element through a reference",
       "PushInteger 0\nInitArray\nStoreGlobalVar 0\nDrop 1\n"
       "PushGlobalVarByRef 0\nStoreVar 0\n"
       "PushInteger 5\nPushInteger 0\nStoreIdxVarRef 0 1\nPushInteger 0\nPushGlobalIdxVar 0 1",
       Variant::FromInt64(5)},
      // A copy shares the elements until one side writes: the copy keeps the old ones.
      {"store into an array that a copy shares",
       "PushInteger 1\nInitArray\nStoreVar 0\nDrop 1\nPushVar 0\nStoreVar 1\n"
       "PushInteger 9\nPushInteger 0\nStoreIdxVar 0 1\nPushInteger 0\nPushIdxVar 1 1",
       Variant()},
      // An array stored into its own element: the element holds the array as it was before.
      {"array stored into its own element",
       "PushInteger 1\nInitArray\nStoreVar 0\nDrop 1\nPushString 'old'\nPushInteger 0\n"
       "StoreIdxVar 0 1\nPushVar 0\nPushInteger 0\nStoreIdxVar 0 1\n"
       "PushInteger 0\nPushInteger 0\nPushIdxVar 0 2",
       Variant("old")},
      {"index given as a double and through a reference",
       "PushInteger 2\nInitArray\nStoreVar 0\nDrop 1\nStoreVarInteger 1 1\n"
       "PushString 'w'\nPushVarByRef 1\nStoreIdxVar 0 1\nPushDouble 1.0\nPushIdxVar 0 1",
       Variant("w")},
      {"array of",
       "PushInteger 1\nPushString 'b'\nArrayOf 2\nPushInteger 1\n"
       "StoreVar 0\nStoreVar 1\nPushVar 0\nPushIdxVar 1 1",
       Variant("b")},
  };
  for (const TEffect& c : cases) {
    SCOPED_TRACE(c.Name);
    // The header is written out here because one row needs a global as well as locals.
    // GlobalPrepare comes before the main routine, which gets two locals for slots 0 and 1.
    Load(QStringLiteral("GlobalPrepare 1\nPrepare '___MAIN___' 2\n") + c.Body);
    EXPECT_EQ(Scripter->Execute(), c.Expected);
  }
}

TEST_F(InstructionsDataTest, SideStackRestoresTheOrder) {
  // SaveStackValue 2 moves 10 and 4 off the main stack, and LoadStackValue 2 puts them back above
  // 100 in their first order. The sum is then 100 + (10 - 4) = 106. Restored in reverse they would
  // give 100 + (4 - 10) = 94.
  EXPECT_EQ(RunMain("PushInteger 10\nPushInteger 4\nSaveStackValue 2\nPushInteger 100\n"
                    "LoadStackValue 2\nOperSub\nOperAdd"),
            Variant::FromInt64(106));
}

TEST_F(InstructionsDataTest, ErrorsNameTheInstructionAndPosition) {
  struct {
    const char* Body;
    // Only the beginning of the message after the "RUNTIME ERROR" line. The stack dump and
    // whatever follows it are left open, so a row can stop at the part it cares about.
    const char* Start;
  } const cases[] = {
      {"PushInteger 1\nPushInteger 0\nOperDiv",
       "Division by zero when evaluating instruction "
       "OperDiv ($0,$0,$0,$0,'').\r\nStack content is: ["},
      {"StoreVarString 0 'abc'\nPushString 'x'\nPushInteger 2\nPushInteger 1\nStoreIdxVar 0 2",
       "String variable has only one dimension"},
      {"PushInteger 3\nPushIdxVar 0 1", "Variable is not an array"},
      // Indexes outside the bounds of a one-dimension array, reading and writing.
      {"PushInteger 1\nInitArray\nStoreVar 0\nDrop 1\nPushInteger 2\nPushIdxVar 0 1",
       "Variant or safe array index out of bounds"},
      {"PushInteger 1\nInitArray\nStoreVar 0\nDrop 1\nPushInteger 5\nPushInteger -1\n"
       "StoreIdxVar 0 1",
       "Variant or safe array index out of bounds"},
      {"PushInteger 1\nInitArray\nStoreVar 0\nDrop 1\nPushInteger 5\n"
       "PushInteger 4294967296\nStoreIdxVar 0 1",
       "Overflow while converting variant of type (Int64) into type (Integer)"},
      {"PushClass 'NoSuchClass'", "Invalid class reference 'NoSuchClass'.\r\nSource position: 2,1"},
      {"ExecFun", "Use methods instead of obsolete user functions"},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.Body);
    const QString message =
        ErrorOf(QStringLiteral("Prepare '___MAIN___' 1\n") + QString::fromLatin1(c.Body));
    EXPECT_TRUE(
        message.startsWith(QStringLiteral("RUNTIME ERROR\r\n") + QString::fromLatin1(c.Start)))
        << message.toStdString();
  }
}

TEST_F(InstructionsDataTest, DivisionByZeroReportsOnceWithThePlainMessageRecorded) {
  const QString message = ErrorOf("Prepare '___MAIN___' 0\nPushInteger 1\nPushInteger 0\nOperDiv");
  EXPECT_TRUE(message.contains("when evaluating instruction OperDiv")) << message.toStdString();
  EXPECT_TRUE(message.endsWith(".\r\nSource position: 4,1\r\nPosition: 4, 1"))
      << message.toStdString();
  // The machine records the bare cause, without the instruction, stack dump and positions that the
  // reported message adds around it.
  EXPECT_EQ(Machine()->LastExceptionMessage(), "Division by zero");
  EXPECT_EQ(Machine()->LastExceptionLine(), 4);
  // A failed run must not leave the scripter marked as running.
  EXPECT_FALSE(Scripter->Running());
}

TEST_F(InstructionsDataTest, OverflowingTheStacksIsAScriptError) {
  // An endless loop that pushes one value per pass, so the test ends only because the machine
  // checks its stack limit.
  EXPECT_TRUE(ErrorOf("Prepare '___MAIN___' 0\nl: PushInteger 1\nJump @l")
                  .contains("Stack overflow when evaluating instruction PushInteger"));
  // Each pass moves the pushed value to the side stack, so the main stack stays level and the side
  // stack is the one that fills up.
  EXPECT_TRUE(ErrorOf("Prepare '___MAIN___' 0\nl: PushInteger 1\nSaveStackValue 1\nJump @l")
                  .contains("Side stack overflow"));
  // Main has no locals and has pushed nothing, so there is no value for Drop to take.
  EXPECT_TRUE(ErrorOf("Prepare '___MAIN___' 0\nDrop 1").contains("Stack underflow"));
  EXPECT_TRUE(ErrorOf("Prepare '___MAIN___' 0\nPushVar 5000").contains("Invalid stack slot"));
  // The machine is usable again afterwards.
  EXPECT_EQ(RunMain("PushInteger 1"), Variant::FromInt64(1));
}

TEST_F(InstructionsDataTest, GlobalsKeepTheirValuesBetweenRuns) {
  // The instructions between GlobalPrepare and Prepare set the global to 0. They must not be
  // repeated by a second Execute: the results 1 and then 2 show that main continues from the value
  // the previous run stored.
  Load(
      "GlobalPrepare 1\nPushInteger 0\nStoreGlobalVar 0\n"
      "Prepare '___MAIN___' 0\nPushGlobalVar 0\nPushInteger 1\nOperAdd\nStoreGlobalVar 0\n"
      "PushGlobalVar 0");
  EXPECT_EQ(Scripter->Execute(), Variant::FromInt64(1));
  EXPECT_EQ(Scripter->Execute(), Variant::FromInt64(2));
  // The global outlives the run, but this slot must read Null again, with no value from the main
  // body left in it.
  EXPECT_EQ(Machine()->Slot(1), Variant::Null());
}

// A new machine sets its slots Null only as a run first reaches them, a chunk at a time: each
// case runs on a new machine and reaches a slot past what a run has set up before.
TEST_F(InstructionsDataTest, SlotsAreNullWhereverARunFirstReachesThem) {
  struct TReach {
    const char* Name;
    const char* Code;
    Variant Expected;
  };
  // The number after Prepare is the count of locals, so 299 is the last local of a frame of 300.
  // Slots 1500 and 2500 lie above an empty frame and are still readable. Reading both in one run
  // checks that the second, higher reach extends the prepared range again; adding two Nulls gives
  // Null. The stored 7 must survive, so preparing a slot may not happen after the write to it.
  const TReach cases[] = {
      {"a local past the first chunk", "Prepare '___MAIN___' 300\nPushVar 299", Variant::Null()},
      {"a local near the top of the stack", "Prepare '___MAIN___' 2900\nPushVar 2899",
       Variant::Null()},
      {"a slot above the frame", "Prepare '___MAIN___' 0\nPushVar 1500", Variant::Null()},
      {"two slots above the frame", "Prepare '___MAIN___' 0\nPushVar 1500\nPushVar 2500\nOperAdd",
       Variant::Null()},
      {"a value stored above the frame",
       "Prepare '___MAIN___' 0\nStoreVarInteger 1500 7\nPushVar 1500", Variant::FromInt64(7)},
      {"a global past the first chunk",
       "GlobalPrepare 300\nPrepare '___MAIN___' 0\nPushGlobalVar 299", Variant::Null()},
  };
  for (const TReach& c : cases) {
    SCOPED_TRACE(c.Name);
    // Replaced before every Load. On a machine reused from an earlier row, the slots could already
    // have been set up by that run and the row would prove nothing.
    Scripter = std::make_unique<TvxCustomScripter>();
    Load(QString::fromLatin1(c.Code));
    EXPECT_EQ(Scripter->Execute(), c.Expected);
  }
  Scripter = std::make_unique<TvxCustomScripter>();
  // No script is loaded or run here, so this reads slots that no run has reached. ASSERT stops at
  // the first bad slot rather than reporting thousands.
  for (int i = 0; i < TvxVirtualMachine::kStackSize; ++i)
    ASSERT_TRUE(Machine()->Slot(i).IsNull()) << "slot " << i << " of a new machine";
  // A machine made outside the heap has no zeroed memory to stand for its slots.
  const TvxVirtualMachine local(nullptr);
  // Automatic storage can hold leftovers of earlier calls, so Slot has to give Null for every
  // index without relying on the memory having been cleared.
  for (int i = 0; i < TvxVirtualMachine::kStackSize; ++i)
    ASSERT_TRUE(local.Slot(i).IsNull()) << "slot " << i << " of a machine made as a local";
}

TEST_F(InstructionsDataTest, MainBodyLeavingTwoValuesGivesAnArray) {
  const Variant result = RunMain("PushInteger 1\nPushString 'x'");
  // Asserted first because the element reads below make sense only on an array.
  ASSERT_TRUE(VarIsArray(result));
  // Elements follow push order: the value pushed first is at index 0.
  EXPECT_EQ(VarArrayGet(result, {0}), Variant::FromInt64(1));
  EXPECT_EQ(VarArrayGet(result, {1}), Variant("x"));
  // With nothing left on the stack the result is Null, not an empty array.
  EXPECT_EQ(RunMain(""), Variant::Null());
}

}  // namespace
}  // namespace zt::test
