// The dispatch loop of the machine and the handlers of the simple instructions, which live inside
// it so that the compiler can keep the registers of the loop in machine registers. Handlers that
// do more (element access, calls, try blocks) are out of line in Instructions*.cpp.
#include "engine/core/EngineErrors.h"
#include "engine/core/ScriptValues.h"
#include "engine/core/VirtualMachine.h"
#include "platform/rtl/Exception.h"
#include "platform/rtl/VariantOps.h"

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
    Put(destination, Variant::FromInteger(static_cast<std::int32_t>(value)));
  else
    Put(destination, Variant::FromInt64(value));
}

}  // namespace

// Dispatch mechanics, kept to three macros so that a switch can become computed goto without
// touching the handlers.
#if defined(ZT_VX_COMPUTED_GOTO) && defined(__GNUC__)
#define VX_DISPATCH(op)                                                                       \
  static const void* const kJumpTable[kInstructionCount] = {ZT_VX_OPCODES(VX_LABEL_ADDRESS)}; \
  if ((op) >= kInstructionCount) RaiseBadOpcode(op);                                          \
  goto* kJumpTable[(op)];
#define VX_LABEL_ADDRESS(name, effect, doc) &&L_##name,
#define VX_CASE(name) L_##name:
#define VX_BREAK goto next_instruction
#define VX_DEFAULT if (false)
#else
#define VX_DISPATCH(op) switch (op)
#define VX_CASE(name) case in##name:
#define VX_BREAK break
#define VX_DEFAULT default:
#endif

namespace {
[[noreturn]] void RaiseBadOpcode(int op) {
  throw Exception(QStringLiteral("Invalid instruction code %1").arg(op));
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
  VX_CASE(name) {                                                                             \
    VX_BINARY_OPERANDS;                                                                       \
    if (BothSmallInts(left, right))                                                           \
      Put(left, Variant(left.AsInt64Unchecked() cmp right.AsInt64Unchecked()));               \
    else                                                                                      \
      Put(left, Variant(VarCompareOp(left.Deref(), right.Deref(), TVarCompareOp::relation))); \
    --FStackTop;                                                                              \
    VX_BREAK;                                                                                 \
  }

#define VX_CHECKED_ARITHMETIC(name, builtin, slowPath)                       \
  VX_CASE(name) {                                                            \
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

void TvxVirtualMachine::RunLoop(const TSimplifiedCode* stopA, const TSimplifiedCode* stopB) {
  for (;;) {
    TSimplifiedCode* const c = FNextInstruction;
    if (c == nullptr || c == stopA || c == stopB) {
      FCurrentInstruction = c;
      return;
    }
    FCurrentInstruction = c;
    FNextInstruction = c->Next;
    VX_DISPATCH(c->OpCode) {
      VX_CASE(Prepare) {
        const int first = FStackTop;
        Reserve(c->vInteger);
        for (int i = first; i < FStackTop; ++i) Put(FProcStack[i], Constant(2));
        FPrepareInstruction = c;
        VX_BREAK;
      }
      VX_CASE(PushInteger) {
        Variant& slot = PushSlot();
        if (c->vByte)
          Put(slot, Variant::FromUInt64(c->valueUInt64));
        else
          Put(slot, Variant::FromInt64(c->valueInt64));
        VX_BREAK;
      }
      VX_CASE(PushDouble) {
        Put(PushSlot(), Variant(c->vDouble));
        VX_BREAK;
      }
      VX_CASE(PushString) {
        PushSlot() = Variant(c->vString);
        VX_BREAK;
      }
      VX_CASE(PushConst) {
        Put(PushSlot(), Constant(c->vByte));
        VX_BREAK;
      }
      VX_CASE(PushOutput) {
        const Variant& result = SlotAt(FOutputBase + c->vInteger);
        PushSlot() = result;
        VX_BREAK;
      }
      VX_CASE(PushClass) {
        DoPushClass(*c);
        VX_BREAK;
      }
      VX_CASE(Duplicate) {
        const Variant& top = Top();
        PushSlot() = top;
        VX_BREAK;
      }
      VX_CASE(Duplicate2) {
        if (FStackTop < 2) RaiseStackUnderflow();
        const int below = FStackTop - 2;
        PushSlot() = FProcStack[below];
        PushSlot() = FProcStack[below + 1];
        VX_BREAK;
      }
      VX_CASE(Drop) {
        Pop(c->vInteger);
        VX_BREAK;
      }
      VX_CASE(Swap2) {
        if (FStackTop < 2) RaiseStackUnderflow();
        FProcStack[FStackTop - 1].Swap(FProcStack[FStackTop - 2]);
        VX_BREAK;
      }
      VX_CASE(OperNE) {
        VX_BINARY_OPERANDS;
        if (BothSmallInts(left, right))
          Put(left, Variant(left.AsInt64Unchecked() != right.AsInt64Unchecked()));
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
      VX_CASE(OperAdd) {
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
      VX_CASE(OperDiv)
      VX_CASE(OperMod) {
        VX_BINARY_OPERANDS;
        // Integer operands skip the general path; its result is the low 32 bits as well.
        if (BothSmallInts(left, right) && right.AsInt64Unchecked() != 0 &&
            right.AsInt64Unchecked() != -1) {
          const std::int64_t a = left.AsInt64Unchecked();
          const std::int64_t b = right.AsInt64Unchecked();
          const std::int64_t value = c->OpCode == inOperDiv ? a / b : a % b;
          Put(left,
              Variant::FromInteger(static_cast<std::int32_t>(static_cast<std::uint32_t>(value))));
          --FStackTop;
          VX_BREAK;
        }
        DoBinaryOperator(c->OpCode);
        VX_BREAK;
      }
      VX_CASE(OperConcat)
      VX_CASE(OperOr)
      VX_CASE(OperXor)
      VX_CASE(OperSlash)
      VX_CASE(OperAnd)
      VX_CASE(OperShl)
      VX_CASE(OperShr)
      VX_CASE(OperExp) {
        DoBinaryOperator(c->OpCode);
        VX_BREAK;
      }
      VX_CASE(OperIs) {
        DoOperIs();
        VX_BREAK;
      }
      VX_CASE(OperNeg) {
        Variant& top = Top();
        top = VarNeg(top.Deref());
        VX_BREAK;
      }
      VX_CASE(OperNot) {
        Variant& top = Top();
        Put(top, Variant(RoundedOperand(top.Deref()) == 0));
        VX_BREAK;
      }
      VX_CASE(JumpIfFalse) {
        const bool value = Test(Top());
        --FStackTop;
        if (!value) FNextInstruction = c->Target();
        VX_BREAK;
      }
      VX_CASE(JumpIfTrue) {
        const bool value = Test(Top());
        --FStackTop;
        if (value) FNextInstruction = c->Target();
        VX_BREAK;
      }
      VX_CASE(Jump) {
        FNextInstruction = c->Target();
        VX_BREAK;
      }
      VX_CASE(StoreVar) {
        Variant& top = Top();
        Local(c->vInteger) = std::move(top);
        --FStackTop;
        VX_BREAK;
      }
      VX_CASE(StoreVarRef) {
        Variant value = Top().Deref();
        Local(c->vInteger).Deref() = std::move(value);
        --FStackTop;
        VX_BREAK;
      }
      VX_CASE(StoreIdxVar)
      VX_CASE(StoreIdxVarRef) {
        DoStoreIndexed(FStackBase + c->vInteger, c->vByte);
        VX_BREAK;
      }
      VX_CASE(StoreVarInteger) {
        Put(Local(c->vInteger),
            c->vByte ? Variant::FromUInt64(c->valueUInt64) : Variant::FromInt64(c->valueInt64));
        VX_BREAK;
      }
      VX_CASE(StoreVarRefInteger) {
        Put(Local(c->vInteger).Deref(),
            c->vByte ? Variant::FromUInt64(c->valueUInt64) : Variant::FromInt64(c->valueInt64));
        VX_BREAK;
      }
      VX_CASE(StoreVarDouble) {
        Put(Local(c->vInteger), Variant(c->vDouble));
        VX_BREAK;
      }
      VX_CASE(StoreVarRefDouble) {
        Put(Local(c->vInteger).Deref(), Variant(c->vDouble));
        VX_BREAK;
      }
      VX_CASE(StoreVarString) {
        Local(c->vInteger) = Variant(c->vString.left(c->vInteger3));
        VX_BREAK;
      }
      VX_CASE(StoreVarRefString) {
        Local(c->vInteger).Deref() = Variant(c->vString.left(c->vInteger3));
        VX_BREAK;
      }
      VX_CASE(StoreVarConst) {
        Put(Local(c->vInteger), Constant(c->vByte));
        VX_BREAK;
      }
      VX_CASE(StoreVarRefConst) {
        Put(Local(c->vInteger).Deref(), Constant(c->vByte));
        VX_BREAK;
      }
      VX_CASE(CopyVar) {
        Variant value = Local(c->vInteger).Deref();
        Local(c->vInteger2) = std::move(value);
        VX_BREAK;
      }
      VX_CASE(CopyVarRef) {
        Variant value = Local(c->vInteger).Deref();
        Local(c->vInteger2).Deref() = std::move(value);
        VX_BREAK;
      }
      VX_CASE(StoreInput) {
        Variant value = SlotAt(FInputBase + FInputOffset).Deref();
        Local(c->vInteger) = std::move(value);
        ++FInputOffset;
        VX_BREAK;
      }
      VX_CASE(PushVar) {
        const Variant& value = Local(c->vInteger).Deref();
        PushSlot() = value;
        VX_BREAK;
      }
      VX_CASE(PushIdxVar) {
        DoPushIndexed(FStackBase + c->vInteger, c->vByte);
        VX_BREAK;
      }
      VX_CASE(PushVarByRef) {
        PushReferenceTo(Local(c->vInteger));
        VX_BREAK;
      }
      VX_CASE(VarTest) {
        const Variant& a = Local(c->vInteger2).Deref();
        const Variant& b = Top().Deref();
        const bool equal = BothSmallInts(a, b) ? a.AsInt64Unchecked() == b.AsInt64Unchecked()
                                               : VarCompareOp(a, b, TVarCompareOp::Equal);
        --FStackTop;
        if (equal == (c->vByte != 0)) FNextInstruction = c->Target();
        VX_BREAK;
      }
      VX_CASE(VarTestInteger) {
        const Variant& a = Local(c->vInteger2).Deref();
        const bool equal = IsSmallIntKind(a) ? a.AsInt64Unchecked() == c->vInteger3
                                             : VarCompareOp(a, Variant::FromInteger(c->vInteger3),
                                                            TVarCompareOp::Equal);
        if (equal == (c->vByte != 0)) FNextInstruction = c->Target();
        VX_BREAK;
      }
      VX_CASE(VarTestDouble) {
        const bool equal =
            VarCompareOp(Local(c->vInteger1).Deref(), Variant(c->vDouble), TVarCompareOp::Equal);
        if (equal == (c->vByte != 0)) FNextInstruction = c->Target();
        VX_BREAK;
      }
      VX_CASE(VarTestString) {
        const bool equal =
            VarCompareOp(Local(c->vInteger2).Deref(), Variant(c->vString.left(c->vInteger3)),
                         TVarCompareOp::Equal);
        if (equal == (c->vByte != 0)) FNextInstruction = c->Target();
        VX_BREAK;
      }
      VX_CASE(VarTestVar) {
        const Variant& a = Local(c->vInteger2).Deref();
        const Variant& b = Local(c->vInteger3).Deref();
        const bool equal = BothSmallInts(a, b) ? a.AsInt64Unchecked() == b.AsInt64Unchecked()
                                               : VarCompareOp(a, b, TVarCompareOp::Equal);
        if (equal == (c->vByte != 0)) FNextInstruction = c->Target();
        VX_BREAK;
      }
      VX_CASE(StoreGlobalVar) {
        Variant& top = Top();
        SlotAt(c->vInteger) = std::move(top);
        --FStackTop;
        VX_BREAK;
      }
      VX_CASE(StoreGlobalIdxVar) {
        DoStoreIndexed(c->vInteger, c->vByte);
        VX_BREAK;
      }
      VX_CASE(PushGlobalVar) {
        const Variant& value = SlotAt(c->vInteger).Deref();
        PushSlot() = value;
        VX_BREAK;
      }
      VX_CASE(PushGlobalIdxVar) {
        DoPushIndexed(c->vInteger, c->vByte);
        VX_BREAK;
      }
      VX_CASE(PushGlobalVarByRef) {
        PushReferenceTo(SlotAt(c->vInteger));
        VX_BREAK;
      }
      VX_CASE(Call) {
        DoCall(*c);
        VX_BREAK;
      }
      VX_CASE(Ret) {
        FNextInstruction = nullptr;
        VX_BREAK;
      }
      VX_CASE(ExecFun) {
        RuntimeError(QStringLiteral("Use methods instead of obsolete user functions"));
      }
      VX_CASE(CallProc) {
        DoCallProc(*c);
        VX_BREAK;
      }
      VX_CASE(TryFinally) {
        DoTryFinally(*c);
        VX_BREAK;
      }
      VX_CASE(TryExcept) {
        DoTryExcept(*c);
        VX_BREAK;
      }
      VX_CASE(CallClassProc) {
        DoCallClassProc(*c);
        VX_BREAK;
      }
      VX_CASE(BreakPoint) {
        if (c->vProc.Assigned()) c->vProc(this);
        VX_BREAK;
      }
      VX_CASE(Abort) {
        throw EAbort(QStringLiteral("Operation aborted"));
      }
      VX_CASE(ArrayOf) {
        DoArrayOf(c->vInteger);
        VX_BREAK;
      }
      VX_CASE(CastClass) {
        DoCastClass(*c);
        VX_BREAK;
      }
      VX_CASE(WithObject) {
        DoWithObject(*c);
        VX_BREAK;
      }
      VX_CASE(GlobalPrepare) {
        Reserve(c->vInteger);
        VX_BREAK;
      }
      VX_CASE(TestIfFalse) {
        if (!Test(Top())) FNextInstruction = c->Target();
        VX_BREAK;
      }
      VX_CASE(TestIfTrue) {
        if (Test(Top())) FNextInstruction = c->Target();
        VX_BREAK;
      }
      VX_CASE(SaveStackValue) {
        DoSaveStackValue(c->vInteger);
        VX_BREAK;
      }
      VX_CASE(LoadStackValue) {
        DoLoadStackValue(c->vInteger);
        VX_BREAK;
      }
      VX_CASE(InitArray) {
        DoInitArray();
        VX_BREAK;
      }
      VX_CASE(CopyGlobalVar) {
        Variant value = SlotAt(c->vInteger).Deref();
        SlotAt(c->vInteger2) = std::move(value);
        VX_BREAK;
      }
      VX_DEFAULT RaiseBadOpcode(c->OpCode);
    }
#if defined(ZT_VX_COMPUTED_GOTO) && defined(__GNUC__)
  next_instruction:
#endif
    if (FAttention.load(std::memory_order_relaxed)) AfterInstruction();
  }
}

}  // namespace zt
