#include "engine/core/MachineHandlers.h"

#include "engine/core/SimplifiedCode.h"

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

TMachineHandler Choose(const TSimplifiedCode& c) {
  if (c.OpCode >= kInstructionCount) return hInvalid;
  const TSimplifiedCode* n1 = c.Next;
  const TSimplifiedCode* n2 = n1 ? n1->Next : nullptr;
  const TSimplifiedCode* n3 = n2 ? n2->Next : nullptr;
  if (IsOperandPush(c.OpCode) && n1 && IsOperandPush(n1->OpCode) && n2 && IsBinary(n2->OpCode)) {
    if (IsComparison(n2->OpCode) && n3 && IsConditionalJump(n3->OpCode))
      return hPushPushCompareJump;
    if (n3 && IsStore(n3->OpCode)) return hPushPushOpStore;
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
  if (c.OpCode == inPushVar && n1 && n1->OpCode == inRet) return hPushRet;
  if ((c.OpCode == inPushVarByRef || c.OpCode == inPushGlobalVarByRef) &&
      IsAppendStep(c, n1, n2, n3))
    return hAppendInPlace;
  if (IsBinary(c.OpCode) && n1) {
    if (IsComparison(c.OpCode) && IsConditionalJump(n1->OpCode)) return hCompareJump;
    if (IsStore(n1->OpCode)) return hOpStore;
  }
  return static_cast<TMachineHandler>(c.OpCode);
}

}  // namespace

void SelectHandlers(TCodeList& code) {
  for (int i = 0; i < code.Count(); ++i) code[i].Handler = Choose(code[i]);
}

}  // namespace zt
