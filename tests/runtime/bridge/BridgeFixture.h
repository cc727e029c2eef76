/*
 * Runs Pascal source against forms and buttons and collects what it prints, so that a test can
 * compare plain lists of text. Run puts the source into the single unit, compiles and executes it;
 * RunError does the same but turns a thrown failure into its message. Print adds to Output during
 * Run and also when a bound event fires later, so tests clear Output between the two. The hooks
 * are variables outside the fixture that hold its address, which is why they are emptied before
 * anything else is torn down.
 */
#pragma once

#include "engine/compiler/Script.h"
#include "engine/machine/VirtualMachine.h"
#include "engine/scripter/Scripter.h"
#include "engine/values/ClassRegistry.h"
#include "engine/values/ScriptValues.h"
#include "languages/LanguageFactory.h"
#include "platform/ui/Form.h"
#include "platform/ui/StdCtrls.h"
#include "runtime/BridgeHooks.h"
#include "runtime/ScriptFormNavStack.h"
#include "runtime/ZentavoRttiBridge.h"
#include "support/PumpEvents.h"

#include <gtest/gtest.h>

#include <QStringList>
#include <memory>
#include <vector>

namespace zt::test {

// The routine is a template argument, so the wrapper needs no object; the fixture's own methods go
// through Of with `this` instead.
template <void (*Routine)(TvxVirtualMachine*)>
TMachineProc Host() {
  return TMachineProc::Function<Routine>();
}

// A scripter with the bridge's routines bound to their script names (as the API registry binds
// them), a Print routine, and a VXO-Pascal unit. The hooks the tests watch are set here and all
// hooks are emptied again afterwards; forms the scripts made are closed and freed.
class BridgeFixture : public testing::Test {
 protected:
  using B = TZentavoRttiBridge;

  BridgeFixture() {
    Scripter.DefineMethod("Print", 1, TvxTypeKind::tkNone, nullptr,
                          TMachineProc::Of<&BridgeFixture::Print>(this));
    RegisterForm();
    TvxClass* button = Scripter.DefineClass(TButton::StaticClass());
    button->DefineMethod("Click", 0, TvxTypeKind::tkNone, nullptr,
                         TMachineProc::Of<&BridgeFixture::ClickButton>(this));
    Scripter.DefineClass(TComponent::StaticClass());
    OnScriptObjectCreated = [this](TObject* o) { Created.push_back(o); };
    OnScriptFormShown = [this] { ++ShownCount; };
    OnLastScriptFormClosed = [this] { ++LastClosedCount; };
    Unit = Scripter.AddScript(CreateLanguageUnit(QStringLiteral("pascal"), &Scripter));
    Scripter.SetCurrentScript(Unit);
  }

  // Hooks go first, so that deleting a form cannot call back into this object. The stack's list is
  // copied because it may change while its forms are deleted. Created may still hold addresses of
  // objects freed by then, so each is looked up as a number among the live objects before it is
  // used as a form.
  ~BridgeFixture() override {
    ClearHooks();
    for (TForm* form : std::vector<TForm*>(ScriptFormNavStack().Forms())) delete form;
    for (TObject* o : Created)
      if (auto* f = ObjectAs<TForm>(static_cast<TObject*>(
              FindLiveObject(reinterpret_cast<std::uintptr_t>(o), TForm::StaticClass()))))
        delete f;
    PumpUntil([] { return true; });
  }

  // Covers the hooks of the bridge that this fixture lists, set here or by a test, and the last
  // error text, which would otherwise carry over. A test that sets some other hook must empty it
  // itself.
  static void ClearHooks() {
    OnScriptObjectCreated = nullptr;
    OnScriptFormClosed = nullptr;
    OnScriptObjectFreed = nullptr;
    OnScriptLog = nullptr;
    OnRevealConsole = nullptr;
    OnSendNotification = nullptr;
    OnSendNotifyAllUsers = nullptr;
    OnGetLastNotificationError = nullptr;
    LastNotificationError.clear();
    OnScriptFormShown = nullptr;
    OnLastScriptFormClosed = nullptr;
    OnFormMenuClick = nullptr;
    OnRunUnit = nullptr;
    OnSleep = nullptr;
  }

  void RegisterForm() {
    TvxClass* form = Scripter.DefineClass(TForm::StaticClass());
    form->DefineMethod("Create", 1, TvxTypeKind::tkClass, TForm::StaticClass(),
                       Host<&B::FormCreateProc>(), true, 0, "AOwner: TComponent");
    form->DefineMethod("Show", 0, TvxTypeKind::tkNone, nullptr, Host<&B::FormShowProc>());
    form->DefineMethod("RunModal", 0, TvxTypeKind::tkNone, nullptr, Host<&B::FormRunModalProc>());
    form->DefineMethod("Close", 0, TvxTypeKind::tkNone, nullptr, Host<&B::FormCloseProc>());
    form->DefineMethod("ztSetCaption", 1, TvxTypeKind::tkNone, nullptr,
                       Host<&B::FormZtSetCaptionProc>());
    form->DefineProp("Caption", TvxTypeKind::tkString, Host<&B::FormCaptionGetProc>(),
                     Host<&B::FormCaptionSetProc>());
    // The empty setter leaves this property, like ztSenderRow below, without a way to write it
    // from a script.
    form->DefineProp("BtnGoBack", TvxTypeKind::tkClass, Host<&B::FormNamedComponentGetProc>(), {},
                     TButton::StaticClass());
    form->DefineMethod("AddNewEvent", 3, TvxTypeKind::tkNone, nullptr, Host<&B::AddNewEventProc>());
    form->DefineProp("ZtSender", TvxTypeKind::tkClass, Host<&B::ZtSenderGetProc>(),
                     Host<&B::ZtSenderSetProc>(), TObject::StaticClass());
    form->DefineProp("ztSenderRow", TvxTypeKind::tkInteger, Host<&B::ZtSenderRowGetProc>(), {});
    // These names share one getter and one setter, and the values live in the form's event state
    // under the property's name.
    for (const char* name :
         {"ztCanClose", "ztSenderKey", "ztSenderKeyShift", "ztSenderMousePosX", "NewObject"})
      form->DefineProp(name, TvxTypeKind::tkVariant, Host<&B::LegacyFormValueGetProc>(),
                       Host<&B::LegacyFormValueSetProc>());
  }

  // Values arrive as text: Null adds an empty string and a Boolean adds "True" or "False".
  void Print(TvxVirtualMachine* m) { Output << VariantToString(m->GetInputArg(0)); }
  void ClickButton(TvxVirtualMachine* m) {
    if (auto* button = ObjectAs<TButton>(m->CurrentObject())) button->Click();
  }

  // Replaces the whole source of the unit, so routines of an earlier Run are gone, while events
  // bound by it stay on their controls. Exceptions from compiling or executing pass to the caller.
  QStringList Run(const QString& source) {
    Output.clear();
    Unit->SetSourceCode(source.split(u'\n'));
    Unit->Compile();
    Scripter.Execute();
    return Output;
  }

  // The host routine's own message of the failure of Run (without the engine's frame of
  // instruction, stack and position), empty when it succeeded.
  QString RunError(const QString& source) {
    try {
      Run(source);
    } catch (const Exception& e) {
      QString message = e.Message();
      // Drops the engine's heading line; without a line break indexOf gives -1, and mid(0) keeps
      // the whole message.
      if (message.startsWith(QLatin1String("RUNTIME ERROR")))
        message = message.mid(message.indexOf(u'\n') + 1);
      // When the phrase is absent, left(-1) returns the whole string, so other messages pass
      // unchanged.
      return message.left(message.indexOf(QLatin1String(" when evaluating instruction")));
    }
    return {};
  }

  // The index counts forms only: with a button, a form and a form in Created, index 1 is the
  // second form. Objects are read directly, so call this while those in Created are still alive.
  // Returns null when there are fewer forms.
  TForm* CreatedForm(int index = 0) const {
    int seen = 0;
    for (TObject* o : Created)
      if (auto* form = ObjectAs<TForm>(o))
        if (seen++ == index) return form;
    return nullptr;
  }

  TvxCustomScripter Scripter;
  TvxScript* Unit = nullptr;
  QStringList Output;
  // Pointers in order of creation, not owned and not removed when an object is freed.
  std::vector<TObject*> Created;
  int ShownCount = 0;
  int LastClosedCount = 0;
};

}  // namespace zt::test
