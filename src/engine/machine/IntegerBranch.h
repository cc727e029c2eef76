#pragma once

// The branch of an expression step that compares two small integer expressions ("if i mod 3 = 0
// then", "if a + b > limit then"), run from the dispatch loop without the evaluator: the
// evaluator's way in and out (its registers saved and restored, the room of the frame packed, the
// comparison's Boolean made and then tested by the branch) cost more than such a test itself.
#include <cstdint>

namespace zt {

class TCodeList;
struct TExpressionStep;
struct TSimplifiedCode;
class Variant;

// A value a side reads: a variable (a local at a byte offset from the running frame, a global at
// one from the bottom of the stack), or an Int64 constant.
struct TIntegerOperand {
  enum class TSource : std::uint8_t { Local, Global, Constant };
  TSource Source = TSource::Constant;
  std::int32_t Offset = 0;
  std::int64_t Bits = 0;
};

// One side of the comparison: an operand, or an operator on two (the second unused by "div" and
// "mod" by a power of two, 2^Shift, which the evaluator runs by a shift and a mask).
enum class TIntegerWork : std::uint8_t {
  Operand,
  Add,
  Sub,
  Mul,
  Div,
  Mod,
  And,
  Or,
  Xor,
  DivByPower,
  ModByPower
};
struct TIntegerSide {
  TIntegerWork Work = TIntegerWork::Operand;
  std::uint8_t Shift = 0;
  TIntegerOperand A, B;
};

struct TIntegerBranch {
  TIntegerSide Left, Right;
  // The orders of the two sides (bit 0 less, 1 equal, 2 greater) for which the branch is taken.
  std::uint8_t Outcomes = 0;
  // The times the step's values were no integers, or its arithmetic left to the evaluator: a test
  // that misses often goes back to the evaluator's own form of the step.
  mutable std::uint8_t Misses = 0;
  // The lowest and highest local slot counted from the running frame and one past the highest
  // global slot the operands read, which must lie below the stack top as the step's pushes
  // would read them. kNoLocal where no operand is a local.
  static constexpr std::int32_t kNoLocal = -(1 << 30);
  std::int32_t LowestLocal = 0;
  std::int32_t HighestLocal = kNoLocal;
  std::int32_t GlobalsEnd = 0;
};

// The branch of `step` when its operations compare two sides of that shape and nothing else, in a
// record kept by `code`; nullptr otherwise.
const TIntegerBranch* MakeIntegerBranch(TCodeList& code, const TExpressionStep& step);

// Where the step that `c` begins goes (its exits), when every variable the branch reads holds an
// Integer or an Int64 and its arithmetic needs no more than the evaluator runs in line, computed
// as the evaluator computes it; nullptr otherwise, with nothing changed, where the evaluator runs
// the step.
TSimplifiedCode* IntegerBranchTaken(const TSimplifiedCode& c, const Variant* stack, int frame,
                                    int top);

}  // namespace zt
