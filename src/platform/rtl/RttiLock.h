#pragma once

#include <mutex>

namespace zt::detail {

// Guards lazy registration of run-time type information. Recursive: registering one type may
// need another.
std::recursive_mutex& RttiLock();

}  // namespace zt::detail
