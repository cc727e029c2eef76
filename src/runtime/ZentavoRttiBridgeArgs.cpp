/*
 * Small helpers through which host routines read arguments and the current object from the
 * machine, plus the naming and free-notification steps for components.
 */
#include "engine/machine/VirtualMachine.h"
#include "engine/values/ScriptValues.h"
#include "platform/rtl/Exception.h"
#include "runtime/ZentavoRttiBridge.h"
#include "runtime/ZentavoRttiBridgeFreeNotifier.h"

namespace zt {

// Kept out of the CheckedCast template so that the header needs no exception type.
void RaiseInvalidCast() {
  throw EInvalidCast(QStringLiteral("Invalid class typecast"));
}

TObject* TZentavoRttiBridge::InputObject(TvxVirtualMachine* AMachine, int AIndex) {
  return VariantToObject(AMachine->GetInputArg(AIndex));
}

QString TZentavoRttiBridge::InputString(TvxVirtualMachine* AMachine, int AIndex) {
  return AMachine->GetInputArgAsString(AIndex);
}

TForm* TZentavoRttiBridge::CurrentForm(TvxVirtualMachine* AMachine) {
  return ObjectAs<TForm>(AMachine->CurrentObject());
}

void TZentavoRttiBridge::SetComponentName(TComponent* AComponent, const QString& AName) {
  if (AComponent && !AName.isEmpty()) AComponent->SetName(AName);
}

// The shared notifier receives the removal and forwards it to OnScriptObjectFreed.
void TZentavoRttiBridge::RegisterForFreeNotification(TComponent* AComponent) {
  if (AComponent) AComponent->FreeNotification(SharedFreeNotifier());
}

}  // namespace zt
