#include "engine/machine/ExpressionHostCalls.h"

#include "engine/machine/ExpressionHostCallsInLine.h"
#include "engine/machine/HostCallEntry.h"
#include "engine/machine/ScriptFieldSites.h"
#include "engine/machine/SimplifiedCode.h"
#include "engine/values/ClassRegistry.h"

#include <array>
#include <bit>
#include <memory>

namespace zt {

namespace {

// The instruction of the stored value that a read or a setter of a step begins with: the member's
// call lies two after it ("call s; push output; call m").
const TSimplifiedCode& StoredOf(const TExpressionOperation& operation) {
  return *std::bit_cast<const TSimplifiedCode*>(operation.Bits);
}

TSimplifiedCode& MemberAfter(const TSimplifiedCode& stored) {
  return const_cast<TSimplifiedCode&>((&stored)[2]);
}

// The member's call of a late-bound read or setter, right after the push of the object's
// variable ("push v; call m").
TSimplifiedCode& MemberOfLate(const TExpressionOperation& operation) {
  return const_cast<TSimplifiedCode&>((&StoredOf(operation))[1]);
}

// The property of a host object that a late-bound read or setter of a step found at its site
// ("p.X" with p holding a host object), for the object it met there last: while that object is
// the one the last call found, the registry has not changed since and the site's machine belongs
// to the same host component, the step calls the property's routine itself, as the access would
// after finding the same member by name (TvxVirtualMachine::ReadMemberLateBound). Only a host
// object's own property without indexes is kept, for an object whose class lasts: no script
// object, record or form, whose members the access finds its own way.
struct TLateHostSite {
  const TSimplifiedCode* Site = nullptr;
  // The instruction's member name, held so that its buffer stays the one the site names.
  QString Name;
  // The object's serial number; 0 where the site met an object whose members the access finds
  // its own way (a script object's), which it then leaves to the call's way for every object.
  std::uint64_t Serial = 0;
  const TvxScripterServices* Scripter = nullptr;
  // Null where the site takes the call's way.
  const TvxProperty* Property = nullptr;
  std::uint32_t Generation = 0;
};

// Two ways to a set, so that two sites of a loop that fall in one set keep both.
constexpr std::size_t kLateHostSiteWays = 2;
constexpr std::size_t kLateHostSiteSets = 64;
using TLateHostSites = std::array<TLateHostSite, kLateHostSiteSets * kLateHostSiteWays>;

// Made at the first such site: most programs never reach a host object late-bound in a step.
thread_local std::unique_ptr<TLateHostSites> GLateHostSites;

TLateHostSite* LateHostSiteSet(TLateHostSites& sites, const TSimplifiedCode& member) {
  return &sites[reinterpret_cast<std::uintptr_t>(&member) / sizeof(TSimplifiedCode) %
                kLateHostSiteSets * kLateHostSiteWays];
}

// The values a step holds below a call, written where the pushes one by one would have put
// them, over slots of any kind.
[[gnu::noinline]] void WriteBelow(Variant* below, const TExpressionValue* r, int depth) {
  for (int i = 0; i < depth; ++i) PutExpressionValue(below[i], r[i]);
}

// WriteBelow where the slots hold numbers, Empty or Null (what a step leaves there), which own
// nothing to release: with no call in it, the loop keeps its values in the registers a call
// may change, and the read around it fewer of those a call keeps. False, with the slots before
// the first other one written, where WriteBelow must write them.
[[gnu::always_inline]] inline bool WriteBelowOverNumbers(Variant* below, const TExpressionValue* r,
                                                         int depth) {
  for (int i = 0; i < depth; ++i) {
    if (below[i].VType() >= varOleStr) [[unlikely]]
      return false;
    below[i].ReplaceScalar(static_cast<TVarType>(r[i].Type), r[i].Bits);
  }
  return true;
}

}  // namespace

[[gnu::noinline, gnu::cold]] void TExpressionHostCalls::RaiseHighWater(TvxVirtualMachine& machine,
                                                                       int end) {
  machine.RaiseHighWater(end);
}

[[gnu::noinline, gnu::cold]] void TExpressionHostCalls::TakeInstance(TvxVirtualMachine& machine,
                                                                     const Variant& object) {
  machine.TakeInstanceFrom(object);
}

[[gnu::always_inline]] inline void TExpressionHostCalls::Enter(TvxVirtualMachine& machine,
                                                               const TSimplifiedCode& stored,
                                                               TSimplifiedCode& member, int output,
                                                               int input) {
  machine.FCurrentInstruction = &member;
  machine.FCurrentClass = nullptr;
  machine.FOutputBase = output;
  machine.FCurrentArrayIndexBase = output + 1;
  const Variant& object = static_cast<const TvxProperty*>(stored.vProc.Data)->Value;
  // The object the last call found, held as the stored value itself, needs only its pointer;
  // anything else (the same object held otherwise, another object) is taken as any instance
  // is, out of line, so that the common way keeps no copy of a value in its frame.
  if (machine.CachedInstance(object) && machine.FInstanceCache.HeldAsCurrent) [[likely]]
    machine.FCurrentObject = machine.FInstanceCache.Object;
  else
    TakeInstance(machine, object);
  // Apart from its neighbour above, which the compiler would otherwise join to it through a
  // vector register.
  machine.FCurrentInputArgBase = input;
}

TExpressionValue TExpressionHostCalls::Read(TvxVirtualMachine& machine,
                                            const TExpressionOperation& read,
                                            const TExpressionValue* r, int top) {
  if (top + read.Register >= machine.FHighWater) [[unlikely]]
    RaiseHighWater(machine, top + read.Register + 1);
  if (!WriteBelowOverNumbers(&machine.FProcStack[top], r, read.Register)) [[unlikely]]
    WriteBelow(&machine.FProcStack[top], r, read.Register);
  // What the call of WriteBelow passes is read again after it, rather than kept across it.
  const TSimplifiedCode& stored = StoredOf(read);
  const int at = top + read.Register;
  Variant& result = machine.FProcStack[at];
  TSimplifiedCode& member = MemberAfter(stored);
  machine.FStackTop = at;
  Enter(machine, stored, member, at, at + 1);
  result.SetNull();
  if (!RunEntered(machine, member)) return {};
  const TExpressionValue plain = PlainStepValue(result);
  if (plain.Type != varEmpty) [[likely]]
    machine.FStackTop = top;
  return plain;
}

bool TExpressionHostCalls::Write(TvxVirtualMachine& machine, const TExpressionOperation& write,
                                 TExpressionValue value, int top) {
  const TSimplifiedCode& stored = StoredOf(write);
  // The value lies below the object, which the call takes off: the stack top stays.
  const int at = top + 1;
  if (at >= machine.FHighWater) [[unlikely]]
    RaiseHighWater(machine, at + 1);
  if (!WriteBelowOverNumbers(&machine.FProcStack[top], &value, 1)) [[unlikely]]
    WriteBelow(&machine.FProcStack[top], &value, 1);
  machine.FStackTop = top;
  Enter(machine, stored, MemberAfter(stored), at, top);
  return RunEntered(machine, MemberAfter(stored));
}

[[gnu::always_inline]] inline const Variant& TExpressionHostCalls::PushedValue(
    TvxVirtualMachine& machine, const TSimplifiedCode& push) {
  return (push.OpCode == inPushGlobalVar ? machine.SlotAt(push.vInteger)
                                         : machine.Local(push.vInteger))
      .Deref();
}

// The member named by the instruction's own name, bound to no object of its own. The object the
// last field was found for is told by its reference; another one is met out of line, where the
// live-object table vouches for it: what names none, or a freed object, takes the call's way,
// which reports it.
[[gnu::always_inline]] inline Variant* TExpressionHostCalls::KnownField(TvxVirtualMachine& machine,
                                                                        const Variant& object,
                                                                        TSimplifiedCode& member) {
  if (member.vPointer || !machine.FTempCurrentPropertyName.isEmpty()) return nullptr;
  // The object the last call found (the walk of a list: "node := node.Next" before "node.Value")
  // lives, as the instance cache vouches; another one is looked up in the live-object table.
  return KnownScriptFieldSlot(
      member, object, machine.CachedInstance(object) ? machine.FInstanceCache.Object : nullptr);
}

[[gnu::always_inline]] inline bool TExpressionHostCalls::CallLate(TvxVirtualMachine& machine,
                                                                  const Variant& object,
                                                                  TSimplifiedCode& member, int at) {
  machine.FProcStack[at] = object;
  machine.FStackTop = at + 1;
  machine.FCurrentInstruction = &member;
  TSimplifiedCode* const after = member.Next;
  machine.FNextInstruction = after;
  machine.DoCallProc(member);
  return machine.FNextInstruction == after && !machine.FAttention.load(std::memory_order_relaxed);
}

[[gnu::noinline]] const TvxProperty* TExpressionHostCalls::FindHostProperty(
    TvxVirtualMachine& machine, TSimplifiedCode& member) {
  TObject* const object = machine.FInstanceCache.Object;
  const std::uint64_t serial = machine.FInstanceCache.Serial;
  if (!object || serial == 0 || member.vPointer || member.vInteger1 != 0) return nullptr;
  const TvxProperty* property = nullptr;
  // An object whose class scripts see as its host class alone, for as long as it lives.
  const bool host =
      machine.ScriptClassNameOf(object).isEmpty() && machine.ScriptClassLasts(object, QString());
  if (host) {
    // Found as the access finds it, at its own instruction.
    machine.FCurrentInstruction = &member;
    property = machine.LateBoundMembersOf(object).Property;
    const bool setter = member.vByte == 255;
    if (property &&
        (property->IndexCount != 0 || !(setter ? property->Setter : property->Getter).Assigned()))
      property = nullptr;
  }
  if (!GLateHostSites) GLateHostSites = std::make_unique<TLateHostSites>();
  // The site's own place when it has one, else the set's second, which the first makes room in.
  TLateHostSite* const places = LateHostSiteSet(*GLateHostSites, member);
  if (places[0].Site != &member) std::swap(places[0], places[1]);
  TLateHostSite& site = places[0];
  if (site.Name.constData() != member.vString.constData()) site.Name = member.vString;
  site.Site = &member;
  site.Serial = host ? serial : 0;
  site.Scripter = machine.FScripter;
  site.Property = property;
  site.Generation = ClassRegistryGeneration();
  return property;
}

[[gnu::always_inline]] inline const TvxProperty* TExpressionHostCalls::KnownHostProperty(
    TvxVirtualMachine& machine, const Variant& object, TSimplifiedCode& member) {
  if (!machine.FInstanceCache.HeldAsCurrent || !machine.CachedInstance(object)) return nullptr;
  if (TLateHostSites* const sites = GLateHostSites.get()) {
    const TLateHostSite* const places = LateHostSiteSet(*sites, member);
    for (std::size_t way = 0; way < kLateHostSiteWays; ++way) {
      const TLateHostSite& site = places[way];
      if (site.Site == &member &&
          (site.Serial == machine.FInstanceCache.Serial || site.Serial == 0) &&
          site.Scripter == machine.FScripter && site.Generation == ClassRegistryGeneration() &&
          site.Name.constData() == member.vString.constData() && !member.vPointer) [[likely]]
        return site.Property;
    }
  }
  return FindHostProperty(machine, member);
}

// What DoCallProc and the late-bound access do for an instance the last call found, held as
// itself, and a property's routine found before: `object` pushed at `at`, a read's result slot
// above it, a setter's value below it.
[[gnu::always_inline]] inline bool TExpressionHostCalls::CallHostProperty(
    TvxVirtualMachine& machine, const Variant& object, const TvxProperty& property,
    TSimplifiedCode& member, int at) {
  const bool setter = member.vByte == 255;
  const int output = at + 1;
  machine.FProcStack[at] = object;
  machine.FStackTop = setter ? at - 1 : at;
  machine.FCurrentInstruction = &member;
  machine.FNextInstruction = member.Next;
  machine.FOutputBase = output;
  machine.FCurrentArrayIndexBase = output;
  machine.FCurrentInputArgBase = setter ? at - 1 : output;
  machine.FCurrentObject = machine.FInstanceCache.Object;
  machine.FCurrentClass = nullptr;
  machine.FProcStack[output].SetNull();
  (setter ? property.Setter : property.Getter)(&machine);
  return machine.FNextInstruction == member.Next &&
         !machine.FAttention.load(std::memory_order_relaxed);
}

[[gnu::always_inline]] inline void TExpressionHostCalls::SpillBelowRead(
    TvxVirtualMachine& machine, const TExpressionOperation& read, const TExpressionValue* r,
    int top) {
  // The object is pushed at top + depth and the call's result goes to the slot above it.
  const int at = top + read.Register;
  if (at + 1 >= machine.FHighWater) [[unlikely]]
    RaiseHighWater(machine, at + 2);
  for (int i = 0; i < read.Register; ++i) PutExpressionValue(machine.FProcStack[top + i], r[i]);
}

// A step that gives way after a read that called goes on from it (GiveWayAfterRead), which it
// tells by the mark the read leaves.
[[gnu::always_inline]] inline TExpressionValue TExpressionHostCalls::ReadLateByCall(
    TvxVirtualMachine& machine, const TExpressionOperation& read, const TExpressionValue* r,
    int top, const Variant& object) {
  SpillBelowRead(machine, read, r, top);
  const int at = top + read.Register;
  TSimplifiedCode& member = MemberOfLate(read);
  const TvxProperty* const property = KnownHostProperty(machine, object, member);
  if (!(property ? CallHostProperty(machine, object, *property, member, at)
                 : CallLate(machine, object, member, at)) ||
      machine.FStackTop != at || machine.FOutputBase != at + 1)
    return {};
  // Marked after the call, which may have run other steps of this machine.
  GLateReadCalled = &read;
  const TExpressionValue plain = PlainStepValue(machine.FProcStack[at + 1]);
  if (plain.Type != varEmpty) machine.FStackTop = top;
  return plain;
}

[[gnu::noinline, gnu::cold]] TExpressionValue TExpressionHostCalls::LeaveFieldToPush(
    TvxVirtualMachine& machine, const TExpressionOperation& read, const TExpressionValue* r,
    int top, const Variant& value) {
  SpillBelowRead(machine, read, r, top);
  const int at = top + read.Register;
  TSimplifiedCode& member = MemberOfLate(read);
  machine.FOutputBase = at + 1;
  machine.FProcStack[at + 1] = value;
  machine.FStackTop = at;
  machine.FCurrentInstruction = &member;
  machine.FNextInstruction = member.Next;
  return {};
}

// ReadLate of any object the variable holds, with the field's site and the object met anew where
// they are not those met lately, and anything else called as the instructions would call it, or
// left for the push of the result, with the values below and the result where the instructions
// one by one would have left them.
TExpressionValue TExpressionHostCalls::ReadLate(TvxVirtualMachine& machine,
                                                const TExpressionOperation& read,
                                                const TExpressionValue* r, int top) {
  const Variant& object = PushedValue(machine, StoredOf(read));
  const Variant* const field = KnownField(machine, object, MemberOfLate(read));
  if (!field) return ReadLateByCall(machine, read, r, top, object);
  const Variant& value = field->Deref();
  const TExpressionValue plain = PlainStepValue(value);
  if (plain.Type == varEmpty) [[unlikely]]
    return LeaveFieldToPush(machine, read, r, top, value);
  if (GLateReadCalled == &read) GLateReadCalled = nullptr;
  return plain;
}

namespace {

// Where the locals of the running frame lie, the frame at `frame` of `stack`, as the evaluator
// finds them.
const char* LocalsOf(const Variant* stack, int frame) {
  return reinterpret_cast<const char*>(stack + frame);
}

}  // namespace

TExpressionValue TExpressionHostCalls::ReadLateFieldCalled(const TvxVirtualMachine& machine,
                                                           const TExpressionOperation& read) {
  return ReadLateField(read, LocalsOf(machine.FProcStack, machine.FStackBase),
                       reinterpret_cast<const char*>(machine.FProcStack));
}

bool TExpressionHostCalls::WriteLateFieldCalled(const TvxVirtualMachine& machine,
                                                const TExpressionOperation& write,
                                                TExpressionValue value) {
  return WriteLateField(write, value, LocalsOf(machine.FProcStack, machine.FStackBase),
                        reinterpret_cast<const char*>(machine.FProcStack));
}

[[gnu::noinline, gnu::cold]] void TExpressionHostCalls::WriteKeptBelow(
    TvxVirtualMachine& machine, const TExpressionOperation& read, const TExpressionValue* r,
    int top) {
  WriteBelow(&machine.FProcStack[top], r, read.Register);
}

bool TExpressionHostCalls::CalledAt(const TExpressionOperation& read) {
  return read.Code != kExpressionLateRead || GLateReadCalled == &read;
}

[[gnu::noinline]] bool TExpressionHostCalls::WriteLateByCall(TvxVirtualMachine& machine,
                                                             const Variant& object,
                                                             TSimplifiedCode& member,
                                                             TExpressionValue value, int top) {
  // The value, the object above it and the setter's result slot above that.
  const int at = top + 2;
  if (at >= machine.FHighWater) [[unlikely]]
    RaiseHighWater(machine, at + 1);
  PutExpressionValue(machine.FProcStack[top], value);
  const TvxProperty* const property = KnownHostProperty(machine, object, member);
  return (property ? CallHostProperty(machine, object, *property, member, top + 1)
                   : CallLate(machine, object, member, top + 1)) &&
         machine.FStackTop == top;
}

// WriteLate of any object the variable holds, as ReadLate.
bool TExpressionHostCalls::WriteLate(TvxVirtualMachine& machine, const TExpressionOperation& write,
                                     TExpressionValue value, int top) {
  TSimplifiedCode& member = MemberOfLate(write);
  const Variant& object = PushedValue(machine, StoredOf(write));
  Variant* const field = KnownField(machine, object, member);
  if (!field) return WriteLateByCall(machine, object, member, value, top);
  PutExpressionValue(*field, value);
  return true;
}

}  // namespace zt
