/*
 * Creates controls for scripts and answers the calls scripts make on some of them. A creating
 * procedure reads its arguments from the machine, builds the object, sets it up and returns it as
 * the call's result. CreateSizedControl runs that whole sequence for the plain cases; the others
 * spell it out because their steps, order or arguments differ. A member procedure first casts the
 * machine's current object to its class and leaves the object alone when the cast fails. Nothing
 * is kept between calls: the machine carries the arguments in and the result out.
 */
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

// Sets the text of the new control from argument 2 (caption or text of the creating call).
auto TextFromArg2(M* AMachine) {
  // The lambda holds only the machine pointer and reads argument 2 when it is run, not when it is
  // made. It must therefore run inside the same host call, while the machine still holds that
  // call's arguments.
  return [AMachine](auto& AControl) { AControl.SetText(FactoryArgString(AMachine, 2)); };
}

// Null when the current object is not a T, so callers test the result before using it.
template <class T>
T* Self(M* AMachine) {
  return ObjectAs<T>(AMachine->CurrentObject());
}

// Narrows the script's integer to the int that the combo box's two index lookups take.
int ArgInt32(M* AMachine, int AIndex) {
  return static_cast<int>(FactoryArgInt(AMachine, AIndex));
}

}  // namespace

// ---- creating methods ---------------------------------------------------------------------------

void TZtNativeControlFactory::AddNewComboBoxProc(M* AMachine) {
  CreateSizedControl<TztComboBox>(AMachine, 0, 30, TAlignLayout::None);
}

void TZtNativeControlFactory::AddNewSwitchProc(M* AMachine) {
  CreateSizedControl<TztSwitch>(AMachine, 50, 30, TAlignLayout::Center);
}

void TZtNativeControlFactory::AddNewCheckBoxProc(M* AMachine) {
  CreateSizedControl<TZtCheckBox>(AMachine, 0, 30, TAlignLayout::None, TextFromArg2(AMachine));
}

void TZtNativeControlFactory::AddNewRadioButtonProc(M* AMachine) {
  CreateSizedControl<TZtRadioButton>(AMachine, 0, 30, TAlignLayout::Center, TextFromArg2(AMachine));
}

// The caption is set before the name; size and alignment stay as created.
void TZtNativeControlFactory::AddNewExpanderProc(M* AMachine) {
  // Written out by hand because CreateSizedControl would also pass a size and an alignment. The
  // unique_ptr frees the expander if a step throws before FactoryFinish takes it over.
  const TFactoryCall call = FactoryBeginCall(AMachine);
  auto control = std::make_unique<TZtExpander>(call.Owner);
  control->SetText(FactoryArgString(AMachine, 2));
  FactoryNameFromArg(AMachine, control.get());
  FactoryFinish(AMachine, std::move(control), call.Parent);
}

void TZtNativeControlFactory::AddNewNumberBoxProc(M* AMachine) {
  CreateSizedControl<TZtNumberBox>(AMachine, 0, 0, TAlignLayout::Center);
}

void TZtNativeControlFactory::AddNewDateEditProc(M* AMachine) {
  // The alignment is set while the control has no name yet. FactoryFinishNamedLast gets no machine
  // or parent of its own, so it works from the call record alone; pass the record that
  // FactoryBeginCall returned for this call.
  const TFactoryCall call = FactoryBeginCall(AMachine);
  auto control = std::make_unique<TZtDateEdit>(call.Owner);
  control->SetAlign(TAlignLayout::Center);
  FactoryFinishNamedLast(call, std::move(control));
}

void TZtNativeControlFactory::AddNewScaledLayoutProc(M* AMachine) {
  const TFactoryCall call = FactoryBeginCall(AMachine);
  auto control = std::make_unique<TZtScaledLayout>(call.Owner);
  FactorySizeAndAlign(control.get(), 0, 30, TAlignLayout::Top);
  FactoryFinishNamedLast(call, std::move(control));
}

void TZtNativeControlFactory::AddNewNativePanelProc(M* AMachine) {
  CreateSizedControl<TZtPanel>(AMachine, 0, 30, TAlignLayout::Top);
}

void TZtNativeControlFactory::AddNewStringGridProc(M* AMachine) {
  CreateSizedControl<TztStringGrid>(AMachine, 200, 300, TAlignLayout::Center);
}

void TZtNativeControlFactory::AddNewGridLayoutProc(M* AMachine) {
  CreateSizedControl<TZTGridLayout>(AMachine, 0, 30, TAlignLayout::Top);
}

void TZtNativeControlFactory::AddNewFlowLayoutProc(M* AMachine) {
  CreateSizedControl<TZtFlowLayout>(AMachine, 0, 30, TAlignLayout::Top);
}

// A page control comes with its first page.
void TZtNativeControlFactory::AddNewPageControlProc(M* AMachine) {
  // The order matters: the control is named, aligned and put into its parent before AddContainer
  // runs, so the first page is added to a control that already has its place. Until release() the
  // unique_ptr would free the control if a step threw; after it, nothing here does.
  const TFactoryCall call = FactoryBeginCall(AMachine);
  auto control = FactoryNewNamed<TZtPageControl>(call);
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
    // The script still gets a result, nil, so it can test for a page that was not made.
    AMachine->ReturnOutputArg(ObjectToVariant(nullptr));
    return;
  }
  // The page control makes the page itself, so the pointer here is only borrowed and no unique_ptr
  // may wrap it. The static_cast relies on AddContainer handing out a TZtPageControlContainer; if
  // it ever creates another class, this line must change too.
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
  // The parent is attached before the property path is set, since the path is meant relative to
  // that parent: put into a rectangle, the animation drives the rectangle's own
  // Fill.Bitmap.Bitmap. A parent without such a path gives it nothing to animate.
  const TFactoryCall call = FactoryBeginCall(AMachine);
  auto animation = FactoryNewNamed<TZtBitMapListAnimation>(call);
  FactoryAttachParent(animation.get(), call.Parent);
  animation->SetPropertyName(QStringLiteral("Fill.Bitmap.Bitmap"));
  TZtBitMapListAnimation* object = animation.release();
  FactoryReportAndReturn(AMachine, object);
}

void TZtNativeControlFactory::AddNewRadioGroupProc(M* AMachine) {
  CreateSizedControl<TZtRadioGroup>(AMachine, 0, 0, TAlignLayout::None);
}

void TZtNativeControlFactory::AddNewHTMLTextProc(M* AMachine) {
  CreateSizedControl<TZtHTMLText>(AMachine, 0, 0, TAlignLayout::Center, TextFromArg2(AMachine));
}

void TZtNativeControlFactory::AddNewSyntaxMemoProc(M* AMachine) {
  CreateSizedControl<TZtSyntaxMemo>(AMachine, 0, 0, TAlignLayout::Center);
}

void TZtNativeControlFactory::AddNewQRCodeGeneratorProc(M* AMachine) {
  CreateSizedControl<TZtQRCodeGenerator>(AMachine, 0, 30, TAlignLayout::None,
                                         TextFromArg2(AMachine));
}

void TZtNativeControlFactory::AddNewAnimatedImageProc(M* AMachine) {
  CreateSizedControl<TZTAnimatedImage>(AMachine, 0, 0, TAlignLayout::Center);
}

// ---- object members -----------------------------------------------------------------------------

void TZtNativeControlFactory::ComboBoxAddItemProc(M* AMachine) {
  // The second argument is optional, and the count is checked so that argument 1 is read only when
  // the script passed it. AddItem('Red') hands the combo box 'Red' and an empty value;
  // AddItem('Red', '7') hands it 'Red' and '7'.
  auto* combo = Self<TztComboBox>(AMachine);
  if (!combo) return;
  const QString value = AMachine->InputArgCount() >= 2 ? FactoryArgString(AMachine, 1) : QString();
  combo->AddItem(FactoryArgString(AMachine, 0), value);
}

// Takes an index and, despite the name, returns a string. On an object of another class the result
// is therefore an empty string and not a number such as -1.
void TZtNativeControlFactory::ComboBoxGetItemIndexProc(M* AMachine) {
  auto* combo = Self<TztComboBox>(AMachine);
  AMachine->ReturnOutputArg(combo ? combo->GetItemIndex(ArgInt32(AMachine, 0)) : QString());
}

// Works like the item lookup above, but asks the combo box for the value stored at the index.
void TZtNativeControlFactory::ComboBoxGetValueIndexProc(M* AMachine) {
  auto* combo = Self<TztComboBox>(AMachine);
  AMachine->ReturnOutputArg(combo ? combo->ValueByIndex(ArgInt32(AMachine, 0)) : QString());
}

// Script floats are doubles, while the setter below narrows to float. A script that sets 0.1 may
// thus read back about 0.100000001, so scripts should not compare these sizes for exact equality.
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

// The text goes straight into the group's item list. What Add returns is dropped, so the script
// gets no index for the new item.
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
