/*
 * Creates the framework's own controls and a few helper objects for scripts, and runs the extra
 * methods scripts can call on them. Most creating procedures begin a call record that holds owner
 * and parent, build the object under a unique_ptr, set it up and finish by handing it over and
 * returning it. They differ in when the name is given: FactoryNewNamed names the object before it
 * is set up, FactoryFinishNamedLast afterwards. The string list and the canvas have no owner and
 * skip that path. The object methods act on the machine's current object, and only if it is of the
 * class they expect.
 */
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

// Sets the prompt of the new edit from argument 2.
auto PromptFromArg2(M* AMachine) {
  // Argument 2 is read when the lambda runs, so it has to run within the same host call. The auto&
  // parameter lets one helper serve both the search box and the edit, which share only the
  // SetTextPrompt call.
  return [AMachine](auto& AControl) { AControl.SetTextPrompt(FactoryArgString(AMachine, 2)); };
}

// Sets the caption of the new control from argument 2.
auto CaptionFromArg2(M* AMachine) {
  // Also reads argument 2 late, through the captured machine pointer.
  return [AMachine](auto& AControl) { AControl.SetText(FactoryArgString(AMachine, 2)); };
}

}  // namespace

// ---- creating methods ---------------------------------------------------------------------------

void TZtNativeFactory::AddNewSearchBoxProc(M* AMachine) {
  // The script's text becomes the grey prompt, not the content, so the box starts with nothing to
  // search for. AddNewNativeEditProc treats its argument 2 the same way.
  CreateSizedControl<TSearchBox>(AMachine, 0, 40, TAlignLayout::Center, PromptFromArg2(AMachine));
}

void TZtNativeFactory::AddNewRectangleProc(M* AMachine) {
  CreateSizedControl<TztRectangle>(AMachine, 0, 30, TAlignLayout::Center);
}

void TZtNativeFactory::AddNewCircleProc(M* AMachine) {
  const TFactoryCall call = FactoryBeginCall(AMachine);
  auto circle = std::make_unique<TZtCircle>(call.Owner);
  FactorySizeAndAlign(circle.get(), 0, 30, TAlignLayout::Center);
  FactoryFinishNamedLast(call, std::move(circle));
}

void TZtNativeFactory::AddNewImageProc(M* AMachine) {
  const TFactoryCall call = FactoryBeginCall(AMachine);
  auto image = std::make_unique<TZtImage>(call.Owner);
  FactorySizeAndAlign(image.get(), 0, 30, TAlignLayout::Center);
  FactoryFinishNamedLast(call, std::move(image));
}

void TZtNativeFactory::AddNewMemoProc(M* AMachine) {
  // Only a height is set, with no width or alignment. Here argument 2 is real content, unlike the
  // prompt of the edit, and it is in place before the memo gets its name.
  const TFactoryCall call = FactoryBeginCall(AMachine);
  auto memo = std::make_unique<TZtMemo>(call.Owner);
  memo->SetHeight(30);
  memo->SetText(FactoryArgString(AMachine, 2));
  FactoryFinishNamedLast(call, std::move(memo));
}

void TZtNativeFactory::AddNewTimerProc(M* AMachine) {
  // A timer is not visual, so the call begins without a parent and the timer hangs on its owner
  // alone. Argument 2 is the interval in milliseconds: 500 gives two ticks a second.
  const TFactoryCall call = FactoryBeginUnparentedCall(AMachine);
  auto timer = std::make_unique<TZtTimer>(call.Owner);
  timer->SetInterval(static_cast<int>(FactoryArgInt(AMachine, 2)));
  FactoryFinishNamedLast(call, std::move(timer));
}

void TZtNativeFactory::AddNewMotionSensorProc(M* AMachine) {
  const TFactoryCall call = FactoryBeginUnparentedCall(AMachine);
  FactoryFinishNamedLast(call, std::make_unique<TZtMotionSensor>(call.Owner));
}

void TZtNativeFactory::AddNewFramedScrollBoxProc(M* AMachine) {
  const TFactoryCall call = FactoryBeginCall(AMachine);
  auto box = std::make_unique<TZtFramedScrollBox>(call.Owner);
  FactorySizeAndAlign(box.get(), 0, 30, TAlignLayout::Top);
  FactoryFinishNamedLast(call, std::move(box));
}

void TZtNativeFactory::AddNewNativeLabelProc(M* AMachine) {
  CreateSizedControl<TztLabel>(AMachine, 0, 0, TAlignLayout::Center, CaptionFromArg2(AMachine));
}

void TZtNativeFactory::AddNewNativeEditProc(M* AMachine) {
  CreateSizedControl<TztEdit>(AMachine, 0, 0, TAlignLayout::Center, PromptFromArg2(AMachine));
}

// A button of that name that the form already has is reused: scripts that rebuild a screen call
// this again with a new caption and expect the same button, neither resized nor reported twice.
void TZtNativeFactory::AddNewNativeButtonProc(M* AMachine) {
  // Calling this twice for name 'b1', first with 'OK' and then with 'Done', gives one button: the
  // second call finds 'b1' on the owner, changes its caption to 'Done' and returns it. With no
  // owner or an empty name there is nothing to look up, so a new button is made each time.
  const TFactoryCall call = FactoryBeginCall(AMachine);
  const QString name = FactoryArgString(AMachine, 1);
  if (call.Owner && !name.isEmpty()) {
    // The test is for the base class TButton, so a button not created by this procedure is reused
    // as well. A component of that name but of another class fails the cast, and the code goes on
    // to create a button.
    if (auto* existing = ObjectAs<TButton>(call.Owner->FindComponent(name))) {
      existing->SetText(FactoryArgString(AMachine, 2));
      // A nil parent argument leaves the existing button where it is.
      if (auto* parent = ObjectAs<TFmxObject>(call.Parent)) existing->SetParent(parent);
      AMachine->ReturnOutputArg(ObjectToVariant(existing));
      return;
    }
  }
  // The caption is set after the name, so argument 2 has the last word on the text.
  auto button = FactoryNewNamed<TztButton>(call);
  button->SetText(FactoryArgString(AMachine, 2));
  FactorySizeAndAlign(button.get(), 0, 30, TAlignLayout::Center);
  FactoryFinish(AMachine, std::move(button), call.Parent);
}

void TZtNativeFactory::AddNewNativeListViewProc(M* AMachine) {
  // The parent is attached here, earlier than in the other procedures, because SendToBack orders
  // the list among its siblings and it has none before it has a parent.
  const TFactoryCall call = FactoryBeginCall(AMachine);
  auto list = FactoryNewNamed<TztListView>(call);
  FactoryAttachParent(list.get(), call.Parent);
  // Behind its siblings, so the controls a script places over the list stay reachable.
  list->SendToBack();
  // The parent is already set, so null is passed and the finish has nothing left to attach.
  FactoryFinish(AMachine, std::move(list), nullptr);
}

void TZtNativeFactory::AddNewHorzScrollBoxProc(M* AMachine) {
  const TFactoryCall call = FactoryBeginCall(AMachine);
  auto box = FactoryNewNamed<TZtHorzScrollBox>(call, true);
  box->SetAlign(TAlignLayout::Center);
  FactoryFinish(AMachine, std::move(box), call.Parent);
}

void TZtNativeFactory::AddNewLayoutProc(M* AMachine) {
  const TFactoryCall call = FactoryBeginCall(AMachine);
  auto layout = FactoryNewNamed<TZtLayout>(call, true);
  FactorySizeAndAlign(layout.get(), 0, 30, TAlignLayout::Top);
  FactoryFinish(AMachine, std::move(layout), call.Parent);
}

// Center places the frame in the middle of its parent without stretching it, so the 400 by 400 set
// here is the size that shows.
void TZtNativeFactory::AddNewMenuFrameProc(M* AMachine) {
  const TFactoryCall call = FactoryBeginCall(AMachine);
  auto frame = FactoryNewNamed<TZtMenuFrame>(call, true);
  frame->SetAlign(TAlignLayout::Center);
  frame->SetWidth(400);
  frame->SetHeight(400);
  FactoryFinish(AMachine, std::move(frame), call.Parent);
}

void TZtNativeFactory::NewStringListProc(M* AMachine) {
  // The current object must still be a component, though the list gets no owner: the project
  // session is the only one that frees it.
  FactoryOwner(AMachine);
  // The report must not be skipped: with no owner, the list would have nobody to free it.
  FactoryReportAndReturn(AMachine, new TZtStringList());
}

void TZtNativeFactory::AddNewChartProc(M* AMachine) {
  CreateSizedControl<TZtChart>(AMachine, 300, 300, TAlignLayout::Center);
}

void TZtNativeFactory::AddNewGIFImageProc(M* AMachine) {
  CreateSizedControl<TztGIFImage>(AMachine, 0, 0, TAlignLayout::Center);
}

// The canvas gets neither owner nor name and no argument is read. It draws on nothing in
// particular until a script assigns it a control.
void TZtNativeFactory::NewCanvasProc(M* AMachine) {
  FactoryReportAndReturn(AMachine, new TztCanvas());
}

// With no parent argument the name moves up to argument 0, where the AddNew procedures expect the
// parent.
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

// If argument 0 is nil or not a control, the canvas keeps the control it had.
void TZtNativeFactory::CanvasAssignControlProc(M* AMachine) {
  auto* canvas = CurrentObjectAs<TztCanvas>(AMachine);
  if (!canvas) return;
  if (auto* control = ObjectAs<TControl>(TZentavoRttiBridge::InputObject(AMachine, 0)))
    canvas->AssignControl(control);
}

// Neither this nor the end procedure checks for the other; pairing them is up to the script.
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

// The cast is to TControl and not to TztControl as in the three methods above, so buttons and
// other controls are accepted too.
void TZtNativeFactory::ControlClickProc(M* AMachine) {
  if (auto* control = CurrentObjectAs<TControl>(AMachine)) control->Click();
}

}  // namespace zt
