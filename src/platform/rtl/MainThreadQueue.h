#pragma once

#include <functional>

namespace zt {

// Runs `work` on the main thread's event loop. Callable from any thread; from the main thread the
// work runs on a later turn of the loop, never inside the caller. Work queued before the
// application object exists, or after it is gone, is dropped.
void QueueToMainThread(std::function<void()> work);

// True when the caller runs on the thread of the application object.
bool IsMainThread();

}  // namespace zt
