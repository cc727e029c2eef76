#include "engine/machine/LineBreakCount.h"

namespace zt {

std::atomic<int> GLineBreaks{0};

}  // namespace zt
