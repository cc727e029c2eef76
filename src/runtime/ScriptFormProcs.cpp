// Script methods and properties of TForm: show, hide, close, caption, size, the named chrome.
#include "engine/machine/VirtualMachine.h"
#include "engine/values/ScriptValues.h"
#include "platform/ui/Text.h"
#include "runtime/BridgeHooks.h"
#include "runtime/LegacyBasisForm.h"
#include "runtime/ScriptFormChrome.h"
#include "runtime/ZentavoRttiBridge.h"

namespace zt {

namespace {

// The title in the top bar is a separate text control that BuildChrome fills once from the
// caption, so both must change together. A form without that control still gets its caption.
void SetFormCaption(TForm* AForm, const QString& ACaption) {
  AForm->SetCaption(ACaption);
  if (auto* title = OwnedComponentAs<TText>(AForm, chrome::kTitle)) title->SetText(ACaption);
}

// Goes through ShowScriptForm instead of calling Show directly: that ends the update mode begun in
// FormCreateProc, pins the chrome and enters the form in the navigation history. Does nothing when
// the machine has no current form.
void ShowCurrentForm(TvxVirtualMachine* AMachine) {
  if (TForm* form = TZentavoRttiBridge::CurrentForm(AMachine))
    TZentavoRttiBridge::ShowScriptForm(form, false);
}

// Shared by the hide and close methods. A form made by FormCreateProc answers Close with
// ScriptFormCloseProc, which asks for the form to be freed.
void CloseCurrentForm(TvxVirtualMachine* AMachine) {
  if (TForm* form = TZentavoRttiBridge::CurrentForm(AMachine)) form->Close();
}

}  // namespace

void TZentavoRttiBridge::FormShowProc(TvxVirtualMachine* AMachine) {
  ShowCurrentForm(AMachine);
}

void TZentavoRttiBridge::FormZtShowProc(TvxVirtualMachine* AMachine) {
  ShowCurrentForm(AMachine);
}

// Shows the form like Show: scripts that ask for a modal run get a plain one, which returns at
// once.
void TZentavoRttiBridge::FormRunModalProc(TvxVirtualMachine* AMachine) {
  // The mark is set before the show, so the legacy form already carries it when ShowScriptForm
  // calls PushLegacyForm.
  if (IZtLegacyBasisForm* legacy = AsLegacyBasisForm(CurrentForm(AMachine))) legacy->MarkModalRun();
  ShowCurrentForm(AMachine);
}

// Hiding closes the form instead of making it invisible, so a script cannot count on showing the
// same form again afterwards.
void TZentavoRttiBridge::FormHideProc(TvxVirtualMachine* AMachine) {
  CloseCurrentForm(AMachine);
}

void TZentavoRttiBridge::FormZtHideProc(TvxVirtualMachine* AMachine) {
  CloseCurrentForm(AMachine);
}

void TZentavoRttiBridge::FormCloseProc(TvxVirtualMachine* AMachine) {
  CloseCurrentForm(AMachine);
}

void TZentavoRttiBridge::FormZtSetCaptionProc(TvxVirtualMachine* AMachine) {
  if (TForm* form = CurrentForm(AMachine)) SetFormCaption(form, InputString(AMachine, 0));
}

void TZentavoRttiBridge::FormCaptionGetProc(TvxVirtualMachine* AMachine) {
  TForm* form = CurrentForm(AMachine);
  // Without a form the script still receives a value, here an empty string; the size getters
  // return 0 in the same case.
  AMachine->ReturnOutputArg(form ? form->Caption() : QString());
}

void TZentavoRttiBridge::FormCaptionSetProc(TvxVirtualMachine* AMachine) {
  if (TForm* form = CurrentForm(AMachine)) SetFormCaption(form, InputString(AMachine, 0));
}

void TZentavoRttiBridge::FormWidthGetProc(TvxVirtualMachine* AMachine) {
  TForm* form = CurrentForm(AMachine);
  AMachine->ReturnOutputArg(form ? form->Width() : 0);
}

void TZentavoRttiBridge::FormWidthSetProc(TvxVirtualMachine* AMachine) {
  if (TForm* form = CurrentForm(AMachine)) form->SetWidth(AMachine->GetInputArgAsInteger(0));
}

void TZentavoRttiBridge::FormHeightGetProc(TvxVirtualMachine* AMachine) {
  TForm* form = CurrentForm(AMachine);
  AMachine->ReturnOutputArg(form ? form->Height() : 0);
}

void TZentavoRttiBridge::FormHeightSetProc(TvxVirtualMachine* AMachine) {
  if (TForm* form = CurrentForm(AMachine)) form->SetHeight(AMachine->GetInputArgAsInteger(0));
}

// Reads ClientWidth, where FormWidthGetProc reads Width, and returns it as a double.
void TZentavoRttiBridge::FormZtWidthProc(TvxVirtualMachine* AMachine) {
  TForm* form = CurrentForm(AMachine);
  AMachine->ReturnOutputArg(form ? double(form->ClientWidth()) : 0.0);
}

void TZentavoRttiBridge::FormZtHeightProc(TvxVirtualMachine* AMachine) {
  TForm* form = CurrentForm(AMachine);
  AMachine->ReturnOutputArg(form ? double(form->ClientHeight()) : 0.0);
}

void TZentavoRttiBridge::ZtWidthGetProc(TvxVirtualMachine* AMachine) {
  TForm* form = CheckedCast<TForm>(AMachine->CurrentObject());
  AMachine->ReturnOutputArg(form ? double(form->ClientWidth()) : 0.0);
}

void TZentavoRttiBridge::FormZtSetWindowStateProc(TvxVirtualMachine* AMachine) {
  TForm* form = CurrentForm(AMachine);
  if (!form) return;
  const int state = AMachine->GetInputArgAsInteger(0);
  // The cast would accept any integer, so a number below 0 or above wsMaximized is ignored, not
  // clamped, and the window keeps its state.
  if (state >= 0 && state <= int(TWindowState::wsMaximized))
    form->SetWindowState(static_cast<TWindowState>(state));
}

void TZentavoRttiBridge::FormZtSetPositionProc(TvxVirtualMachine* AMachine) {
  TForm* form = CurrentForm(AMachine);
  if (!form) return;
  const int position = AMachine->GetInputArgAsInteger(0);
  // Same rule as for the window state: a number outside the enumeration leaves the position
  // unchanged.
  if (position >= 0 && position <= int(TFormPosition::OwnerFormCenter))
    form->SetPosition(static_cast<TFormPosition>(position));
}

// One getter serves many properties: the name of the property being read is the name of the
// component looked up on the form. With no form or no such component, a null object is converted
// and returned.
void TZentavoRttiBridge::FormNamedComponentGetProc(TvxVirtualMachine* AMachine) {
  TForm* form = CurrentForm(AMachine);
  TComponent* found = form ? form->FindComponent(AMachine->CurrentPropertyName()) : nullptr;
  AMachine->ReturnOutputArg(ObjectToVariant(found));
}

void TZentavoRttiBridge::FormBtnGoBackClickProc(TvxVirtualMachine* AMachine) {
  // When the script passes a sender, the sender's owner decides which form goes back, even if the
  // current form is another one. A sender whose owner is not a form does nothing; the current form
  // is used only when no component was passed.
  if (auto* sender = ObjectAs<TComponent>(InputObject(AMachine, 0))) {
    DefaultBtnGoBackClickProc(sender);
    return;
  }
  if (TForm* form = CurrentForm(AMachine)) HandleBackNavigation(form);
}

void TZentavoRttiBridge::FormBtnFormMenuClickProc(TvxVirtualMachine* AMachine) {
  // Chooses the form as FormBtnGoBackClickProc does: by the sender's owner first, by the current
  // form only without a sender.
  if (auto* sender = ObjectAs<TComponent>(InputObject(AMachine, 0))) {
    UserProfileMenuClickProc(sender);
    return;
  }
  if (TForm* form = CurrentForm(AMachine))
    if (OnFormMenuClick) OnFormMenuClick(form);
}

}  // namespace zt
