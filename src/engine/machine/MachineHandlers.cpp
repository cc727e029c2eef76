#include "engine/machine/MachineHandlers.h"

#include "engine/machine/ExpressionEvaluator.h"
#include "engine/machine/ExpressionHostCalls.h"
#include "engine/machine/IntegerBranch.h"
#include "engine/machine/HostCallEntry.h"
#include "engine/machine/MachineFastOps.h"
#include "engine/machine/SimplifiedCode.h"
#include "engine/machine/TextChain.h"
#include "engine/machine/TextRelation.h"
#include "engine/values/ScriptValues.h"
#include "platform/rtl/Variant.h"

#include <algorithm>
#include <bit>
#include <mutex>
#include <unordered_map>
#include <unordered_set>
#include <utility>
#include <vector>

namespace zt {

namespace {

// Pushes whose value a fused step can read in place instead of pushing it.
bool IsOperandPush(TInstruction op) {
  return op == inPushVar || op == inPushGlobalVar || op == inPushInteger || op == inPushDouble ||
         op == inPushOutput;
}

bool IsArithmetic(TInstruction op) {
  return op == inOperAdd || op == inOperSub || op == inOperMul || op == inOperSlash ||
         op == inOperDiv || op == inOperMod;
}

bool IsComparison(TInstruction op) {
  return op >= inOperNE && op <= inOperLess;
}

bool IsBinary(TInstruction op) {
  return IsArithmetic(op) || IsComparison(op);
}

bool IsConditionalJump(TInstruction op) {
  return op == inJumpIfFalse || op == inJumpIfTrue;
}

bool IsStore(TInstruction op) {
  return op == inStoreVar || op == inStoreVarRef || op == inStoreGlobalVar;
}

// "v := v + b" (or Basic's "v = v & b") as the generators emit it: a reference to v, the value b,
// the addition and the store back into the same v.
bool IsAppendStep(const TSimplifiedCode& c, const TSimplifiedCode* value,
                  const TSimplifiedCode* add, const TSimplifiedCode* store) {
  if (!value || !add || !store) return false;
  if (!IsOperandPush(value->OpCode) && value->OpCode != inPushString) return false;
  if (add->OpCode != inOperAdd && add->OpCode != inOperConcat) return false;
  if (store->vInteger != c.vInteger) return false;
  if (c.OpCode == inPushGlobalVarByRef) return store->OpCode == inStoreGlobalVar;
  return c.OpCode == inPushVarByRef &&
         (store->OpCode == inStoreVar || store->OpCode == inStoreVarRef);
}

// Whether a push reads the variable a store writes: a local (also one that holds a reference,
// which the store writes through) or a global of the same index.
bool ReadsStoredVariable(const TSimplifiedCode& push, const TSimplifiedCode& store) {
  if (push.vInteger != store.vInteger) return false;
  if (push.OpCode == inPushGlobalVar) return store.OpCode == inStoreGlobalVar;
  return push.OpCode == inPushVar && (store.OpCode == inStoreVar || store.OpCode == inStoreVarRef);
}

// "push k; push v; add; jump L" where L is "store v; push v; push w; compare; jump-if", k a
// number constant: the step of a for loop, back at its test.
bool IsForStep(const TSimplifiedCode& c, const TSimplifiedCode* push, const TSimplifiedCode* add,
               const TSimplifiedCode* jump) {
  if ((c.OpCode != inPushInteger && c.OpCode != inPushDouble) || !push || !add ||
      add->OpCode != inOperAdd || !jump || jump->OpCode != inJump)
    return false;
  const TSimplifiedCode* store = jump->Target();
  if (!store || !IsStore(store->OpCode) || !ReadsStoredVariable(*push, *store)) return false;
  const TSimplifiedCode* again = store->Next;
  const TSimplifiedCode* limit = again ? again->Next : nullptr;
  const TSimplifiedCode* compare = limit ? limit->Next : nullptr;
  const TSimplifiedCode* branch = compare ? compare->Next : nullptr;
  return again && ReadsStoredVariable(*again, *store) && limit && IsOperandPush(limit->OpCode) &&
         compare && IsComparison(compare->OpCode) && branch && IsConditionalJump(branch->OpCode);
}

// "call s; push output; call m": s hands out what it stores (an object the host registered by
// name) without arguments, and m, a host routine without arguments or a property setter, is
// called on it, its instance taken from the stack ("Obj.Value", "Obj.Value := x", "Obj.Free").
bool IsStoredMemberCall(const TSimplifiedCode& c, const TSimplifiedCode* push,
                        const TSimplifiedCode* member) {
  return c.OpCode == inCallProc && c.vProc.Code == kStoredValueCode && c.vByte == 0 &&
         c.vInteger1 == 0 && c.vPointer && push && push->OpCode == inPushOutput &&
         push->vInteger == 0 && member && member->OpCode == inCallProc && !member->vPointer &&
         member->vInteger1 == 0 && (member->vByte == 0 || member->vByte == 255) &&
         member->vProc.Code && member->vProc.Code != kStoredValueCode;
}

// "call s" where s hands out what it stores (a constant such as True, an object the host
// registered by name) without arguments, its instance bound.
bool IsStoredValueCall(const TSimplifiedCode& c) {
  return c.OpCode == inCallProc && c.vProc.Code == kStoredValueCode && c.vByte == 0 &&
         c.vInteger1 == 0 && c.vPointer;
}

// "call s; push output; store v": "b := True".
bool IsStoredValueStore(const TSimplifiedCode& c, const TSimplifiedCode* push,
                        const TSimplifiedCode* store) {
  return IsStoredValueCall(c) && push && push->OpCode == inPushOutput && push->vInteger == 0 &&
         store && IsStore(store->OpCode);
}

bool IsOneIndexStore(const TSimplifiedCode* store) {
  return store &&
         (store->OpCode == inStoreIdxVar || store->OpCode == inStoreIdxVarRef ||
          store->OpCode == inStoreGlobalIdxVar) &&
         store->vByte == 1;
}

// The same with two indexes, the second on the top: "m[i, j] := v".
bool IsTwoIndexStore(const TSimplifiedCode* store) {
  return store &&
         (store->OpCode == inStoreIdxVar || store->OpCode == inStoreIdxVarRef ||
          store->OpCode == inStoreGlobalIdxVar) &&
         store->vByte == 2;
}

// "call s; push output; push i; store-indexed a" with one index: "a[i] := True".
bool IsStoredValueElementStore(const TSimplifiedCode& c, const TSimplifiedCode* push,
                               const TSimplifiedCode* index, const TSimplifiedCode* store) {
  return IsStoredValueCall(c) && push && push->OpCode == inPushOutput && push->vInteger == 0 &&
         index && IsOperandPush(index->OpCode) && IsOneIndexStore(store);
}

// "push i; push-indexed a; jump-if" with one index: "if a[i] then", "while not a[i] do".
bool IsElementJump(const TSimplifiedCode& c, const TSimplifiedCode* load,
                   const TSimplifiedCode* jump) {
  return IsOperandPush(c.OpCode) && load &&
         (load->OpCode == inPushIdxVar || load->OpCode == inPushGlobalIdxVar) && load->vByte == 1 &&
         jump && IsConditionalJump(jump->OpCode);
}

// Routines of one kind that libraries declare once, as they register them, each with what binding
// needs to know of it (`T`), read by binding for the process's whole life.
template <typename T>
class TDeclaredRoutines {
 public:
  void Declare(TMachineProc::TCode code, T what) {
    const std::lock_guard<std::mutex> lock(FMutex);
    for (const auto& declared : FRoutines)
      if (declared.first == code) return;
    FRoutines.emplace_back(code, what);
  }
  // What `code` was declared with; `none` when it was not declared.
  T Find(TMachineProc::TCode code, T none) {
    const std::lock_guard<std::mutex> lock(FMutex);
    for (const auto& [declared, what] : FRoutines)
      if (declared == code) return what;
    return none;
  }

 private:
  std::mutex FMutex;
  std::vector<std::pair<TMachineProc::TCode, T>> FRoutines;
};

// The routines declared with DeclareArgumentReader.
TDeclaredRoutines<bool>& ArgumentReaders() {
  static TDeclaredRoutines<bool> readers;
  return readers;
}

bool IsArgumentReader(TMachineProc::TCode code) {
  return ArgumentReaders().Find(code, false);
}

// The routines declared with DeclareCountingRoutine, with their steps.
TDeclaredRoutines<int>& CountingRoutines() {
  static TDeclaredRoutines<int> routines;
  return routines;
}

// The step of the counting routine `code`; 0 when it is none.
int CountingStepOf(TMachineProc::TCode code) {
  return CountingRoutines().Find(code, 0);
}

// "push-ref v; call r": r a counting routine of a library (no instance on the stack), given v
// alone, and its result (Null: the routine returns nothing) not read back after it.
bool IsCountingCall(const TSimplifiedCode& c, const TSimplifiedCode* call) {
  if (c.OpCode != inPushVarByRef && c.OpCode != inPushGlobalVarByRef) return false;
  return call && call->OpCode == inCallProc && call->vByte == 1 && call->vInteger1 == 0 &&
         call->vPointer && call->vProc.Code && CountingStepOf(call->vProc.Code) != 0 &&
         !(call->Next && call->Next->OpCode == inPushOutput);
}

// The routines declared with DeclareNumberFunction, with their functions.
TDeclaredRoutines<TNumberFunction>& NumberFunctions() {
  static TDeclaredRoutines<TNumberFunction> functions;
  return functions;
}

// "call r; push output": r a host routine of a library (no instance on the stack) declared with
// DeclareNumberFunction, called with one argument, its result read at once, the two one after
// another in the list. Its function; nullptr for anything else.
TNumberFunction NumberFunctionCalled(const TSimplifiedCode& c) {
  if (c.OpCode != inCallProc || c.vByte != 1 || c.vInteger1 != 0 || !c.vPointer || !c.vProc.Code)
    return nullptr;
  const TSimplifiedCode* const result = c.Next;
  if (result != &c + 1 || result->OpCode != inPushOutput || result->vInteger != 0) return nullptr;
  return NumberFunctions().Find(c.vProc.Code, nullptr);
}

// Pushes that run no code and change no variable.
bool IsPlainPush(TInstruction op) {
  return op == inPushInteger || op == inPushDouble || op == inPushString || op == inPushConst ||
         op == inPushVar || op == inPushGlobalVar;
}

// "push v; push ...; call r": v a variable, the pushes after it plain ones, and r a host routine
// of a library (no instance on the stack) that only reads its arguments, called with v among
// them. Nothing can change v between its push and the end of the call.
bool IsReaderArgument(const TSimplifiedCode& c) {
  constexpr int kMostPushesAfter = 8;
  if (c.OpCode != inPushVar && c.OpCode != inPushGlobalVar) return false;
  int after = 0;
  const TSimplifiedCode* call = c.Next;
  for (; call && IsPlainPush(call->OpCode); call = call->Next)
    if (++after > kMostPushesAfter) return false;
  return call && call->OpCode == inCallProc && call->vByte != 255 && call->vByte > after &&
         call->vInteger1 == 0 && call->vPointer && call->vProc.Code &&
         IsArgumentReader(call->vProc.Code);
}

TMachineHandler Choose(const TSimplifiedCode& c) {
  if (c.OpCode >= kInstructionCount) return hInvalid;
  const TSimplifiedCode* n1 = c.Next;
  const TSimplifiedCode* n2 = n1 ? n1->Next : nullptr;
  const TSimplifiedCode* n3 = n2 ? n2->Next : nullptr;
  const TSimplifiedCode* n4 = n3 ? n3->Next : nullptr;
  const TSimplifiedCode* n5 = n4 ? n4->Next : nullptr;
  if (IsOperandPush(c.OpCode) && n1 && IsOperandPush(n1->OpCode) && n2 &&
      IsOperandPush(n2->OpCode) && n3 && IsBinary(n3->OpCode) && n4 && IsBinary(n4->OpCode) && n5 &&
      IsStore(n5->OpCode))
    return hPushPushPushOpOpStore;
  if (IsOperandPush(c.OpCode) && n1 && IsOperandPush(n1->OpCode) && n2 && IsBinary(n2->OpCode)) {
    if (IsComparison(n2->OpCode) && n3 && IsConditionalJump(n3->OpCode))
      return hPushPushCompareJump;
    if (n3 && IsStore(n3->OpCode)) return hPushPushOpStore;
    if (IsForStep(c, n1, n2, n3)) return hForStep;
    if (n3 && n3->OpCode == inJump) {
      // The step of a for loop: the jump goes back to the store of the loop variable.
      const TSimplifiedCode* target = n3->Target();
      return target && IsStore(target->OpCode) ? hPushPushOpGotoStore : hPushPushOpGoto;
    }
    return hPushPushOp;
  }
  if (IsOperandPush(c.OpCode) && n1 && IsBinary(n1->OpCode)) {
    if (IsComparison(n1->OpCode) && n2 && IsConditionalJump(n2->OpCode)) return hPushCompareJump;
    if (n2 && IsStore(n2->OpCode)) return hPushOpStore;
    return hPushOp;
  }
  if (IsOperandPush(c.OpCode) && n1 && IsStore(n1->OpCode)) return hPushStore;
  if (IsReaderArgument(c)) return hPushReaderArgument;
  if (IsOperandPush(c.OpCode) && n1 && IsOperandPush(n1->OpCode) && IsOneIndexStore(n2))
    return hPushPushStoreElement;
  if (IsElementJump(c, n1, n2)) return hPushElementJump;
  if (IsOperandPush(c.OpCode) && n1 && IsOperandPush(n1->OpCode)) return hPushPush;
  if (c.OpCode == inPushVar && n1 && n1->OpCode == inRet) return hPushRet;
  if ((c.OpCode == inPushVarByRef || c.OpCode == inPushGlobalVarByRef) &&
      IsAppendStep(c, n1, n2, n3))
    return hAppendInPlace;
  if (IsCountingCall(c, n1)) return hCountInPlace;
  if (IsStoredMemberCall(c, n1, n2)) return hCallStoredMember;
  if (IsStoredValueElementStore(c, n1, n2, n3)) return hStoredValueStoreElement;
  if (IsStoredValueStore(c, n1, n2)) return hStoredValueStore;
  if (IsBinary(c.OpCode) && n1) {
    if (IsComparison(c.OpCode) && IsConditionalJump(n1->OpCode)) return hCompareJump;
    if (IsStore(n1->OpCode)) return hOpStore;
  }
  return static_cast<TMachineHandler>(c.OpCode);
}

TFusedOperand DecodeOperand(const TSimplifiedCode& push) {
  TFusedOperand operand;
  operand.Index = push.vInteger;
  switch (push.OpCode) {
    case inPushInteger:
      operand.IsConstant = true;
      operand.ConstantType = push.vByte ? varUInt64 : varInt64;
      operand.ConstantBits = push.valueInt64;
      break;
    case inPushDouble:
      operand.IsConstant = true;
      operand.ConstantType = varDouble;
      operand.ConstantBits = std::bit_cast<std::int64_t>(push.vDouble);
      break;
    case inPushVar:
      operand.FrameMask = -1;
      break;
    case inPushOutput:
      operand.OutputMask = -1;
      break;
    default:  // a global
      break;
  }
  operand.ConstantClass = FastClassOf(operand.ConstantType);
  return operand;
}

TFusedStore DecodeStore(const TSimplifiedCode& store) {
  TFusedStore target;
  target.Index = store.vInteger;
  target.FrameMask = store.OpCode == inStoreGlobalVar ? 0 : -1;
  target.ThroughReference = store.OpCode == inStoreVarRef;
  return target;
}

// The two ways out of a comparison followed by a conditional jump.
void DecodeBranch(const TSimplifiedCode& jump, TStepExits& exits) {
  const bool onTrue = jump.OpCode == inJumpIfTrue;
  exits.IfTrue = onTrue ? jump.Target() : jump.Next;
  exits.IfFalse = onTrue ? jump.Next : jump.Target();
}

// Of an append of numbers whose jump goes back to "push v; push w; compare; jump-if", the test
// of a while loop that compares the variable v the append writes: w (C), the comparison and the
// ways out, for the step that goes straight on with that test.
void DecodeLoopTest(TFusedStep& step, TStepExits& exits) {
  const TSimplifiedCode* jump = exits.Continue;
  const TSimplifiedCode* v = jump && jump->OpCode == inJump ? jump->Target() : nullptr;
  const TSimplifiedCode* w = v ? v->Next : nullptr;
  const TSimplifiedCode* compare = w ? w->Next : nullptr;
  const TSimplifiedCode* branch = compare ? compare->Next : nullptr;
  if (!branch || !IsOperandPush(v->OpCode) || !IsOperandPush(w->OpCode) ||
      !IsComparison(compare->OpCode) || !IsConditionalJump(branch->OpCode))
    return;
  const TFusedOperand read = DecodeOperand(*v);
  if (read.IsConstant || read.OutputMask != 0 || read.Index != step.A.Index ||
      read.FrameMask != step.A.FrameMask)
    return;
  step.C = DecodeOperand(*w);
  step.TestOp = compare->OpCode;
  step.TestOutcomes = RelationOutcomes(step.TestOp);
  DecodeBranch(*branch, exits);
}

// Of the store of a stored value into an element: whether the instruction after it pushes over
// the call's result slot, the stack top, without reading what lies there, so that nothing reads
// what the call left in it. A constant does not read it, nor does a reference to the index's or
// the array's variable, which the step finds below the stack top before it stores.
bool PushesOverResult(const TFusedStep& step, const TSimplifiedCode* push) {
  if (!push) return false;
  switch (push->OpCode) {
    case inPushInteger:
    case inPushDouble:
    case inPushString:
    case inPushConst:
      return true;
    case inPushVarByRef:
    case inPushGlobalVarByRef: {
      const std::int32_t frameMask = push->OpCode == inPushVarByRef ? -1 : 0;
      const bool ofIndex = !step.B.IsConstant && step.B.OutputMask == 0 &&
                           step.B.Index == push->vInteger && step.B.FrameMask == frameMask;
      const bool ofArray = step.Store.Index == push->vInteger && step.Store.FrameMask == frameMask;
      return ofIndex || ofArray;
    }
    default:
      return false;
  }
}

// Everything the chosen step reads of the instructions it covers (the handler Choose gave).
void Decode(TSimplifiedCode& c, TFusedStep& step) {
  TSimplifiedCode* n1 = c.Next;
  TSimplifiedCode* n2 = n1 ? n1->Next : nullptr;
  TSimplifiedCode* n3 = n2 ? n2->Next : nullptr;
  TStepExits& exits = c.Exits;
  switch (c.Handler) {
    case hPushPushPushOpOpStore:
      step.A = DecodeOperand(c);
      step.B = DecodeOperand(*n1);
      step.C = DecodeOperand(*n2);
      step.InnerOp = n3->OpCode;
      step.Op = n3->Next->OpCode;
      step.Store = DecodeStore(*n3->Next->Next);
      exits.Continue = n3->Next->Next->Next;
      step.StoresIntoA = !step.A.IsConstant && step.A.OutputMask == 0 &&
                         step.A.Index == step.Store.Index &&
                         step.A.FrameMask == step.Store.FrameMask && IsArithmetic(step.Op);
      break;
    case hPushPushOp:
    case hPushPushOpGoto:
    case hPushPushOpGotoStore:
    case hPushPushOpStore:
    case hPushPushCompareJump:
    case hForStep:
      step.A = DecodeOperand(c);
      step.B = DecodeOperand(*n1);
      step.Op = n2->OpCode;
      if (c.Handler == hPushPushOp) {
        exits.Continue = n3;
        if (step.B.IsConstant &&
            IsShortcutConstant(step.Op, step.B.ConstantClass, step.B.ConstantBits))
          step.ShortcutConstant = step.B.ConstantClass;
      } else if (c.Handler == hPushPushOpGoto) {
        exits.Continue = n3->Target();
      } else if (c.Handler == hPushPushOpGotoStore || c.Handler == hForStep) {
        step.Store = DecodeStore(*n3->Target());
        exits.Continue = n3->Target()->Next;
        if (c.Handler == hForStep) {
          // The test after the store, which Continue (its first push) starts.
          const TSimplifiedCode* limit = exits.Continue->Next;
          step.C = DecodeOperand(*limit);
          step.TestOp = limit->Next->OpCode;
          DecodeBranch(*limit->Next->Next, exits);
          if (step.A.ConstantClass == kFastInt64 && !step.C.IsConstant && step.C.OutputMask == 0)
            step.IntegerCount = step.TestOp == inOperLE ? 1 : step.TestOp == inOperGE ? -1 : 0;
        }
      } else if (c.Handler == hPushPushOpStore) {
        step.Store = DecodeStore(*n3);
        exits.Continue = n3->Next;
      } else {
        DecodeBranch(*n3, exits);
      }
      break;
    case hPushOp:
    case hPushOpStore:
    case hPushCompareJump:
      step.B = DecodeOperand(c);
      step.Op = n1->OpCode;
      if (c.Handler == hPushOp) {
        exits.Continue = n2;
      } else if (c.Handler == hPushOpStore) {
        step.Store = DecodeStore(*n2);
        exits.Continue = n2->Next;
      } else {
        DecodeBranch(*n2, exits);
      }
      break;
    case hPushPush:
      step.A = DecodeOperand(c);
      step.B = DecodeOperand(*n1);
      exits.Continue = n2;
      break;
    case hPushPushStoreElement:
      // The value (A), the index (B) and the array's variable (the store's slot; a store into a
      // local through a reference reaches the same array, as the general store follows it).
      step.A = DecodeOperand(c);
      step.B = DecodeOperand(*n1);
      step.Store = DecodeStore(*n2);
      step.Store.FrameMask = n2->OpCode == inStoreGlobalIdxVar ? 0 : -1;
      exits.Continue = n2->Next;
      break;
    case hStoredValueStoreElement:
      // The index (B) and the array's variable, as for the store above; the value is the one
      // s stores when the step runs.
      step.B = DecodeOperand(*n2);
      step.Store = DecodeStore(*n3);
      step.Store.FrameMask = n3->OpCode == inStoreGlobalIdxVar ? 0 : -1;
      exits.Continue = n3->Next;
      step.PushOverResult = PushesOverResult(step, exits.Continue);
      break;
    case hStoredValueStore:
      // The variable; the value is the one s stores when the step runs.
      step.Store = DecodeStore(*n2);
      exits.Continue = n2->Next;
      break;
    case hPushElementJump:
      // The index (B) and the array's variable (A, a global or a frame slot).
      step.B = DecodeOperand(c);
      step.A.Index = n1->vInteger;
      step.A.FrameMask = n1->OpCode == inPushGlobalIdxVar ? 0 : -1;
      DecodeBranch(*n2, exits);
      break;
    case hPushStore:
      step.A = DecodeOperand(c);
      step.Store = DecodeStore(*n1);
      exits.Continue = n1->Next;
      break;
    case hCountInPlace:
      // The variable (A: its slot, as the push of its reference reads it) and the step.
      step.A.Index = c.vInteger;
      step.A.FrameMask = c.OpCode == inPushGlobalVarByRef ? 0 : -1;
      step.IntegerCount = static_cast<std::int8_t>(CountingStepOf(n1->vProc.Code));
      exits.Continue = n1->Next;
      break;
    case hOpStore:
      step.Op = c.OpCode;
      step.Store = DecodeStore(*n1);
      exits.Continue = n1->Next;
      break;
    case hCompareJump:
      step.Op = c.OpCode;
      DecodeBranch(*n1, exits);
      break;
    case hAppendInPlace:
      // The variable (A: its slot, as the push of its reference reads it), the value added (B,
      // when it is an operand push) and the store; Op stays unset for a text constant or a
      // concatenation, which have no number form.
      step.A.Index = c.vInteger;
      step.A.FrameMask = c.OpCode == inPushGlobalVarByRef ? 0 : -1;
      step.Store = DecodeStore(*n3);
      exits.Continue = n3->Next;
      if (IsOperandPush(n1->OpCode) && n2->OpCode == inOperAdd) {
        step.B = DecodeOperand(*n1);
        step.Op = inOperAdd;
        DecodeLoopTest(step, exits);
      }
      break;
    default:
      break;
  }
}

// A two-operand step on a local (a frame slot, also an argument) and an Int64 constant.
bool IsLocalByInt64Constant(const TFusedStep& step) {
  return !step.A.IsConstant && step.A.FrameMask == -1 && step.A.OutputMask == 0 &&
         step.B.IsConstant && step.B.ConstantType == varInt64;
}

// The push of the result slot of the last call, as the push right after the call reads it.
bool IsResultOperand(const TFusedOperand& operand) {
  return !operand.IsConstant && operand.OutputMask == -1 && operand.Index == 0;
}

// The step compiled for the operator (of a three-operand step, both operators) of a decoded step,
// or its family's handler when there is none for that step or operator.
std::uint16_t DispatchFor(TMachineHandler handler, const TFusedStep& step) {
  const TInstruction op = step.Op, inner = step.InnerOp;
  if (handler == hPushPushPushOpOpStore && step.C.IsConstant && step.C.ConstantType == varInt64 &&
      IsSafeConstantDivisor(step.C.ConstantBits) && step.StoresIntoA) {
#define ZT_VX_MATCH_OWN_CONSTANT_DIVISOR(outer, name) \
  if (op == in##outer && inner == in##name)           \
    return dPushPushPushOpOpStore_##outer##_##name##_ConstantOwn;
    ZT_VX_OWN_CONSTANT_DIVISOR_PAIRS(ZT_VX_MATCH_OWN_CONSTANT_DIVISOR)
#undef ZT_VX_MATCH_OWN_CONSTANT_DIVISOR
  }
  if (handler == hPushPushPushOpOpStore && step.C.IsConstant && step.C.ConstantType == varDouble &&
      (inner != inOperSlash || std::bit_cast<double>(step.C.ConstantBits) != 0.0) &&
      step.StoresIntoA) {
#define ZT_VX_MATCH_OWN_DOUBLE_CONSTANT(outer, name) \
  if (op == in##outer && inner == in##name)          \
    return dPushPushPushOpOpStore_##outer##_##name##_DoubleOwn;
    ZT_VX_OWN_DOUBLE_CONSTANT_PAIRS(ZT_VX_MATCH_OWN_DOUBLE_CONSTANT)
#undef ZT_VX_MATCH_OWN_DOUBLE_CONSTANT
  }
  if (handler == hPushPushPushOpOpStore && step.C.IsConstant && step.C.ConstantType == varInt64 &&
      IsSafeConstantDivisor(step.C.ConstantBits)) {
#define ZT_VX_MATCH_CONSTANT_DIVISOR(outer, name) \
  if (op == in##outer && inner == in##name)       \
    return dPushPushPushOpOpStore_##outer##_##name##_Constant;
    ZT_VX_CONSTANT_DIVISOR_PAIRS(ZT_VX_MATCH_CONSTANT_DIVISOR)
#undef ZT_VX_MATCH_CONSTANT_DIVISOR
  }
  if (handler == hPushPushPushOpOpStore && step.C.IsConstant && step.C.ConstantType == varDouble &&
      (inner != inOperSlash || std::bit_cast<double>(step.C.ConstantBits) != 0.0)) {
#define ZT_VX_MATCH_DOUBLE_CONSTANT(outer, name) \
  if (op == in##outer && inner == in##name) return dPushPushPushOpOpStore_##outer##_##name##_Double;
    ZT_VX_DOUBLE_CONSTANT_PAIRS(ZT_VX_MATCH_DOUBLE_CONSTANT)
#undef ZT_VX_MATCH_DOUBLE_CONSTANT
  }
  if (handler == hPushPushPushOpOpStore) {
#define ZT_VX_MATCH_PAIR(outer, name) \
  if (op == in##outer && inner == in##name) return dPushPushPushOpOpStore_##outer##_##name;
    ZT_VX_OPERATOR_PAIRS(ZT_VX_MATCH_PAIR)
#undef ZT_VX_MATCH_PAIR
  }
  if (handler == hForStep && step.IntegerCount != 0)
    return step.IntegerCount > 0 ? dForStepUp : dForStepDown;
  if (handler == hPushOpStore && IsResultOperand(step.B)) {
#define ZT_VX_MATCH_RESULT_INT64(name) \
  if (op == in##name) return dPushOpStore_ResultInt64_##name;
    ZT_VX_RESULT_INT64_OPERATORS(ZT_VX_MATCH_RESULT_INT64)
#undef ZT_VX_MATCH_RESULT_INT64
  }
  TMachineHandler family = handler;
  if (handler == hPushPushOpGoto) family = hPushPushOp;  // the same step, continuing elsewhere
  if (handler == hPushPushOpGotoStore) family = hPushPushOpStore;
  if (IsLocalByInt64Constant(step)) {
#define ZT_VX_MATCH_LOCAL(step, name) \
  case in##name:                      \
    return d##step##_LocalInt_##name;
#define ZT_VX_MATCH_LOCALS(step, ops)                             \
  case h##step:                                                   \
    switch (op) { ops(ZT_VX_MATCH_LOCAL, step) default : break; } \
    break;
    switch (family) {
      ZT_VX_LOCAL_CONSTANT_STEPS(ZT_VX_MATCH_LOCALS)
      default:
        break;
    }
#undef ZT_VX_MATCH_LOCALS
#undef ZT_VX_MATCH_LOCAL
  }
#define ZT_VX_MATCH(step, name) \
  case in##name:                \
    return d##step##_##name;
#define ZT_VX_MATCHES(step, ops) \
  case h##step:                  \
    switch (op) { ops(ZT_VX_MATCH, step) default : return handler; }
  // Switches rather than a chain of tests: every fused step of a unit passes here when its code
  // is bound, and the chain tried each family and operator in turn.
  switch (family) {
    ZT_VX_OPERATOR_STEPS(ZT_VX_MATCHES)
    default:
      return handler;
  }
#undef ZT_VX_MATCHES
#undef ZT_VX_MATCH
}

bool NeedsDecoding(TMachineHandler handler) {
  return handler > hLastOpcode && handler != hPushRet && handler != hCallStoredMember &&
         handler != hPushReaderArgument && handler != hInvalid && handler != hExpression &&
         handler != hCompareInPlace && handler != hPushesCall;
}

// ---- expression steps ----

// A push whose value an expression step reads where it lies: a variable (which lies below the
// stack top) or a number constant the shortcuts take (no unsigned one).
bool IsExpressionOperand(const TSimplifiedCode& push) {
  switch (push.OpCode) {
    case inPushVar:
    case inPushGlobalVar:
    case inPushDouble:
      return true;
    case inPushInteger:
      return push.vByte == 0;
    default:
      return false;
  }
}

// The push of a text constant, which an expression step takes as one side of a comparison with a
// variable ("c >= 'a'").
bool IsTextConstant(const TSimplifiedCode& push) {
  return push.OpCode == inPushString;
}

// The push of v by reference that begins "v := v + e" (see IsSelfAppend in the compiler): an
// expression step reads v's value there, while v holds one of its own, and stores the sum back.
bool IsSelfAddReference(const TSimplifiedCode& push) {
  return push.OpCode == inPushVarByRef || push.OpCode == inPushGlobalVarByRef;
}

// The variable such a push names.
TFusedOperand SelfVariable(const TSimplifiedCode& push) {
  TFusedOperand variable;
  variable.Index = push.vInteger;
  variable.FrameMask = push.OpCode == inPushVarByRef ? -1 : 0;
  return variable;
}

// A read of an element with one index, which takes the index from the top.
bool IsOneIndexRead(const TSimplifiedCode& c) {
  return (c.OpCode == inPushIdxVar || c.OpCode == inPushGlobalIdxVar) && c.vByte == 1;
}

// The same with two indexes, the second on the top.
bool IsTwoIndexRead(const TSimplifiedCode& c) {
  return (c.OpCode == inPushIdxVar || c.OpCode == inPushGlobalIdxVar) && c.vByte == 2;
}

bool IsExpressionOperator(TInstruction op) {
  return IsBinary(op) || op == inOperAnd || op == inOperOr || op == inOperXor || op == inOperShl ||
         op == inOperShr;
}

// The operators of one operand that an expression step takes.
bool IsExpressionUnary(TInstruction op) {
  return op == inOperNot || op == inOperNeg;
}

// "call s; push output; call m; push output": a member of a stored object without arguments read
// as an operand ("Obj.X * dt"), the four instructions one after another in the list, where a step
// finds them (kExpressionStoredRead).
bool IsStoredMemberRead(const TSimplifiedCode& c) {
  if (c.OpCode != inCallProc) return false;
  const TSimplifiedCode* push = c.Next;
  const TSimplifiedCode* member = push ? push->Next : nullptr;
  const TSimplifiedCode* result = member ? member->Next : nullptr;
  return IsStoredMemberCall(c, push, member) && member->vByte == 0 && push == &c + 1 &&
         member == &c + 2 && result == &c + 3 && result->OpCode == inPushOutput &&
         result->vInteger == 0;
}

// "call s; push output; call m" with m a property's setter, the three one after another in the
// list, whose result no push reads: the end of a step that computes the value it takes
// ("Obj.X := Obj.X + Obj.VX * dt").
bool IsStoredMemberWrite(const TSimplifiedCode* c) {
  if (!c || c->OpCode != inCallProc) return false;
  const TSimplifiedCode* push = c->Next;
  const TSimplifiedCode* member = push ? push->Next : nullptr;
  return IsStoredMemberCall(*c, push, member) && member->vByte == 255 && push == c + 1 &&
         member == c + 2 && !(member->Next && member->Next->OpCode == inPushOutput);
}

// "push v; call m" with v a variable and m a member reached late-bound without indexes ("p.X",
// p holding an object of any class), the two one after another in the list: a read without
// arguments (`args` 0) or a setter (255), named by the instruction's own name.
bool IsLateMemberAccess(const TSimplifiedCode& push, std::uint8_t args) {
  if (push.OpCode != inPushVar && push.OpCode != inPushGlobalVar) return false;
  const TSimplifiedCode* const member = push.Next;
  constexpr std::uint64_t kLateRead = 1;
  constexpr std::uint64_t kLateWrite = 2;
  return member == &push + 1 && member->OpCode == inCallProc &&
         member->vSave2 == (args == 0 ? kLateRead : kLateWrite) && member->vByte == args &&
         member->vInteger1 == 0 && !member->vPointer && member->vSmallInt != 1;
}

// "push v; call m; push output", a late-bound member of a variable's object read as an operand
// ("p.X + p.VX * dt"), the three one after another in the list: a step reads it as it reads a
// stored object's member (kExpressionLateRead), a field of a script object found before without
// a call.
bool IsLateMemberRead(const TSimplifiedCode& c) {
  return IsLateMemberAccess(c, 0) && c.Next->Next == &c + 2 && (&c)[2].OpCode == inPushOutput &&
         (&c)[2].vInteger == 0;
}

// "push v; call m" with m a setter reached late-bound, whose result no push reads: the end of a
// step that computes the value it takes ("p.X := p.X + p.VX * dt").
bool IsLateMemberWrite(const TSimplifiedCode* c) {
  return c && IsLateMemberAccess(*c, 255) &&
         !(c->Next->Next && c->Next->Next->OpCode == inPushOutput);
}

// A setter at the end of a step of one value: a stored object's or a late-bound one's.
bool IsMemberWrite(const TSimplifiedCode* c) {
  return IsStoredMemberWrite(c) || IsLateMemberWrite(c);
}

// "Obj.P := Obj.P op b" and "Obj.P := Obj.P op Obj.Q" (b an operand push) from the read that c
// begins: the steps of stored objects' updates run those in one dispatch each, with the calls in
// line (see UpgradeStoredUpdate), which an expression step does not better.
bool BeginsStoredUpdate(const TSimplifiedCode& c) {
  const TSimplifiedCode* const after = (&c)[3].Next;
  if (!after) return false;
  const bool pair = IsStoredMemberRead(*after);
  if (!pair && !IsOperandPush(after->OpCode)) return false;
  const TSimplifiedCode* const op = pair ? after[3].Next : after->Next;
  return op && IsArithmetic(op->OpCode) && IsStoredMemberWrite(op->Next);
}

// The steps an expression step replaces where it covers more: the general pushes and the short
// steps of one operator. The others are shaped for their loops and keep their own.
bool GivesWayToExpression(TMachineHandler handler) {
  switch (handler) {
    case hPushPush:
    case hPushPushOp:
    case hPushPushOpStore:
    case hPushPushCompareJump:
    case hPushOp:
    case hPushOpStore:
    case hPushCompareJump:
      return true;
    default:
      return handler <= hLastOpcode;
  }
}

// An expression step takes the place of the short steps where it covers at least two operators
// (or short-circuit tests), or an element read or an operator that the short steps leave to its
// own handler ("and", "or", "xor", "shl", "shr").
constexpr int kLeastExpressionWork = 2;
constexpr int kElementReadWork = 2;
// A one-index store whose index or value is computed ("a[j + 1] := t"): with one operator, worth a
// step, which a loop's other statements then go on with.
constexpr int kElementStoreWork = 1;

// A read of a stored object's member, or a setter that ends the step: a call out of the dispatch
// loop less, and the step may go on with the statements after it.
constexpr int kStoredMemberWork = 2;

// A late-bound read, which a step makes as the instructions would when it finds no field of a
// script object, or one that holds no number ("node := node.Next"), and then hands the rest of
// the statement to them: worth a step with an operator or another read.
constexpr int kLateMemberReadWork = 1;

// The work of an operator, as kLeastExpressionWork counts it.
int OperatorWork(TInstruction op) {
  return IsBinary(op) ? 1 : kLeastExpressionWork;
}

// Whether that much follows before anything an expression step does not take: a quick look
// before the scan, which most pushes fail. A store of two indexes, which no shorter step takes,
// is worth a step of its own.
bool MayBeginExpression(const TSimplifiedCode& first) {
  static_assert(kStoredMemberWork >= kLeastExpressionWork);
  if (IsStoredMemberRead(first) || IsLateMemberRead(first)) return true;
  int work = 0;
  for (const TSimplifiedCode* c = first.Next; c; c = c->Next) {
    if (IsStoredMemberRead(*c) || IsMemberWrite(c) || IsLateMemberRead(*c)) return true;
    if (IsExpressionOperator(c->OpCode) || c->OpCode == inTestIfFalse ||
        c->OpCode == inTestIfTrue || IsExpressionUnary(c->OpCode)) {
      work += IsExpressionOperator(c->OpCode) ? OperatorWork(c->OpCode) : 1;
    } else if (IsOneIndexRead(*c) || IsTwoIndexRead(*c) || IsTwoIndexStore(c)) {
      work += kElementReadWork;
    } else if (IsOneIndexStore(c)) {
      work += kElementStoreWork;
    } else if (NumberFunctionCalled(*c)) {
      // The push of its result goes with it.
      ++work;
      c = c->Next;
    } else if (!IsExpressionOperand(*c) && !IsTextConstant(*c)) {
      return false;
    }
    if (work >= kLeastExpressionWork) return true;
  }
  return false;
}

// One value of an expression as the scan follows the stack: a register, or an operand push whose
// value is read only when it is taken; of a text constant's push, which only a comparison with a
// variable takes, the instruction's text.
struct TExpressionEntry {
  bool InRegister = false;
  TFusedOperand Operand;
  const QString* Text = nullptr;
  // Of a value in a register: the operation of the element read that left it there, while
  // nothing has computed with it (a store may then move it as it is); -1 otherwise.
  int ElementRead = -1;
};

bool IsLocalOperand(const TFusedOperand& operand) {
  return operand.FrameMask == -1;
}

// The byte offset an expression operation keeps of a variable's slot.
std::int32_t SlotOffset(std::int32_t index) {
  return static_cast<std::int32_t>(static_cast<std::uint32_t>(index) * sizeof(Variant));
}

// The slots an expression step reads and writes, counted as TExpressionStep keeps them.
struct TExpressionSlots {
  std::int32_t LocalLow = 0;
  std::int32_t LocalHigh = TExpressionStep::kNoSlot;
  std::int32_t GlobalHigh = TExpressionStep::kNoSlot;
  bool AnyLocal = false;

  void Note(std::int32_t index, bool local) {
    if (!local) {
      GlobalHigh = std::max(GlobalHigh, index);
    } else if (!AnyLocal) {
      LocalLow = LocalHigh = index;
      AnyLocal = true;
    } else {
      LocalLow = std::min(LocalLow, index);
      LocalHigh = std::max(LocalHigh, index);
    }
  }

  // What a step over these slots, whose pushes fill `mostDepth` slots, asks of the stack.
  std::uint64_t Needs(int mostDepth) const {
    using N = TExpressionNeeds;
    std::uint64_t needs = N::Field(N::Pushes, mostDepth);
    if (AnyLocal)
      needs |= N::Field(N::BelowFrame, -std::int64_t{LocalLow}) |
               N::Field(N::AboveFrame, N::kLocalBias + std::int64_t{LocalHigh} + 1);
    if (GlobalHigh != TExpressionStep::kNoSlot)
      needs |= N::Field(N::Globals, std::int64_t{GlobalHigh} + 1);
    return needs;
  }
};

// The form of an operator with a constant on one side and `other` on the other.
TExpressionForm ConstantForm(std::uint8_t constantClass, TExpressionForm ifDouble,
                             TExpressionForm ifInt64) {
  return constantClass == kFastDouble ? ifDouble : ifInt64;
}

// The instructions where a try block's parts begin and end: a loop that runs one part stops at
// them, so no step may go past one without the loop seeing it.
class TBlockBounds {
 public:
  explicit TBlockBounds(TCodeList& code) {
    for (int i = 0; i < code.Count(); ++i) {
      if (code[i].OpCode != inTryFinally && code[i].OpCode != inTryExcept) continue;
      FBounds.push_back(code[i].Target());
      FBounds.push_back(code[i].vPointer2);
    }
    std::sort(FBounds.begin(), FBounds.end());
  }
  bool Contains(const TSimplifiedCode* c) const {
    return std::binary_search(FBounds.begin(), FBounds.end(), c);
  }
  const std::vector<TSimplifiedCode*>& All() const { return FBounds; }

 private:
  std::vector<TSimplifiedCode*> FBounds;
};

// Where the instruction `next` leads: past the plain jumps it begins with, which do nothing else,
// so that a step goes on where they go; but not past a bound of a try block's part, nor round
// and round jumps that lead to one another.
TSimplifiedCode* PastJumps(TSimplifiedCode* next, const TBlockBounds& bounds) {
  constexpr int kMostJumps = 4;
  for (int jumps = 0;
       jumps < kMostJumps && next && next->OpCode == inJump && !bounds.Contains(next); ++jumps)
    next = next->Target();
  return next;
}

// The code of the operator `op` in `form` with the constant `bits`: "div" and "mod" by a power of
// two from 2 to 2^30 take their own operation (kExpressionDivByPowerTop...), others the form's.
int ByPowerOfTwoCode(TExpressionForm form, TInstruction op, std::int64_t bits) {
  const bool power = bits >= 2 && bits <= (std::int64_t{1} << 30) && (bits & (bits - 1)) == 0;
  if (!power || (op != inOperDiv && op != inOperMod)) return ExpressionOperatorCode(form, op);
  const int first = op == inOperDiv ? kExpressionDivByPowerTop : kExpressionModByPowerTop;
  switch (form) {
    case TExpressionForm::TopInt64:
      return first;
    case TExpressionForm::LocalInt64:
      return first + 1;
    case TExpressionForm::GlobalInt64:
      return first + 2;
    default:
      return ExpressionOperatorCode(form, op);
  }
}

class TExpressionScan {
 public:
  // Follows the instructions from `first` as far as an expression step can take them; false when
  // the step would not do `leastWork`, as kLeastExpressionWork counts it. With `jumpsTaken`, a
  // plain jump between the operations and the store they lead to is followed (a for loop's step
  // "push k; push v; add; jump L; L: store v"), unless it leaves or enters a try block's part.
  // With `stacked`, the step takes that many values pushed before it as its first ones, and ends in
  // a store or a branch, which takes them off the stack.
  bool Scan(const TSimplifiedCode& first, int leastWork = kLeastExpressionWork,
            const TBlockBounds* jumpsTaken = nullptr, int stacked = 0) {
    if (IsSelfAddReference(first)) FSelf = &first;
    FStacked = stacked;
    for (int i = 0; i < stacked; ++i) {
      TExpressionOperation& o = AddWrite(kExpressionLoadStacked, i);
      o.Left = SlotOffset(i);
      FEntries[FDepth++] = {true, {}};
    }
    FMostDepth = FDepth;
    const TSimplifiedCode* at = &first;
    for (int taken = 0;; ++taken) {
      if (!CloseSkipsAt(at)) break;
      if (jumpsTaken && FOpenSkips == 0 && at && at->OpCode == inJump) {
        TSimplifiedCode* const target = PastJumps(const_cast<TSimplifiedCode*>(at), *jumpsTaken);
        if (!target || !IsStore(target->OpCode) || jumpsTaken->Contains(target)) break;
        at = target;
      }
      if (FOpenSkips == 0 && at != &first && (!FSelf || FSelfAdded) &&
          (FStacked == 0 || EndsWithoutPushes(FDepth, at)))
        Remember(at);
      if (!at || taken == kMostInstructions || !Take(*at)) break;
      at = FLast->Next;
    }
    if (FSelf && !StoresIntoSelf(FBest)) return false;
    const bool storesOfTwo = FBest.Depth == 3 && IsTwoIndexStore(FBest.At);
    const bool storesOfOne = FBest.Depth == 2 && IsOneIndexStore(FBest.At);
    const bool setter = FBest.Depth == 1 && IsMemberWrite(FBest.At);
    const int storeWork = storesOfTwo   ? kElementReadWork
                          : storesOfOne ? kElementStoreWork
                          : setter      ? kStoredMemberWork
                                        : 0;
    return FBest.At && FBest.Operators + storeWork >= leastWork;
  }

  // Fills the step and the ways on from the longest run found; `last` is the last instruction
  // the step covers.
  void Fill(TCodeList& code, TExpressionStep& step, TStepExits& exits, const TSimplifiedCode*& last,
            const TBlockBounds& bounds) {
    const TSnapshot& s = FBest;
    // The scan went on past the run it keeps: back to where that run ends.
    FCount = s.Count;
    FDepth = s.Depth;
    FTopRegister = s.TopRegister;
    FSlots = s.Slots;
    std::copy(s.Entries, s.Entries + s.Depth, FEntries);
    step.Depth = static_cast<std::uint8_t>(s.Depth);
    step.MostDepth = static_cast<std::uint8_t>(s.MostDepth);
    step.Stacked = static_cast<std::uint8_t>(FStacked);
    TSimplifiedCode* const at = const_cast<TSimplifiedCode*>(s.At);
    last = s.Last;
    // A branch with no operator ("if b then"): its value read as a move copies it.
    if (s.Depth == 1 && !FEntries[0].InRegister && at && IsConditionalJump(at->OpCode)) Copy(0);
    if (s.Depth == 1 && at && IsStore(at->OpCode)) {
      step.End = TExpressionEnd::Store;
      if (s.WriteCount > 0) AddWrites(s.WriteCount);
      // A variable or an element stored as it is ("x := y", "t := a[i]") is moved, of any kind.
      const bool moved = Move(0);
      Load(0);
      const TFusedStore store = DecodeStore(*at);
      const bool local = store.FrameMask == -1;
      const int code = store.ThroughReference
                           ? (moved ? kExpressionMoveToLocalRef : kExpressionStoreLocalRef)
                       : local ? (moved ? kExpressionMoveToLocal : kExpressionStoreLocal)
                               : (moved ? kExpressionMoveToGlobal : kExpressionStoreGlobal);
      TExpressionOperation& end = AddOperation(code, 0);
      end.Left = SlotOffset(store.Index);
      FSlots.Note(store.Index, local);
      exits.Continue = PastJumps(at->Next, bounds);
      last = at;
    } else if (s.Depth == 1 && at && IsConditionalJump(at->OpCode)) {
      step.End = TExpressionEnd::Branch;
      AddOperation(kExpressionBranch, 0);
      DecodeBranch(*at, exits);
      exits.IfTrue = PastJumps(exits.IfTrue, bounds);
      exits.IfFalse = PastJumps(exits.IfFalse, bounds);
      last = at;
    } else if (s.Depth == 1 && IsStoredMemberWrite(at)) {
      step.End = TExpressionEnd::Store;
      Load(0);
      AddOperation(kExpressionStoredWrite, 0).Bits = std::bit_cast<std::int64_t>(at);
      // The one-by-one pushes fill the value's slot, the object's (the setter's result slot) and
      // the one past it, where the call's indexes would begin.
      step.MostDepth = std::max<std::uint8_t>(step.MostDepth, 3);
      last = at + 2;
      exits.Continue = PastJumps(last->Next, bounds);
    } else if (s.Depth == 1 && IsLateMemberWrite(at)) {
      step.End = TExpressionEnd::Store;
      Load(0);
      AddOperation(kExpressionLateWrite, 0).Bits = std::bit_cast<std::int64_t>(at);
      // The variable is read where the step's room keeps it inside the stack; the one-by-one
      // pushes fill the value's slot, the object's and the setter's result slot above them.
      FSlots.Note(at->vInteger, at->OpCode == inPushVar);
      step.MostDepth = std::max<std::uint8_t>(step.MostDepth, 3);
      last = at + 1;
      exits.Continue = PastJumps(last->Next, bounds);
    } else if ((s.Depth == 2 && IsOneIndexStore(at)) || (s.Depth == 3 && IsTwoIndexStore(at))) {
      // The store follows a reference in a local as the general store does: the array's
      // variable is the slot either way.
      step.End = TExpressionEnd::StoreElement;
      TFusedOperand array;
      array.Index = at->vInteger;
      array.FrameMask = at->OpCode == inStoreGlobalIdxVar ? 0 : -1;
      if (s.Depth == 2)
        AddStoreElement(array);
      else
        AddStoreElementOfTwo(array);
      exits.Continue = PastJumps(at->Next, bounds);
      last = at;
    } else {
      step.End = TExpressionEnd::Push;
      AddOperation(kExpressionFinish, std::max(FTopRegister, 0));
      for (int i = 0; i < s.Depth; ++i) {
        step.PushedInRegister[i] = s.Entries[i].InRegister;
        step.Pushed[i] = s.Entries[i].Operand;
      }
      exits.Continue = at;
    }
    // The comparisons with text constants read copies that the code keeps, which stay where they
    // are while the step may run.
    for (int i = 0; i < FCount; ++i) {
      TExpressionOperation& o = FOperations[i];
      if (o.Code == kExpressionTextLocal || o.Code == kExpressionTextGlobal)
        o.Bits =
            std::bit_cast<std::int64_t>(&code.KeepText(*std::bit_cast<const QString*>(o.Bits)));
    }
    for (int i = 0; i < FCount; ++i)
      if (FOperations[i].Code == kExpressionStoredRead && KeepsBelow(i))
        FOperations[i].Code = kExpressionStoredReadKeepingBelow;
    TExpressionOperation* const operations = code.AddExpressionOperations(FCount);
    std::copy(FOperations, FOperations + FCount, operations);
    step.Operations = operations;
    step.Continue = exits.Continue;
    step.IfTrue = exits.IfTrue;
    step.IfFalse = exits.IfFalse;
    step.Count = static_cast<std::uint8_t>(FCount);
    step.Needs = FSlots.Needs(step.MostDepth);
  }

  // The instruction the longest run found stops at, and whether the step leaves values pushed.
  const TSimplifiedCode* Reach() const { return FBest.At; }
  bool EndsInPushes() const { return !EndsWithoutPushes(FBest.Depth, FBest.At); }
  // Whether the step reads back the result of a call (or takes values pushed before it), which
  // only the step's own dispatch hands it (dExpressionAfterCall).
  bool AfterCall() const { return FStacked > 0 || FReadsResult; }

 private:
  static constexpr int kMostInstructions = 120;
  static constexpr int kMostOpenSkips = 4;
  struct TSnapshot {
    const TSimplifiedCode* At = nullptr;
    int WriteCount = 0;
    const TSimplifiedCode* Last = nullptr;
    int Count = 0;
    int Operators = 0;
    int Depth = 0;
    int MostDepth = 0;
    int TopRegister = -1;
    TExpressionSlots Slots;
    TExpressionEntry Entries[TExpressionStep::kMostDepth];
  };
  struct TOpenSkip {
    const TSimplifiedCode* Target;
    int Operation;
    int Depth;
  };

  TExpressionOperation& AddOperation(int code, int depth) {
    TExpressionOperation& o = FOperations[FCount++];
    o = {};
    o.Code = static_cast<std::uint16_t>(code);
    o.Register = static_cast<std::uint8_t>(depth);
    return o;
  }

  // An operation whose result goes to the register at `depth`, which becomes the top. The top
  // before it is spilled first when it stays below: the registers under the top are read from the
  // register array.
  TExpressionOperation& AddWrite(int code, int depth) {
    if (FTopRegister >= 0 && depth > FTopRegister) AddOperation(kExpressionSpill, FTopRegister);
    FTopRegister = depth;
    return AddOperation(code, depth);
  }

  // The offset of a variable an operation reads, noted among the step's slots.
  std::int32_t Read(const TFusedOperand& variable) {
    FSlots.Note(variable.Index, IsLocalOperand(variable));
    return SlotOffset(variable.Index);
  }

  // The operation that reads the value at `depth`, the top of the registers once it is read, not
  // yet read into its register. The caller has made room for it and a spill.
  void Load(int depth) {
    TExpressionEntry& entry = FEntries[depth];
    if (entry.InRegister) return;
    const TFusedOperand& operand = entry.Operand;
    if (operand.IsConstant) {
      TExpressionOperation& o = AddWrite(
          operand.ConstantClass == kFastDouble ? kExpressionLoadDouble : kExpressionLoadInt64,
          depth);
      o.Bits = operand.ConstantBits;
    } else {
      TExpressionOperation& o =
          AddWrite(IsLocalOperand(operand) ? kExpressionLoadLocal : kExpressionLoadGlobal, depth);
      o.Left = Read(operand);
    }
    entry = {true, {}};
  }

  // Makes the value at `depth`, which a store takes, one moved as it is (see
  // kExpressionMovedScalar): a variable not read yet, read by a move, or the value of an element
  // read that nothing has computed with, whose read becomes a move. False for a constant or a
  // computed value, which stay numbers.
  bool Move(int depth) {
    TExpressionEntry& entry = FEntries[depth];
    if (entry.InRegister) {
      if (entry.ElementRead < 0) return false;
      std::uint16_t& code = FOperations[entry.ElementRead].Code;
      switch (code) {
        case kExpressionElementLocal:
          code = kExpressionMoveElementLocal;
          break;
        case kExpressionElementGlobal:
          code = kExpressionMoveElementGlobal;
          break;
        case kExpressionElementOfTwoLocal:
          code = kExpressionMoveElementOfTwoLocal;
          break;
        case kExpressionElementOfTwoGlobal:
          code = kExpressionMoveElementOfTwoGlobal;
          break;
        default:  // the forms that read their index's variable, in the same order
          code = static_cast<std::uint16_t>(code - kExpressionElementLocalAtLocal +
                                            kExpressionMoveElementLocalAtLocal);
          break;
      }
      entry.ElementRead = -1;
      return true;
    }
    if (entry.Operand.IsConstant) return false;
    TExpressionOperation& o = AddWrite(
        IsLocalOperand(entry.Operand) ? kExpressionMoveLocal : kExpressionMoveGlobal, depth);
    o.Left = Read(entry.Operand);
    entry = {true, {}};
    return true;
  }

  // The operation that reads the value at `depth` as Load does, a variable as a move copies it.
  void Copy(int depth) {
    TExpressionEntry& entry = FEntries[depth];
    if (entry.InRegister || entry.Operand.IsConstant) return Load(depth);
    TExpressionOperation& o = AddWrite(
        IsLocalOperand(entry.Operand) ? kExpressionCopyLocal : kExpressionCopyGlobal, depth);
    o.Left = Read(entry.Operand);
    entry = {true, {}};
  }

  // The value at `depth`, which an element store takes, moved as it is where an element read left
  // it (a variable not read yet the store reads as a move itself).
  void MoveElementRead(int depth) {
    if (FEntries[depth].InRegister) Move(depth);
  }

  // The end that stores the value below the top into the element, at the index on top, of
  // `array`: an index in a variable is read by the store itself, beside a value in the top
  // register or in a variable (whose offset and the index's share Bits); any other index goes to
  // the top register first. The value is read where it lies unless it is in a register already.
  void AddStoreElement(const TFusedOperand& array) {
    MoveElementRead(0);
    const TExpressionEntry& value = FEntries[0];
    const TExpressionEntry& index = FEntries[1];
    if (!index.InRegister && !index.Operand.IsConstant &&
        (value.InRegister ? FTopRegister == 0 : !value.Operand.IsConstant)) {
      const bool localIndex = IsLocalOperand(index.Operand);
      const int code = IsLocalOperand(array) ? (localIndex ? kExpressionStoreElementLocalAtLocal
                                                           : kExpressionStoreElementLocalAtGlobal)
                                             : (localIndex ? kExpressionStoreElementGlobalAtLocal
                                                           : kExpressionStoreElementGlobalAtGlobal);
      TExpressionOperation& end = AddOperation(code, 1);
      end.Left = Read(array);
      const std::int32_t valueOffset = value.InRegister ? 0 : Read(value.Operand);
      end.SkipTo =
          static_cast<std::uint8_t>(value.InRegister                ? TElementValue::Register
                                    : IsLocalOperand(value.Operand) ? TElementValue::Local
                                                                    : TElementValue::Global);
      end.Bits = static_cast<std::int64_t>(
          (static_cast<std::uint64_t>(static_cast<std::uint32_t>(Read(index.Operand))) << 32) |
          static_cast<std::uint32_t>(valueOffset));
      return;
    }
    Load(1);
    TElementValue source = TElementValue::Register;
    std::int64_t bits = 0;
    if (!value.InRegister && value.Operand.IsConstant) {
      source =
          value.Operand.ConstantClass == kFastDouble ? TElementValue::Double : TElementValue::Int64;
      bits = value.Operand.ConstantBits;
    } else if (!value.InRegister) {
      source = IsLocalOperand(value.Operand) ? TElementValue::Local : TElementValue::Global;
      bits = Read(value.Operand);
    }
    TExpressionOperation& end = AddOperation(
        IsLocalOperand(array) ? kExpressionStoreElementLocal : kExpressionStoreElementGlobal, 1);
    end.Left = Read(array);
    end.SkipTo = static_cast<std::uint8_t>(source);
    end.Bits = bits;
  }

  // The same into the element, at the two indexes on top, of an array of two dimensions: the
  // first index goes to register 1 and the second to the top register.
  void AddStoreElementOfTwo(const TFusedOperand& array) {
    MoveElementRead(0);
    if (FEntries[2].InRegister && !FEntries[1].InRegister) {
      TExpressionOperation& place = AddOperation(kExpressionPlace, 1);
      place.SkipTo = static_cast<std::uint8_t>(Source(FEntries[1].Operand, place.Bits));
    } else {
      Load(1);
      Load(2);
    }
    TExpressionOperation& end =
        AddOperation(IsLocalOperand(array) ? kExpressionStoreElementOfTwoLocal
                                           : kExpressionStoreElementOfTwoGlobal,
                     2);
    end.Left = Read(array);
    const TExpressionEntry& value = FEntries[0];
    end.SkipTo = static_cast<std::uint8_t>(value.InRegister ? TElementValue::Register
                                                            : Source(value.Operand, end.Bits));
  }

  // Where an operation finds an operand not read into a register, with `bits` its offset or
  // constant.
  TElementValue Source(const TFusedOperand& operand, std::int64_t& bits) {
    if (operand.IsConstant) {
      bits = operand.ConstantBits;
      return operand.ConstantClass == kFastDouble ? TElementValue::Double : TElementValue::Int64;
    }
    bits = Read(operand);
    return IsLocalOperand(operand) ? TElementValue::Local : TElementValue::Global;
  }

  // A comparison `op` of the two values on top where one is an element read that nothing has
  // computed with and the other a variable not read yet or another such read ("a[j] > key",
  // "a[i] < a[j]"): both read as moves read them, which takes texts as well as numbers
  // (kExpressionCompareMoved), the element in the top. False, adding nothing, for other operands.
  bool TakeMovedComparison(TInstruction op) {
    const int depth = FDepth - 2;
    const TExpressionEntry left = FEntries[depth], right = FEntries[depth + 1];
    const auto isRead = [](const TExpressionEntry& e) {
      return e.InRegister && e.ElementRead >= 0;
    };
    const auto isVariable = [](const TExpressionEntry& e) {
      return !e.InRegister && !e.Operand.IsConstant;
    };
    std::uint8_t outcomes = RelationOutcomes(op);
    if (isRead(left) && isRead(right)) {
      // The left read lies below the top, spilled when the right one's index was computed; the
      // top's value comes first.
      Move(depth);
      Move(depth + 1);
      TExpressionOperation& o = AddWrite(kExpressionCompareMoved, depth);
      o.SkipTo = Reversed(outcomes);
    } else if (isRead(left) != isRead(right) && (isVariable(left) || isVariable(right))) {
      const bool readLeft = isRead(left);
      const TFusedOperand& variable = readLeft ? right.Operand : left.Operand;
      Move(readLeft ? depth : depth + 1);
      if (!readLeft) outcomes = Reversed(outcomes);
      // The read is the top: the operation writes the register below it in its place.
      FTopRegister = depth;
      TExpressionOperation& o = AddOperation(
          IsLocalOperand(variable) ? kExpressionCompareMovedLocal : kExpressionCompareMovedGlobal,
          depth);
      o.Left = Read(variable);
      o.SkipTo = outcomes;
    } else {
      return false;
    }
    FEntries[depth] = {true, {}};
    --FDepth;
    FOperators += OperatorWork(op);
    return true;
  }

  // The operator `op` on the two values on top. Operands not read yet are read by the operator
  // itself: constants and variables on either side, but for a constant on the left of another
  // constant or of a variable, which is read first.
  void TakeOperator(TInstruction op) {
    if (IsComparison(op) && TakeMovedComparison(op)) return;
    const int depth = FDepth - 2;
    if (!FEntries[depth].InRegister && FEntries[depth].Operand.IsConstant &&
        !FEntries[depth + 1].InRegister)
      Load(depth);
    const TExpressionEntry left = FEntries[depth], right = FEntries[depth + 1];
    const TFusedOperand &a = left.Operand, &b = right.Operand;
    TExpressionForm form;
    std::int32_t leftOffset = 0;
    std::int64_t bits = 0;
    if (right.InRegister) {
      if (left.InRegister) {
        form = TExpressionForm::RegisterTop;
      } else if (a.IsConstant) {
        form = ConstantForm(a.ConstantClass, TExpressionForm::DoubleTop, TExpressionForm::Int64Top);
        bits = a.ConstantBits;
      } else {
        form = IsLocalOperand(a) ? TExpressionForm::LocalTop : TExpressionForm::GlobalTop;
        leftOffset = Read(a);
      }
    } else if (left.InRegister) {
      if (b.IsConstant) {
        form = ConstantForm(b.ConstantClass, TExpressionForm::TopDouble, TExpressionForm::TopInt64);
        bits = b.ConstantBits;
      } else {
        form = IsLocalOperand(b) ? TExpressionForm::TopLocal : TExpressionForm::TopGlobal;
        bits = Read(b);
      }
    } else {
      const bool local = IsLocalOperand(a);
      leftOffset = Read(a);
      if (b.IsConstant) {
        form = local ? ConstantForm(b.ConstantClass, TExpressionForm::LocalDouble,
                                    TExpressionForm::LocalInt64)
                     : ConstantForm(b.ConstantClass, TExpressionForm::GlobalDouble,
                                    TExpressionForm::GlobalInt64);
        bits = b.ConstantBits;
      } else {
        const bool rightLocal = IsLocalOperand(b);
        form = local ? (rightLocal ? TExpressionForm::LocalLocal : TExpressionForm::LocalGlobal)
                     : (rightLocal ? TExpressionForm::GlobalLocal : TExpressionForm::GlobalGlobal);
        bits = Read(b);
      }
    }
    TExpressionOperation& o = AddWrite(ByPowerOfTwoCode(form, op, bits), depth);
    o.Left = leftOffset;
    o.Bits = bits;
    if (o.Code < kExpressionOperator)
      o.SkipTo = static_cast<std::uint8_t>(std::countr_zero(static_cast<std::uint64_t>(bits)));
    FEntries[depth] = {true, {}};
    --FDepth;
    FOperators += OperatorWork(op);
  }

  // The orders for which b op a holds, of those for which a op b holds: a < b is b > a, less and
  // greater changing places.
  static std::uint8_t Reversed(std::uint8_t outcomes) {
    return static_cast<std::uint8_t>((outcomes & 0b010) | (outcomes & 0b001) << 2 |
                                     (outcomes & 0b100) >> 2);
  }

  // A comparison `op` of the two values on top of which one is a text constant: taken where the
  // other is a variable not read yet, as one operation that reads both where they lie (the text
  // on the right, the orders turned round where it was on the left). False for anything else,
  // which ends the step before it.
  bool TakeTextComparison(TInstruction op) {
    const int depth = FDepth - 2;
    const TExpressionEntry left = FEntries[depth], right = FEntries[depth + 1];
    const bool textLeft = left.Text != nullptr;
    const TExpressionEntry& text = textLeft ? left : right;
    const TExpressionEntry& other = textLeft ? right : left;
    if (!IsComparison(op) || other.Text || other.InRegister || other.Operand.IsConstant)
      return false;
    std::uint8_t outcomes = RelationOutcomes(op);
    if (textLeft) outcomes = Reversed(outcomes);
    const bool local = IsLocalOperand(other.Operand);
    const bool character = text.Text->size() == 1;
    TExpressionOperation& o =
        AddWrite(character ? (local ? int{kExpressionCharLocal} : int{kExpressionCharGlobal})
                           : (local ? int{kExpressionTextLocal} : int{kExpressionTextGlobal}),
                 depth);
    o.Left = Read(other.Operand);
    o.Bits = character ? std::int64_t{text.Text->front().unicode()}
                       : std::bit_cast<std::int64_t>(text.Text);
    o.SkipTo = outcomes;
    FEntries[depth] = {true, {}};
    --FDepth;
    FOperators += OperatorWork(op);
    return true;
  }

  // Whether any of the top `count` values is a text constant, which nothing but a comparison with
  // a variable takes.
  bool TextAmongTop(int count) const {
    for (int i = std::max(FDepth - count, 0); i < FDepth; ++i)
      if (FEntries[i].Text) return true;
    return false;
  }

  // A one-index read of the value on top: the index, a variable not read yet, read by the read
  // itself, or else loaded into the top register first.
  void TakeElementOfOne(const TSimplifiedCode& c) {
    TFusedOperand array;
    array.Index = c.vInteger;
    array.FrameMask = c.OpCode == inPushGlobalIdxVar ? 0 : -1;
    const TExpressionEntry index = FEntries[FDepth - 1];
    const bool atVariable = !index.InRegister && !index.Operand.IsConstant;
    int code;
    if (atVariable) {
      code = IsLocalOperand(array)
                 ? (IsLocalOperand(index.Operand) ? kExpressionElementLocalAtLocal
                                                  : kExpressionElementLocalAtGlobal)
                 : (IsLocalOperand(index.Operand) ? kExpressionElementGlobalAtLocal
                                                  : kExpressionElementGlobalAtGlobal);
    } else {
      Load(FDepth - 1);
      code = IsLocalOperand(array) ? kExpressionElementLocal : kExpressionElementGlobal;
    }
    TExpressionOperation& o = AddWrite(code, FDepth - 1);
    o.Left = Read(array);
    if (atVariable) o.Bits = Read(index.Operand);
    FEntries[FDepth - 1] = {true, {}, nullptr, FCount - 1};
    FOperators += kElementReadWork;
  }

  // A two-index read of the values on top: the second index goes to the top register, and the
  // first is read where it lies unless it is in a register already (spilled below the top by
  // then). A Double constant as an index is left to the general read.
  bool TakeElementOfTwo(const TSimplifiedCode& c) {
    const TExpressionEntry first = FEntries[FDepth - 2];
    if (!first.InRegister && first.Operand.IsConstant && first.Operand.ConstantClass != kFastInt64)
      return false;
    Load(FDepth - 1);
    TFusedOperand array;
    array.Index = c.vInteger;
    array.FrameMask = c.OpCode == inPushGlobalIdxVar ? 0 : -1;
    TExpressionOperation& o = AddWrite(
        IsLocalOperand(array) ? kExpressionElementOfTwoLocal : kExpressionElementOfTwoGlobal,
        FDepth - 2);
    o.Left = Read(array);
    o.SkipTo = static_cast<std::uint8_t>(first.InRegister ? TElementValue::Register
                                                          : Source(first.Operand, o.Bits));
    FEntries[FDepth - 2] = {true, {}, nullptr, FCount - 1};
    --FDepth;
    FOperators += kElementReadWork;
    return true;
  }

  // Of "v := v + e" (v pushed by reference, FSelf): whether the run ends in the store of the sum
  // into v itself, the addition being its last operator.
  bool StoresIntoSelf(const TSnapshot& s) const {
    if (!FSelfAdded || s.Depth != 1 || !s.At || !IsStore(s.At->OpCode)) return false;
    const TFusedStore store = DecodeStore(*s.At);
    const TFusedOperand self = SelfVariable(*FSelf);
    return store.Index == self.Index && store.FrameMask == self.FrameMask;
  }

  // Whether the instruction c, after v pushed by reference (FSelf), keeps the shape
  // "v := v + e": what comes before the addition of v leaves v alone, and nothing follows it.
  bool KeepsSelfAddition(const TSimplifiedCode& c) const {
    if (FSelfAdded) return false;
    if (IsExpressionOperator(c.OpCode)) return FDepth > 2 || c.OpCode == inOperAdd;
    if (IsOneIndexRead(c) || c.OpCode == inTestIfFalse || c.OpCode == inTestIfTrue ||
        IsExpressionUnary(c.OpCode) || NumberFunctionCalled(c))
      return FDepth > 1;
    if (IsTwoIndexRead(c)) return FDepth > 2;
    return true;
  }

  bool Take(const TSimplifiedCode& c) {
    constexpr int kMostDepth = TExpressionStep::kMostDepth;
    // An instruction adds at most a spill, a load and its own operation.
    if (FCount + 3 > TExpressionStep::kMostOperations) return false;
    if (FWriteCount > 0 || IsWrite(c)) return TakeWrite(c);
    if (FSelf && !KeepsSelfAddition(c)) return false;
    if (&c == FSelf) {
      // v's value, read at once: nothing the step does before the addition changes it.
      const TFusedOperand self = SelfVariable(c);
      TExpressionOperation& o =
          AddWrite(IsLocalOperand(self) ? kExpressionLoadOwnLocal : kExpressionLoadOwnGlobal, 0);
      o.Left = Read(self);
      FEntries[FDepth++] = {true, {}};
      FMostDepth = std::max(FMostDepth, FDepth);
    } else if (IsLateMemberRead(c)) {
      if (!TakeStoredRead(c, kExpressionLateRead)) return false;
      // The variable is read where the step's room keeps it inside the stack.
      FSlots.Note(c.vInteger, c.OpCode == inPushVar);
      FLast = &c + 2;
      return true;
    } else if (IsExpressionOperand(c)) {
      if (FDepth == kMostDepth) return false;
      FEntries[FDepth++] = {false, DecodeOperand(c)};
      FMostDepth = std::max(FMostDepth, FDepth);
    } else if (IsTextConstant(c)) {
      if (FDepth == kMostDepth) return false;
      FEntries[FDepth++] = {false, {}, &c.vString};
      FMostDepth = std::max(FMostDepth, FDepth);
    } else if (IsStoredMemberRead(c)) {
      if (!TakeStoredRead(c, kExpressionStoredRead)) return false;
      FLast = &c + 3;
      return true;
    } else if (c.OpCode == inPushOutput) {
      // The result of the call before, read at once: the operators' forms read no result slot.
      // After a read of a stored object's member, that is the read's.
      if (FDepth == kMostDepth || FHostCalls > 0) return false;
      TExpressionOperation& o = AddWrite(kExpressionLoadResult, FDepth);
      o.Bits = c.vInteger;
      FReadsResult = true;
      FEntries[FDepth++] = {true, {}};
      FMostDepth = std::max(FMostDepth, FDepth);
    } else if (IsExpressionOperator(c.OpCode)) {
      if (FDepth < 2) return false;
      if (TextAmongTop(2)) {
        if (!TakeTextComparison(c.OpCode)) return false;
      } else {
        if (FSelf && FDepth == 2) FSelfAdded = true;
        TakeOperator(c.OpCode);
      }
    } else if (IsExpressionUnary(c.OpCode)) {
      if (FDepth < 1 || TextAmongTop(1)) return false;
      Load(FDepth - 1);
      AddOperation(c.OpCode == inOperNeg ? int{kExpressionNegate} : int{kExpressionNot},
                   FDepth - 1);
      // A value computed with: no store moves it as it is.
      FEntries[FDepth - 1].ElementRead = -1;
      ++FOperators;
    } else if (const TNumberFunction function = NumberFunctionCalled(c)) {
      // A variable as its argument is read as a copy reads it, giving way for an object
      // reference, which the routine refuses where a register would take its address.
      if (FDepth < 1 || TextAmongTop(1)) return false;
      Copy(FDepth - 1);
      TExpressionOperation& o = AddOperation(kExpressionNumberFunction, FDepth - 1);
      o.Bits = std::bit_cast<std::int64_t>(function);
      FEntries[FDepth - 1].ElementRead = -1;
      ++FOperators;
      // The push of its result, read at once, is the value the operation leaves.
      FLast = &c + 1;
      return true;
    } else if (TextAmongTop(2)) {
      // An element read, a test or a store of a text constant: the instructions take it.
      return false;
    } else if (IsOneIndexRead(c)) {
      if (FDepth < 1) return false;
      TakeElementOfOne(c);
    } else if (IsTwoIndexRead(c)) {
      if (FDepth < 2 || !TakeElementOfTwo(c)) return false;
    } else if (c.OpCode == inTestIfFalse || c.OpCode == inTestIfTrue) {
      // Only a test that skips forward to an instruction the step will reach.
      if (FDepth < 1 || FOpenSkips == kMostOpenSkips || c.Target() <= &c) return false;
      Load(FDepth - 1);
      // The test takes the value as a truth: no store moves it as it is.
      FEntries[FDepth - 1].ElementRead = -1;
      FSkips[FOpenSkips++] = {c.Target(), FCount, FDepth};
      AddOperation(c.OpCode == inTestIfTrue ? kExpressionSkipIfTrue : kExpressionSkipIfFalse,
                   FDepth - 1);
      ++FOperators;
    } else {
      return false;
    }
    FLast = &c;
    return true;
  }

  // The read of a stored object's member or a late-bound one that `c` begins (the operation
  // `code`), its result the new top. It calls host code, which may change any variable: every value
  // below is read into its register first, as the pushes before the call would read them, and lies
  // there for the call to write where they would have gone. Not in a step that takes the variable
  // "v := v + e" adds to, or values pushed before it, which it would write as values, nor past a
  // short-circuit test, which could skip it: a step that gives way after a read goes on from the
  // last read that ran.
  bool TakeStoredRead(const TSimplifiedCode& c, int code) {
    constexpr int kMostDepth = TExpressionStep::kMostDepth;
    if (FSelf || FStacked > 0 || FReadsResult || FOpenSkips > 0 || FDepth == kMostDepth ||
        TextAmongTop(FDepth) || FCount + 2 * FDepth + 2 > TExpressionStep::kMostOperations)
      return false;
    SpillValues(false);
    AddWrite(code, FDepth).Bits = std::bit_cast<std::int64_t>(&c);
    FEntries[FDepth++] = {true, {}};
    // The call's indexes would begin past its result slot.
    FMostDepth = std::max(FMostDepth, FDepth + 1);
    FOperators += code == kExpressionLateRead ? kLateMemberReadWork : kStoredMemberWork;
    ++FHostCalls;
    return true;
  }

  // Whether the read of a stored object's member at operation `read`, with values below it, may
  // keep them in their registers: no operation after it writes one of those registers up to the
  // step's end or its next such read, after which a step that gives way goes on from that read.
  // A step that gives way in between still holds the values in the registers then.
  bool KeepsBelow(int read) const {
    const int depth = FOperations[read].Register;
    if (depth == 0) return false;
    for (int i = read + 1; i < FCount; ++i) {
      const TExpressionOperation& o = FOperations[i];
      if (o.Code == kExpressionStoredRead || o.Code == kExpressionStoredReadKeepingBelow)
        return true;
      if ((o.Code == kExpressionSpill || o.Code == kExpressionPlace) && o.Register < depth)
        return false;
    }
    return true;
  }

  // Where a short-circuit test goes, the value it tested must be where the operator it skipped
  // would have left its own, with nothing below changed; false when it is not. Both ways come
  // there with that value as the top, and with the registers below it spilled before the test.
  bool CloseSkipsAt(const TSimplifiedCode* at) {
    for (int i = 0; i < FOpenSkips;) {
      const TOpenSkip& skip = FSkips[i];
      if (skip.Depth > FDepth && skip.Target != at) return false;
      if (skip.Target != at) {
        ++i;
        continue;
      }
      if (skip.Depth != FDepth || !FEntries[FDepth - 1].InRegister) return false;
      FOperations[skip.Operation].SkipTo = static_cast<std::uint8_t>(FCount);
      FSkips[i] = FSkips[--FOpenSkips];
    }
    return true;
  }

  // Whether `depth` values on the stack before `at` make one of the ends that push nothing: a
  // store, a branch or an element store.
  static bool EndsWithoutPushes(int depth, const TSimplifiedCode* at) {
    if (!at) return false;
    if (depth == 1)
      return IsStore(at->OpCode) || IsConditionalJump(at->OpCode) || IsMemberWrite(at);
    return (depth == 2 && IsOneIndexStore(at)) || (depth == 3 && IsTwoIndexStore(at));
  }

  void Remember(const TSimplifiedCode* at) {
    // A text constant not compared yet would be left to push, or read by the store or jump after
    // it: no step ends there. Nor does one that has read a stored object's member end in pushes:
    // the machine pushes those values after the step, which the reads' way of giving way leaves
    // out.
    if (TextAmongTop(FDepth) || (FHostCalls > 0 && !EndsWithoutPushes(FDepth, at))) return;
    if (FWriteCount > 0 &&
        (FDepth != 1 || !at || (at->OpCode != inStoreVar && at->OpCode != inStoreGlobalVar)))
      return;
    FBest.At = at;
    FBest.WriteCount = FWriteCount;
    FBest.Last = FLast;
    FBest.Count = FCount;
    FBest.Operators = FOperators;
    FBest.Depth = FDepth;
    FBest.MostDepth = FMostDepth;
    FBest.TopRegister = FTopRegister;
    FBest.Slots = FSlots;
    std::copy(FEntries, FEntries + FDepth, FBest.Entries);
  }

  // ---- the writes before the store ----

  // A write of the start of a for loop, "push a; push b; store limit; store v" (or the limit a
  // constant or a copy of a variable): the limit is stored while the start waits on the stack.
  // A step takes such writes once every value it takes is read, and makes them just before its
  // store, which comes next; none of them gives way, and nothing after it reads what it writes.
  bool IsWrite(const TSimplifiedCode& c) const {
    return ((c.OpCode == inStoreVar || c.OpCode == inStoreGlobalVar) && FDepth >= 2) ||
           (c.OpCode == inStoreVarInteger && c.vByte == 0) || c.OpCode == inStoreVarDouble ||
           c.OpCode == inCopyVar;
  }

  struct TWrite {
    int Code = kExpressionPutLocal;
    int Register = 0;
    std::int32_t Index = 0;
    std::int64_t Bits = 0;
  };
  static constexpr int kMostWrites = 4;

  bool TakeWrite(const TSimplifiedCode& c) {
    constexpr int kMostDepth = TExpressionStep::kMostDepth;
    if (!IsWrite(c) || FDepth < 1 || FSelf || FStacked > 0 || FOpenSkips > 0 ||
        TextAmongTop(FDepth) || FWriteCount == kMostWrites ||
        FCount + 2 * FDepth + 3 + kMostWrites > TExpressionStep::kMostOperations)
      return false;
    if (FWriteCount == 0) SettleValues();
    TWrite write;
    if (c.OpCode == inCopyVar) {
      // The copy's variable is read now, with the values, unless a write before it changes it.
      if (FSpare == kMostDepth || Writes(c.vInteger, true)) return false;
      TFusedOperand source;
      source.Index = c.vInteger;
      source.FrameMask = -1;
      AddWrite(kExpressionCopyLocal, FSpare).Left = Read(source);
      AddOperation(kExpressionSpill, FSpare);
      FTopRegister = -1;
      write = {kExpressionPutLocal, FSpare++, c.vInteger2, 0};
    } else if (c.OpCode == inStoreVarInteger || c.OpCode == inStoreVarDouble) {
      write = {c.OpCode == inStoreVarDouble ? kExpressionSetLocalDouble : kExpressionSetLocalInt64,
               0, c.vInteger, c.valueInt64};
    } else {
      const bool local = c.OpCode == inStoreVar;
      write = {local ? kExpressionPutLocal : kExpressionPutGlobal, --FDepth, c.vInteger, 0};
    }
    FSlots.Note(write.Index, write.Code != kExpressionPutGlobal);
    FWrites[FWriteCount++] = write;
    FLast = &c;
    return true;
  }

  // Whether a write taken before changes the variable (a local or a global) of that index.
  bool Writes(std::int32_t index, bool local) const {
    for (int i = 0; i < FWriteCount; ++i)
      if (FWrites[i].Index == index && (FWrites[i].Code != kExpressionPutGlobal) == local)
        return true;
    return false;
  }

  // Every value taken so far read into its place in the register array, none left as the top, so
  // that the writes find them there; a value the store takes then no longer moves as it is.
  void SettleValues() {
    SpillValues(true);
    FSpare = FDepth;
  }

  // Every value taken so far into its place in the register array, none left as the top: brought
  // there as Copy brings it where `copied`, as Load does otherwise.
  void SpillValues(bool copied) {
    if (FTopRegister >= 0) AddOperation(kExpressionSpill, FTopRegister);
    FTopRegister = -1;
    for (int depth = 0; depth < FDepth; ++depth) {
      if (!FEntries[depth].InRegister) {
        if (copied)
          Copy(depth);
        else
          Load(depth);
        AddOperation(kExpressionSpill, depth);
        FTopRegister = -1;
      }
      FEntries[depth].ElementRead = -1;
    }
  }

  // The writes of the run kept, and the value its store takes brought back as the top.
  void AddWrites(int count) {
    for (int i = 0; i < count; ++i) {
      TExpressionOperation& o = AddOperation(FWrites[i].Code, FWrites[i].Register);
      o.Left = SlotOffset(FWrites[i].Index);
      o.Bits = FWrites[i].Bits;
    }
    AddOperation(kExpressionRegister, 0);
    FTopRegister = 0;
  }

  TExpressionOperation
      FOperations[TExpressionStep::kMostOperations + TExpressionStep::kMostEndOperations];
  TWrite FWrites[kMostWrites];
  int FWriteCount = 0;
  // The first register above the values settled for the writes, which a copy reads into.
  int FSpare = 0;
  TExpressionEntry FEntries[TExpressionStep::kMostDepth];
  TOpenSkip FSkips[kMostOpenSkips];
  const TSimplifiedCode* FLast = nullptr;
  // The push by reference of v that begins "v := v + e", and whether the addition has been taken.
  const TSimplifiedCode* FSelf = nullptr;
  bool FSelfAdded = false;
  int FCount = 0;
  // The values pushed before the step that it takes (TExpressionStep::Stacked), and whether it
  // reads the result slot.
  int FStacked = 0;
  bool FReadsResult = false;
  // The reads of stored objects' members taken.
  int FHostCalls = 0;
  int FOperators = 0;  // the work, as kLeastExpressionWork counts it
  int FDepth = 0;
  int FMostDepth = 0;
  int FOpenSkips = 0;
  // The register the last operation wrote, which is the top; -1 before any.
  int FTopRegister = -1;
  TExpressionSlots FSlots;
  TSnapshot FBest;
};

// "push output; push b; op" right after the member read of a stored object (`read`, whose
// step covers the three instructions before `op`): the read's step goes on with the operator
// on the result where the call left it.
void UpgradeStoredRead(TSimplifiedCode& read, const TSimplifiedCode& op) {
  const TFusedOperand& result = op.Fused->A;
  if (read.Dispatch != dCallStoredMember || read.Next->Next->Next != &op || result.IsConstant ||
      result.OutputMask != -1 || result.FrameMask != 0 || result.Index != 0)
    return;
  switch (op.Fused->Op) {
#define ZT_VX_MATCH_STORED_READ(name)       \
  case in##name:                            \
    read.Dispatch = dCallStoredRead_##name; \
    break;
    ZT_VX_STORED_READ_OPERATORS(ZT_VX_MATCH_STORED_READ)
#undef ZT_VX_MATCH_STORED_READ
    default:
      break;
  }
}

// The setter step of a stored object's member (`write`) that takes at once the result of the
// operator step `operation`, which goes on with a member read (`read`, three instructions
// before it): "Obj.P := Obj.P op b" runs as one step. Not where a push of the setter's result
// slot follows, which that step leaves uncleared.
void UpgradeStoredUpdate(TCodeList& code, TSimplifiedCode& read, TSimplifiedCode& operation,
                         TSimplifiedCode& write) {
  TSimplifiedCode* const after = write.Next->Next->Next;
  if (write.Dispatch != dCallStoredSetter || operation.Handler != hPushPushOp ||
      read.Next->Next->Next != &operation || operation.Exits.Continue != &write ||
      (after && after->OpCode == inPushOutput))
    return;
  switch (read.Dispatch) {
#define ZT_VX_MATCH_STORED_UPDATE(name)       \
  case dCallStoredRead_##name:                \
    read.Dispatch = dCallStoredUpdate_##name; \
    break;
    ZT_VX_STORED_READ_OPERATORS(ZT_VX_MATCH_STORED_UPDATE)
#undef ZT_VX_MATCH_STORED_UPDATE
    default:
      return;
  }
  TStoredUpdateParts& parts = code.AddStoredUpdateParts();
  parts.Read = read.Next->Next;
  parts.Operation = &operation;
  parts.Write = &write;
  parts.Setter = write.Next->Next;
  parts.After = after;
  read.UpdateParts = &parts;
}

// "Obj.P := Obj.P op Obj.Q": the member read of a stored object that `first` begins, whose
// result is pushed, the read `second`, "push output; op" on the two results (`operation`) and
// the setter step `write` that takes the operator's result at once run as one step. Not where a
// push of the setter's result slot follows, which that step leaves uncleared.
void UpgradeStoredPairUpdate(TCodeList& code, TSimplifiedCode& first, TSimplifiedCode& second,
                             TSimplifiedCode& operation, TSimplifiedCode& write) {
  TSimplifiedCode* const pushed = first.Next->Next->Next;
  TSimplifiedCode* const after = write.Next->Next->Next;
  if (write.Dispatch != dCallStoredSetter || first.Dispatch != dCallStoredMember ||
      second.Dispatch != dCallStoredMember || !pushed || pushed->Handler != inPushOutput ||
      pushed->vInteger != 0 || pushed->Next != &second || second.Next->Next->Next != &operation ||
      operation.Handler != hPushOp || operation.OpCode != inPushOutput || operation.vInteger != 0 ||
      operation.Exits.Continue != &write || (after && after->OpCode == inPushOutput))
    return;
  const TFusedOperand& result = operation.Fused->B;
  if (result.IsConstant || result.OutputMask != -1 || result.FrameMask != 0 || result.Index != 0)
    return;
  switch (operation.Fused->Op) {
#define ZT_VX_MATCH_STORED_PAIR_UPDATE(name)       \
  case in##name:                                   \
    first.Dispatch = dCallStoredPairUpdate_##name; \
    break;
    ZT_VX_STORED_READ_OPERATORS(ZT_VX_MATCH_STORED_PAIR_UPDATE)
#undef ZT_VX_MATCH_STORED_PAIR_UPDATE
    default:
      return;
  }
  TStoredUpdateParts& parts = code.AddStoredUpdateParts();
  parts.Read = first.Next->Next;
  parts.Pushed = pushed;
  parts.SecondStored = &second;
  parts.SecondRead = second.Next->Next;
  parts.Operation = &operation;
  parts.Write = &write;
  parts.Setter = write.Next->Next;
  parts.After = after;
  first.UpdateParts = &parts;
}

// An operand that an Int64 shortcut reads without decoding: a variable, or an Int64 constant.
bool IsInt64Operand(const TFusedOperand& operand) {
  return operand.IsConstant ? operand.ConstantClass == kFastInt64 : operand.OutputMask == 0;
}

// "v := v + b" (an append step of numbers) followed by "jump L" where L is the test of a while
// loop that compares v with something (DecodeLoopTest): the step's sum is what the test's push
// of v reads.
void UpgradeAppendBeforeTest(TSimplifiedCode& append) {
  const TFusedStep& step = *append.Fused;
  const TSimplifiedCode* jump = append.Exits.Continue;
  const TSimplifiedCode* test = jump && jump->OpCode == inJump ? jump->Target() : nullptr;
  if (step.Op != inOperAdd || step.TestOutcomes == 0 || !test ||
      test->Handler != hPushPushCompareJump || !test->Fused)
    return;
  append.Dispatch = IsInt64Operand(step.B) && IsInt64Operand(step.C) ? dAppendInPlaceTestInt64
                                                                     : dAppendInPlaceTest;
}

const TComparisonInPlace* MatchComparison(TCodeList& code, const TSimplifiedCode& c,
                                          const TSimplifiedCode** jump = nullptr);

// The most values pushed before a step that it takes.
constexpr int kMostStacked = 2;

// Whether a step that c begins may take values pushed before it: c reads back the result of the
// script call just before it, whose caller pushed what its statement computes before the call
// ("s := s + F(i) * w[i]"). Not where the result is added to a variable pushed by reference
// ("s := s + F(i)"), whose own step adds in place.
bool MayTakeStacked(const TCodeList& code, const TSimplifiedCode& c) {
  const int index = code.IndexOf(&c);
  if (c.OpCode != inPushOutput || index < 1 || c.Handler == hPushOpStore) return false;
  const TSimplifiedCode& call = code[index - 1];
  return call.OpCode == inCall && call.Target() && call.Target()->OpCode == inPrepare;
}

// Makes c the first instruction of an expression step when the scan finds one; `covered` becomes
// its last instruction.
bool BeginExpression(TCodeList& code, TSimplifiedCode& c, const TSimplifiedCode*& covered,
                     const TBlockBounds& bounds) {
  TExpressionScan plain;
  const bool plainFound = plain.Scan(c);
  // A step that would leave its values pushed for the operators after it (a step of its own, which
  // costs more than the short steps of a statement such as "s := s + F(x) mod 7") takes the
  // values below instead and goes on to the statement's end, where it reaches further.
  TExpressionScan withStacked;
  bool stackedFound = false;
  for (int stacked = 1; !stackedFound && stacked <= kMostStacked && plainFound &&
                        plain.EndsInPushes() && MayTakeStacked(code, c);
       ++stacked) {
    withStacked = TExpressionScan();
    stackedFound = withStacked.Scan(c, kLeastExpressionWork, nullptr, stacked) &&
                   withStacked.Reach() > plain.Reach();
  }
  if (!plainFound) return false;
  TExpressionScan& scan = stackedFound ? withStacked : plain;
  TExpressionStep& step = code.AddExpressionStep();
  scan.Fill(code, step, c.Exits, covered, bounds);
  if (step.End == TExpressionEnd::Branch) {
    const TSimplifiedCode* jump = nullptr;
    const TComparisonInPlace* comparison = MatchComparison(code, c, &jump);
    if (comparison && jump == covered) step.Comparison = comparison;
  }
  c.Handler = hExpression;
  c.Dispatch = scan.AfterCall() ? std::uint16_t{dExpressionAfterCall} : std::uint16_t{hExpression};
  c.Expression = &step;
  // A step whose values are pushed ends where the machine pushes them, outside a chain; one that
  // reads what a call left runs only from its own dispatch.
  if (step.End != TExpressionEnd::Push && !scan.AfterCall()) c.Chain = &step;
  return true;
}

// The short steps of whole statements that an expression step also runs, of one operator or
// none: the dispatch loop runs their own steps, and an expression step that ends before one goes
// straight on with its statement rather than back to the loop.
bool ChainsAsExpression(TMachineHandler handler) {
  switch (handler) {
    case hPushStore:
    case hPushPushOpStore:
    case hPushPushPushOpOpStore:
    case hPushPushCompareJump:
    case hForStep:
    case hPushPushOpGotoStore:
    case hPushPushStoreElement:
    case hAppendInPlace:
      return true;
    default:
      return false;
  }
}

// The pushes the dispatch loop runs one or two at a time where a statement begins with them: the
// start of a for loop ("push a; push b; store limit; store v").
bool BeginsStatement(const TSimplifiedCode& c) {
  return c.Handler == hPushPush || c.Handler == c.OpCode;
}

// "push v; jump-if", a branch on a variable ("while moving do"), which the dispatch loop runs as
// its two instructions: a chain that comes to it goes on with it.
bool IsVariableBranch(const TSimplifiedCode& c) {
  return (c.OpCode == inPushVar || c.OpCode == inPushGlobalVar) && c.Handler == c.OpCode &&
         c.Next && IsConditionalJump(c.Next->OpCode);
}

// A step for a chain of one operation that runs the dispatch loop's own step (kExpressionCase),
// which reads its variables as that step does, so that the step asks nothing of the stack.
TExpressionStep& KeepLoopStep(TCodeList& code, int operation, const void* record) {
  TExpressionOperation* const o = code.AddExpressionOperations(1);
  o->Code = static_cast<std::uint16_t>(operation);
  o->Bits = std::bit_cast<std::int64_t>(record);
  TExpressionStep& step = code.AddExpressionStep();
  step.Operations = o;
  step.Count = 1;
  step.End = TExpressionEnd::Store;
  return step;
}

// Keeps beside a case's table that c begins the step that runs it in a chain
// (TSimplifiedCode::Chain); false when c begins none.
bool KeepChainedLoopStep(TCodeList& code, TSimplifiedCode& c) {
  if (c.Handler == hCaseJump) {
    c.Chain = &KeepLoopStep(code, kExpressionCase, c.Case);
    return true;
  }
  return false;
}

// The step of a for loop that counts in integers (TFusedStep::IntegerCount), as one operation:
// it reads and writes its counter and its limit where they lie, as the loop's own step does.
void FillCount(TCodeList& code, const TSimplifiedCode& c, TExpressionStep& step,
               const TBlockBounds& bounds) {
  const TFusedStep& f = *c.Fused;
  TExpressionOperation* const operations = code.AddExpressionOperations(2);
  TExpressionSlots used;
  used.Note(f.Store.Index, f.Store.FrameMask == -1);
  used.Note(f.C.Index, f.C.FrameMask == -1);
  TExpressionOperation& count = operations[0];
  count.Code = f.IntegerCount > 0 ? kExpressionCountUp : kExpressionCountDown;
  count.Register =
      static_cast<std::uint8_t>((f.Store.FrameMask == -1 ? 0 : 1) | (f.C.FrameMask == -1 ? 0 : 2));
  count.Left = SlotOffset(f.Store.Index);
  count.Bits = f.A.ConstantBits;
  operations[1].Left = SlotOffset(f.C.Index);
  step.Operations = operations;
  step.Count = 2;
  step.Depth = 1;
  // The room the pushes of the step and of its test would take.
  step.MostDepth = 2;
  step.End = TExpressionEnd::Branch;
  step.Needs = used.Needs(step.MostDepth);
  step.IfTrue = PastJumps(c.Exits.IfTrue, bounds);
  step.IfFalse = PastJumps(c.Exits.IfFalse, bounds);
  step.ForStep = c.Fused;
}

// Keeps beside the short step that c begins the expression step of its statement, when there is
// one (TSimplifiedCode::Chain).
void KeepChainedStatement(TCodeList& code, TSimplifiedCode& c, const TBlockBounds& bounds) {
  if (!(IsExpressionOperand(c) || IsSelfAddReference(c)) ||
      !(ChainsAsExpression(static_cast<TMachineHandler>(c.Handler)) || IsVariableBranch(c) ||
        BeginsStatement(c)))
    return;
  if (c.Handler == hForStep && c.Fused->IntegerCount != 0) {
    TExpressionStep& record = code.AddExpressionStep();
    FillCount(code, c, record, bounds);
    c.Chain = &record;
    return;
  }
  TExpressionScan scan;
  if (!scan.Scan(c, 0, &bounds)) return;
  TExpressionStep step;
  TStepExits exits;
  const TSimplifiedCode* last = nullptr;
  scan.Fill(code, step, exits, last, bounds);
  // A step that reads what a call left runs only from its own dispatch (see BeginExpression).
  if (step.End == TExpressionEnd::Push || scan.AfterCall()) return;
  TExpressionStep& record = code.AddExpressionStep();
  record = step;
  c.Chain = &record;
}

bool IsLocalCopy(const TSimplifiedCode& c) {
  return c.OpCode == inCopyVar || c.OpCode == inCopyVarRef;
}

// "v := constant" on a local, an Int64 (StoreVarInteger of a signed constant) or a Double.
bool IsConstantStore(const TSimplifiedCode& c) {
  return (c.OpCode == inStoreVarInteger && c.vByte == 0) || c.OpCode == inStoreVarDouble;
}

// Keeps beside c, a statement of one store that the dispatch loop runs by its own handler, the
// step of that store (`operations`, the value read and its store, over the slots `used`), so that
// a chain of steps goes on through the statement rather than back to the dispatch loop.
void KeepStoreStep(TCodeList& code, TSimplifiedCode& c, const TExpressionOperation* operations,
                   const TExpressionSlots& used, const TBlockBounds& bounds) {
  TExpressionStep& step = code.AddExpressionStep();
  step.Operations = operations;
  step.Count = 2;
  step.Depth = 1;
  step.MostDepth = 1;
  step.End = TExpressionEnd::Store;
  step.Needs = used.Needs(step.MostDepth);
  step.Continue = PastJumps(c.Next, bounds);
  c.Chain = &step;
}

// A copy of one local into another ("a := b", CopyVar, or into a var parameter's variable,
// CopyVarRef), kept as a step that moves the value ("t := a mod b; a := b; b := t" in a loop).
void KeepCopyStep(TCodeList& code, TSimplifiedCode& c, const TBlockBounds& bounds) {
  if (!IsLocalCopy(c)) return;
  TExpressionOperation* const operations = code.AddExpressionOperations(2);
  operations[0].Code = kExpressionMoveLocal;
  operations[0].Left = SlotOffset(c.vInteger);
  operations[1].Code = c.OpCode == inCopyVar ? kExpressionMoveToLocal : kExpressionMoveToLocalRef;
  operations[1].Left = SlotOffset(c.vInteger2);
  TExpressionSlots used;
  used.Note(c.vInteger, true);
  used.Note(c.vInteger2, true);
  KeepStoreStep(code, c, operations, used, bounds);
}

// "v := constant" on a local kept as a step that stores it ("Result := -1; for i := 0 to n do
// ...", "s := 0.0").
void KeepConstantStore(TCodeList& code, TSimplifiedCode& c, const TBlockBounds& bounds) {
  if (!IsConstantStore(c)) return;
  TExpressionOperation* const operations = code.AddExpressionOperations(2);
  operations[0].Code = c.OpCode == inStoreVarDouble ? kExpressionLoadDouble : kExpressionLoadInt64;
  operations[0].Bits = c.valueInt64;
  operations[1].Code = kExpressionStoreLocal;
  operations[1].Left = SlotOffset(c.vInteger);
  TExpressionSlots used;
  used.Note(c.vInteger, true);
  KeepStoreStep(code, c, operations, used, bounds);
}

// Runs a statement of one store (KeepStoreStep) as its expression step where the statement after
// it begins a chain, which the step then goes straight on with rather than back to the dispatch
// loop.
void EnterChainAtStore(TSimplifiedCode& c) {
  if ((!IsLocalCopy(c) && !IsConstantStore(c)) || c.Handler != c.OpCode || !c.Chain ||
      !c.Chain->Continue || !c.Chain->Continue->Chain)
    return;
  c.Handler = hExpression;
  c.Dispatch = hExpression;
  c.Expression = c.Chain;
  c.Exits.Continue = c.Chain->Continue;
}

// The step of a for loop that counts in integers whose body begins a chain of steps: the loop
// runs it as an expression step (its count), which goes straight on with the body's statements
// and back to the count, so that a pass of the loop takes no dispatch.
void RunForStepAsExpression(TSimplifiedCode& c) {
  if ((c.Dispatch != dForStepUp && c.Dispatch != dForStepDown) || !c.Chain || !c.Chain->ForStep ||
      !c.Chain->IfTrue || !c.Chain->IfTrue->Chain)
    return;
  c.Dispatch = hExpression;
  c.Expression = c.Chain;
}

// ---- chains ----

// The steps of a unit's chains (TExpressionStep::ContinueChain...), found by their links: a set of
// steps that a chain may pass from one to another, kept as trees of parents.
class TChainedSteps {
 public:
  void Add(const TExpressionStep* step) {
    if (step && FIndex.try_emplace(step, static_cast<int>(FSteps.size())).second) {
      FSteps.push_back(const_cast<TExpressionStep*>(step));
      FParents.push_back(static_cast<int>(FParents.size()));
    }
  }
  // Links each step's ways out to the steps the instructions there run in a chain, and gives the
  // steps that one may lead to the same needs.
  void Link() {
    for (TExpressionStep* step : FSteps) {
      if (step->End == TExpressionEnd::Push) continue;
      step->ContinueChain = Join(step, step->Continue);
      step->IfTrueChain = Join(step, step->IfTrue);
      step->IfFalseChain = Join(step, step->IfFalse);
    }
    std::vector<std::uint64_t> needs(FSteps.size(), 0);
    for (std::size_t i = 0; i < FSteps.size(); ++i) {
      std::uint64_t& most = needs[static_cast<std::size_t>(Root(static_cast<int>(i)))];
      most = TExpressionNeeds::Most(most, FSteps[i]->Needs);
    }
    for (std::size_t i = 0; i < FSteps.size(); ++i)
      FSteps[i]->Needs = needs[static_cast<std::size_t>(Root(static_cast<int>(i)))];
  }

 private:
  // The step a chain goes on with at `next`, joined to `step`'s set.
  const TExpressionStep* Join(const TExpressionStep* step, const TSimplifiedCode* next) {
    if (!next || !next->Chain) return nullptr;
    const auto found = FIndex.find(next->Chain);
    if (found == FIndex.end()) return nullptr;
    FParents[static_cast<std::size_t>(Root(FIndex.at(step)))] = Root(found->second);
    return next->Chain;
  }
  int Root(int i) {
    while (FParents[static_cast<std::size_t>(i)] != i) {
      int& parent = FParents[static_cast<std::size_t>(i)];
      parent = FParents[static_cast<std::size_t>(parent)];
      i = parent;
    }
    return i;
  }
  std::unordered_map<const TExpressionStep*, int> FIndex;
  std::vector<TExpressionStep*> FSteps;
  std::vector<int> FParents;
};

// Links the chains of the unit's steps, every instruction's chain being known.
void LinkChains(TCodeList& code) {
  TChainedSteps steps;
  for (int i = 0; i < code.Count(); ++i) {
    const TSimplifiedCode& c = code[i];
    steps.Add(c.Chain);
    if (c.Dispatch == hExpression || c.Dispatch == dExpressionAfterCall) steps.Add(c.Expression);
  }
  steps.Link();
}

namespace {

bool HasLateMember(const TExpressionStep& step) {
  for (int k = 0; k < step.Count; ++k)
    if (step.Operations[k].Code == kExpressionLateRead ||
        step.Operations[k].Code == kExpressionLateWrite)
      return true;
  return false;
}

// Whether `step` is to be marked (TExpressionStep::FieldsInLine): it reaches a late-bound member
// or goes on with a step marked.
bool ReachesLateMember(const TExpressionStep& step) {
  const auto marked = [](const TExpressionStep* next) { return next && next->FieldsInLine; };
  return HasLateMember(step) || marked(step.ContinueChain) || marked(step.IfTrueChain) ||
         marked(step.IfFalseChain);
}

// Marks the steps whose chain may reach a late-bound member, the chains linked. Each pass walks
// back from the last instruction, as most chains lead forward, so that one pass marks a run of
// statements; a chain that leads back (a loop's) takes one more.
void MarkStepsReachingLateMembers(TCodeList& code) {
  for (bool marked = true; marked;) {
    marked = false;
    for (int i = code.Count() - 1; i >= 0; --i) {
      const TSimplifiedCode& c = code[i];
      // An instruction's own step is its Expression only where it runs one (as LinkChains).
      const bool ownStep = c.Dispatch == hExpression || c.Dispatch == dExpressionAfterCall;
      for (const TExpressionStep* step : {ownStep ? c.Expression : nullptr, c.Chain}) {
        if (!step || step->FieldsInLine || !ReachesLateMember(*step)) continue;
        const_cast<TExpressionStep*>(step)->FieldsInLine = true;
        marked = true;
      }
    }
  }
}

// The instructions whose own step begins a chain that may reach a late-bound member (a for loop's
// count among them) run it in the form of the evaluator that reads fields in line. Not one that
// reads back a call's result, nor a step that tries a comparison in place each time it gives way,
// which the dispatch loop's own case of a step does.
void SelectStepsReadingFields(TCodeList& code) {
  MarkStepsReachingLateMembers(code);
  for (int i = 0; i < code.Count(); ++i) {
    TSimplifiedCode& c = code[i];
    if (c.Dispatch == hExpression && c.Expression->FieldsInLine && !c.Expression->Comparison)
      c.Dispatch = dExpressionReadingFields;
  }
}

// A step of its own that branches on a comparison of two small integer expressions and goes on
// with no chain at either way out ("if i mod 3 = 0 then Inc(b) else Dec(a)") runs that comparison
// from the dispatch loop (dExpressionIntegerBranch), which costs a fraction of the evaluator's way
// in and out. Where a way out leads to a chain, the evaluator goes straight on with it, which
// costs less than the dispatch that would begin it again.
void SelectIntegerBranches(TCodeList& code) {
  for (int i = 0; i < code.Count(); ++i) {
    TSimplifiedCode& c = code[i];
    if (c.Dispatch != hExpression) continue;
    TExpressionStep& step = const_cast<TExpressionStep&>(*c.Expression);
    if (step.IfTrueChain || step.IfFalseChain || step.Comparison || step.FieldsInLine ||
        step.ForStep || !c.Exits.IfTrue || !c.Exits.IfFalse || step.IfTrue != c.Exits.IfTrue ||
        step.IfFalse != c.Exits.IfFalse)
      continue;
    step.IntegerBranch = MakeIntegerBranch(code, step);
    if (step.IntegerBranch) c.Dispatch = dExpressionIntegerBranch;
  }
}

}  // namespace

// Whether a step is the test of a search (see kExpressionSearch): the element of an array, at a
// variable's index, compared with a variable, both moved as they are, for a branch.
bool IsSearchTest(const TExpressionStep& step) {
  if (step.End != TExpressionEnd::Branch || step.Count != 3 || step.Stacked != 0) return false;
  const std::uint16_t read = step.Operations[0].Code, comparison = step.Operations[1].Code;
  return read >= kExpressionMoveElementLocalAtLocal &&
         read <= kExpressionMoveElementGlobalAtGlobal &&
         (comparison == kExpressionCompareMovedLocal ||
          comparison == kExpressionCompareMovedGlobal) &&
         step.Operations[2].Code == kExpressionBranch;
}

// A for loop's count whose body is a search's test, to which the test goes back when it fails
// ("for i := 0 to count - 1 do if names[i] = name then ..."): the count runs the test itself.
// Every instruction's chain is linked by now, and the test shares the count's needs; the search
// goes on at an instruction of each way out.
void FuseSearch(const TExpressionStep& step) {
  TExpressionOperation& count = const_cast<TExpressionOperation&>(step.Operations[0]);
  if ((count.Code != kExpressionCountUp && count.Code != kExpressionCountDown) ||
      !step.IfTrueChain || !IsSearchTest(*step.IfTrueChain) ||
      step.IfTrueChain->IfFalseChain != &step || !step.IfTrue || !step.IfFalse ||
      !step.IfTrueChain->IfTrue)
    return;
  count.SkipTo = count.Code == kExpressionCountUp ? 1 : 0;
  count.Code = kExpressionSearch;
}

void FuseSearches(TCodeList& code) {
  for (int i = 0; i < code.Count(); ++i)
    if (code[i].Chain) FuseSearch(*code[i].Chain);
}

// The calls of members a step makes: of stored objects' members and of late-bound ones (with
// `lateBound`).
int HostCallsOf(const TExpressionStep& step, bool lateBound = true) {
  int calls = 0;
  for (int i = 0; i < step.Count; ++i) {
    const int code = step.Operations[i].Code;
    calls += code == kExpressionStoredRead || code == kExpressionStoredReadKeepingBelow ||
             code == kExpressionStoredWrite ||
             (lateBound && (code == kExpressionLateRead || code == kExpressionLateWrite));
  }
  return calls;
}

// The handler c takes where it begins no expression step, as SelectHandlers gives it.
void SelectOwnHandler(TCodeList& code, TSimplifiedCode& c) {
  c.Handler = Choose(c);
  c.Dispatch = c.Handler;
  c.Fused = nullptr;
  c.Exits = {};
  c.Chain = nullptr;
  const auto handler = static_cast<TMachineHandler>(c.Handler);
  if (NeedsDecoding(handler)) {
    TFusedStep& step = code.AddFusedStep();
    Decode(c, step);
    if (handler == hPushPushCompareJump) step.Comparison = MatchComparison(code, c);
    c.Fused = &step;
    c.Dispatch = DispatchFor(handler, step);
  } else if (handler == hCallStoredMember) {
    c.Dispatch = c.Next->Next->vByte == 255 ? dCallStoredSetter : dCallStoredMember;
    TSimplifiedCode* const op = c.Next->Next->Next;
    if (op && op->Handler == hPushPushOp) UpgradeStoredRead(c, *op);
  }
}

// A step of one call of a stored object's member that no chain leads to (a lone "if Obj.Y < 0
// then", run from the dispatch loop) costs the evaluator's way in and out for that call, more
// than the dispatch loop's steps of member calls, which run such a call in line: its first
// instruction takes its own handler back. (A late-bound member's step reads a field found before
// where it lies, with no call: it keeps its step.)
void LeaveLoneHostSteps(TCodeList& code) {
  std::vector<TSimplifiedCode*> lone;
  for (int i = 0; i < code.Count(); ++i) {
    TSimplifiedCode& c = code[i];
    if (c.Dispatch == hExpression && !c.Expression->ForStep &&
        HostCallsOf(*c.Expression, false) == 1 && HostCallsOf(*c.Expression) == 1)
      lone.push_back(&c);
  }
  if (lone.empty()) return;
  std::unordered_set<const TExpressionStep*> reached;
  for (int i = 0; i < code.Count(); ++i) {
    const TSimplifiedCode& c = code[i];
    for (const TExpressionStep* step :
         {c.Chain, c.Dispatch == hExpression || c.Dispatch == dExpressionAfterCall ? c.Expression
                                                                                   : nullptr}) {
      if (!step) continue;
      reached.insert(step->ContinueChain);
      reached.insert(step->IfTrueChain);
      reached.insert(step->IfFalseChain);
    }
  }
  for (TSimplifiedCode* c : lone)
    if (reached.count(c->Expression) == 0) SelectOwnHandler(code, *c);
}

// A step that reads what a call left (dExpressionAfterCall) sets the stack top below the values
// it took once its chain has ended, where a step of the chain that called a stored object's
// member and gave way after it has left the stack top above the values it wrote: no chain that
// such a step begins goes on to a step that calls a member.
void KeepHostStepsOutOfChainsAfterCalls(TCodeList& code) {
  std::vector<TExpressionStep*> pending;
  for (int i = 0; i < code.Count(); ++i)
    if (code[i].Dispatch == dExpressionAfterCall)
      pending.push_back(const_cast<TExpressionStep*>(code[i].Expression));
  bool anyCalls = false;
  for (int i = 0; i < code.Count() && !pending.empty() && !anyCalls; ++i) {
    const TSimplifiedCode& c = code[i];
    for (const TExpressionStep* step :
         {c.Chain, c.Dispatch == hExpression ? c.Expression : nullptr})
      anyCalls = anyCalls || (step && HostCallsOf(*step) != 0);
  }
  if (!anyCalls) return;
  std::unordered_set<const TExpressionStep*> seen;
  while (!pending.empty()) {
    TExpressionStep* const step = pending.back();
    pending.pop_back();
    if (!seen.insert(step).second) continue;
    for (const TExpressionStep** way :
         {&step->ContinueChain, &step->IfTrueChain, &step->IfFalseChain}) {
      if (!*way) continue;
      if (HostCallsOf(**way) != 0)
        *way = nullptr;
      else
        pending.push_back(const_cast<TExpressionStep*>(*way));
    }
  }
}

// ---- pushes before a script call ----

// A push whose value the step before a call writes straight into its slot: a variable's value
// or a reference to it, a constant (a number, a text, one of the engine's), the result slot of
// the call before.
bool IsCallPush(const TSimplifiedCode& push) {
  constexpr int kEngineConstants = 5;  // True, False, Null, Unassigned, nil
  return IsOperandPush(push.OpCode) || push.OpCode == inPushVarByRef ||
         push.OpCode == inPushGlobalVarByRef || push.OpCode == inPushString ||
         (push.OpCode == inPushConst && push.vByte < kEngineConstants);
}

// The dispatches the pushes from c up to `end` take on their own: a pair of operand pushes is one
// step, any other push one.
int DispatchesOfPushes(const TSimplifiedCode& c, const TSimplifiedCode* end) {
  int dispatches = 0;
  for (const TSimplifiedCode* at = &c; at != end; ++dispatches) {
    const bool pair =
        IsOperandPush(at->OpCode) && at->Next != end && IsOperandPush(at->Next->OpCode);
    at = pair ? at->Next->Next : at->Next;
  }
  return dispatches;
}

// Whether the step of `count` pushes from c up to `call` costs less than the pushes and the call
// on their own. Where they take two dispatches or more it does; where they take one, a pair of
// operand pushes ("Gcd(i, j)") does too, as the step makes each push in fewer instructions than
// the pair's own step and saves the call's dispatch, unless the first push reads the result of
// the call before ("F(G(x), y)"), whose end pushes it and goes on in the same dispatch already.
// A push alone ("F(n)") costs less on its own handler than through the step.
bool CallPushesPay(const TSimplifiedCode& c, const TSimplifiedCode* call, int count) {
  const int dispatches = DispatchesOfPushes(c, call);
  return dispatches >= 2 || (dispatches == 1 && count == 2 && c.OpCode != inPushOutput);
}

// Makes c the first instruction of the step of pushes before a script call when the pushes from
// c lead to one: a call whose own handler runs the routine at its target, no more pushes than
// the record holds, and none of them (nor the call) where a try block's part begins or ends,
// where a block's loop must stop.
bool BeginCallPushes(TCodeList& code, TSimplifiedCode& c, const TSimplifiedCode*& covered,
                     const TBlockBounds& bounds) {
  int count = 0;
  TSimplifiedCode* at = &c;
  for (; at && IsCallPush(*at); at = at->Next) {
    if (count == TCallPushes::kMostPushes || (at != &c && bounds.Contains(at))) return false;
    ++count;
  }
  if (!at || at->OpCode != inCall || Choose(*at) != static_cast<TMachineHandler>(inCall) ||
      bounds.Contains(at) || !at->Target() || at->Target()->OpCode != inPrepare ||
      !CallPushesPay(c, at, count))
    return false;
  TCallPushes& record = code.AddCallPushes();
  record.Count = count;
  const TSimplifiedCode* push = &c;
  for (int i = 0; i < count; ++i, push = push->Next) {
    using TKind = TCallPushes::TKind;
    TCallPushes::TPush& entry = record.Pushes[i];
    entry.Index = push->vInteger;
    switch (push->OpCode) {
      case inPushInteger:
        if (push->vByte)
          entry.Constant.SetUInt64(push->valueUInt64);
        else
          entry.Constant.SetInt64(push->valueInt64);
        break;
      case inPushDouble:
        entry.Constant.SetDouble(push->vDouble);
        break;
      case inPushString:
        entry.Constant = Variant(push->vString);
        break;
      case inPushConst:
        entry.Constant = ScriptConstant(push->vByte);
        break;
      case inPushOutput:
        entry.Kind = TKind::Raw;
        entry.OutputMask = -1;
        break;
      default:
        entry.Kind = push->OpCode == inPushVarByRef || push->OpCode == inPushGlobalVarByRef
                         ? TKind::Reference
                         : TKind::Value;
        entry.FrameMask = push->OpCode == inPushVar || push->OpCode == inPushVarByRef ? -1 : 0;
        break;
    }
  }
  c.Handler = hPushesCall;
  c.Dispatch = hPushesCall;
  c.Pushes = &record;
  c.Exits.Continue = at;
  // The pushes after c lead to the same call: no step of their own begins there.
  covered = at;
  return true;
}

// ---- element moves ----

// A push that a move reads in place as an index: a variable, or an Int64 constant.
bool IsMoveIndexOperand(const TSimplifiedCode* c) {
  return c && (c->OpCode == inPushVar || c->OpCode == inPushGlobalVar ||
               (c->OpCode == inPushInteger && c->vByte == 0));
}

// The array's variable of a one-index element read or store, as an operand.
TFusedOperand ArrayVariable(const TSimplifiedCode& access) {
  TFusedOperand array;
  array.Index = access.vInteger;
  array.FrameMask =
      access.OpCode == inPushGlobalIdxVar || access.OpCode == inStoreGlobalIdxVar ? 0 : -1;
  return array;
}

// The index that the instructions from `at` on push, in one of the forms of TMoveIndex, where
// `rest` accepts the instruction after them (the longer forms tried first); that instruction, or
// nullptr where no form fits.
template <class TRest>
const TSimplifiedCode* MatchMoveIndex(const TSimplifiedCode* at, TMoveIndex& index, TRest rest) {
  if (!IsMoveIndexOperand(at)) return nullptr;
  const TSimplifiedCode* n1 = at->Next;
  const TSimplifiedCode* n2 = n1 ? n1->Next : nullptr;
  index.A = DecodeOperand(*at);
  if (IsMoveIndexOperand(n1) && n2 && (n2->OpCode == inOperAdd || n2->OpCode == inOperSub) &&
      rest(n2->Next)) {
    index.Form = n2->OpCode == inOperAdd ? TMoveIndexForm::Sum : TMoveIndexForm::Difference;
    index.B = DecodeOperand(*n1);
    return n2->Next;
  }
  if (n1 && IsOneIndexRead(*n1) && rest(n2)) {
    index.Form = TMoveIndexForm::Element;
    index.B = ArrayVariable(*n1);
    return n2;
  }
  if (!rest(n1)) return nullptr;
  index.Form = TMoveIndexForm::Operand;
  return n1;
}

// ---- comparisons in place ----

// The value that the instructions from `at` on push as one side of a comparison in place (see
// TComparedValue): the instruction after them, or nullptr where they push no such value.
const TSimplifiedCode* MatchComparedValue(const TSimplifiedCode* at, TComparedValue& value) {
  if (!at) return nullptr;
  if (at->OpCode == inPushString) {
    value.Form = TComparedForm::Text;
    value.Text = at->vString;
    return at->Next;
  }
  const TSimplifiedCode* read = MatchMoveIndex(
      at, value.Index, [](const TSimplifiedCode* r) { return r && IsOneIndexRead(*r); });
  if (read) {
    value.Form = TComparedForm::Element;
    value.Operand = ArrayVariable(*read);
    return read->Next;
  }
  if (!IsOperandPush(at->OpCode) || at->OpCode == inPushOutput) return nullptr;
  value.Form = TComparedForm::Operand;
  value.Operand = DecodeOperand(*at);
  return at->Next;
}

// The comparison in place that the instructions from c on make, ending in the conditional jump
// `*jump`; nullptr where they make none, or compare two constants.
const TComparisonInPlace* MatchComparison(TCodeList& code, const TSimplifiedCode& c,
                                          const TSimplifiedCode** jump) {
  TComparisonInPlace comparison;
  const TSimplifiedCode* compare =
      MatchComparedValue(MatchComparedValue(&c, comparison.Left), comparison.Right);
  if (!compare || !IsComparison(compare->OpCode) || !compare->Next ||
      !IsConditionalJump(compare->Next->OpCode))
    return nullptr;
  const auto isConstant = [](const TComparedValue& v) {
    return v.Form == TComparedForm::Text ||
           (v.Form == TComparedForm::Operand && v.Operand.IsConstant);
  };
  if (isConstant(comparison.Left) && isConstant(comparison.Right)) return nullptr;
  comparison.Outcomes = RelationOutcomes(compare->OpCode);
  if (jump) *jump = compare->Next;
  TComparisonInPlace& record = code.AddComparison();
  record = std::move(comparison);
  return &record;
}

// Makes c the first instruction of a comparison in place where the instructions from it on are
// one with a text constant on either side ("s = 'abc'"), which no other step takes.
bool BeginComparison(TCodeList& code, TSimplifiedCode& c) {
  const TSimplifiedCode* jump = nullptr;
  const TComparisonInPlace* comparison = MatchComparison(code, c, &jump);
  if (!comparison || (comparison->Left.Form != TComparedForm::Text &&
                      comparison->Right.Form != TComparedForm::Text))
    return false;
  c.Handler = hCompareInPlace;
  c.Dispatch = hCompareInPlace;
  c.Comparison = comparison;
  DecodeBranch(*jump, c.Exits);
  return true;
}

// ---- case tables ----

// The kind of constant a case's label test compares its selector s with ("push k; var-test s"),
// Int64 or a text of one character, or None when c begins no such test.
enum class TLabelKind : std::uint8_t { None, Integer, Character, Text };

TLabelKind LabelKindOf(const TSimplifiedCode& push) {
  if (!push.Next || push.Next->OpCode != inVarTest) return TLabelKind::None;
  if (push.OpCode == inPushInteger && push.vByte == 0) return TLabelKind::Integer;
  if (push.OpCode == inPushString)
    return push.vString.size() == 1 ? TLabelKind::Character : TLabelKind::Text;
  return TLabelKind::None;
}

std::int64_t LabelKey(const TSimplifiedCode& push) {
  return push.OpCode == inPushInteger ? push.valueInt64 : push.vString.front().unicode();
}

// Labels this close together (no more than this many places per label, beyond a few) take a
// table with a place for every value between the least and the greatest; others a binary search.
constexpr std::uint64_t kDensePlacesPerLabel = 4;
constexpr std::uint64_t kDenseSlack = 16;

// The labels of a run of tests in the order the tests take them, each push with the branch its
// test jumps to on a match.
using TLabelRun = std::vector<std::pair<const TSimplifiedCode*, TSimplifiedCode*>>;

// The keys of numbers or characters: close together in a table with a place for every value
// between the least and the greatest, else sorted for a binary search.
void FillNumberKeys(const TLabelRun& run, TCaseLabels& keys) {
  std::vector<std::pair<std::int64_t, TSimplifiedCode*>> labels;
  for (const auto& [push, branch] : run) labels.emplace_back(LabelKey(*push), branch);
  // The first branch of a label that appears twice, as the tests in order find it.
  std::stable_sort(labels.begin(), labels.end(),
                   [](const auto& a, const auto& b) { return a.first < b.first; });
  labels.erase(std::unique(labels.begin(), labels.end(),
                           [](const auto& a, const auto& b) { return a.first == b.first; }),
               labels.end());
  const std::uint64_t span = static_cast<std::uint64_t>(labels.back().first) -
                             static_cast<std::uint64_t>(labels.front().first);
  if (span < labels.size() * kDensePlacesPerLabel + kDenseSlack) {
    keys.Low = labels.front().first;
    keys.Dense.assign(span + 1, keys.Default);
    for (const auto& [label, branch] : labels)
      keys.Dense[static_cast<std::uint64_t>(label) - static_cast<std::uint64_t>(keys.Low)] = branch;
  } else {
    keys.Sorted = std::move(labels);
  }
}

void FillTextKeys(const TLabelRun& run, TCaseTexts& keys) {
  for (const auto& [push, branch] : run) {
    const QString& text = push->vString;
    keys.Sorted.push_back({text.size(), TCaseTexts::HeadOf(text), text, branch});
  }
  const auto order = [](const TCaseTexts::TLabel& a, const TCaseTexts::TLabel& b) {
    return TCaseTexts::Order(a, b.Size, b.Head, b.Text);
  };
  // The first branch of a label that appears twice, as the tests in order find it.
  std::stable_sort(keys.Sorted.begin(), keys.Sorted.end(),
                   [&](const auto& a, const auto& b) { return order(a, b) < 0; });
  keys.Sorted.erase(std::unique(keys.Sorted.begin(), keys.Sorted.end(),
                                [&](const auto& a, const auto& b) { return order(a, b) == 0; }),
                    keys.Sorted.end());
}

// Folds the run of constant label tests that begins at `first` into a table, marking in `inRun`
// the pushes of the tests it takes, which begin no table of their own.
void BeginCaseTable(TCodeList& code, TSimplifiedCode& first, std::vector<bool>& inRun) {
  const std::int32_t selector = first.Next->vInteger2;
  const TLabelKind kind = LabelKindOf(first);
  TLabelRun run;
  TSimplifiedCode* at = &first;
  while (at && LabelKindOf(*at) == kind && at->Next->vInteger2 == selector) {
    const TSimplifiedCode* test = at->Next;
    TSimplifiedCode* const match = test->vByte ? test->Target() : test->Next;
    TSimplifiedCode* const miss = test->vByte ? test->Next : test->Target();
    run.emplace_back(at, match);
    inRun[static_cast<std::size_t>(code.IndexOf(at))] = true;
    at = miss;
    // The run goes forward only, so that its walk ends whatever the jumps.
    if (at && at <= test) break;
  }
  TCaseTable& table = code.AddCaseTable();
  table.Selector = selector;
  if (kind == TLabelKind::Text) {
    table.TextLabels = true;
    table.Texts.Default = at;
    FillTextKeys(run, table.Texts);
  } else {
    TCaseLabels& keys = kind == TLabelKind::Character ? table.Characters : table.Integers;
    keys.Default = at;
    FillNumberKeys(run, keys);
  }
  first.Handler = hCaseJump;
  first.Dispatch = hCaseJump;
  first.Case = &table;
}

// What the push of a call's result runs as (see TResultReadBack), once every instruction has
// the dispatch it keeps.
TResultReadBack ReadBackOf(const TSimplifiedCode& c) {
  if (c.OpCode != inPushOutput || c.vInteger != 0) return TResultReadBack::None;
  return c.Dispatch == inPushOutput || c.Dispatch == hPushPush ? TResultReadBack::Push
                                                               : TResultReadBack::Step;
}

}  // namespace

void DeclareArgumentReader(TMachineProc::TCode code) {
  ArgumentReaders().Declare(code, true);
}

void DeclareCountingRoutine(TMachineProc::TCode code, int step) {
  CountingRoutines().Declare(code, step);
}

void DeclareNumberFunction(TMachineProc::TCode code, TNumberFunction function) {
  NumberFunctions().Declare(code, function);
}

// Makes the copy c of a local into the function's Result run with the epilogue it leads to (past
// plain jumps), which pushes Result and ends the function: the epilogue gives the copied value as
// the result, and the store into Result, which nothing reads after the end, is left out. Neither
// the copy nor the way to the epilogue may pass where a try block's part begins or ends.
void KeepCopyThenReturn(TSimplifiedCode& c, const TBlockBounds& bounds) {
  if (c.OpCode != inCopyVar || c.Handler != inCopyVar || c.Dispatch != inCopyVar ||
      bounds.Contains(&c) || !c.Next || bounds.Contains(c.Next))
    return;
  TSimplifiedCode* const epilogue = PastJumps(c.Next, bounds);
  if (!epilogue || epilogue->Handler != hPushRet || epilogue->Dispatch != hPushRet ||
      epilogue->vInteger != c.vInteger2 || bounds.Contains(epilogue) ||
      bounds.Contains(epilogue->Next))
    return;
  c.Dispatch = dCopyThenReturn;
}

void SelectHandlers(TCodeList& code) {
  const TBlockBounds bounds(code);
  // The instructions up to this one belong to an expression step begun before.
  const TSimplifiedCode* covered = nullptr;
  // The label tests that a case table took, once there is one.
  std::vector<bool> inCaseRun;
  for (int i = 0; i < code.Count(); ++i) {
    TSimplifiedCode& c = code[i];
    c.Handler = Choose(c);
    c.Dispatch = c.Handler;
    c.Fused = nullptr;
    c.Exits = {};
    c.Chain = nullptr;
    // The push of a read's result in an update that its own step runs.
    const bool inStoredUpdate = c.OpCode == inPushOutput && i >= 3 &&
                                IsStoredMemberRead(code[i - 3]) && BeginsStoredUpdate(code[i - 3]);
    if ((!covered || &c > covered) && !inStoredUpdate &&
        (((IsExpressionOperand(c) || IsSelfAddReference(c) || IsTextConstant(c) ||
           c.OpCode == inPushOutput) &&
          GivesWayToExpression(static_cast<TMachineHandler>(c.Handler))) ||
         (IsStoredMemberRead(c) && !BeginsStoredUpdate(c)) || IsLateMemberRead(c)) &&
        MayBeginExpression(c) && BeginExpression(code, c, covered, bounds)) {
      // c begins an expression step.
    } else if ((!covered || &c > covered) && BeginCallPushes(code, c, covered, bounds)) {
      // c begins the pushes of a script call.
    } else if (NeedsDecoding(static_cast<TMachineHandler>(c.Handler))) {
      TFusedStep& step = code.AddFusedStep();
      Decode(c, step);
      if (c.Handler == hPushPushCompareJump) step.Comparison = MatchComparison(code, c);
      c.Fused = &step;
      c.Dispatch = DispatchFor(static_cast<TMachineHandler>(c.Handler), step);
    } else if (c.Handler == c.OpCode && BeginComparison(code, c)) {
      // c begins a comparison with a text constant.
    } else if (c.Handler == hCallStoredMember) {
      c.Dispatch = c.Next->Next->vByte == 255 ? dCallStoredSetter : dCallStoredMember;
    } else if (c.Handler == inCall && c.Target() && c.Target()->OpCode == inPrepare) {
      c.Dispatch = dCallScript;
    } else if (c.Handler == c.OpCode && LabelKindOf(c) != TLabelKind::None &&
               (inCaseRun.empty() || !inCaseRun[static_cast<std::size_t>(i)])) {
      if (inCaseRun.empty()) inCaseRun.resize(static_cast<std::size_t>(code.Count()));
      BeginCaseTable(code, c, inCaseRun);
    }
    if (!KeepChainedLoopStep(code, c) && (!covered || &c > covered) && c.Handler != hExpression)
      KeepChainedStatement(code, c, bounds);
    if (c.Handler == c.OpCode) {
      KeepCopyStep(code, c, bounds);
      KeepConstantStore(code, c, bounds);
    }
    if (c.Handler == hPushPushOp && i >= 3) UpgradeStoredRead(code[i - 3], c);
    if (c.Handler == hCallStoredMember && i >= 6)
      UpgradeStoredUpdate(code, code[i - 6], code[i - 3], c);
    if (c.Handler == hCallStoredMember && i >= 9)
      UpgradeStoredPairUpdate(code, code[i - 9], code[i - 5], code[i - 2], c);
  }
  // A loop's test may come after its body: every step has its handler by now.
  for (int i = 0; i < code.Count(); ++i)
    if (code[i].Handler == hAppendInPlace) UpgradeAppendBeforeTest(code[i]);
  // The additions of "v := v + e1 + e2 ...", whichever step they begin or end.
  SelectTextChains(code);
  SelectDecimalJoins(code, bounds.All());
  // A loop that runs a try block's part stops at its bounds, which a chain of steps must not pass
  // (see EvaluateExpression): the loop runs them.
  for (TSimplifiedCode* bound : bounds.All())
    if (bound) bound->Chain = nullptr;
  for (int i = 0; i < code.Count(); ++i) {
    RunForStepAsExpression(code[i]);
    EnterChainAtStore(code[i]);
  }
  LinkChains(code);
  FuseSearches(code);
  KeepHostStepsOutOfChainsAfterCalls(code);
  LeaveLoneHostSteps(code);
  SelectStepsReadingFields(code);
  SelectIntegerBranches(code);
  for (int i = 0; i < code.Count(); ++i) KeepCopyThenReturn(code[i], bounds);
  for (int i = 0; i < code.Count(); ++i) code[i].ReadBack = ReadBackOf(code[i]);
}

}  // namespace zt
