#include "platform/rtl/NativeStack.h"

#if defined(__linux__)
#include <pthread.h>
#endif

namespace zt {

const char* NativeStackFloor(std::size_t reserve) {
#if defined(__linux__)
  pthread_attr_t attributes;
  if (pthread_getattr_np(pthread_self(), &attributes) != 0) return nullptr;
  void* low = nullptr;
  std::size_t size = 0;
  const bool known = pthread_attr_getstack(&attributes, &low, &size) == 0;
  pthread_attr_destroy(&attributes);
  if (!known || size <= reserve) return nullptr;
  return static_cast<const char*>(low) + reserve;
#else
  (void)reserve;
  return nullptr;
#endif
}

}  // namespace zt
