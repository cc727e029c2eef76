#pragma once

#include "platform/rtl/RttiDeclare.h"
#include "platform/rtl/TValue.h"

namespace zt {

// The typed value as a record scripts can hold: made from a Variant and read back in the
// standard types. Kept apart from TValue.h so that only the script registration sees the record
// form of the type.
ZT_RTTI_DECLARE_RECORD(TValue)

}  // namespace zt
