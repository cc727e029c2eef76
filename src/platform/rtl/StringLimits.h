#pragma once

#include <QtGlobal>

namespace zt {

// The longest text one operation may build, in UTF-16 units: 2^27, 256 MB. A script doubling a
// string in a loop, or asking for a padding of two billion characters, gets EOutOfMemory "Out of
// memory" at once instead of driving the process out of memory.
inline constexpr qsizetype kMaxStringLength = qsizetype{1} << 27;

// Raises EOutOfMemory "Out of memory": a text longer than kMaxStringLength was asked for.
[[noreturn]] void RaiseStringTooLong();

}  // namespace zt
