// The dispatch loop of the machine and the handlers of the simple instructions, which live inside
// it so that the compiler can keep the registers of the loop in machine registers. Handlers that
// do more (element access, calls, try blocks) are out of line in Instructions*.cpp.
#include "engine/machine/ExpressionEvaluator.h"
#include "engine/machine/HostCallEntry.h"
#include "engine/machine/IntegerBranch.h"
#include "engine/machine/MachineFastOps.h"
#include "engine/machine/MachineHandlers.h"
#include "engine/machine/RunRegisters.h"
#include "engine/machine/TextRelation.h"
#include "engine/machine/VirtualMachine.h"
#include "engine/values/EngineErrors.h"
#include "engine/values/ScriptValues.h"
#include "platform/rtl/AddressChecked.h"
#include "platform/rtl/Exception.h"
#include "platform/rtl/UpperVectorState.h"
#include "platform/rtl/VariantArray.h"
#include "platform/rtl/VariantOps.h"

#include <bit>
#include <cmath>
#include <cstdint>
#include <exception>
#include <memory>
#include <new>
#include <utility>

namespace zt {

namespace {

// A failed allocation inside an instruction (a script that builds a string or an array too big
// for the process) becomes the script error "Out of memory": script try blocks see it, and it
// reaches the host with its position, instead of ending the process.
[[noreturn]] void RaiseOutOfMemory() {
  throw EOutOfMemory(QStringLiteral("Out of memory"));
}

// Copy-assignment from a temporary: for scalars this is two stores, with no swap of payloads.
inline void Put(Variant& destination, const Variant& value) {
  destination = value;
}

inline bool IsSmallIntKind(const Variant& v) {
  return v.VType() == varInteger || v.VType() == varInt64;
}

inline bool BothSmallInts(const Variant& a, const Variant& b) {
  return IsSmallIntKind(a) && IsSmallIntKind(b);
}

// The bits "and", "or" and "xor" take of a Boolean (-1 or 0) or an integer (as it is), as the
// general operator rounds them; false for anything else, which it converts.
inline bool LogicBits(const Variant& v, std::uint64_t& bits) {
  if (v.IsBoolean()) {
    bits = v.AsBooleanUnchecked() ? ~std::uint64_t{0} : 0;
    return true;
  }
  bits = v.AsUInt64Unchecked();
  return v.HasSignedIntPayload();
}

// Both operands of a comparison hold texts themselves (no reference to one).
inline bool BothTexts(const Variant& a, const Variant& b) {
  return a.IsWideString() && b.IsWideString();
}

// The result kind of integer arithmetic: Integer while both operands are Integers and the result
// fits, else Int64 (as the value system's operators decide).
inline void PutIntegerResult(Variant& destination, const Variant& a, const Variant& b,
                             std::int64_t value) {
  if (a.VType() == varInteger && b.VType() == varInteger && value >= INT32_MIN &&
      value <= INT32_MAX)
    destination.SetInteger(static_cast<std::int32_t>(value));
  else
    destination.SetInt64(value);
}

}  // namespace

// Dispatch mechanics, kept to three macros so that a switch can become computed goto without
// touching the handlers (GCC and Clang take the address of a label; others get the switch).
#if defined(__GNUC__)
#define ZT_VX_COMPUTED_GOTO 1
#endif

#if defined(ZT_VX_COMPUTED_GOTO)
#define VX_LABEL_ADDRESS(name, effect, doc) &&L_in##name,
#define VX_FUSED_LABEL_ADDRESS(name, doc) &&L_h##name,
#define VX_OPERATOR_STEP_ADDRESS(step, op) &&L_d##step##_##op,
#define VX_OPERATOR_STEP_ADDRESSES(step, ops) ops(VX_OPERATOR_STEP_ADDRESS, step)
#define VX_OPERATOR_PAIR_ADDRESS(outer, inner) &&L_dPushPushPushOpOpStore_##outer##_##inner,
#define VX_CONSTANT_DIVISOR_PAIR_ADDRESS(outer, inner) \
  &&L_dPushPushPushOpOpStore_##outer##_##inner##_Constant,
#define VX_STORED_READ_ADDRESS(op) &&L_dCallStoredRead_##op,
#define VX_DOUBLE_CONSTANT_PAIR_ADDRESS(outer, inner) \
  &&L_dPushPushPushOpOpStore_##outer##_##inner##_Double,
#define VX_STORED_UPDATE_ADDRESS(op) &&L_dCallStoredUpdate_##op,
#define VX_STORED_PAIR_UPDATE_ADDRESS(op) &&L_dCallStoredPairUpdate_##op,
#define VX_OWN_CONSTANT_DIVISOR_PAIR_ADDRESS(outer, inner) \
  &&L_dPushPushPushOpOpStore_##outer##_##inner##_ConstantOwn,
#define VX_OWN_DOUBLE_CONSTANT_PAIR_ADDRESS(outer, inner) \
  &&L_dPushPushPushOpOpStore_##outer##_##inner##_DoubleOwn,
#define VX_LOCAL_CONSTANT_STEP_ADDRESS(step, op) &&L_d##step##_LocalInt_##op,
#define VX_LOCAL_CONSTANT_STEP_ADDRESSES(step, ops) ops(VX_LOCAL_CONSTANT_STEP_ADDRESS, step)
#define VX_RESULT_INT64_ADDRESS(op) &&L_dPushOpStore_ResultInt64_##op,
#define VX_DISPATCH(handler) goto* kHandlerTable[(handler)];
#define VX_CASE(name) L_##name:
#define VX_BREAK goto next_instruction
// Runs the instruction with its opcode's own handler (a fused step that does not apply).
#define VX_OWN_HANDLER goto* kHandlerTable[c->OpCode]
#else
#define VX_DISPATCH(handler) switch (handler)
#define VX_CASE(name) case name:
#define VX_BREAK break
#define VX_OWN_HANDLER   \
  {                      \
    handler = c->OpCode; \
    goto dispatch;       \
  }
#endif

namespace {
[[noreturn]] void RaiseBadOpcode(int op) {
  throw Exception(QStringLiteral("Invalid instruction code %1").arg(op));
}
}  // namespace

// ---- fused steps ------------------------------------------------------------------------------

namespace {

constexpr int kStackSlots = TvxVirtualMachine::kStackSize;

// A slot's value, following one reference; nullptr for a reference to a reference, which only
// the general path untangles.
inline const Variant* PlainValue(const Variant& slot) {
  if (!slot.IsRef()) return &slot;
  const Variant* target = slot.RefTargetUnchecked();
  return target->IsRef() ? nullptr : target;
}

// The number a value holds when it is a plain number (Integer, Int64, Double) itself.
[[gnu::always_inline]] inline bool OwnNumber(const Variant& value, TFastNumber& number) {
  number = TFastNumber::Of(value);
  return number.Class != kFastNone;
}

// The same, through one reference (a var argument), as an operand push reads its variable. The
// kind is told first: a reference is no plain number, so it costs a plain one nothing.
[[gnu::always_inline]] inline bool PlainNumber(const Variant& slot, TFastNumber& number) {
  if (OwnNumber(slot, number)) return true;
  return slot.IsRef() && OwnNumber(*slot.RefTargetUnchecked(), number);
}

// The operator of "Obj.P op Obj.Q" on the two reads' results, the first at `top` and the second
// above it, where its call left it: "push output; op" on numbers, whose result replaces the
// first. False leaves both as they are.
[[gnu::always_inline]] inline bool PairResultOperator(Variant* stack, int top, TInstruction op) {
  Variant& first = stack[top];
  const Variant& second = stack[top + 1];
  // A host's Double properties combined ("P.X := P.X + P.VX", the members of a point or a
  // vector) are told by the two kinds alone, with no look-up of each kind's class: a step of
  // this form is mostly such a sum, and the look-ups cost more than the arithmetic. A division
  // by zero, Div and Mod take the general way, as they do below.
  if (first.IsDouble() && second.IsDouble() && op != inOperDiv && op != inOperMod &&
      (op != inOperSlash || second.AsDoubleUnchecked() != 0.0)) {
    first.ReplaceScalar(varDouble, std::bit_cast<std::int64_t>(DoubleArithmetic(
                                       op, first.AsDoubleUnchecked(), second.AsDoubleUnchecked())));
    return true;
  }
  TFastNumber a, b;
  return OwnNumber(stack[top], a) && OwnNumber(stack[top + 1], b) &&
         FastBinary<true>(op, a, b, stack[top]);
}

// An operator's own handler on numbers other than two small integers: a Double among them ("F(x)
// * w[j]", a call's result that no step reads), or integers whose result the general operator
// widens. The shortcut's result replaces the left operand as the general operator's would; false
// leaves everything to it.
[[gnu::always_inline]] inline bool FastOperatorOnSlots(TInstruction op, Variant& left,
                                                       const Variant& right) {
  TFastNumber a, b, result;
  if (!PlainNumber(left, a) || !PlainNumber(right, b) || !FastArithmeticNumber(op, a, b, result))
    return false;
  SetFastNumber(left, result);
  return true;
}

// The slot an operand reads; -1 outside the stack or among the `pushed` slots from `top` up,
// which the pushes before it would have overwritten.
[[gnu::always_inline]] inline int OperandSlot(const TFusedOperand& operand, int frame, int output,
                                              int top, int pushed) {
  const int index = operand.Index + (frame & operand.FrameMask) + (output & operand.OutputMask);
  if (static_cast<unsigned>(index) >= static_cast<unsigned>(kStackSlots) ||
      static_cast<unsigned>(index - top) < static_cast<unsigned>(pushed))
    return -1;
  return index;
}

// The number an operand push would push; false when it is no plain number (the push must run).
[[gnu::always_inline]] inline bool OperandNumber(const TFusedOperand& operand, const Variant* stack,
                                                 int frame, int output, int top, int pushed,
                                                 TFastNumber& number) {
  if (operand.IsConstant) {
    number = {operand.ConstantClass, operand.ConstantBits};
    return true;
  }
  const int index = OperandSlot(operand, frame, output, top, pushed);
  return index >= 0 && PlainNumber(stack[index], number);
}

// The slot of a variable a step reads or writes (a global or a frame slot); -1 outside the stack.
[[gnu::always_inline]] inline int VariableSlot(std::int32_t index, std::int32_t frameMask,
                                               int frame) {
  index += frame & frameMask;
  return static_cast<unsigned>(index) < static_cast<unsigned>(kStackSlots) ? index : -1;
}

// "push-ref v; call r", r a counting routine (Inc, Dec), on a variable that holds an Integer, or an
// Int64 within its range (what a number constant stores): the variable stepped where it lies, an
// Integer after, wrapping within 32 bits as the routine's result does. False, with nothing
// changed, for any other value, which the routine converts (or refuses) itself.
[[gnu::always_inline]] inline bool CountInPlace(const TFusedStep& f, Variant* stack, int frame) {
  const int index = VariableSlot(f.A.Index, f.A.FrameMask, frame);
  if (index < 0) return false;
  auto* const target = const_cast<Variant*>(PlainValue(stack[index]));
  if (!target) return false;
  std::int64_t value = target->AsInt64Unchecked();
  if (target->IsInteger())
    value = static_cast<std::int32_t>(value);
  else if (!target->IsInt64() || target->ObjectSerial() != 0 ||
           value != static_cast<std::int32_t>(value))
    return false;
  const auto stepped = static_cast<std::int32_t>(static_cast<std::uint32_t>(value) +
                                                 static_cast<std::uint32_t>(f.IntegerCount));
  target->ReplaceScalar(varInteger, stepped);
  return true;
}

// The Variant a store writes; nullptr when the store must run on its own.
[[gnu::always_inline]] inline Variant* StoreTarget(const TFusedStore& store, Variant* stack,
                                                   int frame) {
  const int index = VariableSlot(store.Index, store.FrameMask, frame);
  if (index < 0) return nullptr;
  Variant* target = &stack[index];
  if (!store.ThroughReference || !target->IsRef()) return target;
  target = target->RefTargetUnchecked();
  return target->IsRef() ? nullptr : target;
}

// The constant of an operand push as the push makes it.
inline void SetConstant(Variant& target, const TFusedOperand& operand) {
  if (operand.ConstantType == varDouble)
    target.SetDouble(std::bit_cast<double>(operand.ConstantBits));
  else if (operand.ConstantType == varUInt64)
    target.SetUInt64(static_cast<std::uint64_t>(operand.ConstantBits));
  else
    target.SetInt64(operand.ConstantBits);
}

// Whether a slot lies below the stack top: inside the stack, and clear of the slots from the top
// up that the pushes of a step write, so that a step may read it in place before or after them.
// The variables of running code lie there; anything else runs one by one.
[[gnu::always_inline]] inline bool BelowTop(int slot, int top) {
  return static_cast<unsigned>(slot) < static_cast<unsigned>(top);
}

// An Integer or Int64, told Int64 first: the step leaves its counter an Int64, and a limit made
// from a constant or by a store of one is an Int64 too.
[[gnu::always_inline]] inline bool IsCountKind(const Variant& v) {
  const TVarType kind = v.VType();
  return __builtin_expect(kind == varInt64, 1) || kind == varInteger;
}

// The index an index push would push, when it is an Integer or Int64, told Int64 first (a for
// loop's counter, a sum of integers): an Int64 constant, or a variable below the stack top, also
// through one reference. False for anything else, which the general access takes.
[[gnu::always_inline]] inline bool IntegerIndex(const TFusedOperand& operand, const Variant* stack,
                                                int frame, int output, int top,
                                                std::int64_t& index) {
  if (operand.IsConstant) {
    index = operand.ConstantBits;
    return operand.ConstantClass == kFastInt64;
  }
  const int at = operand.Index + (frame & operand.FrameMask) + (output & operand.OutputMask);
  if (!BelowTop(at, top)) return false;
  const Variant* value = &stack[at];
  if (value->IsRef()) [[unlikely]]
    value = value->RefTargetUnchecked();
  index = value->AsInt64Unchecked();
  return IsCountKind(*value);
}

// The array in the variable of an element access, in a slot below the stack top (which the
// access's pushes leave alone), through one reference; nullptr when it holds no array.
[[gnu::always_inline]] inline Variant* ArrayOfVariable(int at, Variant* stack, int top) {
  if (!BelowTop(at, top)) return nullptr;
  Variant* array = &stack[at];
  if (array->IsRef()) [[unlikely]]
    array = array->RefTargetUnchecked();
  return array->IsArray() ? array : nullptr;
}

// The store of "push v; push i; store-indexed a" with one index, v's value given: stored into the
// element i of the array in a's variable, in place, when the general store would do that too (see
// StoreElement). `output` is the base the pushes read a result slot from.
[[gnu::always_inline]] inline bool StoreElementValue(const TFusedStep& f, const Variant& value,
                                                     Variant* stack, int frame, int output,
                                                     int top) {
  if (top > kStackSlots - 2) return false;
  Variant* array = ArrayOfVariable(f.Store.Index + (frame & f.Store.FrameMask), stack, top);
  std::int64_t index;
  return array && IntegerIndex(f.B, stack, frame, output, top, index) &&
         VarArrayStoreElement(*array, index, value);
}

// The index an index form (TMoveIndex) gives: an Integer or Int64 operand, a sum or difference
// of two that does not overflow, or an element of one index that holds an Integer or Int64. False
// for anything else, which the instructions one by one take.
[[gnu::always_inline]] inline bool MoveIndex(const TMoveIndex& index, Variant* stack, int frame,
                                             int top, std::int64_t& value) {
  std::int64_t a, b;
  if (!IntegerIndex(index.A, stack, frame, 0, top, a)) return false;
  switch (index.Form) {
    case TMoveIndexForm::Operand:
      value = a;
      return true;
    case TMoveIndexForm::Sum:
      return IntegerIndex(index.B, stack, frame, 0, top, b) &&
             !__builtin_add_overflow(a, b, &value);
    case TMoveIndexForm::Difference:
      return IntegerIndex(index.B, stack, frame, 0, top, b) &&
             !__builtin_sub_overflow(a, b, &value);
    case TMoveIndexForm::Element: {
      const Variant* array =
          ArrayOfVariable(index.B.Index + (frame & index.B.FrameMask), stack, top);
      TVarType type;
      return array && VarArrayPeekElement(*array, a, type, value) &&
             (type == varInt64 || type == varInteger);
    }
  }
  return false;
}

// A value that a comparison in place compares: a text where it lies, or an integer.
struct TComparedView {
  const QString* Text = nullptr;
  std::int64_t Integer = 0;
};

// What a compared value (TComparedValue) holds, read where it lies, when it is a text or an
// Integer or Int64 that the push would push; false for anything else, which the instructions
// one by one take.
[[gnu::always_inline]] inline bool ViewOfCompared(const TComparedValue& v, Variant* stack,
                                                  int frame, int top, TComparedView& view) {
  const Variant* value = nullptr;
  switch (v.Form) {
    case TComparedForm::Text:
      view.Text = &v.Text;
      return true;
    case TComparedForm::Operand: {
      if (v.Operand.IsConstant) {
        view.Integer = v.Operand.ConstantBits;
        return v.Operand.ConstantClass == kFastInt64;
      }
      const int at = v.Operand.Index + (frame & v.Operand.FrameMask);
      if (!BelowTop(at, top)) return false;
      value = PlainValue(stack[at]);
      if (!value) return false;
      break;
    }
    case TComparedForm::Element: {
      const Variant* array =
          ArrayOfVariable(v.Operand.Index + (frame & v.Operand.FrameMask), stack, top);
      std::int64_t index;
      if (!array || !MoveIndex(v.Index, stack, frame, top, index)) return false;
      value = VarArrayPeekWholeElement(*array, index);
      if (!value) {
        TVarType type;
        return VarArrayPeekElement(*array, index, type, view.Integer) &&
               (type == varInt64 || type == varInteger);
      }
      break;
    }
  }
  if (value->IsWideString()) {
    view.Text = &value->AsWideStringUnchecked();
    return true;
  }
  view.Integer = value->AsInt64Unchecked();
  return IsSmallIntKind(*value);
}

// The most slots the pushes of a comparison in place fill above the stack top: the left value,
// and an index of two operands for the right one.
constexpr int kComparisonMostPushes = 3;

// Where a comparison in place (TComparisonInPlace) goes on: the way out (of `exits`) that the
// order of its two values takes, two texts or two integers compared as the general comparison
// compares them; nullptr, with nothing changed, for anything else. Out of the dispatch loop: a
// comparison of texts costs more than the call. The way out is given rather than written through
// a reference, which would keep the loop's next instruction in memory rather than a register.
[[gnu::noinline]] TSimplifiedCode* const* CompareInPlace(const TComparisonInPlace& comparison,
                                                         const TStepExits& exits, Variant* stack,
                                                         int frame, int top) {
  if (top > kStackSlots - kComparisonMostPushes) return nullptr;
  TComparedView a, b;
  if (!ViewOfCompared(comparison.Left, stack, frame, top, a) ||
      !ViewOfCompared(comparison.Right, stack, frame, top, b))
    return nullptr;
  unsigned order;  // 0 less, 1 equal, 2 greater
  if (a.Text && b.Text) {
    order = TextOrder(*a.Text, *b.Text);
  } else if (!a.Text && !b.Text) {
    order = a.Integer < b.Integer ? 0u : a.Integer == b.Integer ? 1u : 2u;
  } else {
    return nullptr;
  }
  return (comparison.Outcomes >> order) & 1u ? &exits.IfTrue : &exits.IfFalse;
}

// Where a case's run of constant label tests goes for the selector in its variable (a frame slot
// below the stack top, also through one reference): the branch of the first label equal to it, or
// on past the run. nullptr where the tests one by one must compare it as the general equality
// does (a selector of another kind than the labels'), or the stack has no room for a label's
// push. A text of another length than one equals no label of one character.
[[gnu::always_inline]] inline TSimplifiedCode* CaseBranch(const TCaseTable& table,
                                                          const Variant* stack, int frame,
                                                          int top) {
  const int at = table.Selector + frame;
  if (!BelowTop(at, top) || top > kStackSlots - 1) return nullptr;
  const Variant* selector = &stack[at];
  if (selector->IsRef()) [[unlikely]]
    selector = selector->RefTargetUnchecked();
  if (IsSmallIntKind(*selector)) [[likely]]
    return table.Integers.Find(selector->AsInt64Unchecked());
  if (!selector->IsWideString()) return nullptr;
  const QString& text = selector->AsWideStringUnchecked();
  if (table.TextLabels) return table.Texts.Find(text);
  return text.size() == 1 ? table.Characters.Find(text.front().unicode())
                          : table.Characters.Default;
}

}  // namespace

TSimplifiedCode* CaseBranchInChain(const TCaseTable& table, const Variant* stack, int frame,
                                   int top) {
  return CaseBranch(table, stack, frame, top);
}

namespace {

// The dispatch an instruction whose expression step keeps giving way (on texts) takes: the
// comparison in place, where the step has one; a for loop's count its for step back; else the
// instructions' own handlers. Cold, out of the loop.
[[gnu::cold, gnu::noinline]] void LeaveExpressionStep(TSimplifiedCode& c,
                                                      const TExpressionStep& e) {
  if (e.Comparison) {
    c.Dispatch = dExpressionComparison;
  } else if (e.ForStep) {
    c.Fused = e.ForStep;
    c.Dispatch = e.ForStep->IntegerCount > 0 ? dForStepUp : dForStepDown;
  } else {
    c.Dispatch = c.OpCode;
  }
}

// "push i; push-indexed a; jump-if" with one index: whether the branch is taken, the element
// read in place, when the array in a's variable has one dimension, i is an Integer or Int64
// inside its bounds and the element a Boolean. False otherwise, with nothing changed: the
// instructions then run one by one, and the general read raises whatever error applies.
[[gnu::always_inline]] inline bool ElementTruth(const TFusedStep& f, Variant* stack, int frame,
                                                int output, int top, bool& truth) {
  if (top > kStackSlots - 1) return false;
  const Variant* array = ArrayOfVariable(f.A.Index + (frame & f.A.FrameMask), stack, top);
  std::int64_t index;
  return array && IntegerIndex(f.B, stack, frame, output, top, index) &&
         VarArrayReadBooleanElement(*array, index, truth);
}

// The Int64 an operand of an Int64 step reads (a constant, or a variable below the stack top,
// as binding chose: IsInt64Operand); false when it holds anything else.
[[gnu::always_inline]] inline bool Int64Operand(const TFusedOperand& operand, const Variant* stack,
                                                int frame, int top, std::int64_t& value) {
  if (operand.IsConstant) {
    value = operand.ConstantBits;
    return true;
  }
  const int at = operand.Index + (frame & operand.FrameMask);
  if (!BelowTop(at, top)) return false;
  value = stack[at].AsInt64Unchecked();
  return stack[at].IsInt64();
}

// "v := v + b" and its while loop's test "v cmp w" on Int64s (dAppendInPlaceTestInt64): the sum
// written over v, and where the test goes; the test itself, to run on its own, when w
// holds no Int64. v, b and w lie below the stack top, clear of the slots the pushes of the step
// and of the test write; as the test does, w is read after the store. False, with nothing
// changed, when v or b is no Int64 or the sum overflows.
[[gnu::always_inline]] inline bool AddInt64AndTest(const TFusedStep& f, const TStepExits& exits,
                                                   Variant* stack, int frame, int top,
                                                   TSimplifiedCode*& next) {
  if (top > kStackSlots - 2) return false;
  const int at = f.A.Index + (frame & f.A.FrameMask);
  std::int64_t added, sum;
  if (!BelowTop(at, top) || !Int64Operand(f.B, stack, frame, top, added)) return false;
  Variant& v = stack[at];
  if (!v.IsInt64() || __builtin_add_overflow(v.AsInt64Unchecked(), added, &sum)) return false;
  v.ReplaceScalar(varInt64, sum);
  std::int64_t limit;
  if (!Int64Operand(f.C, stack, frame, top, limit)) {
    next = exits.Continue->Target();
    return true;
  }
  const unsigned order = unsigned{sum > limit} + unsigned{sum >= limit};
  next = (f.TestOutcomes >> order) & 1u ? exits.IfTrue : exits.IfFalse;
  return true;
}

// "push v; push i; store-indexed a" with one index: v stored into the element i of the array in
// a's variable, in place, as the general store does when the array is of one dimension, unshared
// and of v's kind, and v is neither an array nor more than one reference deep. False, with
// nothing changed, otherwise: the instructions then run one by one, and the general store raises
// whatever error applies.
[[gnu::always_inline]] inline bool StoreElement(const TFusedStep& f, Variant* stack, int frame,
                                                int output, int top) {
  if (f.A.IsConstant) return false;
  const int from = OperandSlot(f.A, frame, output, top, 0);
  if (from < 0) return false;
  const Variant* value = PlainValue(stack[from]);
  return value && StoreElementValue(f, *value, stack, frame, output, top);
}

// ---- the in-place append, which reads its instructions as they stand ----

// What an operand push (PushVar, PushGlobalVar, PushOutput, PushInteger, PushDouble) would
// push, read in place, or a constant made in `scratch`; nullptr when the push must run on its
// own: a slot outside the stack, a reference chain, or the slot `clobbered` that the push
// before it would have overwritten.
inline const Variant* PeekOperand(const TSimplifiedCode& push, const Variant* stack, int base,
                                  int outputBase, int clobbered, Variant& scratch) {
  int index;
  switch (push.OpCode) {
    case inPushInteger:
      if (push.vByte)
        scratch.SetUInt64(push.valueUInt64);
      else
        scratch.SetInt64(push.valueInt64);
      return &scratch;
    case inPushDouble:
      scratch.SetDouble(push.vDouble);
      return &scratch;
    case inPushVar:
      index = base + push.vInteger;
      break;
    case inPushGlobalVar:
      index = push.vInteger;
      break;
    case inPushOutput:
      index = outputBase + push.vInteger;
      break;
    default:
      return nullptr;
  }
  if (static_cast<unsigned>(index) >= static_cast<unsigned>(kStackSlots) || index == clobbered)
    return nullptr;
  return PlainValue(stack[index]);
}

// The Variant a store instruction writes; nullptr when the store must run on its own.
inline Variant* StoreTarget(const TSimplifiedCode& store, Variant* stack, int base) {
  if (store.OpCode != inStoreVar && store.OpCode != inStoreVarRef &&
      store.OpCode != inStoreGlobalVar)
    return nullptr;
  TFusedStore decoded;
  decoded.Index = store.vInteger;
  decoded.FrameMask = store.OpCode == inStoreGlobalVar ? 0 : -1;
  decoded.ThroughReference = store.OpCode == inStoreVarRef;
  return StoreTarget(decoded, stack, base);
}

}  // namespace

bool TvxVirtualMachine::Test(const Variant& value) const {
  const Variant& v = value.Deref();
  if (v.IsBoolean()) return v.AsBooleanUnchecked();
  // What "and" and "or" leave of Booleans.
  if (IsSmallIntKind(v)) return v.AsInt64Unchecked() != 0;
  return VarIsTrue(v);
}

// "-x" of a plain number ("-k * x", "-Obj.Speed"), where it lies: the kind and the value that
// VarNeg gives, without its call and the copy of its result. An Integer or an Int64 at the least
// value of its kind (whose negation VarNeg widens), a reference and every other kind are left to
// VarNeg.
[[gnu::always_inline]] inline bool NegateNumberInPlace(Variant& v) {
  const std::int64_t payload = v.AsInt64Unchecked();
  switch (v.VType()) {
    case varDouble:
      v.ReplaceScalar(varDouble, static_cast<std::int64_t>(static_cast<std::uint64_t>(payload) ^
                                                           (std::uint64_t{1} << 63)));
      return true;
    case varInteger:
      if (payload == INT32_MIN) return false;
      v.ReplaceScalar(varInteger, -payload);
      return true;
    case varInt64:
      if (payload == INT64_MIN || v.ObjectSerial() != 0) return false;
      v.ReplaceScalar(varInt64, -payload);
      return true;
    default:
      return false;
  }
}

#define VX_BINARY_OPERANDS                   \
  if (FStackTop < 2) RaiseStackUnderflow();  \
  Variant& left = FProcStack[FStackTop - 2]; \
  const Variant& right = FProcStack[FStackTop - 1]

#define VX_COMPARISON(name, cmp, relation)                                                    \
  VX_CASE(in##name) {                                                                         \
    VX_BINARY_OPERANDS;                                                                       \
    if (BothSmallInts(left, right))                                                           \
      left.SetBoolean(left.AsInt64Unchecked() cmp right.AsInt64Unchecked());                  \
    else if (BothTexts(left, right))                                                          \
      left.SetBoolean(TextRelation(RelationOutcomes(in##name), left.AsWideStringUnchecked(),  \
                                   right.AsWideStringUnchecked()));                           \
    else                                                                                      \
      Put(left, Variant(VarCompareOp(left.Deref(), right.Deref(), TVarCompareOp::relation))); \
    --FStackTop;                                                                              \
    VX_BREAK;                                                                                 \
  }

#define VX_CHECKED_ARITHMETIC(name, builtin, slowPath)                       \
  VX_CASE(in##name) {                                                        \
    VX_BINARY_OPERANDS;                                                      \
    std::int64_t value;                                                      \
    if (BothSmallInts(left, right) &&                                        \
        !builtin(left.AsInt64Unchecked(), right.AsInt64Unchecked(), &value)) \
      PutIntegerResult(left, left, right, value);                            \
    else if (!FastOperatorOnSlots(in##name, left, right))                    \
      left = slowPath(left.Deref(), right.Deref());                          \
    --FStackTop;                                                             \
    VX_BREAK;                                                                \
  }

// "and", "or" and "xor" of Booleans and integers in line: the low 32 bits of the integers, a
// Boolean as -1 or 0, as the general operator gives them.
#define VX_LOGIC(name, op)                                                               \
  VX_CASE(in##name) {                                                                    \
    VX_BINARY_OPERANDS;                                                                  \
    std::uint64_t a, b;                                                                  \
    if (LogicBits(left, a) && LogicBits(right, b)) {                                     \
      left.ReplaceScalar(varInteger,                                                     \
                         static_cast<std::int32_t>(static_cast<std::uint32_t>(a op b))); \
      --FStackTop;                                                                       \
      VX_BREAK;                                                                          \
    }                                                                                    \
    DoBinaryOperator(c->OpCode);                                                         \
    VX_BREAK;                                                                            \
  }

// Handlers that may run host code or nested loops see and change the next instruction through
// FNextInstruction (a halt clears it, a try block starts from it); the loop keeps it in a
// register otherwise.
#define VX_SYNCED(call)      \
  do {                       \
    FNextInstruction = next; \
    call;                    \
    next = FNextInstruction; \
  } while (false)

// Fused steps run only while nothing waits between instructions (pause, stepping, hooks, halt,
// code patched with a breakpoint): the loop then dispatches every instruction to its own
// handler, so whatever waits sees each one, and a step never reads instructions that changed
// after its record was decoded.
#define VX_QUIET Quiet()

// The flag is read through a copy of `this` that the compiler cannot see through. Were the flag's
// address formed once for the whole loop, it would be kept in a stack slot, and every test would
// read it back before reading the flag: two loads where one does.
[[gnu::always_inline]] inline bool TvxVirtualMachine::Quiet() const {
  const TvxVirtualMachine* self = this;
#if defined(__GNUC__)
  asm("" : "+r"(self));
#endif
  return !self->FAttention.load(std::memory_order_relaxed);
}

// Runs the instruction in `c` in this dispatch, by its own handler or step, as the top of the
// loop would.
#define VX_DISPATCH_CURRENT \
  do {                      \
    next = c->Next;         \
    handler = c->Dispatch;  \
    goto dispatch;          \
  } while (false)
// Goes on with the next instruction in this dispatch (the caller has checked that it may).
#define VX_GO_ON_WITH_NEXT   \
  do {                       \
    c = next;                \
    FCurrentInstruction = c; \
    VX_DISPATCH_CURRENT;     \
  } while (false)

// Goes straight on with the next instruction in this dispatch when AWhich holds of it, as the top
// of the loop would run it while nothing waits between instructions (in a block's loop the next
// one may be where the block stops).
#define VX_THEN_IF(AWhich)                                                 \
  if (next && (AWhich) && !(kStops && (next == stopA || next == stopB))) { \
    VX_GO_ON_WITH_NEXT;                                                    \
  }

// The test of a loop, when it is what runs next: the step of a for loop and the jump back of a
// while loop go straight on with it. Only from a fused step or a quiet machine, so that whatever
// waits between instructions still sees the test on its own.
#define VX_THEN_TEST VX_THEN_IF(next->Handler == hPushPushCompareJump)
#define VX_THEN_NEXT VX_THEN_IF(true)
// The step of a for loop, when it is what runs next: a loop body of one step goes straight on
// with it, as a step goes on with a loop's test.
#define VX_THEN_FOR_STEP VX_THEN_IF(next->Handler == hForStep)
// What follows an element store in a loop's body: the loop's step ("for i := 2 to n do
// a[i] := True") or the variable's own step ("a[j] := False; j := j + i").
#define VX_THEN_ELEMENT_STORE_FOLLOWER \
  VX_THEN_IF(next->Handler == hForStep || next->Handler == hAppendInPlace)
// The jump back of a while loop, when the loop's body ends with the step that runs before it.
#define VX_THEN_JUMP_BACK VX_THEN_IF(next->Handler == inJump)

// A number step that gave way goes on with the comparison in place of its record (nullptr for
// none), which takes texts; all such go to one place in the loop, so that the loop holds one call.
#define VX_COMPARE_IN_PLACE(record) \
  do {                              \
    comparison = (record);          \
    goto compare_in_place;          \
  } while (false)

// How an operator step goes on once it has run: a store step straight on with a loop test that
// follows, any other with the next instruction. Not wrapped in a loop: VX_BREAK may be the
// switch's own break.
#define VX_AFTER_OPERATOR_STEP(step)           \
  if constexpr (h##step == hPushPushOpStore) { \
    VX_THEN_TEST;                              \
    VX_THEN_FOR_STEP;                          \
  }                                            \
  VX_BREAK

// The handler of a step compiled for one operator: the family's general handler with the
// operator a constant. As there, a store step goes straight on with a loop test that follows.
#define VX_OPERATOR_STEP_CASE(step, op)                                                         \
  VX_CASE(d##step##_##op) {                                                                     \
    if (!Step##step(*c, next, in##op VX_INNER_OF_##step)) {                                     \
      if constexpr (h##step == hPushPushCompareJump) VX_COMPARE_IN_PLACE(c->Fused->Comparison); \
      VX_OWN_HANDLER;                                                                           \
    }                                                                                           \
    VX_AFTER_OPERATOR_STEP(step);                                                               \
  }
// The form of a step on a local and an Int64 constant: the step on the local's integer, else
// the form of the same operator, which takes any operands (its code is not copied here).
#define VX_LOCAL_CONSTANT_CASE(step, op)      \
  VX_CASE(d##step##_LocalInt_##op) {          \
    if (!StepLocal##step(*c, next, in##op)) { \
      handler = d##step##_##op;               \
      goto dispatch;                          \
    }                                         \
    VX_AFTER_OPERATOR_STEP(step);             \
  }
// The three-operand step takes its inner operator too: from the record, or compiled in.
#define VX_INNER_OF_PushPushPushOpOpStore , c->Fused->InnerOp
#define VX_INNER_OF_PushPushOp
#define VX_INNER_OF_PushPushOpStore
#define VX_INNER_OF_PushPushCompareJump
#define VX_INNER_OF_PushOpStore
#define VX_INNER_OF_PushCompareJump
#define VX_INNER_OF_PushOp
#define VX_OPERATOR_PAIR_CASE(outer, inner)                                         \
  VX_CASE(dPushPushPushOpOpStore_##outer##_##inner) {                               \
    if (!StepPushPushPushOpOpStore(*c, next, in##outer, in##inner)) VX_OWN_HANDLER; \
    VX_THEN_FOR_STEP;                                                               \
    VX_BREAK;                                                                       \
  }
#define VX_CONSTANT_DIVISOR_PAIR_CASE(outer, inner)                 \
  VX_CASE(dPushPushPushOpOpStore_##outer##_##inner##_Constant) {    \
    if (!StepPushPushPushOpOpStore(*c, next, in##outer, in##inner,  \
                                   TThirdOperand::ConstantDivisor)) \
      VX_OWN_HANDLER;                                               \
    VX_THEN_FOR_STEP;                                               \
    VX_BREAK;                                                       \
  }
#define VX_DOUBLE_CONSTANT_PAIR_CASE(outer, inner)                                                 \
  VX_CASE(dPushPushPushOpOpStore_##outer##_##inner##_Double) {                                     \
    if (!StepPushPushPushOpOpStore(*c, next, in##outer, in##inner, TThirdOperand::DoubleConstant)) \
      VX_OWN_HANDLER;                                                                              \
    VX_THEN_FOR_STEP;                                                                              \
    VX_BREAK;                                                                                      \
  }
// The pairs that store into their first operand: the form in place, or else the general one.
#define VX_OWN_PAIR_CASE(outer, inner, suffix, kind, form)                                    \
  VX_CASE(dPushPushPushOpOpStore_##outer##_##inner##_##suffix) {                              \
    if (AccumulateInPlace<TInnerConstant::kind>(*c->Fused, in##outer, in##inner, FProcStack,  \
                                                FStackBase, FOutputBase, FStackTop))          \
      next = c->Exits.Continue;                                                               \
    else if (!StepPushPushPushOpOpStore(*c, next, in##outer, in##inner, TThirdOperand::form)) \
      VX_OWN_HANDLER;                                                                         \
    VX_THEN_FOR_STEP;                                                                         \
    VX_BREAK;                                                                                 \
  }
#define VX_OWN_CONSTANT_DIVISOR_PAIR_CASE(outer, inner) \
  VX_OWN_PAIR_CASE(outer, inner, ConstantOwn, Divisor, ConstantDivisor)
#define VX_OWN_DOUBLE_CONSTANT_PAIR_CASE(outer, inner) \
  VX_OWN_PAIR_CASE(outer, inner, DoubleOwn, Double, DoubleConstant)

// ---- the fused steps, each false when its instructions must run one by one ----

// Optimized builds inline the steps into the dispatch loop; unoptimized ones keep their locals
// out of the loop's frame, which every nested loop (a try block, a host call-back) stacks up.
// So do builds with the address checker, which gives every inlined local a slot of its own: the
// steps compiled per operator would make each nested loop's frame several times larger.
#if defined(__OPTIMIZE__) && !defined(ZT_ADDRESS_CHECKED)
#define VX_STEP_OF(type) [[gnu::always_inline]] inline type
#else
#define VX_STEP_OF(type) [[gnu::noinline]] type
#endif
#define VX_STEP VX_STEP_OF(bool)

// "push-ref v; push b; add; store v" on numbers: v := v + b, read and written in place through
// the decoded record (the general form below decodes the instructions as it runs). False, with
// nothing changed, when the numbers' shortcut does not apply.
namespace {
VX_STEP AddInPlace(const TFusedStep& f, Variant* stack, int frame, int output, int top,
                   TFastNumber& sum) {
  const int index = VariableSlot(f.A.Index, f.A.FrameMask, frame);
  if (index < 0) return false;
  Variant* target = &stack[index];
  if (target->IsRef()) {
    // A plain store into a slot that holds a reference replaces the reference: only the
    // instructions one by one do that.
    if (!f.Store.ThroughReference) return false;
    target = target->RefTargetUnchecked();
  }
  TFastNumber value, added;
  // The value added is read as its push reads it, above the pushed reference.
  if (!OwnNumber(*target, value) || !OperandNumber(f.B, stack, frame, output, top, 1, added) ||
      !FastArithmeticNumber(inOperAdd, value, added, sum))
    return false;
  ReplaceFastNumber(*target, sum);
  return true;
}
// What the inner operator of an accumulating step does with its constant: divides by an Int64
// that binding found safe to divide by, or takes a Double (not a zero divisor).
enum class TInnerConstant : std::uint8_t { Divisor, Double };

// "push v; push b; push k; op2; op1; store v" with op1 adding or subtracting: v := v op1
// (b op2 k), read and written in v's own slot while it holds a plain number itself (a Double,
// with a Double k). False, with nothing changed, otherwise (v a reference, no number, an
// overflow): the general step takes it.
template <TInnerConstant kind>
VX_STEP AccumulateInPlace(const TFusedStep& f, TInstruction op, TInstruction inner, Variant* stack,
                          int frame, int output, int top) {
  if (top > kStackSlots - 3) return false;
  // a is the variable the step stores into, never the result slot.
  const int at = VariableSlot(f.A.Index, f.A.FrameMask, frame);
  if (at < 0) return false;
  Variant& variable = stack[at];
  TFastNumber a, b, result, sum;
  if constexpr (kind == TInnerConstant::Double) {
    // A Double constant makes a Double sum of any number: the sum stays a Double from its first
    // step on, so only a Double variable is taken here, told by its kind alone, and the first
    // step from an integer goes the general way.
    if (variable.VType() != varDouble || !OperandNumber(f.B, stack, frame, output, top, 1, b) ||
        b.Class == kFastNone)
      return false;
    const double r = DoubleArithmetic(inner, b.AsDouble(), std::bit_cast<double>(f.C.ConstantBits));
    const double x = variable.AsDoubleUnchecked();
    variable.ReplaceScalar(varDouble, std::bit_cast<std::int64_t>(op == inOperAdd ? x + r : x - r));
    return true;
  }
  if (!OwnNumber(variable, a) || !OperandNumber(f.B, stack, frame, output, top, 1, b)) return false;
  // As with any Int64 divisor, only integers divide here, and the result is an Integer.
  if ((b.Class & (kFastInteger | kFastInt64)) == 0) return false;
  result = {kFastInteger,
            IntegerDivisionByConstant(inner, b.Bits, static_cast<std::int32_t>(f.C.ConstantBits))};
  if (!FastArithmeticNumber(op, a, result, sum)) return false;
  ReplaceFastNumber(variable, sum);
  return true;
}
}  // namespace

// The operator of a step on a and b, written into the variable the step stores into.
VX_STEP TvxVirtualMachine::StoreBinary(const TFusedStep& f, TInstruction op, TFastNumber a,
                                       TFastNumber b) {
  Variant* const target = StoreTarget(f.Store, FProcStack, FStackBase);
  return target && FastBinary(op, a, b, *target);
}

// "push a; push b; push c; op2; op1; store v": v := a op1 (b op2 c).
VX_STEP TvxVirtualMachine::StepPushPushPushOpOpStore(const TSimplifiedCode& c,
                                                     TSimplifiedCode*& next, TInstruction op,
                                                     TInstruction inner, TThirdOperand form) {
  const TFusedStep& f = *c.Fused;
  if (FStackTop > kStackSize - 3) return false;
  TFastNumber a, b, third, result;
  if (!OperandNumber(f.A, FProcStack, FStackBase, FOutputBase, FStackTop, 0, a) ||
      !OperandNumber(f.B, FProcStack, FStackBase, FOutputBase, FStackTop, 1, b))
    return false;
  if (form == TThirdOperand::ConstantDivisor) {
    // c is an Int64 constant that binding found safe to divide by; as with any Int64 divisor,
    // only integers divide here, and the result is an Integer.
    if ((b.Class & (kFastInteger | kFastInt64)) == 0) return false;
    result = {kFastInteger, IntegerDivisionByConstant(inner, b.Bits,
                                                      static_cast<std::int32_t>(f.C.ConstantBits))};
  } else if (form == TThirdOperand::DoubleConstant) {
    // c is a Double constant (not zero when it divides): any plain number b gives a Double.
    if (b.Class == kFastNone) return false;
    const double r = DoubleArithmetic(inner, b.AsDouble(), std::bit_cast<double>(f.C.ConstantBits));
    result = {kFastDouble, std::bit_cast<std::int64_t>(r)};
  } else if (!OperandNumber(f.C, FProcStack, FStackBase, FOutputBase, FStackTop, 2, third) ||
             // A comparison inside gives a Boolean, which is no plain number: the general path
             // takes it.
             !FastArithmeticNumber(inner, b, third, result)) {
    return false;
  }
  if (!StoreBinary(f, op, a, result)) return false;
  next = c.Exits.Continue;
  return true;
}

// The operands a and b of "push a; push b", read in place.
VX_STEP TvxVirtualMachine::PushedPair(const TSimplifiedCode& c, TFastNumber& a, TFastNumber& b) {
  const TFusedStep& f = *c.Fused;
  return FStackTop <= kStackSize - 2 &&
         OperandNumber(f.A, FProcStack, FStackBase, FOutputBase, FStackTop, 0, a) &&
         OperandNumber(f.B, FProcStack, FStackBase, FOutputBase, FStackTop, 1, b);
}

// "push a; push b; op" (then perhaps a jump): the result is pushed.
VX_STEP TvxVirtualMachine::StepPushPushOp(const TSimplifiedCode& c, TSimplifiedCode*& next,
                                          TInstruction op) {
  TFastNumber a, b;
  if (!PushedPair(c, a, b) || !FastBinary(op, a, b, FProcStack[FStackTop])) return false;
  if (FStackTop >= FHighWater) RaiseHighWaterPast(FStackTop);
  ++FStackTop;
  next = c.Exits.Continue;
  return true;
}

// An expression step: its operations over registers and its end (see ExpressionEvaluator.h); the
// machine pushes the values left of a step that ends in pushes. Nothing is written before every
// operation has succeeded, so a step that gives way leaves the instructions to run one by one
// from its first.
// A step that reads back the result of a call, or takes values pushed before it, runs as
// kAfterCall: with the result slot in its registers, and with the stack top below those values,
// which it takes off the stack.
template <bool kAfterCall, bool kFieldsInLine>
VX_STEP TvxVirtualMachine::StepExpression(const TSimplifiedCode& c, TSimplifiedCode*& next) {
  const TExpressionStep& e = *c.Expression;
  const int top = kAfterCall ? FStackTop - e.Stacked : FStackTop, frame = FStackBase;
  if (kAfterCall && top < 0) return false;
  TExpressionValue r[kExpressionRegisters];
  if (kAfterCall) r[kResultSlotRegister].Bits = FOutputBase;
  const TExpressionOutcome outcome =
      kFieldsInLine ? fieldsinline::EvaluateExpression(c, FProcStack, frame, top, r, *this)
                    : EvaluateExpression(c, FProcStack, frame, top, r, *this);
  if (!outcome.Done) return false;
  next = outcome.Next;
  if (e.End != TExpressionEnd::Push) [[likely]] {
    if (kAfterCall) FStackTop = top;
    return true;
  }
  const Variant* const stack = FProcStack;
  // The values left go where the pushes would have put them; an operand not yet read is pushed
  // as its push would push it, whatever it holds.
  const Variant* values[TExpressionStep::kMostDepth];
  for (int k = 0; k < e.Depth; ++k) {
    values[k] = nullptr;
    if (e.PushedInRegister[k] || e.Pushed[k].IsConstant) continue;
    const int index = e.Pushed[k].Index + (frame & e.Pushed[k].FrameMask);
    if (!BelowTop(index, top)) return false;
    values[k] = PlainValue(stack[index]);
    if (!values[k]) return false;
  }
  if (top + e.Depth > FHighWater) RaiseHighWater(top + e.Depth);
  for (int k = 0; k < e.Depth; ++k) {
    Variant& slot = FProcStack[top + k];
    if (e.PushedInRegister[k])
      PutExpressionValue(slot, r[k]);
    else if (e.Pushed[k].IsConstant)
      SetConstant(slot, e.Pushed[k]);
    else
      slot = *values[k];
  }
  FStackTop = top + e.Depth;
  return true;
}

// An expression step run out of the dispatch loop, in the form of the evaluator kFieldsInLine
// names. Done false where the step gave way and its instructions run one by one; one that keeps
// giving way leaves them to their own handlers.
template <bool kFieldsInLine>
[[gnu::always_inline]] inline TExpressionOutcome TvxVirtualMachine::StepOutOfLoop(
    TSimplifiedCode& c) {
  const TExpressionStep& expression = *c.Expression;
  TSimplifiedCode* next;
  if (!StepExpression<false, kFieldsInLine>(c, next)) {
    if (++expression.Failures == TExpressionStep::kMostFailures) LeaveExpressionStep(c, expression);
    return {};
  }
  if (expression.Failures != 0) [[unlikely]]
    expression.Failures = 0;
  return {next, true};
}

// A step whose chain may reach a late-bound member, in the form of the evaluator that reads the
// fields of script objects in line: out of the dispatch loop, and cold, so that the loop's
// registers and blocks stay laid out for the rest.
[[gnu::cold, gnu::noinline]] TExpressionOutcome TvxVirtualMachine::StepReadingFields(
    TSimplifiedCode& c) {
  return StepOutOfLoop<true>(c);
}

// A step whose integer branch (dExpressionIntegerBranch) found a value that is no integer, or
// arithmetic it leaves to the evaluator: the evaluator runs the step, out of the dispatch loop as
// the steps reading fields do. A branch that misses again and again (its values are Doubles)
// gives the step back to the evaluator's own dispatch.
[[gnu::cold, gnu::noinline]] TExpressionOutcome TvxVirtualMachine::StepIntegerBranchMissed(
    TSimplifiedCode& c) {
  const TExpressionOutcome outcome = StepOutOfLoop<false>(c);
  if (outcome.Done &&
      ++c.Expression->IntegerBranch->Misses == TExpressionStep::kMostFailures)
    c.Dispatch = hExpression;
  return outcome;
}

VX_STEP TvxVirtualMachine::StepPushPushOpStore(const TSimplifiedCode& c, TSimplifiedCode*& next,
                                               TInstruction op) {
  TFastNumber a, b;
  if (!PushedPair(c, a, b)) return false;
  if (!StoreBinary(*c.Fused, op, a, b)) return false;
  next = c.Exits.Continue;
  return true;
}

VX_STEP TvxVirtualMachine::StepPushPushCompareJump(const TSimplifiedCode& c, TSimplifiedCode*& next,
                                                   TInstruction op) {
  TFastNumber a, b;
  if (!PushedPair(c, a, b)) return false;
  const int relation = FastCompare(op, a, b);
  if (relation < 0) return false;
  next = relation ? c.Exits.IfTrue : c.Exits.IfFalse;
  return true;
}

namespace {
// The step of a for loop that counts in integers ("<=" up, ">=" down), on an Integer or Int64
// counter and limit: the sum is an Int64 (the constant is one), compared as such. Both variables
// lie below the stack top, which keeps them inside the stack and clear of the slots that the
// pushes of the step and of its test write; as the test does, the limit is read after the
// store. False, with nothing changed, for anything else.
[[gnu::always_inline]] inline bool CountInIntegers(const TFusedStep& f, const TStepExits& exits,
                                                   Variant* stack, int frame, int top,
                                                   int direction, TSimplifiedCode*& next) {
  const auto below = static_cast<unsigned>(top);
  const auto at = static_cast<unsigned>(f.Store.Index + (frame & f.Store.FrameMask));
  const auto limitAt = static_cast<unsigned>(f.C.Index + (frame & f.C.FrameMask));
  if (below > static_cast<unsigned>(kStackSlots - 2) || at >= below || limitAt >= below)
    return false;
  Variant& counter = stack[at];
  const Variant& limit = stack[limitAt];
  std::int64_t count;
  if (!IsCountKind(counter) || !IsCountKind(limit) ||
      __builtin_add_overflow(f.A.ConstantBits, counter.AsInt64Unchecked(), &count))
    return false;
  counter.ReplaceScalar(varInt64, count);
  const std::int64_t last = limit.AsInt64Unchecked();
  next = (direction > 0 ? count <= last : count >= last) ? exits.IfTrue : exits.IfFalse;
  return true;
}
}  // namespace

// "push k; push v; add; jump L; L: store v; push v; push w; compare; jump-if": the step of a for
// loop and its test in one. The variable is read and written in place; false, with nothing
// changed, when the step itself must take the general path. A limit that is no plain number
// leaves the test to run on its own after the store, as the instructions would reach it.
// `direction` is the step's IntegerCount: compiled in for the steps of each direction, read from
// the record by the family's handler.
VX_STEP TvxVirtualMachine::StepForStep(const TSimplifiedCode& c, TSimplifiedCode*& next,
                                       int direction) {
  const TFusedStep& f = *c.Fused;
  const int top = FStackTop;
  if (direction != 0 && CountInIntegers(f, c.Exits, FProcStack, FStackBase, top, direction, next))
    return true;
  if (top > kStackSize - 2) return false;
  // The variable's slot; the push of k would overwrite it if it were the top slot.
  const int index = VariableSlot(f.Store.Index, f.Store.FrameMask, FStackBase);
  if (index < 0 || index == top) return false;
  Variant* variable = &FProcStack[index];
  if (variable->IsRef()) {
    // The push reads through the reference; a plain store would replace the reference itself.
    if (!f.Store.ThroughReference) return false;
    variable = variable->RefTargetUnchecked();
  }
  TFastNumber value, sum;
  if (!OwnNumber(*variable, value) ||
      !FastArithmeticNumber(inOperAdd, {f.A.ConstantClass, f.A.ConstantBits}, value, sum))
    return false;
  ReplaceFastNumber(*variable, sum);
  // The test: the variable pushed again, then the limit, read after the store as it would be.
  TFastNumber limit;
  const int relation = OperandNumber(f.C, FProcStack, FStackBase, FOutputBase, FStackTop, 1, limit)
                           ? FastCompare(f.TestOp, sum, limit)
                           : -1;
  if (relation < 0)
    next = c.Exits.Continue;
  else
    next = relation ? c.Exits.IfTrue : c.Exits.IfFalse;
  return true;
}

namespace {
// The local that the first push of a step on a local and an Int64 constant reads, when it lies
// below the stack top (so inside the stack, and clear of the slots the step's pushes write) and
// holds an Integer or an Int64; nullptr otherwise. The stack must have room for the two pushes,
// whose overflow is the instructions' own error.
[[gnu::always_inline]] inline const Variant* IntegerLocal(const TFusedStep& f, const Variant* stack,
                                                          int frame, int top) {
  const int at = frame + f.A.Index;
  if (static_cast<unsigned>(top) > static_cast<unsigned>(kStackSlots - 2) || !BelowTop(at, top) ||
      !IsCountKind(stack[at]))
    return nullptr;
  return &stack[at];
}

// The integer local worked with the step's constant, as above, when the result fits an Int64.
[[gnu::always_inline]] inline bool LocalByConstant(const TFusedStep& f, TInstruction op,
                                                   const Variant* stack, int frame, int top,
                                                   std::int64_t& r) {
  const Variant* local = IntegerLocal(f, stack, frame, top);
  return local && Int64ByConstant(op, local->AsInt64Unchecked(), f.B.ConstantBits, r);
}
}  // namespace

// "push local; push k; op" with k an Int64 constant, on an integer local: the result pushed.
VX_STEP TvxVirtualMachine::StepLocalPushPushOp(const TSimplifiedCode& c, TSimplifiedCode*& next,
                                               TInstruction op) {
  const TFusedStep& f = *c.Fused;
  const int top = FStackTop;
  std::int64_t r;
  if (!LocalByConstant(f, op, FProcStack, FStackBase, top, r)) return false;
  FProcStack[top].SetInt64(r);
  if (top >= FHighWater) RaiseHighWaterPast(top);
  FStackTop = top + 1;
  next = c.Exits.Continue;
  return true;
}

// "push local; push k; op; store v", as above: the result stored.
VX_STEP TvxVirtualMachine::StepLocalPushPushOpStore(const TSimplifiedCode& c,
                                                    TSimplifiedCode*& next, TInstruction op) {
  const TFusedStep& f = *c.Fused;
  std::int64_t r;
  if (!LocalByConstant(f, op, FProcStack, FStackBase, FStackTop, r)) return false;
  Variant* const target = StoreTarget(f.Store, FProcStack, FStackBase);
  if (!target) return false;
  target->SetInt64(r);
  next = c.Exits.Continue;
  return true;
}

// "push output; op; store v" on integers (Integers or Int64s) other than two Int64s, the form
// below for the rest: the value below the stack top, or through its reference the variable that
// "v := v + F(x)" pushes by reference before the call, and the result of the last call (a "mod"
// gives an Integer). Their result is stored when it fits an Int64, an Integer when both are
// Integers and it fits one; through a reference the sum goes into v in place, into the
// reference's slot and into the store's variable, as the add and the store write it one by one
// (see StepReferencePushAddStore).
VX_STEP TvxVirtualMachine::StepResultIntegerOpStore(const TSimplifiedCode& c,
                                                    TSimplifiedCode*& next, TInstruction op) {
  const int top = FStackTop;
  Variant& left = FProcStack[top - 1];
  const Variant& b = FProcStack[FOutputBase];
  if (!IsCountKind(b)) return false;
  Variant* a = &left;
  if (!IsCountKind(left)) {
    if (op != inOperAdd || !left.IsRef()) return false;
    a = left.RefTargetUnchecked();
    if (!IsCountKind(*a)) return false;
  }
  std::int64_t r;
  if (!Int64ByConstant(op, a->AsInt64Unchecked(), b.AsInt64Unchecked(), r)) return false;
  Variant* const target = StoreTarget(c.Fused->Store, FProcStack, FStackBase);
  if (!target) return false;
  const bool integers = a->VType() == varInteger && b.VType() == varInteger;
  const TFastNumber result = {
      integers && static_cast<std::int32_t>(r) == r ? kFastInteger : kFastInt64, r};
  if (a != &left) {
    ReplaceFastNumber(*a, result);
    ReplaceFastNumber(left, result);
  }
  SetFastNumber(*target, result);
  FStackTop = top - 1;
  next = c.Exits.Continue;
  return true;
}

// "push output; op; store v" on the Int64 below the stack top and the Int64 in the result slot
// of the last call: their result stored, when it fits an Int64; other integers take the form
// above. The push needs room on the stack, as its own error says otherwise.
VX_STEP TvxVirtualMachine::StepResultInt64OpStore(const TSimplifiedCode& c, TSimplifiedCode*& next,
                                                  TInstruction op) {
  const int top = FStackTop;
  const int output = FOutputBase;
  if (top < 1 || top > kStackSize - 1 ||
      static_cast<unsigned>(output) >= static_cast<unsigned>(kStackSize))
    return false;
  const Variant& a = FProcStack[top - 1];
  const Variant& b = FProcStack[output];
  if (!a.IsInt64() || !b.IsInt64()) [[unlikely]]
    return StepResultIntegerOpStore(c, next, op);
  std::int64_t r;
  if (!Int64ByConstant(op, a.AsInt64Unchecked(), b.AsInt64Unchecked(), r)) return false;
  Variant* const target = StoreTarget(c.Fused->Store, FProcStack, FStackBase);
  if (!target) return false;
  target->SetInt64(r);
  FStackTop = top - 1;
  next = c.Exits.Continue;
  return true;
}

// "push local; push k; compare; jump-if", as above: the branch taken.
VX_STEP TvxVirtualMachine::StepLocalPushPushCompareJump(const TSimplifiedCode& c,
                                                        TSimplifiedCode*& next, TInstruction op) {
  const TFusedStep& f = *c.Fused;
  const Variant* local = IntegerLocal(f, FProcStack, FStackBase, FStackTop);
  if (!local) return false;
  next =
      Relation(op, local->AsInt64Unchecked(), f.B.ConstantBits) ? c.Exits.IfTrue : c.Exits.IfFalse;
  return true;
}

// Any value, text included: a push of a variable copies its value, a push of the result slot
// copies the slot as it is, and a store through a reference stores a value.
VX_STEP TvxVirtualMachine::StepPushStore(const TSimplifiedCode& c, TSimplifiedCode*& next) {
  const TFusedStep& f = *c.Fused;
  if (FStackTop > kStackSize - 1) return false;
  Variant* const target = StoreTarget(f.Store, FProcStack, FStackBase);
  if (!target) return false;
  if (f.A.IsConstant) {
    SetConstant(*target, f.A);
  } else {
    const int index = OperandSlot(f.A, FStackBase, FOutputBase, FStackTop, 0);
    if (index < 0) return false;
    const Variant* value = &FProcStack[index];
    if (f.A.OutputMask == 0 || f.Store.ThroughReference) value = PlainValue(*value);
    if (!value) return false;
    if (target != value) *target = *value;
  }
  next = c.Exits.Continue;
  return true;
}

// "push output; store v" right after a host call: the result moves from its slot into the
// variable, with no count taken on a text or array for the variable and given back when the
// slot is next written. The push and the store one by one would leave the result slot as it is
// when the call had arguments (the push copies it down to the stack top) and empty when not;
// nothing reads a call's result slot but the push right after the call. A store through a
// reference copies; the general step does that.
VX_STEP TvxVirtualMachine::StoreResult(const TSimplifiedCode& c, TSimplifiedCode*& next) {
  const TFusedStep& f = *c.Fused;
  if (f.A.IsConstant || f.A.OutputMask == 0 || f.A.Index != 0 || f.Store.ThroughReference ||
      FOutputBase < FStackTop ||
      static_cast<unsigned>(FOutputBase) >= static_cast<unsigned>(FHighWater))
    return false;
  Variant* const target = StoreTarget(f.Store, FProcStack, FStackBase);
  Variant& result = FProcStack[FOutputBase];
  if (!target || target == &result) return false;
  *target = std::move(result);
  next = c.Exits.Continue;
  return true;
}

// "push output; push b; op" right after a member call that left its result at the stack top:
// the push would copy the result onto itself, so the operator takes it where it lies and
// leaves its value there, as the operator would.
VX_STEP TvxVirtualMachine::StepResultOperator(const TSimplifiedCode& c, TSimplifiedCode*& next,
                                              TInstruction op) {
  const int top = FStackTop;
  if (FOutputBase != top || static_cast<unsigned>(top) >= static_cast<unsigned>(kStackSize - 1))
    return false;
  Variant& result = FProcStack[top];
  TFastNumber a, b;
  if (!OwnNumber(result, a) ||
      !OperandNumber(c.Fused->B, FProcStack, FStackBase, FOutputBase, top, 1, b) ||
      !FastBinary<true>(op, a, b, result))
    return false;
  FStackTop = top + 1;
  next = c.Exits.Continue;
  return true;
}

// "push output; push b; op" on the result of the read in "Obj.P := Obj.P op b": as
// StepResultOperator, but the stack top stays at the result (`top`), which the setter that
// follows takes as its argument: the push and the setter's pop would cancel out. There must be
// room above it for the setter's result slot.
VX_STEP TvxVirtualMachine::UpdateResultOperator(const TSimplifiedCode& c, TInstruction op,
                                                int& top) {
  top = FStackTop;
  if (FOutputBase != top || static_cast<unsigned>(top) >= static_cast<unsigned>(kStackSize - 2))
    return false;
  Variant& result = FProcStack[top];
  const TFusedStep& f = *c.Fused;
  // A host's integer property stepped by an integer constant is told by the two kinds alone.
  std::int64_t sum;
  if (result.IsInt64() && f.ShortcutConstant == kFastInt64 &&
      Int64ByConstant(op, result.AsInt64Unchecked(), f.B.ConstantBits, sum)) {
    result.ReplaceScalar(varInt64, sum);
    return true;
  }
  TFastNumber a, b;
  if (!OwnNumber(result, a)) return false;
  if (f.ShortcutConstant != kFastNone) {
    if (!FastArithmeticByConstant(op, a, f.ShortcutConstant, f.B.ConstantBits, b)) return false;
    ReplaceFastNumber(result, b);
    return true;
  }
  return OperandNumber(f.B, FProcStack, FStackBase, FOutputBase, top, 1, b) &&
         FastBinary<true>(op, a, b, result);
}

// "call s; push output; push i; store-indexed a" with one index, s a stored value bound to its
// instance: the value s stores goes straight into the element, and the call leaves the
// registers as it would have, and its result slot too unless the push that follows overwrites
// it unread (PushOverResult). False, with nothing changed, when the instructions must run one by
// one.
VX_STEP TvxVirtualMachine::StoreStoredValueElement(const TSimplifiedCode& c) {
  const int top = FStackTop;
  const Variant& value = static_cast<const TvxProperty*>(c.vProc.Data)->Value;
  // The call makes the stack top the base of the result slot, which a push of the index may
  // read.
  if (!StoreElementValue(*c.Fused, value, FProcStack, FStackBase, top, top)) return false;
  FOutputBase = top;
  FCurrentArrayIndexBase = top;
  FCurrentInputArgBase = top;
  FCurrentObject = static_cast<TObject*>(c.vPointer);
  FCurrentClass = nullptr;
  if (!c.Fused->PushOverResult) OutputSlot() = value;
  return true;
}

// "call s; push output; store v", s a stored value bound to its instance ("b := True"): the
// value s stores goes straight into v, and the call leaves the registers as it would have. The
// call would copy the value into its result slot, the stack top, and the store move it out of
// there, which leaves the slot Empty. False, with nothing changed, when the instructions must run
// one by one: a store through a reference, a result slot not yet set up, a variable outside the
// stack or the slot itself.
VX_STEP TvxVirtualMachine::StoreStoredValue(const TSimplifiedCode& c) {
  const int top = FStackTop;
  const TFusedStep& f = *c.Fused;
  if (!c.vPointer || f.Store.ThroughReference ||
      static_cast<unsigned>(top) >= static_cast<unsigned>(FHighWater))
    return false;
  Variant* const target = StoreTarget(f.Store, FProcStack, FStackBase);
  Variant& result = FProcStack[top];
  if (!target || target == &result) return false;
  *target = static_cast<const TvxProperty*>(c.vProc.Data)->Value;
  result.Clear();
  FOutputBase = top;
  FCurrentArrayIndexBase = top;
  FCurrentInputArgBase = top;
  FCurrentObject = static_cast<TObject*>(c.vPointer);
  FCurrentClass = nullptr;
  return true;
}

// The test "push v; push w; compare; jump-if" right after v was given the number `v` in place:
// where the test goes, or the test itself when it must run on its own (w is no plain number).
// The stack has room for its pushes, as the step before it checked.
VX_STEP_OF(TSimplifiedCode*) TvxVirtualMachine::TestOfSum(TSimplifiedCode& test, TFastNumber v) {
  const TFusedStep& t = *test.Fused;
  TFastNumber w;
  const int relation = OperandNumber(t.B, FProcStack, FStackBase, FOutputBase, FStackTop, 1, w)
                           ? FastCompare(t.Op, v, w)
                           : -1;
  if (relation < 0) return &test;
  return relation ? test.Exits.IfTrue : test.Exits.IfFalse;
}

// Whether an operand push reads a constant or a slot inside the stack.
VX_STEP TvxVirtualMachine::OperandInStack(const TFusedOperand& operand) const {
  return operand.IsConstant ||
         static_cast<unsigned>(operand.Index + (FStackBase & operand.FrameMask) +
                               (FOutputBase & operand.OutputMask)) <
             static_cast<unsigned>(kStackSize);
}

// Pushes what an operand push pushes: a constant, a variable's value, or the result slot as it
// is. The slot is inside the stack (OperandInStack) and so is the room for the value.
VX_STEP TvxVirtualMachine::PushOperand(const TFusedOperand& operand) {
  Variant& slot = FProcStack[FStackTop];
  if (operand.IsConstant) {
    SetConstant(slot, operand);
  } else {
    const Variant& value = FProcStack[operand.Index + (FStackBase & operand.FrameMask) +
                                      (FOutputBase & operand.OutputMask)];
    slot = operand.OutputMask == 0 ? value.Deref() : value;
  }
  if (FStackTop >= FHighWater) RaiseHighWaterPast(FStackTop);
  ++FStackTop;
  return true;
}

// Pushes an operand, from slot `from` unless it is a constant, into slot `to`, the stack top,
// which has room for it; the caller moves the top.
[[gnu::always_inline]] inline void TvxVirtualMachine::PushOperandFrom(const TFusedOperand& operand,
                                                                      int from, int to) {
  Variant& slot = FProcStack[to];
  if (operand.IsConstant) {
    SetConstant(slot, operand);
  } else {
    const Variant& value = FProcStack[from];
    slot = operand.OutputMask == 0 ? value.Deref() : value;
  }
  if (to >= FHighWater) RaiseHighWaterPast(to);
}

// "push a; push b": one push after the other, as the instructions do them; the pair runs one by
// one when either slot lies outside the stack, so that the error names its own instruction.
// The registers are read once, before the pushes: a push writes into the machine's own stack,
// which the compiler cannot tell from them, and it would read them again for the second one.
VX_STEP TvxVirtualMachine::StepPushPush(const TSimplifiedCode& c, TSimplifiedCode*& next) {
  const TFusedStep& f = *c.Fused;
  const int top = FStackTop, frame = FStackBase, output = FOutputBase;
  const int a = f.A.Index + (frame & f.A.FrameMask) + (output & f.A.OutputMask);
  const int b = f.B.Index + (frame & f.B.FrameMask) + (output & f.B.OutputMask);
  if (top > kStackSize - 2 ||
      (!f.A.IsConstant && static_cast<unsigned>(a) >= static_cast<unsigned>(kStackSize)) ||
      (!f.B.IsConstant && static_cast<unsigned>(b) >= static_cast<unsigned>(kStackSize)))
    return false;
  PushOperandFrom(f.A, a, top);
  PushOperandFrom(f.B, b, top + 1);
  FStackTop = top + 2;
  next = c.Exits.Continue;
  return true;
}

// One push of the pushes before a script call into slot `to`, as its own instruction makes it;
// false, with nothing changed, when it would read a slot not yet filled. The push of a variable's
// value, the most common, is told by one test of its kind before the others, rather than through
// a jump by a table, and reads neither the result slot's register nor its mask; the push of the
// result slot alone adds it.
[[gnu::always_inline]] inline bool CallPush(const TCallPushes::TPush& push, Variant* stack, int to,
                                            int frame, int output, int filled) {
  using TKind = TCallPushes::TKind;
  Variant& slot = stack[to];
  if (push.Kind == TKind::Value) [[likely]] {
    const int from = push.Index + (frame & push.FrameMask);
    if (static_cast<unsigned>(from) >= static_cast<unsigned>(filled)) [[unlikely]]
      return false;
    slot = stack[from].Deref();
    return true;
  }
  if (push.Kind == TKind::Constant) {
    slot = push.Constant;
    return true;
  }
  // A reference's mask of the result slot is none.
  const int from = push.Index + (frame & push.FrameMask) + (output & push.OutputMask);
  if (static_cast<unsigned>(from) >= static_cast<unsigned>(filled)) [[unlikely]]
    return false;
  if (push.Kind == TKind::Reference)
    slot.SetReference(&stack[from]);
  else
    slot = stack[from];
  return true;
}

// The number of pushes made.
template <int... kIndex>
[[gnu::always_inline]] inline int TvxVirtualMachine::CallPushesOf(
    const TCallPushes& pushes, std::integer_sequence<int, kIndex...>) {
  const int top = FStackTop, frame = FStackBase, output = FOutputBase, filled = FFilled;
  Variant* const stack = FProcStack;
  int made = 0;
  (void)((CallPush(pushes.Pushes[kIndex], stack, top + kIndex, frame, output, filled) && ++made) &&
         ...);
  return made;
}

// The pushes before a script call, each as its own instruction makes it, in order; the number of
// pushes made, fewer than all when the next would read a slot not yet filled (its own handler
// fills it, or refuses it), none when the stack cannot take them all, so that the pushes from
// there run one by one and report it.
VX_STEP_OF(int) TvxVirtualMachine::StepCallPushes(const TCallPushes& pushes) {
  const int top = FStackTop;
  const int count = pushes.Count;
  if (top > kStackSize - count) return 0;
  // Slots at and above the mark are Null already or about to be: the pushes raise it at once.
  if (top + count > FHighWater) RaiseHighWater(top + count);
  // Unrolled for each count, so that each push is its own few instructions with its slot fixed.
  int made = count;
  switch (count) {
#define VX_CALL_PUSHES_CASE(n)                                         \
  case n:                                                              \
    made = CallPushesOf(pushes, std::make_integer_sequence<int, n>{}); \
    break;
    VX_CALL_PUSHES_CASE(1)
    VX_CALL_PUSHES_CASE(2)
    VX_CALL_PUSHES_CASE(3)
    VX_CALL_PUSHES_CASE(4)
    VX_CALL_PUSHES_CASE(5)
    VX_CALL_PUSHES_CASE(6)
    VX_CALL_PUSHES_CASE(7)
    VX_CALL_PUSHES_CASE(8)
#undef VX_CALL_PUSHES_CASE
    default:
      return 0;
  }
  FStackTop = top + made;
  return made;
}

// The operand b of "push b" and the value on top, which the operator after the push combines.
// Through a reference the general addition updates the variable in place: that stays with it.
VX_STEP TvxVirtualMachine::TopAndPushed(const TSimplifiedCode& c, TFastNumber& a, TFastNumber& b) {
  return FStackTop >= 1 && FStackTop <= kStackSize - 1 && OwnNumber(FProcStack[FStackTop - 1], a) &&
         OperandNumber(c.Fused->B, FProcStack, FStackBase, FOutputBase, FStackTop, 0, b);
}

VX_STEP TvxVirtualMachine::StepPushOp(const TSimplifiedCode& c, TSimplifiedCode*& next,
                                      TInstruction op) {
  TFastNumber a, b;
  if (!TopAndPushed(c, a, b) || !FastBinary<true>(op, a, b, FProcStack[FStackTop - 1]))
    return false;
  next = c.Exits.Continue;
  return true;
}

// "push b; add; store v" on a reference to v, which "v := v + e" pushes before e ("s := s +
// F(x)", the push of the call's result): the sum of the numbers goes into v in place, as the add
// writes it, and then into the store's variable.
VX_STEP TvxVirtualMachine::StepReferencePushAddStore(const TSimplifiedCode& c,
                                                     TSimplifiedCode*& next) {
  const int top = FStackTop;
  if (top < 1 || top > kStackSize - 1) return false;
  Variant& left = FProcStack[top - 1];
  if (!left.IsRef()) return false;
  Variant& variable = *left.RefTargetUnchecked();
  TFastNumber a, b, sum;
  if (!OwnNumber(variable, a) ||
      !OperandNumber(c.Fused->B, FProcStack, FStackBase, FOutputBase, top, 0, b) ||
      !FastArithmeticNumber(inOperAdd, a, b, sum))
    return false;
  Variant* const target = StoreTarget(c.Fused->Store, FProcStack, FStackBase);
  if (!target) return false;
  // The store's variable is v itself unless v was reached through another variable's reference,
  // whose store then replaces the reference and leaves v holding the sum.
  ReplaceFastNumber(variable, sum);
  ReplaceFastNumber(left, sum);
  SetFastNumber(*target, sum);
  FStackTop = top - 1;
  next = c.Exits.Continue;
  return true;
}

VX_STEP TvxVirtualMachine::StepPushOpStore(const TSimplifiedCode& c, TSimplifiedCode*& next,
                                           TInstruction op) {
  TFastNumber a, b;
  if (!TopAndPushed(c, a, b)) return op == inOperAdd && StepReferencePushAddStore(c, next);
  if (!StoreBinary(*c.Fused, op, a, b)) return false;
  --FStackTop;
  next = c.Exits.Continue;
  return true;
}

VX_STEP TvxVirtualMachine::StepPushCompareJump(const TSimplifiedCode& c, TSimplifiedCode*& next,
                                               TInstruction op) {
  TFastNumber a, b;
  if (!TopAndPushed(c, a, b)) return false;
  const int relation = FastCompare(op, a, b);
  if (relation < 0) return false;
  --FStackTop;
  next = relation ? c.Exits.IfTrue : c.Exits.IfFalse;
  return true;
}

// The two values on top, which the operator combines.
VX_STEP TvxVirtualMachine::TopPair(TFastNumber& a, TFastNumber& b) {
  return FStackTop >= 2 && OwnNumber(FProcStack[FStackTop - 2], a) &&
         PlainNumber(FProcStack[FStackTop - 1], b);
}

VX_STEP TvxVirtualMachine::StepOpStore(const TSimplifiedCode& c, TSimplifiedCode*& next,
                                       TInstruction op) {
  TFastNumber a, b;
  if (!TopPair(a, b)) return false;
  if (!StoreBinary(*c.Fused, op, a, b)) return false;
  FStackTop -= 2;
  next = c.Exits.Continue;
  return true;
}

VX_STEP TvxVirtualMachine::StepCompareJump(const TSimplifiedCode& c, TSimplifiedCode*& next,
                                           TInstruction op) {
  TFastNumber a, b;
  if (!TopPair(a, b)) return false;
  const int relation = FastCompare(op, a, b);
  if (relation < 0) return false;
  FStackTop -= 2;
  next = relation ? c.Exits.IfTrue : c.Exits.IfFalse;
  return true;
}

void TvxVirtualMachine::RunLoop(const TSimplifiedCode* stopA, const TSimplifiedCode* stopB) {
  try {
    if (stopA || stopB)
      RunLoopOf<TLoopKind::Stops>(stopA, stopB, 0);
    else
      RunLoopOf<TLoopKind::Plain>(nullptr, nullptr, 0);
  } catch (const std::bad_alloc&) {
    RaiseOutOfMemory();
  }
}

template <bool kQuiet>
[[gnu::always_inline]] inline void TvxVirtualMachine::PopInlineCall(TSimplifiedCode*& next) {
  // Read in place: a copy of the record first would cost a store and a load per register.
  const int level = FInlineCount - 1;
  const TInlineCall& call = FPastStack.InlineCalls[level];
  FInlineCount = level;
  // Read before the registers are written, which could otherwise be the record's own words;
  // read whether or not the machine halted, so that the halt selects rather than branches.
  TSimplifiedCode* const resume = call.NextInstruction;
  if constexpr (kQuiet)
    next = resume;
  else
    next = FHalted ? nullptr : resume;
  FStackBase = call.StackBase;
  FInputBase = call.InputBase;
  FInputOffset = call.InputOffset;
  FOutputBase = call.OutputBase;
  FPrepareInstruction = call.PrepareInstruction;
}

[[gnu::always_inline]] inline void TvxVirtualMachine::LeaveInlineCall() {
  // The callee's frame began at its caller's stack top.
  const int calleeBase = FStackBase;
  TSimplifiedCode* next;
  PopInlineCall(next);
  if (!FHalted) FNextInstruction = next;
  FStackTop = calleeBase;
}

template <bool kQuiet>
[[gnu::always_inline]] inline TSimplifiedCode* TvxVirtualMachine::ReturnFromInlineCall() {
  const int calleeBase = FStackBase;
  // The callee's arguments, which its caller drops, begin at its input base.
  const int arguments = FInputBase;
  TSimplifiedCode* next;
  PopInlineCall<kQuiet>(next);
  // The dispatch loop keeps the next instruction to itself; only an error here, whose handler
  // may look, needs the machine's own fields as the end of a nested loop leaves them.
  if (arguments < 0) [[unlikely]] {
    FStackTop = calleeBase;
    FCurrentInstruction = nullptr;
    FNextInstruction = next;
    RaiseStackUnderflow();
  }
  FStackTop = arguments;
  return next;
}

[[gnu::always_inline]] inline void TvxVirtualMachine::OpenFrame(TSimplifiedCode* prepare, int first,
                                                                int count) {
  const int end = first + count;
  FStackTop = end;
  if (end > FHighWater) RaiseHighWater(end);
  // Walked by address: an index turned into an address for each slot costs more. A function
  // without variables of its own has one slot, its Result, cleared without the walk's set-up.
  Variant* slot = &FProcStack[first];
  if (count == 1) {
    slot->SetNull();
  } else {
    for (Variant* const stop = slot + count; slot != stop; ++slot) slot->SetNull();
  }
  FPrepareInstruction = prepare;
}

// The registers a script call saves are written one by one just before; gathering them into
// vector registers first costs more than it saves and stalls on those narrow stores. Global
// common-subexpression elimination would keep the handler table's address in a stack slot that
// every dispatch writes and reads back; without it each dispatch forms the address itself.
template <TvxVirtualMachine::TLoopKind kKind>
#if defined(__GNUC__) && !defined(__clang__)
[[gnu::optimize("no-tree-slp-vectorize", "no-gcse")]]
#endif
[[gnu::flatten]] void
TvxVirtualMachine::RunLoopOf(const TSimplifiedCode* stopA, const TSimplifiedCode* stopB,
                             int inlineBase) {
  constexpr bool kStops = kKind == TLoopKind::Stops;
  constexpr bool kRoutine = kKind == TLoopKind::Routine;
#if defined(ZT_VX_COMPUTED_GOTO)
#pragma GCC diagnostic push
#pragma GCC diagnostic ignored "-Wpedantic"
  // The lists end in commas, which the formatter cannot see through.
  // clang-format off
  static const void* const kHandlerTable[kMachineDispatchCount] = {
      ZT_VX_OPCODES(VX_LABEL_ADDRESS)
      ZT_VX_FUSED_HANDLERS(VX_FUSED_LABEL_ADDRESS)
      ZT_VX_OPERATOR_STEPS(VX_OPERATOR_STEP_ADDRESSES)
      ZT_VX_OPERATOR_PAIRS(VX_OPERATOR_PAIR_ADDRESS)
      &&L_dForStepUp,
      &&L_dForStepDown,
      &&L_dCallStoredMember,
      &&L_dCallStoredSetter,
      ZT_VX_CONSTANT_DIVISOR_PAIRS(VX_CONSTANT_DIVISOR_PAIR_ADDRESS)
      ZT_VX_STORED_READ_OPERATORS(VX_STORED_READ_ADDRESS)
      ZT_VX_DOUBLE_CONSTANT_PAIRS(VX_DOUBLE_CONSTANT_PAIR_ADDRESS)
      ZT_VX_STORED_READ_OPERATORS(VX_STORED_UPDATE_ADDRESS)
      ZT_VX_OWN_CONSTANT_DIVISOR_PAIRS(VX_OWN_CONSTANT_DIVISOR_PAIR_ADDRESS)
      ZT_VX_OWN_DOUBLE_CONSTANT_PAIRS(VX_OWN_DOUBLE_CONSTANT_PAIR_ADDRESS)
      &&L_dAppendInPlaceTest,
      &&L_dAppendInPlaceTestInt64,
      &&L_dCallScript,
      ZT_VX_RESULT_INT64_OPERATORS(VX_RESULT_INT64_ADDRESS)
      ZT_VX_LOCAL_CONSTANT_STEPS(VX_LOCAL_CONSTANT_STEP_ADDRESSES)
      &&L_dExpressionComparison,
      &&L_dExpressionAfterCall,
      &&L_dExpressionReadingFields,
      ZT_VX_STORED_READ_OPERATORS(VX_STORED_PAIR_UPDATE_ADDRESS)
      &&L_dExpressionIntegerBranch,
      &&L_dCopyThenReturn};
  // clang-format on
#endif
  // The constant operand of an append; a plain number only, kept here so that no jump leaves a
  // scope that owns a Variant.
  Variant scratch;
  // The record of the comparison in place that runs at compare_in_place.
  const TComparisonInPlace* comparison;
  TSimplifiedCode* next = FNextInstruction;
  TSimplifiedCode* c;
  unsigned handler;
  // The compile before the run, or the host's work before this call into the script, may have
  // hashed texts and left the vector registers in the state that slows every SSE instruction.
  ClearUpperVectorState();
  if (!VX_QUIET) goto own_dispatch;
  for (;;) {
    c = next;
    if (c == nullptr || (kStops && (c == stopA || c == stopB))) goto at_end;
    FCurrentInstruction = c;
    next = c->Next;
    handler = c->Dispatch;
  dispatch:
    VX_DISPATCH(handler) {
      VX_CASE(inPrepare) {
      prepare_frame:
        const int first = FStackTop;
        // The stack top never passes kStackSize, so one unsigned test also refuses a negative
        // count.
        if (static_cast<unsigned>(c->vInteger) > static_cast<unsigned>(kStackSize - first))
          RaiseStackOverflow();
        OpenFrame(c, first, c->vInteger);
        // A routine's first instruction follows in this dispatch (one called inline has come
        // straight here from its call).
        if (VX_QUIET) VX_THEN_NEXT;
        VX_BREAK;
      }
      VX_CASE(inPushInteger) {
        Variant& slot = PushSlot();
        if (c->vByte)
          slot.SetUInt64(c->valueUInt64);
        else
          slot.SetInt64(c->valueInt64);
        VX_BREAK;
      }
      VX_CASE(inPushDouble) {
        PushSlot().SetDouble(c->vDouble);
        VX_BREAK;
      }
      VX_CASE(inPushString) {
        // Built where it goes: a temporary moved in would be written and read back at once in
        // pieces of different widths, which stalls the read.
        Variant& slot = PushSlot();
        std::destroy_at(&slot);
        std::construct_at(&slot, c->vString);
        VX_BREAK;
      }
      VX_CASE(inPushConst) {
        Put(PushSlot(), Constant(c->vByte));
        VX_BREAK;
      }
      VX_CASE(inPushOutput) {
        const Variant& result = SlotAt(FOutputBase + c->vInteger);
        PushSlot() = result;
        VX_BREAK;
      }
      VX_CASE(inPushClass) {
        DoPushClass(*c);
        VX_BREAK;
      }
      VX_CASE(inDuplicate) {
        const Variant& top = Top();
        PushSlot() = top;
        VX_BREAK;
      }
      VX_CASE(inDuplicate2) {
        if (FStackTop < 2) RaiseStackUnderflow();
        const int below = FStackTop - 2;
        PushSlot() = FProcStack[below];
        PushSlot() = FProcStack[below + 1];
        VX_BREAK;
      }
      VX_CASE(inDrop) {
        Pop(c->vInteger);
        VX_BREAK;
      }
      VX_CASE(inSwap2) {
        if (FStackTop < 2) RaiseStackUnderflow();
        FProcStack[FStackTop - 1].Swap(FProcStack[FStackTop - 2]);
        VX_BREAK;
      }
      VX_CASE(inOperNE) {
        VX_BINARY_OPERANDS;
        if (BothSmallInts(left, right))
          left.SetBoolean(left.AsInt64Unchecked() != right.AsInt64Unchecked());
        else if (BothTexts(left, right))
          left.SetBoolean(TextRelation(RelationOutcomes(inOperNE), left.AsWideStringUnchecked(),
                                       right.AsWideStringUnchecked()));
        else
          Put(left, Variant(!VarCompareOp(left.Deref(), right.Deref(), TVarCompareOp::Equal)));
        --FStackTop;
        VX_BREAK;
      }
      VX_COMPARISON(OperGE, >=, GreaterEqual)
      VX_COMPARISON(OperLE, <=, LessEqual)
      VX_COMPARISON(OperEqual, ==, Equal)
      VX_COMPARISON(OperGreater, >, Greater)
      VX_COMPARISON(OperLess, <, Less)
      VX_CASE(inOperAdd) {
        VX_BINARY_OPERANDS;
        std::int64_t value;
        if (BothSmallInts(left, right) &&
            !__builtin_add_overflow(left.AsInt64Unchecked(), right.AsInt64Unchecked(), &value)) {
          PutIntegerResult(left, left, right, value);
        } else if (left.IsRef()) {
          // "v := v + e" pushes v by reference: a text of one owner grows in place, so a loop
          // of appends stays linear; the sum is left as the value the store takes.
          Variant& target = left.Deref();
          // A number summed with a number ("s := s + F(x)", e a call or anything else no step
          // covers) is written as the general add would write it, without its conversions.
          TFastNumber a, b, sum;
          if (OwnNumber(target, a) && PlainNumber(right, b) &&
              FastArithmeticNumber(inOperAdd, a, b, sum)) {
            ReplaceFastNumber(target, sum);
            ReplaceFastNumber(left, sum);
            --FStackTop;
            VX_BREAK;
          }
          VarAddInPlace(target, right.Deref());
          left = target;
        } else if (!FastOperatorOnSlots(inOperAdd, left, right)) {
          left = VarAdd(left.Deref(), right.Deref());
        }
        --FStackTop;
        VX_BREAK;
      }
      VX_CHECKED_ARITHMETIC(OperSub, __builtin_sub_overflow, VarSub)
      VX_CHECKED_ARITHMETIC(OperMul, __builtin_mul_overflow, VarMul)
      VX_CASE(inOperDiv)
      VX_CASE(inOperMod) {
        VX_BINARY_OPERANDS;
        // Integer operands skip the general path; its result is the low 32 bits as well.
        if (BothSmallInts(left, right) && right.AsInt64Unchecked() != 0 &&
            right.AsInt64Unchecked() != -1) {
          left.SetInteger(
              IntegerDivision(c->OpCode, left.AsInt64Unchecked(), right.AsInt64Unchecked()));
          --FStackTop;
          VX_BREAK;
        }
        DoBinaryOperator(c->OpCode);
        VX_BREAK;
      }
      VX_CASE(inOperConcat) {
        VX_BINARY_OPERANDS;
        if (left.IsRef() && left.Deref().IsWideString()) {
          // "v = v & e" pushes v by reference, as the addition does: the text grows in place.
          Variant& target = left.Deref();
          target.AppendString(VariantToString(right.Deref()));
          left = target;
          --FStackTop;
          VX_BREAK;
        }
        DoBinaryOperator(c->OpCode);
        VX_BREAK;
      }
      VX_CASE(inOperSlash) {
        VX_BINARY_OPERANDS;
        if (!FastOperatorOnSlots(inOperSlash, left, right)) {
          DoBinaryOperator(c->OpCode);
          VX_BREAK;
        }
        --FStackTop;
        VX_BREAK;
      }
      VX_LOGIC(OperOr, |)
      VX_LOGIC(OperXor, ^)
      VX_LOGIC(OperAnd, &)
      VX_CASE(inOperShl)
      VX_CASE(inOperShr)
      VX_CASE(inOperExp) {
        DoBinaryOperator(c->OpCode);
        VX_BREAK;
      }
      VX_CASE(inOperIs) {
        DoOperIs();
        VX_BREAK;
      }
      VX_CASE(inOperNeg) {
        Variant& top = Top();
        if (!NegateNumberInPlace(top)) top = VarNeg(top.Deref());
        VX_BREAK;
      }
      VX_CASE(inOperNot) {
        Variant& top = Top();
        std::uint64_t bits;
        if (LogicBits(top, bits))
          top.ReplaceScalar(varBoolean, bits == 0);
        else
          Put(top, Variant(RoundedOperand(top.Deref()) == 0));
        VX_BREAK;
      }
      VX_CASE(inJumpIfFalse) {
        const bool value = Test(Top());
        --FStackTop;
        if (!value) next = c->Target();
        VX_BREAK;
      }
      VX_CASE(inJumpIfTrue) {
        const bool value = Test(Top());
        --FStackTop;
        if (value) next = c->Target();
        VX_BREAK;
      }
      VX_CASE(inJump) {
        next = c->Target();
        if (VX_QUIET) {
          VX_THEN_TEST;
          // "exit" and the end of a then-branch that ends the routine jump to its epilogue.
          if (next && next->Handler == hPushRet) VX_THEN_NEXT;
        }
        VX_BREAK;
      }
      VX_CASE(inStoreVar) {
        Variant& top = Top();
        Local(c->vInteger) = std::move(top);
        --FStackTop;
        VX_BREAK;
      }
      VX_CASE(inStoreVarRef) {
        Variant value = Top().Deref();
        Local(c->vInteger).Deref() = std::move(value);
        --FStackTop;
        VX_BREAK;
      }
      VX_CASE(inStoreIdxVar)
      VX_CASE(inStoreIdxVarRef) {
        VX_SYNCED(DoStoreIndexed(FStackBase + c->vInteger, c->vByte));
        VX_BREAK;
      }
      VX_CASE(inStoreVarInteger) {
        Put(Local(c->vInteger),
            c->vByte ? Variant::FromUInt64(c->valueUInt64) : Variant::FromInt64(c->valueInt64));
        VX_BREAK;
      }
      VX_CASE(inStoreVarRefInteger) {
        Put(Local(c->vInteger).Deref(),
            c->vByte ? Variant::FromUInt64(c->valueUInt64) : Variant::FromInt64(c->valueInt64));
        VX_BREAK;
      }
      VX_CASE(inStoreVarDouble) {
        Put(Local(c->vInteger), Variant(c->vDouble));
        VX_BREAK;
      }
      VX_CASE(inStoreVarRefDouble) {
        Put(Local(c->vInteger).Deref(), Variant(c->vDouble));
        VX_BREAK;
      }
      VX_CASE(inStoreVarString) {
        Local(c->vInteger) = Variant(c->vString.left(c->vInteger3));
        VX_BREAK;
      }
      VX_CASE(inStoreVarRefString) {
        Local(c->vInteger).Deref() = Variant(c->vString.left(c->vInteger3));
        VX_BREAK;
      }
      VX_CASE(inStoreVarConst) {
        Put(Local(c->vInteger), Constant(c->vByte));
        VX_BREAK;
      }
      VX_CASE(inStoreVarRefConst) {
        Put(Local(c->vInteger).Deref(), Constant(c->vByte));
        VX_BREAK;
      }
      // The copies assign in place: a copy-assignment of a value that owns a payload copies it
      // before it lets go of the target's own (which may hold the source), and a plain value is
      // two stores with no temporary.
      VX_CASE(inCopyVar) {
        const Variant& value = Local(c->vInteger).Deref();
        Local(c->vInteger2) = value;
        VX_BREAK;
      }
      VX_CASE(inCopyVarRef) {
        const Variant& value = Local(c->vInteger).Deref();
        Local(c->vInteger2).Deref() = value;
        VX_BREAK;
      }
      VX_CASE(inStoreInput) {
        Variant value = SlotAt(FInputBase + FInputOffset).Deref();
        Local(c->vInteger) = std::move(value);
        ++FInputOffset;
        VX_BREAK;
      }
      VX_CASE(inPushVar) {
        const Variant& value = Local(c->vInteger).Deref();
        PushSlot() = value;
        VX_BREAK;
      }
      VX_CASE(inPushIdxVar) {
        VX_SYNCED(DoPushIndexed(FStackBase + c->vInteger, c->vByte));
        VX_BREAK;
      }
      VX_CASE(inPushVarByRef) {
        PushReferenceTo(Local(c->vInteger));
        VX_BREAK;
      }
      VX_CASE(inVarTest) {
        const Variant& a = Local(c->vInteger2).Deref();
        const Variant& b = Top().Deref();
        const bool equal = BothSmallInts(a, b) ? a.AsInt64Unchecked() == b.AsInt64Unchecked()
                                               : VarCompareOp(a, b, TVarCompareOp::Equal);
        --FStackTop;
        if (equal == (c->vByte != 0)) next = c->Target();
        VX_BREAK;
      }
      VX_CASE(inVarTestInteger) {
        const Variant& a = Local(c->vInteger2).Deref();
        const bool equal = IsSmallIntKind(a) ? a.AsInt64Unchecked() == c->vInteger3
                                             : VarCompareOp(a, Variant::FromInteger(c->vInteger3),
                                                            TVarCompareOp::Equal);
        if (equal == (c->vByte != 0)) next = c->Target();
        VX_BREAK;
      }
      VX_CASE(inVarTestDouble) {
        const bool equal =
            VarCompareOp(Local(c->vInteger1).Deref(), Variant(c->vDouble), TVarCompareOp::Equal);
        if (equal == (c->vByte != 0)) next = c->Target();
        VX_BREAK;
      }
      VX_CASE(inVarTestString) {
        const bool equal =
            VarCompareOp(Local(c->vInteger2).Deref(), Variant(c->vString.left(c->vInteger3)),
                         TVarCompareOp::Equal);
        if (equal == (c->vByte != 0)) next = c->Target();
        VX_BREAK;
      }
      VX_CASE(inVarTestVar) {
        const Variant& a = Local(c->vInteger2).Deref();
        const Variant& b = Local(c->vInteger3).Deref();
        const bool equal = BothSmallInts(a, b) ? a.AsInt64Unchecked() == b.AsInt64Unchecked()
                                               : VarCompareOp(a, b, TVarCompareOp::Equal);
        if (equal == (c->vByte != 0)) next = c->Target();
        VX_BREAK;
      }
      VX_CASE(inStoreGlobalVar) {
        Variant& top = Top();
        SlotAt(c->vInteger) = std::move(top);
        --FStackTop;
        VX_BREAK;
      }
      VX_CASE(inStoreGlobalIdxVar) {
        VX_SYNCED(DoStoreIndexed(c->vInteger, c->vByte));
        VX_BREAK;
      }
      VX_CASE(inPushGlobalVar) {
        const Variant& value = SlotAt(c->vInteger).Deref();
        PushSlot() = value;
        VX_BREAK;
      }
      VX_CASE(inPushGlobalIdxVar) {
        VX_SYNCED(DoPushIndexed(c->vInteger, c->vByte));
        VX_BREAK;
      }
      VX_CASE(inPushGlobalVarByRef) {
        PushReferenceTo(SlotAt(c->vInteger));
        VX_BREAK;
      }
      VX_CASE(inCall) {
        TSimplifiedCode* const prepare = c->Target();
        // Faults (no routine there, too deep) are reported by the out-of-line call.
        if (!prepare || prepare->OpCode != inPrepare || NestingDepth() >= kMaxRunDepth) {
          VX_SYNCED(DoCall(*c));
          VX_BREAK;
        }
        // Whatever waits between instructions sees calls run by nested loops, as it always has.
        if (kRoutine && VX_QUIET) goto call_inline;
        FNextInstruction = next;
        FCurrentInstruction = prepare;
        FOutputBase = FStackTop + prepare->vInteger;
        RunInstructions(c->vByte);
        next = FNextInstruction;
        Pop(c->vByte);
        VX_BREAK;
      }
      VX_CASE(dCallScript) {
        if (!kRoutine || NestingDepth() >= kMaxRunDepth) VX_OWN_HANDLER;
      call_inline : {
        // The callee runs in this loop: its frame is set up as RunInstructions sets it up, and
        // the end of the routine gives the registers back.
        TSimplifiedCode* const prepare = c->Target();
        // Read once, before the stores below, which the compiler cannot tell from them.
        const int first = FStackTop;
        const int count = prepare->vInteger;
        const int argCount = c->vByte;
        FOutputBase = first + count;
        FPastStack.InlineCalls[FInlineCount++] = {next,       FPrepareInstruction, FStackBase,
                                                  FInputBase, FInputOffset,        FOutputBase};
        FInputBase = first - argCount;
        FInputOffset = 0;
        FStackBase = first;
        // The callee's prepare runs here at once, as the top of the loop would run it, and so
        // does the routine's first instruction after it; a frame the stack cannot hold is
        // refused by the prepare's own handler.
        c = prepare;
        next = c->Next;
        if (static_cast<unsigned>(count) > static_cast<unsigned>(kStackSize - first)) [[unlikely]] {
          FCurrentInstruction = c;
          goto prepare_frame;
        }
        OpenFrame(c, first, count);
        VX_THEN_NEXT;
        VX_BREAK;
      }
      }
      VX_CASE(hPushesCall) {
        // The pushes go straight into the slots the callee's frame reads its arguments from,
        // and the call runs inline as its own step would run it.
        if (!kRoutine || NestingDepth() >= kMaxRunDepth) VX_OWN_HANDLER;
        const TCallPushes& pushes = *c->Pushes;
        if (const int made = StepCallPushes(pushes); made != pushes.Count) [[unlikely]] {
          // The pushes from the one that cannot run here run one by one.
          for (int i = 0; i < made; ++i) c = c->Next;
          FCurrentInstruction = c;
          next = c->Next;
          VX_OWN_HANDLER;
        }
        c = c->Exits.Continue;
        FCurrentInstruction = c;
        next = c->Next;
        goto call_inline;
      }
      VX_CASE(inRet) {
        next = nullptr;
        VX_BREAK;
      }
      VX_CASE(inExecFun) {
        RuntimeError(QStringLiteral("Use methods instead of obsolete user functions"));
      }
      // The step of a stored object's member call, compiled for each kind of member (the
      // binding picks one of the two for every such step, so the family's own never runs).
#define VX_STORED_MEMBER_CASE(name, setter)                                                       \
  VX_CASE(name) {                                                                                 \
    /* In a block's loop the push or the member call may be where the block stops. */             \
    if (kStops && (next == stopA || next == stopB || next->Next == stopA || next->Next == stopB)) \
      VX_OWN_HANDLER;                                                                             \
    if (!EnterStoredMemberCall(*c, *next->Next, setter)) VX_OWN_HANDLER;                          \
    c = next->Next;                                                                               \
    next = c->Next;                                                                               \
    VX_SYNCED(c->vProc(this));                                                                    \
    /* A result stored at once takes the way of every host call's result; one read back at */     \
    /* once ("Obj.P" as an operand) already lies where its push puts it; anything else */         \
    /* follows in this dispatch when the call left the flow alone. */                             \
    if (!kStops && next && next == c->Next && VX_QUIET) {                                         \
      if (!(setter) && next->Handler == hPushStore) goto after_host_call;                         \
      if (!(setter) && next->Handler == inPushOutput && next->vInteger == 0 &&                    \
          FOutputBase == FStackTop) {                                                             \
        c = next;                                                                                 \
        FCurrentInstruction = c;                                                                  \
        ++FStackTop;                                                                              \
        next = c->Next;                                                                           \
        VX_THEN_NEXT;                                                                             \
        VX_BREAK;                                                                                 \
      }                                                                                           \
      VX_GO_ON_WITH_NEXT;                                                                         \
    }                                                                                             \
    VX_BREAK;                                                                                     \
  }
      VX_STORED_MEMBER_CASE(dCallStoredMember, false)
      VX_STORED_MEMBER_CASE(dCallStoredSetter, true)
#undef VX_STORED_MEMBER_CASE
      // The member read of a stored object whose result an operator takes at once: after the
      // call, "push output; push b; op" runs on the result in its slot, and what follows (the
      // store of "Obj.Value := Obj.Value + 1") runs in the same dispatch. In a block's loop
      // the plain step runs, which minds the block's bounds.
#define VX_STORED_READ_CASE(op)                                         \
  VX_CASE(dCallStoredRead_##op) {                                       \
    if (kStops) {                                                       \
      handler = dCallStoredMember;                                      \
      goto dispatch;                                                    \
    }                                                                   \
    if (!EnterStoredMemberCall(*c, *next->Next, false)) VX_OWN_HANDLER; \
    c = next->Next;                                                     \
    next = c->Next;                                                     \
    VX_SYNCED(c->vProc(this));                                          \
    if (next && next == c->Next && VX_QUIET) {                          \
      c = next;                                                         \
      FCurrentInstruction = c;                                          \
      if (StepResultOperator(*c, next, in##op)) {                       \
        VX_THEN_NEXT;                                                   \
        VX_BREAK;                                                       \
      }                                                                 \
      VX_DISPATCH_CURRENT;                                              \
    }                                                                   \
    VX_BREAK;                                                           \
  }
      ZT_VX_STORED_READ_OPERATORS(VX_STORED_READ_CASE)
#undef VX_STORED_READ_CASE
// The end of an update step: the setter with the result in place, then on to the instruction
// after it; a setter that changed the flow ends the step where it left the machine.
#define VX_STORED_UPDATE_SET(parts)                                       \
  c = (parts).Setter;                                                     \
  FNextInstruction = (parts).After;                                       \
  c->vProc(this);                                                         \
  if (!(parts).After || (parts).After != FNextInstruction || !VX_QUIET) { \
    next = FNextInstruction;                                              \
    VX_BREAK;                                                             \
  }                                                                       \
  c = (parts).After;                                                      \
  FCurrentInstruction = c;                                                \
  VX_DISPATCH_CURRENT
      // "Obj.P := Obj.P op b" on a stored object: the read, the operator on its result and the
      // setter in one dispatch, while the instance cache names the stored object at both calls.
      // Whatever else happens (a miss, no number, an overflow, a call that changed the flow)
      // runs the rest as the read's step and the instructions after it would. The parts come
      // from the step's record, and after each call the next instruction the call leaves is
      // only compared with the one expected: the step goes on from the record's, which the
      // processor has at hand, rather than waiting for the value read back from the machine.
#define VX_STORED_UPDATE_CASE(op)                                         \
  VX_CASE(dCallStoredUpdate_##op) {                                       \
    const TStoredUpdateParts& parts = *c->UpdateParts;                    \
    if (kStops || !EnterStoredUpdateRead(*c, *parts.Read)) {              \
      handler = kStops ? dCallStoredMember : dCallStoredRead_##op;        \
      goto dispatch;                                                      \
    }                                                                     \
    c = parts.Read;                                                       \
    FNextInstruction = parts.Operation;                                   \
    c->vProc(this);                                                       \
    if (parts.Operation != FNextInstruction || !VX_QUIET) {               \
      next = FNextInstruction;                                            \
      VX_BREAK;                                                           \
    }                                                                     \
    c = parts.Operation;                                                  \
    int top;                                                              \
    /* The operator step raises nothing: it is the current instruction */ \
    /* only where its own handler takes over. */                          \
    if (!UpdateResultOperator(*c, in##op, top)) {                         \
      FCurrentInstruction = c;                                            \
      VX_DISPATCH_CURRENT;                                                \
    }                                                                     \
    next = parts.Write;                                                   \
    if (!EnterStoredUpdateWrite(*parts.Write, *parts.Setter, top)) {      \
      /* The setter's step takes over with the result pushed. */          \
      FStackTop = top + 1;                                                \
      VX_THEN_NEXT;                                                       \
      VX_BREAK;                                                           \
    }                                                                     \
    VX_STORED_UPDATE_SET(parts);                                          \
  }
      ZT_VX_STORED_READ_OPERATORS(VX_STORED_UPDATE_CASE)
#undef VX_STORED_UPDATE_CASE
      // "Obj.P := Obj.P op Obj.Q" on stored objects: the first read and its push, the second
      // read, the operator on the two results and the setter in one dispatch. The first read
      // runs here while the instance cache names its object, as the update's read does; the
      // second takes its instance as any member read does; the setter again only while the cache
      // names its object. Each result lies where the push after its call would put it. Whatever
      // else happens runs the rest as the instructions from there would.
#define VX_STORED_PAIR_UPDATE_CASE(op)                                               \
  VX_CASE(dCallStoredPairUpdate_##op) {                                              \
    const TStoredUpdateParts& parts = *c->UpdateParts;                               \
    if (kStops || !EnterStoredUpdateRead(*c, *parts.Read)) {                         \
      handler = dCallStoredMember;                                                   \
      goto dispatch;                                                                 \
    }                                                                                \
    c = parts.Read;                                                                  \
    FNextInstruction = parts.Pushed;                                                 \
    c->vProc(this);                                                                  \
    if (parts.Pushed != FNextInstruction || !VX_QUIET) {                             \
      next = FNextInstruction;                                                       \
      VX_BREAK;                                                                      \
    }                                                                                \
    const int top = FStackTop;                                                       \
    c = parts.Pushed;                                                                \
    if (FOutputBase != top) {                                                        \
      FCurrentInstruction = c;                                                       \
      VX_DISPATCH_CURRENT;                                                           \
    }                                                                                \
    FStackTop = top + 1;                                                             \
    c = parts.SecondStored;                                                          \
    if (!EnterStoredMemberCall(*c, *parts.SecondRead, false)) {                      \
      FCurrentInstruction = c;                                                       \
      VX_DISPATCH_CURRENT;                                                           \
    }                                                                                \
    c = parts.SecondRead;                                                            \
    FNextInstruction = parts.Operation;                                              \
    c->vProc(this);                                                                  \
    if (parts.Operation != FNextInstruction || !VX_QUIET) {                          \
      next = FNextInstruction;                                                       \
      VX_BREAK;                                                                      \
    }                                                                                \
    c = parts.Operation;                                                             \
    /* The operator raises nothing here: it is the current instruction only where */ \
    /* its own step takes over. */                                                   \
    if (FOutputBase != top + 1 || FStackTop != top + 1 ||                            \
        !PairResultOperator(FProcStack, top, in##op)) {                              \
      FCurrentInstruction = c;                                                       \
      VX_DISPATCH_CURRENT;                                                           \
    }                                                                                \
    next = parts.Write;                                                              \
    if (!EnterStoredUpdateWrite(*parts.Write, *parts.Setter, top)) {                 \
      /* The setter's step takes over with the result pushed. */                     \
      VX_THEN_NEXT;                                                                  \
      VX_BREAK;                                                                      \
    }                                                                                \
    FStackTop = top;                                                                 \
    VX_STORED_UPDATE_SET(parts);                                                     \
  }
      ZT_VX_STORED_READ_OPERATORS(VX_STORED_PAIR_UPDATE_CASE)
#undef VX_STORED_PAIR_UPDATE_CASE
#undef VX_STORED_UPDATE_SET
      VX_CASE(hPushReaderArgument) {
        if (!PushTextReference(*c)) VX_OWN_HANDLER;
        VX_BREAK;
      }
      VX_CASE(inCallProc) {
        VX_SYNCED(DoCallProc(*c));
      after_host_call:
        // A result stored at once ("x := F(...)"): the store follows in this dispatch when the
        // call left the flow alone and nothing waits between instructions (in a block's loop
        // the store may be where the block stops).
        if (!kStops && next && next == c->Next && VX_QUIET) {
          if (next->Handler == hPushStore) {
            c = next;
            FCurrentInstruction = c;
            if (!StoreResult(*c, next) && !StepPushStore(*c, next)) next = c;
          } else if (next->Handler == inPushOutput && next->vInteger == 0 &&
                     FOutputBase == FStackTop) {
            // The result read back at once ("F(x).Member", "F(x) + 1"): it already lies where
            // the push puts it, in the slot the call filled (so below the high-water mark).
            c = next;
            FCurrentInstruction = c;
            ++FStackTop;
            next = c->Next;
          } else if (next->OpCode == inPushOutput && next->vInteger == 0 &&
                     FOutputBase > FStackTop && FOutputBase < FHighWater &&
                     FProcStack[FOutputBase].IsWideString()) {
            // A text result read back at once after a call with arguments: it moves down to the
            // stack top instead of being shared with the result slot, which nothing reads again.
            // No count is taken and given back, and the text keeps one owner, so an operator or
            // a routine after it may change it in place.
            c = next;
            FCurrentInstruction = c;
            FProcStack[FStackTop] = std::move(FProcStack[FOutputBase]);
            ++FStackTop;
            next = c->Next;
          }
        }
        VX_BREAK;
      }
      VX_CASE(inTryFinally) {
        VX_SYNCED(DoTryFinally(*c));
        VX_BREAK;
      }
      VX_CASE(inTryExcept) {
        VX_SYNCED(DoTryExcept(*c));
        VX_BREAK;
      }
      VX_CASE(inCallClassProc) {
        VX_SYNCED(DoCallClassProc(*c));
        VX_BREAK;
      }
      VX_CASE(inBreakPoint) {
        if (c->vProc.Assigned()) VX_SYNCED(c->vProc(this));
        VX_BREAK;
      }
      VX_CASE(inAbort) {
        throw EAbort(QStringLiteral("Operation aborted"));
      }
      VX_CASE(inArrayOf) {
        DoArrayOf(c->vInteger);
        VX_BREAK;
      }
      VX_CASE(inCastClass) {
        DoCastClass(*c);
        VX_BREAK;
      }
      VX_CASE(inWithObject) {
        DoWithObject(*c);
        VX_BREAK;
      }
      VX_CASE(inGlobalPrepare) {
        Reserve(c->vInteger);
        VX_BREAK;
      }
      VX_CASE(inTestIfFalse) {
        if (!Test(Top())) next = c->Target();
        VX_BREAK;
      }
      VX_CASE(inTestIfTrue) {
        if (Test(Top())) next = c->Target();
        VX_BREAK;
      }
      VX_CASE(inSaveStackValue) {
        DoSaveStackValue(c->vInteger);
        VX_BREAK;
      }
      VX_CASE(inLoadStackValue) {
        DoLoadStackValue(c->vInteger);
        VX_BREAK;
      }
      VX_CASE(inInitArray) {
        DoInitArray();
        VX_BREAK;
      }
      VX_CASE(inCopyGlobalVar) {
        const Variant& value = SlotAt(c->vInteger).Deref();
        SlotAt(c->vInteger2) = value;
        VX_BREAK;
      }
      VX_CASE(hPushPushPushOpOpStore) {
        if (!StepPushPushPushOpOpStore(*c, next, c->Fused->Op, c->Fused->InnerOp)) VX_OWN_HANDLER;
        VX_BREAK;
      }
      VX_CASE(hPushPushOp)
      VX_CASE(hPushPushOpGoto) {
        if (!StepPushPushOp(*c, next, c->Fused->Op)) VX_OWN_HANDLER;
        VX_BREAK;
      }
      // The loop's body (or what follows the loop) goes on in this dispatch unless something
      // waits: a body of one step comes straight back to the step, so the loop's one look at
      // the machine's state is the one here.
      VX_CASE(dForStepUp) {
        if (kStops || !StepForStep(*c, next, 1)) goto for_step_store;
        if (VX_QUIET) VX_THEN_NEXT;
        VX_BREAK;
      }
      VX_CASE(dForStepDown) {
        if (kStops || !StepForStep(*c, next, -1)) goto for_step_store;
        if (VX_QUIET) VX_THEN_NEXT;
        VX_BREAK;
      }
      VX_CASE(hForStep) {
        // In a block's loop the test may be where the block stops: the step then ends at the
        // store, as below.
        if (!kStops && StepForStep(*c, next, c->Fused->IntegerCount)) VX_BREAK;
      for_step_store:
        if (!StepPushPushOpStore(*c, next, inOperAdd)) VX_OWN_HANDLER;
        VX_THEN_TEST;
        VX_BREAK;
      }
      VX_CASE(hPushPushOpGotoStore)
      VX_CASE(hPushPushOpStore) {
        if (!StepPushPushOpStore(*c, next, c->Fused->Op)) VX_OWN_HANDLER;
        VX_THEN_TEST;
        VX_BREAK;
      }
      VX_CASE(hPushRet) {
        // A function's epilogue: its Result pushed into the result slot, then the end. The end
        // of a call run inline returns to its caller here, as the end of the loop would.
      push_return:
        const Variant& value = Local(c->vInteger).Deref();
        const int resultIndex = FStackTop;
        // Like every step, this one runs only while nothing waits between instructions (the
        // loop runs the push's own handler otherwise), so that need not be asked here.
        if (kRoutine && FInlineCount > inlineBase && resultIndex < FHighWater) {
          // The result slot is in use already (below the high-water mark): the push is a plain
          // copy into it.
          Variant& result = FProcStack[resultIndex];
          result = value;
          next = ReturnFromInlineCall<true>();
          // What the instruction after the call runs as was settled when the code was bound.
          if (!next || FOutputBase != resultIndex) goto after_return;
          c = next;
          if (c->ReadBack == TResultReadBack::Push) {
            // The result read back at once, from the slot just filled: the caller's stack top
            // lies at or below it, so below the high-water mark. It moves down to the stack
            // top, as a host call's text result does: nothing reads a call's result slot but
            // the push right after the call.
            FCurrentInstruction = c;
            if (FStackTop != resultIndex) FProcStack[FStackTop] = std::move(result);
            ++FStackTop;
            next = c->Next;
            VX_THEN_NEXT;
            VX_BREAK;
          }
          if (c->ReadBack == TResultReadBack::Step) {
            // The read-back begins a step ("F(x) + y", "r := r + F(x)"): the step reads the
            // result where it lies, as it would at the top of the loop.
            FCurrentInstruction = c;
            VX_DISPATCH_CURRENT;
          }
          goto after_return;
        }
        PushSlot() = value;
        next = nullptr;
        VX_BREAK;
      }
      VX_CASE(hPushPushStoreElement) {
        if (!StoreElement(*c->Fused, FProcStack, FStackBase, FOutputBase, FStackTop))
          VX_OWN_HANDLER;
        next = c->Exits.Continue;
        VX_THEN_ELEMENT_STORE_FOLLOWER;
        VX_BREAK;
      }
      VX_CASE(hStoredValueStoreElement) {
        if (!c->vPointer || !StoreStoredValueElement(*c)) VX_OWN_HANDLER;
        next = c->Exits.Continue;
        VX_THEN_ELEMENT_STORE_FOLLOWER;
        VX_BREAK;
      }
      VX_CASE(hStoredValueStore) {
        if (!StoreStoredValue(*c)) VX_OWN_HANDLER;
        next = c->Exits.Continue;
        if (VX_QUIET) VX_THEN_NEXT;
        VX_BREAK;
      }
      VX_CASE(hPushElementJump) {
        bool truth;
        if (!ElementTruth(*c->Fused, FProcStack, FStackBase, FOutputBase, FStackTop, truth))
          VX_OWN_HANDLER;
        next = truth ? c->Exits.IfTrue : c->Exits.IfFalse;
        VX_BREAK;
      }
      VX_CASE(hPushStore) {
        if (!StepPushStore(*c, next)) VX_OWN_HANDLER;
        VX_BREAK;
      }
      VX_CASE(hExpression) {
        const TExpressionStep& expression = *c->Expression;
        if (!StepExpression<false>(*c, next)) {
          // A step that keeps giving way (on texts) leaves its instructions to the comparison in
          // place, where it has one, or to their own handlers.
          if (++expression.Failures == TExpressionStep::kMostFailures)
            LeaveExpressionStep(*c, expression);
          VX_COMPARE_IN_PLACE(expression.Comparison);
        }
        if (expression.Failures != 0) [[unlikely]]
          expression.Failures = 0;
        VX_BREAK;
      }
      VX_CASE(hCaseJump) {
        next = CaseBranch(*c->Case, FProcStack, FStackBase, FStackTop);
        if (next == nullptr) [[unlikely]] {
          next = c->Next;
          VX_OWN_HANDLER;
        }
        VX_BREAK;
      }
      VX_CASE(hPushPush) {
        if (!StepPushPush(*c, next)) VX_OWN_HANDLER;
        VX_BREAK;
      }
      VX_CASE(hPushPushCompareJump) {
        if (!StepPushPushCompareJump(*c, next, c->Fused->Op))
          VX_COMPARE_IN_PLACE(c->Fused->Comparison);
        VX_BREAK;
      }
      VX_CASE(hCompareInPlace) {
        VX_COMPARE_IN_PLACE(c->Comparison);
      }
      VX_CASE(dExpressionComparison) {
        VX_COMPARE_IN_PLACE(c->Expression->Comparison);
      }
      VX_CASE(dExpressionAfterCall) {
        const TExpressionStep& expression = *c->Expression;
        if (!StepExpression<true>(*c, next)) {
          if (++expression.Failures == TExpressionStep::kMostFailures) c->Dispatch = c->OpCode;
          VX_OWN_HANDLER;
        }
        if (expression.Failures != 0) [[unlikely]]
          expression.Failures = 0;
        VX_BREAK;
      }
    compare_in_place : {
      TSimplifiedCode* const* taken =
          comparison ? CompareInPlace(*comparison, c->Exits, FProcStack, FStackBase, FStackTop)
                     : nullptr;
      if (!taken) VX_OWN_HANDLER;
      next = *taken;
      VX_BREAK;
    }
      VX_CASE(hPushOp) {
        if (!StepPushOp(*c, next, c->Fused->Op)) VX_OWN_HANDLER;
        VX_BREAK;
      }
      VX_CASE(hPushOpStore) {
        if (!StepPushOpStore(*c, next, c->Fused->Op)) VX_OWN_HANDLER;
        VX_BREAK;
      }
      VX_CASE(hPushCompareJump) {
        if (!StepPushCompareJump(*c, next, c->Fused->Op)) VX_OWN_HANDLER;
        VX_BREAK;
      }
      VX_CASE(hOpStore) {
        if (!StepOpStore(*c, next, c->Fused->Op)) VX_OWN_HANDLER;
        VX_BREAK;
      }
      VX_CASE(hCompareJump) {
        if (!StepCompareJump(*c, next, c->Fused->Op)) VX_OWN_HANDLER;
        VX_BREAK;
      }
      VX_CASE(dAppendInPlaceTest) {
        // In a block's loop the jump or the test may be where the block stops: the step then
        // runs as the append alone.
        TFastNumber sum;
        if (kStops || FStackTop > kStackSize - 2 ||
            !AddInPlace(*c->Fused, FProcStack, FStackBase, FOutputBase, FStackTop, sum)) {
          handler = hAppendInPlace;
          goto dispatch;
        }
        next = TestOfSum(*c->Exits.Continue->Target(), sum);
        VX_BREAK;
      }
      VX_CASE(dAppendInPlaceTestInt64) {
        // As for the step of numbers: in a block's loop the step runs as the append alone.
        if (kStops ||
            !AddInt64AndTest(*c->Fused, c->Exits, FProcStack, FStackBase, FStackTop, next)) {
          handler = dAppendInPlaceTest;
          goto dispatch;
        }
        VX_BREAK;
      }
      VX_CASE(hAppendInPlace) {
        if (FStackTop > kStackSize - 2) VX_OWN_HANDLER;
        TFastNumber sum;
        if (c->Fused->Op == inOperAdd &&
            AddInPlace(*c->Fused, FProcStack, FStackBase, FOutputBase, FStackTop, sum)) {
          next = c->Exits.Continue;
          VX_THEN_JUMP_BACK;
          VX_BREAK;
        }
        const TSimplifiedCode* const push = c->Next;
        const TSimplifiedCode* const add = push->Next;
        const TSimplifiedCode* const store = add->Next;
        if ((c->OpCode != inPushVarByRef && c->OpCode != inPushGlobalVarByRef) ||
            (add->OpCode != inOperAdd && add->OpCode != inOperConcat) ||
            !StoreTarget(*store, FProcStack, FStackBase))
          VX_OWN_HANDLER;
        const int index =
            c->OpCode == inPushGlobalVarByRef ? c->vInteger : FStackBase + c->vInteger;
        if (static_cast<unsigned>(index) >= static_cast<unsigned>(kStackSize)) VX_OWN_HANDLER;
        Variant& slot = FProcStack[index];
        // A plain store into a slot that holds a reference replaces the reference: only the
        // instructions one by one do that.
        if (slot.IsRef() && store->OpCode != inStoreVarRef) VX_OWN_HANDLER;
        Variant* const target = const_cast<Variant*>(PlainValue(slot));
        if (!target) VX_OWN_HANDLER;
        if (push->OpCode == inPushString) {
          if (!target->IsWideString()) VX_OWN_HANDLER;
          target->AppendString(push->vString);
        } else {
          const Variant* const b =
              PeekOperand(*push, FProcStack, FStackBase, FOutputBase, FStackTop, scratch);
          if (!b) VX_OWN_HANDLER;
          if (target->IsWideString() && b->IsWideString()) {
            if (b == target)
              target->AppendString(QString(b->AsWideStringUnchecked()));
            else
              target->AppendString(b->AsWideStringUnchecked());
          } else if (add->OpCode != inOperAdd ||
                     !FastArithmetic(inOperAdd, TFastNumber::Of(*target), TFastNumber::Of(*b),
                                     *target)) {
            VX_OWN_HANDLER;
          }
        }
        next = store->Next;
        VX_BREAK;
      }
      // The same steps compiled for one operator each (see ZT_VX_OPERATOR_STEPS).
#define VX_OPERATOR_STEP_CASES(step, ops) ops(VX_OPERATOR_STEP_CASE, step)
      ZT_VX_OPERATOR_STEPS(VX_OPERATOR_STEP_CASES)
#undef VX_OPERATOR_STEP_CASES
#undef VX_OPERATOR_STEP_CASE
      ZT_VX_OPERATOR_PAIRS(VX_OPERATOR_PAIR_CASE)
#undef VX_OPERATOR_PAIR_CASE
      // The read-back of a call's result as the second operand of a step that stores: the
      // form on two Int64s, else the form of the same operator, which takes any operands.
#define VX_RESULT_INT64_CASE(op)                     \
  VX_CASE(dPushOpStore_ResultInt64_##op) {           \
    if (!StepResultInt64OpStore(*c, next, in##op)) { \
      handler = dPushOpStore_##op;                   \
      goto dispatch;                                 \
    }                                                \
    VX_BREAK;                                        \
  }
      ZT_VX_RESULT_INT64_OPERATORS(VX_RESULT_INT64_CASE)
#undef VX_RESULT_INT64_CASE
#define VX_LOCAL_CONSTANT_CASES(step, ops) ops(VX_LOCAL_CONSTANT_CASE, step)
      ZT_VX_LOCAL_CONSTANT_STEPS(VX_LOCAL_CONSTANT_CASES)
#undef VX_LOCAL_CONSTANT_CASES
#undef VX_LOCAL_CONSTANT_CASE
      VX_CASE(hCallStoredMember) {
        VX_OWN_HANDLER;
      }
      ZT_VX_CONSTANT_DIVISOR_PAIRS(VX_CONSTANT_DIVISOR_PAIR_CASE)
#undef VX_CONSTANT_DIVISOR_PAIR_CASE
      ZT_VX_DOUBLE_CONSTANT_PAIRS(VX_DOUBLE_CONSTANT_PAIR_CASE)
#undef VX_DOUBLE_CONSTANT_PAIR_CASE
      ZT_VX_OWN_CONSTANT_DIVISOR_PAIRS(VX_OWN_CONSTANT_DIVISOR_PAIR_CASE)
#undef VX_OWN_CONSTANT_DIVISOR_PAIR_CASE
      ZT_VX_OWN_DOUBLE_CONSTANT_PAIRS(VX_OWN_DOUBLE_CONSTANT_PAIR_CASE)
#undef VX_OWN_DOUBLE_CONSTANT_PAIR_CASE
#undef VX_OWN_PAIR_CASE
      VX_CASE(hTextChain) {
        // An addition of "v := v + e1 + e2 ...": the text added goes after the sum so far.
        if (!AppendToTextChain(*c)) VX_OWN_HANDLER;
        VX_BREAK;
      }
      VX_CASE(hCountInPlace) {
        if (!CountInPlace(*c->Fused, FProcStack, FStackBase)) VX_OWN_HANDLER;
        next = c->Exits.Continue;
        VX_BREAK;
      }
      // Last of the cases: placed among the other steps' cases, it changed how the compiler laid
      // out the loop for every program (those of many calls ran up to 0.7% more or fewer
      // instructions).
      VX_CASE(dExpressionReadingFields) {
        const TExpressionOutcome outcome = StepReadingFields(*c);
        if (!outcome.Done) VX_OWN_HANDLER;
        next = outcome.Next;
        VX_BREAK;
      }
      VX_CASE(dExpressionIntegerBranch) {
        next = IntegerBranchTaken(*c, FProcStack, FStackBase, FStackTop);
        if (next == nullptr) [[unlikely]] {
          const TExpressionOutcome outcome = StepIntegerBranchMissed(*c);
          // The own handler that runs where the step gives way goes on with the next instruction.
          next = c->Next;
          if (!outcome.Done) VX_OWN_HANDLER;
          next = outcome.Next;
        }
        VX_BREAK;
      }
      // "Result := v" and the epilogue it leads to (see dCopyThenReturn): the epilogue runs on
      // the copy, whose first operand, as the epilogue's own, is the local it pushes, v. Last of
      // the cases, where the loop's layout for the other steps stays as it was. In a block's loop
      // the copy runs alone, as the epilogue may lie past where the block stops.
      VX_CASE(dCopyThenReturn) {
        if (kStops) VX_OWN_HANDLER;
        goto push_return;
      }
      VX_CASE(hInvalid) {
        RaiseBadOpcode(c->OpCode);
      }
    }
  next_instruction:
    if (VX_QUIET) continue;
    FNextInstruction = next;
    AfterInstruction();
    next = FNextInstruction;
  own_dispatch:
    // Something waits between instructions: the next one runs on its opcode's own handler.
    c = next;
    if (c == nullptr || (kStops && (c == stopA || c == stopB))) goto at_end;
    FCurrentInstruction = c;
    next = c->Next;
    handler = c->Handler;
    if (handler > hLastOpcode && handler != hInvalid) handler = c->OpCode;
    goto dispatch;
  at_end:
    if (!kRoutine || FInlineCount <= inlineBase) break;
    // The end of a routine called inline: back in its caller, after the call.
    next = ReturnFromInlineCall();
  after_return:
    if (next && next->OpCode == inPushOutput && next->vInteger == 0 && VX_QUIET) {
      // The result read back at once ("F(x) + 1", "y := F(x)"): the push of the result slot
      // runs here, in the return's dispatch, and the loop goes on with the instruction after it
      // (a breakpoint patched into the push changes its opcode, and the push then runs alone).
      c = next;
      FCurrentInstruction = c;
      const Variant& result = SlotAt(FOutputBase);
      PushSlot() = result;
      next = c->Next;
      VX_THEN_NEXT;
      goto next_instruction;
    }
    FCurrentInstruction = nullptr;
    goto next_instruction;
  }
  FCurrentInstruction = FNextInstruction = c;
#if defined(ZT_VX_COMPUTED_GOTO)
#pragma GCC diagnostic pop
#endif
}

// The registers were written one by one just before the call; saving them with wide vector
// loads would wait for those narrow stores to retire (a store-forwarding stall that cost a
// quarter of every script call), so the save stays scalar.
#if defined(__GNUC__) && !defined(__clang__)
[[gnu::optimize("no-tree-slp-vectorize", "no-store-merging")]]
#endif
int TvxVirtualMachine::RunInstructions(int argCount) {
  const TNesting nesting(*this);
  const TSavedRegisters saved{FStackTop,
                              FStackBase,
                              FInputBase,
                              FOutputBase,
                              FInputOffset,
                              FCurrentInputArgBase,
                              FCurrentArrayIndexBase,
                              FPrepareInstruction,
                              FNextInstruction};
  EnterRoutineRun(argCount);
  const int inlineBase = FInlineCount;
  try {
    RunLoopOf<TLoopKind::Routine>(nullptr, nullptr, inlineBase);
  } catch (...) {
    return RecoverRun(inlineBase, TRunEnd{&saved, 0});
  }
  return LeaveNestedRun(saved);
}

// What RunIdleRoutine (in RoutineArguments.h) and RecoverRun, out of this file, call.
template void TvxVirtualMachine::RunLoopOf<TvxVirtualMachine::TLoopKind::Routine>(
    const TSimplifiedCode* stopA, const TSimplifiedCode* stopB, int inlineBase);

void TvxVirtualMachine::LeaveInlineCallAfterError() {
  LeaveInlineCall();
}

}  // namespace zt
