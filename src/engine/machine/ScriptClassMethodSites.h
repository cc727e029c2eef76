#pragma once

// The methods of script objects called late-bound, kept for every object of a class. A loop that
// makes objects and calls a method of each new one ("node := TListNode.Create; node.Link(i,
// head)") met a new object at every call, which the sites kept by object (FScriptMethodSites)
// never knew: each call found the member by name, asked the object for its unit and the unit's
// machine for the routine's entry. The objects of one class run the same bound code (a shared
// binding), where the routine begins at the same instruction: what a site found for one of them
// holds for the next while the registry stays as it was.
#include "engine/machine/SimplifiedCode.h"
#include "engine/machine/VirtualMachine.h"
#include "engine/values/ClassRegistry.h"
#include "platform/rtl/ThreadOwned.h"

#include <QString>

#include <array>
#include <cstddef>
#include <cstdint>

namespace zt {

struct TSharedBinding;

// What a late-bound site found for a script method of an object of one class: the class as the
// registry looked it up (the object's host class and its script class's name) and the routine's
// entry in the code the class's objects share (Binding, told from a later one at the same address
// by its stamp).
struct TScriptClassMethodSite {
  const TSimplifiedCode* Site = nullptr;
  // The instruction's member name, held so that its buffer stays the one the site names.
  QString Name;
  TClass HostClass = nullptr;
  // The script class's name as the object's unit holds it, held for the same reason.
  QString ClassName;
  const TSharedBinding* Binding = nullptr;
  std::uint64_t BindingStamp = 0;
  std::uint32_t Generation = 0;
  TSimplifiedCode* Entry = nullptr;
  int ArgCount = 0;
};

// Two places a set, the one met last first: a site that meets objects of two classes in turn
// keeps both. A set is chosen by the instruction's place, as for the fields (ScriptFieldSites.h).
// Nothing of it is a machine's: a call inside a class's method, run by each object's machine,
// finds what the objects before found. Calls of methods lie far fewer in a loop than reads of
// fields: a few sets do, in two pages, each a fresh page that every program calling a script
// object's method takes once.
struct TScriptClassMethodSites {
  static constexpr std::size_t kWays = 2;
  static constexpr std::size_t kSets = 32;
  std::array<TScriptClassMethodSite, kSets * kWays> Sites;

  static_assert(sizeof(TSimplifiedCode) % 16 == 0 && sizeof(TSimplifiedCode) / 16 % 2 == 1);
  static std::size_t SetOf(const TSimplifiedCode* site) {
    return reinterpret_cast<std::uintptr_t>(site) / 16 % kSets * kWays;
  }
};

// Made at the first method kept so.
using TThreadClassMethodSites = TThreadOwned<TScriptClassMethodSites>;

}  // namespace zt
