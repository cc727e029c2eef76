/*
 * Supplies the common steps that creating procedures run around the building of an object. Owner
 * and parent are read from the virtual machine first; the new object is named, sized and parented,
 * and lastly reported and returned. No state is kept here: the input comes from the machine's
 * current call, and the report goes through the OnScriptObjectCreated hook.
 */
#include "api/FactoryProtocol.h"

#include "engine/machine/VirtualMachine.h"
#include "engine/values/ScriptValues.h"
#include "platform/rtl/TComponent.h"
#include "platform/ui/Control.h"
#include "platform/ui/FmxObject.h"
#include "runtime/BridgeHooks.h"
#include "runtime/ZentavoRttiBridge.h"

namespace zt {

Variant FactoryArg(TvxVirtualMachine* AMachine, int AIndex) {
  if (AIndex < 0 || AIndex >= AMachine->InputArgCount()) return Variant();
  return AMachine->GetInputArg(AIndex);
}

QString FactoryArgString(TvxVirtualMachine* AMachine, int AIndex) {
  const Variant value = FactoryArg(AMachine, AIndex);
  // Must come before the conversion below, which would otherwise be handed the object reference.
  RejectObjectReference(value, "UnicodeString");
  return value.IsEmpty() ? QString() : VariantToString(value);
}

// Tests the range itself instead of calling FactoryArg, because the machine does the integer
// conversion and takes the index, not a value.
std::int64_t FactoryArgInt(TvxVirtualMachine* AMachine, int AIndex) {
  if (AIndex < 0 || AIndex >= AMachine->InputArgCount()) return 0;
  return AMachine->GetInputArgAsInt64(AIndex);
}

TObject* FactoryArgObject(TvxVirtualMachine* AMachine, int AIndex) {
  const Variant value = FactoryArg(AMachine, AIndex);
  return value.IsEmpty() ? nullptr : VariantToObject(value);
}

TComponent* FactoryOwner(TvxVirtualMachine* AMachine) {
  return CheckedCast<TComponent>(AMachine->CurrentObject());
}

TComponent* FactoryParentArg(TvxVirtualMachine* AMachine) {
  return CheckedCast<TComponent>(FactoryArgObject(AMachine, 0));
}

void FactoryNameFromArg(TvxVirtualMachine* AMachine, TComponent* AComponent) {
  TZentavoRttiBridge::SetComponentName(AComponent, FactoryArgString(AMachine, 1));
}

void FactoryAttachParent(TComponent* AControl, TComponent* AParent) {
  auto* control = ObjectAs<TFmxObject>(AControl);
  if (!control) return;
  if (auto* parent = ObjectAs<TFmxObject>(AParent)) control->SetParent(parent);
}

TFactoryCall FactoryBeginCall(TvxVirtualMachine* AMachine) {
  TComponent* owner = FactoryOwner(AMachine);
  TComponent* parent = FactoryParentArg(AMachine);
  return {AMachine, owner, parent};
}

TFactoryCall FactoryBeginUnparentedCall(TvxVirtualMachine* AMachine) {
  return {AMachine, FactoryOwner(AMachine), nullptr};
}

// Negative sizes are ignored just like 0: with -5, 32 and None only the height changes.
void FactorySizeAndAlign(TControl* AControl, float AWidth, float AHeight, TAlignLayout AAlign) {
  if (AWidth > 0) AControl->SetWidth(AWidth);
  if (AHeight > 0) AControl->SetHeight(AHeight);
  if (AAlign != TAlignLayout::None) AControl->SetAlign(AAlign);
}

void FactoryReportAndReturn(TvxVirtualMachine* AMachine, TObject* AObject) {
  // The hook may be unset. It runs before the result is handed over, so a listener hears of the
  // object first.
  if (OnScriptObjectCreated) OnScriptObjectCreated(AObject);
  AMachine->ReturnOutputArg(ObjectToVariant(AObject));
}

}  // namespace zt
