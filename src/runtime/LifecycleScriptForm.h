#pragma once

#include "engine/fmx/ScriptForm.h"
#include "engine/fmx/ScripterMachine.h"

namespace zt {

// The class of every form a project script declares. Controls that scripts create in code may
// still lack a parent or be hidden or transparent when the form shows, so showing puts them on
// the form first. Showing puts the form on the stack of open script forms; closing hands it to the
// script form runtime, which takes it off the stack, tells the session and frees it.
class TZtLifecycleScriptForm : public TScriptForm {
  ZT_CLASS(TZtLifecycleScriptForm, TScriptForm)
 public:
  using TScriptForm::TScriptForm;

 protected:
  void DoShow() override;
  void DoClose(TCloseAction& action) override;
};

// The machine of every project unit: a script's input query uses the program's own dialog.
class TZtScripterMachine : public TScripterMachine {
  ZT_CLASS(TZtScripterMachine, TScripterMachine)
 public:
  using TScripterMachine::TScripterMachine;
  bool InputQuery(const QString& caption, const QString& prompt, QString& value) override;
};

}  // namespace zt
