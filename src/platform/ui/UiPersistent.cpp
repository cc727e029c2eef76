/*
 * Holds the out-of-line class definition of TUiPersistent, whose methods are inline in the header.
 */
#include "platform/ui/UiPersistent.h"

namespace zt {

ZT_DEFINE_CLASS(TUiPersistent, TPersistent)

}  // namespace zt
