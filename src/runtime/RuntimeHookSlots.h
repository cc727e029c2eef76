#pragma once

#include <QString>
#include <functional>

namespace zt {

class TComponent;
class TObject;

// The script-side hooks the runtime serves while a project runs: script log, run unit, register
// script form, sleep, ask-and-call and call routine.
struct TZtRuntimeHookSlots {
  std::function<void(const QString& text)> OnScriptLog;
  std::function<void(const QString& unitName)> OnRunUnit;
  std::function<void(TComponent* form, const QString& name)> OnRegisterScriptForm;
  std::function<void(int milliseconds)> OnSleep;
  std::function<void(const QString& question, const QString& yesProc, const QString& noProc)>
      OnAskAndCall;
  std::function<void(const QString& routinePath)> OnCallRoutine;
};

TZtRuntimeHookSlots& RuntimeHookSlots();
// Hands an object that the runtime made for scripts to the project session, which frees it when
// the project stops; false when no session takes objects.
bool ReportScriptObjectCreated(TObject* object);

}  // namespace zt
