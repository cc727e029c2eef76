#pragma once

// How many line breaks the units that exist now hold, counted by the debugger's breaks. With
// none (nearly always), a run has no breakpoint to install: a call of a script object's method,
// made by the thousand, asks this rather than its unit, which lies behind a virtual call.
#include <atomic>

namespace zt {

// Hidden: the program's own, read straight rather than through the table of shared symbols.
extern std::atomic<int> GLineBreaks [[gnu::visibility("hidden")]];

inline bool AnyLineBreaks() {
  return GLineBreaks.load(std::memory_order_relaxed) != 0;
}

}  // namespace zt
