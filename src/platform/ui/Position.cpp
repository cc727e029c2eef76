#include "platform/ui/Position.h"

namespace zt {

ZT_DEFINE_CLASS(TPosition, TUiPersistent)
ZT_DEFINE_CLASS(TBounds, TUiPersistent)

}  // namespace zt
