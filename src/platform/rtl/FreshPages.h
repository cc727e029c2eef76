#pragma once

#include <cstddef>

namespace zt {

// Pages of memory taken from the system before they are first written. The system hands a page
// out at the first touch of it, and that touch stops the program for a trap that costs more than
// clearing the page; pages surely written next are cheaper taken together, in one call. Pages
// nobody writes would hold memory for nothing, so they are taken only where they are sure to be
// written. Where the system cannot take them ahead (before Linux 5.14, or memory short right
// now) nothing changes: the pages come at their first touch as ever.

// Takes the pages that [ABegin, ABegin + ASize) lies on, ready for writing.
void PopulateForWriting(void* ABegin, std::size_t ASize) noexcept;

// Takes the room the C library's heap has grown by since the last call: for a caller that makes
// objects in numbers, whose next ones fill that room (the heap grows by a little more than it
// needs each time). The first call only marks where the heap ends. Does nothing where the heap is
// not the C library's own (a sanitizer's).
void PopulateHeapGrowth() noexcept;

}  // namespace zt
