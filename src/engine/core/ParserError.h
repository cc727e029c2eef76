#pragma once

#include "platform/rtl/Exception.h"

namespace zt {

// A fault in a grammar text, found when the matcher reaches the faulty part of a syntax.
ZT_EXCEPTION(EParserError, Exception)

}  // namespace zt
