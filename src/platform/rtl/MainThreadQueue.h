#pragma once

#include <exception>
#include <functional>

namespace zt {

// Runs `work` on the main thread's event loop. Callable from any thread; from the main thread the
// work runs on a later turn of the loop, never inside the caller. Work queued before the
// application object exists, or after it is gone, is dropped, and so is work still waiting when
// the application object is destroyed: it is never run against a dead application.
//
// Work that throws does not unwind through the event loop: the exception goes to the handler set
// with SetQueuedWorkErrorHandler (by default it is written to the log).
void QueueToMainThread(std::function<void()> work);

// True when the caller runs on the thread of the application object.
bool IsMainThread();

// Receives exceptions that escape queued work; runs on the main thread. An empty handler restores
// the default.
void SetQueuedWorkErrorHandler(std::function<void(std::exception_ptr)> handler);

}  // namespace zt
