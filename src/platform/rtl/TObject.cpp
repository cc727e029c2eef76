#include "platform/rtl/TObject.h"

#include <mutex>
#include <unordered_set>

namespace zt {

namespace {

struct LiveObjectTable {
  std::mutex Lock;
  std::unordered_set<const void*> Objects;
};

LiveObjectTable& Table() {
  // Never destroyed: objects with static storage may leave it during exit.
  static auto* table = new LiveObjectTable();
  return *table;
}

void Enter(const TObject* obj) {
  auto& t = Table();
  std::lock_guard guard(t.Lock);
  t.Objects.insert(obj);
}

}  // namespace

TObject::TObject() { Enter(this); }

TObject::TObject(const TObject&) { Enter(this); }

TObject::~TObject() {
  auto& t = Table();
  std::lock_guard guard(t.Lock);
  t.Objects.erase(this);
}

TClass TObject::StaticClass() {
  static const TClassInfo info{QStringLiteral("TObject"), nullptr,
                               &detail::ConstructForClass<TObject>};
  return &info;
}

bool IsLiveObject(const void* address) {
  auto& t = Table();
  std::lock_guard guard(t.Lock);
  return t.Objects.count(address) != 0;
}

TObject* FindLiveObject(std::uintptr_t address, TClass cls) {
  auto* candidate = reinterpret_cast<const TObject*>(address);
  if (!IsLiveObject(candidate)) return nullptr;
  auto* obj = const_cast<TObject*>(candidate);
  if (cls && !obj->InheritsFrom(cls)) return nullptr;
  return obj;
}

std::size_t LiveObjectCount() {
  auto& t = Table();
  std::lock_guard guard(t.Lock);
  return t.Objects.size();
}

}  // namespace zt
