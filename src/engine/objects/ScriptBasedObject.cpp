/*
 * Finds an object's script interfaces by run-time cast, and answers for a bare class from a list
 * of declared classes.
 */
#include "engine/objects/ScriptBasedObject.h"

#include "platform/rtl/TObject.h"

#include <algorithm>
#include <vector>

namespace zt {

namespace {

// Built on first call, so a declaration made during another file's static initialisation finds the
// list ready.
std::vector<TClass>& ScriptBasedFormClasses() {
  static std::vector<TClass> classes;
  return classes;
}

}  // namespace

IScriptBasedObject* AsScriptBasedObject(TObject* object) {
  return dynamic_cast<IScriptBasedObject*>(object);
}

IScriptBasedForm* AsScriptBasedForm(TObject* object) {
  return dynamic_cast<IScriptBasedForm*>(object);
}

bool ClassImplementsScriptBasedForm(TClass cls) {
  if (!cls) return false;
  const auto& classes = ScriptBasedFormClasses();
  return std::any_of(classes.begin(), classes.end(),
                     [cls](TClass declared) { return cls->InheritsFrom(declared); });
}

void DeclareScriptBasedFormClass(TClass cls) {
  auto& classes = ScriptBasedFormClasses();
  // A null or repeated class leaves the list unchanged.
  if (cls && std::find(classes.begin(), classes.end(), cls) == classes.end())
    classes.push_back(cls);
}

}  // namespace zt
