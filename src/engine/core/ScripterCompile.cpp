/*
 * Forwards compile requests to the current script, doing nothing when there is none, and passes
 * unknown elements to the host's handler if one is set.
 */
#include "engine/core/EngineErrors.h"
#include "engine/core/Script.h"
#include "engine/core/Scripter.h"

namespace zt {

void TvxCustomScripter::Compile() {
  if (FCurrentScript) FCurrentScript->Compile();
}

void TvxCustomScripter::SilentCompile() {
  if (FCurrentScript) FCurrentScript->SilentCompile();
}

void TvxCustomScripter::DoUnknownElement(TElementContext& context) {
  if (OnUnknownElement) OnUnknownElement(this, context);
}

}  // namespace zt
