/*
 * Lends a fixed set of HTTP clients to worker threads and takes them back through the lease's
 * destructor. Acquire moves a client out of the free list into a THttpLease, whose Release hands
 * it to GiveBack, which wakes one waiter. The free list, the time-outs and the wait limit are
 * shared under one mutex. Each lease also holds the pool itself, so the pool outlives its borrowed
 * clients.
 */
#include "platform/net/HttpClientPool.h"

#include "platform/rtl/MainThreadQueue.h"

#include <thread>

namespace zt {

THttpLease::THttpLease(std::shared_ptr<THttpClientPool> pool, std::unique_ptr<THttpClient> client)
    : FPool(std::move(pool)), FClient(std::move(client)) {}

THttpLease& THttpLease::operator=(THttpLease&& other) noexcept {
  if (this != &other) {
    // Hands back the client held so far before taking over the other one, which would otherwise be
    // destroyed and leave the pool smaller.
    Release();
    FPool = std::move(other.FPool);
    FClient = std::move(other.FClient);
  }
  return *this;
}

THttpLease::~THttpLease() {
  Release();
}

// May be called repeatedly: a released or moved-from lease has nothing left to return. The pool
// pointer goes last, since it may be the final owner.
void THttpLease::Release() {
  if (FPool && FClient) FPool->GiveBack(std::move(FClient));
  FClient.reset();
  FPool.reset();
}

std::shared_ptr<THttpClientPool> THttpClientPool::Create(int size, THttpTimeouts timeouts,
                                                         std::chrono::milliseconds maxWait) {
  return std::shared_ptr<THttpClientPool>(new THttpClientPool(size, timeouts, maxWait));
}

THttpClientPool::THttpClientPool(int size, THttpTimeouts timeouts,
                                 std::chrono::milliseconds maxWait)
    : FTimeouts(timeouts), FMaxWait(maxWait) {
  for (int i = 0; i < size; ++i) FFree.push_back(std::make_unique<THttpClient>(timeouts));
}

THttpLease THttpClientPool::Acquire(const THttpCancel* cancel) {
  std::unique_lock lock(FLock);
  const auto deadline = std::chrono::steady_clock::now() + FMaxWait;
  // Short slices so that a cancelled borrower stops waiting without needing a wake-up.
  constexpr auto kSlice = std::chrono::milliseconds(50);
  while (FFree.empty()) {
    if (cancel && cancel->IsCancelled()) return {};
    const auto now = std::chrono::steady_clock::now();
    if (now >= deadline) return {};
    // With 120 ms left and no wake-up, the waits are about 50, 50 and 20 ms.
    FFreed.wait_for(lock, std::min<std::chrono::steady_clock::duration>(kSlice, deadline - now));
  }
  if (cancel && cancel->IsCancelled()) return {};
  std::unique_ptr<THttpClient> client = std::move(FFree.back());
  FFree.pop_back();
  // A client that was out during SetTimeouts missed the change and catches up here.
  client->SetTimeouts(FTimeouts);
  return THttpLease(shared_from_this(), std::move(client));
}

void THttpClientPool::GiveBack(std::unique_ptr<THttpClient> client) {
  {
    std::lock_guard lock(FLock);
    FFree.push_back(std::move(client));
  }
  FFreed.notify_one();
}

void THttpClientPool::SetTimeouts(THttpTimeouts timeouts) {
  std::lock_guard lock(FLock);
  FTimeouts = timeouts;
  // Lent clients are left alone, as another thread may be using them.
  for (auto& client : FFree) client->SetTimeouts(timeouts);
}

THttpTimeouts THttpClientPool::Timeouts() const {
  std::lock_guard lock(FLock);
  return FTimeouts;
}

void THttpClientPool::SetMaxWait(std::chrono::milliseconds maxWait) {
  std::lock_guard lock(FLock);
  FMaxWait = maxWait;
}

int THttpClientPool::FreeCount() const {
  std::lock_guard lock(FLock);
  return static_cast<int>(FFree.size());
}

void RunHttpJob(std::shared_ptr<THttpClientPool> pool, THttpCancel cancel, THttpJob job) {
  std::thread([pool = std::move(pool), cancel = std::move(cancel), job = std::move(job)] {
    // Declared outside the inner block so that the lease ends, and the client is back, before the
    // closure is queued.
    std::function<void()> deliver;
    {
      THttpLease lease = pool->Acquire(&cancel);
      try {
        deliver = job(lease.get(), cancel);
      } catch (...) {
        // A job reports its own failures through what it delivers; nothing may escape a thread.
        deliver = nullptr;
      }
    }
    if (deliver) QueueToMainThread(std::move(deliver));
  }).detach();
}

}  // namespace zt
