#include "platform/rtl/TObject.h"

#include "platform/rtl/AddressSet.h"
#include "platform/rtl/LiveObjectRemovals.h"
#include "platform/rtl/LiveObjectVouched.h"
#include "platform/rtl/LiveObjectWithdrawal.h"

#include <atomic>
#include <mutex>
#include <thread>

namespace zt {

// Counts removals from the table: an address found alive stays alive until the next removal.
// Kept outside the table, initialised before any code runs, so that the callers that keep what
// they found until then (the script machine's instance caches) read it without going through the
// table's first-use guard.
constinit std::atomic<std::uint64_t> detail::LiveObjectRemovalCount = 0;

// Addresses of live objects, each in the one place its address picks: an address found there is
// in the table, since an object leaves its place as it leaves the table, under the table's lock,
// under which a place is also filled. A loop over a few hundred objects (a script's list of
// them) finds each one without the lock, also while other objects come and go, which made a
// check of the last address found and the count of removals fail at every object of the loop.
constinit std::atomic<const void*>
    detail::LiveObjectVouched[std::size_t{1} << detail::kLiveObjectVouchedBits] = {};

namespace {

// Held for the few dozen instructions of an entry or a removal, and nearly always free: objects
// are made on other threads only now and then (the network workers'), so that the lock is taken
// by one exchange and given back by one store, where a mutex took a call and a locked operation
// each way. A thread that finds it held lets the holder run rather than spin against it.
class TTableLock {
 public:
  void lock() {
    while (FHeld.exchange(true, std::memory_order_acquire))
      while (FHeld.load(std::memory_order_relaxed)) std::this_thread::yield();
  }
  void unlock() { FHeld.store(false, std::memory_order_release); }

 private:
  std::atomic<bool> FHeld{false};
};

// Every object enters as it is made and leaves as it goes: a script object's unit alone makes and
// frees a dozen, so the table keeps its addresses without a node allocated for each.
struct LiveObjectTable {
  TTableLock Lock;
  TAddressSet Objects;
};

std::atomic<const void*>& VouchedPlace(const void* address) {
  return detail::LiveObjectVouchedPlace(address);
}

// Serial numbers start at 1: 0 marks a reference without one.
std::atomic<std::uint64_t> LastSerial = 0;

std::uint64_t NextSerial() {
  return LastSerial.fetch_add(1, std::memory_order_relaxed) + 1;
}

LiveObjectTable& Table() {
  // Never destroyed: objects with static storage may leave it during exit.
  static auto* table = new LiveObjectTable();
  return *table;
}

// An object entering takes no vouching place: most are never asked for (the program makes hundreds
// as it starts, registering its classes), and places spread over a table of many pages would each
// cost the program a fresh page. The first ask vouches for an object that is asked for.
void Enter(const TObject* obj) {
  auto& t = Table();
  std::lock_guard guard(t.Lock);
  t.Objects.Insert(obj);
}

void Leave(const TObject* obj) {
  auto& t = Table();
  std::lock_guard guard(t.Lock);
  t.Objects.Erase(obj);
  std::atomic<const void*>& place = VouchedPlace(obj);
  if (place.load(std::memory_order_relaxed) == obj) place.store(nullptr, std::memory_order_relaxed);
  detail::LiveObjectRemovalCount.fetch_add(1, std::memory_order_release);
}

}  // namespace

void WithdrawLiveObject(const TObject* obj) {
  Leave(obj);
}

void RestoreLiveObject(const TObject* obj) {
  Enter(obj);
}

TObject::TObject() : FObjectSerial(NextSerial()) {
  Enter(this);
}

TObject::TObject(const TObject&) : FObjectSerial(NextSerial()) {
  Enter(this);
}

TObject::~TObject() {
  Leave(this);
}

TClass TObject::StaticClass() {
  static const TClassInfo info{QStringLiteral("TObject"), nullptr,
                               &detail::ConstructForClass<TObject>};
  return &info;
}

bool detail::IsLiveObjectInTable(const void* address) {
  if (!address) return false;
  auto& t = Table();
  std::lock_guard guard(t.Lock);
  if (!t.Objects.Contains(address)) return false;
  VouchedPlace(address).store(address, std::memory_order_relaxed);
  return true;
}

std::uint64_t LiveObjectRemovals() {
  return LiveObjectRemovalsInline();
}

std::size_t LiveObjectCount() {
  auto& t = Table();
  std::lock_guard guard(t.Lock);
  return t.Objects.Size();
}

}  // namespace zt
