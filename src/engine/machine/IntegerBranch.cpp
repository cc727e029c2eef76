/*
 * Runs a branch on two small integer expressions without the evaluator, in two phases. When code
 * is bound, MakeIntegerBranch replays the step's operations on descriptions of values rather than
 * on values, and keeps the comparison found as a record together with the range of slots it reads.
 * When the step runs, IntegerBranchTaken checks that range against the stack once, computes both
 * sides from the slots and picks an exit. The two phases share only the record. A null result from
 * either one leaves the step to the evaluator.
 */
#include "engine/machine/IntegerBranch.h"

#include "engine/machine/MachineFastOps.h"
#include "engine/machine/MachineHandlers.h"
#include "engine/machine/SimplifiedCode.h"
#include "engine/machine/TextRelation.h"
#include "platform/rtl/Variant.h"

#include <algorithm>
#include <optional>

namespace zt {

namespace {

// ---- binding: the step's operations read back as two sides ----

// A value as the operations leave it while they are read back: no value yet, a side, or the
// comparison of two.
struct TReadBackValue {
  enum class TKind : std::uint8_t { None, Side, Comparison };
  TKind Kind = TKind::None;
  // Meaningful only while Kind is Side; a comparison's two sides go into the branch record
  // instead.
  TIntegerSide Side;
};

// The operator an arithmetic side runs, as the evaluator runs it in line of two integers; none
// for the others (a Double quotient, shifts).
std::optional<TIntegerWork> IntegerWorkOf(TInstruction op) {
  switch (op) {
    case inOperAdd:
      return TIntegerWork::Add;
    case inOperSub:
      return TIntegerWork::Sub;
    case inOperMul:
      return TIntegerWork::Mul;
    case inOperDiv:
      return TIntegerWork::Div;
    case inOperMod:
      return TIntegerWork::Mod;
    case inOperAnd:
      return TIntegerWork::And;
    case inOperOr:
      return TIntegerWork::Or;
    case inOperXor:
      return TIntegerWork::Xor;
    // No value here makes ReadBackBranch give up the whole step.
    default:
      return std::nullopt;
  }
}

// Where an operator form (of the operation `o`) takes each operand: the top, the register below
// it (left only), a variable or an Int64 constant. Not Valid for the forms of a Double constant.
struct TFormSides {
  bool Valid = false;
  // A set flag means the operand comes from the replayed state; with none set for a side, Left or
  // Right below describes it.
  bool LeftFromTop = false, RightFromTop = false, LeftFromRegister = false;
  TIntegerOperand Left, Right;
};

TFormSides IntegerSidesOf(TExpressionForm form, const TExpressionOperation& o) {
  using TSource = TIntegerOperand::TSource;
  // Both readings of each index are prepared here, as a local and as a global, and the form below
  // picks which of them counts.
  const TIntegerOperand left{TSource::Local, o.Left, 0}, leftGlobal{TSource::Global, o.Left, 0};
  const TIntegerOperand right{TSource::Local, o.Right(), 0},
      rightGlobal{TSource::Global, o.Right(), 0}, constant{TSource::Constant, 0, o.Bits};
  TFormSides s;
  s.Valid = true;
  switch (form) {
    case TExpressionForm::RegisterTop:
      s.LeftFromRegister = s.RightFromTop = true;
      break;
    case TExpressionForm::TopInt64:
      s.LeftFromTop = true;
      s.Right = constant;
      break;
    case TExpressionForm::TopLocal:
      s.LeftFromTop = true;
      s.Right = right;
      break;
    case TExpressionForm::TopGlobal:
      s.LeftFromTop = true;
      s.Right = rightGlobal;
      break;
    case TExpressionForm::Int64Top:
      s.Left = constant;
      s.RightFromTop = true;
      break;
    case TExpressionForm::LocalTop:
      s.Left = left;
      s.RightFromTop = true;
      break;
    case TExpressionForm::GlobalTop:
      s.Left = leftGlobal;
      s.RightFromTop = true;
      break;
    case TExpressionForm::LocalInt64:
      s.Left = left;
      s.Right = constant;
      break;
    case TExpressionForm::GlobalInt64:
      s.Left = leftGlobal;
      s.Right = constant;
      break;
    case TExpressionForm::LocalLocal:
      s.Left = left;
      s.Right = right;
      break;
    case TExpressionForm::LocalGlobal:
      s.Left = left;
      s.Right = rightGlobal;
      break;
    case TExpressionForm::GlobalLocal:
      s.Left = leftGlobal;
      s.Right = right;
      break;
    case TExpressionForm::GlobalGlobal:
      s.Left = leftGlobal;
      s.Right = rightGlobal;
      break;
    default:
      s.Valid = false;
  }
  return s;
}

TReadBackValue ReadBackSide(TIntegerSide side) {
  return {TReadBackValue::TKind::Side, side};
}

TReadBackValue ReadBackOperand(TIntegerOperand operand) {
  TIntegerSide side;
  // Work keeps its default, Operand, so B is never looked at.
  side.A = operand;
  return ReadBackSide(side);
}

// The step's operations read back into the comparison its branch takes, or nullopt where one
// is of another shape.
std::optional<TIntegerBranch> ReadBackBranch(const TExpressionStep& step) {
  using TSource = TIntegerOperand::TSource;
  // Stands for the evaluator's top value during the replay. It starts as None, so an operator that
  // comes before any load is refused below.
  TReadBackValue top;
  TReadBackValue registers[TExpressionStep::kMostDepth];
  std::optional<TIntegerBranch> branch;
  for (int k = 0; k < step.Count; ++k) {
    const TExpressionOperation& o = step.Operations[k];
    const bool last = k == step.Count - 1;
    // The branch must be the last operation and the last operation must be a branch; a branch in
    // the middle or another ending is refused.
    if (last != (o.Code == kExpressionBranch)) return std::nullopt;
    // Once two sides are compared only the branch may follow, so a comparison that feeds further
    // operators stays with the evaluator.
    if (top.Kind == TReadBackValue::TKind::Comparison && !last) return std::nullopt;
    switch (o.Code) {
      case kExpressionBranch:
        // A branch on a plain value has no two sides to compare.
        if (top.Kind != TReadBackValue::TKind::Comparison) return std::nullopt;
        continue;
      case kExpressionLoadLocal:
        top = ReadBackOperand({TSource::Local, o.Left, 0});
        continue;
      case kExpressionLoadGlobal:
        top = ReadBackOperand({TSource::Global, o.Left, 0});
        continue;
      case kExpressionLoadInt64:
        top = ReadBackOperand({TSource::Constant, 0, o.Bits});
        continue;
      case kExpressionSpill:
        if (o.Register >= TExpressionStep::kMostDepth) return std::nullopt;
        // Copies the description and leaves the top as it is until the next load replaces it.
        registers[o.Register] = top;
        continue;
      case kExpressionDivByPowerLocal:
      case kExpressionDivByPowerGlobal:
      case kExpressionModByPowerLocal:
      case kExpressionModByPowerGlobal: {
        TIntegerSide side;
        const bool local =
            o.Code == kExpressionDivByPowerLocal || o.Code == kExpressionModByPowerLocal;
        side.A = {local ? TSource::Local : TSource::Global, o.Left, 0};
        side.Work = o.Code == kExpressionDivByPowerLocal || o.Code == kExpressionDivByPowerGlobal
                        ? TIntegerWork::DivByPower
                        : TIntegerWork::ModByPower;
        // For these operations SkipTo carries the exponent, so a division by 8 has Shift 3.
        side.Shift = o.SkipTo;
        side.B = {TSource::Constant, 0, o.Bits};
        top = ReadBackSide(side);
        continue;
      }
      default:
        break;
    }
    if (o.Code < kExpressionOperator || o.Code >= kExpressionCodeCount) return std::nullopt;
    // Operator codes are laid out form by form, each form holding kExpressionOperators codes
    // counted from inOperNE. An index of 2 * kExpressionOperators + 1 is therefore form 2 with the
    // operator one after inOperNE.
    const int index = o.Code - kExpressionOperator;
    const auto form = static_cast<TExpressionForm>(index / kExpressionOperators);
    const auto op = static_cast<TInstruction>(inOperNE + index % kExpressionOperators);
    const TFormSides sides = IntegerSidesOf(form, o);
    if (!sides.Valid) return std::nullopt;
    // Checked for every form, though only RegisterTop goes on to index the registers with it.
    if (o.Register >= TExpressionStep::kMostDepth) return std::nullopt;
    // Both operands are copied before the top is overwritten. In "a + b > c * d" the sum was
    // spilled to a register and the product is on top.
    const TReadBackValue left = sides.LeftFromTop        ? top
                                : sides.LeftFromRegister ? registers[o.Register]
                                                         : ReadBackOperand(sides.Left);
    const TReadBackValue right = sides.RightFromTop ? top : ReadBackOperand(sides.Right);
    if (left.Kind != TReadBackValue::TKind::Side || right.Kind != TReadBackValue::TKind::Side)
      return std::nullopt;
    // The comparisons are told by range, which relies on their codes lying together from inOperNE
    // to inOperLess.
    if (op >= inOperNE && op <= inOperLess) {
      branch.emplace();
      branch->Left = left.Side;
      branch->Right = right.Side;
      // One bit for each accepted order: "<=" accepts less and equal, which is 3, and ">" accepts
      // only greater, which is 4.
      branch->Outcomes = RelationOutcomes(op);
      top.Kind = TReadBackValue::TKind::Comparison;
      continue;
    }
    const std::optional<TIntegerWork> work = IntegerWorkOf(op);
    // A side has room for one operator on two plain operands, so "a + b + c" is refused here at
    // its second addition.
    if (!work || left.Side.Work != TIntegerWork::Operand ||
        right.Side.Work != TIntegerWork::Operand)
      return std::nullopt;
    TIntegerSide side;
    side.Work = *work;
    side.A = left.Side.A;
    side.B = right.Side.A;
    top = ReadBackSide(side);
  }
  // Still empty when the step has no operations.
  return branch;
}

// The slots the operands read, for the test that they lie below the stack top.
void NoteIntegerBounds(TIntegerBranch& branch) {
  const auto note = [&](const TIntegerOperand& operand) {
    // Turns a byte offset into a slot number. The cast keeps the division signed; with the
    // unsigned type of sizeof, a negative offset would become a huge slot.
    const std::int32_t slot = operand.Offset / static_cast<std::int32_t>(sizeof(Variant));
    if (operand.Source == TIntegerOperand::TSource::Global) {
      branch.GlobalsEnd = std::max(branch.GlobalsEnd, slot + 1);
    } else if (operand.Source == TIntegerOperand::TSource::Local) {
      // The first local sets both ends. Taking the minimum with the initial 0 would wrongly
      // stretch a range such as 2 to 5 down to slot 0.
      if (branch.HighestLocal == TIntegerBranch::kNoLocal) {
        branch.LowestLocal = branch.HighestLocal = slot;
      } else {
        branch.LowestLocal = std::min(branch.LowestLocal, slot);
        branch.HighestLocal = std::max(branch.HighestLocal, slot);
      }
    }
  };
  for (const TIntegerSide* side : {&branch.Left, &branch.Right}) {
    note(side->A);
    // A plain operand leaves B unset, so it must not count towards the bounds.
    if (side->Work != TIntegerWork::Operand) note(side->B);
  }
}

// ---- running ----

// An operand's value, when it holds an Integer or an Int64.
[[gnu::always_inline]] inline bool IntegerOperandValue(const TIntegerOperand& operand,
                                                       const char* locals, const char* globals,
                                                       std::int64_t& value) {
  if (operand.Source == TIntegerOperand::TSource::Constant) {
    value = operand.Bits;
    return true;
  }
  const char* const base = operand.Source == TIntegerOperand::TSource::Local ? locals : globals;
  const Variant& v = *reinterpret_cast<const Variant*>(base + operand.Offset);
  const TVarType type = v.VType();
  // The payload is read whatever the kind; the value counts only if the result is true. Only the
  // slot itself is examined, and no reference is followed.
  value = v.AsInt64Unchecked();
  return type == varInt64 || type == varInteger;
}

// A side's value as the evaluator's forms compute it of integers (OnInt64s, ByPowerOfTwo): false
// where they leave it to the general operator (an overflow, a division by 0 or -1).
[[gnu::always_inline]] inline bool IntegerSideValue(const TIntegerSide& side, const char* locals,
                                                    const char* globals, std::int64_t& value) {
  std::int64_t x, y;
  if (!IntegerOperandValue(side.A, locals, globals, x)) return false;
  if (side.Work == TIntegerWork::Operand) {
    value = x;
    return true;
  }
  if (!IntegerOperandValue(side.B, locals, globals, y)) return false;
  // Keeps the low 32 bits and extends their sign: 2147483648 or 0 gives -2147483648.
  const auto low32 = [](std::int64_t r) {
    return std::int64_t{static_cast<std::int32_t>(static_cast<std::uint32_t>(r))};
  };
  switch (side.Work) {
    case TIntegerWork::Add:
      // On overflow the builtin still writes the wrapped sum, which the caller must ignore because
      // the result is false.
      return !__builtin_add_overflow(x, y, &value);
    case TIntegerWork::Sub:
      return !__builtin_sub_overflow(x, y, &value);
    case TIntegerWork::Mul:
      return !__builtin_mul_overflow(x, y, &value);
    case TIntegerWork::Div:
    case TIntegerWork::Mod:
      // Zero has no quotient, and the least Int64 divided by -1 does not fit an Int64.
      if (y == 0 || y == -1) return false;
      value = IntegerDivision(side.Work == TIntegerWork::Div ? inOperDiv : inOperMod, x, y);
      return true;
    case TIntegerWork::And:
      value = low32(x & y);
      return true;
    case TIntegerWork::Or:
      value = low32(x | y);
      return true;
    case TIntegerWork::Xor:
      value = low32(x ^ y);
      return true;
    // Only the two power-of-two forms get here, as Operand returned above; their divisor is never
    // zero, so no test is needed.
    default:
      value = IntegerDivisionByPowerOfTwo(
          side.Work == TIntegerWork::DivByPower ? inOperDiv : inOperMod, x, y, side.Shift);
      return true;
  }
}

}  // namespace

const TIntegerBranch* MakeIntegerBranch(TCodeList& code, const TExpressionStep& step) {
  // A step with Stacked values takes operands pushed before it began, which the record has no way
  // to describe.
  if (step.End != TExpressionEnd::Branch || step.Stacked != 0) return nullptr;
  std::optional<TIntegerBranch> branch = ReadBackBranch(step);
  if (!branch) return nullptr;
  NoteIntegerBounds(*branch);
  // Added only once the shape is accepted, so a refused step leaves no record behind.
  TIntegerBranch& kept = code.AddIntegerBranch();
  kept = *branch;
  return &kept;
}

TSimplifiedCode* IntegerBranchTaken(const TSimplifiedCode& c, const Variant* stack, int frame,
                                    int top) {
  const TExpressionStep& e = *c.Expression;
  const TIntegerBranch& b = *e.IntegerBranch;
  // One test covers every slot read. With frame 10, locals -2 to 3 and top 14, slots 8 to 13 pass;
  // top 13 would fail. Without locals the defaults, 0 and a large negative number, pass by
  // themselves.
  if (frame + b.LowestLocal < 0 || frame + b.HighestLocal >= top || b.GlobalsEnd > top)
    return nullptr;
  const char* const locals = reinterpret_cast<const char*>(stack + frame);
  const char* const globals = reinterpret_cast<const char*>(stack);
  std::int64_t x, y;
  // Both sides are computed before anything is written, so giving way here leaves nothing to undo.
  if (!IntegerSideValue(b.Left, locals, globals, x) ||
      !IntegerSideValue(b.Right, locals, globals, y))
    return nullptr;
  // A success ends a run of failures, as in the evaluator's own dispatch; testing first spares a
  // store on each pass.
  if (e.Failures != 0) [[unlikely]]
    e.Failures = 0;
  // Gives 0 for less, 1 for equal and 2 for greater, without a subtraction that could overflow.
  // For 5 > 3 the order is 2, and mask 4 shifted right by 2 leaves 1, so IfTrue is taken.
  const unsigned order = unsigned{x > y} + unsigned{x >= y};
  return (b.Outcomes >> order) & 1u ? c.Exits.IfTrue : c.Exits.IfFalse;
}

}  // namespace zt
