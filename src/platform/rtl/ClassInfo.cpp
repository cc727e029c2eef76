/*
 * Walks parent links for inheritance tests and keeps the registered classes in one locked table,
 * whose lower-case keys make lookups ignore letter case.
 */
#include "platform/rtl/ClassInfo.h"

#include "platform/rtl/Exception.h"

#include <QHash>
#include <mutex>

namespace zt {

namespace {

struct ClassTable {
  std::mutex Lock;
  QHash<QString, TClass> ByName;  // key: lower-case name
};

ClassTable& Classes() {
  // Never deleted, so code that runs during static destruction can still unregister.
  static auto* table = new ClassTable();
  return *table;
}

}  // namespace

bool TClassInfo::InheritsFrom(const TClassInfo* other) const {
  for (auto* c = this; c; c = c->Parent)
    if (c == other) return true;
  return false;
}

void RegisterClass(TClass cls) {
  auto& t = Classes();
  std::lock_guard guard(t.Lock);
  t.ByName.insert(cls->Name.toLower(), cls);
}

void UnregisterClass(TClass cls) {
  auto& t = Classes();
  std::lock_guard guard(t.Lock);
  auto it = t.ByName.find(cls->Name.toLower());
  // A later registration under the same name replaces the entry; the replaced class must not
  // remove its successor.
  if (it != t.ByName.end() && it.value() == cls) t.ByName.erase(it);
}

TClass GetClass(const QString& name) {
  auto& t = Classes();
  std::lock_guard guard(t.Lock);
  return t.ByName.value(name.toLower(), nullptr);
}

TClass FindClass(const QString& name) {
  if (auto cls = GetClass(name)) return cls;
  throw EClassNotFound(QStringLiteral("Class %1 not found").arg(name));
}

}  // namespace zt
