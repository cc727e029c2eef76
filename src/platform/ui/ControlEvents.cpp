/*
 * Registers the fields of the two browser navigation records by name, so that code working through
 * runtime type information can find them.
 */
#include "platform/ui/ControlEvents.h"

#include "platform/rtl/RttiBuilder.h"

namespace zt {

ZT_RTTI_RECORD(TWebBeforeNavigateParams) {
  b.Field("URL", &TWebBeforeNavigateParams::URL);
  b.Field("Cancel", &TWebBeforeNavigateParams::Cancel);
}

ZT_RTTI_RECORD(TWebNavigateCompleteParams) {
  b.Field("URL", &TWebNavigateCompleteParams::URL);
  b.Field("Success", &TWebNavigateCompleteParams::Success);
  b.Field("ErrorCode", &TWebNavigateCompleteParams::ErrorCode);
}

}  // namespace zt
