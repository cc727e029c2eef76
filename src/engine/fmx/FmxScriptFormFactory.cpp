/*
 * Makes the form object for a form class declared in a script and reads form texts into such
 * forms. The class is taken from the scripter of the calling machine, and the new form completes
 * itself in CreateFromScript before the caller gets it.
 */
#include "engine/fmx/FmxScriptFormFactory.h"

#include "engine/fmx/ScriptForm.h"
#include "engine/fmx/ScriptFormLoader.h"
#include "engine/machine/VirtualMachine.h"
#include "engine/scripter/Scripter.h"

namespace zt {

ZT_DEFINE_CLASS(TFMXScriptFormFactory, TScriptFormFactory)

TComponent* TFMXScriptFormFactory::CreateScriptForm(TComponent* owner, TvxVirtualMachine* machine) {
  const TClass formClass = machine->Scripter() ? machine->Scripter()->ScriptFormClass() : nullptr;
  // A host form class that is no TScriptForm is a programming error of the host.
  if (!formClass || !formClass->InheritsFrom(TScriptForm::StaticClass()) || !formClass->Factory)
    throw EAssertionFailed(QStringLiteral("Script form class must descend from TScriptForm"));
  auto* form = static_cast<TScriptForm*>(formClass->Factory(owner));
  try {
    form->CreateFromScript(owner, machine);
  } catch (...) {
    // The caller never receives the pointer when CreateFromScript throws, so the half-built form
    // has to be freed here.
    delete form;
    throw;
  }
  return form;
}

void TFMXScriptFormFactory::LoadFormResource(IScriptBasedForm& form, const QString& text,
                                             bool loadEvents) {
  TScriptFormLoader loader(form);
  loader.LoadFormResource(text, loadEvents);
}

}  // namespace zt
