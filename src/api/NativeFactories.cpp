#include "api/NativeFactories.h"

#include "api/FactoryProtocol.h"
#include "api/ScriptArgs.h"
#include "components/NativeImageWrappers.h"
#include "components/NativeLayoutWrappers.h"
#include "components/NativeMenuWrappers.h"
#include "components/NativeMiscWrappers.h"
#include "components/NativeSensorWrappers.h"
#include "components/NativeTextWrappers.h"
#include "components/ScriptChart.h"
#include "components/ScriptListView.h"
#include "engine/machine/VirtualMachine.h"
#include "engine/values/ScriptValues.h"
#include "platform/ui/Control.h"
#include "runtime/ZentavoRttiBridge.h"

namespace zt {

namespace {

using M = TvxVirtualMachine;

// Owner and parent of a creating call, cast before anything is built so that a bad cast leaves
// nothing behind.
struct TNativeCall {
  M* Machine;
  TComponent* Owner;
  TComponent* Parent;
};

TNativeCall BeginNativeCall(M* AMachine) {
  TComponent* owner = FactoryOwner(AMachine);
  TComponent* parent = FactoryParentArg(AMachine);
  return {AMachine, owner, parent};
}

// Objects that are owned by the form but not shown never read argument 0.
TNativeCall BeginUnparentedCall(M* AMachine) {
  return {AMachine, FactoryOwner(AMachine), nullptr};
}

// The main shape: built, optionally held in the framework's update state so that the children a
// script adds next are laid out once when the form is shown, then named from argument 1. A
// rejected name frees the half-built control at once.
template <class T>
std::unique_ptr<T> NewNamed(const TNativeCall& ACall, bool AEnterUpdate = false) {
  auto control = std::make_unique<T>(ACall.Owner);
  if (AEnterUpdate) control->BeginUpdate();
  FactoryNameFromArg(ACall.Machine, control.get());
  return control;
}

// The tail some creating procedures share: the defaults are set first and the name after them;
// then parent (skipped when nil), report and result as in the main shape.
template <class T>
void FinishNativeComponent(const TNativeCall& ACall, std::unique_ptr<T> AObject) {
  FactoryNameFromArg(ACall.Machine, AObject.get());
  FactoryFinish(ACall.Machine, std::move(AObject), ACall.Parent);
}

void SizeAndAlign(TControl* AControl, float AHeight, TAlignLayout AAlign) {
  if (AHeight > 0) AControl->SetHeight(AHeight);
  AControl->SetAlign(AAlign);
}

}  // namespace

// ---- creating methods ---------------------------------------------------------------------------

void TZtNativeFactory::AddNewSearchBoxProc(M* AMachine) {
  const TNativeCall call = BeginNativeCall(AMachine);
  auto box = NewNamed<TSearchBox>(call);
  box->SetTextPrompt(FactoryArgString(AMachine, 2));
  SizeAndAlign(box.get(), 40, TAlignLayout::Center);
  FactoryFinish(AMachine, std::move(box), call.Parent);
}

void TZtNativeFactory::AddNewRectangleProc(M* AMachine) {
  const TNativeCall call = BeginNativeCall(AMachine);
  auto rectangle = NewNamed<TztRectangle>(call);
  SizeAndAlign(rectangle.get(), 30, TAlignLayout::Center);
  FactoryFinish(AMachine, std::move(rectangle), call.Parent);
}

void TZtNativeFactory::AddNewCircleProc(M* AMachine) {
  const TNativeCall call = BeginNativeCall(AMachine);
  auto circle = std::make_unique<TZtCircle>(call.Owner);
  SizeAndAlign(circle.get(), 30, TAlignLayout::Center);
  FinishNativeComponent(call, std::move(circle));
}

void TZtNativeFactory::AddNewImageProc(M* AMachine) {
  const TNativeCall call = BeginNativeCall(AMachine);
  auto image = std::make_unique<TZtImage>(call.Owner);
  SizeAndAlign(image.get(), 30, TAlignLayout::Center);
  FinishNativeComponent(call, std::move(image));
}

void TZtNativeFactory::AddNewMemoProc(M* AMachine) {
  const TNativeCall call = BeginNativeCall(AMachine);
  auto memo = std::make_unique<TZtMemo>(call.Owner);
  memo->SetHeight(30);
  memo->SetText(FactoryArgString(AMachine, 2));
  FinishNativeComponent(call, std::move(memo));
}

void TZtNativeFactory::AddNewTimerProc(M* AMachine) {
  const TNativeCall call = BeginUnparentedCall(AMachine);
  auto timer = std::make_unique<TZtTimer>(call.Owner);
  timer->SetInterval(static_cast<int>(FactoryArgInt(AMachine, 2)));
  FinishNativeComponent(call, std::move(timer));
}

void TZtNativeFactory::AddNewMotionSensorProc(M* AMachine) {
  const TNativeCall call = BeginUnparentedCall(AMachine);
  FinishNativeComponent(call, std::make_unique<TZtMotionSensor>(call.Owner));
}

void TZtNativeFactory::AddNewFramedScrollBoxProc(M* AMachine) {
  const TNativeCall call = BeginNativeCall(AMachine);
  auto box = std::make_unique<TZtFramedScrollBox>(call.Owner);
  SizeAndAlign(box.get(), 30, TAlignLayout::Top);
  FinishNativeComponent(call, std::move(box));
}

void TZtNativeFactory::AddNewNativeLabelProc(M* AMachine) {
  const TNativeCall call = BeginNativeCall(AMachine);
  auto label = NewNamed<TztLabel>(call);
  label->SetText(FactoryArgString(AMachine, 2));
  label->SetAlign(TAlignLayout::Center);
  FactoryFinish(AMachine, std::move(label), call.Parent);
}

void TZtNativeFactory::AddNewNativeEditProc(M* AMachine) {
  const TNativeCall call = BeginNativeCall(AMachine);
  auto edit = NewNamed<TztEdit>(call);
  edit->SetTextPrompt(FactoryArgString(AMachine, 2));
  edit->SetAlign(TAlignLayout::Center);
  FactoryFinish(AMachine, std::move(edit), call.Parent);
}

// A button of that name that the form already has is reused: scripts that rebuild a screen call
// this again with a new caption and expect the same button, neither resized nor reported twice.
void TZtNativeFactory::AddNewNativeButtonProc(M* AMachine) {
  const TNativeCall call = BeginNativeCall(AMachine);
  const QString name = FactoryArgString(AMachine, 1);
  if (call.Owner && !name.isEmpty()) {
    if (auto* existing = ObjectAs<TButton>(call.Owner->FindComponent(name))) {
      existing->SetText(FactoryArgString(AMachine, 2));
      if (auto* parent = ObjectAs<TFmxObject>(call.Parent)) existing->SetParent(parent);
      AMachine->ReturnOutputArg(ObjectToVariant(existing));
      return;
    }
  }
  auto button = NewNamed<TztButton>(call);
  button->SetText(FactoryArgString(AMachine, 2));
  SizeAndAlign(button.get(), 30, TAlignLayout::Center);
  FactoryFinish(AMachine, std::move(button), call.Parent);
}

void TZtNativeFactory::AddNewNativeListViewProc(M* AMachine) {
  const TNativeCall call = BeginNativeCall(AMachine);
  auto list = NewNamed<TztListView>(call);
  FactoryAttachParent(list.get(), call.Parent);
  // Behind its siblings, so the controls a script places over the list stay reachable.
  list->SendToBack();
  FactoryFinish(AMachine, std::move(list), nullptr);
}

void TZtNativeFactory::AddNewHorzScrollBoxProc(M* AMachine) {
  const TNativeCall call = BeginNativeCall(AMachine);
  auto box = NewNamed<TZtHorzScrollBox>(call, true);
  box->SetAlign(TAlignLayout::Center);
  FactoryFinish(AMachine, std::move(box), call.Parent);
}

void TZtNativeFactory::AddNewLayoutProc(M* AMachine) {
  const TNativeCall call = BeginNativeCall(AMachine);
  auto layout = NewNamed<TZtLayout>(call, true);
  SizeAndAlign(layout.get(), 30, TAlignLayout::Top);
  FactoryFinish(AMachine, std::move(layout), call.Parent);
}

void TZtNativeFactory::AddNewMenuFrameProc(M* AMachine) {
  const TNativeCall call = BeginNativeCall(AMachine);
  auto frame = NewNamed<TZtMenuFrame>(call, true);
  frame->SetAlign(TAlignLayout::Center);
  frame->SetWidth(400);
  frame->SetHeight(400);
  FactoryFinish(AMachine, std::move(frame), call.Parent);
}

void TZtNativeFactory::NewStringListProc(M* AMachine) {
  // The current object must still be a component, though the list gets no owner: the project
  // session is the only one that frees it.
  FactoryOwner(AMachine);
  FactoryReportAndReturn(AMachine, new TZtStringList());
}

void TZtNativeFactory::AddNewChartProc(M* AMachine) {
  const TNativeCall call = BeginNativeCall(AMachine);
  auto chart = NewNamed<TZtChart>(call);
  chart->SetWidth(300);
  SizeAndAlign(chart.get(), 300, TAlignLayout::Center);
  FactoryFinish(AMachine, std::move(chart), call.Parent);
}

void TZtNativeFactory::AddNewGIFImageProc(M* AMachine) {
  const TNativeCall call = BeginNativeCall(AMachine);
  auto image = NewNamed<TztGIFImage>(call);
  image->SetAlign(TAlignLayout::Center);
  FactoryFinish(AMachine, std::move(image), call.Parent);
}

void TZtNativeFactory::NewCanvasProc(M* AMachine) {
  FactoryReportAndReturn(AMachine, new TztCanvas());
}

void TZtNativeFactory::NewControlProc(M* AMachine) {
  auto control = std::make_unique<TztControl>(FactoryOwner(AMachine));
  TZentavoRttiBridge::SetComponentName(control.get(), FactoryArgString(AMachine, 0));
  FactoryReportAndReturn(AMachine, control.release());
}

// ---- object methods -----------------------------------------------------------------------------

void TZtNativeFactory::ChartInitSampleProc(M* AMachine) {
  if (auto* chart = CurrentObjectAs<TZtChart>(AMachine)) chart->InitSample();
}

void TZtNativeFactory::GIFImageLoadFromFileProc(M* AMachine) {
  if (auto* image = CurrentObjectAs<TztGIFImage>(AMachine))
    image->LoadFromFile(AMachine->GetInputArgAsString(0));
}

void TZtNativeFactory::GIFImagePlayProc(M* AMachine) {
  if (auto* image = CurrentObjectAs<TztGIFImage>(AMachine)) image->Play();
}

void TZtNativeFactory::GIFImageStopProc(M* AMachine) {
  if (auto* image = CurrentObjectAs<TztGIFImage>(AMachine)) image->Stop();
}

void TZtNativeFactory::CanvasAssignControlProc(M* AMachine) {
  auto* canvas = CurrentObjectAs<TztCanvas>(AMachine);
  if (!canvas) return;
  if (auto* control = ObjectAs<TControl>(TZentavoRttiBridge::InputObject(AMachine, 0)))
    canvas->AssignControl(control);
}

void TZtNativeFactory::CanvasBeginSceneProc(M* AMachine) {
  if (auto* canvas = CurrentObjectAs<TztCanvas>(AMachine)) canvas->BeginScene();
}

void TZtNativeFactory::CanvasEndSceneProc(M* AMachine) {
  if (auto* canvas = CurrentObjectAs<TztCanvas>(AMachine)) canvas->EndScene();
}

void TZtNativeFactory::ControlComponentNameProc(M* AMachine) {
  if (auto* control = CurrentObjectAs<TztControl>(AMachine))
    AMachine->ReturnOutputArg(Variant(control->ComponentName()));
}

void TZtNativeFactory::ControlSetNameProc(M* AMachine) {
  if (auto* control = CurrentObjectAs<TztControl>(AMachine))
    control->SetName(AMachine->GetInputArgAsString(0));
}

void TZtNativeFactory::ControlGetClassNameProc(M* AMachine) {
  if (auto* control = CurrentObjectAs<TztControl>(AMachine))
    AMachine->ReturnOutputArg(Variant(control->GetClassName()));
}

void TZtNativeFactory::ControlClickProc(M* AMachine) {
  if (auto* control = CurrentObjectAs<TControl>(AMachine)) control->Click();
}

}  // namespace zt
