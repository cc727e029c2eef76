/*
 * Swaps three engine-wide defaults, the machine maker, the script form class and the form factory,
 * for those of the forms framework, and later puts the former ones back. The owned factory doubles
 * as the mark that this has happened: a second initialization, or a finalization without one,
 * returns at once.
 */
#include "engine/fmx/ScripterInit.h"

#include "engine/fmx/FmxScriptFormFactory.h"
#include "engine/fmx/ScriptForm.h"
#include "engine/fmx/ScripterMachine.h"
#include "engine/machine/VirtualMachine.h"
#include "engine/objects/ScriptBasedObject.h"
#include "engine/objects/ScriptFormFactory.h"
#include "platform/ui/UiClasses.h"

#include <memory>

namespace zt {

namespace {

std::unique_ptr<TvxVirtualMachine> CreateScripterMachine(IvxMachineUnit* unit) {
  return std::make_unique<TScripterMachine>(unit);
}

std::unique_ptr<TFMXScriptFormFactory>& OwnedFactory() {
  static std::unique_ptr<TFMXScriptFormFactory> factory;
  return factory;
}

// What was installed before, put back at shut-down.
struct TPreviousDefaults {
  TvxMachineClass MachineClass = nullptr;
  TClass FormClass = nullptr;
  TScriptFormFactory* Factory = nullptr;
};

TPreviousDefaults& Previous() {
  static TPreviousDefaults previous;
  return previous;
}

}  // namespace

void InitializeScripterFramework() {
  if (OwnedFactory()) return;
  // Form texts of script forms create the framework's controls by class name.
  RegisterUiClasses();
  DeclareScriptBasedFormClass(TScriptForm::StaticClass());
  RegisterClass(TScriptForm::StaticClass());
  // Has to precede the assignments below, or the framework's own values would be recorded as the
  // previous ones.
  Previous() = {DefaultVirtualMachineClass, DefaultScriptFormClass, DefaultScriptFormFactory};
  DefaultVirtualMachineClass = &CreateScripterMachine;
  DefaultScriptFormClass = TScriptForm::StaticClass();
  OwnedFactory() = std::make_unique<TFMXScriptFormFactory>();
  DefaultScriptFormFactory = OwnedFactory().get();
}

void FinalizeScripterFramework() {
  if (!OwnedFactory()) return;
  DefaultVirtualMachineClass = Previous().MachineClass;
  DefaultScriptFormClass = Previous().FormClass;
  DefaultScriptFormFactory = Previous().Factory;
  // Freed only after DefaultScriptFormFactory has been put back; the empty pointer also lets a
  // later initialization run again.
  OwnedFactory().reset();
}

}  // namespace zt
