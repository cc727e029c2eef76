#pragma once

#include "engine/objects/ScriptBasedObject.h"
#include "platform/rtl/TPersistent.h"

namespace zt {

class TvxVirtualMachine;

// An object of a class declared in a script. It runs in a unit of its own, a copy of the
// declaring unit sharing its compiled code, in which the object is "Self"; the unit's globals are
// the object's fields. The object and its unit free each other: freeing either frees both, once.
class TScriptBaseObject : public TPersistent, public IScriptBasedObject {
  ZT_CLASS(TScriptBaseObject, TPersistent)
 public:
  TScriptBaseObject() = default;
  ~TScriptBaseObject() override;

  // The second half of the script-side constructor, run on a new object of the host's
  // ScriptBaseObjectClass (a descendant may extend it): gives the object its unit and runs the
  // unit's main block. `machine` is the calling machine, whose current class is the declared
  // class.
  virtual void CreateFromScript(TvxVirtualMachine* machine);

  TvxScript* GetRunScript() final { return FRunScript; }
  bool Destroying() const { return FDestroying; }
  // The unit calls this when it is freed first, so that the object does not free it again.
  void ForgetRunScript() { FRunScript = nullptr; }

 private:
  bool FDestroying = false;
  TvxScript* FRunScript = nullptr;
};

// `object` as a script object, or nil when it is none. Every call of a script object's method asks
// this more than once: the class the host makes its objects of is told by one comparison, before
// the walk up the class chain that a descendant of it needs.
inline TScriptBaseObject* AsScriptBaseObject(TObject* object) {
  if (!object) return nullptr;
  const TClass objectClass = object->ClassType();
  const TClass scriptClass = TScriptBaseObject::StaticClass();
  return objectClass == scriptClass || objectClass->InheritsFrom(scriptClass)
             ? static_cast<TScriptBaseObject*>(object)
             : nullptr;
}

// The script-side constructor: an object of the machine's host ScriptBaseObjectClass made by
// CreateFromScript. A half-built object is freed before the error passes on.
TScriptBaseObject* CreateScriptBaseObjectFromScript(TvxVirtualMachine* machine);

}  // namespace zt
