#pragma once

#include "engine/machine/MachineHandlers.h"
#include "engine/machine/Opcodes.h"
#include "engine/values/MachineProc.h"
#include "platform/rtl/LargeBlocks.h"

#include <QString>
#include <cstdint>
#include <memory>
#include <vector>

namespace zt {

struct TIntegerBranch;

// One instruction. The code generators fill the operands; binding (the machine's
// SolveAbsoluteAddressing) fills the resolved references vPointer, vPointer2 and vProc and the
// successor Next. What each operand means for each opcode is documented with the handlers.
// Where a fused step goes on: straight on, or by the outcome of the comparison that decides its
// jump. Chosen when the code is bound, with the step.
struct TStepExits {
  TSimplifiedCode* Continue = nullptr;
  TSimplifiedCode* IfTrue = nullptr;
  TSimplifiedCode* IfFalse = nullptr;
};

// What the push of a call's result slot ("push-output 0") runs as, chosen when the code is bound,
// for the end of a script call run inline, which returns straight into it: the push alone (its
// own handler, or the first of a pair of pushes, which pushes it first), or a step it begins
// ("F(x) + y", "r := r + F(x)"), which reads the result where it lies. None for any other
// instruction. A breakpoint patched into the push changes its opcode, not this; while one is
// patched no step runs, and the push runs on its own handler.
enum class TResultReadBack : std::uint8_t { None, Push, Step };

struct TSimplifiedCode {
  TInstruction OpCode = inPrepare;
  std::uint8_t vByte = 0;
  std::int16_t vSmallInt = 0;
  // The handler the machine runs (a TMachineHandler), chosen when the code is bound: the
  // opcode's own or one that runs a short step of instructions at once. Not part of the stored
  // code; until binding it names no handler, so unbound code cannot run.
  std::uint8_t Handler = hInvalid;
  // Not part of the stored code either; it lies in the byte between Handler and Dispatch.
  TResultReadBack ReadBack = TResultReadBack::None;
  // What the dispatch loop runs: the Handler, or that step compiled for the step's operator (a
  // TMachineDispatch). It fills the two bytes the alignment of vInteger leaves after ReadBack.
  std::uint16_t Dispatch = hInvalid;
  std::int32_t vInteger = 0;
  std::int32_t vInteger1 = 0;
  // Source position: a character position as emitted; once the unit's debug information is
  // expanded, column shl 20 + row, both from 1.
  std::int32_t vDebugInfo = 0;
  std::int32_t Dummy = 0;
  QString vString;
  QString vString2;
  TSimplifiedCode* Next = nullptr;
  void* vPointer = nullptr;
  TSimplifiedCode* vPointer2 = nullptr;
  // The host routine of a call, bound from the packed member reference in vSave2.
  TMachineProc vProc;
  // Second and third integer operands (copy targets, test operands, try-block ends, string
  // lengths). They have storage of their own rather than sharing the constant's.
  std::int32_t vInteger2 = 0;
  std::int32_t vInteger3 = 0;
  // The constant operand; vSave1 is its raw bits.
  union {
    double vDouble;
    std::int64_t valueInt64;
    std::uint64_t valueUInt64;
    std::uint64_t vSave1;
  };
  // The packed member reference of a host call before binding: (class index shl 17) +
  // (member index shl 2) + kind (1 read, 2 write, 3 call); 1, 2 or 3 alone mark late binding.
  std::uint64_t vSave2 = 0;
  // What binding decoded of the step this instruction begins (see SelectHandlers): a fused
  // step's operands, or the parts of a stored object's update (the dispatch tells which); owned
  // by the code list, not part of the stored code.
  union {
    const TFusedStep* Fused = nullptr;
    const TStoredUpdateParts* UpdateParts;
    const TExpressionStep* Expression;
    const TCaseTable* Case;
    const TComparisonInPlace* Comparison;
    const TCallPushes* Pushes;
  };
  // Where that step goes on. They lie in the instruction rather than in the step's record: the
  // machine finds every next instruction through them, and each load on that path is one the
  // next step waits for.
  TStepExits Exits;
  // The expression step that runs this instruction's statement, which a step that ends before it
  // goes straight on with (see EvaluateExpression): the step the instruction begins, or one kept
  // beside the short step the dispatch loop runs here ("i := i + 1", "x := y", a for loop's
  // step); nullptr for none.
  const TExpressionStep* Chain = nullptr;

  TSimplifiedCode() : vSave1(0) {}

  TSimplifiedCode* Target() const { return static_cast<TSimplifiedCode*>(vPointer); }
  int Row() const { return vDebugInfo & 0xFFFFF; }
  int Col() const { return static_cast<std::uint32_t>(vDebugInfo) >> 20; }
};

using pSimplifiedCode = TSimplifiedCode*;

// Packs a source position as instructions carry it.
inline std::int32_t PackSourcePosition(int row, int col) {
  return static_cast<std::int32_t>((static_cast<std::uint32_t>(col) << 20) |
                                   (static_cast<std::uint32_t>(row) & 0xFFFFF));
}

// The instructions of one unit, in emission order. They live in one contiguous array, so that the
// machine walks them in memory order; an instruction's index is its position. Adding may move the
// array: references into it (Next, jump targets) are made by Link after emission has ended, and
// emitters keep indexes, not addresses.
class TCodeList {
 public:
  int Count() const { return static_cast<int>(Items().size()); }
  bool IsEmpty() const { return Items().empty(); }
  TSimplifiedCode& Add(TInstruction op);
  // Room for that many instructions, so that emission does not move the list as it grows.
  void Reserve(int count);
  // Appends an instruction made elsewhere (one taken off with TakeLast).
  TSimplifiedCode& Append(TSimplifiedCode code);
  // Removes the last instruction and returns it; the list must not be empty.
  TSimplifiedCode TakeLast();
  TSimplifiedCode& operator[](int index) { return Items()[index]; }
  const TSimplifiedCode& operator[](int index) const { return Items()[index]; }
  // The instruction of that index, or nullptr outside the list.
  TSimplifiedCode* At(int index);
  TSimplifiedCode* First() { return At(0); }
  int IndexOf(const TSimplifiedCode* code) const;
  void Clear();
  // Chains every instruction to its successor in the array; the last one ends the list.
  void Link();
  // A record for a fused step. Records stay where they are until the list is cleared, also
  // when the handlers are chosen again: a saved copy of an instruction (a breakpoint's) may
  // still point at one. Copies of the list share them.
  TFusedStep& AddFusedStep();
  // A record of a stored object's update step, kept as AddFusedStep keeps its records.
  TStoredUpdateParts& AddStoredUpdateParts();
  // A record of an expression step, kept as AddFusedStep keeps its records.
  TExpressionStep& AddExpressionStep();
  // The room for an expression step's `count` operations, side by side, kept as the steps are.
  TExpressionOperation* AddExpressionOperations(int count);
  // A record of a case's table, kept as AddFusedStep keeps its records.
  TCaseTable& AddCaseTable();
  // A record of a comparison in place, kept as AddFusedStep keeps its records.
  TComparisonInPlace& AddComparison();
  // A record of the pushes before a script call, kept as AddFusedStep keeps its records.
  TCallPushes& AddCallPushes();
  // A record of an expression step's branch on two integer sides, kept as AddFusedStep keeps its
  // records.
  TIntegerBranch& AddIntegerBranch();
  // A copy of a text constant that an expression step compares with, kept as AddFusedStep keeps
  // its records: the step reads it where it lies.
  const QString& KeepText(const QString& text);
  // Makes the list one that reads the instructions and records of `bound`, code bound once for
  // several units (see TSharedBinding), rather than keeping its own; Clear ends that. Nothing is
  // emitted into, linked or patched in such a list: a change first makes it a list of its own with
  // a copy of the instructions (which still point into `bound`).
  void Share(std::shared_ptr<TCodeList> bound);
  bool Shared() const { return FShared != nullptr; }

 private:
  using TItems = std::vector<TSimplifiedCode, TLargeBlockAllocator<TSimplifiedCode>>;
  TItems& Items() { return FShared ? FShared->FItems : FItems; }
  const TItems& Items() const { return FShared ? FShared->FItems : FItems; }
  // Ends the sharing before a change (see Share).
  void OwnItems();
  // Large pages under a large list: a compile touches every instruction it emits once.
  TItems FItems;
  std::shared_ptr<TCodeList> FShared;
  // In large blocks: a large unit has tens of thousands of them.
  std::shared_ptr<TLargeBlockStore<TFusedStep>> FFusedSteps;
  std::shared_ptr<TLargeBlockStore<TStoredUpdateParts>> FStoredUpdates;
  std::shared_ptr<TLargeBlockStore<TExpressionStep>> FExpressionSteps;
  std::shared_ptr<TLargeBlockStore<TExpressionOperation>> FExpressionOperations;
  std::shared_ptr<TLargeBlockStore<TCaseTable>> FCaseTables;
  std::shared_ptr<TLargeBlockStore<TComparisonInPlace>> FComparisons;
  std::shared_ptr<TLargeBlockStore<TCallPushes>> FCallPushes;
  std::shared_ptr<TLargeBlockStore<TIntegerBranch>> FIntegerBranches;
  std::shared_ptr<TLargeBlockStore<QString>> FTexts;
};

// One line per instruction: index, opcode name and the operands that opcode uses.
QString DisassembleInstruction(const TSimplifiedCode& code, int index);
QString Disassemble(const TCodeList& code);

}  // namespace zt
