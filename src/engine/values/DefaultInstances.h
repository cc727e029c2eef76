#pragma once

#include <QString>
#include <memory>
#include <vector>

namespace zt {

class TObject;
class TvxClass;
class TvxClasses;
class TvxMethod;
class TvxProperty;

// A default instance: an object whose members scripts reach without naming the object.
class TvxObject {
 public:
  QString Name;
  TObject* Instance = nullptr;  // not owned

  TvxClass* vxClass() const { return FClass; }
  // Takes the registry's entry named like `entry` ("Undefined default instance class" when none).
  void SetVxClass(TvxClass* entry);

 private:
  friend class TvxObjects;
  TvxClasses* FClasses = nullptr;
  TvxClass* FClass = nullptr;
};

// The default instances of a host component or unit. Searches by member or class name run from
// the last instance to the first, so an instance added later hides earlier ones.
class TvxObjects {
 public:
  explicit TvxObjects(TvxClasses* classes) : FClasses(classes) {}

  int Count() const { return static_cast<int>(FItems.size()); }
  TvxObject* operator[](int index) const {
    return FItems.at(static_cast<std::size_t>(index)).get();
  }
  TvxObject* Items(int index) const { return (*this)[index]; }
  TvxClasses* Classes() const { return FClasses; }

  // A nil instance is a definition error; an existing instance of the name is returned unchanged.
  TvxObject* Add(TObject* instance, const QString& name = {}, const QString& className = {});
  int IndexOf(const QString& name) const;
  int IndexOfInstance(const TObject* instance) const;
  int FindInstanceByMethodName(const QString& methodName, TvxMethod*& method) const;
  int FindInstanceByPropertyName(const QString& propertyName, TvxProperty*& property) const;
  TvxObject* FindInstanceByClassName(const QString& className) const;
  void Delete(int index);
  void Clear() { FItems.clear(); }

 private:
  TvxClasses* FClasses;
  std::vector<std::unique_ptr<TvxObject>> FItems;
};

}  // namespace zt
