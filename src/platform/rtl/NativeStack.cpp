#include "platform/rtl/NativeStack.h"

#if defined(__linux__)
#include <pthread.h>
#include <sys/auxv.h>
#include <sys/resource.h>
#include <sys/syscall.h>
#include <unistd.h>

#include <cstdint>
#include <cstring>
#endif

namespace zt {

#if defined(__linux__)
namespace {

// The main thread's stack, found without the C library's general route, which reads and parses
// /proc/self/maps (a third of the instructions of an empty script's run, and kernel time on top).
// The kernel lays the program's file name out at the very top of the main stack, so the page
// above its last byte ends the stack; the stack reaches down as far as its size limit allows.
// False (and the general route) when that does not hold: not the main thread, no limit, or the
// caller's own frame outside the range found.
bool MainStackBounds(const char*& ALow, std::size_t& ASize) {
  if (getpid() != static_cast<pid_t>(syscall(SYS_gettid))) return false;
  rlimit limit{};
  if (getrlimit(RLIMIT_STACK, &limit) != 0 || limit.rlim_cur == RLIM_INFINITY) return false;
  const auto fileName = static_cast<std::uintptr_t>(getauxval(AT_EXECFN));
  const long pageSize = sysconf(_SC_PAGESIZE);
  if (fileName == 0 || pageSize <= 0) return false;
  const auto page = static_cast<std::uintptr_t>(pageSize);
  const std::uintptr_t last =
      fileName + std::strlen(reinterpret_cast<const char*>(fileName)) + sizeof(void*);
  const std::uintptr_t top = (last + page) & ~(page - 1);
  const std::uintptr_t size = static_cast<std::uintptr_t>(limit.rlim_cur) & ~(page - 1);
  const auto frame = reinterpret_cast<std::uintptr_t>(__builtin_frame_address(0));
  if (size == 0 || size > top || frame >= top || frame < top - size) return false;
  ALow = reinterpret_cast<const char*>(top - size);
  ASize = size;
  return true;
}

}  // namespace
#endif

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
    if (!MainStackBounds(bounds.Low, bounds.Size) &&
        pthread_getattr_np(pthread_self(), &attributes) == 0) {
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
