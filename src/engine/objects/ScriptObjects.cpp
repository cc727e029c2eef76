#include "engine/compiler/Script.h"
#include "engine/values/ClassRegistry.h"
#include "engine/values/InternalObject.h"

#include <atomic>
#include <utility>

// Objects that only one unit sees: its own default instances and the named objects of its
// internal instance ("Self" of a class or form unit among them).

namespace zt {

// Every unit gets an internal class of its own, so that what one unit adds to it stays invisible
// to the others. Its name is a number never given out before rather than the internal object's
// address: a later unit whose internal object took that address would otherwise inherit the gone
// unit's named objects, which may have been freed since.
TvxObject* TvxScript::IntInstance() {
  if (FIntInstance || !FDefaultInstances.Classes()) return FIntInstance;
  static std::atomic<qulonglong> lastInternalClassNumber{0};
  FInternalObject = std::make_unique<TvxInternalObject>();
  const QString className =
      QStringLiteral("TvxInternalObject") + QString::number(++lastInternalClassNumber);
  // The unit scope's ancestors are named entries like any other: defining them (for the first
  // unit) is a change of the registry that late-bound accesses must see.
  TvxClasses& classes = *FDefaultInstances.Classes();
  const TClass internalClass = TvxInternalObject::StaticClass();
  if (const TvxClass* base = classes.ClassByName(internalClass->Name); !base || !base->ClassRef)
    classes.AddHostClass(internalClass);
  {
    TUnitScopeChange unitScope;
    FIntInstance = FDefaultInstances.Add(FInternalObject.get(), className, className);
  }
  if (FOwnObjectPending) AddOwnObject();
  return FIntInstance;
}

void TvxScript::UseOwnObject(TObject* object, const QString& className) {
  FOwnObjectPending = object;
  FOwnObjectClassName = className;
  if (FIntInstance || !FDefaultInstances.Classes()) AddOwnObject();
}

void TvxScript::AddOwnObject() {
  TObject* object = std::exchange(FOwnObjectPending, nullptr);
  FDefaultInstances.Add(object, {}, FOwnObjectClassName);
  DefineSelfProperty();
}

// The class goes with its unit: every script object is a unit of its own, and a registry that
// kept their classes grew with every object ever made.
void TvxScript::ReleaseIntInstance() {
  FOwnObjectPending = nullptr;
  if (!FIntInstance) return;
  TvxClass* own = FIntInstance->vxClass();
  FIntInstance = nullptr;
  FDefaultInstances.Clear();
  TUnitScopeChange unitScope;
  if (own && FDefaultInstances.Classes()) FDefaultInstances.Classes()->RemoveUnitScope(own);
}

TvxClass* TvxScript::UsesObject(TObject* object, const QString& name, const QString& className) {
  IntInstance();
  return FDefaultInstances.Add(object, name, className)->vxClass();
}

void TvxScript::UnuseObject(const QString& className) {
  if (FOwnObjectPending) IntInstance();
  TvxObject* instance = FDefaultInstances.FindInstanceByClassName(className);
  if (!instance || instance == FIntInstance) return;
  for (int i = FDefaultInstances.Count() - 1; i >= 0; --i)
    if (FDefaultInstances[i] == instance) return FDefaultInstances.Delete(i);
}

void TvxScript::AddObject(const QString& name, TObject* object) {
  if (!IntInstance()) return;
  TUnitScopeChange unitScope;
  FIntInstance->vxClass()->AddObject(name, object);
}

void TvxScript::RemoveObject(const QString& name) {
  if (FOwnObjectPending) IntInstance();
  if (!FIntInstance) return;
  TUnitScopeChange unitScope;
  FIntInstance->vxClass()->RemoveProperty(name);
}

TvxProperty* TvxScript::DefineProp(const QString& name, TvxTypeKind dataType, TMachineProc getter,
                                   TMachineProc setter, TClass propertyClass, bool isClassProp,
                                   int indexCount) {
  if (!IntInstance()) return nullptr;
  TUnitScopeChange unitScope;
  return FIntInstance->vxClass()->DefineProp(name, dataType, getter, setter, propertyClass,
                                             isClassProp, indexCount);
}

}  // namespace zt
