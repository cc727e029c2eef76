/*
 * Keeps the list of script units, picks the unit and machine that a host call runs on, and turns
 * errors into host events and exceptions. A call from the host goes through CheckCurrentScript, or
 * through GetInfoFromRoutineName when it carries a routine label, and then on to that unit's
 * machine. Units join through AddScript and leave through DetachScript, which keeps the list, the
 * current unit and the stop queue in step. A unit that may still be running is queued with
 * RemoveScriptWhenStopped and freed by a later RemoveStoppedScripts. Construction and destruction
 * both follow a fixed order, because the owned parts hold pointers to one another.
 */
#include "engine/scripter/Scripter.h"

#include "engine/compiler/Script.h"
#include "engine/compiler/SymbolInfo.h"
#include "engine/debugger/DebugWatches.h"
#include "engine/events/EventAdapter.h"
#include "engine/events/EventBroker.h"
#include "engine/libraries/LibraryResolver.h"
#include "engine/machine/VirtualMachine.h"
#include "engine/objects/ScriptBaseObject.h"
#include "engine/objects/ScriptFormFactory.h"
#include "engine/values/EngineErrors.h"
#include "engine/values/InternalObject.h"
#include "engine/values/ScriptValues.h"
#include "platform/rtl/TMemoryStream.h"
#include "platform/rtl/VariantArray.h"

#include <unordered_set>

#include <algorithm>

namespace zt {

ZT_DEFINE_CLASS(TvxCustomScripter, TComponent)

TvxCustomScripter::TvxCustomScripter(TComponent* AOwner) : TvxScripterServices(AOwner, this) {
  FMachineClass = DefaultVirtualMachineClass;
  FScriptFormClass = DefaultScriptFormClass;
  FScriptBaseObjectClass = TScriptBaseObject::StaticClass();
  InitializeScripter();
  // Each kind sets the bit numbered by its enum value, so a kind of value 3 adds 8 to the mask.
  // The shift is on a 32-bit unsigned, so a kind added here must have a value below 32.
  for (TvxTypeKind kind :
       {TvxTypeKind::tkInteger, TvxTypeKind::tkChar, TvxTypeKind::tkEnumeration,
        TvxTypeKind::tkFloat, TvxTypeKind::tkString, TvxTypeKind::tkSet, TvxTypeKind::tkClass,
        TvxTypeKind::tkWChar, TvxTypeKind::tkLString, TvxTypeKind::tkWString,
        TvxTypeKind::tkVariant, TvxTypeKind::tkArray, TvxTypeKind::tkInt64, TvxTypeKind::tkUString})
    FTypeInfoFilter |= 1u << static_cast<unsigned>(kind);
  // The registry comes first: the default instances below are given a pointer to it, and
  // DefineClass needs it for the component's methods.
  FClasses = std::make_unique<TvxClasses>(this);
  FCurrentScript = AddScript();
  FDefaultInstances = std::make_unique<TvxObjects>(FClasses.get());
  // The broker is made and given its adapters before event support is switched on.
  FEventBroker = std::make_unique<TvxScripterEventBroker>(this);
  FEventBroker->SetEventAdapters(&EventAdapters());
  SetEventSupport(true);
  DefineClass(TComponent::StaticClass())
      ->DefineMethod(QStringLiteral("Create"), 1, TvxTypeKind::tkClass, TComponent::StaticClass(),
                     TMachineProc::Of<&TvxCustomScripter::CreateComponent>(this), true, 0,
                     QStringLiteral("AOwner:TComponent"));
  FWatches = std::make_unique<TvxScripterWatches>(this);
  RegisterScriptObjectConstructors();
  FInternalObject = std::make_unique<TvxInternalObject>();
  // The instance list gets a plain pointer while FInternalObject keeps ownership, so the list has
  // to be released before the object, as the destructor does.
  FInternalInstance = FDefaultInstances->Add(FInternalObject.get());
  TvxHostLibraries::Of(*this).LoadDefaultLibraries();
  AddConstant(QStringLiteral("True"), Variant(true));
  AddConstant(QStringLiteral("False"), Variant(false));
}

TvxCustomScripter::~TvxCustomScripter() {
  FWatches.reset();
  TvxHostLibraries::Of(*this).ReleaseScriptLibraries();
  // These are plain pointers to units that the loop below frees. Emptying the queue first means a
  // RemoveStoppedScripts call made during that loop finds none of them.
  FStoppingScripts.clear();
  // One by one from the last: a unit's watches remove their debug scripts while it goes, and a
  // unit may free an object or form that removes another unit.
  while (!FScripts.empty()) {
    // The local keeps the unit alive until the end of the pass. By then it is out of the list and
    // no longer current, so code run by its destructor cannot reach it through either.
    std::unique_ptr<TvxScript> last = std::move(FScripts.back());
    FScripts.pop_back();
    if (FCurrentScript == last.get()) FCurrentScript = nullptr;
  }
  // The parts that units may use go only after the last unit. The registry goes last, since the
  // default instances were built on it.
  FEventBroker.reset();
  FRecordWrappers.Clear();
  FDefaultInstances.reset();
  FInternalObject.reset();
  FClasses.reset();
}

TvxScript* TvxCustomScripter::AddScript() {
  TvxScriptClass scriptClass = DefaultScriptClass();
  if (!scriptClass) scriptClass = FScriptClass;
  if (scriptClass) return AddScript(scriptClass(this));
  return AddScript(std::make_unique<TvxScript>(this));
}

TvxScript* TvxCustomScripter::AddScript(std::unique_ptr<TvxScript> script) {
  // The slot is an index into the list with its gaps counted: in a list of A, gap, B the new unit
  // gets 3. SlotOf uses it to find the unit without a search.
  if (script) script->FListSlot = FScripts.size();
  FScripts.push_back(std::move(script));
  return FScripts.back().get();
}

// The stored slot is only a hint and counts when the list really holds this unit there. The unit
// is read to get it, so the pointer must be to a live unit.
std::size_t TvxCustomScripter::SlotOf(const TvxScript* script) const {
  const std::size_t slot = script ? script->FListSlot : 0;
  if (slot < FScripts.size() && FScripts[slot].get() == script) return slot;
  // A unit of another component, or none: its place, if any, says nothing here.
  if (!script) return FScripts.size();
  // Reached when the hint does not match; the search then decides whether the unit is in this list
  // at all.
  for (std::size_t i = 0; i < FScripts.size(); ++i)
    if (FScripts[i].get() == script) return i;
  return FScripts.size();
}

// Moves the units down in order and renews their stored slots. For A, gap, B, gap, C the unit B
// goes from slot 2 to 1 and C from 4 to 2, and the list shrinks to 3. Slots held across this call
// are stale, while pointers to units stay good. It can be const because the list and the gap count
// are mutable.
void TvxCustomScripter::CloseGapsNow() const {
  std::size_t kept = 0;
  for (std::size_t i = 0; i < FScripts.size(); ++i) {
    if (!FScripts[i]) continue;
    FScripts[i]->FListSlot = kept;
    if (i != kept) FScripts[kept] = std::move(FScripts[i]);
    ++kept;
  }
  FScripts.resize(kept);
  FScriptGaps = 0;
}

void TvxCustomScripter::RemoveScript(TvxScript* script) {
  // The unit leaves the list before it is freed: its end drops its library registrations, which
  // walks the other units, and its machine's watches remove units of their own.
  DetachScript(script).reset();
}

// Ownership passes to the caller. If the unit was current, nothing takes its place here, so calls
// that need a current unit raise until another is set.
std::unique_ptr<TvxScript> TvxCustomScripter::DetachScript(TvxScript* script) {
  const std::size_t slot = SlotOf(script);
  if (slot == FScripts.size()) return nullptr;
  // A queued pointer must not outlive the unit's place in the list, or RemoveStoppedScripts would
  // later use a unit that may have been freed.
  std::erase(FStoppingScripts, script);
  if (FCurrentScript == script) FCurrentScript = nullptr;
  std::unique_ptr<TvxScript> removed = std::move(FScripts[slot]);
  ++FScriptGaps;
  // Gaps at the end are dropped at once, so removing units from last to first never needs a
  // compaction.
  while (!FScripts.empty() && !FScripts.back()) {
    FScripts.pop_back();
    --FScriptGaps;
  }
  // Compacts once gaps are more than half of the list. With A to E, removing A gives 2 > 5 and
  // removing B gives 4 > 5, both false; removing C gives 6 > 5, and D and E move to slots 0 and 1.
  if (FScriptGaps * 2 > FScripts.size()) CloseGapsNow();
  return removed;
}

// Only queues the unit, once however often it is asked for. Until RemoveStoppedScripts frees it,
// the unit stays listed and usable.
void TvxCustomScripter::RemoveScriptWhenStopped(TvxScript* script) {
  if (std::find(FStoppingScripts.begin(), FStoppingScripts.end(), script) == FStoppingScripts.end())
    FStoppingScripts.push_back(script);
}

void TvxCustomScripter::RemoveStoppedScripts(const TvxVirtualMachine* finishing) {
  // One at a time, looked for again after each: a unit that goes may free objects whose units
  // join or leave the list.
  for (;;) {
    const auto it =
        std::find_if(FStoppingScripts.begin(), FStoppingScripts.end(), [&](TvxScript* script) {
          // A unit with no machine can go at once. The unit of the finishing machine is passed
          // over even if that machine no longer reports running, and waits in the queue for a
          // later call.
          const TvxVirtualMachine* machine = script->VirtualMachine();
          return !machine || (machine != finishing && !machine->Running());
        });
    if (it == FStoppingScripts.end()) return;
    TvxScript* script = *it;
    // The entry is erased while the iterator is still valid, since RemoveScript may change the
    // queue. Each pass takes out at least one entry.
    FStoppingScripts.erase(it);
    RemoveScript(script);
  }
}

bool TvxCustomScripter::PCodeHasData() const {
  // Checked before the flag, so a missing current unit raises even when SaveCompiledCode is off.
  if (!FCurrentScript) RaiseInternalError(QStringLiteral("Default script is not available"));
  return FSaveCompiledCode && FCurrentScript->Compiled();
}

TvxScript* TvxCustomScripter::ScriptByAddress(std::uintptr_t address) const {
  // The number comes from a routine name that scripts and events carry; it is only trusted when
  // it names a unit that is alive and belongs to this component.
  auto* script = static_cast<TvxScript*>(FindLiveObject(address, TvxScript::StaticClass()));
  if (!script) return nullptr;
  // SlotOf reads a field of the unit, so this test must come after the live-object lookup, never
  // before it.
  return SlotOf(script) < FScripts.size() ? script : nullptr;
}

namespace {

// Collects into `reachable` the pool's wrappers that a value refers to, going into arrays and
// arrays inside them. Nesting stops at depth 64: an array at that depth is not opened, so wrappers
// held only there are not marked.
void MarkWrappers(const Variant& value, const TvxRecordWrapperPool& pool,
                  std::unordered_set<const TObject*>& reachable, int depth) {
  const Variant& v = value.Deref();
  // Object references are looked for as integers. A plain number that equals a wrapper's address
  // marks it too, which keeps a wrapper longer but never loses one.
  if (v.HasSignedIntPayload() && v.AsInt64Unchecked() != 0) {
    const auto* candidate =
        reinterpret_cast<const TObject*>(static_cast<std::uintptr_t>(v.AsInt64Unchecked()));
    if (pool.Contains(candidate)) reachable.insert(candidate);
  } else if (v.IsArray() && depth < 64) {
    const int dims = VarArrayDimCount(v);
    std::vector<std::int32_t> index(static_cast<std::size_t>(dims));
    // The index starts at the lower bound of each dimension. The bound functions count dimensions
    // from 1, hence d + 1.
    for (int d = 0; d < dims; ++d) index[d] = VarArrayLowBound(v, d + 1);
    // Visits every element, the last dimension fastest.
    for (;;) {
      bool empty = false;
      // A dimension whose high bound is below its low one, such as 0 to -1, means there is no
      // element to read.
      for (int d = 0; d < dims; ++d) empty = empty || VarArrayHighBound(v, d + 1) < index[d];
      if (empty) return;
      MarkWrappers(VarArrayGet(v, index), pool, reachable, depth + 1);
      int d = dims - 1;
      // Steps like an odometer. With bounds 0..1 and 0..2, (0,2) wraps the last index to 0 and
      // moves the first on, giving (1,0); after (1,2) both wrap, d reaches -1 and the walk ends.
      while (d >= 0 && ++index[d] > VarArrayHighBound(v, d + 1)) {
        index[d] = VarArrayLowBound(v, d + 1);
        --d;
      }
      if (d < 0) return;
    }
  }
}

}  // namespace

// Marks from the roots, then keeps what was marked. The roots are the global slots of the units'
// machines and `extraRoot`, so a caller holding a wrapper elsewhere must pass it as `extraRoot`
// for it to count as reachable.
void TvxCustomScripter::CollectRecordWrappers(const Variant* extraRoot) {
  if (FRecordWrappers.Count() == 0) return;
  std::unordered_set<const TObject*> reachable;
  if (extraRoot) MarkWrappers(*extraRoot, FRecordWrappers, reachable, 0);
  for (const auto& script : FScripts)
    if (TvxVirtualMachine* machine = script ? script->MachineIfMade() : nullptr)
      for (const Variant& slot : machine->GlobalSlots())
        MarkWrappers(slot, FRecordWrappers, reachable, 0);
  FRecordWrappers.KeepOnly(reachable);
}

// ---- running ----------------------------------------------------------------------------------

TvxVirtualMachine* TvxCustomScripter::CheckCurrentScript() {
  // Both failures raise, which is why the forwarding methods use the returned machine without a
  // null test.
  if (!FCurrentScript) RaiseInternalError(QStringLiteral("Default script is not available"));
  if (!FCurrentScript->VirtualMachine())
    RaiseInternalError(QStringLiteral(
        "Virtual Machine class not specified. Please add unit \"ScripterInit\" to the uses "
        "clause of your application"));
  return FCurrentScript->VirtualMachine();
}

Variant TvxCustomScripter::Execute(const Variant& input) {
  return CheckCurrentScript()->Execute(input);
}

Variant TvxCustomScripter::Execute() {
  return Execute(Variant::Null());
}

namespace {

// "[N]name": the unit identity N and the routine name. False for a plain name.
bool SplitQualifiedName(const QString& label, std::uintptr_t& unit, QString& routine) {
  if (!label.startsWith('[')) return false;
  const int close = label.indexOf(']');
  // For "[123]Run" the bracket closes at 4, so three characters are taken and the routine is
  // "Run". With no closing bracket the rest of the label is the number and the routine is empty;
  // text that is not a number throws.
  const QString number = label.mid(1, close < 0 ? -1 : close - 1);
  bool ok = false;
  const qulonglong value = number.toULongLong(&ok);
  if (!ok) throw EConvertError(QStringLiteral("'%1' is not a valid integer value").arg(number));
  unit = static_cast<std::uintptr_t>(value);
  routine = close < 0 ? QString() : label.mid(close + 1);
  return true;
}

}  // namespace

QString TvxCustomScripter::BuildEventHandlerName(const TComponent* instance,
                                                 const QString& propName) {
  // The test ignores case and looks at two letters only, so "ONCHANGE" gives "CHANGE" and "Online"
  // gives "line".
  const bool on = propName.size() >= 2 &&
                  propName.left(2).compare(QLatin1String("on"), Qt::CaseInsensitive) == 0;
  return (instance ? instance->Name() : QString()) + (on ? propName.mid(2) : propName);
}

int TvxCustomScripter::DeclareEventHandler(const QString& procName) {
  return FCurrentScript ? FCurrentScript->DeclareRoutineInSource(procName) : 0;
}

// The two forms fail differently: a plain name raises when there is no current unit, while a
// bracketed one returns null for its callers to test.
TvxVirtualMachine* TvxCustomScripter::GetInfoFromRoutineName(const QString& label,
                                                             QString& routine) {
  std::uintptr_t unit = 0;
  if (!SplitQualifiedName(label, unit, routine)) {
    routine = label;
    return CheckCurrentScript();
  }
  TvxScript* script = unit ? ScriptByAddress(unit) : nullptr;
  return script ? script->VirtualMachine() : nullptr;
}

Variant TvxCustomScripter::ExecuteSubroutine(const QString& label, const Variant& input) {
  QString routine;
  TvxVirtualMachine* machine = GetInfoFromRoutineName(label, routine);
  return machine ? machine->ExecuteSubroutine(routine, input) : Variant();
}

Variant TvxCustomScripter::ExecuteSubroutine(const QString& label) {
  return ExecuteSubroutine(label, Variant::Null());
}

Variant TvxCustomScripter::ExecuteSubroutine(const QString& label,
                                             std::span<const Variant> arguments,
                                             std::span<Variant*> byRef) {
  QString routine;
  TvxVirtualMachine* machine = GetInfoFromRoutineName(label, routine);
  return machine ? machine->ExecuteSubroutine(routine, arguments, byRef) : Variant();
}

void TvxCustomScripter::Halt() {
  // Raises before anything is halted if there is no current unit. The other units are halted only
  // where a machine already exists.
  TvxVirtualMachine* current = CheckCurrentScript();
  current->Halt();
  for (const auto& script : FScripts)
    if (TvxVirtualMachine* machine = script ? script->MachineIfMade() : nullptr;
        machine && machine != current)
      machine->Halt();
}

bool TvxCustomScripter::Paused() const {
  return FCurrentScript && FCurrentScript->MachineIfMade() &&
         FCurrentScript->MachineIfMade()->Paused();
}

void TvxCustomScripter::SetPaused(bool value) {
  for (const auto& script : FScripts)
    if (TvxVirtualMachine* machine = script ? script->VirtualMachine() : nullptr)
      machine->SetPausedFlag(value);
  // The flag is set on each unit's machine first, so a handler called here sees the new state;
  // with nothing running the hook is not called.
  if (AnyMachineRunning()) DoSingleDebugHook(nullptr);
}

bool TvxCustomScripter::Halted() const {
  return FCurrentScript && FCurrentScript->MachineIfMade() &&
         FCurrentScript->MachineIfMade()->Halted();
}

// ---- argument protocol ------------------------------------------------------------------------

int TvxCustomScripter::InputArgCount() {
  // This and the forwards below go to the current unit's machine, whichever unit made the call. A
  // native method that is handed its machine, as CreateComponent is, reads its arguments from that
  // one.
  return CheckCurrentScript()->InputArgCount();
}
Variant TvxCustomScripter::GetInputArg(int index) {
  return CheckCurrentScript()->GetInputArg(index);
}
QString TvxCustomScripter::GetInputArgAsString(int index) {
  return CheckCurrentScript()->GetInputArgAsString(index);
}
std::int32_t TvxCustomScripter::GetInputArgAsInteger(int index) {
  return CheckCurrentScript()->GetInputArgAsInteger(index);
}
std::int64_t TvxCustomScripter::GetInputArgAsInt64(int index) {
  return CheckCurrentScript()->GetInputArgAsInt64(index);
}
std::uint64_t TvxCustomScripter::GetInputArgAsUInt64(int index) {
  return CheckCurrentScript()->GetInputArgAsUInt64(index);
}
double TvxCustomScripter::GetInputArgAsFloat(int index) {
  return CheckCurrentScript()->GetInputArgAsFloat(index);
}
bool TvxCustomScripter::GetInputArgAsBoolean(int index) {
  return CheckCurrentScript()->GetInputArgAsBoolean(index);
}
double TvxCustomScripter::GetInputArgAsDateTime(int index) {
  return CheckCurrentScript()->GetInputArgAsDateTime(index);
}
QString TvxCustomScripter::GetInputArgAsWideString(int index) {
  return CheckCurrentScript()->GetInputArgAsWideString(index);
}
TClass TvxCustomScripter::GetInputArgAsClass(int index) {
  return CheckCurrentScript()->GetInputArgAsClass(index);
}
Variant TvxCustomScripter::GetArrayIndex(int dim) {
  return CheckCurrentScript()->GetArrayIndex(dim);
}
void TvxCustomScripter::SetInputArg(int index, const Variant& value) {
  CheckCurrentScript()->SetInputArg(index, value);
}
void TvxCustomScripter::SetInputArgIfByRef(int index, const Variant& value) {
  CheckCurrentScript()->SetInputArgIfByRef(index, value);
}
void TvxCustomScripter::ReturnOutputArg(const Variant& value) {
  CheckCurrentScript()->ReturnOutputArg(value);
}

QString TvxCustomScripter::LastExceptionMessage() {
  return CheckCurrentScript()->LastExceptionMessage();
}
QString TvxCustomScripter::LastExceptionClassName() {
  return CheckCurrentScript()->LastExceptionClassName();
}
int TvxCustomScripter::LastExceptionLine() {
  return CheckCurrentScript()->LastExceptionLine();
}
int TvxCustomScripter::LastExceptionCol() {
  return CheckCurrentScript()->LastExceptionCol();
}

int TvxCustomScripter::LastExceptionHelpContext() {
  return CheckCurrentScript()->LastExceptionHelpContext();
}

void TvxCustomScripter::AddFunction(const QString& name, const void* address) {
  (void)name;
  (void)address;
  RaiseDefinitionError(QStringLiteral("Use SetProc instead"));
}

// ---- reports ----------------------------------------------------------------------------------

void TvxCustomScripter::DoCompileError(QString& message, int row, int col, bool& showException,
                                       TvxScript*) {
  if (OnCompileError) OnCompileError(this, message, row, col, showException);
}

void TvxCustomScripter::CompileError(const QString& message, int row, int col, TvxScript* script) {
  QString text = message;
  if (script && !script->UnitName.isEmpty())
    text = QStringLiteral("Unit ") + script->UnitName + QStringLiteral(": ") + text;
  bool showException = true;
  // Debug units skip the handler, so showException stays true and the error is thrown to the
  // caller. For other units the handler may rewrite the text or clear the flag, which turns the
  // error into EAbort.
  if (!(script && script->FIsDebugScript)) DoCompileError(text, row, col, showException, script);
  if (!showException) throw EAbort(QStringLiteral("Operation aborted"));
  // The position is filled into the literal before it is joined on, so a "%1" inside the message
  // is left alone. Message "x" in unit Main at 3,5 reads "Unit Main: x.", then "Source position:
  // 3,5" on the next line.
  throw EvxCompileError(text + QStringLiteral(".\r\nSource position: %1,%2").arg(row).arg(col));
}

void TvxCustomScripter::RuntimeError(const QString& message, TvxScript* script) {
  int row = 0, col = 0;
  // The position is that of the instruction the machine is on; without a unit or machine it stays
  // 0,0.
  if (script && script->VirtualMachine())
    script->GetInstructionRowCol(script->VirtualMachine()->CurrentInstruction(), row, col);
  QString text = message;
  // A unit loaded from compiled code may know its name only from its symbol information.
  QString unitName = script ? script->UnitName : QString();
  if (unitName.isEmpty() && script && script->ScriptInfo())
    unitName = script->ScriptInfo()->UnitName;
  if (!unitName.isEmpty())
    text = QStringLiteral("File library ") + unitName + QStringLiteral(": ") + text;
  bool showException = true;
  if (!(script && script->FIsDebugScript) && OnRuntimeError)
    OnRuntimeError(this, text, row, col, showException);
  if (!showException) throw EAbort(QStringLiteral("Operation aborted"));
  // Unlike a compile error, the position travels as fields of the exception and is not added to
  // the text.
  throw EvxScripterRuntime(script, row, col, text);
}

// Reports changes of the whole component, not of one machine: if a second machine starts while the
// first runs, nothing is sent until both have stopped. The new state is stored before the event,
// so a nested call from the handler compares against it.
void TvxCustomScripter::NotifyRunningChanged(TvxVirtualMachine* machine) {
  const bool running = Running();
  if (running == FRunningNoticed) return;
  FRunningNoticed = running;
  DoRunningChanged(machine);
}

void TvxCustomScripter::DoRunningChanged(TvxVirtualMachine* sender) {
  if (OnRunningChanged) OnRunningChanged(sender);
}

// The result tells the caller whether a handler was there to take the call.
bool TvxCustomScripter::DoDebugHook() {
  if (!OnDebugHook) return false;
  OnDebugHook(this);
  return true;
}

void TvxCustomScripter::CreateComponent(TvxVirtualMachine* machine) {
  TvxClass* entry = machine->GetCurrentClass();
  TClass hostClass = entry ? entry->ClassRef : nullptr;
  // The error call must not return, because the lines below use the class and its factory
  // untested.
  if (!hostClass || !hostClass->Factory)
    machine->RuntimeError(QStringLiteral("Cannot create an object of class '%1'")
                              .arg(entry ? entry->Name : QString()));
  auto* owner = ObjectAs<TComponent>(machine->GetInputArgAsObject(0));
  machine->ReturnOutputArg(ObjectToVariant(hostClass->Factory(owner)));
}

// The machine is ignored and handlers get the component as sender, so SetPaused can pass null.
void TvxCustomScripter::DoSingleDebugHook(TvxVirtualMachine*) {
  if (OnSingleDebugHook) OnSingleDebugHook(this);
}

}  // namespace zt
