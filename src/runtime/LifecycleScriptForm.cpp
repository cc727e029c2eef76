/*
 * Readies a script form's controls and records the form before the inherited show runs, hands a
 * close to the bridge after the inherited close, and lets a hook, when set, replace the input
 * dialog.
 */
#include "runtime/LifecycleScriptForm.h"

#include "platform/ui/Control.h"
#include "runtime/ScriptApiHooks.h"
#include "runtime/ZentavoRttiBridge.h"

namespace zt {

ZT_DEFINE_CLASS(TZtLifecycleScriptForm, TScriptForm)
ZT_DEFINE_CLASS(TZtScripterMachine, TScripterMachine)

void TZtLifecycleScriptForm::DoShow() {
  for (int i = 0; i < ComponentCount(); ++i) {
    auto* control = ObjectAs<TControl>(Components(i));
    if (!control || static_cast<TComponent*>(control) == this) continue;
    if (!control->Parent()) control->SetParent(this);
    control->SetVisible(true);
    // Partial opacity such as 0.5 is kept.
    if (control->Opacity() <= 0) control->SetOpacity(1);
    control->BringToFront();
  }
  TZentavoRttiBridge::PushFormNavHistory(this);
  TScriptForm::DoShow();
}

void TZtLifecycleScriptForm::DoClose(TCloseAction& action) {
  // Tests action only when called, since the inherited close takes it by reference and may change
  // it.
  const auto afterClose = [&] {
    if (action != TCloseAction::caFree) TZentavoRttiBridge::ScriptFormCloseProc(this, action);
  };
  try {
    TScriptForm::DoClose(action);
  } catch (...) {
    // A close that raises must still reach the bridge before the error goes on.
    afterClose();
    throw;
  }
  afterClose();
}

bool TZtScripterMachine::InputQuery(const QString& caption, const QString& prompt, QString& value) {
  if (ShowInputDialogHook) return ShowInputDialogHook(caption, prompt, value);
  return TScripterMachine::InputQuery(caption, prompt, value);
}

}  // namespace zt
