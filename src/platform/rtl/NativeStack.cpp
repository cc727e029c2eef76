#include "platform/rtl/NativeStack.h"

#if defined(__linux__)
#include <pthread.h>
#endif

namespace zt {

const char* NativeStackFloor(std::size_t reserve) {
#if defined(__linux__)
  // A thread's stack stays where it is while the thread runs, and finding it is slow (for the
  // main thread the C library reads /proc/self/maps): each thread asks once.
  struct TBounds {
    bool Asked = false;
    const char* Low = nullptr;
    std::size_t Size = 0;
  };
  thread_local TBounds bounds;
  if (!bounds.Asked) {
    bounds.Asked = true;
    pthread_attr_t attributes;
    if (pthread_getattr_np(pthread_self(), &attributes) == 0) {
      void* low = nullptr;
      std::size_t size = 0;
      if (pthread_attr_getstack(&attributes, &low, &size) == 0) {
        bounds.Low = static_cast<const char*>(low);
        bounds.Size = size;
      }
      pthread_attr_destroy(&attributes);
    }
  }
  if (!bounds.Low || bounds.Size <= reserve) return nullptr;
  return bounds.Low + reserve;
#else
  (void)reserve;
  return nullptr;
#endif
}

}  // namespace zt
