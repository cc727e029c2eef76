#pragma once

namespace zt {

class TvxCustomScripter;

// Makes the framework's and the run-time library's own classes visible to scripts by their type
// information (forms, components, standard controls, shapes, bitmaps, strings, streams, datasets,
// the application object, JSON values), with the few members that scripts need beyond it: Visible
// on every component, and the typed string list members. Members a class has already (the form
// members of the forms API) keep their registration.
class TZtNativeFmxRegistry {
 public:
  TZtNativeFmxRegistry() = delete;

  static void RegisterTo(TvxCustomScripter* AScripter);
};

}  // namespace zt
