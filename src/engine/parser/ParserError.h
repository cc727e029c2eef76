#pragma once

#include "platform/rtl/Exception.h"

namespace zt {

// A fault in a grammar text, found when the matcher reaches the faulty part of a syntax, is an
// EParserError of the runtime library.

}  // namespace zt
