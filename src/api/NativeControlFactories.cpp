#include "api/NativeControlFactories.h"

#include "api/FactoryProtocol.h"
#include "components/NativeContainerWrappers.h"
#include "components/NativeControlWrappers.h"
#include "components/NativeMediaWrappers.h"
#include "engine/machine/VirtualMachine.h"
#include "engine/values/ScriptValues.h"
#include "platform/rtl/TStringList.h"
#include "platform/ui/Control.h"
#include "runtime/BridgeHooks.h"
#include "runtime/ZentavoRttiBridge.h"

namespace zt {

namespace {

using M = TvxVirtualMachine;

struct TCall {
  M* Machine;
  TComponent* Owner;
  TComponent* Parent;
};

// Owner and parent are cast before anything is built, so that a bad cast leaves nothing behind.
TCall BeginCall(M* AMachine) {
  TComponent* owner = FactoryOwner(AMachine);
  TComponent* parent = FactoryParentArg(AMachine);
  return {AMachine, owner, parent};
}

// The usual order: built, named from argument 1 (a rejected name frees it at once), then the
// caller's texts and defaults.
template <class T>
std::unique_ptr<T> NewNamed(const TCall& ACall) {
  auto control = std::make_unique<T>(ACall.Owner);
  FactoryNameFromArg(ACall.Machine, control.get());
  return control;
}

void SizeAndAlign(TControl* AControl, float AWidth, float AHeight, TAlignLayout AAlign) {
  if (AWidth > 0) AControl->SetWidth(AWidth);
  if (AHeight > 0) AControl->SetHeight(AHeight);
  if (AAlign != TAlignLayout::None) AControl->SetAlign(AAlign);
}

// The shorter tail some wrappers use: the defaults come first, the name after them, and a missing
// parent is skipped.
template <class T>
void FinishTail(const TCall& ACall, std::unique_ptr<T> AObject) {
  TZentavoRttiBridge::SetComponentName(AObject.get(), FactoryArgString(ACall.Machine, 1));
  if (ACall.Parent) FactoryAttachParent(AObject.get(), ACall.Parent);
  T* object = AObject.release();
  FactoryReportAndReturn(ACall.Machine, object);
}

template <class T>
T* Self(M* AMachine) {
  return ObjectAs<T>(AMachine->CurrentObject());
}

int ArgInt32(M* AMachine, int AIndex) {
  return static_cast<int>(FactoryArgInt(AMachine, AIndex));
}

}  // namespace

// ---- creating methods ---------------------------------------------------------------------------

void TZtNativeControlFactory::AddNewComboBoxProc(M* AMachine) {
  const TCall call = BeginCall(AMachine);
  auto combo = NewNamed<TztComboBox>(call);
  combo->SetHeight(30);
  FactoryFinish(AMachine, std::move(combo), call.Parent);
}

void TZtNativeControlFactory::AddNewSwitchProc(M* AMachine) {
  const TCall call = BeginCall(AMachine);
  auto control = NewNamed<TztSwitch>(call);
  SizeAndAlign(control.get(), 50, 30, TAlignLayout::Center);
  FactoryFinish(AMachine, std::move(control), call.Parent);
}

void TZtNativeControlFactory::AddNewCheckBoxProc(M* AMachine) {
  const TCall call = BeginCall(AMachine);
  auto control = NewNamed<TZtCheckBox>(call);
  control->SetText(FactoryArgString(AMachine, 2));
  control->SetHeight(30);
  FactoryFinish(AMachine, std::move(control), call.Parent);
}

void TZtNativeControlFactory::AddNewRadioButtonProc(M* AMachine) {
  const TCall call = BeginCall(AMachine);
  auto control = NewNamed<TZtRadioButton>(call);
  control->SetText(FactoryArgString(AMachine, 2));
  SizeAndAlign(control.get(), 0, 30, TAlignLayout::Center);
  FactoryFinish(AMachine, std::move(control), call.Parent);
}

// The caption is set before the name; size and alignment stay as created.
void TZtNativeControlFactory::AddNewExpanderProc(M* AMachine) {
  const TCall call = BeginCall(AMachine);
  auto control = std::make_unique<TZtExpander>(call.Owner);
  control->SetText(FactoryArgString(AMachine, 2));
  FactoryNameFromArg(AMachine, control.get());
  FactoryFinish(AMachine, std::move(control), call.Parent);
}

void TZtNativeControlFactory::AddNewNumberBoxProc(M* AMachine) {
  const TCall call = BeginCall(AMachine);
  auto control = NewNamed<TZtNumberBox>(call);
  control->SetAlign(TAlignLayout::Center);
  FactoryFinish(AMachine, std::move(control), call.Parent);
}

void TZtNativeControlFactory::AddNewDateEditProc(M* AMachine) {
  const TCall call = BeginCall(AMachine);
  auto control = std::make_unique<TZtDateEdit>(call.Owner);
  control->SetAlign(TAlignLayout::Center);
  FinishTail(call, std::move(control));
}

void TZtNativeControlFactory::AddNewScaledLayoutProc(M* AMachine) {
  const TCall call = BeginCall(AMachine);
  auto control = std::make_unique<TZtScaledLayout>(call.Owner);
  SizeAndAlign(control.get(), 0, 30, TAlignLayout::Top);
  FinishTail(call, std::move(control));
}

void TZtNativeControlFactory::AddNewNativePanelProc(M* AMachine) {
  const TCall call = BeginCall(AMachine);
  auto control = NewNamed<TZtPanel>(call);
  SizeAndAlign(control.get(), 0, 30, TAlignLayout::Top);
  FactoryFinish(AMachine, std::move(control), call.Parent);
}

void TZtNativeControlFactory::AddNewStringGridProc(M* AMachine) {
  const TCall call = BeginCall(AMachine);
  auto control = NewNamed<TztStringGrid>(call);
  SizeAndAlign(control.get(), 200, 300, TAlignLayout::Center);
  FactoryFinish(AMachine, std::move(control), call.Parent);
}

void TZtNativeControlFactory::AddNewGridLayoutProc(M* AMachine) {
  const TCall call = BeginCall(AMachine);
  auto control = NewNamed<TZTGridLayout>(call);
  SizeAndAlign(control.get(), 0, 30, TAlignLayout::Top);
  FactoryFinish(AMachine, std::move(control), call.Parent);
}

void TZtNativeControlFactory::AddNewFlowLayoutProc(M* AMachine) {
  const TCall call = BeginCall(AMachine);
  auto control = NewNamed<TZtFlowLayout>(call);
  SizeAndAlign(control.get(), 0, 30, TAlignLayout::Top);
  FactoryFinish(AMachine, std::move(control), call.Parent);
}

// A page control comes with its first page.
void TZtNativeControlFactory::AddNewPageControlProc(M* AMachine) {
  const TCall call = BeginCall(AMachine);
  auto control = NewNamed<TZtPageControl>(call);
  control->SetAlign(TAlignLayout::Top);
  FactoryAttachParent(control.get(), call.Parent);
  control->AddContainer();
  TZtPageControl* object = control.release();
  FactoryReportAndReturn(AMachine, object);
}

// Argument 0 is the page control, not a parent; nil creates nothing.
void TZtNativeControlFactory::AddNewPageControlContainerProc(M* AMachine) {
  auto* control = CheckedCast<TZtPageControl>(FactoryArgObject(AMachine, 0));
  if (!control) {
    AMachine->ReturnOutputArg(ObjectToVariant(nullptr));
    return;
  }
  auto* page = static_cast<TZtPageControlContainer*>(control->AddContainer());
  FactoryNameFromArg(AMachine, page);
  page->SetText(FactoryArgString(AMachine, 2));
  FactoryReportAndReturn(AMachine, page);
}

// Not a control: no parent, and argument 0 is not read.
void TZtNativeControlFactory::AddNewMediaPlayerProc(M* AMachine) {
  TComponent* owner = FactoryOwner(AMachine);
  auto player = std::make_unique<TZtMediaPlayer>(owner);
  FactoryNameFromArg(AMachine, player.get());
  FactoryReportAndReturn(AMachine, player.release());
}

// The animation runs the frames through the fill bitmap of the object it is put into.
void TZtNativeControlFactory::AddNewBitmapListAnimationProc(M* AMachine) {
  const TCall call = BeginCall(AMachine);
  auto animation = NewNamed<TZtBitMapListAnimation>(call);
  FactoryAttachParent(animation.get(), call.Parent);
  animation->SetPropertyName(QStringLiteral("Fill.Bitmap.Bitmap"));
  TZtBitMapListAnimation* object = animation.release();
  FactoryReportAndReturn(AMachine, object);
}

void TZtNativeControlFactory::AddNewRadioGroupProc(M* AMachine) {
  const TCall call = BeginCall(AMachine);
  auto control = NewNamed<TZtRadioGroup>(call);
  FactoryFinish(AMachine, std::move(control), call.Parent);
}

void TZtNativeControlFactory::AddNewHTMLTextProc(M* AMachine) {
  const TCall call = BeginCall(AMachine);
  auto control = NewNamed<TZtHTMLText>(call);
  control->SetText(FactoryArgString(AMachine, 2));
  control->SetAlign(TAlignLayout::Center);
  FactoryFinish(AMachine, std::move(control), call.Parent);
}

void TZtNativeControlFactory::AddNewSyntaxMemoProc(M* AMachine) {
  const TCall call = BeginCall(AMachine);
  auto control = NewNamed<TZtSyntaxMemo>(call);
  control->SetAlign(TAlignLayout::Center);
  FactoryFinish(AMachine, std::move(control), call.Parent);
}

void TZtNativeControlFactory::AddNewQRCodeGeneratorProc(M* AMachine) {
  const TCall call = BeginCall(AMachine);
  auto control = NewNamed<TZtQRCodeGenerator>(call);
  control->SetText(FactoryArgString(AMachine, 2));
  control->SetHeight(30);
  FactoryFinish(AMachine, std::move(control), call.Parent);
}

void TZtNativeControlFactory::AddNewAnimatedImageProc(M* AMachine) {
  const TCall call = BeginCall(AMachine);
  auto control = NewNamed<TZTAnimatedImage>(call);
  control->SetAlign(TAlignLayout::Center);
  FactoryFinish(AMachine, std::move(control), call.Parent);
}

// ---- object members -----------------------------------------------------------------------------

void TZtNativeControlFactory::ComboBoxAddItemProc(M* AMachine) {
  auto* combo = Self<TztComboBox>(AMachine);
  if (!combo) return;
  const QString value = AMachine->InputArgCount() >= 2 ? FactoryArgString(AMachine, 1) : QString();
  combo->AddItem(FactoryArgString(AMachine, 0), value);
}

void TZtNativeControlFactory::ComboBoxGetItemIndexProc(M* AMachine) {
  auto* combo = Self<TztComboBox>(AMachine);
  AMachine->ReturnOutputArg(combo ? combo->GetItemIndex(ArgInt32(AMachine, 0)) : QString());
}

void TZtNativeControlFactory::ComboBoxGetValueIndexProc(M* AMachine) {
  auto* combo = Self<TztComboBox>(AMachine);
  AMachine->ReturnOutputArg(combo ? combo->ValueByIndex(ArgInt32(AMachine, 0)) : QString());
}

void TZtNativeControlFactory::GridLayoutItemHeightGetProc(M* AMachine) {
  auto* layout = Self<TZTGridLayout>(AMachine);
  AMachine->ReturnOutputArg(layout ? double(layout->ItemHeight()) : 0.0);
}

void TZtNativeControlFactory::GridLayoutItemHeightSetProc(M* AMachine) {
  if (auto* layout = Self<TZTGridLayout>(AMachine))
    layout->SetItemHeight(float(AMachine->GetInputArgAsFloat(0)));
}

void TZtNativeControlFactory::GridLayoutItemWidthGetProc(M* AMachine) {
  auto* layout = Self<TZTGridLayout>(AMachine);
  AMachine->ReturnOutputArg(layout ? double(layout->ItemWidth()) : 0.0);
}

void TZtNativeControlFactory::GridLayoutItemWidthSetProc(M* AMachine) {
  if (auto* layout = Self<TZTGridLayout>(AMachine))
    layout->SetItemWidth(float(AMachine->GetInputArgAsFloat(0)));
}

void TZtNativeControlFactory::RadioGroupAddItemProc(M* AMachine) {
  if (auto* group = Self<TZtRadioGroup>(AMachine))
    group->Items()->Add(FactoryArgString(AMachine, 0));
}

void TZtNativeControlFactory::AnimatedImageLoadFromFileProc(M* AMachine) {
  if (auto* image = Self<TZTAnimatedImage>(AMachine))
    image->LoadFromFile(FactoryArgString(AMachine, 0));
}

void TZtNativeControlFactory::MediaPlayerPlayProc(M* AMachine) {
  if (auto* player = Self<TZtMediaPlayer>(AMachine)) player->Play();
}

void TZtNativeControlFactory::MediaPlayerStopProc(M* AMachine) {
  if (auto* player = Self<TZtMediaPlayer>(AMachine)) player->Stop();
}

void TZtNativeControlFactory::MediaPlayerClearProc(M* AMachine) {
  if (auto* player = Self<TZtMediaPlayer>(AMachine)) player->Clear();
}

}  // namespace zt
