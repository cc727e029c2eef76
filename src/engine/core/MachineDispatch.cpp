// The dispatch loop of the machine and the handlers of the simple instructions, which live inside
// it so that the compiler can keep the registers of the loop in machine registers. Handlers that
// do more (element access, calls, try blocks) are out of line in Instructions*.cpp.
#include "engine/core/EngineErrors.h"
#include "engine/core/MachineFastOps.h"
#include "engine/core/MachineHandlers.h"
#include "engine/core/ScriptValues.h"
#include "engine/core/VirtualMachine.h"
#include "platform/rtl/Exception.h"
#include "platform/rtl/VariantOps.h"

#include <bit>
#include <cmath>
#include <cstdint>

namespace zt {

namespace {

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

// A slot's value, following one reference; nullptr for a reference to a reference, which only
// the general path untangles.
inline const Variant* PlainValue(const Variant& slot) {
  if (!slot.IsRef()) return &slot;
  const Variant* target = slot.RefTargetUnchecked();
  return target->IsRef() ? nullptr : target;
}

// What an operand push (PushVar, PushGlobalVar, PushOutput, PushInteger, PushDouble) would
// push: a constant's number in `constant` (`value` nil), else its slot's value read in place.
// False when the push must run on its own: no operand push (a breakpoint patched over it), a
// slot outside the stack, a reference chain, or the slot `clobbered` that the push before it
// would have overwritten.
inline bool ReadOperand(const TSimplifiedCode& push, const Variant* stack, int base, int outputBase,
                        int clobbered, TFastNumber& constant, const Variant*& value) {
  int index;
  switch (push.OpCode) {
    case inPushInteger:
      constant = {push.vByte ? varUInt64 : varInt64, push.valueInt64};
      value = nullptr;
      return true;
    case inPushDouble:
      constant = {varDouble, std::bit_cast<std::int64_t>(push.vDouble)};
      value = nullptr;
      return true;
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
      return false;
  }
  if (static_cast<unsigned>(index) >= static_cast<unsigned>(TvxVirtualMachine::kStackSize) ||
      index == clobbered)
    return false;
  value = PlainValue(stack[index]);
  return value != nullptr;
}

// The number an operand push would push (see ReadOperand).
inline bool PeekNumber(const TSimplifiedCode& push, const Variant* stack, int base, int outputBase,
                       int clobbered, TFastNumber& number) {
  const Variant* value;
  if (!ReadOperand(push, stack, base, outputBase, clobbered, number, value)) return false;
  if (value) number = TFastNumber::Of(*value);
  return true;
}

// The value an operand push would push (see ReadOperand), a constant made in `scratch`; nullptr
// when the push must run on its own.
inline const Variant* PeekOperand(const TSimplifiedCode& push, const Variant* stack, int base,
                                  int outputBase, int clobbered, Variant& scratch) {
  TFastNumber constant;
  const Variant* value;
  if (!ReadOperand(push, stack, base, outputBase, clobbered, constant, value)) return nullptr;
  if (value) return value;
  if (constant.Type == varDouble)
    scratch.SetDouble(constant.AsDouble());
  else if (constant.Type == varUInt64)
    scratch.SetUInt64(static_cast<std::uint64_t>(constant.Bits));
  else
    scratch.SetInt64(constant.Bits);
  return &scratch;
}

// The Variant a store instruction writes; nullptr when the store must run on its own (or is no
// longer a store: a breakpoint patched over it).
inline Variant* StoreTarget(const TSimplifiedCode& store, Variant* stack, int base) {
  if (store.OpCode != inStoreVar && store.OpCode != inStoreVarRef &&
      store.OpCode != inStoreGlobalVar)
    return nullptr;
  const int index = store.OpCode == inStoreGlobalVar ? store.vInteger : base + store.vInteger;
  if (static_cast<unsigned>(index) >= static_cast<unsigned>(TvxVirtualMachine::kStackSize))
    return nullptr;
  Variant* target = &stack[index];
  if (store.OpCode != inStoreVarRef || !target->IsRef()) return target;
  target = target->RefTargetUnchecked();
  return target->IsRef() ? nullptr : target;
}

inline bool IsConditionalJump(const TSimplifiedCode& jump) {
  return jump.OpCode == inJumpIfFalse || jump.OpCode == inJumpIfTrue;
}

// Where a conditional jump goes on `value`.
inline TSimplifiedCode* JumpOn(const TSimplifiedCode& jump, bool value) {
  return value == (jump.OpCode == inJumpIfTrue) ? jump.Target() : jump.Next;
}

}  // namespace

bool TvxVirtualMachine::Test(const Variant& value) const {
  const Variant& v = value.Deref();
  if (v.IsBoolean()) return v.AsBooleanUnchecked();
  return VarIsTrue(v);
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
    else                                                                     \
      left = slowPath(left.Deref(), right.Deref());                          \
    --FStackTop;                                                             \
    VX_BREAK;                                                                \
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

// A fused step checks the opcodes of the instructions it covers as it reads them: a breakpoint
// patched over one of them sends the step back to its first instruction's own handler, and the
// loop then reaches the breakpoint.
//
// Fused steps run only while nothing waits between instructions (pause, stepping, hooks, halt),
// so that whatever waits sees every instruction.
#define VX_QUIET (!FAttention.load(std::memory_order_relaxed))

// The operands a and b of "push a; push b", read in place; the instruction runs on its own when
// the pushes could not be skipped.
#define VX_PUSHED_PAIR                                                         \
  if (!VX_QUIET || FStackTop > kStackSize - 2) VX_OWN_HANDLER;                 \
  const TSimplifiedCode* const second = c->Next;                               \
  const TSimplifiedCode* const op = second->Next;                              \
  TFastNumber a, b;                                                            \
  if (!PeekNumber(*c, FProcStack, FStackBase, FOutputBase, -1, a) ||           \
      !PeekNumber(*second, FProcStack, FStackBase, FOutputBase, FStackTop, b)) \
  VX_OWN_HANDLER

// The operand b of "push b" and the value below it, which the operator after the push combines.
// Through a reference the general addition updates the variable in place: that stays with it.
#define VX_TOP_AND_PUSHED                                                                          \
  if (!VX_QUIET || FStackTop < 1 || FStackTop > kStackSize - 1) VX_OWN_HANDLER;                    \
  const TSimplifiedCode* const op = c->Next;                                                       \
  Variant& left = FProcStack[FStackTop - 1];                                                       \
  TFastNumber b;                                                                                   \
  if (left.IsRef() || !PeekNumber(*c, FProcStack, FStackBase, FOutputBase, -1, b)) VX_OWN_HANDLER; \
  const TFastNumber a = TFastNumber::Of(left)

// The two values on top, which the operator combines.
#define VX_TOP_PAIR                                                   \
  if (!VX_QUIET || FStackTop < 2) VX_OWN_HANDLER;                     \
  Variant& left = FProcStack[FStackTop - 2];                          \
  const Variant* const right = PlainValue(FProcStack[FStackTop - 1]); \
  if (!right || left.IsRef()) VX_OWN_HANDLER;                         \
  const TFastNumber a = TFastNumber::Of(left), b = TFastNumber::Of(*right)

// Pushes what `compute` writes into the slot above the top; nothing is pushed when it fails.
#define VX_PUSH_RESULT(compute)                              \
  {                                                          \
    Variant& slot = FProcStack[FStackTop];                   \
    if (!(compute)) VX_OWN_HANDLER;                          \
    if (FStackTop >= FHighWater) FHighWater = FStackTop + 1; \
    ++FStackTop;                                             \
  }

void TvxVirtualMachine::RunLoop(const TSimplifiedCode* stopA, const TSimplifiedCode* stopB) {
  if (stopA || stopB)
    RunLoopOf<true>(stopA, stopB);
  else
    RunLoopOf<false>(nullptr, nullptr);
}

template <bool kStops>
void TvxVirtualMachine::RunLoopOf(const TSimplifiedCode* stopA, const TSimplifiedCode* stopB) {
#if defined(ZT_VX_COMPUTED_GOTO)
#pragma GCC diagnostic push
#pragma GCC diagnostic ignored "-Wpedantic"
  static const void* const kHandlerTable[kMachineHandlerCount] = {
      ZT_VX_OPCODES(VX_LABEL_ADDRESS) ZT_VX_FUSED_HANDLERS(VX_FUSED_LABEL_ADDRESS)};
#endif
  // The constant operand of an append; a plain number only, kept here so that no jump leaves a
  // scope that owns a Variant.
  Variant scratch;
  TSimplifiedCode* next = FNextInstruction;
  for (;;) {
    TSimplifiedCode* const c = next;
    if (c == nullptr || (kStops && (c == stopA || c == stopB))) {
      FCurrentInstruction = FNextInstruction = c;
      return;
    }
    FCurrentInstruction = c;
    next = c->Next;
#if !defined(ZT_VX_COMPUTED_GOTO)
    unsigned handler = c->Handler;
  dispatch:
    VX_DISPATCH(handler) {
#else
    VX_DISPATCH(c->Handler) {
#endif
      VX_CASE(inPrepare) {
        const int first = FStackTop;
        if (c->vInteger < 0 || c->vInteger > kStackSize - FStackTop) RaiseStackOverflow();
        FStackTop += c->vInteger;
        if (FStackTop > FHighWater) FHighWater = FStackTop;
        for (int i = first; i < FStackTop; ++i) FProcStack[i].SetNull();
        FPrepareInstruction = c;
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
        PushSlot() = Variant(c->vString);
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
          VarAddInPlace(target, right.Deref());
          left = target;
        } else {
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
          const std::int64_t a = left.AsInt64Unchecked();
          const std::int64_t b = right.AsInt64Unchecked();
          const std::int64_t value = c->OpCode == inOperDiv ? a / b : a % b;
          left.SetInteger(static_cast<std::int32_t>(static_cast<std::uint32_t>(value)));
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
      VX_CASE(inOperOr)
      VX_CASE(inOperXor)
      VX_CASE(inOperSlash)
      VX_CASE(inOperAnd)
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
        top = VarNeg(top.Deref());
        VX_BREAK;
      }
      VX_CASE(inOperNot) {
        Variant& top = Top();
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
      VX_CASE(inCopyVar) {
        Variant value = Local(c->vInteger).Deref();
        Local(c->vInteger2) = std::move(value);
        VX_BREAK;
      }
      VX_CASE(inCopyVarRef) {
        Variant value = Local(c->vInteger).Deref();
        Local(c->vInteger2).Deref() = std::move(value);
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
        if (!prepare || prepare->OpCode != inPrepare || FNestingDepth >= kMaxRunDepth) {
          VX_SYNCED(DoCall(*c));
          VX_BREAK;
        }
        FNextInstruction = next;
        FCurrentInstruction = prepare;
        FOutputBase = FStackTop + prepare->vInteger;
        RunInstructions(c->vByte);
        next = FNextInstruction;
        Pop(c->vByte);
        VX_BREAK;
      }
      VX_CASE(inRet) {
        next = nullptr;
        VX_BREAK;
      }
      VX_CASE(inExecFun) {
        RuntimeError(QStringLiteral("Use methods instead of obsolete user functions"));
      }
      VX_CASE(inCallProc) {
        VX_SYNCED(DoCallProc(*c));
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
        Variant value = SlotAt(c->vInteger).Deref();
        SlotAt(c->vInteger2) = std::move(value);
        VX_BREAK;
      }
      VX_CASE(hPushPushOp) {
        VX_PUSHED_PAIR;
        VX_PUSH_RESULT(FastBinary(op->OpCode, a, b, slot));
        next = op->Next;
        VX_BREAK;
      }
      VX_CASE(hPushPushOpGoto) {
        VX_PUSHED_PAIR;
        if (op->Next->OpCode != inJump) VX_OWN_HANDLER;
        VX_PUSH_RESULT(FastBinary(op->OpCode, a, b, slot));
        next = op->Next->Target();
        VX_BREAK;
      }
      VX_CASE(hPushPushOpGotoStore) {
        VX_PUSHED_PAIR;
        const TSimplifiedCode* const jump = op->Next;
        TSimplifiedCode* const store = jump->OpCode == inJump ? jump->Target() : nullptr;
        Variant* const target = store ? StoreTarget(*store, FProcStack, FStackBase) : nullptr;
        if (!target || !FastBinary(op->OpCode, a, b, *target)) VX_OWN_HANDLER;
        next = store->Next;
        VX_BREAK;
      }
      VX_CASE(hPushRet) {
        // A function's epilogue: its Result pushed into the result slot, then the end.
        if (!VX_QUIET || c->OpCode != inPushVar || c->Next->OpCode != inRet) VX_OWN_HANDLER;
        const Variant& value = Local(c->vInteger).Deref();
        PushSlot() = value;
        next = nullptr;
        VX_BREAK;
      }
      VX_CASE(hPushStore) {
        // Any value, text included: a push of a variable copies its value, a push of the
        // result slot copies the slot as it is, and a store through a reference stores a value.
        if (!VX_QUIET || FStackTop > kStackSize - 1) VX_OWN_HANDLER;
        const TSimplifiedCode* const store = c->Next;
        Variant* const target = StoreTarget(*store, FProcStack, FStackBase);
        const Variant* value = nullptr;
        if (c->OpCode == inPushOutput) {
          const int index = FOutputBase + c->vInteger;
          if (static_cast<unsigned>(index) < static_cast<unsigned>(kStackSize))
            value = &FProcStack[index];
          if (value && store->OpCode == inStoreVarRef) value = PlainValue(*value);
        } else {
          value = PeekOperand(*c, FProcStack, FStackBase, FOutputBase, -1, scratch);
        }
        if (!target || !value) VX_OWN_HANDLER;
        if (target != value) *target = *value;
        next = store->Next;
        VX_BREAK;
      }
      VX_CASE(hPushPushOpStore) {
        VX_PUSHED_PAIR;
        Variant* const target = StoreTarget(*op->Next, FProcStack, FStackBase);
        if (!target || !FastBinary(op->OpCode, a, b, *target)) VX_OWN_HANDLER;
        next = op->Next->Next;
        VX_BREAK;
      }
      VX_CASE(hPushPushCompareJump) {
        VX_PUSHED_PAIR;
        const int relation = FastCompare(op->OpCode, a, b);
        if (relation < 0 || !IsConditionalJump(*op->Next)) VX_OWN_HANDLER;
        next = JumpOn(*op->Next, relation != 0);
        VX_BREAK;
      }
      VX_CASE(hPushOp) {
        VX_TOP_AND_PUSHED;
        if (!FastBinary(op->OpCode, a, b, left)) VX_OWN_HANDLER;
        next = op->Next;
        VX_BREAK;
      }
      VX_CASE(hPushOpStore) {
        VX_TOP_AND_PUSHED;
        Variant* const target = StoreTarget(*op->Next, FProcStack, FStackBase);
        if (!target || !FastBinary(op->OpCode, a, b, *target)) VX_OWN_HANDLER;
        --FStackTop;
        next = op->Next->Next;
        VX_BREAK;
      }
      VX_CASE(hPushCompareJump) {
        VX_TOP_AND_PUSHED;
        const int relation = FastCompare(op->OpCode, a, b);
        if (relation < 0 || !IsConditionalJump(*op->Next)) VX_OWN_HANDLER;
        --FStackTop;
        next = JumpOn(*op->Next, relation != 0);
        VX_BREAK;
      }
      VX_CASE(hOpStore) {
        VX_TOP_PAIR;
        Variant* const target = StoreTarget(*c->Next, FProcStack, FStackBase);
        if (!target || !FastBinary(c->OpCode, a, b, *target)) VX_OWN_HANDLER;
        FStackTop -= 2;
        next = c->Next->Next;
        VX_BREAK;
      }
      VX_CASE(hCompareJump) {
        VX_TOP_PAIR;
        const int relation = FastCompare(c->OpCode, a, b);
        if (relation < 0 || !IsConditionalJump(*c->Next)) VX_OWN_HANDLER;
        FStackTop -= 2;
        next = JumpOn(*c->Next, relation != 0);
        VX_BREAK;
      }
      VX_CASE(hAppendInPlace) {
        if (!VX_QUIET || FStackTop > kStackSize - 2) VX_OWN_HANDLER;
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
      VX_CASE(hInvalid) {
        RaiseBadOpcode(c->OpCode);
      }
    }
#if defined(ZT_VX_COMPUTED_GOTO)
  next_instruction:
#endif
    if (!VX_QUIET) {
      FNextInstruction = next;
      AfterInstruction();
      next = FNextInstruction;
    }
  }
#if defined(ZT_VX_COMPUTED_GOTO)
#pragma GCC diagnostic pop
#endif
}

// The routine loop of RunInstructions, which calls it directly.
template void TvxVirtualMachine::RunLoopOf<false>(const TSimplifiedCode*, const TSimplifiedCode*);

}  // namespace zt
