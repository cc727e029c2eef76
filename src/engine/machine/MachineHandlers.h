#pragma once

#include "engine/machine/Opcodes.h"
#include "engine/values/MachineProc.h"
#include "platform/rtl/Variant.h"

#include <QString>
#include <algorithm>
#include <cstdint>
#include <cstring>
#include <utility>
#include <vector>

namespace zt {

class TCodeList;
struct TSimplifiedCode;

// What the dispatch loop runs for an instruction. The first kInstructionCount handlers are the
// opcodes' own, in opcode order. The others are chosen when the code is bound: each runs its
// instruction together with the two to four after it, a step that expressions and loops emit
// over and over, in one dispatch. They take that shortcut only for plain numbers (and, for
// appends, text; for the member calls of a stored object, any value) and only while nothing
// waits between instructions; otherwise they run just their own instruction's handler, so every
// result, error text and source position stays that of the instructions one by one. A jump into the
// middle of a fused step simply runs the instructions from there, each with its own handler.
//
// The fused handlers: X(name, the step it runs).
#define ZT_VX_FUSED_HANDLERS(X)                                                                 \
  X(PushPushPushOpOpStore, "push a; push b; push c; op2; op1; store v -> v := a op1 (b op2 c)") \
  X(PushPushOp, "push a; push b; op              -> push (a op b)")                             \
  X(PushPushOpGoto, "push a; push b; op; jump L      -> push (a op b), go to L")                \
  X(PushPushOpGotoStore, "push a; push b; op; jump L; L: store v -> v := a op b")               \
  X(PushStore, "push a; store v                 -> v := a")                                     \
  X(PushPush, "push a; push b                  -> both pushed, as the arguments of a call")     \
  X(PushRet, "push local v; return            -> the routine's result, then its end")           \
  X(PushPushOpStore, "push a; push b; op; store v     -> v := a op b")                          \
  X(PushPushCompareJump, "push a; push b; compare; jump-if -> branch on (a cmp b)")             \
  X(PushOp, "push b; op                      -> top := top op b")                               \
  X(PushOpStore, "push b; op; store v             -> v := top op b; pop")                       \
  X(PushCompareJump, "push b; compare; jump-if        -> branch on (top cmp b); pop")           \
  X(OpStore, "op; store v                     -> v := top-1 op top; pop 2")                     \
  X(CompareJump, "compare; jump-if                -> branch on (top-1 cmp top); pop 2")         \
  X(AppendInPlace, "push-ref v; push b; add; store v -> v := v + b, in place")                  \
  X(ForStep,                                                                                    \
    "push k; push v; add; jump L; L: store v; push v; push w; compare; jump-if -> v := k + v, " \
    "branch on (v cmp w)")                                                                      \
  X(CallStoredMember,                                                                           \
    "call s; push output; call m      -> m called on the value s stores (an object by name)")   \
  X(PushReaderArgument,                                                                         \
    "push v; pushes; call r           -> v's text passed by reference to a routine that reads") \
  X(PushPushStoreElement,                                                                       \
    "push v; push i; store-indexed a  -> a[i] := v, one index into an array of one dimension")  \
  X(StoredValueStoreElement,                                                                    \
    "call s; push output; push i; store-indexed a -> a[i] := the value s stores (True)")        \
  X(StoredValueStore, "call s; push output; store v     -> v := the value s stores (True)")     \
  X(PushElementJump,                                                                            \
    "push i; push-indexed a; jump-if  -> branch on the Boolean a[i], one index, one dimension") \
  X(Expression,                                                                                 \
    "pushes and operators, then a store, a jump-if or neither -> computed in registers")        \
  X(CaseJump,                                                                                   \
    "push k1; var-test s; push k2; var-test s ... -> the branch of s's label, looked up")       \
  X(CompareInPlace,                                                                             \
    "push a; push b; compare; jump-if -> branch on (a cmp b), texts read where they lie")       \
  X(PushesCall,                                                                                 \
    "push a1; ... push an; call r    -> the values written where r's frame takes them")         \
  X(TextChain,                                                                                  \
    "v := v + e1 + e2 ..., an add    -> the text added after the sum so far (also for &)")      \
  X(CountInPlace,                                                                               \
    "push-ref v; call r               -> v := v + 1 (or - 1) in place, r a counting routine")   \
  X(Invalid, "an opcode outside the instruction set, or code that was never bound")

enum TMachineHandler : std::uint8_t {
  hLastOpcode = kInstructionCount - 1,
#define ZT_VX_FUSED_ENUM(name, doc) h##name,
  ZT_VX_FUSED_HANDLERS(ZT_VX_FUSED_ENUM)
#undef ZT_VX_FUSED_ENUM
      kMachineHandlerCount
};

// The steps that are also compiled for one operator each, so that a step runs no test of which
// operator it applies: X(step, the operator list). The instruction's Dispatch names the one the
// loop runs; its Handler keeps the family, which is what the rest of the machine asks about.
#define ZT_VX_COMPARISON_OPERATORS(Y, step) \
  Y(step, OperNE)                           \
  Y(step, OperGE) Y(step, OperLE) Y(step, OperEqual) Y(step, OperGreater) Y(step, OperLess)
#define ZT_VX_BINARY_OPERATORS(Y, step) \
  ZT_VX_COMPARISON_OPERATORS(Y, step)   \
  Y(step, OperAdd)                      \
  Y(step, OperSub) Y(step, OperMul) Y(step, OperSlash) Y(step, OperDiv) Y(step, OperMod)
#define ZT_VX_OPERATOR_STEPS(X)                      \
  X(PushPushPushOpOpStore, ZT_VX_BINARY_OPERATORS)   \
  X(PushPushOp, ZT_VX_BINARY_OPERATORS)              \
  X(PushPushOpStore, ZT_VX_BINARY_OPERATORS)         \
  X(PushPushCompareJump, ZT_VX_COMPARISON_OPERATORS) \
  X(PushOpStore, ZT_VX_BINARY_OPERATORS)             \
  X(PushCompareJump, ZT_VX_COMPARISON_OPERATORS)     \
  X(PushOp, ZT_VX_BINARY_OPERATORS)

// The steps whose first operand is a local and whose second an Int64 constant ("n - 1", "if
// n < 2 then"), compiled once more for each operator: while the local holds an Integer or an
// Int64 the step reads it in place and tests neither operand's kind. X(step, the operator list).
#define ZT_VX_LOCAL_CONSTANT_ARITHMETIC(Y, step) Y(step, OperAdd) Y(step, OperSub) Y(step, OperMul)
#define ZT_VX_LOCAL_CONSTANT_STEPS(X)                 \
  X(PushPushOp, ZT_VX_LOCAL_CONSTANT_ARITHMETIC)      \
  X(PushPushOpStore, ZT_VX_LOCAL_CONSTANT_ARITHMETIC) \
  X(PushPushCompareJump, ZT_VX_COMPARISON_OPERATORS)

// "push output; op; store v" with op one of these, the read-back of a call's result that a sum
// of calls ends with ("Result := F(n - 1) + F(n - 2)"): compiled once more for each operator,
// a form that reads the value below and the result in place while both hold Int64s. X(op).
#define ZT_VX_RESULT_INT64_OPERATORS(X) X(OperAdd) X(OperSub) X(OperMul)

// The three-operand step "v := a op1 (b op2 c)" also compiled for both of its operators, for the
// arithmetic pairs that loops and expressions use most: X(op1, op2).
#define ZT_VX_INNER_ARITHMETIC(Y, outer) \
  Y(outer, OperAdd)                      \
  Y(outer, OperSub) Y(outer, OperMul) Y(outer, OperSlash) Y(outer, OperDiv) Y(outer, OperMod)
#define ZT_VX_OPERATOR_PAIRS(X)      \
  ZT_VX_INNER_ARITHMETIC(X, OperAdd) \
  ZT_VX_INNER_ARITHMETIC(X, OperSub) \
  ZT_VX_INNER_ARITHMETIC(X, OperMul) ZT_VX_INNER_ARITHMETIC(X, OperSlash)

// The pairs whose inner operator divides by a constant (an Int64 within 32 bits, neither 0 nor -1,
// as binding checks): that form reads the divisor from the record and tests it for nothing
// ("s := s + i mod 7"). X(op1, op2).
#define ZT_VX_CONSTANT_DIVISIONS(Y, outer) Y(outer, OperDiv) Y(outer, OperMod)
#define ZT_VX_CONSTANT_DIVISOR_PAIRS(X) \
  ZT_VX_CONSTANT_DIVISIONS(X, OperAdd)  \
  ZT_VX_CONSTANT_DIVISIONS(X, OperSub)  \
  ZT_VX_CONSTANT_DIVISIONS(X, OperMul) ZT_VX_CONSTANT_DIVISIONS(X, OperSlash)

// The operators a stored object's member read goes straight on with when its result is taken at
// once ("Obj.Value + 1", then perhaps "Obj.Value := ..."): X(op).
#define ZT_VX_STORED_READ_OPERATORS(X) \
  X(OperAdd) X(OperSub) X(OperMul) X(OperSlash) X(OperDiv) X(OperMod)
// The pairs whose third operand is a Double constant (a divisor other than zero), the inner
// operator one of the four that give a Double then ("x := x + i * 0.5"): that form knows the
// kinds of the inner result and of the constant, and tests neither. X(op1, op2).
#define ZT_VX_DOUBLE_INNER(Y, outer) \
  Y(outer, OperAdd) Y(outer, OperSub) Y(outer, OperMul) Y(outer, OperSlash)
#define ZT_VX_DOUBLE_CONSTANT_PAIRS(X) \
  ZT_VX_DOUBLE_INNER(X, OperAdd)       \
  ZT_VX_DOUBLE_INNER(X, OperSub) ZT_VX_DOUBLE_INNER(X, OperMul) ZT_VX_DOUBLE_INNER(X, OperSlash)

// The pairs above whose step stores into its first operand's own variable, for the outer
// operators that accumulate ("s := s + i mod 7", "x := x + i * 0.5"): that form reads and
// writes the variable through one slot. X(op1, op2).
#define ZT_VX_OWN_CONSTANT_DIVISOR_PAIRS(X) \
  ZT_VX_CONSTANT_DIVISIONS(X, OperAdd) ZT_VX_CONSTANT_DIVISIONS(X, OperSub)
#define ZT_VX_OWN_DOUBLE_CONSTANT_PAIRS(X) \
  ZT_VX_DOUBLE_INNER(X, OperAdd) ZT_VX_DOUBLE_INNER(X, OperSub)

enum TMachineDispatch : std::uint16_t {
  kLastMachineHandler = kMachineHandlerCount - 1,
#define ZT_VX_OPERATOR_STEP_ENUM(step, op) d##step##_##op,
#define ZT_VX_OPERATOR_STEP_ENUMS(step, ops) ops(ZT_VX_OPERATOR_STEP_ENUM, step)
  ZT_VX_OPERATOR_STEPS(ZT_VX_OPERATOR_STEP_ENUMS)
#undef ZT_VX_OPERATOR_STEP_ENUMS
#undef ZT_VX_OPERATOR_STEP_ENUM
#define ZT_VX_OPERATOR_PAIR_ENUM(outer, inner) dPushPushPushOpOpStore_##outer##_##inner,
      ZT_VX_OPERATOR_PAIRS(ZT_VX_OPERATOR_PAIR_ENUM)
#undef ZT_VX_OPERATOR_PAIR_ENUM
  // The for step that counts in integers, once for each way of counting (a test "<=" or
  // ">="), so that the step does not look at the direction as it runs.
  dForStepUp,
  dForStepDown,
  // The member call of a stored object, once for a member without arguments and once for a
  // property setter, so that the step does not ask which of the two it runs.
  dCallStoredMember,
  dCallStoredSetter,
#define ZT_VX_CONSTANT_DIVISOR_ENUM(outer, inner) \
  dPushPushPushOpOpStore_##outer##_##inner##_Constant,
  ZT_VX_CONSTANT_DIVISOR_PAIRS(ZT_VX_CONSTANT_DIVISOR_ENUM)
#undef ZT_VX_CONSTANT_DIVISOR_ENUM
// The member call of a stored object without arguments followed by "push output; push b; op":
// the operator applies to the result where the call left it, in the same dispatch.
#define ZT_VX_STORED_READ_ENUM(op) dCallStoredRead_##op,
      ZT_VX_STORED_READ_OPERATORS(ZT_VX_STORED_READ_ENUM)
#undef ZT_VX_STORED_READ_ENUM
#define ZT_VX_DOUBLE_CONSTANT_ENUM(outer, inner) dPushPushPushOpOpStore_##outer##_##inner##_Double,
          ZT_VX_DOUBLE_CONSTANT_PAIRS(ZT_VX_DOUBLE_CONSTANT_ENUM)
#undef ZT_VX_DOUBLE_CONSTANT_ENUM
// That read followed at once by the setter of a stored object's member that takes the operator's
// result ("Obj.Value := Obj.Value + 1"): the read, the operator and the write in one dispatch.
#define ZT_VX_STORED_UPDATE_ENUM(op) dCallStoredUpdate_##op,
              ZT_VX_STORED_READ_OPERATORS(ZT_VX_STORED_UPDATE_ENUM)
#undef ZT_VX_STORED_UPDATE_ENUM
#define ZT_VX_OWN_CONSTANT_DIVISOR_ENUM(outer, inner) \
  dPushPushPushOpOpStore_##outer##_##inner##_ConstantOwn,
                  ZT_VX_OWN_CONSTANT_DIVISOR_PAIRS(ZT_VX_OWN_CONSTANT_DIVISOR_ENUM)
#undef ZT_VX_OWN_CONSTANT_DIVISOR_ENUM
#define ZT_VX_OWN_DOUBLE_CONSTANT_ENUM(outer, inner) \
  dPushPushPushOpOpStore_##outer##_##inner##_DoubleOwn,
                      ZT_VX_OWN_DOUBLE_CONSTANT_PAIRS(ZT_VX_OWN_DOUBLE_CONSTANT_ENUM)
#undef ZT_VX_OWN_DOUBLE_CONSTANT_ENUM
  // "v := v + b" on numbers as the last step of a while loop whose test, reached by the jump
  // after it, compares v: the sum goes straight into the test.
  dAppendInPlaceTest,
  // The same where b and the test's other operand are variables or Int64 constants, as in a
  // loop that counts in integers: that form tells Int64s first and decodes nothing as it runs.
  dAppendInPlaceTestInt64,
  // A script call whose target binding found to be a routine's prepare: a routine's loop runs
  // it inline without looking at the target again or asking whether anything waits.
  dCallScript,
#define ZT_VX_RESULT_INT64_ENUM(op) dPushOpStore_ResultInt64_##op,
  ZT_VX_RESULT_INT64_OPERATORS(ZT_VX_RESULT_INT64_ENUM)
#undef ZT_VX_RESULT_INT64_ENUM
#define ZT_VX_LOCAL_CONSTANT_ENUM(step, op) d##step##_LocalInt_##op,
#define ZT_VX_LOCAL_CONSTANT_ENUMS(step, ops) ops(ZT_VX_LOCAL_CONSTANT_ENUM, step)
      ZT_VX_LOCAL_CONSTANT_STEPS(ZT_VX_LOCAL_CONSTANT_ENUMS)
#undef ZT_VX_LOCAL_CONSTANT_ENUMS
#undef ZT_VX_LOCAL_CONSTANT_ENUM
  // An expression step that gave way too often, whose instructions compare two values for a
  // branch: the comparison in place that its record keeps (a sort of texts).
  dExpressionComparison,
  // An expression step that reads back the result of the call before it, or takes values pushed
  // before it (TExpressionStep::Stacked): the machine hands it the result slot and the stack top
  // below those values.
  dExpressionAfterCall,
  // An expression step whose chain may reach a late-bound member (TExpressionStep::FieldsInLine):
  // run in the form of the evaluator that reads the fields of script objects in line.
  dExpressionReadingFields,
// Two member reads of stored objects, "push output; op" on their results and a setter that takes
// the operator's result at once ("Obj.P := Obj.P op Obj.Q"): the reads, the operator and the
// write in one dispatch.
#define ZT_VX_STORED_PAIR_UPDATE_ENUM(op) dCallStoredPairUpdate_##op,
  ZT_VX_STORED_READ_OPERATORS(ZT_VX_STORED_PAIR_UPDATE_ENUM)
#undef ZT_VX_STORED_PAIR_UPDATE_ENUM
  // An expression step whose branch compares two small integer expressions
  // (TExpressionStep::IntegerBranch): the comparison runs without the evaluator while the values
  // are integers.
  dExpressionIntegerBranch,
  // "Result := v" that a function's epilogue follows, at once or past plain jumps ("else Result
  // := z; end"): the epilogue gives v as the function's result straight away.
  dCopyThenReturn,
  kMachineDispatchCount
};

// An operand of a fused step, decoded when the handlers are chosen: a constant number, or a slot
// counted from the globals (both masks 0), from the running frame (FrameMask -1) or from the
// result slot of the last call (OutputMask -1). The masks pick the base without a branch.
struct TFusedOperand {
  std::int32_t Index = 0;
  std::int32_t FrameMask = 0;
  std::int32_t OutputMask = 0;
  bool IsConstant = false;
  // The constant's kind as the shortcuts class it (see MachineFastOps.h) and as a Variant kind.
  std::uint8_t ConstantClass = 0;
  std::uint16_t ConstantType = 0;
  std::int64_t ConstantBits = 0;
};

// The variable a fused step stores into: a global (mask 0) or a frame slot (mask -1); a store
// through a reference writes the variable the slot refers to.
struct TFusedStore {
  std::int32_t Index = 0;
  std::int32_t FrameMask = 0;
  bool ThroughReference = false;
};

// What a fused step needs of the instructions it covers, decoded once, so that running it reads
// one record instead of walking and checking the instructions. Code patched in place (a
// breakpoint) keeps the machine on the instructions' own handlers, so a record never describes
// instructions that have changed since.
struct TComparisonInPlace;
struct TIntegerBranch;
struct TFusedStep {
  TFusedOperand A, B, C;
  // The operator; of a three-operand step the outer one, applied to a and (b InnerOp c).
  TInstruction Op = inPrepare;
  TInstruction InnerOp = inPrepare;
  // Of a for step, the comparison of the test that follows the store; C is its second operand.
  // Of an append that goes straight into its while loop's test, that test's comparison, with C
  // and the ways out.
  TInstruction TestOp = inPrepare;
  // Of such an append, the orders of its sum and C for which the test goes to IfTrue: bit 0
  // less, bit 1 equal, bit 2 greater (integers are always ordered).
  std::uint8_t TestOutcomes = 0;
  // Of a for step that adds an Int64 constant and tests against a variable (no result slot):
  // 1 when the test is "<=", -1 when it is ">=", else 0. Such a loop counts in integers with
  // no further decoding while its variable and limit hold integers.
  std::int8_t IntegerCount = 0;
  // Of a three-operand step with an arithmetic outer operator: the store writes A's own
  // variable ("s := s + i mod 7"), which the step may write in the slot it read a from.
  bool StoresIntoA = false;
  // Of a two-operand operator step: B's class (Int64 or Double) when b is a constant that the
  // shortcut for a constant operand takes (IsShortcutConstant), else kFastNone. The step of
  // "Obj.P := Obj.P op b" reads it.
  std::uint8_t ShortcutConstant = 0;
  TFusedStore Store;
  // Of the store of a stored value into an element: the instruction after it pushes over the
  // call's result slot without reading what lies there, so the step leaves the slot to it.
  bool PushOverResult = false;
  // Of a comparison of two variables for a branch: the same comparison in place, which takes
  // the texts that the step gives way on.
  const TComparisonInPlace* Comparison = nullptr;
  // Of the first addition of a text chain that begins with no variable ("a + b + c",
  // TextChain.cpp): the room its join leaves for the texts added after it, the lengths of those
  // that are text constants and kJoinSpare for each that nothing tells the length of before it
  // runs; -1 for any other addition of a chain. B and C are the first two later operands that
  // are variables (ChainVariables of them), whose texts' lengths add to the room.
  std::int32_t ChainRoom = -1;
  std::uint8_t ChainVariables = 0;
};

// The instructions that the step of "Obj.P := Obj.P op b" (dCallStoredUpdate_<op>) runs after
// the read's "call s; push output", found when the code is bound. Walking to them one successor
// after another would be a chain of loads, each waiting for the one before; the step is often a
// loop's whole body, and in such a loop that chain took most of the time.
struct TStoredUpdateParts {
  // The read's member call (the getter).
  TSimplifiedCode* Read = nullptr;
  // "push output; push b; op" on the getter's result.
  TSimplifiedCode* Operation = nullptr;
  // The write's "call s" and member call (the setter).
  TSimplifiedCode* Write = nullptr;
  TSimplifiedCode* Setter = nullptr;
  // What follows the setter; nullptr at the end of the code.
  TSimplifiedCode* After = nullptr;
  // Of "Obj.P := Obj.P op Obj.Q" (dCallStoredPairUpdate_<op>), whose Operation is "push output;
  // op" on the two reads' results: the push of the first read's result, and the second read's
  // "call s" and member call.
  TSimplifiedCode* Pushed = nullptr;
  TSimplifiedCode* SecondStored = nullptr;
  TSimplifiedCode* SecondRead = nullptr;
};

// What an expression step does, one operation after another, over registers that stand for the
// slots the instructions would push (a register is counted by its depth above the stack top). The
// top register, which the last operation wrote, stays in a machine register as the step runs; an
// operation that goes on above it first spills it into the register array, where the operations
// after it and the step's end find the registers below the top. Variables are read where they lie:
// a local counted from the running frame or a global counted from the bottom of the stack, their
// places kept as byte offsets, so that reading one costs no arithmetic. Each operation's code names
// the handler that runs it; the evaluator jumps from handler to handler, and from a step's end
// into the step that follows it, without returning to a loop.
//
// The operand forms of an operator: where its left and right operands come from. "Top" is the top
// register; "Register" the register the operator writes, below the top; "Double" and "Int64" the
// operation's constant of that kind; "Local" and "Global" a variable (the left one at Left, the
// right one at Right()). The result goes to Register, and becomes the top.
#define ZT_VX_EXPRESSION_FORMS(X) \
  X(RegisterTop)                  \
  X(TopDouble)                    \
  X(TopInt64)                     \
  X(TopLocal)                     \
  X(TopGlobal)                    \
  X(DoubleTop)                    \
  X(Int64Top)                     \
  X(LocalTop)                     \
  X(GlobalTop)                    \
  X(LocalDouble)                  \
  X(LocalInt64)                   \
  X(GlobalDouble)                 \
  X(GlobalInt64)                  \
  X(LocalLocal)                   \
  X(LocalGlobal)                  \
  X(GlobalLocal)                  \
  X(GlobalGlobal)

enum class TExpressionForm : int {
#define ZT_VX_EXPRESSION_FORM_ENUM(form) form,
  ZT_VX_EXPRESSION_FORMS(ZT_VX_EXPRESSION_FORM_ENUM)
#undef ZT_VX_EXPRESSION_FORM_ENUM
      Count
};

// The operations that are no operator, then the operators in each form (ExpressionOperatorCode).
enum TExpressionCode : std::uint16_t {
  // Register := the variable at Left; the constant Bits of that kind. Register becomes the top.
  kExpressionLoadLocal,
  kExpressionLoadGlobal,
  kExpressionLoadDouble,
  kExpressionLoadInt64,
  // Register := the variable at Left as a move copies it: as a load, but giving way for an object
  // reference, whose tag a register does not keep.
  kExpressionCopyLocal,
  kExpressionCopyGlobal,
  // Register := the variable at Left that "v := v + e" adds to (the compiler pushes it by
  // reference): as a load, but giving way for a reference, which the instructions one by one
  // follow for the sum and then replace by it, and for an object reference.
  kExpressionLoadOwnLocal,
  kExpressionLoadOwnGlobal,
  // The top := the element, at the index the top holds, of the array in the variable at Left: a
  // one-index read.
  kExpressionElementLocal,
  kExpressionElementGlobal,
  // The same with two indexes, the second on the top and the first where SkipTo tells, as a
  // TElementValue: the register Register, a variable at the offset Bits or the Int64 constant
  // Bits. The element goes to Register, which becomes the top.
  kExpressionElementOfTwoLocal,
  kExpressionElementOfTwoGlobal,
  // The top goes into the register array at Register, before an operation goes on above it.
  kExpressionSpill,
  // The register array at Register := a variable or a constant (SkipTo and Bits as for the first
  // index of a two-index read), below the top, which stays.
  kExpressionPlace,
  // A short-circuit test ("a and b"): when the top is false (true), the operations go on at
  // SkipTo, with the top as the value the skipped operator would have left.
  kExpressionSkipIfFalse,
  kExpressionSkipIfTrue,
  // The ends: the top stored into the variable at Left (a local, a local through the reference it
  // holds, a global); the top deciding the step's branch; a value stored into the element, at the
  // index the top holds, of the array in the variable at Left (the value as TElementValue and
  // Bits tell), or at the two indexes register 1 and the top hold; the values left to the
  // machine to push, the top spilled at Register.
  kExpressionStoreLocal,
  kExpressionStoreLocalRef,
  kExpressionStoreGlobal,
  kExpressionBranch,
  kExpressionStoreElementLocal,
  kExpressionStoreElementGlobal,
  kExpressionStoreElementOfTwoLocal,
  kExpressionStoreElementOfTwoGlobal,
  kExpressionFinish,
  // The step of a for loop that counts in integers and its test ("<=" up, ">=" down), the ends of
  // a step kept for a chain: the Int64 Bits added to the counter at Left, stored, and compared
  // with the limit at the next operation's Left (a global where Register's bit 1, for the limit
  // bit 2, is set), which decides the branch.
  kExpressionCountUp,
  kExpressionCountDown,
  // The end of a step kept for a chain beside a case's table (its TCaseTable in Bits), which runs
  // as the dispatch loop runs it.
  kExpressionCase,
  // "div" and "mod" by an Int64 constant Bits that is a power of two from 2 to 2^30 (SkipTo its
  // exponent), of the top or of the variable at Left (a local, a global): an integer's quotient
  // or remainder by a shift and a mask rather than a division, the low 32 bits kept as the
  // division keeps them; other kinds as the operator's own form (TopInt64, LocalInt64,
  // GlobalInt64) takes them.
  kExpressionDivByPowerTop,
  kExpressionDivByPowerLocal,
  kExpressionDivByPowerGlobal,
  kExpressionModByPowerTop,
  kExpressionModByPowerLocal,
  kExpressionModByPowerGlobal,
  // A comparison of the variable at Left (a local, a global) with a text constant ("c >= 'a'"),
  // whose copy Bits points to, both read where they lie: the Boolean of the orders in SkipTo (bit
  // 0 less, 1 equal, 2 greater, the variable's text first) as the general comparison gives it,
  // while the variable holds a text (also through one reference); anything else gives way.
  kExpressionTextLocal,
  kExpressionTextGlobal,
  // "not" of the top: a Boolean's opposite, or whether an integer is 0, a Boolean as the general
  // operator gives it; anything else (a Double, which it rounds) gives way.
  kExpressionNot,
  // Register := a value pushed before the step began (Left its byte offset from the stack top the
  // step is given, which lies below those values), or the slot Bits slots above the result slot of
  // the last call, as it lies: giving way for anything but a plain number or a Boolean of its own
  // (a reference, which an addition would write through, an object reference).
  kExpressionLoadStacked,
  kExpressionLoadResult,
  // A value moved as it is, of any kind, rather than computed with (see kExpressionMovedScalar):
  // the element of a one-index read (as kExpressionElementLocal), that of a two-index read (as
  // kExpressionElementOfTwoLocal; a scalar only), or the variable at Left; only a store takes it.
  // The scan turns a read whose value goes straight to a store into its move.
  kExpressionMoveElementLocal,
  kExpressionMoveElementGlobal,
  kExpressionMoveElementOfTwoLocal,
  kExpressionMoveElementOfTwoGlobal,
  kExpressionMoveLocal,
  kExpressionMoveGlobal,
  // The ends that store a moved value (or a number) into the variable at Left, as the stores
  // above: "t := a[i]", "x := y".
  kExpressionMoveToLocal,
  kExpressionMoveToLocalRef,
  kExpressionMoveToGlobal,
  // A one-index read (also moved) and a one-index store whose index is a variable ("a[i]"), read
  // by the operation itself rather than loaded first: the array's variable at Left, a local or a
  // global, the index's (At...) at the offset Right() of a read, the high half of Bits of a store,
  // whose value SkipTo tells (a register meaning the top, or a variable at the low half of Bits).
  kExpressionElementLocalAtLocal,
  kExpressionElementLocalAtGlobal,
  kExpressionElementGlobalAtLocal,
  kExpressionElementGlobalAtGlobal,
  kExpressionMoveElementLocalAtLocal,
  kExpressionMoveElementLocalAtGlobal,
  kExpressionMoveElementGlobalAtLocal,
  kExpressionMoveElementGlobalAtGlobal,
  kExpressionStoreElementLocalAtLocal,
  kExpressionStoreElementLocalAtGlobal,
  kExpressionStoreElementGlobalAtLocal,
  kExpressionStoreElementGlobalAtGlobal,
  // A comparison of an element read with a variable or with another element read ("a[j] > key",
  // "a[i] < a[j]"), whose values may be texts: both taken as moves take them (see
  // kExpressionMovedScalar), the element in the top and the other the register at Register
  // (kExpressionCompareMoved) or the variable at Left, a local or a global; the Boolean of the
  // orders in SkipTo (as kExpressionTextLocal keeps them, the top's value first). Two texts are
  // compared where they lie and two plain numbers as the operator's own forms compare them, as
  // the general comparison does; anything else gives way.
  kExpressionCompareMoved,
  kExpressionCompareMovedLocal,
  kExpressionCompareMovedGlobal,
  // The writes a step makes before its store once every value it takes is read (the start of a
  // for loop, "push a; push b; store limit; store v", where the limit is stored first): the
  // variable at Left := the register array at Register (a local, a global), or the Int64 or the
  // Double constant Bits (a local); and then the top := the register array at Register, the value
  // the store takes.
  kExpressionPutLocal,
  kExpressionPutGlobal,
  kExpressionSetLocalInt64,
  kExpressionSetLocalDouble,
  kExpressionRegister,
  kExpressionOperator,
};
// The operators lie between OperNE and OperShr.
inline constexpr int kExpressionOperators = inOperShr - inOperNE + 1;
constexpr int ExpressionOperatorCode(TExpressionForm form, TInstruction op) {
  return kExpressionOperator + static_cast<int>(form) * kExpressionOperators + (op - inOperNE);
}
inline constexpr int kExpressionCodeCount =
    ExpressionOperatorCode(TExpressionForm::Count, inOperNE);

// Where the value an element store of an expression step stores comes from (in the end's
// SkipTo), and the first index of a two-index read: register 0 (the read's own register), a
// variable at the offset Bits, or the constant Bits. A variable whose value a store takes is read
// as a move reads it, of any kind.
enum class TElementValue : std::uint8_t { Register, Local, Global, Int64, Double };

struct TExpressionOperation {
  std::uint16_t Code = kExpressionLoadLocal;
  std::uint8_t Register = 0;
  std::uint8_t SkipTo = 0;
  // A variable's byte offset from the running frame (a local) or from the bottom of the stack (a
  // global).
  std::int32_t Left = 0;
  // The constant, or the right variable's offset in its low 32 bits.
  std::int64_t Bits = 0;

  std::int32_t Right() const { return static_cast<std::int32_t>(Bits); }
};

// How an expression step ends: its values pushed (the instruction after it takes them), its
// one value stored into a variable, its one Boolean deciding a conditional jump, or its two values
// stored as an element and its index (a one-index store), or three as an element and its two
// indexes.
enum class TExpressionEnd : std::uint8_t { Push, Store, Branch, StoreElement };

// An expression step, decoded when the code is bound: a run of operand pushes (variables below the
// stack top, number constants, and text constants that a variable is compared with) and
// operators (arithmetic, comparisons, and/or/xor/not of Booleans, short-circuit tests) of any
// shape. Its operations work on plain numbers and
// Booleans in registers; anything else makes the step give way to the instructions one by one
// before it has changed anything.
struct TExpressionStep {
  // The operations the scan takes, and the most its end adds (two spills and two loads for the
  // indexes of a two-index store, and the end). A step keeps room for its own only.
  static constexpr int kMostOperations = 60;
  static constexpr int kMostEndOperations = 5;
  static constexpr int kMostDepth = 8;
  // The operations, the last of them the end.
  std::uint8_t Count = 0;
  // The values left at the end (one for a store or a branch).
  std::uint8_t Depth = 0;
  // The most slots the pushes would fill above the stack top.
  std::uint8_t MostDepth = 0;
  // The values pushed before the step began that it takes (the first of its values), as the
  // operators after a script call take what was pushed before the call ("s + F(x) * y"). The
  // step runs with the stack top below them (dExpressionAfterCall), so that it ends with them
  // taken off the stack; it is never the continuation of another's chain.
  std::uint8_t Stacked = 0;
  TExpressionEnd End = TExpressionEnd::Push;
  // The times in a row the step has given way as it ran. A step whose values are seldom plain
  // numbers (a comparison of texts) leaves its instructions to their own handlers after
  // kMostFailures, rather than trying again at every pass.
  static constexpr std::uint8_t kMostFailures = 64;
  mutable std::uint8_t Failures = 0;
  // Whether the step, or one its chain may go on with, reads or writes a member of a variable's
  // object late-bound (kExpressionLateRead, kExpressionLateWrite): an instruction whose own step
  // this is runs it in the form of the evaluator that reads the fields of script objects in line
  // (dExpressionReadingFields), the others run theirs in the plain one, which calls out of line
  // for them and whose registers are laid out for the rest.
  bool FieldsInLine = false;
  // Of a step that compares two values for a branch ("a[i] < pivot"): the same comparison in
  // place, which takes texts, the values the step gives way on; nullptr for other steps.
  const TComparisonInPlace* Comparison = nullptr;
  // Of a for loop's count (kExpressionCountUp, kExpressionCountDown): the for step's own record,
  // which its instruction takes back, with the for step's dispatch, where it ran the count as its
  // own expression step and the count keeps giving way.
  const TFusedStep* ForStep = nullptr;
  // The variables the operations read and write, as slots counted from the running frame (locals)
  // and from the bottom of the stack (globals): all of them must lie below the stack top, which
  // the step tells once as it begins rather than at each, and the stack must have room for the
  // slots its pushes would fill. What that asks of the running frame and stack top is kept packed
  // (TExpressionNeeds), so that a step that goes on with another tells it in one subtraction.
  static constexpr std::int32_t kNoSlot = -(1 << 30);
  std::uint64_t Needs = 0;
  // Of a push end: each value left, a register or an operand push not yet read.
  bool PushedInRegister[kMostDepth] = {};
  TFusedOperand Pushed[kMostDepth];
  // Where the step goes on (as TStepExits): of a step of its own, the instruction's exits; of a
  // step kept for another step's chain (TSimplifiedCode::Chain), its own, the instruction's
  // being those of the short step the dispatch loop runs there.
  TSimplifiedCode* Continue = nullptr;
  TSimplifiedCode* IfTrue = nullptr;
  TSimplifiedCode* IfFalse = nullptr;
  const TExpressionOperation* Operations = nullptr;
  // The steps a chain goes straight on with at those ways out (the Chain of each instruction),
  // linked once every instruction's chain is known; nullptr where a way leads to none. The steps
  // linked so share their Needs (the most of each count), so that the room the first one of a
  // chain fits holds for every one after it, which goes on without telling it again.
  const TExpressionStep* ContinueChain = nullptr;
  const TExpressionStep* IfTrueChain = nullptr;
  const TExpressionStep* IfFalseChain = nullptr;
  // Of a step that branches on a comparison of two small integer expressions and goes on with no
  // chain (dExpressionIntegerBranch): that comparison, which the dispatch loop runs without the
  // evaluator; nullptr for other steps.
  const TIntegerBranch* IntegerBranch = nullptr;
};

// What an expression step asks of the running frame and the stack top, four counts in fields of
// 16 bits: the depth of its lowest local below the frame, its highest local above the frame (from
// kLocalBias, as the stack top may lie below the frame), one past its highest global, and the
// slots its pushes would fill. The room the running frame and stack top give is packed alike, each
// field with its top bit set: a field of the room less the step's need keeps that bit exactly when
// the need is no more than the room. Counts are kept below 2^15, a need beyond any room as kMost.
struct TExpressionNeeds {
  static constexpr int kFieldBits = 16;
  static constexpr std::int64_t kMost = 0x7FFF;
  static constexpr std::int64_t kLocalBias = 0x1000;
  static constexpr std::uint64_t kGuards = 0x8000800080008000u;
  enum TField { BelowFrame, AboveFrame, Globals, Pushes };

  static constexpr std::uint64_t Field(TField field, std::int64_t count) {
    return static_cast<std::uint64_t>(std::clamp<std::int64_t>(count, 0, kMost))
           << (kFieldBits * field);
  }
  // The room of a frame and a stack top, both between 0 and `stackSize` (less than kLocalBias), so
  // that every field holds its count whole.
  static constexpr std::uint64_t Room(int frame, int top, int stackSize) {
    const auto field = [](TField f, std::int64_t count) {
      return static_cast<std::uint64_t>(count) << (kFieldBits * f);
    };
    return kGuards | field(BelowFrame, frame) | field(AboveFrame, kLocalBias + top - frame) |
           field(Globals, top) | field(Pushes, stackSize - top);
  }
  static constexpr bool Fit(std::uint64_t needs, std::uint64_t room) {
    return ((room - needs) & kGuards) == kGuards;
  }
  // The frame and the stack top a room was made of, which its fields keep whole.
  static constexpr int FrameOf(std::uint64_t room) {
    return static_cast<int>((room >> (kFieldBits * BelowFrame)) & kMost);
  }
  static constexpr int TopOf(std::uint64_t room) {
    return static_cast<int>((room >> (kFieldBits * Globals)) & kMost);
  }
  // The needs of two steps together: the more of each count.
  static constexpr std::uint64_t Most(std::uint64_t a, std::uint64_t b) {
    std::uint64_t most = 0;
    for (int field = BelowFrame; field <= Pushes; ++field) {
      const int shift = kFieldBits * field;
      most |= std::max((a >> shift) & kMost, (b >> shift) & kMost) << shift;
    }
    return most;
  }
};

// The index of an element that a comparison in place reads, found without pushing anything: an
// operand (a variable or an Int64 constant), the sum or the difference of two ("a[j + 1]"), or
// the element at an operand of another array ("a[p[j]]", the array's variable in B).
enum class TMoveIndexForm : std::uint8_t { Operand, Sum, Difference, Element };
struct TMoveIndex {
  TMoveIndexForm Form = TMoveIndexForm::Operand;
  TFusedOperand A, B;
};

// A value that a comparison in place reads: a variable or a number constant (Operand), a text
// constant, or the element at Index of the array in the variable Operand, of one index.
enum class TComparedForm : std::uint8_t { Operand, Text, Element };
struct TComparedValue {
  TComparedForm Form = TComparedForm::Operand;
  TFusedOperand Operand;
  TMoveIndex Index;
  QString Text;
};

// "push a; push b; compare; jump-if" where a and b are compared values, decoded when the code is
// bound: the branch taken on the two values read where they lie, without the copies the pushes
// make (a text's copy takes and gives back a share of its buffer, two locked updates that cost
// more than a short comparison). It takes two texts, compared as the general comparison compares
// them, and two integers; anything else gives way to the instructions one by one.
struct TComparisonInPlace {
  TComparedValue Left, Right;
  // The orders (bit 0 less, 1 equal, 2 greater) for which the comparison holds.
  std::uint8_t Outcomes = 0;
};

// The labels of one kind in a case's table, each with the instruction its test jumps to.
struct TCaseLabels {
  // Labels close together: the branch of label Low + i is Dense[i] (Default where no label is).
  std::int64_t Low = 0;
  std::vector<TSimplifiedCode*> Dense;
  // Labels far apart: by label, for a binary search.
  std::vector<std::pair<std::int64_t, TSimplifiedCode*>> Sorted;
  // Where a value that is no label goes: nullptr where the tests one by one must compare it.
  TSimplifiedCode* Default = nullptr;

  TSimplifiedCode* Find(std::int64_t value) const {
    if (!Dense.empty()) {
      const std::uint64_t offset =
          static_cast<std::uint64_t>(value) - static_cast<std::uint64_t>(Low);
      return offset < Dense.size() ? Dense[offset] : Default;
    }
    const auto at =
        std::lower_bound(Sorted.begin(), Sorted.end(), value,
                         [](const auto& label, std::int64_t v) { return label.first < v; });
    return at != Sorted.end() && at->first == value ? at->second : Default;
  }
};

// The text labels of other lengths than one in a case's table ("'add', 'sub'", "''"), each with
// the instruction its test jumps to. Two texts are equal when they hold the same code units, as
// the general equality finds them. A label is keyed by its length and its first four code units
// in one word, and the labels are ordered by those keys and then by the bytes of the rest (an
// order of no meaning but one that the search and the sort share), so that a search compares
// two numbers for each label it meets and the bytes of a label's tail only past four units.
struct TCaseTexts {
  struct TLabel {
    qsizetype Size = 0;
    std::uint64_t Head = 0;
    QString Text;
    TSimplifiedCode* Branch = nullptr;
  };
  static constexpr std::size_t kWalkedLabels = 8;
  std::vector<TLabel> Sorted;
  // Where a text that is no label goes.
  TSimplifiedCode* Default = nullptr;

  // The first four code units (fewer for a shorter text) in one word; a load of constant size
  // where there are four, as a copy of another size is a call.
  static std::uint64_t HeadOf(QStringView text) {
    const char16_t* const units = text.utf16();
    std::uint64_t head = 0;
    if (text.size() >= 4) {
      std::memcpy(&head, units, sizeof head);
      return head;
    }
    for (qsizetype i = 0; i < text.size(); ++i) head |= std::uint64_t{units[i]} << (16 * i);
    return head;
  }
  // Negative, zero or positive as the label comes before the text (of that length and head), is
  // it, or comes after it.
  static int Order(const TLabel& label, qsizetype size, std::uint64_t head, QStringView text) {
    if (label.Size != size) return label.Size < size ? -1 : 1;
    if (label.Head != head) return label.Head < head ? -1 : 1;
    if (size <= 4) return 0;
    return std::memcmp(label.Text.constData() + 4, text.data() + 4,
                       static_cast<std::size_t>(size - 4) * 2);
  }

  TSimplifiedCode* Find(QStringView value) const {
    const qsizetype size = value.size();
    const std::uint64_t head = HeadOf(value);
    // A few labels are walked: the halving would cost more than the comparisons it saves.
    if (Sorted.size() <= kWalkedLabels) {
      for (const TLabel& label : Sorted)
        if (label.Size == size && label.Head == head && Order(label, size, head, value) == 0)
          return label.Branch;
      return Default;
    }
    std::size_t low = 0, high = Sorted.size();
    while (low < high) {
      const std::size_t middle = (low + high) / 2;
      const int order = Order(Sorted[middle], size, head, value);
      if (order == 0) return Sorted[middle].Branch;
      if (order < 0)
        low = middle + 1;
      else
        high = middle;
    }
    return Default;
  }
};

// A case statement's run of tests on constant labels ("push k; var-test s" one after another,
// each test's mismatch going on to the next), folded when the code is bound into one look-up of
// the selector's value: the instruction the first test that matches would jump to, or where the
// run goes on when none does. A label that appears twice keeps its first branch, as the tests in
// order do. The labels are all Int64s, all texts of one character, keyed by its UTF-16 code, or
// all texts of other lengths (Texts, with TextLabels set); the other kinds are empty, their
// selectors left to the tests one by one (an Integer equals a text label only through a
// conversion, which may fail).
struct TCaseTable {
  // The frame slot of the variable the tests compare (the case's selector).
  std::int32_t Selector = 0;
  bool TextLabels = false;
  TCaseLabels Integers;
  TCaseLabels Characters;
  TCaseTexts Texts;
};

// The pushes that lead to a script call ("F(i, s, 3)", "Swap(a, b)" of var parameters, and any
// values pushed before the arguments), decoded when the code is bound: the step writes each value
// straight into the slot its push would fill and makes the call, in one dispatch. A push reads a
// variable (by value or as a reference to it, for a var parameter), a constant (a number, a text,
// True, False, Null, Unassigned, nil) or the result slot of the call before; where a push would
// touch a slot outside the filled stack, or the pushes would not fit, the step gives way before it
// has changed anything.
struct TCallPushes {
  static constexpr int kMostPushes = 8;
  // What a push makes: a copy of its constant, the value of a variable (Index, FrameMask and
  // OutputMask as in TFusedOperand), the result slot as it is, or a reference to a variable.
  enum class TKind : std::uint8_t { Constant, Value, Raw, Reference };
  struct TPush {
    TKind Kind = TKind::Constant;
    std::int32_t Index = 0;
    std::int32_t FrameMask = 0;
    std::int32_t OutputMask = 0;
    Variant Constant;
  };
  int Count = 0;
  TPush Pushes[kMostPushes];
};

// Declares a host routine that only reads its arguments while it runs: it writes none of them,
// keeps no reference into one (a copy of a value is fine) and runs no script code. A text in a
// variable that is passed to such a routine goes as a reference to the variable, read where it
// lies, instead of a copy that takes a share of the text and gives it back when the argument is
// dropped: two locked updates of the text's count, more than the rest of a short routine costs.
void DeclareArgumentReader(TMachineProc::TCode code);

// Declares `code` a routine of one var argument that steps the ordinal it holds by `step` and
// keeps it an Integer (Inc, Dec), as a library declares it once it defines the routine: a call
// of it on a variable that holds an Integer steps the variable where it lies, without the call.
void DeclareCountingRoutine(TMachineProc::TCode code, int step);

// A function of one number that a host routine computes: the routine takes one argument as a
// Double (GetInputArgAsFloat), returns `function` of it as a Double and does nothing else.
using TNumberFunction = double (*)(double);

// Declares such a routine: an expression step computes the function in line of a Double, an
// Integer or an Int64 argument ("s := s + Sqrt(x) * Sin(x)"), with no call of the routine, and
// leaves any other argument to the call.
void DeclareNumberFunction(TMachineProc::TCode code, TNumberFunction function);

// Chooses the handler of every instruction of a bound, linked list. Run again after an
// instruction was changed in place (a breakpoint patched in or out), so that no fused step
// reaches over the changed instruction.
void SelectHandlers(TCodeList& code);

}  // namespace zt
