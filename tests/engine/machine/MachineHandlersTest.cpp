#include "engine/machine/InstructionBreakpoints.h"
#include "engine/machine/MachineFastOps.h"
#include "engine/machine/MachineHandlers.h"
#include "engine/support/MachineFixture.h"
#include "platform/rtl/VariantArray.h"
#include "platform/rtl/VariantOps.h"
#include "platform/rtl/VariantPrinter.h"

#include <gtest/gtest.h>

#include <bit>
#include <cmath>
#include <cstdint>
#include <vector>

namespace zt::test {
namespace {

// The machine runs some short instruction steps in one dispatch. Whatever it does there must be
// what the instructions do one by one: the same value of the same kind, the same error text with
// the same instruction and position. An exec hook keeps the machine on the instructions' own
// handlers, which gives the reference to compare with.
class MachineHandlersTest : public MachineFixture {
 protected:
  struct TOutcome {
    Variant Value;
    QString Error;
  };

  TOutcome Run(const QString& body, int locals, bool oneByOne) {
    // One global (slot 0) for the global operands; the main routine's locals sit above it.
    Load(QStringLiteral("GlobalPrepare 1\nPrepare '___MAIN___' %1\n").arg(locals) + body);
    Machine()->SetCallExecHookEvent(oneByOne);
    Machine()->OnExecHook = [](TvxVirtualMachine*) {};
    TOutcome outcome;
    try {
      outcome.Value = Scripter->Execute();
    } catch (const Exception& e) {
      outcome.Error = e.Message();
    }
    return outcome;
  }

  void ExpectSameAsOneByOne(const QString& body, int locals = 3) {
    SCOPED_TRACE(body.toStdString());
    const TOutcome fused = Run(body, locals, false);
    const TOutcome reference = Run(body, locals, true);
    EXPECT_EQ(fused.Error, reference.Error);
    EXPECT_EQ(fused.Value.VType(), reference.Value.VType());
    const bool bothNan = fused.Value.IsDouble() && reference.Value.IsDouble() &&
                         std::isnan(fused.Value.AsDoubleUnchecked()) &&
                         std::isnan(reference.Value.AsDoubleUnchecked());
    if (!bothNan) {
      EXPECT_EQ(fused.Value, reference.Value);
    }
  }
};

// Ways to put an operand on the stack: its own push (which the fused steps read in place) and a
// pushed value the steps find already on the stack.
struct TOperand {
  const char* Setup;  // runs first; may fill local 0 (the left operand) or 2 (the right one)
  const char* Push;
};

const TOperand kLeft[] = {
    {"", "PushInteger 7"},
    {"", "PushInteger -7"},
    {"", "PushInteger 9223372036854775807"},
    {"", "PushInteger uint=18446744073709551615"},
    {"", "PushDouble 2.5"},
    {"", "PushDouble nan"},
    {"PushInteger 2147483647\nPushInteger 1\nOperDiv\nStoreVar 0\n", "PushVar 0"},  // Integer
    {"PushString '12'\nStoreVar 0\n", "PushVar 0"},
    {"PushConst 2\nStoreVar 0\n", "PushVar 0"},
    {"PushInteger 5\nStoreGlobalVar 0\n", "PushGlobalVar 0"},
    {"PushVarByRef 1\nStoreVar 0\n", "PushVar 0"},  // a reference to a Null local
};

const TOperand kRight[] = {
    {"", "PushInteger 2"},
    {"", "PushInteger 0"},
    {"", "PushInteger -1"},
    {"", "PushInteger 1"},
    {"", "PushDouble 0.0"},
    {"", "PushDouble -0.5"},
    {"PushInteger 14\nPushInteger 2\nOperDiv\nStoreVar 2\n", "PushVar 2"},  // Integer 7
    {"PushString 'x'\nStoreVar 2\n", "PushVar 2"},
    {"PushInteger 3\nStoreVar 2\nPushVarByRef 2\nStoreVar 1\n",
     "PushVar 1"},  // through a reference
};

const char* const kOperators[] = {"OperAdd", "OperSub",   "OperMul",     "OperSlash",
                                  "OperDiv", "OperMod",   "OperNE",      "OperGE",
                                  "OperLE",  "OperEqual", "OperGreater", "OperLess"};

TEST_F(MachineHandlersTest, BindingChoosesAStepForEachShape) {
  // Without these choices the comparisons below would only compare the plain handlers.
  struct TCase {
    const char* Body;
    TMachineHandler First;
  };
  const TCase cases[] = {
      {"PushVar 0\nPushInteger 1\nOperAdd\nPushVar 1", hPushPushOp},
      {"PushVar 0\nPushVar 1\nPushInteger 7\nOperMod\nOperAdd\nStoreVar 0", hPushPushPushOpOpStore},
      {"PushVar 0\nPushInteger 1\nOperAdd\nStoreVar 1", hPushPushOpStore},
      {"PushVar 0\nPushInteger 1\nOperLess\nJumpIfFalse @e\ne: Ret", hPushPushCompareJump},
      {"s: StoreVar 0\nPushInteger 1\nPushVar 0\nOperAdd\nJump @s", hPushPushOpGotoStore},
      {"PushInteger 1\nPushVar 0\nOperAdd\nJump @e\ne: Ret", hPushPushOpGoto},
      {"PushVar 0\nOperAdd\nRet", hPushOp},
      {"PushVar 0\nOperAdd\nStoreGlobalVar 0", hPushOpStore},
      {"PushVar 0\nOperLE\nJumpIfTrue @e\ne: Ret", hPushCompareJump},
      {"OperMul\nStoreVarRef 0", hOpStore},
      {"PushInteger 1\nPushVar 0\nOperAdd\nJump @s\ns: StoreVar 0\nPushVar 0\nPushVar 1\nOperLE\n"
       "JumpIfFalse @e\ne: Ret",
       hForStep},
      // The test must read the variable the step stores.
      {"PushInteger 1\nPushVar 0\nOperAdd\nJump @s\ns: StoreVar 0\nPushVar 1\nPushVar 1\nOperLE\n"
       "JumpIfFalse @e\ne: Ret",
       hPushPushOpGotoStore},
      {"OperNE\nJumpIfFalse @e\ne: Ret", hCompareJump},
      {"PushVarByRef 0\nPushString 'x'\nOperAdd\nStoreVar 0", hAppendInPlace},
      {"PushOutput 0\nStoreVar 0", hPushStore},
      {"PushVar 0\nPushGlobalVar 0\nDrop 2", hPushPush},
      {"PushOutput 0\nPushVar 1\nStoreGlobalIdxVar 0 1", hPushPushStoreElement},
      {"PushVar 0\nPushVar 1\nStoreIdxVar 0 2", hPushPush},
      {"PushVar 1\nPushIdxVar 0 1\nJumpIfFalse @e\ne: Ret", hPushElementJump},
      {"PushInteger 1\nPushGlobalIdxVar 0 1\nJumpIfTrue @e\ne: Ret", hPushElementJump},
      {"PushVar 1\nPushIdxVar 0 2\nJumpIfFalse @e\ne: Ret",
       static_cast<TMachineHandler>(inPushVar)},
      {"PushVarByRef 0\nPushString 'x'\nOperAdd\nStoreVar 1",
       static_cast<TMachineHandler>(inPushVarByRef)},
      {"PushString 'x'\nStoreVar 0", static_cast<TMachineHandler>(inPushString)},
      // Two operators or more of any shape, ending in a store, a branch or neither.
      {"PushVar 0\nPushVar 1\nOperMul\nPushInteger 2\nOperAdd\nStoreVar 0", hExpression},
      {"PushVar 0\nPushVar 1\nPushVar 0\nOperMul\nOperLess\nJumpIfFalse @e\ne: Ret", hExpression},
      {"PushVar 0\nPushInteger 1\nOperLess\nTestIfFalse @l\nPushVar 1\nPushInteger 2\nOperGE\n"
       "OperAnd\nl: JumpIfFalse @e\ne: Ret",
       hExpression},
      {"PushString 'a'\nPushVar 0\nPushVar 1\nOperAdd\nPushInteger 3\nOperMul\nDrop 2",
       static_cast<TMachineHandler>(inPushString)},
      {"PushVar 1\nPushIdxVar 0 1\nPushInteger 2\nOperMul\nStoreVar 1", hExpression},
      {"PushVar 1\nPushVar 2\nPushIdxVar 0 2\nPushInteger 2\nOperMul\nStoreVar 1", hExpression},
      {"PushInteger 1\nPushVar 1\nPushVar 2\nStoreIdxVar 0 2", hExpression},
      // A statement that moves one value into or out of an element: an expression step, but for
      // a plain store of a variable at a variable's index.
      {"PushVar 1\nPushIdxVar 0 1\nStoreVar 1", hExpression},
      {"PushVar 1\nPushInteger 1\nOperAdd\nPushGlobalIdxVar 0 1\nPushVar 1\nStoreIdxVar 0 1",
       hExpression},
      {"PushVar 1\nPushIdxVar 0 1\nPushIdxVar 0 1\nStoreGlobalVar 0", hExpression},
      {"PushVar 0\nPushVar 1\nPushInteger 1\nOperSub\nStoreIdxVarRef 0 1", hExpression},
      {"PushVar 0\nPushVar 1\nStoreIdxVar 0 1", hPushPushStoreElement},
      {"PushVar 1\nPushIdxVar 0 2\nStoreVar 1", static_cast<TMachineHandler>(inPushVar)},
      {"PushVar 1\nPushVar 0\nPushIdxVar 0 2\nStoreVar 1", hExpression},
      // A comparison with a text constant for a branch, which no number step takes.
      {"PushVar 0\nPushString 'abc'\nOperEqual\nJumpIfFalse @e\ne: Ret", hCompareInPlace},
      {"PushString 'abc'\nPushVar 1\nPushIdxVar 0 1\nOperLess\nJumpIfTrue @e\ne: Ret",
       hCompareInPlace},
      {"PushString 'a'\nPushString 'b'\nOperLess\nJumpIfTrue @e\ne: Ret",
       static_cast<TMachineHandler>(inPushString)},
      // A case's run of tests on constant labels.
      {"PushInteger 1\nVarTest 0 0 @e\nPushInteger 2\nVarTest 0 1 @e\ne: Ret", hCaseJump},
      {"PushInteger 1\nVarTest 0 0 @e\ne: Ret", hCaseJump},
      {"PushInteger uint=1\nVarTest 0 0 @e\ne: Ret", static_cast<TMachineHandler>(inPushInteger)},
      // The three-operand step keeps its own forms.
      {"PushVar 0\nPushVar 1\nPushInteger 7\nOperMod\nOperAdd\nStoreVar 0\nPushVar 0\nPushVar "
       "1\nOperAdd\nPushVar 0\nOperMul\nStoreVar 1",
       hPushPushPushOpOpStore},
  };
  for (const TCase& c : cases) {
    SCOPED_TRACE(c.Body);
    Load(QStringLiteral("Prepare '___MAIN___' 2\n") + QString::fromLatin1(c.Body));
    Machine()->SolveAbsoluteAddressing();
    const TSimplifiedCode* first = Unit()->Code().At(1);
    const TSimplifiedCode* step =
        first->OpCode == inStoreVar && c.First == hPushPushOpGotoStore ? first->Next : first;
    EXPECT_EQ(step->Handler, c.First);
  }
}

TEST_F(MachineHandlersTest, AStepOfAKnownOperatorRunsItsOwnCompiledForm) {
  // The family stays the Handler; the loop dispatches on the form compiled for the operator, and
  // a step without such forms dispatches on its family.
  struct TCase {
    const char* Body;
    TMachineDispatch Dispatch;
  };
  const TCase cases[] = {
      {"PushVar 0\nPushDouble 1\nOperAdd\nStoreVar 1", dPushPushOpStore_OperAdd},
      {"PushVar 0\nPushInteger 1\nOperMod\nStoreVar 1", dPushPushOpStore_OperMod},
      // A local and an Int64 constant have forms of their own for the operators that add,
      // subtract, multiply and compare; any other operand keeps the operator's form.
      {"PushVar 0\nPushInteger 1\nOperAdd\nStoreVar 1", dPushPushOpStore_LocalInt_OperAdd},
      {"PushVar -1\nPushInteger 1\nOperSub\nPushVar 1", dPushPushOp_LocalInt_OperSub},
      {"PushVar 0\nPushInteger -3\nOperMul\nJump @e\ne: Ret", dPushPushOp_LocalInt_OperMul},
      {"PushVar -1\nPushInteger 2\nOperLess\nJumpIfFalse @e\ne: Ret",
       dPushPushCompareJump_LocalInt_OperLess},
      {"PushVar 0\nPushInteger 2\nOperNE\nJumpIfTrue @e\ne: Ret",
       dPushPushCompareJump_LocalInt_OperNE},
      {"PushVar 0\nPushInteger 2\nOperLess\nPushVar 1", dPushPushOp_OperLess},
      {"PushVar 0\nPushInteger uint=1\nOperSub\nPushVar 1", dPushPushOp_OperSub},
      {"PushGlobalVar 0\nPushInteger 1\nOperSub\nPushVar 1", dPushPushOp_OperSub},
      {"PushOutput 0\nPushInteger 1\nOperSub\nPushVar 1", dPushPushOp_OperSub},
      {"PushVar 0\nPushVar 1\nOperSub\nPushVar 1", dPushPushOp_OperSub},
      {"PushInteger 1\nPushVar 0\nOperSub\nPushVar 1", dPushPushOp_OperSub},
      {"s: StoreVar 0\nPushInteger 1\nPushVar 0\nOperSub\nJump @s", dPushPushOpStore_OperSub},
      {"PushInteger 1\nPushVar 0\nOperMul\nJump @e\ne: Ret", dPushPushOp_OperMul},
      {"PushVar 0\nPushDouble 1\nOperLess\nJumpIfFalse @e\ne: Ret", dPushPushCompareJump_OperLess},
      // A three-operand step of two arithmetic operators has a form for the pair.
      // A division by a constant that needs no test has a form of its own; any other divisor
      // takes the pair's form.
      {"PushVar 0\nPushVar 1\nPushInteger 7\nOperMod\nOperSlash\nStoreVar 0",
       dPushPushPushOpOpStore_OperSlash_OperMod_Constant},
      {"PushVar 0\nPushVar 1\nPushInteger -2147483648\nOperDiv\nOperAdd\nStoreVar 1",
       dPushPushPushOpOpStore_OperAdd_OperDiv_Constant},
      // A step that adds to or subtracts from the variable it stores into has a form that writes
      // where it read, also when the store goes through a reference (which it then declines).
      {"PushVar 0\nPushVar 1\nPushInteger -2147483648\nOperDiv\nOperAdd\nStoreVar 0",
       dPushPushPushOpOpStore_OperAdd_OperDiv_ConstantOwn},
      {"PushVar 0\nPushVar 1\nPushInteger 7\nOperMod\nOperSub\nStoreVarRef 0",
       dPushPushPushOpOpStore_OperSub_OperMod_ConstantOwn},
      {"PushVar 0\nPushVar 1\nPushInteger 7\nOperMod\nOperMul\nStoreVar 0",
       dPushPushPushOpOpStore_OperMul_OperMod_Constant},
      {"PushVar 1\nPushVar 1\nPushInteger 7\nOperMod\nOperAdd\nStoreVar 0",
       dPushPushPushOpOpStore_OperAdd_OperMod_Constant},
      {"PushVar 0\nPushVar 1\nPushDouble 0.5\nOperSlash\nOperSub\nStoreVar 0",
       dPushPushPushOpOpStore_OperSub_OperSlash_DoubleOwn},
      {"PushVar 0\nPushVar 1\nPushDouble 0.5\nOperMul\nOperAdd\nStoreVar 1",
       dPushPushPushOpOpStore_OperAdd_OperMul_Double},
      {"PushVar 0\nPushVar 1\nPushInteger 0\nOperMod\nOperAdd\nStoreVar 0",
       dPushPushPushOpOpStore_OperAdd_OperMod},
      {"PushVar 0\nPushVar 1\nPushInteger -1\nOperDiv\nOperSub\nStoreVar 0",
       dPushPushPushOpOpStore_OperSub_OperDiv},
      {"PushVar 0\nPushVar 1\nPushInteger 4294967296\nOperMod\nOperMul\nStoreVar 0",
       dPushPushPushOpOpStore_OperMul_OperMod},
      {"PushVar 0\nPushVar 1\nPushInteger uint=7\nOperMod\nOperAdd\nStoreVar 0",
       dPushPushPushOpOpStore_OperAdd_OperMod},
      {"PushVar 0\nPushVar 1\nPushVar 0\nOperMod\nOperAdd\nStoreVar 0",
       dPushPushPushOpOpStore_OperAdd_OperMod},
      // A Double constant has a form of its own, but for a division by zero.
      {"PushVar 0\nPushVar 1\nPushDouble 0.5\nOperMul\nOperAdd\nStoreVar 0",
       dPushPushPushOpOpStore_OperAdd_OperMul_DoubleOwn},
      {"PushVar 0\nPushVar 1\nPushDouble -2\nOperSlash\nOperSlash\nStoreVar 0",
       dPushPushPushOpOpStore_OperSlash_OperSlash_Double},
      {"PushVar 0\nPushVar 1\nPushDouble -0.0\nOperSlash\nOperSub\nStoreVar 0",
       dPushPushPushOpOpStore_OperSub_OperSlash},
      {"PushVar 0\nPushVar 1\nPushDouble 0.0\nOperSub\nOperMul\nStoreVar 0",
       dPushPushPushOpOpStore_OperMul_OperSub_Double},
      {"PushVar 0\nPushVar 1\nPushDouble 2\nOperMod\nOperAdd\nStoreVar 0",
       dPushPushPushOpOpStore_OperAdd_OperMod},
      {"PushVar 0\nPushVar 1\nPushInteger 7\nOperMod\nOperLess\nStoreVar 0",
       dPushPushPushOpOpStore_OperLess},
      {"PushVar 0\nPushVar 1\nPushInteger 7\nOperLE\nOperAdd\nStoreVar 0",
       dPushPushPushOpOpStore_OperAdd},
      {"PushVar 0\nOperGE\nJumpIfTrue @e\ne: Ret", dPushCompareJump_OperGE},
      // "push b; op" on the value below, a call's result among them ("F(x) + G(y)").
      {"PushVar 0\nOperAdd\nRet", dPushOp_OperAdd},
      {"PushOutput 0\nOperSlash\nRet", dPushOp_OperSlash},
      {"PushDouble 2\nOperLess\nRet", dPushOp_OperLess},
      {"PushVar 0\nOperDiv\nStoreGlobalVar 0", dPushOpStore_OperDiv},
      {"OperMul\nStoreVarRef 0", static_cast<TMachineDispatch>(hOpStore)},
  };
  for (const TCase& c : cases) {
    SCOPED_TRACE(c.Body);
    Load(QStringLiteral("Prepare '___MAIN___' 2\n") + QString::fromLatin1(c.Body));
    Machine()->SolveAbsoluteAddressing();
    const TSimplifiedCode* first = Unit()->Code().At(1);
    const TSimplifiedCode* step = first->OpCode == inStoreVar ? first->Next : first;
    EXPECT_EQ(step->Dispatch, c.Dispatch);
  }
}

TEST_F(MachineHandlersTest, AForStepThatCountsInIntegersRunsTheFormOfItsDirection) {
  // "to" tests "<=", "downto" ">="; any other test, a step that is no Int64 constant or a limit
  // in a result slot leaves the family's step, which looks at the kinds as it runs. The loop's
  // body ("Drop 0") begins no chain of steps; an empty body, which the step itself begins, makes
  // a step that counts in integers an expression step, which goes round in the evaluator.
  struct TCase {
    const char* Step;
    const char* Limit;
    const char* Test;
    TMachineDispatch Dispatch;
  };
  const TCase cases[] = {
      {"PushInteger 1", "PushVar 1", "OperLE", dForStepUp},
      {"PushInteger -1", "PushVar 1", "OperGE", dForStepDown},
      {"PushInteger 1", "PushGlobalVar 0", "OperLE", dForStepUp},
      {"PushInteger 1", "PushVar 1", "OperLess", static_cast<TMachineDispatch>(hForStep)},
      {"PushDouble 0.5", "PushVar 1", "OperLE", static_cast<TMachineDispatch>(hForStep)},
      {"PushInteger uint=18446744073709551615", "PushVar 1", "OperGE",
       static_cast<TMachineDispatch>(hForStep)},
      {"PushInteger 1", "PushInteger 9", "OperLE", static_cast<TMachineDispatch>(hForStep)},
      {"PushInteger 1", "PushOutput 1", "OperLE", static_cast<TMachineDispatch>(hForStep)},
  };
  for (const TCase& c : cases) {
    for (const bool empty : {false, true}) {
      const QString body =
          QStringLiteral(
              "GlobalPrepare 1\nPrepare '___MAIN___' 2\ns: StoreVar 0\nPushVar "
              "0\n%1\n%2\nJumpIfFalse @e\n%4%3\nPushVar 0\nOperAdd\nJump @s\ne: Ret")
              .arg(QString::fromLatin1(c.Limit), QString::fromLatin1(c.Test),
                   QString::fromLatin1(c.Step), empty ? QString() : QStringLiteral("Drop 0\n"));
      SCOPED_TRACE(body.toStdString());
      Load(body);
      Machine()->SolveAbsoluteAddressing();
      const TSimplifiedCode* step = Unit()->Code().At(empty ? 7 : 8);
      ASSERT_NE(step, nullptr);
      EXPECT_EQ(step->Handler, hForStep);
      const bool counts = c.Dispatch == dForStepUp || c.Dispatch == dForStepDown;
      EXPECT_EQ(step->Dispatch,
                empty && counts ? static_cast<TMachineDispatch>(hExpression) : c.Dispatch);
    }
  }
}

TEST_F(MachineHandlersTest, EveryStepShapeMatchesTheInstructionsOneByOne) {
  for (const TOperand& left : kLeft) {
    // push a; store v (plain, through a reference, global)
    const QString a0 = QString::fromLatin1(left.Setup) + left.Push;
    ExpectSameAsOneByOne(a0 + "\nStoreVar 1\nPushVar 1");
    ExpectSameAsOneByOne(a0 + "\nStoreGlobalVar 0\nPushGlobalVar 0");
    ExpectSameAsOneByOne("PushVarByRef 2\nStoreVar 1\n" + a0 + "\nStoreVarRef 1\nPushVar 2");
    for (const TOperand& right : kRight) {
      // push a; push b: both values land on the stack as they are
      const QString pair =
          QString::fromLatin1(left.Setup) + right.Setup + left.Push + '\n' + right.Push + '\n';
      ExpectSameAsOneByOne(pair + "Drop 1");
      ExpectSameAsOneByOne(pair + "Swap2\nDrop 1");
      for (const char* op : kOperators) {
        const QString setup = QString::fromLatin1(left.Setup) + right.Setup;
        const QString a = QString::fromLatin1(left.Push), b = QString::fromLatin1(right.Push);
        const QString o = QString::fromLatin1(op);
        // push a; push b; op (and the same followed by a store, a jump, a conditional jump)
        ExpectSameAsOneByOne(setup + a + '\n' + b + '\n' + o);
        ExpectSameAsOneByOne(setup + a + '\n' + b + '\n' + o + "\nStoreVar 1\nPushVar 1");
        ExpectSameAsOneByOne(setup + a + '\n' + b + '\n' + o +
                             "\nJump @end\nPushInteger 9\nend: Ret");
        ExpectSameAsOneByOne(setup + a + '\n' + b + '\n' + o +
                             "\nJump @st\nPushInteger 9\nst: StoreVar 1\nPushVar 1");
        ExpectSameAsOneByOne(setup + a + '\n' + b + '\n' + o +
                             "\nJumpIfFalse @no\nPushInteger 1\nRet\nno: PushInteger 0");
        ExpectSameAsOneByOne(setup + a + '\n' + b + '\n' + o +
                             "\nJumpIfTrue @yes\nPushInteger 0\nRet\nyes: PushInteger 1");
        // a already on the stack: push b; op (then a store or a conditional jump)
        const QString stacked = setup + a + "\nDuplicate\nDrop 1\n";
        ExpectSameAsOneByOne(stacked + b + '\n' + o);
        ExpectSameAsOneByOne(stacked + b + '\n' + o + "\nStoreGlobalVar 0\nPushGlobalVar 0");
        ExpectSameAsOneByOne(stacked + b + '\n' + o +
                             "\nJumpIfFalse @no\nPushInteger 1\nRet\nno: PushInteger 0");
        // both already on the stack: op (then a store or a conditional jump)
        const QString both = stacked + b + "\nDuplicate\nDrop 1\n";
        ExpectSameAsOneByOne(both + o + "\nStoreVar 1\nPushVar 1");
        ExpectSameAsOneByOne(both + o +
                             "\nJumpIfTrue @yes\nPushInteger 0\nRet\nyes: PushInteger 1");
      }
    }
  }
}

TEST_F(MachineHandlersTest, ThreeOperandStepsMatchTheInstructionsOneByOne) {
  // v := a op1 (b op2 c): the inner result feeds the outer operator without being pushed.
  const char* const thirds[] = {"PushInteger 3", "PushDouble 0.5", "PushInteger 0"};
  const char* const outer[] = {"OperAdd", "OperSub", "OperMul", "OperSlash", "OperLess"};
  for (const TOperand& left : kLeft) {
    for (const TOperand& right : kRight) {
      for (const char* third : thirds) {
        for (const char* op2 : kOperators) {
          for (const char* op1 : outer) {
            ExpectSameAsOneByOne(QString::fromLatin1(left.Setup) + right.Setup + left.Push + '\n' +
                                 right.Push + '\n' + third + '\n' + op2 + '\n' + op1 +
                                 "\nStoreVar 1\nPushVar 1");
          }
        }
      }
    }
  }
  // The third operand read from the slots the first two pushes would overwrite, and stores into
  // a global and through a reference.
  const char* const programs[] = {
      "PushInteger 2\nStoreVar 0\nPushOutput 0\nPushVar 0\nPushOutput 1\nOperSub\nOperAdd\n"
      "StoreVar 1\nPushVar 1",
      "PushInteger 5\nStoreGlobalVar 0\nPushGlobalVar 0\nPushGlobalVar 0\nPushInteger "
      "7\nOperMod\nOperAdd\nStoreGlobalVar 0\nPushGlobalVar 0",
      "StoreVarInteger 2 4\nPushVarByRef 2\nStoreVar 1\nPushVar 1\nPushVar 1\nPushDouble "
      "0.5\nOperMul\nOperAdd\nStoreVarRef 1\nPushVar 2",
  };
  for (const char* program : programs) ExpectSameAsOneByOne(QString::fromLatin1(program));
}

TEST_F(MachineHandlersTest, ADivisionByAConstantInsideAStepMatches) {
  // "v := a op1 (b div k)" with k a constant: the divisors that binding lets go untested and
  // those it does not, on every kind of b, with outer operands that overflow or are no number.
  const char* const divisors[] = {"7", "-7", "1",          "2147483647", "-2147483648",
                                  "0", "-1", "2147483648", "4294967303", "uint=7"};
  const char* const firsts[] = {"PushInteger 3", "PushDouble 0.5",
                                "PushInteger 9223372036854775807", "PushString 'a'"};
  for (const TOperand& dividend : kLeft) {
    for (const char* divisor : divisors) {
      for (const char* inner : {"OperDiv", "OperMod"}) {
        for (const char* outer : {"OperAdd", "OperSub", "OperMul", "OperSlash"}) {
          for (const char* first : firsts) {
            ExpectSameAsOneByOne(QString::fromLatin1(dividend.Setup) + first + '\n' +
                                 dividend.Push + "\nPushInteger " + divisor + '\n' + inner + '\n' +
                                 outer + "\nStoreVar 1\nPushVar 1");
          }
        }
      }
    }
  }
}

TEST_F(MachineHandlersTest, ADoubleConstantInsideAStepMatches) {
  // "v := a op1 (b op2 k)" with k a Double constant: zero (of either sign, which binding keeps
  // from the forms that divide by it), the specials and a value that overflows, on every kind of
  // b, with outer operands that are no number or make the outer division one by zero.
  const char* const constants[] = {"0.5", "-2.5", "0.0", "-0.0", "nan", "inf", "-inf", "1e308"};
  const char* const firsts[] = {"PushInteger 3", "PushDouble 0.0", "PushDouble -inf",
                                "PushInteger 9223372036854775807", "PushString 'a'"};
  for (const TOperand& operand : kLeft) {
    for (const char* constant : constants) {
      for (const char* inner : {"OperAdd", "OperSub", "OperMul", "OperSlash"}) {
        for (const char* outer : {"OperAdd", "OperSub", "OperMul", "OperSlash"}) {
          for (const char* first : firsts) {
            ExpectSameAsOneByOne(QString::fromLatin1(operand.Setup) + first + '\n' + operand.Push +
                                 "\nPushDouble " + constant + '\n' + inner + '\n' + outer +
                                 "\nStoreVar 1\nPushVar 1");
          }
        }
      }
    }
  }
}

TEST_F(MachineHandlersTest, AStepThatStoresIntoItsFirstOperandMatches) {
  // "v := v op1 (b op2 k)", the form that writes v where it read it: whatever v holds (numbers
  // of each kind, results that overflow or change kind, no number), for a local, a global, a
  // store through a reference and a plain store that replaces a reference.
  struct TVariable {
    const char* Set;   // stores the value on the stack
    const char* Push;  // the step's first operand
    const char* Store;
    const char* Read;  // the variable's value afterwards
  };
  const TVariable variables[] = {
      {"StoreVar 0", "PushVar 0", "StoreVar 0", "PushVar 0"},
      {"StoreGlobalVar 0", "PushGlobalVar 0", "StoreGlobalVar 0", "PushGlobalVar 0"},
      {"StoreVar 2\nPushVarByRef 2\nStoreVar 0", "PushVar 0", "StoreVarRef 0", "PushVar 2"},
      {"StoreVar 2\nPushVarByRef 2\nStoreVar 0", "PushVar 0", "StoreVar 0", "PushVar 0"},
  };
  const char* const values[] = {"PushInteger 5",
                                "PushInteger 9223372036854775807",
                                "PushInteger -9223372036854775807",
                                "PushInteger 2147483647\nPushInteger 1\nOperDiv",  // Integer
                                "PushInteger uint=18446744073709551615",
                                "PushDouble 0.5",
                                "PushDouble nan",
                                "PushDouble -0.0",
                                "PushDouble inf",
                                "PushDouble -inf",
                                "PushDouble 1e308",
                                "PushString '12'"};
  const char* const seconds[] = {
      "PushInteger 3",   "PushInteger -2147483648", "PushInteger 9223372036854775807",
      "PushDouble -2.5", "PushString 'x'",          "PushVar 1"};
  struct TInner {
    const char* Third;
    const char* Op;
  };
  const TInner inners[] = {
      {"PushInteger 7", "OperMod"},    {"PushInteger 7", "OperDiv"},
      {"PushInteger -1", "OperDiv"},   {"PushDouble 0.5", "OperMul"},
      {"PushDouble 0.5", "OperSlash"}, {"PushDouble -0.0", "OperAdd"},
      {"PushDouble nan", "OperSub"},   {"PushDouble 1e308", "OperMul"},
  };
  for (const TVariable& variable : variables) {
    for (const char* value : values) {
      for (const char* second : seconds) {
        for (const TInner& inner : inners) {
          for (const char* outer : {"OperAdd", "OperSub"}) {
            ExpectSameAsOneByOne(QString::fromLatin1(value) + '\n' + variable.Set +
                                 "\nPushInteger 4\nStoreVar 1\n" + variable.Push + '\n' + second +
                                 '\n' + inner.Third + '\n' + inner.Op + '\n' + outer + '\n' +
                                 variable.Store + '\n' + variable.Read);
          }
        }
      }
    }
  }
}

TEST_F(MachineHandlersTest, AnElementStoreOfOneIndexMatches) {
  // "a[i] := v": an array of three (bounds 0..2) in local 0, shared or not, or something that is
  // no array; values of every kind (an array, a reference, the result slot); indexes inside,
  // outside and of other kinds. The element is read back, or the error compared.
  const char* const targets[] = {
      "PushInteger 2\nInitArray\nStoreVar 0\nDrop 1\n",
      "PushInteger 2\nInitArray\nStoreVar 0\nDrop 1\nPushVar 0\nStoreVar 1\n",  // shared
      "PushInteger 2\nInitArray\nStoreGlobalVar 0\nDrop 1\nPushGlobalVarByRef 0\nStoreVar 0\n",
      "PushInteger 4\nStoreVar 0\n",
      "StoreVarString 0 'abc'\n",
      "",
  };
  const char* const values[] = {
      "PushInteger 7", "PushDouble -0.0", "PushString 'x'",  "PushVar 1",
      "PushVar 0",     "PushOutput 0",    "PushGlobalVar 0",
  };
  const char* const indexes[] = {"PushInteger 0",  "PushInteger 2", "PushInteger 3",
                                 "PushInteger -1", "PushDouble 1",  "PushString '1'",
                                 "PushVar 2"};
  for (const char* target : targets) {
    for (const char* value : values) {
      for (const char* index : indexes) {
        for (const char* store : {"StoreIdxVar 0 1", "StoreIdxVarRef 0 1"}) {
          ExpectSameAsOneByOne(QString::fromLatin1(target) +
                               "PushInteger 5\nStoreGlobalVar 0\nStoreVarInteger 2 1\n" + value +
                               '\n' + index + '\n' + store + '\n' + index + "\nPushIdxVar 0 1");
        }
      }
    }
  }
  // Into a global array, and the element read back through a copy made before the store.
  ExpectSameAsOneByOne(
      "PushInteger 2\nInitArray\nStoreGlobalVar 0\nDrop 1\nPushGlobalVar 0\nStoreVar 1\n"
      "PushInteger 9\nPushInteger 1\nStoreGlobalIdxVar 0 1\nPushVar 1\nPushInteger 1\n"
      "PushIdxVar 1 1\nPushInteger 1\nPushGlobalIdxVar 0 1\nOperAdd");
}

TEST_F(MachineHandlersTest, ABranchOnAnElementOfOneIndexMatches) {
  // "if a[i] then": an array of three in local 0 (its elements cells, or whole Variants once a
  // text is stored), shared, reached through a reference, in a global, or no array at all;
  // element 1 of every kind; indexes inside, outside and of other kinds; both conditional jumps.
  const char* const targets[] = {
      "PushInteger 2\nInitArray\nStoreVar 0\nDrop 1\n",
      "PushInteger 2\nInitArray\nStoreVar 0\nDrop 1\nPushString 'w'\nPushInteger 0\n"
      "StoreIdxVar 0 1\n",
      "PushInteger 2\nInitArray\nStoreVar 0\nDrop 1\nPushVar 0\nStoreVar 1\n",  // shared
      "PushInteger 2\nInitArray\nStoreGlobalVar 0\nDrop 1\nPushGlobalVarByRef 0\nStoreVar 0\n",
      "PushInteger 4\nStoreVar 0\n",
      "StoreVarString 0 'abc'\n",
  };
  const char* const elements[] = {"PushConst 0",   "PushConst 1",    "PushInteger 0",
                                  "PushInteger 1", "PushString 'x'", "PushConst 2"};
  const char* const indexes[] = {"PushInteger 1",   "PushInteger 3",  "PushInteger -1",
                                 "PushDouble 1",    "PushString '1'", "PushVar 2",
                                 "PushGlobalVar 0", "PushOutput 0"};
  for (const char* target : targets) {
    for (const char* element : elements) {
      const QString setup = QString::fromLatin1(target) + element +
                            "\nPushInteger 1\nStoreIdxVarRef 0 1\nStoreVarInteger 2 1\n";
      for (const char* index : indexes) {
        for (const char* jump : {"JumpIfFalse", "JumpIfTrue"}) {
          const QString branch =
              QStringLiteral("%1 @other\nPushInteger 1\nRet\nother: PushInteger 0")
                  .arg(QString::fromLatin1(jump));
          ExpectSameAsOneByOne(setup + index + "\nPushIdxVar 0 1\n" + branch);
          // The array's own variable as a global, the index in that global's slot.
          ExpectSameAsOneByOne(setup + "PushVar 0\nStoreGlobalVar 0\n" + index +
                               "\nPushGlobalIdxVar 0 1\n" + branch);
        }
      }
    }
  }
}

TEST_F(MachineHandlersTest, AnElementMoveMatches) {
  // "t := a[i]", "a[j] := a[i]", "a[j] := t", "a[j] := 7", "a := a[i]" and "g := g[i]" with the
  // indexes a variable, a sum, a difference (also one that overflows) or an element of another
  // array; the array in local 0 of numbers, texts, Null, Booleans or arrays, shared, in a global
  // through a reference, or no array at all; the index variable of several kinds, inside the
  // bounds and outside them.
  const char* const arrays[] = {
      "PushInteger 2\nInitArray\nStoreVar 0\nDrop 1\n",
      "PushInteger 2\nInitArray\nStoreVar 0\nDrop 1\nPushVar 0\nStoreVar 1\n",
      "PushInteger 2\nInitArray\nStoreGlobalVar 0\nDrop 1\nPushGlobalVarByRef 0\nStoreVar 0\n",
      "StoreVarString 0 'abc'\n",
  };
  const char* const elements[] = {"PushInteger 7", "PushString 'x'", "PushDouble 2.5",
                                  "PushConst 2",   "PushConst 1",    "PushInteger 1\nInitArray"};
  const char* const counters[] = {"PushInteger 1",  "PushInteger 4\nPushInteger 2\nOperDiv",
                                  "PushDouble 1.0", "PushString '1'",
                                  "PushInteger 3",  "PushInteger -1"};
  // The index forms, %V the index variable.
  const char* const indexes[] = {"PushVar %V",
                                 "PushVar %V\nPushInteger 1\nOperAdd",
                                 "PushVar %V\nPushInteger 1\nOperSub",
                                 "PushInteger 1\nPushVar %V\nOperSub",
                                 "PushVar %V\nPushIdxVar 4 1",
                                 "PushVar %V\nPushInteger 9223372036854775807\nOperAdd"};
  const char* const programs[] = {
      "%I\nPushIdxVar 0 1\nStoreVar 2\nPushVar 2",
      "%I\nPushIdxVar 0 1\n%J\nStoreIdxVar 0 1\nPushInteger 0\nPushIdxVar 0 1\nPushInteger 1\n"
      "PushIdxVar 0 1\nPushInteger 2\nPushIdxVar 0 1\nOperAdd\nOperAdd",
      "PushVar 2\n%J\nStoreIdxVarRef 0 1\n%J\nPushIdxVar 0 1",
      "PushInteger 7\n%J\nStoreIdxVar 0 1\n%J\nPushIdxVar 0 1",
      "%I\nPushIdxVar 0 1\nStoreVar 0\nPushVar 0",
      "PushVar 0\nStoreGlobalVar 0\n%I\nPushGlobalIdxVar 0 1\nStoreGlobalVar 0\nPushGlobalVar 0",
  };
  for (const char* array : arrays) {
    for (const char* element : elements) {
      // Elements 0 and 2 of the kind given, element 1 an Integer 2; local 4 an array of indexes
      // 2, 0 and 9.
      const QString setup =
          QString::fromLatin1(array) + element + "\nPushInteger 0\nStoreIdxVar 0 1\n" + element +
          "\nPushInteger 2\nStoreIdxVar 0 1\nPushInteger 2\nPushInteger 1\nStoreIdxVar 0 1\n"
          "PushInteger 2\nInitArray\nStoreVar 4\nDrop 1\nPushInteger 2\nPushInteger 0\n"
          "StoreIdxVar 4 1\nPushInteger 0\nPushInteger 1\nStoreIdxVar 4 1\nPushInteger 9\n"
          "PushInteger 2\nStoreIdxVar 4 1\nStoreVarInteger 5 2\nPushString 't'\nStoreVar 2\n";
      for (const char* counter : counters) {
        for (std::size_t form = 0; form < std::size(indexes); ++form) {
          QString i = QString::fromLatin1(indexes[form]);
          i.replace(QLatin1String("%V"), QLatin1String("3"));
          QString j = QString::fromLatin1(indexes[std::size(indexes) - 1 - form]);
          j.replace(QLatin1String("%V"), QLatin1String("5"));
          for (const char* program : programs) {
            QString body = QString::fromLatin1(program);
            body.replace(QLatin1String("%I"), i).replace(QLatin1String("%J"), j);
            ExpectSameAsOneByOne(setup + counter + "\nStoreVar 3\n" + body, 6);
          }
        }
      }
    }
  }
}

TEST_F(MachineHandlersTest, ALoopOfElementMovesMatches) {
  // A loop that reverses an array of six by swaps ("t := a[i]; a[i] := a[j]; a[j] := t", then
  // "i := i + 1; j := j - 1"), whose statements go on one from another: the array in local 0 of
  // numbers, of texts or of values of every kind (Null, True, a Double, an array), shared with
  // local 1, in a global through a reference, or a typed array of Integers; the counters of
  // several kinds, and the upper one inside the bounds or past them, so that a step after the
  // first gives way on the error. Each program gives back the array and its copy.
  Scripter->GlobalScope()->AddConstant("Counts", VarArrayCreate({0, 5}, varInteger));
  const char* const kinds[] = {"PushInteger %1",
                               "PushString 'e%1'",
                               "PushDouble %1.5",
                               "PushConst 2",
                               "PushConst 0",
                               "PushInteger 1\nInitArray",
                               "PushInteger 1\nPushInteger %1\nOperDiv"};
  struct TFill {
    int First;  // the kind of element 0; element k takes the next kinds in turn
    int Step;   // 0 for every element of the first kind
  };
  const TFill fills[] = {{0, 0}, {1, 0}, {0, 1}, {3, 1}};
  const QString arrays[] = {
      "PushInteger 5\nInitArray\nStoreVar 0\nDrop 1\n%F",
      "PushInteger 5\nInitArray\nStoreVar 0\nDrop 1\n%FPushVar 0\nStoreVar 1\n",
      "PushInteger 5\nInitArray\nStoreGlobalVar 0\nDrop 1\nPushGlobalVarByRef 0\nStoreVar 0\n%F",
      GlobalCall("Counts", 1, 0) + "\nPushOutput 0\nStoreVar 0\n%F",
  };
  const char* const lows[] = {"StoreVarInteger 3 0", "StoreVarDouble 3 0",
                              "PushInteger 0\nPushInteger 1\nOperDiv\nStoreVar 3"};
  const char* const highs[] = {"StoreVarInteger 4 5", "StoreVarInteger 4 6", "StoreVarInteger 4 3"};
  const QString loop =
      "loop: PushVar 3\nPushVar 4\nOperLess\nJumpIfFalse @done\n"
      "PushVar 3\nPushIdxVar 0 1\nStoreVar 2\n"
      "PushVar 4\nPushIdxVar 0 1\nPushVar 3\nStoreIdxVar 0 1\n"
      "PushVar 2\nPushVar 4\nStoreIdxVar 0 1\n"
      "PushVar 3\nPushInteger 1\nOperAdd\nStoreVar 3\n"
      "PushVar 4\nPushInteger 1\nOperSub\nStoreVar 4\nJump @loop\n"
      "done: PushVar 0\nPushVar 1\nArrayOf 2";
  for (const TFill& fill : fills) {
    QString filled;
    for (int k = 0; k < 6; ++k) {
      QString element = QString::fromLatin1(kinds[(fill.First + k * fill.Step) % std::size(kinds)]);
      element.replace(QLatin1String("%1"), QString::number(k + 2));
      filled += element + QStringLiteral("\nPushInteger %1\nStoreIdxVar 0 1\n").arg(k);
    }
    for (const QString& array : arrays) {
      for (const char* low : lows) {
        for (const char* high : highs) {
          QString setup = array;
          setup.replace(QLatin1String("%F"), filled);
          ExpectSameAsOneByOne(setup + low + "\n" + high + "\n" + loop, 5);
        }
      }
    }
  }
}

TEST_F(MachineHandlersTest, ACaseOnConstantLabelsMatches) {
  // "case s of 3, 5: ...; 7: ...; 3: ...; x: ...; k: ... else ... end" with its labels close
  // together or far apart: a list of labels (tests that jump on a match), a label given twice, a
  // label that is a variable (which ends the run the table takes) and the tests after it; the
  // selector of every kind, also through a reference, matching each label or none.
  const char* const labelSets[][3] = {{"3", "5", "7"}, {"3", "5000000000", "-9223372036854775808"}};
  const char* const selectors[] = {
      "PushInteger 6\nPushInteger 2\nOperDiv\nStoreVar 0",  // Integer 3
      "PushInteger 5\nStoreVar 0",
      "PushInteger 7\nStoreVar 0",
      "PushInteger 5000000000\nStoreVar 0",
      "PushInteger -9223372036854775808\nStoreVar 0",
      "PushInteger 11\nStoreVar 0",
      "PushInteger 12\nStoreVar 0",
      "PushInteger 4\nStoreVar 0",
      "PushDouble 3.0\nStoreVar 0",
      "PushString '7'\nStoreVar 0",
      "PushConst 0\nStoreVar 0",
      "PushConst 2\nStoreVar 0",
      "",  // Null
      "PushInteger 7\nStoreVar 3\nPushVarByRef 3\nStoreVar 0",
  };
  for (const auto& labels : labelSets) {
    const QString program =
        QStringLiteral(
            "StoreVarInteger 2 11\nStoreVarInteger 1 0\n%4\n"
            "PushInteger %1\nVarTest 0 1 @b1\nPushInteger %2\nVarTest 0 0 @n2\n"
            "b1: PushInteger 10\nStoreVar 1\nJump @end\n"
            "n2: PushInteger %3\nVarTest 0 0 @n3\nPushInteger 20\nStoreVar 1\nJump @end\n"
            "n3: PushInteger %1\nVarTest 0 0 @n4\nPushInteger 30\nStoreVar 1\nJump @end\n"
            "n4: PushVar 2\nVarTest 0 0 @n5\nPushInteger 40\nStoreVar 1\nJump @end\n"
            "n5: PushInteger 12\nVarTest 0 0 @else\nPushInteger 50\nStoreVar 1\nJump @end\n"
            "else: PushInteger 99\nStoreVar 1\nend: PushVar 1")
            .arg(QString::fromLatin1(labels[0]), QString::fromLatin1(labels[1]),
                 QString::fromLatin1(labels[2]));
    for (const char* selector : selectors)
      ExpectSameAsOneByOne(program.arg(QString::fromLatin1(selector)), 4);
  }
}

TEST_F(MachineHandlersTest, StoresThroughReferencesAndJumpsIntoAStepMatch) {
  const char* const programs[] = {
      // A store through a reference writes the referenced variable.
      "PushVarByRef 0\nStoreVar 1\nPushInteger 4\nPushInteger 5\nOperMul\nStoreVarRef 1\nPushVar 0",
      // A plain store into a slot that holds a reference replaces the reference.
      "PushVarByRef 0\nStoreVar 1\nPushInteger 4\nPushInteger 5\nOperMul\nStoreVar 1\nPushVar 0",
      // A jump into the middle of a step runs the rest of it instruction by instruction.
      "PushInteger 3\nJump @mid\nPushInteger 100\nmid: PushInteger 4\nOperSub\nStoreVar 0\nPushVar "
      "0",
      // A jump into the middle of an element move ("t := a[i + 1]") reads element 0.
      "PushInteger 2\nInitArray\nStoreVar 0\nDrop 1\nPushInteger 5\nPushInteger 0\nStoreIdxVar 0 "
      "1\nStoreVarInteger 1 1\nPushInteger 0\nJump @mid\nPushVar 1\nPushInteger 1\nOperAdd\nmid: "
      "PushIdxVar 0 1\nStoreVar 2\nPushVar 2",
      // A loop whose counter changes kind on the way (Int64 to Double).
      "StoreVarInteger 0 0\nloop: PushVar 0\nPushInteger 10\nOperGE\nJumpIfTrue @done\nPushVar "
      "0\nPushDouble 1.5\nOperAdd\nStoreVar 0\nJump @loop\ndone: PushVar 0",
      // An overflow in the middle of a loop takes the general path and promotes.
      "PushInteger 9223372036854775806\nStoreVar 0\nStoreVarInteger 1 0\nloop: PushVar "
      "0\nPushInteger "
      "1\nOperAdd\nStoreVar 0\nPushVar 1\nPushInteger 1\nOperAdd\nStoreVar 1\nPushVar "
      "1\nPushInteger "
      "3\nOperLess\nJumpIfTrue @loop\nPushVar 0",
      // The result slot of a call read by the step that follows it.
      "PushInteger 2\nStoreVar 0\nPushOutput 0\nPushVar 0\nOperAdd",
      "StoreVarString 0 'r' vInteger3=1\nPushVarByRef 0\nStoreVar 1\nPushOutput 0\nStoreVar "
      "2\nPushVar "
      "2",
      "StoreVarInteger 2 0\nPushVarByRef 2\nStoreVar 1\nPushOutput 0\nStoreVarRef 1\nPushVar 2",
      // Two result-slot pushes, the second reading the slot the first one filled.
      "StoreVarString 0 'r' vInteger3=1\nPushVar 0\nDrop 1\nPushOutput 0\nPushOutput 1\nSwap2\n"
      "Drop 1",
  };
  for (const char* program : programs) ExpectSameAsOneByOne(QString::fromLatin1(program));
}

TEST_F(MachineHandlersTest, ExpressionStepsMatchTheInstructionsOneByOne) {
  // Shapes of two operators and more (%A and %B the two operands, %1..%3 operators), ending in a
  // store, a branch, a store through a reference and pushed values of any kind.
  const char* const shapes[] = {
      "%A\n%B\n%1\n%A\n%2\n%B\n%3\nStoreVar 1\nPushVar 1",
      "%A\n%A\n%B\n%1\n%B\n%2\n%3\nJumpIfFalse @no\nPushInteger 1\nRet\nno: PushInteger 0",
      "%A\n%B\n%1\n%B\n%A\n%2\n%3\nStoreGlobalVar 0\nPushGlobalVar 0",
      "PushVarByRef 4\nStoreVar 3\n%A\n%B\nPushDouble 0.25\n%1\n%2\nStoreVarRef 3\nPushVar 4",
      "PushString 'k'\n%A\n%B\n%1\nPushInteger 3\n%2\n%B\nSwap2\nDrop 1\nSwap2\nDrop 1",
      "%A\n%B\n%1\n%B\nPushInteger 5\n%2\nSwap2\nDrop 1",
  };
  const char* const outer[] = {"OperAdd",   "OperSub",  "OperMul",
                               "OperSlash", "OperLess", "OperEqual"};
  for (const TOperand& left : kLeft) {
    for (const TOperand& right : kRight) {
      for (const char* shape : shapes) {
        for (const char* o1 : kOperators) {
          for (const char* o2 : outer) {
            QString program = QString::fromLatin1(shape);
            program.replace(QLatin1String("%A"), QString::fromLatin1(left.Push))
                .replace(QLatin1String("%B"), QString::fromLatin1(right.Push))
                .replace(QLatin1String("%1"), QString::fromLatin1(o1))
                .replace(QLatin1String("%2"), QString::fromLatin1(o2))
                .replace(QLatin1String("%3"), QString::fromLatin1(o1));
            ExpectSameAsOneByOne(QString::fromLatin1(left.Setup) + right.Setup + program, 5);
          }
        }
      }
    }
  }
}

TEST_F(MachineHandlersTest, ShiftsInsideAnExpressionStepMatch) {
  // "shl" and "shr" of operands of every kind (integers in line, anything else through the
  // general operator), by counts of every kind and past the width, within steps of several
  // operators; values past 32 bits keep only their low bits.
  const char* const shapes[] = {
      "%A\n%B\n%1\nStoreVar 1\nPushVar 1",
      "%A\n%B\n%1\n%A\nOperAdd\nStoreVar 1\nPushVar 1",
      "%A\n%B\n%1\nPushInteger 255\nOperAnd\nJumpIfFalse @no\nPushInteger 1\nRet\nno: "
      "PushInteger 0",
      "%A\nPushInteger 3\n%1\n%B\nOperShr\nStoreGlobalVar 0\nPushGlobalVar 0",
      "PushInteger 6442450941\n%B\n%1\n%A\nOperXor\nStoreVar 1\nPushVar 1",
  };
  const char* const counts[] = {"PushInteger 32", "PushInteger 63", "PushInteger 64",
                                "PushInteger 70", "PushInteger -3"};
  const char* const shifts[] = {"OperShl", "OperShr"};
  for (const TOperand& left : kLeft) {
    for (const TOperand& right : kRight) {
      for (const char* shape : shapes) {
        for (const char* shift : shifts) {
          QString program = QString::fromLatin1(shape);
          program.replace(QLatin1String("%A"), QString::fromLatin1(left.Push))
              .replace(QLatin1String("%B"), QString::fromLatin1(right.Push))
              .replace(QLatin1String("%1"), QString::fromLatin1(shift));
          ExpectSameAsOneByOne(QString::fromLatin1(left.Setup) + right.Setup + program, 5);
        }
      }
    }
    for (const char* count : counts) {
      for (const char* shift : shifts) {
        ExpectSameAsOneByOne(QString::fromLatin1(left.Setup) + left.Push + '\n' + count + '\n' +
                                 shift + "\nPushInteger 1\nOperAdd\nStoreVar 1\nPushVar 1",
                             5);
      }
    }
  }
}

TEST_F(MachineHandlersTest, ExpressionStepsWithBooleansAndShortCircuitsMatch) {
  // Local 0 and 2 take each of these values; the programs combine comparisons of them with
  // and, or and xor, short-circuited (a test that skips to the end) or not.
  const char* const values[] = {"PushInteger 3",  "PushDouble -1.5", "PushConst 0",   "PushConst 1",
                                "PushString 'x'", "PushInteger 0",   "PushDouble nan"};
  const char* const programs[] = {
      "PushVar 0\nPushInteger 1\nOperLess\nTestIfFalse @l\nPushVar 2\nPushInteger 2\nOperGE\n"
      "OperAnd\nl: JumpIfFalse @no\nPushInteger 1\nRet\nno: PushInteger 0",
      "PushVar 0\nPushInteger 1\nOperLess\nTestIfTrue @l\nPushVar 2\nPushVar 0\nOperGE\n"
      "OperOr\nl: StoreVar 1\nPushVar 1",
      "PushVar 0\nTestIfFalse @l\nPushVar 2\nPushVar 0\nOperNE\nOperAnd\nl: StoreVar 1\nPushVar 1",
      "PushVar 0\nPushVar 2\nOperXor\nPushVar 2\nOperOr\nJumpIfTrue @yes\nPushInteger 0\nRet\n"
      "yes: PushInteger 1",
      "PushVar 0\nPushVar 2\nOperAnd\nPushVar 0\nPushVar 2\nOperEqual\nOperOr\nStoreVar 1\n"
      "PushVar 1",
      // One operator that no shorter step takes, a statement of its own.
      "PushVar 0\nPushVar 2\nOperXor\nStoreVar 1\nPushVar 0\nPushInteger 6\nOperAnd\nJumpIfTrue "
      "@yes\nPushVar 1\nRet\nyes: PushVar 1\nPushInteger 1\nOperOr",
      // Two tests that skip to the same place, and one whose place is inside the step.
      "PushVar 0\nPushInteger 1\nOperGreater\nTestIfFalse @l\nPushVar 2\nPushInteger 1\n"
      "OperGreater\nTestIfFalse @m\nPushVar 0\nPushVar 2\nOperLess\nOperAnd\nm: OperAnd\nl: "
      "StoreVar 1\nPushVar 1",
      "PushVar 0\nPushInteger 1\nOperLess\nTestIfTrue @l\nPushVar 2\nPushInteger 0\nOperLE\n"
      "OperOr\nl: PushVar 2\nPushVar 0\nOperEqual\nOperAnd\nStoreVar 1\nPushVar 1",
      // A test that skips past the instructions the step can take.
      "PushVar 0\nPushInteger 1\nOperLess\nTestIfFalse @l\nPushVar 2\nPushVar 0\nOperAdd\n"
      "PushInteger 2\nOperMul\nPushInteger 3\nOperLess\nOperAnd\nl: StoreVar 1\nPushVar 1",
  };
  for (const char* a : values) {
    for (const char* b : values) {
      const QString setup =
          QString::fromUtf8(a) + "\nStoreVar 0\n" + QString::fromUtf8(b) + "\nStoreVar 2\n";
      for (const char* program : programs)
        ExpectSameAsOneByOne(setup + QString::fromLatin1(program));
    }
  }
}

TEST_F(MachineHandlersTest, ExpressionStepsWithTextsAndNotMatch) {
  // A variable compared with text constants on either side ("c >= 'a'"), joined by and, or, xor
  // and not, short-circuited or not, with local 0 and 2 holding texts (one character, longer,
  // empty, above 0x7F, through a reference) and values that are no texts (numbers, Booleans,
  // Null, Empty), which make the step give way; text constants that no comparison with a
  // variable takes end the step before them.
  const char* const values[] = {
      "PushString 'a'", "PushString 'b'",      "PushString 'ab'",
      "PushString ''",  "PushString '\u00e9'", "PushString 'z'",
      "PushString '_'", "PushString 'A'",      "PushInteger 3",
      "PushDouble 0.4", "PushConst 0",         "PushConst 1",
      "PushConst 2",    "PushConst 3",         "PushString 'b'\nStoreVar 5\nPushVarByRef 5"};
  const char* const programs[] = {
      "PushVar 0\nPushString 'a'\nOperGE\nPushVar 0\nPushString 'z'\nOperLE\nOperAnd\nPushVar "
      "0\nPushString '_'\nOperEqual\nOperOr\nStoreVar 1\nPushVar 1",
      "PushString 'b'\nPushVar 0\nOperLess\nPushString 'ab'\nPushGlobalVar 0\nOperNE\nOperAnd\n"
      "JumpIfFalse @no\nPushInteger 1\nRet\nno: PushInteger 0",
      "PushVar 0\nPushString 'b'\nOperEqual\nOperNot\nPushVar 2\nOperNot\nOperOr\nStoreVar 1\n"
      "PushVar 1",
      "PushVar 0\nPushString 'a'\nOperGE\nTestIfFalse @l\nPushVar 0\nPushString 'z'\nOperLE\n"
      "OperAnd\nl: TestIfTrue @m\nPushVar 2\nPushString ''\nOperEqual\nOperOr\nm: JumpIfFalse "
      "@no\nPushInteger 1\nRet\nno: PushInteger 0",
      "PushVar 0\nPushString 'k'\nOperAdd\nPushString 'ak'\nOperEqual\nPushVar 2\nPushInteger "
      "1\nOperLess\nOperOr\nStoreVar 1\nPushVar 1",
      "PushString 'a'\nPushString 'b'\nOperLess\nPushVar 0\nPushString 'b'\nOperGE\nOperAnd\n"
      "StoreVar 1\nPushVar 1",
      "PushVar 2\nOperNot\nPushVar 0\nPushString 'b'\nOperGreater\nOperXor\nPushString 'ab'\n"
      "StoreVar 1\nPushVar 1\nSwap2\nDrop 1",
      "PushVar 0\nPushString 'b'\nOperLess\nPushVar 2\nPushVar 0\nOperEqual\nOperOr\nStoreVar 1\n"
      "PushVar 1",
  };
  const char* const comparisons[] = {"OperNE",    "OperGE",      "OperLE",
                                     "OperEqual", "OperGreater", "OperLess"};
  const char* const texts[] = {"'b'", "'ab'", "''", "'\u00e9'"};
  for (const char* a : values) {
    for (const char* b : values) {
      const QString setup = QString::fromUtf8(a) + "\nStoreVar 0\n" + QString::fromUtf8(b) +
                            "\nStoreVar 2\nPushString 'x'\nStoreGlobalVar 0\n";
      for (const char* program : programs)
        ExpectSameAsOneByOne(setup + QString::fromUtf8(program), 6);
    }
    const QString setup = QString::fromUtf8(a) + "\nStoreVar 0\nPushConst 0\nStoreVar 2\n";
    for (const char* comparison : comparisons) {
      for (const char* text : texts) {
        ExpectSameAsOneByOne(
            setup + QStringLiteral("PushVar 0\nPushString %1\n%2\nPushString "
                                   "%1\nPushVar 0\n%2\nOperXor\nPushVar 2\n"
                                   "OperNot\nOperOr\nStoreVar 1\nPushVar 1")
                        .arg(QString::fromUtf8(text), QString::fromLatin1(comparison)),
            6);
      }
    }
  }
  // In a loop, more rounds than a step gives way before it leaves its instructions to their own
  // handlers, the variable changed on the way to another value.
  for (const char* after : values) {
    ExpectSameAsOneByOne(
        QStringLiteral(
            "PushString 'c'\nStoreVar 0\nStoreVarInteger 3 0\nStoreVarInteger 4 0\nloop: "
            "PushVar 4\nPushInteger 150\nOperEqual\nJumpIfFalse @same\n%1\nStoreVar 0\nsame: "
            "PushVar 0\nPushString 'a'\nOperGE\nPushVar 0\nPushString 'm'\nOperLess\nOperAnd\n"
            "JumpIfFalse @skip\nPushVar 3\nPushInteger 1\nOperAdd\nStoreVar 3\nskip: PushVar 4\n"
            "PushInteger 1\nOperAdd\nStoreVar 4\nPushVar 4\nPushInteger 200\nOperLess\n"
            "JumpIfTrue @loop\nPushVar 3")
            .arg(QString::fromUtf8(after)),
        6);
  }
  // The comparisons and "not" run as one step.
  Load(QStringLiteral("GlobalPrepare 1\nPrepare '___MAIN___' 3\n") + programs[2]);
  Machine()->SolveAbsoluteAddressing();
  EXPECT_EQ(Unit()->Code()[2].Handler, hExpression);
  EXPECT_EQ(Unit()->Code()[2].Expression->End, TExpressionEnd::Store);
}

TEST_F(MachineHandlersTest, ExpressionStepsWithElementsMatch) {
  // An array of three (bounds 0..2) in local 0 (shared with local 1, or not), in a global
  // through a reference, or something that is no array, its elements set to values of several
  // kinds; element reads with computed indexes inside, outside and of other kinds, ending in a
  // branch, a store, an element store and pushed values.
  const char* const arrays[] = {
      "PushInteger 2\nInitArray\nStoreVar 0\nDrop 1\n",
      "PushInteger 2\nInitArray\nStoreVar 0\nDrop 1\nPushVar 0\nStoreVar 1\n",
      "PushInteger 2\nInitArray\nStoreGlobalVar 0\nDrop 1\nPushGlobalVarByRef 0\nStoreVar 0\n",
      "PushInteger 4\nStoreVar 0\n",
      "StoreVarString 0 'abc'\n",
  };
  const char* const elements[] = {"PushInteger 7", "PushDouble 2.5", "PushString '3'",
                                  "PushConst 0", "PushVar 3"};
  const char* const indexes[] = {"PushInteger 0", "PushInteger 1",  "PushInteger 2",
                                 "PushDouble 1",  "PushString '1'", "PushVar 3"};
  const char* const programs[] = {
      "%I\nPushIdxVar 0 1\n%I\nPushInteger 1\nOperAdd\nPushIdxVar 0 1\nOperGreater\nJumpIfFalse "
      "@no\nPushInteger 1\nRet\nno: PushInteger 0",
      "%I\nPushIdxVar 0 1\nStoreVar 2\nPushVar 2",
      "%I\nPushIdxVar 0 1\nPushInteger 2\nOperMul\n%I\nStoreIdxVar 0 1\n%I\nPushIdxVar 0 1",
      "%I\nPushInteger 1\nOperSub\nPushIdxVar 0 1\nPushVar 2\nStoreIdxVarRef 0 1\nPushVar 2\n"
      "PushIdxVar 0 1",
      "PushString 's'\n%I\nPushIdxVar 0 1\nPushDouble 0.5\nOperMul\nSwap2\nDrop 1",
  };
  for (const char* array : arrays) {
    for (const char* element : elements) {
      // Elements 0 and 2 of the kind given, element 1 an Integer 2.
      const QString setup = QString::fromLatin1(array) +
                            "StoreVarInteger 3 1\nStoreVarInteger 2 0\n" + element +
                            "\nPushInteger 0\nStoreIdxVar 0 1\n" + element +
                            "\nPushInteger 2\nStoreIdxVar 0 1\nPushInteger 2\nPushInteger 1\n"
                            "StoreIdxVar 0 1\n";
      for (const char* index : indexes) {
        for (const char* program : programs) {
          QString body = QString::fromLatin1(program);
          body.replace(QLatin1String("%I"), QString::fromLatin1(index));
          ExpectSameAsOneByOne(setup + body, 4);
        }
      }
    }
  }
}

TEST_F(MachineHandlersTest, ExpressionStepsWithElementsOfTwoIndexesMatch) {
  // An array of two dimensions (bounds 0..2 and 0..1) that a host constant hands out, in local 0
  // or in a global, an array of arrays ("g[i][j]"), an array of one dimension or something that
  // is no array, its elements set to values of several kinds; reads of two indexes inside the
  // bounds, outside them and of other kinds, the first index a constant, a variable or computed
  // and the second read or computed, ending in a store, a branch and pushed values.
  Scripter->GlobalScope()->AddConstant("Grid", VarArrayCreate({0, 2, 0, 1}, varVariant));
  const QString fromHost = GlobalCall("Grid", 1, 0) + "\nPushOutput 0\n";
  // Local 5 an array of two (0..1) copied into each element of an array of three in local 0.
  const QString ofArrays =
      "PushInteger 1\nInitArray\nStoreVar 5\nDrop 1\nPushInteger 2\nInitArray\nStoreVar 0\n"
      "Drop 1\nPushVar 5\nPushInteger 0\nStoreIdxVar 0 1\nPushVar 5\nPushInteger 1\n"
      "StoreIdxVar 0 1\nPushVar 5\nPushInteger 2\nStoreIdxVar 0 1\n";
  struct TArray {
    QString Setup;
    const char* Read;
    const char* Store;
  };
  const TArray arrays[] = {
      {fromHost + "StoreVar 0\n", "PushIdxVar 0 2", "StoreIdxVar 0 2"},
      {fromHost + "StoreGlobalVar 0\n", "PushGlobalIdxVar 0 2", "StoreGlobalIdxVar 0 2"},
      {ofArrays, "PushIdxVar 0 2", "StoreIdxVar 0 2"},
      {"PushInteger 2\nInitArray\nStoreVar 0\nDrop 1\n", "PushIdxVar 0 2", "StoreIdxVar 0 2"},
      {"StoreVarString 0 'abc'\n", "PushIdxVar 0 2", "StoreIdxVar 0 2"},
  };
  const char* const elements[] = {"PushInteger 7", "PushDouble 2.5", "PushString '3'",
                                  "PushConst 0"};
  const char* const indexes[][2] = {
      {"PushInteger 0", "PushInteger 1"}, {"PushInteger 2", "PushInteger 0"},
      {"PushInteger 3", "PushInteger 0"}, {"PushInteger 1", "PushInteger -1"},
      {"PushDouble 1", "PushInteger 1"},  {"PushVar 3", "PushString '1'"},
      {"PushVar 3", "PushVar 3"},         {"PushVar 2", "PushDouble 1"},
  };
  const char* const programs[] = {
      "%I\n%J\n%R\n%I\nPushInteger 1\nOperAdd\nPushInteger 0\n%R\nOperAdd\nStoreVar 2\nPushVar 2",
      "%I\n%J\nPushInteger 0\nOperAdd\n%R\nPushInteger 3\nOperGreater\nJumpIfFalse @no\n"
      "PushInteger 1\nRet\nno: PushInteger 0",
      "PushString 's'\n%I\n%J\n%R\nPushDouble 0.5\nOperMul\nSwap2\nDrop 1",
      // Moves of the element as it is, into a variable and into another element.
      "%I\n%J\n%R\nStoreVar 2\nPushVar 2",
      "%I\n%J\n%R\nPushInteger 2\nPushInteger 0\nPushVar 3\nOperMul\n%S\nPushInteger 2\n"
      "PushInteger 0\n%R",
      "PushInteger 1\nPushInteger 1\nOperSub\n%J\nPushInteger 1\nOperMul\n%R\nPushVar 3\n%J\n%R\n"
      "OperSub\nStoreVar 4\nPushVar 4",
      // A sum of eight reads, each index computed: longer than most statements.
      "%I\nPushInteger 0\nOperAdd\n%J\nPushInteger 0\nOperMul\n%R\n"
      "%I\nPushInteger 0\nOperAdd\n%J\nPushInteger 1\nOperMul\n%R\nOperAdd\n"
      "%I\nPushInteger 0\nOperAdd\n%J\nPushInteger 0\nOperMul\n%R\nOperAdd\n"
      "%I\nPushInteger 0\nOperAdd\n%J\nPushInteger 1\nOperMul\n%R\nOperAdd\n"
      "%I\nPushInteger 0\nOperAdd\n%J\nPushInteger 0\nOperMul\n%R\nOperAdd\n"
      "%I\nPushInteger 0\nOperAdd\n%J\nPushInteger 1\nOperMul\n%R\nOperAdd\n"
      "%I\nPushInteger 0\nOperAdd\n%J\nPushInteger 0\nOperMul\n%R\nOperAdd\n"
      "%I\nPushInteger 0\nOperAdd\n%J\nPushInteger 1\nOperMul\n%R\nOperAdd\nStoreVar 4\nPushVar 4",
  };
  for (const TArray& array : arrays) {
    for (const char* element : elements) {
      // Elements (0, 0) and (2, 1) of the kind given, each other (i, j) the Integer 10 + 2i + j.
      QString setup = array.Setup + "StoreVarInteger 3 1\nStoreVarInteger 2 0\n";
      for (int i = 0; i <= 2; ++i) {
        for (int j = 0; j <= 1; ++j) {
          const bool ofKind = (i == 0 && j == 0) || (i == 2 && j == 1);
          setup += (ofKind ? QString::fromLatin1(element)
                           : QStringLiteral("PushInteger %1").arg(10 + 2 * i + j)) +
                   QStringLiteral("\nPushInteger %1\nPushInteger %2\n").arg(i).arg(j) +
                   array.Store + "\n";
        }
      }
      for (const auto& index : indexes) {
        for (const char* program : programs) {
          QString body = QString::fromLatin1(program);
          body.replace(QLatin1String("%I"), QString::fromLatin1(index[0]))
              .replace(QLatin1String("%J"), QString::fromLatin1(index[1]))
              .replace(QLatin1String("%R"), QString::fromLatin1(array.Read))
              .replace(QLatin1String("%S"), QString::fromLatin1(array.Store));
          ExpectSameAsOneByOne(setup + body, 6);
        }
      }
    }
  }
}

TEST_F(MachineHandlersTest, ExpressionStepsThatStoreAnElementOfTwoIndexesMatch) {
  // "m[i, j] := v" into an array of two dimensions (bounds 0..2 and 0..1) of Variants or of
  // Integers that host constants hand out, in local 0 (also shared with local 1) or in a global,
  // an array of arrays, an array of one dimension or something that is no array; the value a
  // constant, a variable, computed or a Boolean, the indexes inside the bounds, outside them and
  // of other kinds, each a constant, a variable or computed. Each program reads back the element,
  // the copy's element (local 1) and another element.
  Scripter->GlobalScope()->AddConstant("Grid", VarArrayCreate({0, 2, 0, 1}, varVariant));
  Scripter->GlobalScope()->AddConstant("Counts", VarArrayCreate({0, 2, 0, 1}, varInteger));
  const QString ofArrays =
      "PushInteger 1\nInitArray\nStoreVar 5\nDrop 1\nPushInteger 2\nInitArray\nStoreVar 0\n"
      "Drop 1\nPushVar 5\nPushInteger 0\nStoreIdxVar 0 1\nPushVar 5\nPushInteger 1\n"
      "StoreIdxVar 0 1\nPushVar 5\nPushInteger 2\nStoreIdxVar 0 1\n";
  // Elements (1, 0) and (2, 1) set first, so that the array is no longer the constant's own.
  const QString filled =
      "PushInteger 4\nPushInteger 1\nPushInteger 0\nStoreIdxVar 0 2\n"
      "PushInteger 6\nPushInteger 2\nPushInteger 1\nStoreIdxVar 0 2\n";
  struct TArray {
    QString Setup;
    const char* Read;
    const char* Store;
  };
  const TArray arrays[] = {
      {GlobalCall("Grid", 1, 0) + "\nPushOutput 0\nStoreVar 0\n" + filled, "PushIdxVar 0 2",
       "StoreIdxVar 0 2"},
      {GlobalCall("Grid", 1, 0) + "\nPushOutput 0\nStoreVar 0\n" + filled +
           "PushVar 0\nStoreVar 1\n",
       "PushIdxVar 0 2", "StoreIdxVar 0 2"},
      {GlobalCall("Counts", 1, 0) + "\nPushOutput 0\nStoreVar 0\n" + filled, "PushIdxVar 0 2",
       "StoreIdxVar 0 2"},
      {GlobalCall("Grid", 1, 0) + "\nPushOutput 0\nStoreVar 0\n" + filled +
           "PushVar 0\nStoreGlobalVar 0\nPushGlobalVar 0\nStoreVar 1\nPushInteger 0\nStoreVar 0\n",
       "PushGlobalIdxVar 0 2", "StoreGlobalIdxVar 0 2"},
      {GlobalCall("Grid", 1, 0) + "\nPushOutput 0\nStoreVar 0\n" + filled +
           "PushVar 0\nStoreGlobalVar 0\nPushGlobalVarByRef 0\nStoreVar 0\nPushInteger 0\n"
           "StoreVar 1\n",
       "PushIdxVar 0 2", "StoreIdxVar 0 2"},
      {ofArrays + filled, "PushIdxVar 0 2", "StoreIdxVar 0 2"},
      {"PushInteger 2\nInitArray\nStoreVar 0\nDrop 1\n", "PushIdxVar 0 2", "StoreIdxVar 0 2"},
      {"StoreVarString 0 'abc'\n", "PushIdxVar 0 2", "StoreIdxVar 0 2"},
  };
  // The values moved as they are: a variable holding a text or Null, another element.
  const char* const values[] = {"PushInteger 5",
                                "PushDouble 2.5",
                                "PushString 'x'",
                                "PushVar 3",
                                "PushVar 3\nPushInteger 2\nOperMul",
                                "PushVar 3\nPushInteger 1\nOperEqual",
                                "StoreVarString 4 'tx' vInteger3=2\nPushVar 4",
                                "PushConst 2\nStoreVar 4\nPushVar 4",
                                "PushInteger 2\nPushInteger 1\n%R",
                                "PushInteger 1\nPushVar 2\n%R"};
  const char* const indexes[][2] = {
      {"PushInteger 0", "PushInteger 1"},
      {"PushInteger 2", "PushInteger 1"},
      {"PushInteger 3", "PushInteger 0"},
      {"PushInteger 1", "PushInteger -1"},
      {"PushDouble 1", "PushInteger 1"},
      {"PushVar 3", "PushString '1'"},
      {"PushVar 3", "PushVar 2"},
      {"PushVar 3\nPushInteger 1\nOperAdd", "PushInteger 0"},
      {"PushVar 3", "PushVar 2\nPushInteger 1\nOperAdd"},
      {"PushInteger 1", "PushVar 3\nPushInteger 0\nOperAdd"},
      {"PushVar 3\nPushVar 2\nOperAdd", "PushVar 3\nPushVar 2\nOperSub"},
  };
  for (const TArray& array : arrays) {
    for (const char* value : values) {
      for (const auto& index : indexes) {
        for (const char* readBack :
             {"%I\n%J\n%R", "%I\n%J\nPushIdxVar 1 2", "PushInteger 2\nPushInteger 1\n%R"}) {
          QString body =
              QStringLiteral("StoreVarInteger 3 1\nStoreVarInteger 2 0\n%V\n%I\n%J\n%S\n") +
              QString::fromLatin1(readBack);
          body.replace(QLatin1String("%V"), QString::fromLatin1(value))
              .replace(QLatin1String("%I"), QString::fromLatin1(index[0]))
              .replace(QLatin1String("%J"), QString::fromLatin1(index[1]))
              .replace(QLatin1String("%S"), QString::fromLatin1(array.Store))
              .replace(QLatin1String("%R"), QString::fromLatin1(array.Read));
          ExpectSameAsOneByOne(array.Setup + body, 6);
        }
      }
    }
  }
}

TEST_F(MachineHandlersTest, ExpressionStepsThatStoreAnElementOfOneIndexMatch) {
  // "a[i] := v" with a computed value or index (an expression step's end) into an array of three
  // (bounds 0..2): of Variants, of Integers, of Doubles or of Booleans (host constants), kept as
  // cells or as whole Variants (a text stored first), shared with local 1, a global through a
  // reference, or something that is no array; values of each number kind, a Boolean and a text,
  // indexes inside the bounds, outside them and of other kinds. Each program reads back the
  // element, the copy's element and another element. Values moved as they are (a variable that
  // holds a text or Null, an element of the array) are stored of whatever kind they hold.
  Scripter->GlobalScope()->AddConstant("Cells", VarArrayCreate({0, 2}, varVariant));
  Scripter->GlobalScope()->AddConstant("Counts", VarArrayCreate({0, 2}, varInteger));
  Scripter->GlobalScope()->AddConstant("Amounts", VarArrayCreate({0, 2}, varDouble));
  Scripter->GlobalScope()->AddConstant("Flags", VarArrayCreate({0, 2}, varBoolean));
  const auto fromHost = [this](const char* name) {
    return GlobalCall(QString::fromLatin1(name), 1, 0) + "\nPushOutput 0\nStoreVar 0\n";
  };
  const QString arrays[] = {
      fromHost("Cells"),
      fromHost("Cells") + "PushVar 0\nStoreVar 1\n",
      fromHost("Cells") + "PushString 't'\nPushInteger 2\nStoreIdxVar 0 1\n",
      fromHost("Counts"),
      fromHost("Counts") + "PushVar 0\nStoreVar 1\n",
      fromHost("Amounts"),
      fromHost("Flags"),
      "PushInteger 2\nInitArray\nStoreGlobalVar 0\nDrop 1\nPushGlobalVarByRef 0\nStoreVar 0\n",
      "PushInteger 4\nStoreVar 0\n",
  };
  const char* const values[] = {
      "PushVar 3\nPushInteger 4\nOperAdd",                    // Int64
      "PushInteger 14\nPushVar 3\nOperDiv",                   // Integer
      "PushVar 3\nPushDouble 0.5\nOperMul",                   // Double
      "PushVar 3\nPushInteger 1\nOperEqual",                  // Boolean
      "PushVar 3\nPushInteger 0\nOperLess",                   // Boolean false
      "PushInteger 9223372036854775807\nPushVar 3\nOperAdd",  // overflow
      "PushString 'x'\nPushVar 3\nOperAdd",                   // a text
      // Moved as they are: a variable holding a text or Null, an element of the array.
      "StoreVarString 4 'tx' vInteger3=2\nPushVar 4",
      "PushConst 2\nStoreVar 4\nPushVar 4",
      "PushInteger 2\nPushIdxVar 0 1",
      "PushVar 3\nPushInteger 1\nOperSub\nPushIdxVar 0 1",
  };
  const char* const indexes[] = {"PushVar 3",
                                 "PushVar 3\nPushInteger 1\nOperAdd",
                                 "PushVar 3\nPushInteger 2\nOperAdd",
                                 "PushVar 3\nPushInteger 2\nOperSub",
                                 "PushDouble 1",
                                 "PushString '1'"};
  for (const QString& array : arrays) {
    for (const char* value : values) {
      for (const char* index : indexes) {
        for (const char* readBack :
             {"%I\nPushIdxVar 0 1", "%I\nPushIdxVar 1 1", "PushInteger 0\nPushIdxVar 0 1"}) {
          QString body = QStringLiteral("StoreVarInteger 3 1\n%V\n%I\nStoreIdxVar 0 1\n") +
                         QString::fromLatin1(readBack);
          body.replace(QLatin1String("%V"), QString::fromLatin1(value))
              .replace(QLatin1String("%I"), QString::fromLatin1(index));
          ExpectSameAsOneByOne(array + body, 5);
        }
      }
    }
  }
}

TEST_F(MachineHandlersTest, DivisionsByAPowerOfTwoMatch) {
  // "x div d" and "x mod d" where d is a power of two, which a step runs by a shift and a mask:
  // dividends of both signs, of 32 and 64 bits (the low 32 bits of the result kept), Integers,
  // and kinds the division takes otherwise (a Double, a text, a Boolean, Null through a
  // reference); read from a local, from a global or computed; by powers of two and by divisors
  // next to them that are none.
  const char* const dividends[] = {
      "PushInteger 7",
      "PushInteger -7",
      "PushInteger -8",
      "PushInteger 0",
      "PushInteger -1",
      "PushInteger 9223372036854775807",
      "PushInteger -9223372036854775807\nPushInteger 1\nOperSub",
      "PushInteger -4294967297",
      "PushInteger 6442450941",
      "PushInteger 14\nPushInteger -2\nOperDiv",  // Integer -7
      "PushDouble 6.5",
      "PushString '-12'",
      "PushInteger 1\nPushInteger 1\nOperEqual",
      "PushVarByRef 1\nStoreVar 3\nPushVar 3",  // a reference to a Null local
  };
  const char* const divisors[] = {"2",          "4",          "64", "1073741824", "3",
                                  "2147483648", "4294967296", "1",  "-2",         "0"};
  const char* const programs[] = {
      "%X\nStoreVar 0\nPushVar 0\nPushInteger %D\n%O\nPushInteger 0\nOperAdd\nStoreVar 2\n"
      "PushVar 2",
      "%X\nStoreGlobalVar 0\nPushGlobalVar 0\nPushInteger %D\n%O\nPushInteger 0\nOperAdd\n"
      "StoreVar 2\nPushVar 2",
      "%X\nStoreVar 0\nPushVar 0\nPushInteger 0\nOperAdd\nPushInteger %D\n%O\nStoreVar 2\n"
      "PushVar 2",
  };
  for (const char* dividend : dividends) {
    for (const char* divisor : divisors) {
      for (const char* op : {"OperDiv", "OperMod"}) {
        for (const char* program : programs) {
          QString body = QString::fromLatin1(program);
          body.replace(QLatin1String("%X"), QString::fromLatin1(dividend))
              .replace(QLatin1String("%D"), QString::fromLatin1(divisor))
              .replace(QLatin1String("%O"), QString::fromLatin1(op));
          ExpectSameAsOneByOne(body, 4);
        }
      }
    }
  }
}

TEST_F(MachineHandlersTest, ExpressionStepsOfSeveralStatementsMatch) {
  // Statements one after another, each reading what the ones before stored; locals 0 and 2 take
  // values of several kinds, so that a step gives way at the first statement, at a later one
  // (after the earlier ones have stored) or nowhere. Local 4 holds an array of three.
  const char* const values[] = {"PushInteger 3",  "PushDouble 0.5",
                                "PushString '7'", "PushConst 0",
                                "PushInteger 0",  "PushInteger 9223372036854775807"};
  const char* const programs[] = {
      "PushVar 0\nPushInteger 2\nOperMul\nPushInteger 1\nOperAdd\nStoreVar 1\nPushVar 1\nPushVar "
      "2\nOperSub\nStoreVar 3\nPushVar 3\nPushVar 1\nOperSlash\nStoreVar 1\nPushVar 1\nPushVar 3\n"
      "OperAdd",
      "PushVar 0\nPushVar 0\nOperMul\nStoreVar 1\nPushVar 1\nPushInteger 1\nPushVar 2\nOperAdd\n"
      "StoreIdxVar 4 1\nPushInteger 1\nPushIdxVar 4 1\nPushVar 1\nOperLess\nJumpIfFalse "
      "@no\nPushVar 1\nRet\nno: PushInteger 1\nPushIdxVar 4 1",
      // A jump to the second statement runs it and what follows as the step from there does.
      "Jump @mid\nPushVar 0\nPushInteger 2\nOperMul\nStoreVar 1\nmid: PushVar 2\nPushVar 0\n"
      "OperMul\nPushInteger 3\nOperDiv\nStoreVar 3\nPushVar 3\nPushVar 2\nOperAdd\nStoreVar "
      "1\nPushVar 1",
      // Stores through a reference and into a global between the statements.
      "PushVarByRef 3\nStoreVar 1\nPushVar 0\nPushVar 2\nOperAdd\nStoreVarRef 1\nPushVar 3\n"
      "PushVar 2\nOperMul\nStoreGlobalVar 0\nPushGlobalVar 0\nPushVar 0\nOperGE\nStoreVar 1\n"
      "PushVar 1",
  };
  for (const char* a : values) {
    for (const char* b : values) {
      const QString setup = QString::fromUtf8(a) + "\nStoreVar 0\n" + QString::fromUtf8(b) +
                            "\nStoreVar 2\nPushInteger 2\nInitArray\nStoreVar 4\nDrop 1\n";
      for (const char* program : programs)
        ExpectSameAsOneByOne(setup + QString::fromLatin1(program), 5);
    }
  }
}

TEST_F(MachineHandlersTest, AnExpressionStepInALoopMatches) {
  // Mandelbrot's inner loop: a condition of two comparisons joined by "and", and a body of
  // stores of several operators each; and a loop whose variable changes kind on the way.
  const char* const programs[] = {
      "PushDouble 0.0\nStoreVar 0\nPushDouble 0.0\nStoreVar 1\nStoreVarInteger 2 0\nloop: "
      "PushVar 2\nPushInteger 50\nOperLess\nTestIfFalse @l\nPushVar 0\nPushVar 0\nOperMul\n"
      "PushVar 1\nPushVar 1\nOperMul\nOperAdd\nPushDouble 4.0\nOperLess\nOperAnd\nl: "
      "JumpIfFalse @done\nPushVar 0\nPushVar 0\nOperMul\nPushVar 1\nPushVar 1\nOperMul\n"
      "OperSub\nPushDouble 0.3\nOperAdd\nStoreVar 3\nPushDouble 2.0\nPushVar 0\nOperMul\n"
      "PushVar 1\nOperMul\nPushDouble 0.5\nOperAdd\nStoreVar 1\nPushVar 3\nStoreVar 0\nPushVar "
      "2\nPushInteger 1\nOperAdd\nStoreVar 2\nJump @loop\ndone: PushVar 2\nPushVar 0\nOperAdd",
      "StoreVarInteger 0 2147483600\nloop: PushVar 0\nPushVar 0\nPushInteger 2\nOperDiv\n"
      "OperSub\nPushInteger 3\nOperMul\nPushVar 0\nOperAdd\nStoreVar 1\nPushVar 0\nPushInteger "
      "1\nOperAdd\nStoreVar 0\nPushVar 0\nPushInteger 2147483700\nOperLess\nJumpIfTrue "
      "@loop\nPushVar 1",
      // A step that gives way over and over (its element a text for the first 70 rounds, then a
      // number) leaves its instructions to their own handlers, and the loop goes on alike.
      "PushInteger 1\nInitArray\nStoreVar 0\nDrop 1\nPushString '3'\nPushInteger 0\nStoreIdxVar 0 "
      "1\nStoreVarInteger 1 0\nStoreVarInteger 2 0\nloop: PushVar 1\nPushInteger 70\nOperEqual\n"
      "JumpIfFalse @same\nPushInteger 5\nPushInteger 0\nStoreIdxVar 0 1\nsame: PushInteger 0\n"
      "PushIdxVar 0 1\nPushInteger 2\nOperMul\nPushVar 2\nOperAdd\nStoreVar 2\nPushVar 1\n"
      "PushInteger 1\nOperAdd\nStoreVar 1\nPushVar 1\nPushInteger 100\nOperLess\nJumpIfTrue "
      "@loop\nPushVar 2",
  };
  for (const char* program : programs) ExpectSameAsOneByOne(QString::fromLatin1(program), 4);
}

TEST_F(MachineHandlersTest, StatementsOfOneOperatorOrNoneRunOnFromTheStepBeforeThemAndMatch) {
  // A loop whose first statement is an expression step, followed by statements the loop runs as
  // short steps of their own ("x := y", "x := c", "n := n mod 97", a test of one comparison,
  // "i := i + 1", the for step): the step goes on with them itself. Locals 0 and 2 take values
  // of several kinds, so that the run gives way at the first statement, at a later one, or
  // nowhere; local 1 is the loop's counter (against a limit in local 5, or a constant), which
  // ends the loop too when it has gone 6 past where it began (local 6).
  const char* const values[] = {"PushInteger 3",
                                "PushDouble 0.5",
                                "PushString '7'",
                                "PushConst 0",
                                "PushConst 2",
                                "PushInteger 9223372036854775000",
                                "PushInteger 2147483647\nPushInteger 1\nOperDiv"};  // Integer
  const char* const counters[] = {
      "StoreVarInteger 1 0",
      "PushInteger 2147483647\nPushInteger 1\nOperDiv\nStoreVar 1",  // Integer, grows past
      "StoreVarInteger 1 9223372036854775805",                       // overflows on the way
      "StoreVarDouble 1 0.5",
  };
  const char* const limits[] = {"PushVar 5", "PushInteger 2147483652", "PushDouble 6.5"};
  const char* const results[] = {"PushVar 4", "PushVar 2", "PushGlobalVar 0", "PushVar 1",
                                 "PushVar 3"};
  for (const char* a : values) {
    for (const char* b : values) {
      for (const char* counter : counters) {
        for (const char* limit : limits) {
          for (const char* result : results) {
            ExpectSameAsOneByOne(
                QString::fromLatin1(a) + "\nStoreVar 0\n" + b + "\nStoreVar 2\n" + counter +
                    "\nStoreVarInteger 5 2147483652\nPushVar 1\nStoreVar 6\nPushVar 1\nJump "
                    "@test\nloop: PushVar "
                    "0\nPushInteger 3\nOperMul\nPushVar 2\nOperAdd\nStoreVar 3\nPushVar 3\n"
                    "StoreVar 4\nPushDouble 0.5\nStoreGlobalVar 0\nPushVar 4\nPushInteger "
                    "97\nOperMod\nStoreVar 4\nPushVar 4\nPushVar 0\nOperLess\nJumpIfFalse "
                    "@skip\nPushVar 2\nPushInteger 1\nOperAdd\nStoreVar 2\nskip: PushInteger "
                    "1\nPushVar 1\nOperAdd\nJump @test\ntest: StoreVar 1\nPushVar 1\n" +
                    limit +
                    "\nOperLE\nJumpIfFalse @done\nPushVar 1\nPushVar 6\nOperSub\n"
                    "PushInteger 6\nOperGreater\nJumpIfFalse @loop\ndone: " +
                    result,
                7);
          }
        }
      }
    }
  }
  // Counting down, with a global counter, and a body of one step.
  for (const char* a : values) {
    ExpectSameAsOneByOne(
        QString::fromLatin1(a) +
            "\nStoreVar 0\nStoreVarInteger 1 0\nStoreVarInteger 2 0\nPushInteger "
            "10\nJump @test\nloop: PushVar 1\nPushVar 0\nPushGlobalVar 0\nOperMul\n"
            "OperAdd\nPushInteger 1\nOperAdd\nStoreVar 1\nPushInteger -1\n"
            "PushGlobalVar 0\nOperAdd\nJump @test\ntest: StoreGlobalVar 0\n"
            "PushGlobalVar 0\nPushVar 2\nOperGE\nJumpIfTrue @loop\nPushVar 1",
        3);
  }
}

TEST_F(MachineHandlersTest, AStepThatAnotherGoesOnWithGivesWayWhereItsSlotsDoNotFit) {
  // A step of two operators that stores into local 1 goes straight on with a second step, which
  // must give way where the instructions would read the slot at the stack top (which their first
  // push fills), or push past the end of the stack: locals up to the top of a frame, a global
  // below it, frames that leave the second step's four pushes room or not, and an argument read
  // below a routine's frame. (Slots above the top hold what earlier pushes left, which the
  // instructions one by one leave there and steps do not.)
  const QString first = QStringLiteral(
      "StoreVarInteger 0 5\nPushVar 0\nPushInteger 3\nOperMul\nPushInteger 1\n"
      "OperAdd\nStoreVar 1\n");
  const QString local = QStringLiteral(
      "PushVar 1\nPushVar %1\nOperMul\nPushInteger 2\nOperAdd\nStoreVar 0\nPushVar 0");
  const QString global = QStringLiteral(
      "PushGlobalVar %1\nPushVar 1\nOperAdd\nPushInteger 2\nOperMul\nStoreVar 0\nPushVar 0");
  const QString deep = QStringLiteral(
      "PushVar 1\nPushVar 0\nPushVar 1\nPushInteger 2\nOperMul\nOperAdd\nOperMul\nStoreVar 0\n"
      "PushVar 0");
  constexpr int kLocals = 3;
  for (int slot : {kLocals - 1, kLocals}) ExpectSameAsOneByOne(first + local.arg(slot), kLocals);
  for (int slot : {0, kLocals}) ExpectSameAsOneByOne(first + global.arg(slot), kLocals);
  for (int frame = 2994; frame <= 2999; ++frame) ExpectSameAsOneByOne(first + deep, frame);
  for (int argument : {-1, -2})
    ExpectSameAsOneByOne("PushInteger 4\nCall @c 1\nPushOutput 0\nRet\nc: Prepare 'c' 2\n" + first +
                         local.arg(argument) + "\nRet");
}

TEST_F(MachineHandlersTest, AnAdditionToAVariablePushedByReferenceMatches) {
  // "v := v + e" pushes v by reference: a step reads v where it lies while v holds a value of its
  // own, and stores the sum back. v (local 1, global 0) of every kind, also a reference to local 3
  // (which the instructions follow for the sum and then replace); e a local (local 2), an element
  // of the array in local 4, or a sum; the shapes that are no such addition (the sum stored
  // elsewhere, an operator after the addition, a subtraction, v read again before the addition)
  // run as they do one by one.
  const char* const kinds[] = {
      "StoreVarInteger 1 5",
      "PushInteger 2147483647\nPushInteger 1\nOperDiv\nStoreVar 1",  // Integer
      "StoreVarInteger 1 9223372036854775800",
      "StoreVarDouble 1 2.5",
      "StoreVarString 1 '12' vInteger3=2",
      "PushConst 0\nStoreVar 1",  // True
      "PushConst 2\nStoreVar 1",  // Null
      "",                         // Empty, as the frame leaves it
      "StoreVarInteger 3 7\nPushVarByRef 3\nStoreVar 1",
  };
  const char* const addends[] = {"PushInteger 10", "PushDouble 0.5", "PushString 'x'",
                                 "PushInteger 2147483647\nPushInteger 1\nOperDiv"};
  const char* const shapes[] = {
      "PushVarByRef 1\nPushVar 2\nOperAdd\nStoreVar 1\nPushVar 1\nPushVar 3\nOperAdd",
      "PushVarByRef 1\nPushInteger 0\nPushIdxVar 4 1\nOperAdd\nStoreVar 1\nPushVar 1\nPushVar "
      "3\nOperAdd",
      "PushVarByRef 1\nPushInteger 1\nPushIdxVar 4 1\nPushVar 2\nOperMul\nOperAdd\nStoreVar 1\n"
      "PushVar 1",
      "PushVarByRef 1\nPushInteger 0\nPushIdxVar 4 1\nOperAdd\nStoreVarRef 1\nPushVar 3",
      "PushVarByRef 1\nPushVar 2\nPushVar 2\nOperMul\nOperAdd\nStoreVar 0\nPushVar 0",
      "PushVarByRef 1\nPushVar 2\nOperAdd\nPushInteger 2\nOperMul\nStoreVar 1\nPushVar 1",
      "PushVarByRef 1\nPushVar 2\nPushInteger 3\nOperMul\nOperSub\nStoreVar 1\nPushVar 1",
      "PushVarByRef 1\nPushVar 1\nPushVar 2\nOperMul\nOperAdd\nStoreVar 1\nPushVar 1",
  };
  for (const char* kind : kinds) {
    for (const char* addend : addends) {
      const QString setup = QString::fromLatin1(kind) + '\n' + QString::fromLatin1(addend) +
                            "\nStoreVar 2\nPushInteger 1\nInitArray\nStoreVar 4\nDrop 1\n" +
                            QString::fromLatin1(addend) + "\nPushInteger 0\nStoreIdxVar 4 1\n" +
                            "PushInteger 3\nPushInteger 1\nStoreIdxVar 4 1\n";
      for (const char* shape : shapes) ExpectSameAsOneByOne(setup + QString::fromLatin1(shape), 5);
    }
  }
  // A global, after a step of two operators that goes straight on with it.
  const char* const globals[] = {"PushInteger 5",  "PushInteger 9223372036854775800",
                                 "PushDouble 2.5", "PushString '12'",
                                 "PushConst 0",    "StoreVarInteger 3 7\nPushVarByRef 3"};
  for (const char* global : globals) {
    for (const char* addend : addends) {
      ExpectSameAsOneByOne(QString::fromLatin1(global) + "\nStoreGlobalVar 0\n" +
                               QString::fromLatin1(addend) +
                               "\nStoreVar 2\nPushVar 2\nPushInteger 3\nOperMul\nPushInteger 1\n"
                               "OperAdd\nStoreVar 0\nPushGlobalVarByRef 0\nPushVar 0\nPushVar 2\n"
                               "OperMul\nOperAdd\nStoreGlobalVar 0\nPushGlobalVar 0",
                           5);
    }
  }
}

TEST_F(MachineHandlersTest, AChainOfAdditionsToAVariableMatches) {
  // "v := v + e1 + e2 ...": binding gives the additions whose left operand is the sum so far a
  // step that writes the text added after the sum, in the room after v's text while v is the
  // text's only other holder; v keeps its value until the store. v (local 1) of every kind: a
  // text with room after it (grown by an append), one shared with local 5, a text without room,
  // a reference to local 3; e1 (local 2, which may share v's text) and e2 of every kind, v itself
  // among them; with + and &, stored plainly, through the reference and into a global; the texts
  // read back after the store, the sum stored elsewhere (no chain), an operator inside an operand.
  const char* const kinds[] = {
      "StoreVarInteger 1 5",
      "StoreVarDouble 1 2.5",
      "StoreVarString 1 '12' vInteger3=2",
      "StoreVarString 1 'ab' vInteger3=2\nPushVarByRef 1\nPushString 'cd'\nOperAdd\nStoreVar 1",
      "StoreVarString 1 'ab' vInteger3=2\nPushVarByRef 1\nPushString 'cd'\nOperAdd\nStoreVar 1\n"
      "PushVar 1\nStoreVar 5",
      "PushString 'ab'\nPushString 'c'\nOperAdd\nStoreVar 1",
      "PushConst 0\nStoreVar 1",  // True
      "PushConst 2\nStoreVar 1",  // Null
      "",                         // Empty, as the frame leaves it
      "StoreVarInteger 3 7\nPushVarByRef 3\nStoreVar 1",
      "StoreVarString 3 'cd' vInteger3=2\nPushVarByRef 3\nPushString 'e'\nOperAdd\nStoreVar 3\n"
      "PushVarByRef 3\nStoreVar 1",
  };
  const char* const addends[] = {"PushInteger 10", "PushDouble 0.5", "PushString 'x'",
                                 "PushString ''",  "PushVar 1",      "PushConst 2",
                                 "PushConst 0"};
  const QString readBack = QStringLiteral(
      "PushVar 1\nPushString '|'\nOperConcat\nPushVar 5\nOperConcat\nPushString '|'\nOperConcat\n"
      "PushVar 2\nOperConcat\nPushString '|'\nOperConcat\nPushVar 3\nOperConcat");
  const QString shapes[] = {
      "PushVar 1\nPushVar 2\nOperAdd\n%1\nOperAdd\nStoreVar 1\nPushVar 1\nPushString 'z'\n"
      "OperAdd\nStoreVar 4\n" +
          readBack + "\nPushVar 4\nOperConcat",
      "PushVar 1\nPushVar 2\nOperConcat\n%1\nOperConcat\nStoreVar 1\n" + readBack,
      "PushVar 1\nPushVar 2\nOperAdd\n%1\nOperAdd\nPushVar 2\nOperAdd\nStoreVarRef 1\n" + readBack,
      "PushVar 1\nStoreGlobalVar 0\nPushGlobalVar 0\nPushVar 2\nOperAdd\n%1\nOperConcat\n"
      "StoreGlobalVar 0\nPushGlobalVar 0\n" +
          readBack + "\nOperConcat",
      "PushVar 1\nPushVar 2\nPushVar 2\nOperAdd\nOperAdd\n%1\nOperAdd\nStoreVar 1\n" + readBack,
      "PushVar 1\nPushVar 2\nOperAdd\n%1\nOperAdd\nStoreVar 4\nPushVar 4\n" + readBack +
          "\nOperConcat",
  };
  for (const char* kind : kinds) {
    for (const char* first : addends) {
      const QString setup =
          QString::fromLatin1(kind) + '\n' + QString::fromLatin1(first) + "\nStoreVar 2\n";
      for (const char* second : addends)
        for (const QString& shape : shapes)
          ExpectSameAsOneByOne(setup + shape.arg(QLatin1String(second)), 6);
    }
  }
  // Binding finds both additions of a chain, of a local and of a global, and the joins of the
  // read-back (each concatenation whose left operand is the sum so far, the first of the
  // statement's included), and no others: neither a single addition nor the concatenation of
  // the global's text with a join.
  Load(QStringLiteral("GlobalPrepare 1\nPrepare '___MAIN___' 3\n") +
       shapes[0].arg(QLatin1String("PushString 'x'")) + "\n" +
       shapes[3].arg(QLatin1String("PushString 'x'")));
  Machine()->SolveAbsoluteAddressing();
  const TCodeList& code = Unit()->Code();
  std::vector<int> chained;
  for (int i = 0; i < code.Count(); ++i)
    if (code[i].Handler == hTextChain) chained.push_back(i);
  EXPECT_EQ(chained,
            (std::vector<int>{4, 6, 14, 16, 18, 20, 22, 24, 26, 31, 33, 38, 40, 42, 44, 46, 48}))
      << Disassemble(code).toStdString();
}

TEST_F(MachineHandlersTest, StatementsAStepGoesOnWithInALoopMatch) {
  // A loop whose first statement is a step of two operators (local 0 := 3 * i + 1) goes straight
  // on with the statement after it, which the loop runs as a short step of its own: an addition
  // to a variable pushed by reference ("s := s + x", "s := s + a[i]"), an element store
  // ("a[i] := s"), a case on constant labels; then "i := i + 1" and the loop's test. s (local 1)
  // and the array's elements (local 4) of several kinds, so that the statement gives way at once,
  // on the way (an overflow, a text stored over a number), or never.
  const char* const kinds[] = {
      "StoreVarInteger 1 5",
      "PushInteger 2147483647\nPushInteger 1\nOperDiv\nStoreVar 1",  // Integer
      "StoreVarInteger 1 9223372036854775790",
      "StoreVarDouble 1 0.5",
      "StoreVarString 1 '1' vInteger3=1",
      "PushConst 0\nStoreVar 1",  // True
      "StoreVarInteger 3 7\nPushVarByRef 3\nStoreVar 1",
  };
  const char* const elements[] = {"PushInteger 2", "PushDouble 1.5", "PushString 'y'"};
  const char* const statements[] = {
      "PushVarByRef 1\nPushVar 0\nOperAdd\nStoreVar 1",
      "PushVarByRef 1\nPushVar 5\nPushIdxVar 4 1\nOperAdd\nStoreVar 1",
      "PushVar 1\nPushVar 5\nStoreIdxVar 4 1",
      "PushVar 0\nStoreVar 6\nPushInteger 4\nVarTest 6 1 @b1\nPushInteger 7\nVarTest 6 0 @n2\n"
      "b1: PushVar 1\nPushInteger 2\nOperMul\nStoreVar 1\nJump @end\n"
      "n2: PushInteger 10\nVarTest 6 0 @end\nPushInteger 3\nStoreVar 1\nend: ",
  };
  for (const char* kind : kinds) {
    for (const char* element : elements) {
      for (const char* statement : statements) {
        ExpectSameAsOneByOne(
            QString::fromLatin1(kind) + "\nPushInteger 3\nInitArray\nStoreVar 4\nDrop 1\n" +
                "StoreVarInteger 5 0\nfill: " + QString::fromLatin1(element) +
                "\nPushVar 5\nStoreIdxVar 4 1\nPushVar 5\nPushInteger 1\nOperAdd\nStoreVar 5\n"
                "PushVar 5\nPushInteger 4\nOperLess\nJumpIfTrue @fill\nStoreVarInteger 5 0\n"
                "loop: PushVar 5\nPushInteger 3\nOperMul\nPushInteger 1\nOperAdd\nStoreVar 0\n" +
                QString::fromLatin1(statement) +
                "\nPushVar 5\nPushInteger 1\nOperAdd\nStoreVar 5\nPushVar 5\nPushInteger 4\n"
                "OperLess\nJumpIfTrue @loop\nPushVar 1\nPushInteger 2\nPushIdxVar 4 1\nOperAdd\n"
                "PushVar 3\nOperAdd",
            7);
      }
    }
  }
}

TEST_F(MachineHandlersTest, AComparisonOfTextsInPlaceMatches) {
  // "if s < t", "if a[i] = s", "if s = 'abc'": every comparison of two values of these pushes,
  // texts (equal, one the start of the other, a code unit above 0x7F, empty), integers, a Double,
  // Null, through a reference, in a global, as elements of an array of texts and of one of
  // numbers (cells), outside the bounds and of something that is no array.
  const QString setup = QStringLiteral(
      "PushInteger 2\nInitArray\nStoreVar 0\nDrop 1\nPushString 'abc'\nPushInteger 0\n"
      "StoreIdxVar 0 1\nPushString 'ab'\nPushInteger 1\nStoreIdxVar 0 1\nPushString '\u00e9'\n"
      "PushInteger 2\nStoreIdxVar 0 1\nPushInteger 2\nInitArray\nStoreVar 1\nDrop 1\n"
      "PushInteger 7\nPushInteger 1\nStoreIdxVar 1 1\nStoreVarString 2 'abc'\nPushVarByRef 2\n"
      "StoreVar 3\nPushInteger 14\nPushInteger 2\nOperDiv\nStoreVar 4\nPushDouble 7.0\n"
      "StoreVar 5\nPushConst 2\nStoreVar 6\nStoreVarInteger 7 1\nPushString 'abd'\n"
      "StoreGlobalVar 0\n");
  const char* const values[] = {"PushVar 2",
                                "PushVar 3",
                                "PushVar 4",
                                "PushVar 5",
                                "PushVar 6",
                                "PushGlobalVar 0",
                                "PushString 'ab'",
                                "PushString ''",
                                "PushInteger 7",
                                "PushVar 7\nPushIdxVar 0 1",
                                "PushInteger 0\nPushIdxVar 0 1",
                                "PushVar 7\nPushInteger 1\nOperAdd\nPushIdxVar 0 1",
                                "PushInteger 3\nPushIdxVar 0 1",
                                "PushVar 7\nPushIdxVar 1 1",
                                "PushVar 7\nPushIdxVar 2 1"};
  const char* const comparisons[] = {"OperNE",    "OperGE",      "OperLE",
                                     "OperEqual", "OperGreater", "OperLess"};
  for (const char* left : values) {
    for (const char* right : values) {
      for (const char* comparison : comparisons) {
        for (const char* jump : {"JumpIfFalse", "JumpIfTrue"}) {
          ExpectSameAsOneByOne(setup + left + '\n' + right + '\n' + comparison + '\n' + jump +
                                   " @no\nPushInteger 1\nRet\nno: PushInteger 0",
                               8);
        }
      }
    }
  }
}

TEST_F(MachineHandlersTest, AComparisonOfTextsInPlaceInALoopMatches) {
  // A sort's scan, "while a[i] < pivot": the elements below a pivot counted over 200 rounds, more
  // than an expression step gives way before it leaves its instructions to the comparison, and
  // the pivot changed on the way to a number, which the elements' texts are read as, or to a
  // text that is none, which the general comparison raises on.
  const char* const pivots[] = {"PushString '4'", "PushInteger 4", "PushString 'x'",
                                "PushDouble 4.5"};
  for (const char* before : pivots) {
    for (const char* after : pivots) {
      const QString program =
          QStringLiteral(
              "PushInteger 2\nInitArray\nStoreVar 0\nDrop 1\nPushString '1'\nPushInteger 0\n"
              "StoreIdxVar 0 1\nPushString '9'\nPushInteger 1\nStoreIdxVar 0 1\n"
              "PushString '5'\nPushInteger 2\nStoreIdxVar 0 1\n%1\nStoreVar 2\n"
              "StoreVarInteger 3 0\nStoreVarInteger 4 0\nloop: PushVar 4\nPushInteger 150\n"
              "OperEqual\nJumpIfFalse @same\n%2\nStoreVar 2\nsame: PushVar 4\nPushInteger 3\n"
              "OperMod\nStoreVar 5\nPushVar 5\nPushIdxVar 0 1\nPushVar 2\nOperLess\n"
              "JumpIfFalse @skip\nPushVar 3\nPushInteger 1\nOperAdd\nStoreVar 3\nskip: PushVar "
              "4\nPushInteger 1\nOperAdd\nStoreVar 4\nPushVar 4\nPushInteger 200\nOperLess\n"
              "JumpIfTrue @loop\nPushVar 3")
              .arg(QString::fromLatin1(before), QString::fromLatin1(after));
      ExpectSameAsOneByOne(program, 6);
    }
  }
}

TEST_F(MachineHandlersTest, AComparisonOfAnElementWithAVariableOrAnElementMatches) {
  // "a[i] < v", "v < a[i]" and "a[i] < a[j]" inside an expression step, which reads both values as
  // moves read them: the element and the value compared with it (a local, a global, a local that
  // holds a reference) of every kind pair, so that the array keeps cells or whole Variants, and
  // the comparison takes two texts, two numbers of one kind or of two, a NaN, or gives way
  // (Booleans, Null, Empty, nil, an array, a text beside a number, which the general comparison
  // converts or raises on); and an index outside the bounds.
  const char* const kinds[] = {"PushInteger 7",
                               "PushInteger 14\nPushInteger 2\nOperDiv",  // Integer 7
                               "PushInteger -9223372036854775807",
                               "PushDouble 7.0",
                               "PushDouble nan",
                               "PushString 'k7'",
                               "PushString 'k70'",
                               "PushString '7'",
                               "PushConst 0",
                               "PushConst 2",
                               "PushConst 3",
                               "PushConst 4",
                               "PushInteger 1\nInitArray"};
  const char* const comparisons[] = {"OperLess", "OperGE", "OperEqual", "OperNE"};
  // %O the comparison; local 3 holds 0 and local 4 holds 1 (or 5, outside the bounds).
  const char* const programs[] = {
      "PushVar 3\nPushIdxVar 0 1\nPushVar 2\n%O\nJumpIfFalse @no\nPushInteger 1\nRet\n"
      "no: PushInteger 0",
      "PushVar 2\nPushVar 3\nPushIdxVar 0 1\n%O\nJumpIfTrue @no\nPushInteger 1\nRet\n"
      "no: PushInteger 0",
      "PushVar 3\nPushIdxVar 0 1\nPushVar 4\nPushIdxVar 0 1\n%O\nJumpIfFalse @no\n"
      "PushInteger 1\nRet\nno: PushInteger 0",
      "PushVar 3\nPushIdxVar 0 1\nPushGlobalVar 0\n%O\nStoreVar 6\nPushVar 6",
      "PushVar 5\nPushVar 3\nPushIdxVar 0 1\n%O\nPushVar 3\nPushIdxVar 0 1\nPushVar "
      "5\n%O\nOperAnd\n"
      "StoreVar 6\nPushVar 6",
  };
  for (const char* first : kinds) {
    for (const char* second : kinds) {
      // Element 0 of the first kind, element 1 and the variables of the second.
      const QString setup =
          QStringLiteral(
              "PushInteger 1\nInitArray\nStoreVar 0\nDrop 1\n%1\nPushInteger 0\n"
              "StoreIdxVar 0 1\n%2\nPushInteger 1\nStoreIdxVar 0 1\n%2\nStoreVar 2\n"
              "%2\nStoreGlobalVar 0\n%2\nStoreVar 7\nPushVarByRef 7\nStoreVar 5\n"
              "StoreVarInteger 3 0\n")
              .arg(QString::fromLatin1(first), QString::fromLatin1(second));
      for (const char* index : {"StoreVarInteger 4 1\n", "StoreVarInteger 4 5\n"}) {
        for (const char* program : programs) {
          for (const char* comparison : comparisons) {
            QString body = QString::fromLatin1(program);
            body.replace(QLatin1String("%O"), QString::fromLatin1(comparison));
            ExpectSameAsOneByOne(setup + index + body, 8);
          }
        }
      }
    }
  }
}

TEST_F(MachineHandlersTest, AnInsertionSortWhoseLoopTestsAFlagMatches) {
  // "while moving do if j < 0 then moving := False else if a[j] > key then begin a[j + 1] :=
  // a[j]; j := j - 1 end else moving := False": the statements go on one from another, the loop's
  // test of its flag among them. The array of texts, of numbers or of both (which the general
  // comparison raises on), the flag of several kinds (a Double or Null, which only the general
  // test takes); 40 rounds, each after the first and the last element changed places, enough for
  // a step that gave way before to be tried again.
  const char* const fills[][6] = {
      {"PushString 'k5'", "PushString 'k3'", "PushString 'k9'", "PushString 'k1'",
       "PushString 'k30'", "PushString 'k'"},
      {"PushInteger 5", "PushDouble 3.5", "PushInteger 9", "PushInteger -1", "PushInteger 30",
       "PushInteger 14\nPushInteger 2\nOperDiv"},
      {"PushString 'k5'", "PushString 'k3'", "PushString 'k9'", "PushInteger 1", "PushString 'k30'",
       "PushString 'k'"},
  };
  const char* const flags[][2] = {{"PushConst 0", "PushConst 1"},
                                  {"PushInteger 1", "PushInteger 0"},
                                  {"PushInteger 1", "PushDouble 0.0"},
                                  {"PushDouble 1.0", "PushConst 1"},
                                  {"PushConst 0", "PushConst 2"}};
  for (const auto& fill : fills) {
    QString filled = QStringLiteral("PushInteger 5\nInitArray\nStoreVar 0\nDrop 1\n");
    for (int k = 0; k < 6; ++k)
      filled += QStringLiteral("%1\nPushInteger %2\nStoreIdxVar 0 1\n")
                    .arg(QString::fromLatin1(fill[k]))
                    .arg(k);
    for (const auto& flag : flags) {
      const QString program =
          QStringLiteral(
              "StoreVarInteger 5 0\nround: StoreVarInteger 1 1\n"
              "outer: PushVar 1\nPushInteger 6\nOperLess\nJumpIfFalse @next\n"
              "PushVar 1\nPushIdxVar 0 1\nStoreVar 2\nPushVar 1\nPushInteger 1\nOperSub\n"
              "StoreVar 3\n%1\nStoreVar 4\n"
              "while: PushVar 4\nJumpIfFalse @placed\n"
              "PushVar 3\nPushInteger 0\nOperLess\nJumpIfFalse @compare\n%2\nStoreVar 4\n"
              "Jump @while\n"
              "compare: PushVar 3\nPushIdxVar 0 1\nPushVar 2\nOperGreater\nJumpIfFalse @stop\n"
              "PushVar 3\nPushIdxVar 0 1\nPushVar 3\nPushInteger 1\nOperAdd\nStoreIdxVar 0 1\n"
              "PushVar 3\nPushInteger 1\nOperSub\nStoreVar 3\nJump @while\n"
              "stop: %2\nStoreVar 4\nJump @while\n"
              "placed: PushVar 2\nPushVar 3\nPushInteger 1\nOperAdd\nStoreIdxVar 0 1\n"
              "PushVar 1\nPushInteger 1\nOperAdd\nStoreVar 1\nJump @outer\n"
              "next: PushInteger 5\nPushIdxVar 0 1\nStoreVar 6\nPushInteger 0\nPushIdxVar 0 1\n"
              "PushInteger 5\nStoreIdxVar 0 1\nPushVar 6\nPushInteger 0\nStoreIdxVar 0 1\n"
              "PushVar 5\nPushInteger 1\nOperAdd\nStoreVar 5\nPushVar 5\nPushInteger 40\n"
              "OperLess\nJumpIfTrue @round\nPushVar 0\nPushVar 4\nArrayOf 2")
              .arg(QString::fromLatin1(flag[0]), QString::fromLatin1(flag[1]));
      ExpectSameAsOneByOne(filled + program, 7);
    }
  }
}

TEST_F(MachineHandlersTest, StepsThatFollowOneAnotherStopWhereATryBlocksPartEnds) {
  // A statement goes straight on with the statement after it (past the jumps between), but a part
  // of a try block runs until its bound, where the block takes over: each bound here begins a
  // statement of its own, reached by falling through, by a jump, or by a loop's test. Local 0
  // counts the parts that ran, in a way that tells them apart.
  const QString bump = QStringLiteral(
      "PushVar 0\nPushInteger 10\nOperMul\nPushInteger %1\n"
      "OperAdd\nStoreVar 0\n");
  const auto part = [&](int digit) { return bump.arg(digit); };
  const QString programs[] = {
      "TryFinally @fin @after\n" + part(1) + "fin: " + part(2) + "after: " + part(3) + "PushVar 0",
      "TryFinally @fin @after\n" + part(1) + "Jump @fin\nPushInteger 9\nfin: " + part(2) +
          "Jump @after\nafter: " + part(3) + "PushVar 0",
      "TryExcept @h @after\n" + part(1) + "Jump @after\nh: " + part(2) + "after: " + part(3) +
          "PushVar 0",
      // An error in the protected part: the except part runs to its bound.
      "TryExcept @h @after\n" + part(1) +
          "PushInteger 1\nPushInteger 0\nOperMod\nPushInteger 1\nOperAdd\nStoreVar 1\nh: " +
          part(2) + "after: " + part(3) + "PushVar 0",
      // A loop inside the protected part whose test leaves it at the bound.
      "StoreVarInteger 1 0\nTryExcept @h @after\nloop: PushVar 1\nPushInteger 1\nOperAdd\n"
      "StoreVar 1\n" +
          part(1) +
          "PushVar 1\nPushInteger 3\nOperLess\nPushVar 1\nPushInteger 0\nOperGreater\n"
          "OperAnd\nJumpIfTrue @loop\nJump @after\nh: " +
          part(2) + "after: " + part(3) + "PushVar 0",
  };
  for (const QString& program : programs)
    ExpectSameAsOneByOne("StoreVarInteger 0 0\n" + program, 2);
}

TEST_F(MachineHandlersTest, ALoopsTestRunAfterItsStepOrJumpBackMatches) {
  // The step of a for loop (a store falling through to the test) and the jump back of a while
  // loop go straight on with the loop's test; a test that the shortcut cannot take (text) runs
  // on its own, with its own error.
  const char* const tails[] = {
      "PushInteger 5",
      "PushDouble 4.5",
      "PushVar 2",
  };
  const char* const seeds[] = {
      "StoreVarInteger 2 3",
      "StoreVarString 2 'x' vInteger3=1",
      "StoreVarDouble 2 2.5",
  };
  for (const char* seed : seeds) {
    for (const char* bound : tails) {
      const QString test = QStringLiteral("test: PushVar 0\n%1\nOperLess\nJumpIfFalse @done\n")
                               .arg(QString::fromLatin1(bound));
      const QString setup =
          QString::fromLatin1(seed) + "\nStoreVarInteger 0 0\nStoreVarInteger 1 0\n";
      // A for loop: the step falls through to the test.
      ExpectSameAsOneByOne(
          setup + "Jump @test\nstep: PushVar 0\nPushInteger 1\nOperAdd\nStoreVar 0\n" + test +
          "PushVar 1\nPushVar 0\nOperAdd\nStoreVar 1\nJump @step\n" + "done: PushVar 1");
      // A while loop: the body jumps back to the test.
      ExpectSameAsOneByOne(setup + test +
                           "PushVar 1\nPushVar 0\nOperAdd\nStoreVar 1\nPushVar 0\nPushInteger "
                           "1\nOperAdd\nStoreVar 0\nJump @test\ndone: PushVar 1");
    }
  }
}

TEST_F(MachineHandlersTest, ForLoopStepsMatchTheInstructionsOneByOne) {
  // A for loop as the generators emit it: the step (push k; push v; add; jump back) and the
  // test after the store of v, run as one step. Local 0 is the counter, 1 the limit, 2 the sum
  // of the counter's values, 3 counts rounds so that every loop ends, 4 is what a reference in
  // local 0 points at.
  struct TSeed {
    const char* Setup;
    const char* Store;  // how the loop stores its counter
  };
  const TSeed counters[] = {
      {"StoreVarInteger 0 1", "StoreVar 0"},
      {"PushInteger 2147483647\nPushInteger 1\nOperDiv\nStoreVar 0", "StoreVar 0"},  // Integer
      {"StoreVarInteger 0 9223372036854775805", "StoreVar 0"},  // overflows on the way
      {"StoreVarInteger 0 -9223372036854775807", "StoreVar 0"},
      {"StoreVarDouble 0 0.25", "StoreVar 0"},
      {"StoreVarString 0 '1' vInteger3=1", "StoreVar 0"},
      {"", "StoreVar 0"},                                                    // Null
      {"StoreVarInteger 4 2\nPushVarByRef 4\nStoreVar 0", "StoreVarRef 0"},  // a var argument
      {"StoreVarInteger 4 2\nPushVarByRef 4\nStoreVar 0", "StoreVar 0"},  // replaced by the store
  };
  const char* const limits[] = {
      "StoreVarInteger 1 4",
      "StoreVarInteger 1 9223372036854775807",
      "StoreVarInteger 1 -3",
      "PushInteger 14\nPushInteger 2\nOperDiv\nStoreVar 1",  // Integer 7
      "StoreVarDouble 1 3.5",
      "StoreVarString 1 'x' vInteger3=1",
      "StoreVarInteger 4 3\nPushVarByRef 4\nStoreVar 1",  // through a reference
  };
  const char* const steps[] = {"PushInteger 1", "PushInteger -1", "PushInteger 0", "PushDouble 0.5",
                               "PushInteger uint=18446744073709551615"};
  // The limit as the test pushes it: the variable, the counter itself, a constant, a result slot.
  const char* const limitPushes[] = {"PushVar 1", "PushVar 0", "PushInteger 3", "PushOutput 1"};
  const char* const tests[] = {"OperLE\nJumpIfFalse", "OperGE\nJumpIfFalse", "OperLess\nJumpIfTrue",
                               "OperNE\nJumpIfFalse"};
  const char* const results[] = {"PushVar 2", "PushVar 0"};
  for (const TSeed& counter : counters) {
    for (const char* limit : limits) {
      for (const char* step : steps) {
        for (const char* limitPush : limitPushes) {
          for (const char* test : tests) {
            for (const char* result : results) {
              const QString store = QString::fromLatin1(counter.Store);
              ExpectSameAsOneByOne(
                  QString::fromLatin1(counter.Setup) + '\n' + limit +
                      "\nStoreVarInteger 2 0\nStoreVarInteger 3 0\nPushVar 0\nloop: " + store +
                      "\nPushVar 0\n" + limitPush + '\n' + test +
                      " @done\nPushVar 2\nPushVar 0\nOperAdd\nStoreVar 2\nPushVar 3\nPushInteger "
                      "1\nOperAdd\nStoreVar 3\nPushVar 3\nPushInteger 6\nOperGreater\nJumpIfTrue "
                      "@done\n" +
                      step + "\nPushVar 0\nOperAdd\nJump @loop\ndone: " + result,
                  5);
            }
          }
        }
      }
    }
  }
  // A global counter, and a loop inside a protected block, whose loop may stop at its test.
  const char* const programs[] = {
      "StoreVarInteger 1 5\nStoreVarInteger 2 0\nPushInteger 1\nloop: StoreGlobalVar 0\n"
      "PushGlobalVar 0\nPushVar 1\nOperLE\nJumpIfFalse @done\nPushVar 2\nPushGlobalVar "
      "0\nOperAdd\nStoreVar 2\nPushInteger 1\nPushGlobalVar 0\nOperAdd\nJump @loop\ndone: "
      "PushVar 2",
      "StoreVarInteger 1 5\nStoreVarInteger 2 0\nTryExcept @h @after\nPushInteger 1\nloop: "
      "StoreVar 0\nPushVar 0\nPushVar 1\nOperLE\nJumpIfFalse @after\nPushVar 2\nPushVar "
      "0\nOperAdd\nStoreVar 2\nPushInteger 1\nPushVar 0\nOperAdd\nJump @loop\nh: PushInteger "
      "99\nStoreVar 2\nafter: PushVar 2",
  };
  for (const char* program : programs) ExpectSameAsOneByOne(QString::fromLatin1(program), 5);
  // A counter or a limit in the slot at the stack top (slot 5 with five locals), which the
  // pushes of the step, of its test and of the body overwrite.
  const char* const places[] = {"0", "1", "5"};
  for (const char* counter : places) {
    for (const char* limit : places) {
      ExpectSameAsOneByOne(
          QStringLiteral(
              "StoreVarInteger %2 4\nStoreVarInteger 2 0\nStoreVarInteger 3 0\nPushInteger 1\n"
              "loop: StoreVar %1\nPushVar %1\nPushVar %2\nOperLE\nJumpIfFalse @done\nPushVar "
              "2\nPushVar %1\nOperAdd\nStoreVar 2\nPushVar 3\nPushInteger 1\nOperAdd\nStoreVar "
              "3\nPushVar 3\nPushInteger 6\nOperGreater\nJumpIfTrue @done\nPushInteger 1\nPushVar "
              "%1\nOperAdd\nJump @loop\ndone: PushVar 2")
              .arg(QString::fromLatin1(counter), QString::fromLatin1(limit)),
          5);
    }
  }
}

TEST_F(MachineHandlersTest, ALoopBodyOfOneStepGoesOnWithTheForStep) {
  // A body that is one step (two or three operands) followed by the step of its for loop: the
  // for step runs in the body's dispatch. Local 0 is the counter, 1 the limit, 2 the sum.
  const char* const seeds[] = {
      "StoreVarInteger 0 1",
      "PushInteger 2147483647\nPushInteger 1\nOperDiv\nStoreVar 0",  // Integer
      "StoreVarInteger 0 9223372036854775805",                       // overflows on the way
      "StoreVarDouble 0 0.5",
      "StoreVarString 0 '1' vInteger3=1",
  };
  const char* const bodies[] = {
      "PushVar 2\nPushVar 0\nPushInteger 7\nOperMod\nOperAdd\nStoreVar 2",
      "PushVar 2\nPushVar 0\nPushDouble 0.5\nOperMul\nOperAdd\nStoreVar 2",
      "PushVar 2\nPushVar 0\nOperAdd\nStoreVar 2",
      "PushVar 2\nPushVar 0\nOperLess\nStoreVar 2",
  };
  for (const char* seed : seeds) {
    for (const char* body : bodies) {
      const QString loop = QStringLiteral(
                               "%1\nStoreVarInteger 1 9223372036854775807\nStoreVarInteger 2 "
                               "0\nPushVar 0\nJump @test\nbody: %2\nPushInteger 1\nPushVar "
                               "0\nOperAdd\nJump @test\ntest: StoreVar 0\nPushVar 0\nPushInteger "
                               "4\nOperLE\nJumpIfTrue @body\nPushVar 2")
                               .arg(QString::fromLatin1(seed), QString::fromLatin1(body));
      ExpectSameAsOneByOne(loop);
      // Inside a protected block whose part ends at the for step: the body stops there.
      const QString guarded =
          QStringLiteral(
              "%1\nStoreVarInteger 1 3\nStoreVarInteger 2 0\nTryExcept @h @after\n%2\nh: "
              "PushInteger 1\nPushVar 0\nOperAdd\nJump @st\nst: StoreVar 0\nPushVar 0\nPushVar "
              "1\nOperLE\nJumpIfTrue @h\nafter: PushVar 2")
              .arg(QString::fromLatin1(seed), QString::fromLatin1(body));
      ExpectSameAsOneByOne(guarded);
    }
  }
}

TEST_F(MachineHandlersTest, AppendsInPlaceMatchTheInstructionsOneByOne) {
  const char* const programs[] = {
      "StoreVarString 0 'ab' vInteger3=2\nPushVarByRef 0\nPushString 'cd'\nOperAdd\nStoreVar "
      "0\nPushVar 0",
      "StoreVarString 0 'ab' vInteger3=2\nPushVarByRef 0\nPushVar 0\nOperAdd\nStoreVar 0\nPushVar "
      "0",
      "StoreVarInteger 0 5\nPushVarByRef 0\nPushInteger 2\nOperAdd\nStoreVar 0\nPushVar 0",
      "StoreVarDouble 0 0.5\nPushVarByRef 0\nPushInteger 2\nOperAdd\nStoreVar 0\nPushVar 0",
      "PushVarByRef 0\nPushString 'x'\nOperAdd\nStoreVar 0\nPushVar 0",  // Null + text
      "StoreVarInteger 0 5\nPushVarByRef 0\nPushString 'x'\nOperAdd\nStoreVar 0\nPushVar 0",
      // The variable is a reference (a var argument): the ref store keeps the link.
      "StoreVarString 0 'ab' vInteger3=2\nPushVarByRef 0\nStoreVar 1\nPushVarByRef 1\nPushString "
      "'!'\nOperAdd\nStoreVarRef 1\nPushVar 0",
      // ... and a plain store replaces it.
      "StoreVarString 0 'ab' vInteger3=2\nPushVarByRef 0\nStoreVar 1\nPushVarByRef 1\nPushString "
      "'!'\nOperAdd\nStoreVar 1\nPushVar 0",
      "PushString 'g'\nStoreGlobalVar 0\nPushGlobalVarByRef 0\nPushString "
      "'h'\nOperAdd\nStoreGlobalVar 0\nPushGlobalVar 0",
  };
  for (const char* program : programs) ExpectSameAsOneByOne(QString::fromLatin1(program));
}

TEST_F(MachineHandlersTest, NumbersAddedInPlaceMatchTheInstructionsOneByOne) {
  // "v := v + b" on numbers reads and writes v in place; other kinds, an overflow, a reference
  // that a plain store replaces and values b that the shortcut does not take run as before.
  const char* const values[] = {
      "StoreVarInteger 0 5",
      "PushInteger 2147483647\nPushInteger 1\nOperDiv\nStoreVar 0",  // Integer
      "StoreVarInteger 0 9223372036854775807",
      "StoreVarDouble 0 0.5",
      "StoreVarString 0 'ab' vInteger3=2",
      "",  // Null
  };
  const char* const added[] = {
      "PushInteger 2", "PushInteger -1", "PushDouble 0.25", "PushInteger uint=18446744073709551615",
      "PushVar 2",     "PushVar 0",      "PushGlobalVar 0", "PushOutput 0"};
  struct TVariable {
    const char* Setup;
    const char* Push;
    const char* Store;
    const char* Result;
  };
  const TVariable variables[] = {
      {"", "PushVarByRef 0", "StoreVar 0", "PushVar 0"},
      {"PushVarByRef 0\nStoreVar 1\n", "PushVarByRef 1", "StoreVarRef 1", "PushVar 0"},
      {"PushVarByRef 0\nStoreVar 1\n", "PushVarByRef 1", "StoreVar 1", "PushVar 1"},
      {"PushVar 0\nStoreGlobalVar 0\n", "PushGlobalVarByRef 0", "StoreGlobalVar 0",
       "PushGlobalVar 0"},
  };
  for (const char* value : values) {
    for (const char* b : added) {
      for (const TVariable& v : variables) {
        ExpectSameAsOneByOne(QString::fromLatin1(value) + "\nStoreVarInteger 2 3\n" + v.Setup +
                             v.Push + '\n' + b + "\nOperAdd\n" + v.Store + '\n' + v.Result);
      }
    }
  }
}

TEST_F(MachineHandlersTest, AWhileLoopsLastAdditionGoesStraightIntoItsTestAndMatches) {
  // "while v <= w do begin ...; v := v + b end": the sum goes into the loop's test, which the
  // jump after the addition reaches, when the test compares v. Kinds of v and b as above, limits
  // w the shortcut takes or leaves to the test's own instructions; local 3 counts the rounds
  // so that every loop ends.
  const char* const values[] = {
      "StoreVarInteger 0 5",
      "PushInteger 2147483647\nPushInteger 1\nOperDiv\nStoreVar 0",  // Integer
      "StoreVarInteger 0 9223372036854775806",
      "StoreVarDouble 0 0.5",
      "StoreVarString 0 'ab' vInteger3=2",
      "",  // Null
  };
  const char* const added[] = {"PushInteger 2", "PushInteger -1",  "PushDouble 0.25", "PushVar 2",
                               "PushVar 0",     "PushGlobalVar 0", "PushOutput 0"};
  // Limits also the variable itself, read after the sum, and the round counter (an Int64).
  const char* const limits[] = {"PushInteger 9", "PushDouble 7.5", "PushString 'x'",
                                "PushVar 2",     "PushVar 0",      "PushVar 3"};
  struct TVariable {
    const char* Setup;
    const char* Push;
    const char* Store;
    const char* Read;
  };
  const TVariable variables[] = {
      {"", "PushVarByRef 0", "StoreVar 0", "PushVar 0"},
      {"PushVarByRef 0\nStoreVar 1\n", "PushVarByRef 1", "StoreVarRef 1", "PushVar 1"},
      {"PushVarByRef 0\nStoreVar 1\n", "PushVarByRef 1", "StoreVar 1", "PushVar 1"},
      {"PushVar 0\nStoreGlobalVar 0\n", "PushGlobalVarByRef 0", "StoreGlobalVar 0",
       "PushGlobalVar 0"},
  };
  for (const char* value : values) {
    for (const char* b : added) {
      for (const TVariable& v : variables) {
        for (const char* w : limits) {
          for (const char* compare :
               {"OperLE", "OperNE", "OperLess", "OperGE", "OperGreater", "OperEqual"}) {
            const QString program =
                QString::fromLatin1(value) + "\nStoreVarInteger 2 3\nStoreVarInteger 3 0\n" +
                v.Setup + "test: " + v.Read + '\n' + w + '\n' + compare +
                "\nJumpIfFalse @done\nPushVar 3\nPushInteger 1\nOperAdd\nStoreVar 3\nPushVar "
                "3\nPushInteger 5\nOperGreater\nJumpIfTrue @done\n" +
                v.Push + '\n' + b + "\nOperAdd\n" + v.Store + "\nJump @test\ndone: " + v.Read +
                "\nPushVar 3\nArrayOf 2";
            ExpectSameAsOneByOne(program, 4);
          }
        }
      }
    }
  }
  // The sum goes into the test only where the test reads the variable the addition writes; the
  // form for Int64s where b and the limit are variables or Int64 constants.
  struct TShape {
    const char* Read;
    const char* Added;
    const char* Limit;
    TMachineDispatch Dispatch;
  };
  const TShape shapes[] = {
      {"PushVar 0", "PushInteger 1", "PushInteger 9", dAppendInPlaceTestInt64},
      {"PushVar 0", "PushVar 1", "PushGlobalVar 0", dAppendInPlaceTestInt64},
      {"PushVar 0", "PushDouble 1", "PushInteger 9", dAppendInPlaceTest},
      {"PushVar 0", "PushInteger 1", "PushDouble 9", dAppendInPlaceTest},
      {"PushVar 0", "PushOutput 0", "PushInteger 9", dAppendInPlaceTest},
      {"PushVar 0", "PushInteger 1", "PushOutput 0", dAppendInPlaceTest},
      {"PushVar 1", "PushInteger 1", "PushInteger 9",
       static_cast<TMachineDispatch>(hAppendInPlace)},
  };
  for (const TShape& shape : shapes) {
    Load(QStringLiteral("GlobalPrepare 1\nPrepare '___MAIN___' 2\nt: %1\n%3\nOperLE\n"
                        "JumpIfFalse @e\nPushVarByRef 0\n%2\nOperAdd\nStoreVar 0\nJump @t\n"
                        "e: Ret")
             .arg(QString::fromLatin1(shape.Read), QString::fromLatin1(shape.Added),
                  QString::fromLatin1(shape.Limit)));
    Machine()->SolveAbsoluteAddressing();
    EXPECT_EQ(Unit()->Code()[6].Dispatch, shape.Dispatch)
        << shape.Read << ' ' << shape.Added << ' ' << shape.Limit;
  }
}

TEST_F(MachineHandlersTest, AStepOnALocalAndAnInt64ConstantMatches) {
  // "n - 1", "if n < 2 then": the local of each kind the step takes (Integer, Int64 up to the
  // ends that overflow) or leaves to the general path (Double, text, Boolean, Null, Empty, a
  // reference), constants that overflow or are no Int64, every operator of the forms, and each
  // shape: the result pushed, stored (also through a reference) or branched on. Local 3 is the
  // target of the references.
  const char* const locals[] = {
      "StoreVarInteger 0 5",
      "PushInteger 2147483647\nPushInteger 1\nOperDiv\nStoreVar 0",  // Integer
      "PushInteger -2147483647\nPushInteger 1\nOperDiv\nStoreVar 0",
      "StoreVarInteger 0 9223372036854775807",
      "StoreVarInteger 0 -9223372036854775807",
      "StoreVarDouble 0 2.5",
      "StoreVarString 0 '12' vInteger3=2",
      "PushConst 0\nStoreVar 0",  // True
      "PushConst 2\nStoreVar 0",  // Null
      "PushConst 3\nStoreVar 0",  // Empty
      "",                         // as the frame leaves it
      "StoreVarInteger 3 7\nPushVarByRef 3\nStoreVar 0",
  };
  const char* const constants[] = {
      "1", "-1", "0", "2", "9223372036854775807", "-9223372036854775807", "uint=1"};
  const char* const operators[] = {"OperAdd", "OperSub",   "OperMul",     "OperNE",  "OperGE",
                                   "OperLE",  "OperEqual", "OperGreater", "OperLess"};
  const char* const shapes[] = {
      "%1\nPushVar 1",
      "%1\nStoreVar 1\nPushVar 1",
      "%1\nStoreGlobalVar 0\nPushGlobalVar 0",
      "PushVarByRef 3\nStoreVar 1\n%1\nStoreVarRef 1\nPushVar 3",
      "%1\nJumpIfFalse @no\nPushInteger 1\nRet\nno: PushInteger 0",
      "%1\nJumpIfTrue @yes\nPushInteger 0\nRet\nyes: PushInteger 1",
  };
  for (const char* local : locals) {
    for (const char* constant : constants) {
      for (const char* op : operators) {
        const QString step = QStringLiteral("PushVar 0\nPushInteger %1\n%2")
                                 .arg(QString::fromLatin1(constant), QString::fromLatin1(op));
        for (const char* shape : shapes)
          ExpectSameAsOneByOne(
              QString::fromLatin1(local) + '\n' + QString::fromLatin1(shape).arg(step), 4);
      }
    }
  }
  // The local at or above the stack top, which the pushes overwrite or leave; frames that leave
  // room for one push of the two, or none; an argument of a routine called with values of
  // several kinds, as a recursion reads it.
  for (const char* op : {"OperSub", "OperLess"}) {
    const QString o = QString::fromLatin1(op);
    ExpectSameAsOneByOne("StoreVarInteger 2 4\nPushVar 3\nPushInteger 1\n" + o, 3);
    ExpectSameAsOneByOne("StoreVarInteger 2 4\nPushVar 2\nPushInteger 1\n" + o, 2);
    for (int frame : {2997, 2998, 2999})
      ExpectSameAsOneByOne("StoreVarInteger 0 4\nPushVar 0\nPushInteger 1\n" + o +
                               "\nJumpIfFalse @no\nPushInteger 1\nRet\nno: PushInteger 0",
                           frame);
  }
  const QString countdown = QStringLiteral(
      "\nRet\n"
      "c: Prepare 'c' 1\nPushVar -1\nPushInteger 1\nOperLess\nJumpIfFalse @more\n"
      "CopyVar -1 0\nJump @back\n"
      "more: PushVar -1\nPushInteger 1\nOperSub\nCall @c 1\nPushOutput 0\nPushInteger "
      "1\nOperAdd\nStoreVar 0\nback: PushVar 0\nRet");
  for (const char* argument : {"PushInteger 6", "PushDouble 3.5", "PushString '3'",
                               "PushString 'x'", "PushInteger -9223372036854775807"})
    ExpectSameAsOneByOne(QString::fromLatin1(argument) + "\nCall @c 1\nPushOutput 0" + countdown);
}

TEST_F(MachineHandlersTest, AResultReadBackAfterAScriptCallMatches) {
  // The push of the result slot right after a script call runs as part of the return; whatever
  // follows it (a step it would have begun, a second read, an error) must see the same stack.
  // f(x) = x * 2 (text for a text x); g ends without a result; r(n) = r(n - 1) + r(n - 2);
  // e(x) = x, by a jump to its epilogue out of a protected part; u(x) = x, but leaves a value
  // below its result, where the result slot is; big and neg ask for more locals than the stack
  // holds and for fewer than none.
  const QString routines = QStringLiteral(
      "\nRet\n"
      "f: Prepare 'f' 1\nPushVar -1\nPushVar -1\nOperAdd\nStoreVar 0\nPushVar 0\nRet\n"
      "g: Prepare 'g' 1\nRet\n"
      "r: Prepare 'r' 1\nPushVar -1\nPushInteger 2\nOperLess\nJumpIfFalse @deeper\n"
      "CopyVar -1 0\nJump @back\n"
      "deeper: PushVar -1\nPushInteger 1\nOperSub\nCall @r 1\nPushOutput 0\nPushVar -1\n"
      "PushInteger 2\nOperSub\nCall @r 1\nPushOutput 0\nOperAdd\nStoreVar 0\n"
      "back: PushVar 0\nRet\n"
      "e: Prepare 'e' 1\nTryExcept @h @done\nCopyVar -1 0\nJump @done\nh: StoreVarInteger 0 0\n"
      "done: PushVar 0\nRet\n"
      "u: Prepare 'u' 1\nPushInteger 5\nCopyVar -1 0\nPushVar 0\nRet\n"
      "big: Prepare 'big' 5000\nPushVar 0\nRet\nneg: Prepare 'neg' -1\nPushVar 0\nRet");
  const char* const arguments[] = {"PushInteger 21", "PushDouble 0.25", "PushString 'ab'",
                                   "PushInteger 4611686018427387904"};
  const char* const callers[] = {
      "%1\nCall @f 1\nPushOutput 0",
      "%1\nCall @f 1\nPushOutput 0\nPushInteger 1\nOperAdd",
      "%1\nCall @f 1\nPushOutput 0\nPushVar 0\nOperAdd\nStoreVar 1\nPushVar 1",
      "%1\nCall @f 1\nPushOutput 0\nPushOutput 0\nOperMul",  // read twice; text fails here
      "%1\nCall @f 1\nPushOutput 0\nStoreGlobalVar 0\nPushGlobalVar 0",
      // The read-back as the first push of a step, which reads the result where it lies.
      "%1\nCall @f 1\nPushOutput 0\nStoreVar 1\nPushVar 1",
      "PushInteger 3\n%1\nCall @f 1\nPushOutput 0\nOperSub",
      "PushInteger 3\n%1\nCall @f 1\nPushOutput 0\nOperAdd\nStoreVar 1\nPushVar 1",
      "PushInteger 3\n%1\nCall @f 1\nPushOutput 0\nOperLess\nJumpIfFalse @x\nPushInteger "
      "1\nx: PushInteger 2",
      "%1\nCall @f 1\nPushOutput 0\nPushInteger 2\nPushInteger 3\nOperMul\nOperAdd\nStoreVar "
      "1\nPushVar 1",
      "%1\nCall @f 1\nPushOutput 0\nPushInteger 2\nOperLess\nJumpIfFalse @y\nPushInteger "
      "1\ny: PushInteger 2",
      "%1\nCall @f 1\nDrop 1\nPushInteger 7",
      "%1\nCall @g 1\nPushOutput 0",
      "%1\nCall @f 1\nPushOutput 0\nCall @f 1\nPushOutput 0",
      "PushInteger 12\nCall @r 1\nPushOutput 0",
      "%1\nCall @e 1\nPushOutput 0",  // a jump to the epilogue that ends a protected part
      "%1\nCall @u 1\nPushOutput 0\nPushOutput 1\nOperAdd",
      "%1\nCall @f 2\nPushOutput 0",  // more arguments than the stack holds
      "PushInteger 1\n%1\nCall @f 3\nPushOutput 0",
      "%1\nCall @big 1\nPushOutput 0",
      "%1\nCall @neg 1\nPushOutput 0",
  };
  for (const char* argument : arguments) {
    for (const char* caller : callers) {
      const QString body = QString::fromLatin1(caller);
      ExpectSameAsOneByOne(body.contains(QLatin1String("%1"))
                               ? body.arg(QString::fromLatin1(argument)) + routines
                               : body + routines);
    }
  }
}

TEST_F(MachineHandlersTest, AScriptCallBoundToARoutineRunsItsOwnFormAndMatches) {
  // A call whose target binding found to be a prepare runs inline without looking at its target
  // again; any other target keeps the call's own handler, which reports it. Both must do what
  // the call does one by one: the result, a frame the stack cannot hold, an error inside the
  // callee. (The depth limit is the recursion tests' own.)
  const QString routines = QStringLiteral(
      "\nRet\n"
      "f: Prepare 'f' 1\nPushVar -1\nPushInteger 3\nOperMul\nStoreVar 0\nPushVar 0\nRet\n"
      "d: Prepare 'd' 1\nPushVar -1\nPushInteger 0\nOperDiv\nStoreVar 0\nPushVar 0\nRet\n"
      "big: Prepare 'big' 2999\nRet\n"
      "notroutine: PushInteger 1\nRet");
  struct TCase {
    const char* Caller;
    unsigned Dispatch;  // of the call (after the two prepares and the push)
  };
  const TCase cases[] = {
      {"PushInteger 14\nCall @f 1\nPushOutput 0", dCallScript},
      {"PushString 'ab'\nCall @f 1\nPushOutput 0", dCallScript},
      {"PushInteger 14\nCall @d 1\nPushOutput 0", dCallScript},
      {"PushInteger 14\nCall @big 0\nPushOutput 0", dCallScript},
      {"PushInteger 14\nCall @notroutine 0\nPushOutput 0", inCall},
  };
  for (const TCase& c : cases) {
    const QString body = QString::fromLatin1(c.Caller) + routines;
    ExpectSameAsOneByOne(body);
    Machine()->SolveAbsoluteAddressing();
    EXPECT_EQ(Unit()->Code()[3].Dispatch, c.Dispatch) << c.Caller;
  }
}

TEST_F(MachineHandlersTest, AResultTakenByAStoredOperatorMatches) {
  // "Result := F(n - 1) + F(n - 2)": the read-back of the second call's result, the operator on
  // the value below it and the store run as one step on two Int64s. Values of every kind on
  // either side (Integers, Int64s whose result overflows, no numbers), each operator of the
  // form, and each kind of store.
  const char* const values[] = {
      "PushInteger 5",
      "PushInteger -3",
      "PushInteger 9223372036854775807",
      "PushInteger -9223372036854775807",
      "PushInteger 2147483647\nPushInteger 1\nOperDiv",  // Integer
      "PushDouble 2.5",
      "PushString '12'",
      "PushConst 0",  // True
      "PushConst 2",  // Null
  };
  const char* const stores[] = {
      "%1\nStoreVar 1\nPushVar 1",
      "%1\nStoreGlobalVar 0\nPushGlobalVar 0",
      "PushVarByRef 2\nStoreVar 1\n%1\nStoreVarRef 1\nPushVar 2",
  };
  // f returns its argument; g as well, by its own epilogue rather than the push of its local.
  const QString routines = QStringLiteral(
      "\nRet\n"
      "f: Prepare 'f' 1\nCopyVar -1 0\nPushVar 0\nRet\n"
      "g: Prepare 'g' 1\nCopyVar -1 0\nRet");
  for (const char* op : {"OperAdd", "OperSub", "OperMul"}) {
    for (const char* routine : {"f", "g"}) {
      for (const char* below : values) {
        for (const char* result : values) {
          const QString step = QStringLiteral("%1\n%2\nCall @%3 1\nPushOutput 0\n%4")
                                   .arg(QString::fromLatin1(below), QString::fromLatin1(result),
                                        QString::fromLatin1(routine), QString::fromLatin1(op));
          for (const char* store : stores)
            ExpectSameAsOneByOne(QString::fromLatin1(store).arg(step) + routines);
        }
      }
    }
  }
  Load(
      QStringLiteral("Prepare '___MAIN___' 2\nPushInteger 1\nPushInteger 2\nCall @f 1\n"
                     "PushOutput 0\nOperSub\nStoreVar 0\nRet\nf: Prepare 'f' 1\nPushVar 0\nRet"));
  Machine()->SolveAbsoluteAddressing();
  EXPECT_EQ(Unit()->Code()[4].Dispatch, dPushOpStore_ResultInt64_OperSub);
}

TEST_F(MachineHandlersTest, AVariableSummedWithACallsResultMatches) {
  // "v := v + F(x)" pushes v by reference before the call's arguments: the add writes the sum
  // into v in place and the store writes it again, or the general add takes the kinds it alone
  // handles (an overflow, texts, Booleans, Null). The result taken at once and the result in a
  // further operator reach the add in different steps. g changes the global before it returns,
  // which the add must see when v is that global.
  const char* const values[] = {
      "PushInteger 5",
      "PushInteger 9223372036854775807",
      "PushInteger 2147483647\nPushInteger 1\nOperDiv",  // Integer
      "PushDouble 2.5",
      "PushString '12'",
      "PushConst 0",  // True
      "PushConst 2",  // Null
  };
  struct TVariable {
    const char* Setup;
    const char* Push;
    const char* Store;
    const char* Result;
  };
  const TVariable variables[] = {
      {"StoreVar 0", "PushVarByRef 0", "StoreVar 0", "PushVar 0"},
      {"StoreVar 0\nPushVarByRef 0\nStoreVar 1", "PushVarByRef 1", "StoreVarRef 1", "PushVar 0"},
      // The store replaces the reference; the add has written the sum into the variable.
      {"StoreVar 0\nPushVarByRef 0\nStoreVar 1", "PushVarByRef 1", "StoreVar 1", "PushVar 0"},
      {"StoreGlobalVar 0", "PushGlobalVarByRef 0", "StoreGlobalVar 0", "PushGlobalVar 0"},
  };
  const char* const results[] = {"PushOutput 0", "PushOutput 0\nPushInteger 2\nOperMul"};
  const QString routines = QStringLiteral(
      "\nRet\n"
      "f: Prepare 'f' 1\nCopyVar -1 0\nPushVar 0\nRet\n"
      "g: Prepare 'g' 1\nPushInteger 100\nStoreGlobalVar 0\nCopyVar -1 0\nPushVar 0\nRet");
  for (const char* v : values) {
    for (const char* x : values) {
      for (const TVariable& variable : variables) {
        for (const char* routine : {"f", "g"}) {
          for (const char* result : results) {
            ExpectSameAsOneByOne(
                QStringLiteral("%1\n%2\n%3\n%4\nCall @%5 1\n%6\nOperAdd\n%7\n%8")
                    .arg(QString::fromLatin1(v), QString::fromLatin1(variable.Setup),
                         QString::fromLatin1(variable.Push), QString::fromLatin1(x),
                         QString::fromLatin1(routine), QString::fromLatin1(result),
                         QString::fromLatin1(variable.Store),
                         QString::fromLatin1(variable.Result)) +
                routines);
          }
        }
      }
    }
  }
}

TEST_F(MachineHandlersTest, AStepAfterAScriptCallThatTakesValuesPushedBeforeTheCallMatches) {
  // "s := s + F(i) * w[j]" pushes s before the call's arguments: the step that reads the result
  // back takes s from below the stack top, runs the operators after the call and stores. Values
  // of every kind below (a reference among them, which the add would write through), one value
  // or two taken, nothing pushed before (the operator then takes a local, as one by one), a
  // branch, an error the operators raise, and a result of any kind.
  const char* const values[] = {
      "PushInteger 5",
      "PushInteger 9223372036854775807",
      "PushInteger 2147483647\nPushInteger 1\nOperDiv",  // Integer
      "PushDouble 2.5",
      "PushString '12'",
      "PushConst 0",  // True
      "PushConst 2",  // Null
      "PushVarByRef 2",
  };
  const char* const shapes[] = {
      "%1\n%2\nCall @f 1\nPushOutput 0\nPushVar 2\nPushInteger 1\nOperAdd\nOperMul\nOperAdd\n"
      "StoreVar 1\nPushVar 1",
      "%1\n%1\n%2\nCall @f 1\nPushOutput 0\nPushVar 2\nOperMul\nPushInteger 3\nOperAdd\n"
      "OperSub\nOperAdd\nStoreGlobalVar 0\nPushGlobalVar 0",
      "%1\n%2\nCall @f 1\nPushOutput 0\nPushInteger 2\nOperMul\nPushVar 2\nOperAdd\nOperLess\n"
      "JumpIfFalse @x\nPushInteger 1\nx: PushInteger 2",
      "%1\n%2\nCall @f 1\nPushOutput 0\nPushVar 2\nOperMul\nPushInteger 0\nOperDiv\nOperAdd\n"
      "StoreVar 1\nPushVar 1",
      "%2\nCall @f 1\nPushOutput 0\nPushVar 2\nOperMul\nPushInteger 2\nOperMul\nOperAdd\n"
      "StoreVar 1\nPushVar 1",
  };
  const QString routines = QStringLiteral(
      "\nRet\n"
      "f: Prepare 'f' 1\nCopyVar -1 0\nPushVar 0\nRet");
  for (const char* shape : shapes) {
    for (const char* below : values) {
      for (const char* result : values) {
        ExpectSameAsOneByOne(QStringLiteral("PushInteger 7\nStoreVar 2\n") +
                             QString::fromLatin1(shape).arg(QString::fromLatin1(below),
                                                            QString::fromLatin1(result)) +
                             routines);
      }
    }
  }
  Load(
      QStringLiteral("Prepare '___MAIN___' 3\nPushInteger 1\nPushInteger 2\nCall @f 1\n"
                     "PushOutput 0\nPushVar 1\nPushInteger 3\nOperAdd\nOperMul\nOperAdd\n"
                     "StoreVar 0\nRet\n"
                     "f: Prepare 'f' 1\nCopyVar -1 0\nPushVar 0\nRet"));
  Machine()->SolveAbsoluteAddressing();
  EXPECT_EQ(Unit()->Code()[4].Dispatch, dExpressionAfterCall)
      << Disassemble(Unit()->Code()).toStdString();
  EXPECT_EQ(Unit()->Code()[4].Expression->Stacked, 1);
}

TEST_F(MachineHandlersTest, PushesBeforeAScriptCallMatch) {
  // The pushes before a script call (where they would take two dispatches or more) are one step
  // that writes them into the slots the callee reads and makes the call; values pushed below the
  // arguments belong to it too. Every kind of push (constants, locals, globals, the result slot,
  // references for var parameters) and each way it gives way (a slot past the filled stack, a
  // stack that cannot take them) must leave what the instructions leave one by one. f(a, b, c) = a
  // * b + c; v(x, var y, z) sets y := x + z; r(n, acc, k) recurses on n; d divides by its third
  // argument; big asks for more locals than the stack holds; w(var y, z) sets y := z.
  const QString routines = QStringLiteral(
      "\nRet\n"
      "f: Prepare 'f' 1\nPushVar -3\nPushVar -2\nOperMul\nPushVar -1\nOperAdd\nStoreVar 0\n"
      "PushVar 0\nRet\n"
      "v: Prepare 'v' 1\nPushVar -3\nPushVar -1\nOperAdd\nStoreVarRef -2\nPushVar 0\nRet\n"
      "r: Prepare 'r' 1\nPushVar -3\nPushInteger 1\nOperLess\nJumpIfFalse @deeper\n"
      "CopyVar -2 0\nJump @back\n"
      "deeper: PushVar -3\nPushInteger 1\nOperSub\nPushVar -2\nPushVar -1\nOperAdd\nPushVar -1\n"
      "Call @r 3\nPushOutput 0\nStoreVar 0\nback: PushVar 0\nRet\n"
      "d: Prepare 'd' 1\nPushVar -3\nPushVar -1\nOperDiv\nStoreVar 0\nPushVar 0\nRet\n"
      "big: Prepare 'big' 2990\nPushVar 0\nRet\n"
      "w: Prepare 'w' 1\nPushVar -1\nStoreVarRef -2\nPushVar 0\nRet");
  const char* const values[] = {"PushInteger 6", "PushDouble 2.5", "PushString 'ab'",
                                "PushInteger 9223372036854775807", "PushConst 2"};
  const char* const callers[] = {
      "PushInteger 2\nPushDouble 1.5\n%1\nCall @f 3\nPushOutput 0",
      "%1\nStoreVar 0\nPushVar 0\nPushGlobalVar 0\nPushInteger uint=18446744073709551615\n"
      "Call @f 3\nPushOutput 0",
      // A local that holds a reference is pushed as the value it refers to.
      "%1\nStoreVar 0\nPushVarByRef 0\nStoreVar 1\nPushVar 1\nPushVar 1\nPushInteger 1\nCall @f "
      "3\nPushOutput 0",
      // Var parameters: a local, a global, and a local that holds a reference already.
      "%1\nStoreVar 1\nPushInteger 4\nPushVarByRef 1\nPushInteger 5\nCall @v 3\nPushVar 1",
      "%1\nStoreGlobalVar 0\nPushInteger 4\nPushGlobalVarByRef 0\nPushInteger 5\nCall @v 3\n"
      "PushGlobalVar 0",
      "%1\nStoreVar 0\nPushVarByRef 0\nStoreVar 1\nPushInteger 4\nPushVarByRef 1\nPushInteger "
      "5\nCall @v 3\nPushVar 0",
      "%1\nStoreVar 1\nPushVarByRef 1\nPushInteger 5\nCall @w 2\nPushVar 1",
      // Texts and the engine's constants (True, Null, nil).
      "PushString 'x'\nPushConst 0\n%1\nCall @f 3\nPushOutput 0",
      "%1\nPushConst 2\nPushString ''\nCall @f 3\nPushOutput 0",
      "PushConst 4\nPushConst 1\n%1\nCall @v 3\nPushOutput 0",
      // A value below the arguments, taken after the call, as "s := s + F(i, s, 3)" does.
      "%1\nStoreVar 2\nPushVarByRef 2\nPushVar 2\nPushInteger 3\nPushInteger 4\nCall @f 3\n"
      "PushOutput 0\nOperAdd\nStoreVar 2\nPushVar 2",
      // The result of one call as an argument of the next, and a call as an argument's argument.
      "PushInteger 1\nPushInteger 2\n%1\nCall @f 3\nPushOutput 0\nPushInteger 3\nPushInteger "
      "4\nCall @f 3\nPushOutput 0",
      "PushInteger 1\nPushInteger 2\nPushInteger 3\nCall @f 3\nPushInteger 5\nPushOutput 0\n"
      "PushOutput 0\n%1\nCall @f 3\nPushOutput 0",
      "PushInteger 5\nPushInteger 0\n%1\nCall @r 3\nPushOutput 0",
      "PushInteger 1\n%1\nPushInteger 0\nCall @d 3\nPushOutput 0",
      "%1\nPushInteger 1\nPushInteger 0\nCall @big 3\nPushOutput 0",
      // A slot past the filled part of the stack: its own push fills it (a local, the result
      // slot far above the top).
      "PushInteger 1\nPushVar 2500\n%1\nCall @f 3\nPushOutput 0",
      "PushInteger 1\n%1\nPushOutput 2500\nCall @f 3\nPushOutput 0",
  };
  for (const char* value : values) {
    for (const char* caller : callers) {
      const QString body = QString::fromLatin1(caller).arg(QString::fromLatin1(value));
      ExpectSameAsOneByOne(body + routines);
    }
  }
  // Pushes the stack cannot take all: the push that passes its end reports it.
  for (int frame : {2995, 2996, 2997})
    ExpectSameAsOneByOne(
        "PushInteger 1\nPushInteger 2\nPushInteger 3\nCall @f 3\nPushOutput 0" + routines, frame);
  // The binding: pushes before a call to a routine that would take two dispatches or more are
  // the step, from the first of them, and so are two operand pushes, unless the first pushes the
  // result slot (the call before pushes it as it ends); a push alone stays on its own; a call that
  // leads to no routine keeps its pushes.
  struct TCase {
    const char* Caller;
    unsigned Dispatch;  // of the instruction after the prepares
  };
  const TCase cases[] = {
      {"PushInteger 1\nPushInteger 2\nPushInteger 3\nCall @f 3\nPushOutput 0", hPushesCall},
      {"PushVarByRef 1\nPushVar 0\nPushGlobalVar 0\nPushOutput 0\nCall @f 3\nPushOutput 0",
       hPushesCall},
      {"PushInteger 1\nPushInteger 2\nCall @f 2\nPushOutput 0", hPushesCall},
      {"PushOutput 0\nPushInteger 2\nCall @f 2\nPushOutput 0", hPushPush},
      {"PushInteger 1\nCall @f 1\nPushOutput 0", inPushInteger},
      {"PushVarByRef 1\nPushInteger 2\nCall @w 2\nPushOutput 0", hPushesCall},
      {"PushString 'a'\nPushConst 0\nCall @w 2\nPushOutput 0", hPushesCall},
      {"PushInteger 1\nPushInteger 2\nPushInteger 3\nCall @nothing 3\nPushOutput 0", hPushPush},
  };
  for (const TCase& c : cases) {
    const QString body = QString::fromLatin1(c.Caller) + routines + "\nnothing: PushInteger 1\nRet";
    ExpectSameAsOneByOne(body);
    Machine()->SolveAbsoluteAddressing();
    EXPECT_EQ(Unit()->Code()[2].Dispatch, c.Dispatch) << c.Caller;
  }
}

TEST_F(MachineHandlersTest, AnOperatorsOwnHandlerGivesTheGeneralOperationsResult) {
  // "+", "-", "*" and "/" on values no step reads (a call's result, an operand through a var
  // parameter) run on the operators' own handlers, which take a shortcut for numbers: it must
  // give the general operation's value and kind, and leave overflows, texts and zero divisors
  // to it.
  struct TValue {
    const char* Push;
    Variant Value;
  };
  const TValue values[] = {
      {"PushInteger 7", Variant::FromInt64(7)},
      {"PushInteger -3", Variant::FromInt64(-3)},
      {"PushInteger 0", Variant::FromInt64(0)},
      {"PushInteger 9223372036854775807", Variant::FromInt64(INT64_MAX)},
      {"PushInteger 2147483647\nPushInteger 1\nOperDiv", Variant::FromInteger(INT32_MAX)},
      {"PushDouble 2.5", Variant(2.5)},
      {"PushDouble 0", Variant(0.0)},
      {"PushDouble 1e308", Variant(1e308)},
      {"PushString '12'", Variant(QStringLiteral("12"))},
  };
  struct TOperator {
    const char* Name;
    Variant (*General)(const Variant&, const Variant&);
  };
  const TOperator operators[] = {
      {"OperAdd", VarAdd}, {"OperSub", VarSub}, {"OperMul", VarMul}, {"OperSlash", VarDiv}};
  for (const TValue& a : values) {
    for (const TValue& b : values) {
      for (const TOperator& op : operators) {
        // The left operand also through a reference, as a var parameter pushes it.
        for (const bool byReference : {false, true}) {
          const QString left = byReference ? QStringLiteral("%1\nStoreVar 0\nPushVarByRef 0")
                                                 .arg(QString::fromLatin1(a.Push))
                                           : QString::fromLatin1(a.Push);
          const QString body =
              QStringLiteral("%1\n%2\n%3")
                  .arg(left, QString::fromLatin1(b.Push), QString::fromLatin1(op.Name));
          SCOPED_TRACE(body.toStdString());
          Variant expected;
          bool raises = false;
          try {
            expected = op.General(a.Value, b.Value);
          } catch (const Exception&) {
            raises = true;
          }
          const TOutcome outcome = Run(body, 3, true);
          EXPECT_EQ(!outcome.Error.isEmpty(), raises) << outcome.Error.toStdString();
          if (raises) continue;
          EXPECT_EQ(outcome.Value.VType(), expected.VType());
          EXPECT_EQ(outcome.Value, expected);
        }
      }
    }
  }
}

TEST_F(MachineHandlersTest, LogicAndComparisonOperatorsOwnHandlersGiveTheGeneralResult) {
  // "and", "or", "xor", "not", the comparisons and a conditional jump on their own handlers take
  // Booleans, integers and texts in line: each must give what the general operation gives, which
  // runs where the operands are references to variables holding the same values (the values and
  // kinds, the error texts up to the stack they list).
  const char* const values[] = {"PushConst 0",
                                "PushConst 1",
                                "PushInteger 7",
                                "PushInteger -1",
                                "PushInteger 0",
                                "PushInteger 6442450941",
                                "PushDouble 2.5",
                                "PushDouble 0.4",
                                "PushDouble 1e300",
                                "PushString 'x'",
                                "PushString 'ab'",
                                "PushString 'a'",
                                "PushString ''",
                                "PushString '12'",
                                "PushConst 2",
                                "PushConst 3",
                                "PushInteger 2147483647\nPushInteger 1\nOperDiv"};
  const char* const binary[] = {"OperAnd", "OperOr",    "OperXor",     "OperNE",  "OperGE",
                                "OperLE",  "OperEqual", "OperGreater", "OperLess"};
  const auto sameOutcome = [](const TOutcome& direct, const TOutcome& general) {
    const auto head = [](const QString& error) {
      return error.left(error.indexOf(QLatin1String("Stack content")));
    };
    EXPECT_EQ(head(direct.Error), head(general.Error));
    EXPECT_EQ(direct.Value.VType(), general.Value.VType());
    EXPECT_EQ(direct.Value, general.Value);
  };
  for (const char* a : values) {
    const QString left = QString::fromLatin1(a);
    for (const char* b : values) {
      const QString right = QString::fromLatin1(b);
      for (const char* op : binary) {
        const QString name = QString::fromLatin1(op);
        SCOPED_TRACE((left + " " + right + " " + name).toStdString());
        sameOutcome(Run(left + '\n' + right + '\n' + name, 3, true),
                    Run(left + "\nStoreVar 0\n" + right +
                            "\nStoreVar 1\nPushVarByRef 0\nPushVarByRef 1\n" + name,
                        3, true));
      }
    }
    SCOPED_TRACE(left.toStdString());
    sameOutcome(Run(left + "\nOperNot", 3, true),
                Run(left + "\nStoreVar 0\nPushVarByRef 0\nOperNot", 3, true));
    // The jump's truth of the value against the general Boolean conversion's.
    const TOutcome value = Run(left, 3, true);
    const TOutcome jump =
        Run(left + "\nJumpIfFalse @no\nPushConst 0\nRet\nno: PushConst 1", 3, true);
    bool truth = false;
    bool raises = !value.Error.isEmpty();
    try {
      truth = VarIsTrue(value.Value);
    } catch (const Exception&) {
      raises = true;
    }
    EXPECT_EQ(!jump.Error.isEmpty(), raises);
    if (!raises) {
      EXPECT_EQ(jump.Value.AsBoolean(), truth);
    }
  }
}

TEST(MachineFastOpsTest, IntegerDivisionKeepsTheLow32BitsOfThe64BitQuotient) {
  // Operands that fit 32 bits take the 32-bit division: the result is the same for all signs
  // and at the edges of both widths.
  const std::int64_t values[] = {1,
                                 2,
                                 -2,
                                 7,
                                 -7,
                                 1000000007,
                                 INT32_MAX,
                                 INT32_MIN,
                                 -INT32_MAX,
                                 1LL << 31,
                                 -(1LL << 31) - 1,
                                 1LL << 32,
                                 -(1LL << 32),
                                 (1LL << 32) + 5,
                                 INT64_MAX,
                                 INT64_MIN,
                                 INT64_MIN + 1};
  for (const TInstruction op : {inOperDiv, inOperMod}) {
    for (const std::int64_t x : values) {
      for (const std::int64_t y : values) {
        const std::int64_t full = op == inOperDiv ? x / y : x % y;
        EXPECT_EQ(IntegerDivision(op, x, y),
                  static_cast<std::int32_t>(static_cast<std::uint32_t>(full)))
            << x << (op == inOperDiv ? " div " : " mod ") << y;
        // A divisor that binding lets go untested gives the same with fewer tests.
        EXPECT_EQ(IsSafeConstantDivisor(y), y != 0 && y != -1 && y >= INT32_MIN && y <= INT32_MAX)
            << y;
        if (IsSafeConstantDivisor(y)) {
          EXPECT_EQ(IntegerDivisionByConstant(op, x, static_cast<std::int32_t>(y)),
                    IntegerDivision(op, x, y))
              << x << (op == inOperDiv ? " div " : " mod ") << y;
        }
      }
    }
  }
}

TEST(MachineFastOpsTest, AConstantOperandDecodedAtBindingGivesWhatTheGeneralShortcutGives) {
  // Every operand kind on the left, Int64 and Double constants on the right, including those
  // binding must refuse (divisors 0 and -1, too wide, Div and Mod by a Double).
  const auto d = [](double x) { return std::bit_cast<std::int64_t>(x); };
  const TFastNumber numbers[] = {
      {kFastInteger, 7},         {kFastInteger, -7},      {kFastInteger, INT32_MAX},
      {kFastInteger, INT32_MIN}, {kFastInt64, 1LL << 40}, {kFastInt64, INT64_MAX},
      {kFastInt64, INT64_MIN},   {kFastInt64, -3},        {kFastDouble, d(2.5)},
      {kFastDouble, d(-0.0)},    {kFastDouble, d(1e308)}, {kFastNone, 5}};
  const TFastNumber constants[] = {{kFastInt64, 2},         {kFastInt64, 0},
                                   {kFastInt64, -1},        {kFastInt64, INT64_MAX},
                                   {kFastInt64, INT64_MIN}, {kFastInt64, -(1LL << 32)},
                                   {kFastDouble, d(0.5)},   {kFastDouble, d(0.0)},
                                   {kFastDouble, d(-0.0)},  {kFastDouble, d(-2.5)}};
  for (const TInstruction op :
       {inOperAdd, inOperSub, inOperMul, inOperSlash, inOperDiv, inOperMod, inOperLess}) {
    for (const TFastNumber& b : constants) {
      const bool taken = IsShortcutConstant(op, b.Class, b.Bits);
      const bool refusedDivisor = (op == inOperSlash && b.AsDouble() == 0.0) ||
                                  ((op == inOperDiv || op == inOperMod) &&
                                   (b.Class == kFastDouble || !IsSafeConstantDivisor(b.Bits)));
      EXPECT_EQ(taken, op != inOperLess && !refusedDivisor) << op << " " << b.Bits;
      if (!taken) continue;
      for (const TFastNumber& a : numbers) {
        TFastNumber general{}, decoded{};
        const bool fast = FastArithmeticNumber(op, a, b, general);
        SCOPED_TRACE(testing::Message() << op << " " << int(a.Class) << ":" << a.Bits << " "
                                        << int(b.Class) << ":" << b.Bits);
        ASSERT_EQ(FastArithmeticByConstant(op, a, b.Class, b.Bits, decoded), fast);
        if (!fast) continue;
        EXPECT_EQ(decoded.Class, general.Class);
        EXPECT_EQ(decoded.Bits, general.Bits);
      }
    }
  }
}

TEST_F(MachineHandlersTest, ABreakpointInsideAStepStopsThere) {
  // Each program is one fused step after the prepare; the break goes on each of its instructions
  // in turn and must be reached once, with the result unchanged.
  struct TProgram {
    const char* Body;
    int StepLength;
  };
  const TProgram programs[] = {
      {"PushInteger 1\nPushInteger 2\nOperAdd\nStoreVar 0\nPushVar 0", 4},
      {"PushInteger 1\nPushInteger 2\nOperLess\nJumpIfFalse @no\nPushInteger 1\nRet\nno: "
       "PushInteger 0",
       4},
      {"PushInteger 1\nPushInteger 2\nOperSub\nJump @end\nPushInteger 9\nend: Ret", 4},
      {"StoreVarString 0 'a' vInteger3=1\nPushVarByRef 0\nPushString 'b'\nOperAdd\nStoreVar "
       "0\nPushVar 0",
       4},
      {"PushInteger 1\nPushInteger 2\nPushInteger 3\nOperMul\nOperAdd\nStoreVar 0\nPushVar 0", 6},
      // The pushes before a script call and the call.
      {"PushInteger 1\nPushInteger 2\nPushInteger 3\nCall @f 3\nPushOutput 0\nRet\nf: Prepare "
       "'f' 1\nPushVar -2\nStoreVar 0\nPushVar 0",
       4},
      // A step that goes on past the jump after it.
      {"PushInteger 1\nPushInteger 2\nPushInteger 3\nOperMul\nOperAdd\nStoreVar 0\nJump "
       "@end\nPushInteger 9\nend: PushVar 0",
       7},
  };
  for (const TProgram& program : programs) {
    const QString body = QString::fromLatin1(program.Body);
    const Variant expected = Run(body, 1, false).Value;
    const int first = body.startsWith(QLatin1String("StoreVarString")) ? 3 : 2;
    for (int at = first; at < first + program.StepLength; ++at) {
      SCOPED_TRACE(QStringLiteral("%1 at %2").arg(body).arg(at).toStdString());
      Load(QStringLiteral("GlobalPrepare 1\nPrepare '___MAIN___' 1\n") + body);
      Machine()->SolveAbsoluteAddressing();
      TvxScriptBreakPoint* breakPoint =
          Machine()->BreakPoints().InsertNormalBreak(Unit()->Code().At(at));
      ASSERT_NE(breakPoint, nullptr);
      EXPECT_EQ(Scripter->Execute(), expected);
      EXPECT_EQ(breakPoint->PassCount, 1);
      Machine()->BreakPoints().Clear();
    }
  }
}

TEST_F(MachineHandlersTest, AnyOpcodeOutsideTheSetIsRefused) {
  TCodeList code;
  code.Add(inPrepare).vString = QStringLiteral("___MAIN___");
  code.Add(inPushInteger).OpCode = static_cast<TInstruction>(kInstructionCount + 1);
  Unit()->SetCode(std::move(code));
  try {
    Scripter->Execute();
    FAIL() << "ran an unknown opcode";
  } catch (const Exception& e) {
    EXPECT_TRUE(e.Message().contains(
        QStringLiteral("Invalid instruction code %1").arg(kInstructionCount + 1)))
        << e.Message().toStdString();
  }
}

}  // namespace
}  // namespace zt::test
