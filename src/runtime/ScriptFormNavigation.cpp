// The navigation between script forms: the back button, the hardware back key, closing, and
// the project's end when the last visible form has gone.
#include "platform/ui/StdCtrls.h"
#include "runtime/BridgeHooks.h"
#include "runtime/ScriptFormChrome.h"
#include "runtime/ScriptFormNavStack.h"
#include "runtime/ZentavoRttiBridge.h"

#include <algorithm>

namespace zt {

namespace {

constexpr std::uint16_t kBackKeyCode = 137;

// Goes by owner, not parent: the chrome buttons sit in the top bar but are owned by the form. Null
// when the sender is no component or its owner is no form.
TForm* OwnerFormOf(TObject* Sender) {
  auto* component = ObjectAs<TComponent>(Sender);
  return component ? ObjectAs<TForm>(component->Owner()) : nullptr;
}

bool AnyStackedFormVisible() {
  const auto& forms = ScriptFormNavStack().Forms();
  return std::any_of(forms.begin(), forms.end(), [](TForm* f) { return f->Visible(); });
}

}  // namespace

// Skips only an immediate repeat. Showing A over [A, B] gives [A, B, A], so going back returns to
// B.
void TZentavoRttiBridge::PushFormNavHistory(TForm* AForm) {
  if (!AForm || ScriptFormNavStack().Top() == AForm) return;
  ScriptFormNavStack().Add(AForm);
}

// Going back from B in [A, B] pops B, shows A and then closes B. A form that is not on top pops
// nothing, but is still closed. The next form is shown before the close so that
// ScriptFormCloseProc finds a visible form and does not report the last one as closed.
void TZentavoRttiBridge::HandleBackNavigation(TForm* AForm) {
  auto& stack = ScriptFormNavStack();
  if (stack.Top() == AForm) stack.RemoveTop();
  TForm* newTop = stack.Top();
  // The same form can come up again, as in [A, A] after a B between them was freed; it is about to
  // close, so it is not shown.
  if (newTop && newTop != AForm) {
    newTop->Show();
    newTop->BringToFront();
  }
  if (AForm) AForm->Close();
}

void TZentavoRttiBridge::ScriptFormCloseProc(TObject* Sender, TCloseAction& Action) {
  if (auto* form = ObjectAs<TForm>(Sender)) {
    // Closing frees the form, so its owner must not free it a second time.
    if (TComponent* owner = form->Owner()) owner->RemoveComponent(form);
    // The entries go before the visibility check below, so the closing form does not count as
    // visible. Forms it owns go too, as they are freed with their owner.
    ScriptFormNavStack().RemoveAll(form);
    RemoveOwnedFormsFromNavStack(form);
    if (OnScriptFormClosed) OnScriptFormClosed(form);
  }
  Action = TCloseAction::caFree;
  // An empty stack also counts as having no visible form.
  if (!AnyStackedFormVisible() && OnLastScriptFormClosed) OnLastScriptFormClosed();
}

// Walks down through owned forms, clearing the innermost first. Components that are not forms are
// passed over together with whatever they own.
void TZentavoRttiBridge::RemoveOwnedFormsFromNavStack(TComponent* AOwnerComponent) {
  if (!AOwnerComponent) return;
  for (int i = AOwnerComponent->ComponentCount() - 1; i >= 0; --i) {
    auto* form = ObjectAs<TForm>(AOwnerComponent->Components(i));
    if (!form) continue;
    RemoveOwnedFormsFromNavStack(form);
    ScriptFormNavStack().RemoveAll(form);
  }
}

bool TZentavoRttiBridge::HasOpenScriptForm() {
  return !ScriptFormNavStack().IsEmpty();
}

// Reloads by pressing the form's own button of that name. True means the click was sent, not that
// data arrived.
bool TZentavoRttiBridge::ReloadActiveFormData() {
  TForm* top = ScriptFormNavStack().Top();
  if (!top) return false;
  auto* reload = ObjectAs<TButton>(top->FindComponent(QStringLiteral("BtnReloadForm")));
  if (!reload) return false;
  reload->Click();
  return true;
}

bool TZentavoRttiBridge::ScriptFormCanGoBack(TForm* AForm) {
  const auto& stack = ScriptFormNavStack();
  return stack.Count() > 1 && stack.Top() == AForm;
}

void TZentavoRttiBridge::DefaultBtnGoBackClickProc(TObject* Sender) {
  if (TForm* form = OwnerFormOf(Sender)) HandleBackNavigation(form);
}

void TZentavoRttiBridge::DefaultFormKeyDownProc(TObject* Sender, std::uint16_t& Key, QChar& KeyChar,
                                                TShiftState Shift) {
  auto* form = ObjectAs<TForm>(Sender);
  if (Key != kBackKeyCode || !form) return;
  // A zero key tells the framework that the key press has been handled.
  Key = 0;
  HandleBackNavigation(form);
}

void TZentavoRttiBridge::UserProfileMenuClickProc(TObject* Sender) {
  if (TForm* form = OwnerFormOf(Sender))
    if (OnFormMenuClick) OnFormMenuClick(form);
}

}  // namespace zt
