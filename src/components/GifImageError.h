#pragma once

#include "platform/rtl/Exception.h"

namespace zt {

// The GIF decoder's own failures (damaged image data, an image that cannot be allocated).
ZT_EXCEPTION(EGIFImageError, Exception)

}  // namespace zt
