#include "platform/rtl/TObject.h"

#include "platform/rtl/AddressSet.h"
#include "platform/rtl/LiveObjectRemovals.h"

#include <atomic>
#include <mutex>

namespace zt {

// Counts removals from the table: an address found alive stays alive until the next removal.
// Kept outside the table, initialised before any code runs, so that the test of the last found
// address reads it without going through the table's first-use guard.
constinit std::atomic<std::uint64_t> detail::LiveObjectRemovalCount = 0;

namespace {

// Every object enters as it is made and leaves as it goes: a script object's unit alone makes and
// frees a dozen, so the table keeps its addresses without a node allocated for each.
struct LiveObjectTable {
  std::mutex Lock;
  TAddressSet Objects;
};

// The last address each thread found alive, and the removal count at that moment. Scripts test
// the same object again and again (a loop over one object's properties), and this answers those
// tests without taking the table's lock.
struct LastLiveObject {
  const void* Address = nullptr;
  std::uint64_t Removals = 0;
};
thread_local LastLiveObject LastFound;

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

void Enter(const TObject* obj) {
  auto& t = Table();
  std::lock_guard guard(t.Lock);
  t.Objects.Insert(obj);
}

}  // namespace

TObject::TObject() : FObjectSerial(NextSerial()) {
  Enter(this);
}

TObject::TObject(const TObject&) : FObjectSerial(NextSerial()) {
  Enter(this);
}

TObject::~TObject() {
  auto& t = Table();
  std::lock_guard guard(t.Lock);
  t.Objects.Erase(this);
  detail::LiveObjectRemovalCount.fetch_add(1, std::memory_order_release);
}

TClass TObject::StaticClass() {
  static const TClassInfo info{QStringLiteral("TObject"), nullptr,
                               &detail::ConstructForClass<TObject>};
  return &info;
}

bool IsLiveObject(const void* address) {
  const std::uint64_t removals = detail::LiveObjectRemovalCount.load(std::memory_order_acquire);
  if (address && address == LastFound.Address && removals == LastFound.Removals) return true;
  auto& t = Table();
  std::lock_guard guard(t.Lock);
  if (!t.Objects.Contains(address)) return false;
  LastFound = {address, detail::LiveObjectRemovalCount.load(std::memory_order_relaxed)};
  return true;
}

TObject* FindLiveObject(std::uintptr_t address, TClass cls) {
  auto* candidate = reinterpret_cast<const TObject*>(address);
  if (!IsLiveObject(candidate)) return nullptr;
  auto* obj = const_cast<TObject*>(candidate);
  if (cls && !obj->InheritsFrom(cls)) return nullptr;
  return obj;
}

TObject* FindLiveObject(std::uintptr_t address, std::uint64_t serial, TClass cls) {
  TObject* obj = FindLiveObject(address, cls);
  // A live object's serial number is read only once the table has vouched for the address.
  if (obj && serial != 0 && obj->ObjectSerial() != serial) return nullptr;
  return obj;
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
