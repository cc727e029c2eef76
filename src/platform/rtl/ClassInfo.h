#pragma once

#include <QString>

namespace zt {

class TObject;
class TComponent;
class TRttiClassData;

// Class metadata: one static record per class, reached through `T::StaticClass()` or an
// instance's `ClassType()`. It plays the part of the original's class references (`TClass`).
struct TClassInfo {
  QString Name;
  const TClassInfo* Parent = nullptr;
  // Virtual constructor: nullptr for abstract classes. Components get their owner; other classes
  // ignore it.
  TObject* (*Factory)(TComponent* owner) = nullptr;
  // Run-time type information attached by the class's registration (see Rtti.h); may be null.
  mutable TRttiClassData* Rtti = nullptr;

  bool InheritsFrom(const TClassInfo* other) const;
  bool IsAbstract() const { return Factory == nullptr; }
};

using TClass = const TClassInfo*;

// Classes created by name (form text, scripts) are registered explicitly, as in the original.
void RegisterClass(TClass cls);
void UnregisterClass(TClass cls);
// Case-insensitive lookup; nullptr when no class of that name is registered.
TClass GetClass(const QString& name);
// As GetClass, but raises EClassNotFound ("Class %s not found").
TClass FindClass(const QString& name);

}  // namespace zt
