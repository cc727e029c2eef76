#include "engine/machine/VirtualMachine.h"
#include "engine/machine/MachineUnit.h"

#include "engine/machine/FloatEnvironment.h"
#include "engine/machine/InstructionBreakpoints.h"
#include "engine/machine/RoutineArguments.h"
#include "engine/machine/ScriptFieldSites.h"
#include "engine/machine/SharedBinding.h"
#include "engine/machine/TextChain.h"
#include "engine/values/ClassRegistry.h"
#include "engine/values/EngineErrors.h"
#include "engine/values/NameRules.h"
#include "engine/values/RttiValues.h"
#include "engine/values/ScriptValues.h"
#include "engine/values/ScripterServices.h"
#include "platform/rtl/AddressChecked.h"
#include "platform/rtl/Exception.h"
#include "platform/rtl/FreshPages.h"
#include "platform/rtl/LargeBlocks.h"
#include "platform/rtl/PermanentText.h"
#include "platform/rtl/VariantArray.h"

#include <algorithm>
#include <atomic>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <exception>
#include <memory>
#include <new>
#include <utility>
#include <vector>

namespace zt {

ZT_DEFINE_CLASS(TvxVirtualMachine, TObject)

namespace {

std::unique_ptr<TvxVirtualMachine> CreatePlainMachine(IvxMachineUnit* unit) {
  return std::make_unique<TvxVirtualMachine>(unit);
}

// The machine whose zeroed memory operator new has just handed out, until its constructor runs.
// A machine made anywhere else (a local, a member) finds garbage in its slots and fills them all.
thread_local const void* GZeroedMachine = nullptr;

// The blocks of machines that went, kept by each thread for the machines it makes next: every
// script object has a machine, and a program that makes and frees objects by the thousand would
// otherwise map a fresh block from the system for each and hand it back, and take a fault on
// each page it touches; handing a block back also makes the system flush the address caches of
// the process, which costs more than the fault. A machine leaves its stack zeroed as it goes
// (~TvxVirtualMachine), so a kept block is as good as a fresh one; the few pages it used stay in
// memory for the next. A tree of a few thousand objects made and freed again and again must find
// all its blocks kept: the limit lies far above that, and what it keeps is only what the objects
// held while they lived. Under the address sanitizer nothing is kept: every block goes back, and
// a use of a machine after its end is still caught.
#if defined(ZT_ADDRESS_CHECKED)
constexpr int kMostKeptMachines = 0;
#else
constexpr int kMostKeptMachines = 16384;
#endif

// A kept block: its first bytes link it to the next one of its size.
struct TKeptMachine {
  TKeptMachine* Next;
};

// Frees what the thread keeps when it ends, and from then on keeps nothing, so that a machine
// freed later (by another thread-local object's end) goes back at once. Blocks are kept by size,
// one shelf for each kind of machine, so that taking one never walks past blocks of another kind.
struct TKeptMachines {
  struct TShelf {
    std::size_t Size = 0;
    TKeptMachine* First = nullptr;
  };
  static constexpr int kShelves = 4;
  // Blocks mapped together when none is kept: a program that makes objects by the hundred maps
  // one run for sixteen of them rather than one block for each. A run's blocks not yet handed
  // out cost nothing but their addresses until a machine is made in them.
  static constexpr int kRunBlocks = 16;
  TShelf Shelves[kShelves];
  int Count = 0;
  bool Closed = false;
  // The rest of the last run mapped: RunLeft blocks of RunSize bytes from RunNext on.
  char* RunNext = nullptr;
  std::size_t RunSize = 0;
  int RunLeft = 0;

  ~TKeptMachines() {
    for (TShelf& shelf : Shelves) {
      while (shelf.First)
        FreeZeroedBlock(std::exchange(shelf.First, shelf.First->Next), shelf.Size);
    }
    DropRun();
    Count = 0;
    Closed = true;
  }
  // A fresh block of `size` bytes: the next one of the run, mapped anew when it is used up.
  void* Fresh(std::size_t size) {
    if (RunLeft == 0 || RunSize != size) {
      DropRun();
      if (!Closed) RunNext = static_cast<char*>(AllocateZeroedBlockRun(kRunBlocks, size));
      if (!RunNext) return AllocateZeroedBlock(size);
      RunSize = size;
      RunLeft = kRunBlocks;
    }
    --RunLeft;
    return std::exchange(RunNext, RunNext + size);
  }
  // A kept block of `size` bytes, or nullptr.
  void* Take(std::size_t size) {
    for (TShelf& shelf : Shelves) {
      if (shelf.Size != size || !shelf.First) continue;
      --Count;
      return std::exchange(shelf.First, shelf.First->Next);
    }
    return nullptr;
  }
  bool Keep(void* memory, std::size_t size) {
    if (Closed || Count >= kMostKeptMachines) return false;
    TShelf* shelf = ShelfFor(size);
    if (!shelf) return false;
    shelf->First = ::new (memory) TKeptMachine{shelf->First};
    ++Count;
    return true;
  }

 private:
  void DropRun() {
    if (RunLeft > 0) FreeZeroedBlock(RunNext, static_cast<std::size_t>(RunLeft) * RunSize);
    RunLeft = 0;
    RunNext = nullptr;
  }
  // The shelf of blocks of `size` bytes, a new one while there is room, else nullptr.
  TShelf* ShelfFor(std::size_t size) {
    for (TShelf& shelf : Shelves) {
      if (shelf.Size == size) return &shelf;
    }
    for (TShelf& shelf : Shelves) {
      if (shelf.Size == 0) {
        shelf.Size = size;
        return &shelf;
      }
    }
    return nullptr;
  }
};
thread_local TKeptMachines GKeptMachines;

}  // namespace

TvxMachineClass DefaultVirtualMachineClass = &CreatePlainMachine;

// ---- construction and state -------------------------------------------------------------------

TvxVirtualMachine::TvxVirtualMachine(IvxMachineUnit* unit)
    : FScript(unit ? unit->AsScript() : nullptr),
      FUnit(unit),
      FScripter(unit ? unit->ScripterServices() : nullptr),
      FCustomScripter(unit ? unit->Scripter() : nullptr) {
  if (GZeroedMachine == this) {
    GZeroedMachine = nullptr;
    return;
  }
  for (Variant& slot : FProcStack) new (&slot) Variant(Variant::Null());
  FFilled = kStackSize;
  new (&FPastStack) TPastStack;
  FLateBoundMet = true;
}

TvxVirtualMachine::~TvxVirtualMachine() {
  NoteMachineGone();
  // A unit freed from inside its own run (an object's method that frees the object) leaves it.
  MarkRunning(false);
  FDebugWatches.reset();
  FBreakPoints.reset();
  // Only the slots below FFilled were ever written: those above are the zeroed memory the
  // machine was made in. Reading them all would cost a look at each and bring every page of the
  // stack into memory, for a script object's machine that used a page or two of it.
  for (int i = 0; i < FFilled; ++i) FProcStack[i].~Variant();
  // They go back to zeros, so that the block may be kept for the next machine (operator delete).
  std::memset(static_cast<void*>(FProcStack), 0,
              static_cast<std::size_t>(FFilled) * sizeof(Variant));
  // So do the late-bound caches, when they were written at all.
  if (FLateBoundMet) {
    std::destroy_at(&FPastStack.LateBoundSites);
    std::destroy_at(&FPastStack.LateBoundObjects);
    std::memset(static_cast<void*>(&FPastStack.LateBoundSites), 0,
                sizeof FPastStack.LateBoundSites);
    std::memset(static_cast<void*>(&FPastStack.LateBoundObjects), 0,
                sizeof FPastStack.LateBoundObjects);
  }
}

// Blocks this large are mapped from the system, and so begin a page (AllocateZeroedBlock).
static_assert(sizeof(TvxVirtualMachine) >= kZeroedBlockMapped);
static_assert(alignof(TvxVirtualMachine) <= kPageBytes);

void* TvxVirtualMachine::operator new(std::size_t size) {
  void* memory = GKeptMachines.Take(size);
  if (!memory) {
    memory = GKeptMachines.Fresh(size);
    // The constructor writes the machine's first page (its registers and the first slots of its
    // stack) at once: taken with the block, it spares the program the stop of a fault at that
    // first store, once for every script object made.
    PopulateForWriting(memory, kPageBytes);
    // So does the object whose machine this is, on the heap: a program that makes objects in
    // numbers takes the room the heap grew by for them together as well.
    PopulateHeapGrowth();
  }
  GZeroedMachine = memory;
  return memory;
}

void TvxVirtualMachine::operator delete(void* memory, std::size_t size) noexcept {
  if (!memory || GKeptMachines.Keep(memory, size)) return;
  FreeZeroedBlock(memory, size);
}

// A machine without a user interface answers headlessly: the message goes to standard error.
void TvxVirtualMachine::ShowMessage(const QString& message) {
  std::fprintf(stderr, "%s\n", message.toLocal8Bit().constData());
  std::fflush(stderr);
}

bool TvxVirtualMachine::InputQuery(const QString&, const QString&, QString&) {
  return false;
}

void TvxVirtualMachine::WaitWhilePaused() {}

void TvxVirtualMachine::DoRunningChanged() {
  if (OnRunningChanged) OnRunningChanged(this);
  // Asked first whether the component's state moved at all: a method call of a script object
  // starts and stops a machine while another runs, which changes nothing the host is told.
  if (FScripter && FScripter->RunningChangeUnnoticed() && !(FScript && FUnit->IsDebugUnit()))
    FScripter->NotifyRunningChanged(this);
}

void TvxVirtualMachine::Clear() {
  if (FBreakPoints) FBreakPoints->Clear();
  // Watches compiled against the code that goes now would call into it: they compile again.
  WatchesCodeCleared();
  FDebugStackLevel = 0;
  FNestingDepth = 0;
  MarkRunning(false);
  FMainBegin = nullptr;
  FInitialized = false;
  ForgetScriptFieldMachine(*this);
  FInTryExcept = 0;
  FTempStackTop = 0;
  // Nearly every slot is Null already (all of them when the machine has not run since it was
  // made or last cleared, as at each compile): reading the kinds is a fraction of storing every
  // slot again. The whole stack is looked at, not only what the high-water mark counts, since
  // malformed code can leave a value above it; above FFilled a slot goes back to Empty.
  for (int i = kStackSize - 1; i >= FFilled; --i)
    if (!FProcStack[i].IsEmpty()) FProcStack[i] = Variant();
  for (int i = FFilled - 1; i >= 0; --i)
    if (!FProcStack[i].IsNull()) FProcStack[i] = Variant::Null();
  for (Variant& slot : FTempStack) slot = Variant::Null();
  FHighWater = 0;
}

void TvxVirtualMachine::MarkRunning(bool value) {
  if (value == FRunning) return;
  FRunning = value;
  if (FScripter) FScripter->CountRunningMachine(value);
}

void TvxVirtualMachine::SetRunning(bool value) {
  if (value == FRunning) return;
  if (value)
    Execute();
  else
    Halt();
}

void TvxVirtualMachine::SetPaused(bool value) {
  if (value == FPaused) return;
  SetPausedFlag(value);
  if (FScripter) FScripter->SetPaused(value);
  if (OnPauseChanged) OnPauseChanged(this);
}

void TvxVirtualMachine::SetPausedFlag(bool value) {
  FPaused = value;
  UpdateAttention();
}

void TvxVirtualMachine::SetCallExecHookEvent(bool value) {
  FCallExecHookEvent = value;
  UpdateAttention();
}

void TvxVirtualMachine::CountPatchedInstructions(int delta) {
  FPatchedInstructions += delta;
  UpdateAttention();
}

// A halted machine waits for attention too: nothing runs after the halt but the ends of the
// routines it left, one by one, and the steps, which run only while nothing waits, need not ask.
void TvxVirtualMachine::UpdateAttention() {
  FAttention.store(FPaused || FAutoPause || FCallExecHookEvent || FStepDepth >= 0 ||
                       FPatchedInstructions > 0 || FHalted ||
                       FHaltRequested.load(std::memory_order_relaxed),
                   std::memory_order_relaxed);
}

void TvxVirtualMachine::Halt() {
  FCurrentInstruction = nullptr;
  FNextInstruction = nullptr;
  FHalted = FRunning;
  SetPaused(false);
  UpdateAttention();
}

void TvxVirtualMachine::RequestHalt() {
  FHaltRequested.store(true, std::memory_order_relaxed);
  FAttention.store(true, std::memory_order_relaxed);
}

void TvxVirtualMachine::AfterInstruction() {
  if (FHaltRequested.load(std::memory_order_relaxed) &&
      FHaltRequested.exchange(false, std::memory_order_relaxed)) {
    Halt();
    UpdateAttention();
    return;
  }
  if (FStepDepth == NestingDepth()) {
    // The instruction run alone by a step has ended: so does its run loop.
    FStepResume = FNextInstruction;
    FNextInstruction = nullptr;
    FStepDepth = -1;
    UpdateAttention();
    return;
  }
  if (FAutoPause && FNextInstruction && FNextInstruction->Row() != FAutoPauseCurLine &&
      DebugStackLevel() <= FMaxPauseStackLevel) {
    FPaused = true;
    FAutoPause = false;
  }
  if (FPaused) WaitWhilePaused();
  if (FCallExecHookEvent && OnExecHook) OnExecHook(this);
  UpdateAttention();
}

bool TvxVirtualMachine::StopsBeforeExceptPart() {
  if (FAttention.load(std::memory_order_relaxed)) {
    if (FCallExecHookEvent && OnExecHook) OnExecHook(this);
    if (FHaltRequested.load(std::memory_order_relaxed) &&
        FHaltRequested.exchange(false, std::memory_order_relaxed)) {
      Halt();
      UpdateAttention();
    }
  }
  return FHalted;
}

void TvxVirtualMachine::CheckNotHalted() {
  if (FHalted)
    RaiseScripterFatal(QStringLiteral(
        "Script execution is being halted. A new execution can only start after the current "
        "execution finishes."));
}

void TvxVirtualMachine::RaiseStackOverflow() {
  throw Exception(QStringLiteral("Stack overflow"));
}

void TvxVirtualMachine::RaiseStackUnderflow() {
  throw Exception(QStringLiteral("Stack underflow"));
}

void TvxVirtualMachine::RaiseBadSlot(int index) {
  throw Exception(QStringLiteral("Invalid stack slot %1").arg(index));
}

void TvxVirtualMachine::Reserve(int n) {
  if (n < 0 || n > kStackSize - FStackTop) RaiseStackOverflow();
  FStackTop += n;
  if (FStackTop > FHighWater) RaiseHighWater(FStackTop);
}

const Variant& TvxVirtualMachine::Slot(int index) const {
  static const Variant kNull = Variant::Null();
  const Variant& slot = FProcStack[index];
  return index >= FFilled && slot.IsEmpty() ? kNull : slot;
}

Variant& TvxVirtualMachine::FilledSlot(int index) {
  if (static_cast<unsigned>(index) >= static_cast<unsigned>(kStackSize)) RaiseBadSlot(index);
  FillSlots(index + 1, -1);
  return FProcStack[index];
}

void TvxVirtualMachine::FillSlots(int end, int written) {
  const int filled = std::min(kStackSize, (end + kFillChunk - 1) / kFillChunk * kFillChunk);
  for (int i = FFilled; i < filled; ++i)
    if (i != written) FProcStack[i].SetNull();
  FFilled = std::max(FFilled, filled);
}

Variant& TvxVirtualMachine::TouchedOutputSlot() {
  TouchSlot(FOutputBase);
  return SlotAt(FOutputBase);
}

// Raises nothing, so that a routine's temporary result needs no release on a way out of the
// routine (see ReturnOutputArg). Every call of a host routine sets up its result slot inside the
// stack before the routine runs (DoCallProc raises there where the slot lies outside it), so a
// slot outside the stack is no call's result: a routine run some other way has nowhere to give a
// number to, and it is dropped there rather than raised from here.
void TvxVirtualMachine::ReturnScalarOutputArg(TVarType type, std::int64_t payload) noexcept {
  if (static_cast<unsigned>(FOutputBase) >= static_cast<unsigned>(kStackSize)) return;
  TouchSlot(FOutputBase);
  Variant& slot = FProcStack[FOutputBase];
  if (!slot.IsNull()) slot.Clear();
  slot.ReplaceScalar(type, payload);
}

void TvxVirtualMachine::MoveIntoOwningSlot(Variant& slot, Variant& value) {
  slot = std::move(value);
}

void TvxVirtualMachine::GrowHighWater() {
  if (FStackTop >= kStackSize) RaiseStackOverflow();
  RaiseHighWater(FStackTop + 1);
}

const Variant& TvxVirtualMachine::Constant(int code) const {
  return ScriptConstant(code);
}

// ---- running ----------------------------------------------------------------------------------

void TvxVirtualMachine::RecordException(const Exception& e, bool always) {
  // An error already reported by an inner frame keeps the message it was first recorded with.
  const bool reported = dynamic_cast<const EvxScripterRuntime*>(&e) != nullptr;
  if (!always && reported && !FLastExceptionMessage.isEmpty()) return;
  FLastExceptionMessage = e.Message();
  FLastExceptionHelpContext = 0;
  FLastExceptionClassName = e.ClassName();
  if (FCurrentInstruction && FScript && FLastExceptionLine == 0 && FLastExceptionCol == 0)
    FUnit->GetInstructionRowCol(FCurrentInstruction, FLastExceptionLine, FLastExceptionCol);
}

bool TvxVirtualMachine::ReportInstructionError(const Exception& e) {
  if (FInTryExcept > 0) return false;
  RecordException(e, false);
  if (dynamic_cast<const EvxScripterRuntime*>(&e) || dynamic_cast<const EAbort*>(&e)) return false;
  if (!FScript || !FScripter) return true;
  if (!FCurrentInstruction) RuntimeError(QStringLiteral("Undefined instruction"));
  const TSimplifiedCode& c = *FCurrentInstruction;
  auto hex = [](std::int64_t v) {
    return QString::number(static_cast<std::uint32_t>(v), 16).toUpper();
  };
  RuntimeError(QStringLiteral("%1 when evaluating instruction %2 ($%3,$%4,$%5,$%6,'%7').\r\n"
                              "Stack content is: [%8]")
                   .arg(e.Message(), InstructionName(c.OpCode), hex(c.vInteger), hex(c.vByte),
                        hex(c.vInteger2), hex(c.vInteger3), c.vString, DescribeStackTop()) +
               FUnit->SourcePositionText(&c));
}

void TvxVirtualMachine::RuntimeError(const QString& message) {
  if (!FScript) throw EvxScripterRuntime(nullptr, 0, 0, message);
  FUnit->RuntimeError(message);
  // The unit's report always throws; the compiler does not see that through a virtual call.
  std::abort();
}

QString TvxVirtualMachine::DescribeStackTop() const {
  // Each value's text is cut here: a message that shows a 1 MB string whole helps nobody and
  // costs a copy of it in every place the message goes.
  constexpr qsizetype kMaxValueText = 256;
  QStringList parts;
  for (int i = FStackTop - 1; i >= std::max(0, FStackTop - 4); --i) {
    if (i >= kStackSize) continue;
    try {
      QString part = DescribeVariant(FProcStack[i].Deref());
      if (part.size() > kMaxValueText) {
        part.truncate(kMaxValueText);
        part += QStringLiteral("...");
      }
      parts << part;
    } catch (const Exception&) {
      parts << QStringLiteral("(unknown)");
    }
  }
  QString text = parts.join(',');
  if (FStackTop > 4) text += QStringLiteral("...");
  return text;
}

void TvxVirtualMachine::PrepareTopLevelStack() {
  const int from = std::clamp(FGlobalCount, 0, kStackSize);
  // Nothing above the globals was used since the last time (a script class's method run after
  // the one before left it so): there is nothing to clear, whatever the host says.
  if (FHighWater == from && from <= FFilled) return;
  if (FScripter && FScripter->PreventStackInitialization()) return;
  for (int i = FHighWater - 1; i >= from; --i) FProcStack[i].SetNull();
  if (from > FFilled) FillSlots(from, -1);
  FHighWater = from;
}

void TvxVirtualMachine::RunInitialization(bool fireBeforeExecute) {
  if (FInitialized || !FScript || !FUnit->Compiled() || FPrepareInstruction) return;
  if (fireBeforeExecute && FScripter) FScripter->DoBeforeExecute(this, QString());
  CheckNotHalted();
  if (!FUnit->AddressingSolved()) SolveAbsoluteAddressing();
  FUnit->ExpandDebugInfo(false);
  FNextInstruction = nullptr;
  if (ReserveSharedInitialisation()) return;
  TSimplifiedCode* first = FUnit->FirstInstruction();
  TSimplifiedCode* mainBegin = first;
  // The initialisation ends at the first prepare it reaches: a unit with routines jumps over
  // them to its main block, whose prepare is then not the first one of the list.
  for (int steps = FUnit->Code().Count(); mainBegin && mainBegin->OpCode != inPrepare && steps > 0;
       --steps)
    mainBegin = mainBegin->OpCode == inJump ? mainBegin->Target() : mainBegin->Next;
  if (mainBegin && mainBegin->OpCode != inPrepare) mainBegin = nullptr;
  FNextInstruction = first;
  RunLoop(mainBegin, nullptr);
  FMainBegin = mainBegin;
  FInitialStackTop = FStackTop;
  FInitialized = true;
}

bool TvxVirtualMachine::ReserveSharedInitialisation() {
  const TSharedBinding* const shared = FSharedBinding.get();
  // With anything to be done between instructions (a hook, a pause) the code runs.
  if (!shared || !shared->ReservingMainBegin || FAttention.load(std::memory_order_relaxed) ||
      FUnit->FirstInstruction() != shared->Code->First())
    return false;
  Reserve(shared->ReservedSlots);
  FNextInstruction = shared->ReservingMainBegin;
  FMainBegin = shared->ReservingMainBegin;
  FInitialStackTop = FStackTop;
  FInitialized = true;
  return true;
}

Variant TvxVirtualMachine::Execute(const Variant& input) {
  return ExecuteSubroutine(QString(), input);
}

Variant TvxVirtualMachine::Execute() {
  return Execute(Variant::Null());
}

Variant TvxVirtualMachine::ExecuteSubroutine(const QString& label) {
  return ExecuteSubroutine(label, Variant::Null());
}

Variant TvxVirtualMachine::ExecuteSubroutine(const QString& label, const Variant& input) {
  const Variant& value = input.Deref();
  // No input (the main block of every new script object runs so): no list of arguments.
  if (value.IsNull()) return RunSubroutine(label, {}, {}, nullptr);
  std::vector<Variant> arguments;
  if (VarIsArray(value)) {
    const std::int32_t low = VarArrayLowBound(value, 1);
    const std::int32_t high = VarArrayHighBound(value, 1);
    for (std::int32_t i = low; i <= high; ++i) arguments.push_back(VarArrayGet(value, {i}));
  } else {
    arguments.push_back(value);
  }
  return ExecuteSubroutine(label, arguments);
}

Variant TvxVirtualMachine::ExecuteSubroutine(const QString& label,
                                             std::span<const Variant> arguments,
                                             std::span<Variant*> byRef) {
  return RunSubroutine(label, arguments, byRef, nullptr);
}

Variant TvxVirtualMachine::ExecuteSubroutineByRef(const QString& label,
                                                  std::span<Variant> arguments) {
  return RunSubroutine(label, arguments, {}, arguments.data());
}

Variant TvxVirtualMachine::RunSubroutine(const QString& label, std::span<const Variant> arguments,
                                         std::span<Variant*> byRef, Variant* byRefArguments,
                                         bool announced) {
  if (FScripter && !announced) FScripter->DoBeforeExecute(this, label);
  CheckNotHalted();
  if (!FScript) return Variant::Null();
  if (!FUnit->Compiled()) FUnit->Compile();
  if (!FUnit->AddressingSolved()) SolveAbsoluteAddressing();
  FUnit->ExpandDebugInfo(true);
  const TNamedEntry* const named = label.isEmpty() ? nullptr : FindNamedEntry(label);
  if (!label.isEmpty() && !named)
    RuntimeError(QStringLiteral("Subroutine '%1' does not exist in script").arg(label));
  const TRoutineSignature signature = named ? named->Signature : TRoutineSignature();
  // Taken now: the look-up's answer lasts only until the next one, which the unit's
  // initialization below may make.
  TSimplifiedCode* const entry = named ? named->Entry : nullptr;

  FLastExceptionMessage.clear();
  FLastExceptionLine = 0;
  FLastExceptionCol = 0;
  FLastExceptionHelpContext = 0;
  FLastExceptionClassName.clear();
  TSimplifiedCode* const savedNext = FNextInstruction;
  const bool wasRunning = FScripter ? FScripter->AnyMachineRunning() : FRunning;
  const TFloatEnvironmentScope floatEnvironment(!wasRunning);
  if (!wasRunning || !FStackFloor) FStackFloor = NativeStackFloor(kNativeStackReserve);
  TvxScript* const savedCurrent = FScripter ? FScripter->CurrentScript() : nullptr;
  const bool nested = FPrepareInstruction != nullptr;
  const int savedTop = FStackTop;
  // A host routine that calls back into the script still sees its own instance afterwards.
  TObject* const savedObject = FCurrentObject;
  TvxClass* const savedClass = FCurrentClass;
  TSimplifiedCode* const savedInstruction = FCurrentInstruction;
  MarkRunning(true);
  if (FScripter) FScripter->SetCurrentScript(FScript);

  auto leave = [&] {
    if (nested) {
      // A halt inside the nested run ends the enclosing run as well.
      if (!FHalted) FNextInstruction = savedNext;
      FStackTop = savedTop;
      FCurrentObject = savedObject;
      FCurrentClass = savedClass;
      if (!FHalted) FCurrentInstruction = savedInstruction;
    } else {
      FNextInstruction = nullptr;
      PrepareTopLevelStack();
      FCurrentOleObject.SetNull();
      FInstanceCache.HeldAsCurrent = false;
      MarkRunning(false);
      NoticeRunningChange();
    }
    if (!wasRunning) SetPaused(false);
    if (FScripter) FScripter->SetCurrentScript(savedCurrent);
  };

  Variant result = Variant::Null();
  auto collect = [&] {
    if (FScripter && !nested && !FScripter->AnyMachineRunning())
      FScripter->CollectRecordWrappers(&result);
  };
  try {
    if (nested) {
      FStackTop = FOutputBase;
    } else {
      NoticeRunningChange();
      PrepareTopLevelStack();
      if (FInitialized) {
        FStackTop = FInitialStackTop;
        FNextInstruction = FMainBegin;
      } else {
        FStackTop = 0;
        RunInitialization(false);
      }
    }
    FCurrentInstruction = label.isEmpty() ? FMainBegin : entry;
    if (FCurrentInstruction && !FUnit->Code().IsEmpty()) {
      if (FCurrentInstruction->OpCode != inPrepare)
        FUnit->RuntimeError(QStringLiteral(
            "Invalid subroutine call. Entry point should be a \"Prepare\" instruction"));
      const int given = static_cast<int>(arguments.size());
      const int argCount = MakeRoomForArguments(given, signature.ArgCount);
      const int taken = std::min(given, argCount);
      for (int i = 0; i < taken; ++i) {
        Variant* target = byRefArguments ? (signature.IsByRefArg(i) ? &byRefArguments[i] : nullptr)
                          : static_cast<std::size_t>(i) < byRef.size() ? byRef[i]
                                                                       : nullptr;
        if (target)
          Push(Variant::Reference(target));
        else
          Push(arguments[static_cast<std::size_t>(i)]);
      }
      RunWithArguments(taken, argCount, false, result);
    }
  } catch (...) {
    leave();
    collect();
    if (!wasRunning && FScripter) FScripter->RemoveStoppedScripts(this);
    throw;
  }
  leave();
  collect();
  ClearHalted();
  // Units of objects freed by their own methods go once nothing runs any more.
  if (!wasRunning && FScripter) FScripter->RemoveStoppedScripts(this);
  return result;
}

void TvxVirtualMachine::NoticeRunningChange() {
  // A method of a script object starts and stops its machine while another runs: the host is
  // told nothing then, unless it listens to this machine.
  if (OnRunningChanged || (FScripter && FScripter->RunningChangeUnnoticed())) DoRunningChanged();
}

TSimplifiedCode* TvxVirtualMachine::EntryPoint(const QString& label) {
  TSimplifiedCode* const entry = FindEntryPoint(label);
  if (!entry) RuntimeError(QStringLiteral("Subroutine '%1' does not exist in script").arg(label));
  return entry;
}

TSimplifiedCode* TvxVirtualMachine::FindEntryPoint(const QString& label) {
  const TNamedEntry* named = FindNamedEntry(label);
  return named ? named->Entry : nullptr;
}

const TvxVirtualMachine::TNamedEntry* TvxVirtualMachine::FindNamedEntry(const QString& label) {
  // The label is mostly the very text kept (an instruction's name): its buffer tells at once.
  for (const TNamedEntry& known : FNamedEntries)
    if (known.Entry && known.Label.constData() == label.constData() &&
        known.Label.size() == label.size())
      return &known;
  for (const TNamedEntry& known : FNamedEntries)
    if (known.Entry && known.Label == label) return &known;
  // The copies of a class unit that run one binding find its routines at the same places.
  const TSharedBinding* const shared =
      FSharedBinding && FEntryPoints.isSharedWith(FSharedBinding->EntryPoints)
          ? FSharedBinding.get()
          : nullptr;
  TSimplifiedCode* entry = nullptr;
  if (shared)
    for (const TSharedBinding::TNamedRoutine& known : shared->NamedRoutines)
      if (known.Entry && known.Label.constData() == label.constData() &&
          known.Label.size() == label.size())
        entry = known.Entry;
  if (!entry) {
    const auto it = FEntryPoints.constFind(NameKey(label));
    if (it == FEntryPoints.constEnd()) return nullptr;
    entry = *it;
    if (shared)
      shared->NamedRoutines[shared->NextNamedRoutine++ % shared->NamedRoutines.size()] = {label,
                                                                                          entry};
  }
  TNamedEntry& kept = FNamedEntries[FNextNamedEntry++ % FNamedEntries.size()];
  kept.Label = label;
  kept.Entry = entry;
  kept.Signature = FUnit->DeclaredSignature(label);
  return &kept;
}

TSimplifiedCode* TvxVirtualMachine::InstructionByLine(int row) {
  if (!FScript) return nullptr;
  TCodeList& code = FUnit->Code();
  for (int i = 0; i < code.Count(); ++i)
    if (code[i].Row() == row) return &code[i];
  return nullptr;
}

// ---- stepping ---------------------------------------------------------------------------------

int TvxVirtualMachine::DebugExecutionLine() const {
  return FNextInstruction ? FNextInstruction->Row() : -1;
}

// ---- binding ----------------------------------------------------------------------------------

void TvxVirtualMachine::SolveAbsoluteAddressing() {
  if (!FScript) return;
  if (!FUnit->Compiled()) FUnit->Compile();
  // Binding rewrites every successor and resolved reference, which would leave patched
  // instructions without their saved copies: breakpoints go first (line breaks come back when the
  // unit next runs).
  if (FBreakPoints) FBreakPoints->Clear();
  TCodeList& code = FUnit->Code();
  // Code shared with the other copies of a class unit is not bound again in place: the unit gets
  // code of its own, bound from the code as read, and its main block starts where it did.
  int mainBegin = -1;
  if (code.Shared() && FSharedBinding) {
    mainBegin = code.IndexOf(FMainBegin);
    code = FSharedBinding->Unbound;
  }
  code.Link();
  FEntryPoints.clear();
  FNamedEntries = {};
  ++FEntryEpoch;
  FGlobalCount = 0;
  FBindingNamesUnit = false;
  bool inRoutines = false;
  for (int i = 0; i < code.Count(); ++i) {
    TSimplifiedCode& c = code[i];
    BindInstruction(c, code.Count());
    if (c.OpCode == inPrepare) {
      inRoutines = true;
      const QString key = NameKey(c.vString);
      if (!FEntryPoints.contains(key)) FEntryPoints.insert(key, &c);
    } else if (c.OpCode == inGlobalPrepare && !inRoutines) {
      FGlobalCount += std::max(0, c.vInteger);
    }
  }
  SelectHandlers(code);
  if (mainBegin >= 0) FMainBegin = code.At(mainBegin);
  FUnit->SetAddressingSolved(true);
  FFastSolving = true;
}

namespace {

// Whether the binding of `c`, an instruction as read, asks the host's registry. A late-bound
// access of an object the stack gives binds to the machine's late-bound routines whatever the
// registry holds: most of a class unit's accesses of other objects, which each new object's
// check of the binding would otherwise bind again.
bool AsksRegistry(const TSimplifiedCode& c) {
  if (c.OpCode == inCallProc) return c.vInteger != -1 || c.vSave2 < 1 || c.vSave2 > 3;
  return c.OpCode == inCallClassProc || c.OpCode == inPushClass || c.OpCode == inCastClass;
}

// Notes the initialisation of `binding`'s code when it only reserves slots and jumps, walked as
// RunInitialization runs it to the main block's prepare.
void NoteReservingInitialisation(TSharedBinding& binding) {
  TCodeList& code = *binding.Code;
  int reserved = 0;
  TSimplifiedCode* c = code.First();
  for (int steps = code.Count(); c && c->OpCode != inPrepare && steps > 0; --steps) {
    if (c->OpCode == inGlobalPrepare && c->vInteger >= 0 &&
        c->vInteger <= TvxVirtualMachine::kStackSize - reserved) {
      reserved += c->vInteger;
      c = c->Next;
    } else if (c->OpCode == inJump) {
      c = c->Target();
    } else {
      return;
    }
  }
  if (!c || c->OpCode != inPrepare) return;
  binding.ReservingMainBegin = c;
  binding.ReservedSlots = reserved;
}

// Bindings made so far, in any thread.
std::uint64_t NewBindingStamp() {
  static constinit std::atomic<std::uint64_t> made{0};
  return made.fetch_add(1, std::memory_order_relaxed) + 1;
}

}  // namespace

std::shared_ptr<TSharedBinding> TvxVirtualMachine::ShareBinding(const TCodeList& unbound) {
  TCodeList& code = FUnit->Code();
  if (!FScript || !FUnit->AddressingSolved() || FBindingNamesUnit || code.Shared() ||
      (FBreakPoints && FBreakPoints->Count() > 0) || unbound.Count() != code.Count())
    return nullptr;
  auto binding = std::make_shared<TSharedBinding>();
  binding->Stamp = NewBindingStamp();
  // Moving the list moves no instruction: every address into it stays valid.
  binding->Code = std::make_shared<TCodeList>(std::move(code));
  code.Share(binding->Code);
  binding->Unbound = unbound;
  for (int i = 0; i < code.Count(); ++i)
    if (AsksRegistry(unbound[i])) binding->RegistryReferences.push_back(i);
  binding->EntryPoints = FEntryPoints;
  binding->GlobalCount = FGlobalCount;
  NoteReservingInitialisation(*binding);
  FSharedBinding = binding;
  return binding;
}

bool TvxVirtualMachine::BindsAsShared(const TSharedBinding& binding) {
  const TCodeList& shared = *binding.Code;
  FBindingNamesUnit = false;
  // What binding each reference now would give, against the registry as it is now: the host may
  // have changed it since (a library unit compiled again, a routine declared anew).
  for (const int index : binding.RegistryReferences) {
    const TSimplifiedCode& bound = shared[index];
    TSimplifiedCode fresh = bound;
    BindInstruction(fresh, shared.Count());
    if (FBindingNamesUnit || fresh.vPointer != bound.vPointer ||
        !(fresh.vProc == BoundRoutineOf(bound)))
      return false;
  }
  return true;
}

bool TvxVirtualMachine::AdoptSharedBinding(const std::shared_ptr<const TSharedBinding>& binding) {
  if (!FScript || !binding || !BindsAsShared(*binding)) return false;
  if (FBreakPoints) FBreakPoints->Clear();
  FEntryPoints = binding->EntryPoints;
  FNamedEntries = {};
  ++FEntryEpoch;
  FGlobalCount = binding->GlobalCount;
  FSharedBinding = binding;
  FUnit->SetAddressingSolved(true);
  FFastSolving = true;
  return true;
}

bool TvxVirtualMachine::StillRunsSharedBinding(
    const std::shared_ptr<const TSharedBinding>& binding) {
  // A breakpoint gives the unit code of its own, which the binding no longer is.
  return FScript && binding && FSharedBinding == binding && FUnit->AddressingSolved() &&
         FUnit->FirstInstruction() == binding->Code->First() && BindsAsShared(*binding);
}

bool TvxVirtualMachine::OnlyRunsItsUnit() const {
  return !FRunning && !FPrepareInstruction && !FHalted && !FPaused && !FAutoPause &&
         !FCallExecHookEvent && FPatchedInstructions == 0 && FStepDepth < 0 &&
         (!FBreakPoints || FBreakPoints->Count() == 0) && !FDebugWatches && !OnExecHook &&
         !OnPauseChanged && !OnRunningChanged;
}

void TvxVirtualMachine::StartOverForNextObject() {
  // What the object's runs left lies below the high-water mark, as a top-level run's start
  // expects (PrepareTopLevelStack), and on the side stack below its top: a value loaded from it
  // leaves its slot Empty.
  for (int i = std::min(FHighWater, FFilled) - 1; i >= 0; --i) FProcStack[i].SetNull();
  for (int i = std::min(FTempStackTop, kTempStackSize) - 1; i >= 0; --i) FTempStack[i].SetNull();
  FTempStackTop = 0;
  FHighWater = 0;
  FStackTop = FStackBase = FInputBase = FOutputBase = FInputOffset = 0;
  FCurrentInputArgBase = FCurrentArrayIndexBase = 0;
  FInitialized = false;
  FMainBegin = nullptr;
  FInitialStackTop = 0;
  FNextInstruction = FCurrentInstruction = FStopInstruction = nullptr;
  FCurrentObject = nullptr;
  FCurrentClass = nullptr;
  FCurrentOleObject.SetNull();
  // The objects found lately count as gone since the object's own end (LiveObjectRemovals); the
  // last one may be held in FCurrentOleObject, which is cleared.
  FInstanceCache = {};
  FScriptObjectRun = {};
  FInTryExcept = 0;
  FDebugStackLevel = 0;
  FNestingDepth = 0;
  FLastExceptionMessage.clear();
  FLastExceptionLine = FLastExceptionCol = FLastExceptionHelpContext = 0;
  FLastExceptionClassName.clear();
  FTempCurrentPropertyName.clear();
}

void TvxVirtualMachine::BindInstruction(TSimplifiedCode& c, int count) {
  TCodeList& code = FUnit->Code();
  c.vPointer = nullptr;
  // A text constant is pushed, stored and compared as a permanent text: the copies that a loop
  // makes of it update no share count.
  if (c.OpCode == inPushString || c.OpCode == inStoreVarString || c.OpCode == inStoreVarRefString ||
      c.OpCode == inVarTestString)
    c.vString = PermanentText(c.vString);
  switch (c.OpCode) {
    case inJumpIfFalse:
    case inJumpIfTrue:
    case inJump:
    case inVarTest:
    case inVarTestInteger:
    case inVarTestDouble:
    case inVarTestString:
    case inVarTestVar:
    case inCall:
    case inTestIfFalse:
    case inTestIfTrue:
      c.vPointer = c.vInteger < count ? code.At(c.vInteger) : nullptr;
      break;
    case inTryFinally:
    case inTryExcept:
      c.vPointer = c.vInteger < count ? code.At(c.vInteger) : nullptr;
      c.vPointer2 = c.vInteger2 < count ? code.At(c.vInteger2) : nullptr;
      break;
    case inPushClass:
    case inCastClass:
      if (c.vInteger != -1) c.vPointer = ResolveClass(c.vInteger, c.vString);
      break;
    case inCallProc:
      BindCallProc(c);
      break;
    case inCallClassProc:
      BindCallClassProc(c);
      break;
    default:
      break;
  }
}

TvxClass* TvxVirtualMachine::ResolveClass(int index, const QString& name) const {
  if (!FScripter) return nullptr;
  const TvxClasses& classes = FScripter->Classes();
  TvxClass* found = classes.FindStored(index, name, FFastSolving);
  if (!found)
    FUnit->RuntimeError(
        QStringLiteral("Error in loaded compiled code: Class \"%1\" not registered").arg(name));
  return found;
}

namespace {

struct TMemberRef {
  int ClassIndex;
  int MemberIndex;
  int Kind;
};

// A late-bound access is bound to no machine in particular: the machine that runs the
// instruction finds the member, whichever unit's code it is (a binding shared between the copies
// of a class unit).
void ReadLateBound(TvxVirtualMachine* machine) {
  machine->ReadMemberLateBound(machine);
}

void WriteLateBound(TvxVirtualMachine* machine) {
  machine->WriteMemberLateBound(machine);
}

void CallLateBound(TvxVirtualMachine* machine) {
  machine->CallMethodLateBound(machine);
}

TMemberRef DecodeMemberRef(std::uint64_t packed) {
  return {static_cast<int>(packed >> 17), static_cast<int>((packed >> 2) & 0x7FFF),
          static_cast<int>(packed & 3)};
}

}  // namespace

void TvxVirtualMachine::BindCallProc(TSimplifiedCode& c) {
  if (c.vInteger >= 0) {
    const TvxObjects& instances = FScripter->DefaultInstances();
    if (c.vInteger >= instances.Count())
      RaiseInternalError(QStringLiteral("Invalid default instance %1").arg(c.vInteger));
    c.vPointer = instances[c.vInteger]->Instance;
  } else if (c.vInteger <= -2) {
    const TvxObjects& instances = FUnit->DefaultInstances();
    // In 64 bits: loaded code may hold the lowest 32-bit number, whose negation does not fit.
    const std::int64_t index = -std::int64_t{c.vInteger} - 2;
    if (index >= instances.Count())
      RaiseInternalError(QStringLiteral("Invalid default instance %1").arg(c.vInteger));
    c.vPointer = instances[static_cast<int>(index)]->Instance;
    FBindingNamesUnit = true;
  }
  if (c.vSave2 >= 1 && c.vSave2 <= 3) {
    if (c.vSave2 == 1)
      c.vProc = TMachineProc::Function<&ReadLateBound>();
    else if (c.vSave2 == 2)
      c.vProc = TMachineProc::Function<&WriteLateBound>();
    else
      c.vProc = TMachineProc::Function<&CallLateBound>();
    return;
  }
  const TMemberRef ref = DecodeMemberRef(c.vSave2);
  TvxClass* entry = nullptr;
  bool fast = FFastSolving;
  if (NamesUnitScope(c.vString2) && FUnit->DefaultInstances().Count() > 0) {
    entry = FUnit->DefaultInstances()[0]->vxClass();
    fast = true;
    FBindingNamesUnit = true;
  } else {
    const TvxClasses& classes = FScripter->Classes();
    entry = classes.FindStored(ref.ClassIndex, c.vString2, fast);
    if (!entry)
      FUnit->RuntimeError(
          QStringLiteral("Error in loaded compiled code: Class \"%1\" not registered")
              .arg(c.vString2));
  }
  if (ref.Kind == 3) {
    TvxMethod* method = entry->Methods.FindStored(ref.MemberIndex, c.vString, fast);
    if (!method)
      FUnit->RuntimeError(
          QStringLiteral("Error in loaded compiled code: Method \"%1.%2\" not registered")
              .arg(c.vString2, c.vString));
    c.vProc = method->Proc;
  } else {
    TvxProperty* property = entry->Properties.FindStored(ref.MemberIndex, c.vString, fast);
    if (!property)
      FUnit->RuntimeError(
          QStringLiteral("Error in loaded compiled code: Property \"%1.%2\" not registered")
              .arg(c.vString2, c.vString));
    c.vProc = ref.Kind == 2 ? property->Setter : property->Getter;
  }
}

void TvxVirtualMachine::BindCallClassProc(TSimplifiedCode& c) {
  TvxClass* entry = c.vInteger == -1 ? nullptr : ResolveClass(c.vInteger, c.vString2);
  c.vPointer = entry;
  if (!entry) return;
  const TMemberRef ref = DecodeMemberRef(c.vSave2);
  if (ref.Kind == 3) {
    TvxMethod* method = entry->Methods.FindStored(ref.MemberIndex, c.vString, FFastSolving);
    if (!method)
      FUnit->RuntimeError(
          QStringLiteral("Error in loaded compiled code: Method \"%1.%2\" not registered")
              .arg(c.vString2, c.vString));
    c.vProc = method->Proc;
  } else {
    TvxProperty* property = entry->Properties.FindStored(ref.MemberIndex, c.vString, FFastSolving);
    if (!property)
      FUnit->RuntimeError(
          QStringLiteral("Error in loaded compiled code: Property \"%1.%2\" not registered")
              .arg(c.vString2, c.vString));
    c.vProc = ref.Kind == 2 ? property->Setter : property->Getter;
  }
}

// ---- argument protocol ------------------------------------------------------------------------

namespace {

// A property's routine counts the arguments it reads: a getter its indexes; a setter the value
// and, when it has indexes, the slot after the value and the indexes that follow it (class
// properties have no such slot). The instruction's own count of arguments is 0 for a getter and
// a mark (255) for a setter.
[[gnu::always_inline]] inline int ArgCountAt(const TSimplifiedCode* c) {
  if ((c->OpCode == inCallProc || c->OpCode == inCallClassProc) && c->vSmallInt != 1) {
    const int indexes = c->vInteger1;
    if (c->vByte == 255) return indexes > 0 ? indexes + 2 : 1;
    return c->vByte + indexes;
  }
  return c->vByte;
}

}  // namespace

int TvxVirtualMachine::InputArgCount() const {
  const TSimplifiedCode* c = FCurrentInstruction;
  if (!c) return 0;
  if (c == FDefaultPropertyCall.Instruction) return FDefaultPropertyCall.ArgCount;
  return ArgCountAt(c);
}

int TvxVirtualMachine::ArgCountOf(const TSimplifiedCode* c) {
  return ArgCountAt(c);
}

Variant TvxVirtualMachine::GetInputArg(int index) const {
  return InputArg(index);
}

QString TvxVirtualMachine::GetInputArgAsString(int index) const {
  const Variant& value = InputArg(index);
  RejectObjectReference(value, "UnicodeString");
  return VariantToString(value);
}

const QString& TvxVirtualMachine::GetInputArgText(int index, QString& scratch) const {
  const Variant& value = InputArg(index);
  if (value.IsWideString()) return value.AsWideStringUnchecked();
  RejectObjectReference(value, "UnicodeString");
  scratch = VariantToString(value);
  return scratch;
}

bool TvxVirtualMachine::TakeInputArgText(int index, QString& text) {
  if (index < 0 || index >= InputArgCount()) return false;
  Variant& slot = SlotAt(FCurrentInputArgBase + index);
  if (!slot.IsWideString()) return false;
  text = slot.TakeWideStringUnchecked();
  return true;
}

QString TvxVirtualMachine::GetInputArgAsWideString(int index) const {
  const Variant& value = InputArg(index);
  RejectObjectReference(value, "WideString");
  return VariantToString(value);
}

std::int32_t TvxVirtualMachine::ConvertedInteger(const Variant& value) {
  return VariantToIntegerLenient(value);
}

bool TvxVirtualMachine::GetInputArgAsBoolean(int index) const {
  const Variant& value = InputArg(index);
  RejectObjectReference(value, "Boolean");
  return VariantToIntegerLenient(value) != 0;
}

std::int64_t TvxVirtualMachine::ConvertedInt64(const Variant& value) {
  RejectObjectReference(value, "Int64");
  if (value.IsNull()) return 0;
  if (value.HasSignedIntPayload()) return value.AsInt64Unchecked();
  return static_cast<std::int64_t>(VariantToUInt64(value));
}

std::uint64_t TvxVirtualMachine::GetInputArgAsUInt64(int index) const {
  return VariantToUInt64(InputArg(index));
}

double TvxVirtualMachine::ConvertedFloat(const Variant& value) {
  return VariantToFloat(value);
}

double TvxVirtualMachine::GetInputArgAsDateTime(int index) const {
  const Variant& value = InputArg(index);
  RejectObjectReference(value, "Date");
  return value.AsDate();
}

char16_t TvxVirtualMachine::GetInputArgAsChar(int index) const {
  return VariantToChar(InputArg(index));
}

char16_t TvxVirtualMachine::GetInputArgAsWideChar(int index) const {
  return VariantToWideChar(InputArg(index));
}

TObject* TvxVirtualMachine::GetInputArgAsObject(int index) const {
  return VariantToObject(InputArg(index));
}

TClass TvxVirtualMachine::GetInputArgAsClass(int index) const {
  const Variant& value = InputArg(index);
  if (!value.HasSignedIntPayload() || value.AsInt64Unchecked() == 0) return nullptr;
  auto* entry = static_cast<TvxClass*>(FindLiveObject(
      static_cast<std::uintptr_t>(value.AsInt64Unchecked()), TvxClass::StaticClass()));
  return entry ? entry->ClassRef : nullptr;
}

Variant TvxVirtualMachine::GetArrayIndex(int dim) const {
  const int slot = FCurrentArrayIndexBase + dim;
  if (static_cast<unsigned>(slot) >= static_cast<unsigned>(kStackSize)) RaiseBadSlot(slot);
  return FProcStack[slot].Deref();
}

std::int32_t TvxVirtualMachine::GetArrayIndexAsInteger(int dim) const {
  const Variant index = GetArrayIndex(dim);
  RejectObjectReference(index, "Integer");
  return index.AsInteger();
}

QString TvxVirtualMachine::GetArrayIndexAsString(int dim) const {
  const Variant index = GetArrayIndex(dim);
  RejectObjectReference(index, "UnicodeString");
  return VariantToString(index);
}

void TvxVirtualMachine::SetInputArg(int index, const Variant& value) {
  Variant& slot = SlotAt(FCurrentInputArgBase + index);
  if (!slot.IsRef())
    RuntimeError(QStringLiteral("Method expects argument %1 as variable reference").arg(index));
  slot.Deref() = value;
}

void TvxVirtualMachine::SetInputArgIfByRef(int index, const Variant& value) {
  Variant& slot = SlotAt(FCurrentInputArgBase + index);
  if (slot.IsRef()) slot.Deref() = value;
}

void TvxVirtualMachine::ReturnOutputArgValue(const TValue& value) {
  ReturnOutputArg(ScriptResultOf(value, FScripter));
}

void TvxVirtualMachine::SetInputArgValue(int index, const TValue& value) {
  SetInputArg(index, ScriptArgumentOf(value));
}

std::span<const Variant> TvxVirtualMachine::GlobalSlots() const {
  const bool kept = FScripter && FScripter->PreventStackInitialization();
  const int count = std::clamp(kept ? FHighWater : FGlobalCount, 0, kStackSize);
  return {FProcStack, static_cast<std::size_t>(count)};
}

TvxClass* TvxVirtualMachine::GetCurrentClass() const {
  if (FCurrentClass) return FCurrentClass;
  if (FCurrentObject && FScripter) return FScripter->ClassByName(FCurrentObject->ClassName());
  return nullptr;
}

namespace {
// The name of no member, made before anything runs: an empty text needs no allocation.
const QString kNoMemberName;
}  // namespace

const QString& TvxVirtualMachine::CurrentMethodName() const {
  const TSimplifiedCode* c = FCurrentInstruction;
  if (c && (c->OpCode == inCallProc || c->OpCode == inCallClassProc) && c->vSmallInt == 1)
    return c->vString;
  return kNoMemberName;
}

const QString& TvxVirtualMachine::CurrentPropertyName() const {
  if (!FTempCurrentPropertyName.isEmpty()) return FTempCurrentPropertyName;
  const TSimplifiedCode* c = FCurrentInstruction;
  if (c && (c->OpCode == inCallProc || c->OpCode == inCallClassProc) && c->vSmallInt != 1)
    return c->vString;
  return kNoMemberName;
}

}  // namespace zt
