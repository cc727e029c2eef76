/*
 * Keeps the instructions of a unit, with the records that binding hangs off them, and prints them
 * as text. A list either holds its own array or reads that of another list it shares. The methods
 * that add, take off or link instructions, or add records, call OwnItems first, so the change
 * lands in this list's array and not in the shared one. Emission comes first and Link after it,
 * since growth may move the array that Next points into. The listing functions only read, one line
 * per instruction.
 */
#include "engine/machine/SimplifiedCode.h"

#include "engine/machine/IntegerBranch.h"
#include "platform/rtl/LargeBlocks.h"

namespace zt {
namespace {

// The records that binding hangs off instructions live in stores made at the first record, so
// that code with none of a kind carries no store for it.
template <typename T>
T& EmplaceIn(std::shared_ptr<TLargeBlockStore<T>>& store) {
  if (!store) store = std::make_shared<TLargeBlockStore<T>>();
  return store->Emplace();
}

}  // namespace

TSimplifiedCode& TCodeList::Add(TInstruction op) {
  OwnItems();
  FItems.emplace_back().OpCode = op;
  return FItems.back();
}

void TCodeList::Reserve(int count) {
  OwnItems();
  // The sign is tested first: cast to an unsigned size, a negative count would become a huge one.
  if (count <= 0 || static_cast<std::size_t>(count) <= FItems.capacity()) return;
  FItems.reserve(static_cast<std::size_t>(count));
}

TSimplifiedCode& TCodeList::Append(TSimplifiedCode code) {
  OwnItems();
  // `code` came by value, so even a copy of one of this list's own instructions survives the array
  // moving here.
  FItems.push_back(std::move(code));
  return FItems.back();
}

TSimplifiedCode TCodeList::TakeLast() {
  OwnItems();
  TSimplifiedCode code = std::move(FItems.back());
  FItems.pop_back();
  return code;
}

// Neither this nor the index operator ends sharing: on a shared list the address lies in the other
// list's array, and a write through it reaches every list that reads it.
TSimplifiedCode* TCodeList::At(int index) {
  return index >= 0 && index < Count() ? &Items()[index] : nullptr;
}

// Goes by address, not content: a copy of an instruction held elsewhere gives -1, as does the
// address just past the last one.
int TCodeList::IndexOf(const TSimplifiedCode* code) const {
  const TItems& items = Items();
  if (items.empty() || code < items.data() || code >= items.data() + items.size()) return -1;
  return static_cast<int>(code - items.data());
}

// Drops only this list's hold on the stores; records live on while another list still holds their
// store.
void TCodeList::Clear() {
  FShared.reset();
  FItems.clear();
  FFusedSteps.reset();
  FStoredUpdates.reset();
  FExpressionSteps.reset();
  FExpressionOperations.reset();
  FCaseTables.reset();
  FComparisons.reset();
  FCallPushes.reset();
  FIntegerBranches.reset();
  FTexts.reset();
}

// The order matters here and in the methods like it: a record made before OwnItems would go into a
// store that OwnItems then replaces with the shared list's, leaving pointers to the record
// dangling.
TFusedStep& TCodeList::AddFusedStep() {
  OwnItems();
  return EmplaceIn(FFusedSteps);
}

TStoredUpdateParts& TCodeList::AddStoredUpdateParts() {
  OwnItems();
  return EmplaceIn(FStoredUpdates);
}

TExpressionStep& TCodeList::AddExpressionStep() {
  OwnItems();
  return EmplaceIn(FExpressionSteps);
}

TExpressionOperation* TCodeList::AddExpressionOperations(int count) {
  OwnItems();
  using TStore = TLargeBlockStore<TExpressionOperation>;
  // Checks the two limits at compile time, not `count` itself, which the caller has to keep within
  // the longest run.
  static_assert(TExpressionStep::kMostOperations + TExpressionStep::kMostEndOperations <=
                TStore::kLongestRun);
  if (!FExpressionOperations) FExpressionOperations = std::make_shared<TStore>();
  return FExpressionOperations->EmplaceRun(static_cast<std::size_t>(count));
}

TCaseTable& TCodeList::AddCaseTable() {
  OwnItems();
  return EmplaceIn(FCaseTables);
}

TComparisonInPlace& TCodeList::AddComparison() {
  OwnItems();
  return EmplaceIn(FComparisons);
}

TCallPushes& TCodeList::AddCallPushes() {
  OwnItems();
  return EmplaceIn(FCallPushes);
}

TIntegerBranch& TCodeList::AddIntegerBranch() {
  OwnItems();
  return EmplaceIn(FIntegerBranches);
}

const QString& TCodeList::KeepText(const QString& text) {
  OwnItems();
  // Each call makes a record of its own; equal texts are not merged.
  QString& kept = EmplaceIn(FTexts);
  kept = text;
  return kept;
}

void TCodeList::Share(std::shared_ptr<TCodeList> bound) {
  // `bound` is held by value, so clearing cannot destroy it even where this list was its last
  // other holder. It must own its instructions: Items looks one list deep, and a list that itself
  // shares has an empty array.
  Clear();
  FShared = std::move(bound);
}

void TCodeList::OwnItems() {
  if (!FShared) return;
  // Moving the pointer out leaves FShared null, so Items now means this list's own array, while
  // the local keeps the other list alive during the copying.
  const std::shared_ptr<TCodeList> shared = std::move(FShared);
  FItems = shared->FItems;
  // From here on only pointers to the stores are copied. The records keep their addresses, so
  // those in the copied instructions still hold, and records added later go into the same store
  // where there is one.
  FFusedSteps = shared->FFusedSteps;
  FStoredUpdates = shared->FStoredUpdates;
  FExpressionSteps = shared->FExpressionSteps;
  FExpressionOperations = shared->FExpressionOperations;
  FCaseTables = shared->FCaseTables;
  FComparisons = shared->FComparisons;
  FCallPushes = shared->FCallPushes;
  FIntegerBranches = shared->FIntegerBranches;
  FTexts = shared->FTexts;
}

void TCodeList::Link() {
  OwnItems();
  // With three instructions, 0 leads to 1, 1 to 2, and 2 to nullptr. Jump targets in vPointer are
  // left as they are.
  for (std::size_t i = 0; i < FItems.size(); ++i)
    FItems[i].Next = i + 1 < FItems.size() ? &FItems[i + 1] : nullptr;
}

namespace {

QString Operands(const TSimplifiedCode& c) {
  auto n = [](qint64 v) { return QString::number(v); };
  auto quoted = [](const QString& s) { return QLatin1Char('\'') + s + QLatin1Char('\''); };
  switch (c.OpCode) {
    case inPrepare:
      return n(c.vInteger) + QLatin1Char(' ') + quoted(c.vString);
    case inPushInteger:
      // A nonzero vByte has the same 64 bits read as unsigned: all ones print as
      // 18446744073709551615 rather than -1.
      return c.vByte ? QString::number(c.valueUInt64) : n(c.valueInt64);
    case inPushDouble:
      // Seventeen significant digits tell any two doubles apart; 0.1 prints as
      // 0.10000000000000001.
      return QString::number(c.vDouble, 'g', 17);
    case inPushString:
    case inPushClass:
    case inCastClass:
      return quoted(c.vString);
    case inPushConst:
      return n(c.vByte);
    case inStoreVarInteger:
    case inStoreVarRefInteger:
      return n(c.vInteger) + QLatin1String(", ") + n(c.valueInt64);
    case inStoreVarDouble:
    case inStoreVarRefDouble:
      return n(c.vInteger) + QLatin1String(", ") + QString::number(c.vDouble, 'g', 17);
    case inStoreVarString:
    case inStoreVarRefString:
      // vInteger3 is the length that counts: with 3, 'abcdef' is listed as 'abc'.
      return n(c.vInteger) + QLatin1String(", ") + quoted(c.vString.left(c.vInteger3));
    case inStoreVarConst:
    case inStoreVarRefConst:
      return n(c.vInteger) + QLatin1String(", const ") + n(c.vByte);
    case inCopyVar:
    case inCopyVarRef:
    case inCopyGlobalVar:
      return n(c.vInteger) + QLatin1String(" -> ") + n(c.vInteger2);
    case inStoreIdxVar:
    case inStoreIdxVarRef:
    case inPushIdxVar:
    case inStoreGlobalIdxVar:
    case inPushGlobalIdxVar:
      return n(c.vInteger) + QLatin1String(" [") + n(c.vByte) + QLatin1Char(']');
    case inJumpIfFalse:
    case inJumpIfTrue:
    case inJump:
    case inTestIfFalse:
    case inTestIfTrue:
      return QLatin1String("@") + n(c.vInteger);
    case inVarTest:
      // vInteger holds what follows "@", as for the plain jumps, so the operand tested comes from
      // vInteger2: 5, 1 and 40 print as "5 sense 1 @40".
      return n(c.vInteger2) + QLatin1String(" sense ") + n(c.vByte) + QLatin1String(" @") +
             n(c.vInteger);
    case inVarTestInteger:
      return n(c.vInteger2) + QLatin1String(" = ") + n(c.vInteger3) + QLatin1String(" sense ") +
             n(c.vByte) + QLatin1String(" @") + n(c.vInteger);
    case inVarTestDouble:
      return n(c.vInteger1) + QLatin1String(" = ") + QString::number(c.vDouble, 'g', 17) +
             QLatin1String(" sense ") + n(c.vByte) + QLatin1String(" @") + n(c.vInteger);
    case inVarTestString:
      return n(c.vInteger2) + QLatin1String(" = ") + quoted(c.vString.left(c.vInteger3)) +
             QLatin1String(" sense ") + n(c.vByte) + QLatin1String(" @") + n(c.vInteger);
    case inVarTestVar:
      return n(c.vInteger2) + QLatin1String(" = ") + n(c.vInteger3) + QLatin1String(" sense ") +
             n(c.vByte) + QLatin1String(" @") + n(c.vInteger);
    case inCall:
      return quoted(c.vString) + QLatin1String(" @") + n(c.vInteger) + QLatin1String(" args ") +
             n(c.vByte);
    case inCallProc:
    case inCallClassProc:
      return c.vString2 + QLatin1Char('.') + c.vString + QLatin1String(" args ") + n(c.vByte) +
             QLatin1String(" idx ") + n(c.vInteger1) + QLatin1String(" at ") + n(c.vInteger);
    case inTryFinally:
    case inTryExcept:
      return QLatin1String("@") + n(c.vInteger) + QLatin1String(" end @") + n(c.vInteger2);
    case inRet:
    case inExecFun:
    case inBreakPoint:
    case inAbort:
    case inDuplicate:
    case inDuplicate2:
    case inSwap2:
    case inInitArray:
      return {};
    default:
      // Relies on the operators lying side by side in the enumeration. An opcode outside that
      // range with no case above is listed with its vInteger.
      if (c.OpCode >= inOperNE && c.OpCode <= inOperNot) return {};
      return n(c.vInteger);
  }
}

}  // namespace

QString DisassembleInstruction(const TSimplifiedCode& code, int index) {
  // The index is right-aligned in 4 places and the name padded to 18, so operands start after 23
  // characters; longer names are not cut and push them right.
  QString line = QStringLiteral("%1 %2").arg(index, 4).arg(InstructionName(code.OpCode), -18);
  QString operands = Operands(code);
  if (operands.isEmpty()) {
    while (line.endsWith(' ')) line.chop(1);
    return line;
  }
  return line + operands;
}

QString Disassemble(const TCodeList& code) {
  QString text;
  // Reads through the const index operator, so a shared list prints the instructions it shares; an
  // empty list gives an empty text.
  for (int i = 0; i < code.Count(); ++i) text += DisassembleInstruction(code[i], i) + '\n';
  return text;
}

}  // namespace zt
