// A text built in one statement: "v := v + e1 + e2 ..." (Basic's "v = v & e1 & e2 ..."), v a
// variable. The compiler pushes v's value and adds the operands one by one; the general addition
// joins two texts into a new one, so the first addition copies v's whole text and a loop of such
// statements ("s := s + IntToStr(i) + ','") is quadratic in the length of v.
//
// A join of any other first operand, "e0 + e1 + e2 ..." ("Result := left + s + right"), its sum
// going anywhere, makes a new text at each addition, each copying the one before. Its additions
// take the same step; the first makes one text with room for the operands added after it (their
// lengths as far as they can be told before they are pushed: a text constant's, the text a
// variable holds), so that the later ones write into that room and the statement allocates once.
//
// Binding finds these statements (SelectTextChains) and gives their additions a step of their own
// (AppendToTextChain). The sum so far is a text in a stack slot, and the text added goes after it:
// - in place, where the slot holds its text alone (QString appends in place to a buffer of one
//   owner, with room to grow);
// - in the room after it, where the text's only other holder is v, whose text it begins with:
//   v reads no further than its own end, which lies at or before the sum's, so v keeps its value
//   (its value at the push) until the store replaces it, for the later operands that read it and
//   for an error caught on the way. While the statement runs, v's text has no terminating zero
//   after it (the text added lies there); its length says where it ends;
// - else (a text shared with others) as QString appends to a shared buffer: in a copy.
// Everything that is no text (numbers, Null, Empty, AnsiString, a text added to a number) takes
// the operator's own way, as does a sum that would pass the longest text.
//
// "v := t + IntToStr(n)" ("name := 'opt' + IntToStr(i mod 32)") makes the decimal text of n, a
// new text of both, and drops v's old text: two texts made and two freed for one that the
// variable may well have room for already. Binding gives the call of such a statement a routine
// of its own (SelectDecimalJoins) that writes t and n's digits into v's text where v holds it
// alone with room for them (the loop that builds a name or a key from a number), else into one
// new text with room to spare, and goes on after the store. It does what the call, the push of its
// result, the addition and the store do while t is a text and n an integer and nothing waits
// between instructions; anything else runs the routine and the instructions after it as before.
#include "engine/machine/TextChain.h"

#include "engine/machine/ExpressionHostCalls.h"
#include "engine/machine/MachineHandlers.h"
#include "engine/machine/SimplifiedCode.h"
#include "engine/machine/VirtualMachine.h"
#include "engine/values/ScriptValues.h"
#include "platform/rtl/StrConvert.h"
#include "platform/rtl/StringLimits.h"

#include <algorithm>
#include <array>
#include <atomic>
#include <cstdint>
#include <cstring>
#include <mutex>
#include <vector>

namespace zt {

namespace {

// A statement longer than this is not followed (binding time stays linear in the code's length).
constexpr int kMostChainInstructions = 256;

// The values an instruction of an expression takes off the stack and puts on it; false for one
// that no text chain's operands contain (a jump, a store, a try block, a "with" that binds the
// instance of the call after it as the code runs, ...), where the chain's scan stops.
bool ChainStackUse(const TSimplifiedCode& c, std::int64_t& taken, int& put) {
  taken = 0;
  put = 1;
  switch (c.OpCode) {
    case inPushInteger:
    case inPushDouble:
    case inPushString:
    case inPushConst:
    case inPushOutput:
    case inPushClass:
    case inPushVar:
    case inPushGlobalVar:
    case inPushVarByRef:
    case inPushGlobalVarByRef:
      return true;
    case inPushIdxVar:
    case inPushGlobalIdxVar:
      taken = c.vByte;
      return true;
    case inOperNeg:
    case inOperNot:
    case inCastClass:
      taken = 1;
      return true;
    case inArrayOf:
      taken = c.vInteger;
      return true;
    case inCall:
      // The result goes to the result slot, which a push of it reads.
      taken = c.vByte;
      put = 0;
      return true;
    case inCallProc:
      // As DoCallProc pops: the indexes, the arguments (a setter's value), the instance unless
      // the call has its own.
      taken = std::int64_t{c.vInteger1} + (c.vByte == 255 ? 1 : c.vByte) + (c.vPointer ? 0 : 1);
      put = 0;
      return true;
    case inCallClassProc:
      taken = std::int64_t{c.vInteger1} + c.vByte;
      put = 0;
      return c.vByte != 255;
    default:
      // The operators of two operands.
      taken = 2;
      return c.OpCode >= inOperNE && c.OpCode <= inOperIs;
  }
}

bool IsChainVariablePush(const TSimplifiedCode& c) {
  return c.OpCode == inPushVar || c.OpCode == inPushGlobalVar;
}

// Whether `store` writes the variable whose value `push` pushed.
bool StoresPushedVariable(const TSimplifiedCode& push, const TSimplifiedCode& store) {
  if (store.vInteger != push.vInteger) return false;
  if (push.OpCode == inPushGlobalVar) return store.OpCode == inStoreGlobalVar;
  return store.OpCode == inStoreVar || store.OpCode == inStoreVarRef;
}

bool IsStatementStore(TInstruction op) {
  return op == inStoreVar || op == inStoreVarRef || op == inStoreGlobalVar;
}

// The additions of "v := v + e1 + e2 ..." that `push`, the push of v's value, begins: those whose
// left operand is the sum so far, found by following the stack from v's value to the store into
// v. Empty where the instructions make no such statement, or one of a single addition ("v := v +
// e", for which the compiler pushes v by reference and whose own steps append in place).
std::vector<TSimplifiedCode*> ChainAdditions(const TSimplifiedCode& push) {
  std::vector<TSimplifiedCode*> additions;
  // The values on the stack from v's (the sum so far) up.
  int depth = 1;
  int walked = 0;
  for (TSimplifiedCode* c = push.Next; c && ++walked <= kMostChainInstructions; c = c->Next) {
    if (depth == 1 && IsStatementStore(c->OpCode)) {
      if (additions.size() < 2 || !StoresPushedVariable(push, *c)) break;
      return additions;
    }
    std::int64_t taken;
    int put;
    // A count the compiler never emits (code read from a damaged stream) ends the scan.
    if (!ChainStackUse(*c, taken, put) || taken < 0 || taken > kMostChainInstructions) break;
    if (taken >= depth) {
      // The instruction takes the sum so far, which only an addition may, as its left operand.
      if (depth != 2 || (c->OpCode != inOperAdd && c->OpCode != inOperConcat)) break;
      additions.push_back(c);
    }
    depth += put - static_cast<int>(taken);
  }
  return {};
}

// The additions of a join "e0 + e1 + e2 ..." whose first addition is `first` (the sum of e0 and
// e1): those whose left operand is the sum so far, up to the instruction that takes the sum
// otherwise, each with the instruction before it, which pushes its right operand where that is
// a push. Empty where there is no second one.
struct TJoinAddition {
  TSimplifiedCode* Addition;
  const TSimplifiedCode* Before;
};

std::vector<TJoinAddition> JoinAdditions(TSimplifiedCode& first) {
  std::vector<TJoinAddition> additions{{&first, nullptr}};
  int depth = 1;
  int walked = 0;
  const TSimplifiedCode* before = &first;
  for (TSimplifiedCode* c = first.Next; c && ++walked <= kMostChainInstructions; c = c->Next) {
    std::int64_t taken;
    int put;
    if (!ChainStackUse(*c, taken, put) || taken < 0 || taken > kMostChainInstructions) break;
    if (taken >= depth) {
      if (depth != 2 || c->OpCode != first.OpCode || c->Handler == hTextChain) break;
      additions.push_back({c, before});
    }
    depth += put - static_cast<int>(taken);
    before = c;
  }
  if (additions.size() < 2) return {};
  return additions;
}

bool IsJoinOperator(const TSimplifiedCode& c) {
  return c.OpCode == inOperAdd || c.OpCode == inOperConcat;
}

// The variable slot of a chain that begins with no variable: none that TextChainVariable finds.
constexpr std::int32_t kNoChainVariable = -1;

// Whether the room after `text` (the sum so far) may take `count` more characters (and the
// terminating zero) in place although its buffer has another holder: `variable`, the only one,
// whose text begins where the sum's does and ends no later.
bool MayWriteAfter(QString& text, const Variant* variable, qsizetype count) {
  if (!variable || !variable->IsWideString() || count == 0) return false;
  QString::DataPointer& sum = text.data_ptr();
  const QString::DataPointer& other = variable->AsWideStringUnchecked().data_ptr();
  return sum.isSharedWith(other) && sum.d_ptr()->ref_.loadRelaxed() == 2 &&
         other.data() == sum.data() && other.size <= sum.size && sum.freeSpaceAtEnd() > count;
}

// Whether `count` more code units (and the terminating zero) fit after `text` in a buffer it
// holds alone.
bool HasRoomAfter(const QString& text, qsizetype count) {
  const QString::DataPointer& own = text.data_ptr();
  return !own.needsDetach() && own.freeSpaceAtEnd() > count;
}

// Makes `text` a new text of itself and `addend`, with `room` code units to spare after them.
void JoinWithRoom(QString& text, const QString& addend, qsizetype room) {
  const qsizetype length = text.size() + addend.size();
  // The room is kept as the texts' own room is told (see HasRoomAfter): with a code unit more,
  // for the terminating zero after what fills it.
  QString joined(std::min(length + (room > 0 ? room + 1 : 0), kMaxStringLength), Qt::Uninitialized);
  // Of no length, the text holds no buffer to write into.
  if (joined.isEmpty()) {
    text = std::move(joined);
    return;
  }
  QString::DataPointer& own = joined.data_ptr();
  char16_t* at =
      std::copy_n(reinterpret_cast<const char16_t*>(text.constData()), text.size(), own.data());
  at = std::copy_n(reinterpret_cast<const char16_t*>(addend.constData()), addend.size(), at);
  *at = u'\0';
  own.size = length;
  text = std::move(joined);
}

// A value that "&" writes as its text without running anything that could fail: a number, a
// Boolean, Null (no text) or Empty.
bool IsPlainConcatOperand(const Variant& value) {
  return value.HasSignedIntPayload() || value.IsDouble() || value.IsBoolean() || value.IsNull() ||
         value.IsEmpty();
}

// The routines declared with DeclareDecimalTextRoutine, each where it stays for the process: a
// joining call keeps the address of its own, which it runs where the join does not apply.
struct TDecimalTextRoutines {
  static constexpr int kMost = 4;
  std::mutex Mutex;
  std::array<TMachineProc, kMost> Routines{};
  int Count = 0;
};

TDecimalTextRoutines& DecimalTextRoutines() {
  static TDecimalTextRoutines routines;
  return routines;
}

const TMachineProc* DeclaredDecimalText(TMachineProc::TCode code) {
  TDecimalTextRoutines& declared = DecimalTextRoutines();
  const std::lock_guard<std::mutex> lock(declared.Mutex);
  for (int i = 0; i < declared.Count; ++i)
    if (declared.Routines[static_cast<std::size_t>(i)].Code == code)
      return &declared.Routines[static_cast<std::size_t>(i)];
  return nullptr;
}

// Room a new joined text leaves after itself, so that the next text of the statement fits in
// place when its number has a digit or a few more.
constexpr qsizetype kJoinSpare = 8;

bool SomethingWaits(const TvxVirtualMachine& machine) {
  return TExpressionHostCalls::AttentionOf(machine).load(std::memory_order_relaxed);
}

// Copies `count` code units, four at a time: the head and the digits are a few code units, for
// which a call of the library's copy costs more than the copy.
char16_t* CopyCodeUnits(char16_t* to, const char16_t* from, qsizetype count) {
  qsizetype i = 0;
  for (; i + 4 <= count; i += 4) {
    std::uint64_t units;
    std::memcpy(&units, from + i, sizeof units);
    std::memcpy(to + i, &units, sizeof units);
  }
  for (; i < count; ++i) to[i] = from[i];
  return to + count;
}

// Writes `head` and `digits` into `target`: into its own text where it holds one alone with room
// for both and the terminating zero, else as a new text.
void WriteJoin(Variant& target, const QString& head, QStringView digits) {
  const qsizetype length = head.size() + digits.size();
  if (target.VType() == varUString) {
    QString& text = const_cast<QString&>(target.AsWideStringUnchecked());
    QString::DataPointer& own = text.data_ptr();
    if (!own.needsDetach() && own.size + own.freeSpaceAtEnd() > length) {
      char16_t* at = CopyCodeUnits(own.data(), reinterpret_cast<const char16_t*>(head.constData()),
                                   head.size());
      at = CopyCodeUnits(at, reinterpret_cast<const char16_t*>(digits.data()), digits.size());
      *at = u'\0';
      own.size = length;
      return;
    }
  }
  QString text;
  text.reserve(length + kJoinSpare);
  text.append(head);
  text.append(digits);
  target = Variant(std::move(text));
}

// "call IntToStr; push output; add; store v" with the text below the call's argument, as the four
// instructions would leave the machine: false, with nothing changed, where they must run.
bool JoinDecimalText(TvxVirtualMachine& machine) {
  const TSimplifiedCode* call = machine.CurrentInstruction();
  if (!call || SomethingWaits(machine) || machine.NextInstruction() != call->Next) return false;
  // The call took its argument off: it lies at the stack top, the text below it.
  const int argument = machine.StackTop();
  if (argument < 1) return false;
  // Both lie below the stack top, in slots the pushes filled.
  const Variant& number = machine.WritableSlot(argument);
  if (!number.IsInteger() && !(number.IsInt64() && number.ObjectSerial() == 0)) return false;
  const Variant& head = machine.WritableSlot(argument - 1);
  if (head.VType() != varUString) return false;
  const QString& text = head.AsWideStringUnchecked();
  TDecimalBuffer buffer;
  const QStringView digits = DecimalText(number.AsInt64Unchecked(), buffer);
  if (text.size() > kMaxStringLength - digits.size()) return false;
  const TSimplifiedCode* store = call->Next->Next->Next;
  const int variable =
      store->OpCode == inStoreVar ? machine.StackBase() + store->vInteger : store->vInteger;
  WriteJoin(machine.WritableSlot(variable), text, digits);
  TExpressionHostCalls::GiveWayAt(machine, argument - 1);
  machine.SetNextInstruction(store->Next);
  return true;
}

void RunDecimalJoin(void* routine, TvxVirtualMachine* machine) {
  if (!JoinDecimalText(*machine)) (*static_cast<const TMachineProc*>(routine))(machine);
}

// Whether `call` begins "call IntToStr; push output; add; store v", the call taking its one
// argument and nothing else off the stack, none of the instructions after it a bound a block's
// loop stops at.
bool BeginsDecimalJoin(const TSimplifiedCode& call, const std::vector<TSimplifiedCode*>& stops) {
  if (call.OpCode != inCallProc || call.Handler != inCallProc || call.vByte != 1 ||
      call.vInteger1 != 0 || !call.vPointer)
    return false;
  const TSimplifiedCode* push = call.Next;
  const TSimplifiedCode* add = push ? push->Next : nullptr;
  const TSimplifiedCode* store = add ? add->Next : nullptr;
  if (!store || push->OpCode != inPushOutput || push->vInteger != 0 ||
      (add->OpCode != inOperAdd && add->OpCode != inOperConcat) ||
      (store->OpCode != inStoreVar && store->OpCode != inStoreGlobalVar))
    return false;
  for (const TSimplifiedCode* c : {push, add, store})
    if (std::binary_search(stops.begin(), stops.end(), c)) return false;
  return true;
}

// Adds to the room of a join's first addition the length of the operand that `push` pushes for
// a later addition: a text constant's now, a variable's as the join finds it (the first two),
// kJoinSpare for any other.
void KeepRoomFor(const TSimplifiedCode& push, TFusedStep& join) {
  const bool variable = push.OpCode == inPushVar || push.OpCode == inPushGlobalVar;
  qsizetype room = kJoinSpare;
  if (push.OpCode == inPushString) {
    room = push.vString.size();
  } else if (variable && join.ChainVariables < 2) {
    TFusedOperand& operand = join.ChainVariables++ == 0 ? join.B : join.C;
    operand.Index = push.vInteger;
    operand.FrameMask = push.OpCode == inPushVar ? -1 : 0;
    room = 0;
  }
  join.ChainRoom = static_cast<std::int32_t>(std::min(join.ChainRoom + room, kMaxStringLength));
}

void TakeChainAddition(TSimplifiedCode& addition, const TFusedStep& record) {
  addition.Handler = hTextChain;
  addition.Dispatch = hTextChain;
  addition.Fused = &record;
  addition.Exits = {};
}

}  // namespace

void DeclareDecimalTextRoutine(const TMachineProc& routine) {
  TDecimalTextRoutines& declared = DecimalTextRoutines();
  const std::lock_guard<std::mutex> lock(declared.Mutex);
  for (int i = 0; i < declared.Count; ++i)
    if (declared.Routines[static_cast<std::size_t>(i)] == routine) return;
  if (declared.Count < TDecimalTextRoutines::kMost)
    declared.Routines[static_cast<std::size_t>(declared.Count++)] = routine;
}

void SelectDecimalJoins(TCodeList& code, const std::vector<TSimplifiedCode*>& stops) {
  for (int i = 0; i < code.Count(); ++i) {
    TSimplifiedCode& call = code[i];
    if (!BeginsDecimalJoin(call, stops)) continue;
    const TMachineProc* routine = DeclaredDecimalText(call.vProc.Code);
    if (routine && *routine == call.vProc)
      call.vProc = {&RunDecimalJoin, const_cast<TMachineProc*>(routine)};
  }
}

TMachineProc BoundRoutineOf(const TSimplifiedCode& c) {
  if (c.vProc.Code == &RunDecimalJoin) return *static_cast<const TMachineProc*>(c.vProc.Data);
  return c.vProc;
}

void SelectTextChains(TCodeList& code) {
  // The chains of a variable first: an addition they take is no join's.
  for (int i = 0; i < code.Count(); ++i) {
    const TSimplifiedCode& push = code[i];
    if (!IsChainVariablePush(push)) continue;
    const std::vector<TSimplifiedCode*> additions = ChainAdditions(push);
    if (additions.empty()) continue;
    TFusedStep& record = code.AddFusedStep();
    record.A.Index = push.vInteger;
    record.A.FrameMask = push.OpCode == inPushVar ? -1 : 0;
    for (TSimplifiedCode* addition : additions) TakeChainAddition(*addition, record);
  }
  for (int i = 0; i < code.Count(); ++i) {
    TSimplifiedCode& first = code[i];
    if (!IsJoinOperator(first) || first.Handler == hTextChain) continue;
    const std::vector<TJoinAddition> additions = JoinAdditions(first);
    if (additions.empty()) continue;
    TFusedStep& join = code.AddFusedStep();
    join.A.Index = kNoChainVariable;
    join.ChainRoom = 0;
    for (std::size_t k = 1; k < additions.size(); ++k) KeepRoomFor(*additions[k].Before, join);
    TakeChainAddition(first, join);
    TFusedStep& appends = code.AddFusedStep();
    appends.A.Index = kNoChainVariable;
    for (std::size_t k = 1; k < additions.size(); ++k)
      TakeChainAddition(*additions[k].Addition, appends);
  }
}

const Variant* TvxVirtualMachine::TextChainVariable(const TFusedOperand& variable) const {
  const int index = variable.Index + (FStackBase & variable.FrameMask);
  if (static_cast<unsigned>(index) >= static_cast<unsigned>(FHighWater)) return nullptr;
  const Variant* value = &FProcStack[index];
  // A variable that holds a reference (a var parameter) is the one the reference names.
  if (value->IsRef()) value = value->RefTargetUnchecked();
  return value && !value->IsRef() ? value : nullptr;
}

// The room the join of a chain that begins with no variable leaves for the texts added after it,
// the texts its variables hold now among them.
qsizetype TvxVirtualMachine::TextChainRoom(const TFusedStep& first) const {
  const auto length = [this](const TFusedOperand& variable) {
    const Variant* value = TextChainVariable(variable);
    return value && value->IsWideString() ? value->AsWideStringUnchecked().size() : kJoinSpare;
  };
  qsizetype room = first.ChainRoom;
  if (first.ChainVariables > 0) room += length(first.B);
  if (first.ChainVariables > 1) room += length(first.C);
  return room;
}

// A sum that is no text (numbers added up, "s := s + Sqrt(x) * y", where the binding cannot tell
// the kind of s) is refused before anything else is set up: such a statement meets this at
// every pass.
bool TvxVirtualMachine::AppendToTextChain(const TSimplifiedCode& c) {
  const int top = FStackTop;
  if (top < 2 || FProcStack[top - 2].VType() != varUString) return false;
  return AppendToTextSum(c, FProcStack[top - 2]);
}

[[gnu::noinline]] bool TvxVirtualMachine::AppendToTextSum(const TSimplifiedCode& c, Variant& sum) {
  const int top = FStackTop;
  const Variant& right = FProcStack[top - 1].Deref();
  QString converted;
  const QString* addend = &converted;
  if (right.IsWideString())
    addend = &right.AsWideStringUnchecked();
  else if (c.OpCode == inOperConcat && IsPlainConcatOperand(right))
    converted = VariantToString(right);
  else
    return false;
  // The slot's text, which this step alone changes; the sum lies in a stack slot.
  QString& text = const_cast<QString&>(sum.AsWideStringUnchecked());
  const qsizetype count = addend->size();
  if (count > kMaxStringLength - text.size()) return false;
  // Where the room after the sum is the slot's own (a later addition of a join), or v's that
  // the sum may write into, the text added goes there.
  if (HasRoomAfter(text, count) || MayWriteAfter(text, TextChainVariable(c.Fused->A), count)) {
    QString::DataPointer& own = text.data_ptr();
    std::copy_n(reinterpret_cast<const char16_t*>(addend->constData()), count,
                own.data() + own.size);
    own.size += count;
    own.data()[own.size] = u'\0';
  } else if (c.Fused->ChainRoom >= 0) {
    JoinWithRoom(text, *addend, TextChainRoom(*c.Fused));
  } else {
    sum.AppendString(*addend);
  }
  FStackTop = top - 1;
  return true;
}

}  // namespace zt
