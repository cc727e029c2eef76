#pragma once

#include "platform/media/MediaModule.h"

namespace zt {

// The media module (platform/media/MediaModule.h), loaded with the first call and kept for the
// life of the process. Raises Exception with the reason when it cannot be loaded.
const TMediaModule& MediaModule();

}  // namespace zt
