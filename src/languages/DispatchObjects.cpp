/*
 * Keeps a process-wide table of class strings that lead to a factory for new objects or to one
 * running object, and answers requests for dispatch values from it. Both maps share one mutex and
 * one way of folding the class string into a key. Look-ups copy the entry out under the lock and
 * go on with the copy after releasing it.
 */
#include "languages/DispatchObjects.h"

#include <QHash>
#include <mutex>

namespace zt {

ZT_DEFINE_CLASS(EOleSysError, Exception)

namespace {

struct TOleRegistry {
  std::mutex Lock;
  QHash<QString, TOleObjectFactory> Classes;
  QHash<QString, TIntfPtr<IvxDispatch>> Running;
};

// Built at the first call, so code that registers classes during static initialization finds it
// ready.
TOleRegistry& Registry() {
  static TOleRegistry registry;
  return registry;
}

// Outer blanks are dropped too: " My.Server " and "my.server" share one entry.
QString Key(const QString& classString) {
  return classString.trimmed().toLower();
}

}  // namespace

void RegisterOleClass(const QString& classString, TOleObjectFactory factory) {
  std::lock_guard guard(Registry().Lock);
  Registry().Classes.insert(Key(classString), std::move(factory));
}

void UnregisterOleClass(const QString& classString) {
  std::lock_guard guard(Registry().Lock);
  Registry().Classes.remove(Key(classString));
}

void RegisterActiveOleObject(const QString& classString, TIntfPtr<IvxDispatch> object) {
  std::lock_guard guard(Registry().Lock);
  Registry().Running.insert(Key(classString), std::move(object));
}

void RevokeActiveOleObject(const QString& classString) {
  std::lock_guard guard(Registry().Lock);
  Registry().Running.remove(Key(classString));
}

Variant CreateOleObject(const QString& classString) {
  TOleObjectFactory factory;
  {
    std::lock_guard guard(Registry().Lock);
    // An unknown class string yields an empty function, which the call below turns into a null
    // object.
    factory = Registry().Classes.value(Key(classString));
  }
  // The factory runs outside the lock: it may register further classes or objects.
  TIntfPtr<IvxDispatch> object = factory ? factory() : nullptr;
  if (!object) throw EOleSysError(QStringLiteral("Invalid class string"));
  return Variant::FromDispatch(object);
}

Variant GetActiveOleObject(const QString& classString) {
  TIntfPtr<IvxDispatch> object;
  {
    std::lock_guard guard(Registry().Lock);
    object = Registry().Running.value(Key(classString));
  }
  if (!object) throw EOleSysError(QStringLiteral("Operation unavailable"));
  return Variant::FromDispatch(object);
}

}  // namespace zt
