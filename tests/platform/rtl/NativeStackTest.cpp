#include "platform/rtl/NativeStack.h"

#include <gtest/gtest.h>
#include <pthread.h>
#include <sys/syscall.h>
#include <unistd.h>

#include <cstddef>
#include <thread>

namespace zt {
namespace {

// Where the C library's general route says the calling thread's stack begins.
const char* LibraryStackLow() {
  pthread_attr_t attributes;
  if (pthread_getattr_np(pthread_self(), &attributes) != 0) return nullptr;
  void* low = nullptr;
  std::size_t size = 0;
  const bool known = pthread_attr_getstack(&attributes, &low, &size) == 0;
  pthread_attr_destroy(&attributes);
  return known ? static_cast<const char*>(low) : nullptr;
}

// The floor is the stack's low end raised by the reserve, whichever route found the stack: the
// main thread's own one or the general one that other threads take. A reserve beyond the whole
// stack leaves no floor at all.
void ExpectFloorsOfThisThread() {
  const char* low = LibraryStackLow();
  ASSERT_NE(low, nullptr);
  for (std::size_t reserve : {std::size_t{0}, std::size_t{4096}, std::size_t{512} << 10})
    EXPECT_EQ(NativeStackFloor(reserve), low + reserve) << reserve;
  EXPECT_EQ(NativeStackFloor(std::size_t{1} << 40), nullptr);
  EXPECT_GT(NativeStackRoom(NativeStackFloor(0)), std::size_t{0});
}

TEST(NativeStackTest, MainThreadFloorMatchesTheLibrarysStackBounds) {
  if (getpid() != static_cast<pid_t>(syscall(SYS_gettid))) GTEST_SKIP() << "not the main thread";
  ExpectFloorsOfThisThread();
}

TEST(NativeStackTest, OtherThreadsFloorMatchesTheLibrarysStackBounds) {
  std::thread worker([] { ExpectFloorsOfThisThread(); });
  worker.join();
}

}  // namespace
}  // namespace zt
