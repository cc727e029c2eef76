#pragma once

#include "platform/net/HttpClient.h"

#include <chrono>
#include <condition_variable>
#include <functional>
#include <memory>
#include <mutex>
#include <vector>

namespace zt {

class THttpClientPool;

// A client borrowed from a pool; gives it back when destroyed.
class THttpLease {
 public:
  THttpLease() = default;
  THttpLease(std::shared_ptr<THttpClientPool> pool, std::unique_ptr<THttpClient> client);
  THttpLease(THttpLease&&) noexcept = default;
  THttpLease& operator=(THttpLease&&) noexcept;
  ~THttpLease();

  THttpClient* get() const { return FClient.get(); }
  THttpClient* operator->() const { return FClient.get(); }
  explicit operator bool() const { return FClient != nullptr; }
  void Release();

 private:
  std::shared_ptr<THttpClientPool> FPool;
  std::unique_ptr<THttpClient> FClient;
};

// A fixed number of reusable clients handed out last-in-first-out. Borrowers wait for a free
// client, but never longer than the pool's wait limit and never after they were cancelled.
class THttpClientPool : public std::enable_shared_from_this<THttpClientPool> {
 public:
  static std::shared_ptr<THttpClientPool> Create(int size, THttpTimeouts timeouts,
                                                 std::chrono::milliseconds maxWait);

  // An empty lease when no client became free within the wait limit or `cancel` was set.
  THttpLease Acquire(const THttpCancel* cancel = nullptr);
  // Applies to every client, also to those lent out (from their next request on).
  void SetTimeouts(THttpTimeouts timeouts);
  THttpTimeouts Timeouts() const;
  void SetMaxWait(std::chrono::milliseconds maxWait);
  int FreeCount() const;

 private:
  friend class THttpLease;
  THttpClientPool(int size, THttpTimeouts timeouts, std::chrono::milliseconds maxWait);
  void GiveBack(std::unique_ptr<THttpClient> client);

  mutable std::mutex FLock;
  std::condition_variable FFreed;
  std::vector<std::unique_ptr<THttpClient>> FFree;
  THttpTimeouts FTimeouts;
  std::chrono::milliseconds FMaxWait;
};

// Runs `job` on a short-lived worker thread with a client borrowed from `pool` (nullptr when the
// pool had none to give within its wait limit or the work was cancelled first). The closure the
// job returns, if any, runs afterwards on the main thread; the client is back in the pool by then.
using THttpJob =
    std::function<std::function<void()>(THttpClient* client, const THttpCancel& cancel)>;
void RunHttpJob(std::shared_ptr<THttpClientPool> pool, THttpCancel cancel, THttpJob job);

}  // namespace zt
