#pragma once

// The fields of script objects read and written late-bound from outside ("p.X := p.X + p.VX").
// Every object of a class lies in a unit of its own, and a loop over many of them met a new object
// at nearly every access, for which the registry's member and the global's place were found
// again. What the sites found is kept here, where an expression step reads it in line; the units
// that run script classes, which find the fields and meet the objects, live above the machine
// (ScriptBasedLibrary.cpp).
#include "engine/machine/SimplifiedCode.h"
#include "engine/machine/VirtualMachine.h"
#include "engine/values/ClassRegistry.h"
#include "platform/rtl/LiveObjectRemovals.h"
#include "platform/rtl/ThreadOwned.h"
#include "platform/rtl/Variant.h"

#include <QString>

#include <array>
#include <atomic>
#include <cstddef>
#include <cstdint>

namespace zt {

class TObject;

// What a late-bound site found for a field of an object of a script class. The objects of one
// class read their globals' declarations from one table of their class unit's code (Table), in
// the same order, so that the next object of that class at the site finds its value in its own
// machine at the same slot. That holds while no table of declarations has changed since
// (ScriptFieldTablesChanged) and the registry stays as it was (the member is the same). Nothing
// of it is a machine's: the sites lately met on this thread are kept together, whichever machine
// ran them.
struct TScriptFieldSite {
  const TSimplifiedCode* Site = nullptr;
  const void* Table = nullptr;
  // The host class of the objects, whose registry class named the member.
  TClass HostClass = nullptr;
  // The instruction's member name, held so that its buffer stays the one the site names.
  QString Name;
  std::uint64_t TablesChanged = 0;
  std::uint32_t Generation = 0;
  int Slot = -1;
};

// An object whose fields were reached lately, as a variable holds it (its address and serial
// number), and what its fields are found through: the table of its class's declarations and its
// own machine, initialised. An object that lives keeps its unit and machine for as long as no
// object (a unit and a machine are objects too) has left the live-object table since it was met
// (Removals), and its machine clears it here when it is cleared while it lives.
struct TScriptFieldObject {
  std::int64_t Address = 0;
  std::uint64_t Serial = 0;
  std::uint64_t Removals = 0;
  const void* Table = nullptr;
  TClass HostClass = nullptr;
  TvxVirtualMachine* Held = nullptr;
};

// Two places a set, the one met last first; a site that meets objects of two classes in turn
// keeps one place for each. A set is chosen by the instruction's place among the instructions,
// which a code list keeps side by side: the sites of one loop, a few hundred instructions apart
// at most, never share a set.
struct TScriptFieldAccesses {
  static constexpr std::size_t kWays = 2;
  static constexpr std::size_t kSets = 256;
  std::array<TScriptFieldSite, kSets * kWays> Sites;
  // The two objects met last, the later first: a statement that reads the fields of two objects
  // in turn ("a.X * b.X + a.Y * b.Y", a node and its next) meets each once. The one before is
  // looked at only where the last is not the object.
  TScriptFieldObject Last;
  TScriptFieldObject Previous;

  // Whether `met` is kept of the object `object` names, alive since it was met.
  [[gnu::always_inline]] static bool IsMet(const TScriptFieldObject& met, const Variant& object) {
    return object.IsObjectReference(met.Address, met.Serial) &&
           met.Removals == LiveObjectRemovalsInline();
  }
  void Remember(const TScriptFieldObject& met) {
    Previous = Last;
    Last = met;
  }
  void ForgetMetObjects() { Last = Previous = {}; }

  // Instructions lie an odd number of 16-byte units apart: the sites of a run of up to kSets
  // instructions fall in different sets.
  static_assert(sizeof(TSimplifiedCode) % 16 == 0 && sizeof(TSimplifiedCode) / 16 % 2 == 1);
  static std::size_t SetOf(const TSimplifiedCode* site) {
    return reinterpret_cast<std::uintptr_t>(site) / 16 % kSets * kWays;
  }
};

// Made at the first field found so: most programs never reach a script object's field.
using TThreadFieldAccesses = TThreadOwned<TScriptFieldAccesses>;

// Counts the changes of any table of declarations (a unit compiled, a copy taking tables of its
// own): what a site found stays true while it stays the same.
inline constinit std::atomic<std::uint64_t> GScriptFieldTablesChanged{0};
inline std::uint64_t ScriptFieldTablesChanged() {
  return GScriptFieldTablesChanged.load(std::memory_order_relaxed);
}
inline void NoteScriptFieldTablesChanged() {
  GScriptFieldTablesChanged.fetch_add(1, std::memory_order_relaxed);
}

// `machine` is cleared while it lives: an object met lately no longer finds its fields there.
void ForgetScriptFieldMachine(const TvxVirtualMachine& machine);

// A call of a default property is under way on this thread, which names the member a late-bound
// access reaches by the property rather than by the access's own instruction: no object is kept
// as met meanwhile, so that the reads and setters of the objects met lately, which ask no
// machine for such a name, find no field. Begun and ended in pairs, which may nest.
void BeginScriptFieldNameOverride();
void EndScriptFieldNameOverride();
// Asked at every object met anew: in line.
inline thread_local constinit int GScriptFieldNameOverrides = 0;
inline bool ScriptFieldNamesOverridden() {
  return GScriptFieldNameOverrides != 0;
}

// The place of `accesses` that keeps what `site` found for objects like `met` (of its host class,
// reading its table); nullptr when none does (or it is no longer true).
[[gnu::always_inline]] inline const TScriptFieldSite* KnownScriptFieldSite(
    const TScriptFieldAccesses& accesses, const TSimplifiedCode& site,
    const TScriptFieldObject& met) {
  const TScriptFieldSite* known = &accesses.Sites[TScriptFieldAccesses::SetOf(&site)];
  if (known->Site != &site || known->Table != met.Table) [[unlikely]] {
    ++known;
    if (known->Site != &site || known->Table != met.Table) return nullptr;
  }
  if (known->HostClass != met.HostClass) return nullptr;
  if (known->Name.data_ptr().data() != site.vString.data_ptr().data() ||
      known->Generation != ClassRegistryGeneration() ||
      known->TablesChanged != ScriptFieldTablesChanged())
    return nullptr;
  return known;
}

// The object `object` names met anew at `site` (`live` where the caller knows it for a live
// object, else nullptr): the slot of the field there, kept as the object met last, where `site`
// found a field of an object of its class before; nullptr where the call's way must reach the
// member (no such field found, or `object` names no live object of a script class, which the call
// reports).
Variant* MeetScriptFieldObject(const TSimplifiedCode& site, const Variant& object, TObject* live);

// The slot in the own machine of the object `object` names of the field that the late-bound
// access `site` found before for an object of the same class; nullptr when none is known. The
// two objects met last are told by their references alone; another one is met out of line (`live`
// as MeetScriptFieldObject takes it). The caller makes sure that the access names the member by the
// instruction's own name.
[[gnu::always_inline]] inline Variant* KnownScriptFieldSlot(const TSimplifiedCode& site,
                                                            const Variant& object, TObject* live) {
  TScriptFieldAccesses* const accesses = TThreadFieldAccesses::Current();
  if (!accesses) return nullptr;
  const TScriptFieldObject* met = &accesses->Last;
  if (!TScriptFieldAccesses::IsMet(*met, object)) [[unlikely]] {
    met = &accesses->Previous;
    if (!TScriptFieldAccesses::IsMet(*met, object)) return MeetScriptFieldObject(site, object, live);
  }
  const TScriptFieldSite* const known = KnownScriptFieldSite(*accesses, site, *met);
  if (!known) return nullptr;
  return &met->Held->WritableSlot(known->Slot);
}

// The late-bound read or write of a script object's field at `machine`'s current instruction,
// done in the object's own machine where the site found the field before; false, with nothing
// done, when none is known.
bool AccessKnownScriptField(TvxVirtualMachine& machine, bool write);

// A script class's getter or setter of a field tells the machine running it which of the
// declared globals `table` it found (its value in slot `slot`) for the current object under the
// member name `name`: a late-bound access at the current instruction keeps that for the objects
// of the same class.
void RememberScriptField(TvxVirtualMachine& machine, const void* table, int slot,
                         const QString& name);

}  // namespace zt
