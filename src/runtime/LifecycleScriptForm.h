#pragma once

#include "engine/fmx/ScriptForm.h"
#include "engine/fmx/ScripterMachine.h"

#include <functional>

namespace zt {

// The class of every form a project script declares. Controls that scripts create in code may
// still lack a parent or be hidden or transparent when the form shows, so showing puts them on
// the form first; showing and closing also keep the runtime's stack of open script forms.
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

// Installed by the script form runtime: called after a script form showed its children, and
// after a script form closed with an action other than caFree.
extern std::function<void(TForm* form)> ScriptFormShownNavHook;
extern std::function<void(TForm* form, TCloseAction action)> ScriptFormClosedNavHook;

}  // namespace zt
