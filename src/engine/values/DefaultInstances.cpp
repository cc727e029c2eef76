/*
 * Keeps an ordered list of default instances and finds the one that supplies a given member. Add
 * pairs an object with a class entry from the registry that the list shares with its items, and
 * the member searches then ask each item's entry in turn. IndexOf and IndexOfInstance run forwards
 * instead and look at the items alone.
 */
#include "engine/values/DefaultInstances.h"

#include "engine/values/ClassRegistry.h"
#include "engine/values/EngineErrors.h"
#include "engine/values/NameRules.h"
#include "engine/values/ScriptValues.h"
#include "engine/values/ScripterLibrary.h"

namespace zt {

// The lookup goes by name in this object's own registry, so an entry from another registry is
// replaced by its namesake here. On failure the raise comes before the assignment and FClass keeps
// its old value.
void TvxObject::SetVxClass(TvxClass* entry) {
  TvxClass* found = entry && FClasses ? FClasses->ClassByName(entry->Name) : nullptr;
  if (!found)
    RaiseDefinitionError(QStringLiteral("Undefined default instance class '%1'")
                             .arg(entry ? entry->Name : QString()));
  FClass = found;
}

TvxObject* TvxObjects::Add(TObject* instance, const QString& name, const QString& className) {
  if (!instance) RaiseDefinitionError(QStringLiteral("Invalid zuVezaru default instance"));
  QString instanceName = name;
  if (instanceName.isEmpty()) {
    // Two unnamed objects of one class get the same name here, so the second Add returns the first
    // one's item.
    auto* library = ObjectAs<TvxScripterLibrary>(instance);
    instanceName = library ? library->LibraryName() : instance->ClassName();
  }
  // Checked before AutoDefineClass, so a duplicate name leaves the registry untouched.
  if (const int existing = IndexOf(instanceName); existing >= 0) return Items(existing);
  auto entry = std::make_unique<TvxObject>();
  entry->FClasses = FClasses;
  entry->Instance = instance;
  entry->FClass = FClasses ? FClasses->AutoDefineClass(instance->ClassType(), className) : nullptr;
  entry->Name = instanceName;
  FItems.push_back(std::move(entry));
  return FItems.back().get();
}

int TvxObjects::IndexOf(const QString& name) const {
  for (int i = 0; i < Count(); ++i)
    if (SameText(Items(i)->Name, name)) return i;
  return -1;
}

int TvxObjects::IndexOfInstance(const TObject* instance) const {
  for (int i = 0; i < Count(); ++i)
    if (Items(i)->Instance == instance) return i;
  return -1;
}

int TvxObjects::FindInstanceByMethodName(const QString& methodName, TvxMethod*& method) const {
  // With three items the order is 2, 1, 0; an item without a class entry is passed over.
  for (int i = Count() - 1; i >= 0; --i) {
    TvxClass* entry = Items(i)->vxClass();
    method = entry ? entry->MethodByName(methodName) : nullptr;
    if (method) return i;
  }
  method = nullptr;
  return -1;
}

int TvxObjects::FindInstanceByPropertyName(const QString& propertyName,
                                           TvxProperty*& property) const {
  for (int i = Count() - 1; i >= 0; --i) {
    TvxClass* entry = Items(i)->vxClass();
    property = entry ? entry->PropertyByName(propertyName) : nullptr;
    if (property) return i;
  }
  property = nullptr;
  return -1;
}

TvxObject* TvxObjects::FindInstanceByClassName(const QString& className) const {
  for (int i = Count() - 1; i >= 0; --i) {
    TvxClass* entry = Items(i)->vxClass();
    if (entry && SameText(entry->Name, className)) return Items(i);
  }
  return nullptr;
}

// The index must lie in 0..Count()-1. Later items move down by one, and the Instance itself is not
// freed.
void TvxObjects::Delete(int index) {
  FItems.erase(FItems.begin() + index);
}

}  // namespace zt
