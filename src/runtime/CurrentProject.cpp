/*
 * Keeps one process-wide provider function behind a mutex and asks it afresh for the open project
 * on each call.
 */
#include "runtime/CurrentProject.h"

#include <mutex>

namespace zt {

namespace {

std::mutex& ProviderLock() {
  static std::mutex lock;
  return lock;
}

TCurrentProjectProvider& Provider() {
  static TCurrentProjectProvider provider;
  return provider;
}

}  // namespace

void SetCurrentProjectProvider(TCurrentProjectProvider provider) {
  std::lock_guard lock(ProviderLock());
  Provider() = std::move(provider);
}

bool HasCurrentProjectProvider() {
  std::lock_guard lock(ProviderLock());
  return static_cast<bool>(Provider());
}

TCurrentProject CurrentProject() {
  // The provider is copied under the lock and called outside it, so it may itself call these
  // functions without a deadlock.
  TCurrentProjectProvider provider;
  {
    std::lock_guard lock(ProviderLock());
    provider = Provider();
  }
  return provider ? provider() : TCurrentProject{};
}

}  // namespace zt
