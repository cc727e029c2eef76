#pragma once

#include <QString>

namespace zt {

// Memory figures for the session's log lines, in MB (1,048,576 bytes).

// The process's private resident memory; 0 when the system cannot tell.
double ProcessMemoryMB();
// The bytes the C allocator has handed out and not yet taken back.
double HeapMB();
// Names the heap that HeapMB measures.
QString HeapLabel();
// A change of a figure with its sign always written, one decimal: "+0.0", "+1.5", "-2.5". A loss
// too small to show is written as no change.
QString SignedMBText(double value);
// "Bellek: <process> MB (<label>: <heap> MB)", one decimal each.
QString MemorySummary();

}  // namespace zt
