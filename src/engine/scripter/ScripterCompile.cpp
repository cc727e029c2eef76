/*
 * Compiles and clears the scripts of the host component and reports or sets their compiled state,
 * with FCurrentScript as the target. Without a current script the compile calls do nothing and the
 * queries answer false, while the setters raise an error. Clear goes further and empties PCode and
 * each script in FScripts.
 */
#include "engine/compiler/Script.h"
#include "engine/machine/VirtualMachine.h"
#include "engine/scripter/Scripter.h"
#include "engine/values/EngineErrors.h"
#include "platform/rtl/TMemoryStream.h"

namespace zt {

void TvxCustomScripter::Compile() {
  if (FCurrentScript) FCurrentScript->Compile();
}

void TvxCustomScripter::SilentCompile() {
  if (FCurrentScript) FCurrentScript->SilentCompile();
}

void TvxCustomScripter::Clear() {
  PCode().Clear();
  for (const auto& script : FScripts)
    if (script) script->Clear();
}

bool TvxCustomScripter::Compiled() const {
  return FCurrentScript && FCurrentScript->Compiled();
}

bool TvxCustomScripter::SilentCompiled() const {
  return FCurrentScript && FCurrentScript->SilentCompiled();
}

void TvxCustomScripter::SetCompiled(bool value) {
  if (!FCurrentScript) RaiseInternalError(QStringLiteral("Default script is not available"));
  // MachineIfMade can give null for a script without a machine; such a script counts as not
  // running.
  if (FCurrentScript->MachineIfMade() && FCurrentScript->MachineIfMade()->Running())
    RaiseScripterFatal(QStringLiteral("Cannot change compiled property while script is running."));
  FCurrentScript->SetCompiled(value);
}

void TvxCustomScripter::SetSilentCompiled(bool value) {
  if (!FCurrentScript) RaiseInternalError(QStringLiteral("Default script is not available"));
  if (FCurrentScript->MachineIfMade() && FCurrentScript->MachineIfMade()->Running())
    RaiseScripterFatal(QStringLiteral("Cannot change compiled property while script is running."));
  // SetCompiled passes the value on in every case; here an unchanged value ends the call, so a
  // script already silently compiled is not compiled again.
  if (value == FCurrentScript->SilentCompiled()) return;
  if (value)
    FCurrentScript->SilentCompile();
  else
    FCurrentScript->Clear();
}

void TvxCustomScripter::DoUnknownElement(TElementContext& context) {
  if (OnUnknownElement) OnUnknownElement(this, context);
}

}  // namespace zt
